// Message queues: sending across threads, posting, retrieval in the order
// sent > posted > quit > input > paint > timer, translation and dispatch.
// Timers are in timers.cpp, hooks in hooks.cpp.
#include <algorithm>
#include <limits>

#include "platform/core/clock.h"
#include "platform/kernel/start_report.h"
#include "platform/user/user_internal.h"

namespace plat::user {
namespace {

// Moves window messages between threads through per-thread queues, all guarded by the one mutex in
// S(). Functions ending in Locked expect that mutex to be held, and those taking a Lock may
// release it while window procedures or tasks run, so window pointers must be looked up again
// afterwards. A sender puts work on the target's sent list and sleeps on its own queue until the
// work is done; the receiver runs that work whenever it peeks, waits or is itself sending.
// Sleepers compare the queue's change counter with an earlier snapshot, so a wake-up that comes
// before the sleep still counts.
DWORD NowTick() { return static_cast<DWORD>(plat::clock::NowMs()); }

// Set in a key message's lParam when the character arrives on its own as text
// input, so TranslateMessage makes no second character of it.
constexpr LPARAM kTextArrivesSeparately = LPARAM(1) << 25;

// Queues m on the target and blocks until it is answered or the time runs out. The target
// reference may point into a Window, so it is used only before the loop, where the lock can first
// be released.
LRESULT SendCrossThreadLocked(Lock& lock, const std::shared_ptr<ThreadQueue>& target, std::shared_ptr<SentMessage> m,
                              uint32_t timeoutMs, bool* timedOut) {
  auto me = CurrentQueueLocked();
  m->sender = me;
  target->sent.push_back(m);
  WakeLocked(*target);
  const uint64_t deadline = timeoutMs == plat::clock::kInfinite ? 0 : plat::clock::NowMs() + timeoutMs;
  while (!m->done) {
    // Serving our own sent messages while waiting keeps two threads that send to each other from
    // blocking forever.
    if (ProcessSentLocked(lock, *me)) continue;
    if (timeoutMs == plat::clock::kInfinite) {
      // No predicate is needed: the lock is held from the done check until the wait begins, and
      // any wake-up leads back to that check.
      me->cv.wait(lock);
      continue;
    }
    const uint64_t now = plat::clock::NowMs();
    if (now >= deadline) {
      // The receiver may still handle it later; nobody waits for the answer.
      m->sender = nullptr;
      // Clearing the sender stops ProcessSentLocked from waking this queue later; the shared
      // pointer in the target's list keeps the message alive.
      m->wantsReply = false;
      if (timedOut) *timedOut = true;
      return 0;
    }
    const uint64_t seen = me->changes;
    plat::clock::WaitFor(lock, me->cv, uint32_t(deadline - now), [&] { return m->done || me->changes != seen; });
  }
  return m->result;
}

// Finds the first window of this queue that needs painting and passes the filter. WM_PAINT is made
// from the window's state rather than taken off a list, so it comes back on later calls until the
// update region is empty and internalPaint is clear.
bool RetrievePaintLocked(Lock& lock, ThreadQueue& q, const Filter& f, MSG* out) {
  State& s = S();
  // Sending WM_NCPAINT can dirty more frames, so the passes are capped at 64; after that the call
  // reports no paint message.
  for (int guard = 0; guard < 64 && q.paintCount > 0; ++guard) {
    // Parents before their children, top-level windows in z-order.
    Window* found = nullptr;
    // Rebuilt on each pass, because the unlocked send below may create, destroy or reorder
    // windows.
    std::vector<Window*> order;
    std::function<void(Window*)> walk = [&](Window* w) {
      order.push_back(w);
      for (Window* c : w->children) walk(c);
    };
    for (Window* top : s.desktop->children) walk(top);
    for (Window* w : order)
      if (w->paintCounted && w->queue.get() == &q && f.MatchesWindowLocked(w->handle)) {
        found = w;
        break;
      }
    if (!found) return false;
    const HWND hwnd = found->handle;
    if (found->frameDirty) {
      // Cleared before the send, or the next pass would pick the same frame again.
      found->frameDirty = false;
      RefreshPaintCountLocked(found);
      // SendMessageA takes the mutex itself, so it must be free here; found may be stale
      // afterwards and only the handle is used.
      lock.unlock();
      SendMessageA(hwnd, WM_NCPAINT, 1, 0);
      lock.lock();
      continue;
    }
    if (found->update.IsEmpty() && !found->internalPaint) {
      RefreshPaintCountLocked(found);
      continue;
    }
    *out = MSG{hwnd, WM_PAINT, 0, 0, NowTick(), s.cursor};
    return true;
  }
  return false;
}

}  // namespace

// A filter of -1 accepts only messages without a window, and null accepts everything. Otherwise
// the window itself or a descendant matches, which needs both handles still to exist.
bool Filter::MatchesWindowLocked(HWND h) const {
  if (hwnd == reinterpret_cast<HWND>(-1)) return h == nullptr;
  if (!hwnd) return true;
  if (h == hwnd) return true;
  Window* w = FindLocked(h);
  Window* p = FindLocked(hwnd);
  return w && p && IsDescendantLocked(p, w);
}

void WakeLocked(ThreadQueue& q) {
  // The counter must change along with the notification: waiters test it in their predicate and
  // would go back to sleep if it stayed the same.
  q.changes++;
  q.cv.notify_all();
}

void PostLocked(ThreadQueue& q, const MSG& m, bool front) {
  if (front)
    q.posted.push_front(m);
  else
    q.posted.push_back(m);
  WakeLocked(q);
}

// Runs the oldest sent message or task with the lock released and returns false if there was none.
// Callers loop on it, since new work can arrive while the lock is free.
bool ProcessSentLocked(Lock& lock, ThreadQueue& q) {
  if (q.sent.empty()) return false;
  auto m = q.sent.front();
  q.sent.pop_front();
  // Entered before unlocking so that InSendMessage and ReplyMessage see it from inside the
  // handler. Nested handling pushes later entries, so the innermost message is at the back.
  q.receiving.push_back(m);
  lock.unlock();
  LRESULT result = 0;
  if (m->task)
    m->task();
  else
    result = CallProc(m->hwnd, m->message, m->wParam, m->lParam);
  lock.lock();
  q.receiving.erase(std::find(q.receiving.begin(), q.receiving.end(), m));
  // An answer already given through ReplyMessage wins over the procedure's return value.
  if (!m->replied) m->result = result;
  m->done = true;
  if (m->sender) WakeLocked(*m->sender);
  return true;
}

// Copies the procedure pointer under the lock and calls it without, because window procedures call
// back into functions that take the same mutex. A window that is already gone yields 0.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  if (!proc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT SendLocked(Lock& lock, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = FindLocked(hwnd);
  if (!w) return 0;
  // The caller's own windows, and those whose queue is missing or no longer alive, are called
  // directly on this thread; waiting on a dead queue would never end.
  if (w->threadId == CurrentThreadId() || !w->queue || !w->queue->alive) {
    lock.unlock();
    const LRESULT r = CallProc(hwnd, msg, wParam, lParam);
    lock.lock();
    return r;
  }
  auto m = std::make_shared<SentMessage>();
  m->hwnd = hwnd;
  m->message = msg;
  m->wParam = wParam;
  m->lParam = lParam;
  return SendCrossThreadLocked(lock, w->queue, m, plat::clock::kInfinite, nullptr);
}

