// The layer's one time source. Tests switch it to virtual time, in which
// Sleep, time-outs, tick counts and timers advance only when the test says so.
#pragma once
#include <condition_variable>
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

// Waits on `cv` (whose mutex `lock` holds) until `ready` is true or the
// time-out passes on the layer's clock. Returns `ready()` at the end.
bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t timeoutMs,
             const std::function<bool()>& ready);

// Sleeps on the layer's clock.
void SleepMs(uint32_t ms);

}  // namespace plat::clock
