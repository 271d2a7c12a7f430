// Keyboard and mouse hooks: installed per thread or for all threads, newest
// first; the input code runs them before a message is queued.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace plat::user {

LRESULT CallHooksLocked(Lock& lock, int type, int code, WPARAM wParam, LPARAM lParam) {
  const DWORD me = CurrentThreadId();
  for (auto& h : S().hooks)
    if (h->type == type && !h->removed && (h->threadId == 0 || h->threadId == me)) {
      HOOKPROC proc = h->proc;
      lock.unlock();
      const LRESULT r = proc(code, wParam, lParam);
      lock.lock();
      return r;
    }
  return 0;
}

}  // namespace plat::user

using namespace plat::user;

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!proc || (idHook != WH_KEYBOARD && idHook != WH_MOUSE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  State& s = S();
  Lock lock(s.mutex);
  auto h = std::make_shared<Hook>();
  h->handle = reinterpret_cast<HHOOK>(s.nextHook);
  s.nextHook += 4;
  h->type = idHook;
  h->proc = proc;
  h->threadId = threadId;
  s.hooks.insert(s.hooks.begin(), h);
  return h->handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  State& s = S();
  Lock lock(s.mutex);
  auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [&](auto& h) { return h->handle == hook; });
  if (it == s.hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  (*it)->removed = true;
  s.hooks.erase(it);
  return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  Lock lock(s.mutex);
  const DWORD me = CurrentThreadId();
  auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [&](auto& h) { return h->handle == hook; });
  if (it == s.hooks.end()) return 0;
  const int type = (*it)->type;
  for (++it; it != s.hooks.end(); ++it)
    if ((*it)->type == type && ((*it)->threadId == 0 || (*it)->threadId == me)) {
      HOOKPROC proc = (*it)->proc;
      lock.unlock();
      return proc(code, wParam, lParam);
    }
  return 0;
}
