// The mixer's deferred work (end notices) as seen by a thread that settles it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sound/mixer.h"
#include "testing.h"

namespace {

using plat::sound::Mixer;

// Another thread (the sink's or the device's) has taken a notice out and is
// still delivering it: settling must not return before it is delivered.
TEST(Mixer, SettlingWaitsForANoticeAnotherThreadIsDelivering) {
  std::atomic<bool> started{false}, delivered{false};
  std::thread deliverer([&] {
    auto hold = Mixer::Get().Enter();
    Mixer::Get().Defer([&] {
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      delivered = true;
    });
  });
  while (!started) std::this_thread::yield();
  plat::sound::testing::Settle();
  EXPECT_TRUE(delivered);
  deliverer.join();
}

// Deferred work may use the mixer again; its own delivery must not block it.
TEST(Mixer, DeferredWorkMayEnterTheMixerAgain) {
  bool inner = false;
  {
    auto hold = Mixer::Get().Enter();
    Mixer::Get().Defer([&] {
      auto again = Mixer::Get().Enter();
      Mixer::Get().Defer([&] { inner = true; });
    });
  }
  EXPECT_TRUE(inner);
}

}  // namespace