// Returns once the task has run, on the owning thread and without the lock. If the queue is
// missing or dead, the task is dropped silently.
void RunOnThreadLocked(Lock& lock, const std::shared_ptr<ThreadQueue>& q, std::function<void()> task) {
  if (!q || !q->alive) return;
  if (q->threadId == CurrentThreadId()) {
    lock.unlock();
    task();
    lock.lock();
    return;
  }
  auto m = std::make_shared<SentMessage>();
  m->task = std::move(task);
  SendCrossThreadLocked(lock, q, m, plat::clock::kInfinite, nullptr);
}

// Unlike RunOnThreadLocked this doesn't wait; with no sender set, nobody is woken when the task
// finishes.
void PostTaskLocked(ThreadQueue& q, std::function<void()> task) {
  auto m = std::make_shared<SentMessage>();
  m->task = std::move(task);
  m->wantsReply = false;
  q.sent.push_back(m);
  WakeLocked(q);
}

namespace {

// Looks through the sources in priority order and fills msg, which may be null, with the first
// match. Sent messages are run here whatever the filter or flags say and are never returned to the
// caller.
bool PeekLocked(Lock& lock, ThreadQueue& q, MSG* msg, const Filter& f, UINT flags) {
  State& s = S();
  const bool remove = flags & PM_REMOVE;
  while (ProcessSentLocked(lock, q)) {
  }
  auto done = [&](const MSG& m) {
    if (msg) *msg = m;
    if (remove) {
      q.lastTime = m.time;
      q.lastPos = m.pt;
    }
    return true;
  };
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it)
    if (f.MatchesWindowLocked(it->hwnd) && f.MatchesMessage(it->message)) {
      // Copied first, since erasing invalidates the iterator.
      const MSG m = *it;
      if (remove) q.posted.erase(it);
      return done(m);
    }
  // Reached only when no posted message matches. The filter isn't applied to WM_QUIT, and without
  // PM_REMOVE the flag stays set for the next call.
  if (q.quit) {
    const MSG m{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, NowTick(), s.cursor};
    if (remove) q.quit = false;
    return done(m);
  }
  MSG m{};
  if (RetrieveInputLocked(lock, q, f, remove, &m)) return done(m);
  if (q.paintCount > 0 && f.MatchesMessage(WM_PAINT) && RetrievePaintLocked(lock, q, f, &m)) return done(m);
  if (f.MatchesMessage(WM_TIMER) && RetrieveTimerLocked(q, f, remove, &m)) return done(m);
  return false;
}

