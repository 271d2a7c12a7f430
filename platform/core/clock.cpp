/*
 * Supplies the time, waits and sleeps, either on the steady system clock or on a virtual clock
 * that moves when told to. Waits in virtual time register their condition variable, so a change of
 * the clock can wake them and other code can count who is waiting. In jumping mode a timed wait
 * moves the clock to its own deadline instead of waiting for someone to advance it.
 */
#include "core/clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include "platform/core/never_destroyed.h"

namespace plat::clock {
namespace {
using Steady = std::chrono::steady_clock;
const Steady::time_point g_start = Steady::now();
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualNow{0};
std::atomic<bool> g_jumping{false};

// Advance wakes every virtual waiter at once; the poll only covers a wake-up
// that slips between a waiter's check and its wait.
constexpr auto kVirtualPoll = std::chrono::milliseconds(2);

std::mutex& WaitersLock() {
  static NeverDestroyed<std::mutex> m;
  return m.get();
}
// Counted per condition variable, since several threads can wait on the same one. The map is never
// deleted, so threads still waiting at exit can use it.
std::map<std::condition_variable*, int>& Waiters() {
  static auto* waiters = new std::map<std::condition_variable*, int>;
  return *waiters;
}

// Keeps a waiter listed for exactly as long as it is in scope, on every way out of the wait.
struct WaiterRegistration {
  explicit WaiterRegistration(std::condition_variable* cv) : cv_(cv) {
    std::lock_guard<std::mutex> hold(WaitersLock());
    ++Waiters()[cv_];
  }
  ~WaiterRegistration() {
    std::lock_guard<std::mutex> hold(WaitersLock());
    auto it = Waiters().find(cv_);
    // The last waiter removes the entry, so no pointer to a destroyed condition variable stays
    // behind.
    if (--it->second == 0) Waiters().erase(it);
  }
  std::condition_variable* cv_;
};

void WakeVirtualWaiters() {
  // Holding the lock while notifying keeps a waiter from unregistering, and its condition variable
  // from going away, in the middle of the loop.
  std::lock_guard<std::mutex> hold(WaitersLock());
  for (auto& [cv, count] : Waiters()) cv->notify_all();
}
}  // namespace

uint64_t NowMs() {
  if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - g_start).count());
}

bool IsVirtual() { return g_virtual.load(std::memory_order_acquire); }

void SetVirtual(bool on, uint64_t startMs) {
  // The time is stored before the switch, so a thread that sees virtual mode on also sees the
  // start time.
  g_virtualNow.store(startMs, std::memory_order_release);
  g_virtual.store(on, std::memory_order_release);
  WakeVirtualWaiters();
}

void Advance(uint64_t ms) {
  g_virtualNow.fetch_add(ms, std::memory_order_acq_rel);
  WakeVirtualWaiters();
}

void SetJumping(bool on) { g_jumping.store(on, std::memory_order_release); }

namespace {
// Jumping: the clock moves on to `deadline` (never back).
bool JumpTo(uint64_t deadline) {
  if (!g_jumping.load(std::memory_order_acquire)) return false;
  uint64_t now = g_virtualNow.load(std::memory_order_acquire);
  // A failed exchange reloads now, and the loop ends once the clock has reached the deadline. If
  // another thread moved it to 200 meanwhile, a deadline of 150 leaves it at 200.
  while (now < deadline && !g_virtualNow.compare_exchange_weak(now, deadline, std::memory_order_acq_rel)) {
  }
  WakeVirtualWaiters();
  return true;
}
}  // namespace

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
  WaiterRegistration registration(&cv);
  for (;;) {
    // `ready` may take what it waits for (an auto-reset event): it is asked
    // once per round and its true is returned at once.
    if (ready()) return true;
    if (timeoutMs != kInfinite && NowMs() >= deadline) return false;
    // Goes round again rather than returning, so ready gets one more chance at the deadline before
    // the wait counts as timed out.
    if (timeoutMs != kInfinite && JumpTo(deadline)) continue;
    cv.wait_for(lock, kVirtualPoll);
  }
}

size_t VirtualWaiters() {
  std::lock_guard<std::mutex> hold(WaitersLock());
  size_t n = 0;
  for (const auto& [cv, count] : Waiters()) n += static_cast<size_t>(count);
  return n;
}

bool AwaitVirtualWaiters(size_t count, uint32_t realTimeoutMs) {
  // Measured in real time, because the virtual clock may stand still while this waits.
  const auto until = Steady::now() + std::chrono::milliseconds(realTimeoutMs);
  while (VirtualWaiters() < count) {
    if (Steady::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SleepMs(uint32_t ms) {
  if (!IsVirtual()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const uint64_t deadline = NowMs() + ms;
  if (JumpTo(deadline)) return;
  // Nobody else knows this pair; registering it makes the sleeper count as a waiter and lets
  // Advance wake it.
  std::mutex m;
  std::condition_variable cv;
  WaiterRegistration registration(&cv);
  std::unique_lock<std::mutex> lock(m);
  while (IsVirtual() && NowMs() < deadline) cv.wait_for(lock, kVirtualPoll);
}

}  // namespace plat::clock
