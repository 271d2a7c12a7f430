#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct VirtualClock : testing::Test {
  void SetUp() override { plat::clock::SetVirtual(true, 1000); }
  void TearDown() override { plat::clock::SetVirtual(false); }
};

TEST_F(VirtualClock, TimeStandsStillUntilAdvanced) {
  EXPECT_EQ(plat::clock::NowMs(), 1000u);
  plat::clock::Advance(250);
  EXPECT_EQ(plat::clock::NowMs(), 1250u);
}

TEST_F(VirtualClock, WaitTimesOutOnlyWhenVirtualTimePasses) {
  std::mutex m;
  std::condition_variable cv;
  std::atomic<bool> finished{false};
  bool result = true;
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(m);
    result = plat::clock::WaitFor(lock, cv, 100, [] { return false; });
    finished = true;
  });
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  EXPECT_FALSE(finished.load());
  plat::clock::Advance(99);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(finished.load());
  plat::clock::Advance(1);
  waiter.join();
  EXPECT_TRUE(finished.load());
  EXPECT_FALSE(result);
}

TEST_F(VirtualClock, WaitReturnsAsSoonAsReady) {
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;
  std::thread setter([&] {
    std::lock_guard<std::mutex> hold(m);
    ready = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  EXPECT_TRUE(plat::clock::WaitFor(lock, cv, plat::clock::kInfinite, [&] { return ready; }));
  lock.unlock();
  setter.join();
}

// Without jumping as well: a ready wait asks its condition once.
TEST_F(VirtualClock, AReadyWaitAsksItsConditionOnce) {
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  int asked = 0;
  EXPECT_TRUE(plat::clock::WaitFor(lock, cv, 0, [&] { return ++asked == 1; }));
  EXPECT_EQ(asked, 1);
}

// Jumping: a sleep or a timed wait that nothing satisfies moves the clock
// to its deadline at once (never back); a ready wait and a wait without a
// time-out are left alone.
TEST_F(VirtualClock, JumpingMovesTheClockToEachDeadlineAtOnce) {
  plat::clock::SetJumping(true);
  plat::clock::SleepMs(500);
  EXPECT_EQ(plat::clock::NowMs(), 1500u);
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  EXPECT_FALSE(plat::clock::WaitFor(lock, cv, 250, [] { return false; }));
  EXPECT_EQ(plat::clock::NowMs(), 1750u);
  EXPECT_TRUE(plat::clock::WaitFor(lock, cv, 250, [] { return true; }));
  EXPECT_EQ(plat::clock::NowMs(), 1750u);
  // A wait that takes what it waits for (an auto-reset event) asks once.
  int asked = 0;
  EXPECT_TRUE(plat::clock::WaitFor(lock, cv, 250, [&] { return ++asked == 1; }));
  EXPECT_EQ(asked, 1);
  int polls = 0;
  EXPECT_TRUE(plat::clock::WaitFor(lock, cv, plat::clock::kInfinite, [&] { return ++polls == 3; }));
  EXPECT_EQ(plat::clock::NowMs(), 1750u);
  plat::clock::SetJumping(false);
  std::atomic<bool> slept{false};
  std::thread sleeper([&] {
    plat::clock::SleepMs(10);
    slept = true;
  });
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  EXPECT_FALSE(slept.load());
  plat::clock::Advance(10);
  sleeper.join();
  EXPECT_TRUE(slept.load());
}

}  // namespace
