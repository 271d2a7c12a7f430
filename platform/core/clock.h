// The layer's one time source. Tests switch it to virtual time, in which
// Sleep, time-outs, tick counts and timers advance only when the test says so.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace plat::clock {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds since the layer started (real) or the virtual time.
uint64_t NowMs();

bool IsVirtual();
// Switches virtual time on (starting at `startMs`) or back to real time.
void SetVirtual(bool on, uint64_t startMs = 0);
// Moves virtual time forward and wakes every waiter whose deadline passed.
void Advance(uint64_t ms);

// In virtual time, a sleep or a timed wait that is not satisfied moves the
// clock to its deadline at once instead of waiting for someone to advance
// it: for runs of one thread (benchmarks) that want their sleeps off.
void SetJumping(bool on);

// Waits on `cv` (whose mutex `lock` holds) until `ready` is true or the
// time-out passes on the layer's clock. Returns `ready()` at the end.
bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t timeoutMs,
             const std::function<bool()>& ready);

// Sleeps on the layer's clock.
void SleepMs(uint32_t ms);

// Sleeps and waits blocked on virtual time right now, so a test can be sure
// a thread is waiting (its deadline fixed) before it advances the clock.
size_t VirtualWaiters();
// Waits in real time, up to `realTimeoutMs`, until at least `count` sleeps
// and waits are blocked on virtual time. True when they are.
bool AwaitVirtualWaiters(size_t count, uint32_t realTimeoutMs = 20000);

}  // namespace plat::clock
