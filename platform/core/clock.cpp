#include "core/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat::clock {
namespace {
using Steady = std::chrono::steady_clock;
const Steady::time_point g_start = Steady::now();
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualNow{0};

// Virtual waiters poll at this real interval; Advance is rare next to it.
constexpr auto kVirtualPoll = std::chrono::milliseconds(1);
}  // namespace

uint64_t NowMs() {
  if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - g_start).count());
}

bool IsVirtual() { return g_virtual.load(std::memory_order_acquire); }

void SetVirtual(bool on, uint64_t startMs) {
  g_virtualNow.store(startMs, std::memory_order_release);
  g_virtual.store(on, std::memory_order_release);
}

void Advance(uint64_t ms) { g_virtualNow.fetch_add(ms, std::memory_order_acq_rel); }

bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t timeoutMs,
             const std::function<bool()>& ready) {
  if (!IsVirtual()) {
    if (timeoutMs == kInfinite) {
      cv.wait(lock, ready);
      return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  }
  const uint64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    if (ready()) return true;
    if (timeoutMs != kInfinite && NowMs() >= deadline) return false;
    cv.wait_for(lock, kVirtualPoll);
  }
}

void SleepMs(uint32_t ms) {
  if (!IsVirtual()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const uint64_t deadline = NowMs() + ms;
  while (IsVirtual() && NowMs() < deadline) std::this_thread::sleep_for(kVirtualPoll);
}

}  // namespace plat::clock
