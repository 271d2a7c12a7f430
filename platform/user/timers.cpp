// Timers on the layer's clock: SetTimer and KillTimer, and what the queue
// asks of them when it looks for a WM_TIMER.
#include <algorithm>
#include <limits>

#include "platform/core/clock.h"
#include "platform/user/user_internal.h"

namespace plat::user {

bool HasTimerDueLocked(const ThreadQueue& q, const Filter& f, uint64_t now) {
  for (const Timer& t : q.timers)
    if (t.due <= now && f.MatchesWindowLocked(t.hwnd)) return true;
  return false;
}

uint64_t NextTimerDueLocked(const ThreadQueue& q) {
  uint64_t next = std::numeric_limits<uint64_t>::max();
  for (const Timer& t : q.timers) next = std::min(next, t.due);
  return next;
}

bool RetrieveTimerLocked(ThreadQueue& q, const Filter& f, bool remove, MSG* out) {
  const uint64_t now = plat::clock::NowMs();
  Timer* best = nullptr;
  for (Timer& t : q.timers)
    if (t.due <= now && f.MatchesWindowLocked(t.hwnd) && (!best || t.due < best->due)) best = &t;
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), DWORD(now), S().cursor};
  if (remove) best->due = now + best->interval;
  return true;
}

bool TimerExistsLocked(const ThreadQueue& q, HWND hwnd, UINT_PTR id) {
  return std::any_of(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

void RemoveWindowTimersLocked(HWND hwnd) {
  if (!hwnd) return;
  for (auto& [id, q] : S().queues)
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                    q->timers.end());
}

}  // namespace plat::user

using namespace plat::user;

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  Lock lock(S().mutex);
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    Window* w = FindLocked(hwnd);
    if (!w || !w->queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != CurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    q = w->queue;
  } else {
    q = CurrentQueueLocked();
  }
  elapseMs = std::clamp<UINT>(elapseMs, 10, 0x7FFFFFFF);
  const uint64_t due = plat::clock::NowMs() + elapseMs;
  for (Timer& t : q->timers)
    if (t.hwnd == hwnd && t.id == id && (hwnd || id)) {
      t.interval = elapseMs;
      t.due = due;
      t.proc = proc;
      WakeLocked(*q);
      return hwnd ? (id ? id : 1) : id;
    }
  if (!hwnd) {
    id = q->nextThreadTimerId++;
    if (q->nextThreadTimerId == 0) q->nextThreadTimerId = 1;
  }
  q->timers.push_back(Timer{hwnd, id, elapseMs, due, proc});
  WakeLocked(*q);
  return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  Lock lock(S().mutex);
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    Window* w = FindLocked(hwnd);
    if (!w) return FALSE;
    q = w->queue;
  } else {
    q = CurrentQueueLocked();
  }
  if (!q) return FALSE;
  auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}