// Whether the calling thread has a visible top-level window: its waits are
// those of a program that is up and ready for the user.
bool OwnsVisibleTopLevelLocked() {
  const DWORD me = CurrentThreadId();
  for (const Window* w : S().desktop->children)
    if (w->threadId == me && IsVisibleLocked(w)) return true;
  return false;
}

}  // namespace

}  // namespace plat::user

using namespace plat::user;

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      Lock lock(S().mutex);
      // Handles are collected rather than pointers, because the lock is released between sends and
      // a window may be gone by its turn.
      for (Window* w : S().desktop->children) tops.push_back(w->handle);
    }
    for (HWND h : tops) SendMessageA(h, msg, wParam, lParam);
    return 0;
  }
  Lock lock(S().mutex);
  if (!FindOrFailLocked(hwnd)) return 0;
  return SendLocked(lock, hwnd, msg, wParam, lParam);
}

// The timeout covers only the wait for another thread; a direct call runs to its end. Returns 1
// and stores the answer on success, while after a timeout result is left untouched.
LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                                   DWORD_PTR* result) {
  Lock lock(S().mutex);
  Window* w = FindOrFailLocked(hwnd);
  if (!w) return 0;
  LRESULT r;
  if (w->threadId == CurrentThreadId() || !w->queue) {
    r = SendLocked(lock, hwnd, msg, wParam, lParam);
  } else {
    auto m = std::make_shared<SentMessage>();
    m->hwnd = hwnd;
    m->message = msg;
    m->wParam = wParam;
    m->lParam = lParam;
    bool timedOut = false;
    r = SendCrossThreadLocked(lock, w->queue, m, timeoutMs, &timedOut);
    if (timedOut) {
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
  }
  if (result) *result = DWORD_PTR(r);
  return 1;
}

// Calls the procedure directly for the caller's own window. For another thread it joins the sent
// list with no sender, so it keeps its order among sent messages and returns at once.
BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  if (w->threadId == CurrentThreadId() || !w->queue) {
    SendLocked(lock, hwnd, msg, wParam, lParam);
    return TRUE;
  }
  auto m = std::make_shared<SentMessage>();
  m->hwnd = hwnd;
  m->message = msg;
  m->wParam = wParam;
  m->lParam = lParam;
  m->wantsReply = false;
  w->queue->sent.push_back(m);
  WakeLocked(*w->queue);
  return TRUE;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  Lock lock(s.mutex);
  const MSG base{hwnd, msg, wParam, lParam, NowTick(), s.cursor};
  // Without a window this becomes a message to the calling thread's own queue.
  if (!hwnd) {
    PostLocked(*CurrentQueueLocked(), base);
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    for (Window* w : s.desktop->children)
      if (w->queue) {
        MSG m = base;
        m.hwnd = w->handle;
        PostLocked(*w->queue, m);
      }
    return TRUE;
  }
  Window* w = FindLocked(hwnd);
  if (!w || !w->queue || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PostLocked(*w->queue, base);
  return TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  Lock lock(s.mutex);
  auto q = threadId == CurrentThreadId() ? CurrentQueueLocked() : QueueForThreadLocked(threadId, false);
  if (!q || !q->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  // The null window means DispatchMessageA will drop it, so the receiving loop has to handle it
  // itself.
  PostLocked(*q, MSG{nullptr, msg, wParam, lParam, NowTick(), s.cursor});
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  // A flag rather than a queued message, so matching posted messages still come out first. A
  // second call before retrieval only replaces the exit code.
  q->quit = true;
  q->quitCode = exitCode;
  WakeLocked(*q);
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  return PeekLocked(lock, *q, msg, Filter{hwnd, filterMin, filterMax}, removeFlags) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  const Filter f{hwnd, filterMin, filterMax};
  for (;;) {
    // Taken before peeking, because PeekLocked can release the lock; anything that arrives
    // meanwhile makes the wait below return at once.
    const uint64_t seen = q->changes;
    // The test is on the message number, so a WM_QUIT that was posted like any other message ends
    // the loop too.
    if (PeekLocked(lock, *q, msg, f, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    const uint64_t next = NextTimerDueLocked(*q);
    const uint64_t now = plat::clock::NowMs();
    uint32_t timeout = plat::clock::kInfinite;
    if (next != std::numeric_limits<uint64_t>::max() && f.MatchesMessage(WM_TIMER)) {
      if (next <= now) {
        // A timer may have come due between the peek and this clock reading, so peek again instead
        // of sleeping.
        if (HasTimerDueLocked(*q, f, now)) continue;
        timeout = 1;  // a due timer of another window: look again shortly
      } else {
        // With next at 5040 and now at 5000 this waits 40 ms. The cap makes the 64-bit gap fit the
        // timeout, and waking early merely goes round the loop again.
        timeout = uint32_t(std::min<uint64_t>(next - now, 0x7FFFFFFF));
      }
    }
    if (plat::kernel::StartReportArmed()) plat::kernel::NoteWaitingForMessages(OwnsVisibleTopLevelLocked());
    plat::clock::WaitFor(lock, q->cv, timeout, [&] { return q->changes != seen; });
  }
}

BOOL WINAPI WaitMessage(void) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  // Snapshot taken before sent messages run below: if one of them posts to this queue, the wait
  // ends immediately.
  const uint64_t seen = q->changes;
  const bool ready = !q->posted.empty() || !q->input.empty() || q->quit || q->paintCount > 0 ||
                     HasTimerDueLocked(*q, Filter{}, plat::clock::NowMs());
  if (ready) return TRUE;
  while (ProcessSentLocked(lock, *q)) {
  }
  const uint64_t next = NextTimerDueLocked(*q);
  const uint64_t now = plat::clock::NowMs();
  const uint32_t timeout = next == std::numeric_limits<uint64_t>::max() ? plat::clock::kInfinite
                           : next <= now                               ? 0
                                         : uint32_t(std::min<uint64_t>(next - now, 0x7FFFFFFF));
  plat::clock::WaitFor(lock, q->cv, timeout, [&] { return q->changes != seen; });
  return TRUE;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  DWORD status = 0;
  if (!q->posted.empty()) status |= QS_POSTMESSAGE;
  if (!q->sent.empty()) status |= QS_SENDMESSAGE;
  if (q->paintCount > 0) status |= QS_PAINT;
  if (HasTimerDueLocked(*q, Filter{}, plat::clock::NowMs())) status |= QS_TIMER;
  // Relies on the order of the RawInput kinds: all key kinds must come at or after KeyDown, and
  // mouse kinds before it.
  for (const RawInput& in : q->input) status |= in.kind >= RawInput::KeyDown ? QS_KEY : in.kind == RawInput::MouseMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  status &= flags;
  // Both halves carry the same set, so a lone posted message (QS_POSTMESSAGE, 0x0008) gives
  // 0x00080008 if flags ask for it.
  return (status << 16) | status;
}

BOOL WINAPI GetInputState(void) { return (GetQueueStatus(QS_INPUT) & QS_INPUT) != 0; }

BOOL WINAPI InSendMessage(void) {
  Lock lock(S().mutex);
  // Direct calls on the same thread never enter this list, so they don't count; tasks run by
  // ProcessSentLocked do.
  return !CurrentQueueLocked()->receiving.empty();
}

BOOL WINAPI ReplyMessage(LRESULT result) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  if (q->receiving.empty()) return FALSE;
  auto m = q->receiving.back();
  if (m->replied) return FALSE;
  m->replied = true;
  m->result = result;
  // Releases the sender while the procedure is still running; replied makes ProcessSentLocked keep
  // this result, and a second reply returns FALSE.
  m->done = true;
  if (m->sender) WakeLocked(*m->sender);
  return TRUE;
}

LONG WINAPI GetMessageTime(void) {
  Lock lock(S().mutex);
  return LONG(CurrentQueueLocked()->lastTime);
}

DWORD WINAPI GetMessagePos(void) {
  Lock lock(S().mutex);
  const POINT p = CurrentQueueLocked()->lastPos;
  // x goes in the low word and y in the high word: (300, 200) gives 0x00C8012C.
  return DWORD(MAKELONG(WORD(p.x), WORD(p.y)));
}

LPARAM WINAPI GetMessageExtraInfo(void) { return 0; }

namespace {

// The character a key makes on a US layout; 0 for keys without one.
BYTE CharForKey(UINT vk, const std::array<BYTE, 256>& keys) {
  // Bit 0x80 means the key is held down; bit 0x01 is the toggle state, which is what matters for
  // Caps Lock.
  const bool shift = keys[VK_SHIFT] & 0x80;
  const bool ctrl = keys[VK_CONTROL] & 0x80;
  const bool caps = keys[VK_CAPITAL] & 0x01;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives control codes 1 to 26, so Ctrl+C is 3.
    if (ctrl) return BYTE(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other: with both on, 'A' (65) becomes 'a' (97).
    return BYTE((shift != caps) ? vk : vk + 32);
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') return shift ? BYTE(")!@#$%^&*("[vk - '0']) : BYTE(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return BYTE('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  const BYTE ch = CharForKey(UINT(msg->wParam), q->inputState->keys);
  if (!ch) return FALSE;
  // Only printable characters are left to the text input; Enter, Backspace, Tab and Escape are
  // still made here.
  if ((msg->lParam & kTextArrivesSeparately) && ch >= 0x20 && ch != 0x7F) return FALSE;
  const UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Posted at the front so the character is retrieved ahead of messages already waiting in the
  // posted list.
  PostLocked(*q, MSG{msg->hwnd, charMsg, ch, msg->lParam & ~kTextArrivesSeparately, msg->time, msg->pt}, true);
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    {
      Lock lock(S().mutex);
      // A timer killed since the message was made is not run.
      if (!TimerExistsLocked(*CurrentQueueLocked(), msg->hwnd, msg->wParam)) return 0;
    }
    // The inner scope has released the lock by now, so the callback is free to call functions that
    // take it.
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, NowTick());
    return 0;
  }
  if (!msg->hwnd) return 0;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(msg->hwnd);
    // A procedure must run on its window's own thread, so a message for another thread's window is
    // dropped.
    if (!w || w->threadId != CurrentThreadId()) return 0;
  }
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
