/*
 * Checks how a thread object starts, is asked to stop, is joined and is given up. Worker signals
 * through atomic flags, so the tests wait for a definite state in place of guessing at timing.
 * After a join the caller still owns the object, while Abandon hands over its deletion.
 */
#include "classlib/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/clock.h"

namespace {

// A body that runs until asked to stop (or until `release` when set).
class Worker : public ktCThread {
 public:
  explicit Worker(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
  ~Worker() override {
    if (destroyed_) ++*destroyed_;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<bool> sawStop{false};
  int firstRand = -1;

 protected:
  void Run() override {
    firstRand = rand();
    entered = true;
    // A stop request is only recorded; release alone ends the loop, so the test decides when the
    // body returns.
    while (!release) {
      if (StopRequested()) sawStop = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  std::atomic<int>* destroyed_;
};

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Thread, WaitZeroOnARunningBodyIsFalseAndAsksItToStop) {
  Worker worker;
  ASSERT_NE(worker.Start(), nullptr);
  WaitUntil(worker.entered);
  // Even a wait of zero sets the stop request before it gives up, which the next lines rely on.
  EXPECT_FALSE(worker.Wait(0));
  EXPECT_TRUE(worker.StopRequested());
  WaitUntil(worker.sawStop);
  worker.release = true;
  EXPECT_TRUE(worker.Wait(INFINITE));
  EXPECT_TRUE(worker.IsFinished());
}

TEST(Thread, WaitInfiniteAfterTheBodyReturnedIsImmediate) {
  Worker worker;
  worker.release = true;
  worker.Start();
  while (!worker.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(worker.Wait(INFINITE));
  EXPECT_TRUE(worker.Wait(INFINITE)) << "a second join does not hang";
}

TEST(Thread, NeverStartedWaitsReturnAtOnce) {
  Worker worker;
  EXPECT_TRUE(worker.Wait(INFINITE));
  EXPECT_FALSE(worker.StopRequested());
}

TEST(Thread, AbandonedRunningObjectIsDeletedByItsOwnThread) {
  std::atomic<int> destroyed{0};
  auto* worker = new Worker(&destroyed);
  worker->Start();
  WaitUntil(worker->entered);
  // Taken before Abandon, after which the object belongs to its thread. It stays alive while the
  // body loops, so release can still be set once; after that it may vanish at any moment.
  std::atomic<bool>& release = worker->release;
  worker->Abandon();
  EXPECT_EQ(destroyed.load(), 0);
  release = true;
  // No join is possible any more, so the test polls for about five seconds at least before
  // failing.
  for (int i = 0; i < 5000 && destroyed.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(Thread, AbandoningAFinishedOrUnstartedObjectDeletesIt) {
  std::atomic<int> destroyed{0};
  auto* finished = new Worker(&destroyed);
  finished->release = true;
  finished->Start();
  while (!finished->IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  finished->Abandon();
  // Read without waiting: the body is over, so the deletion happens inside Abandon.
  EXPECT_EQ(destroyed.load(), 1);
  (new Worker(&destroyed))->Abandon();
  EXPECT_EQ(destroyed.load(), 2);
}

TEST(Thread, ThreadsStartedInTheSameMillisecondDrawTheSameSequence) {
  // With the clock standing at 777, both threads seed rand with the same value, and srand(777)
  // below reproduces their first number.
  plat::clock::SetVirtual(true, 777);
  Worker a, b;
  a.release = b.release = true;
  a.Start();
  b.Start();
  EXPECT_TRUE(a.Wait(INFINITE));
  EXPECT_TRUE(b.Wait(INFINITE));
  plat::clock::SetVirtual(false);
  EXPECT_EQ(a.firstRand, b.firstRand);
  srand(777);
  EXPECT_EQ(a.firstRand, rand());
}

TEST(Thread, DeletingAJoinedObjectRightAfterWaitIsSafe) {
  // Repeated so that a thread still touching its object after Wait has more chances to show.
  for (int i = 0; i < 50; ++i) {
    auto* worker = new Worker;
    worker->release = true;
    worker->Start();
    ASSERT_TRUE(worker->Wait(INFINITE));
    delete worker;
  }
}

}  // namespace
