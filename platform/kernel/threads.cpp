// Threads through the runtime's thread start, and processes' own ids.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "kernel/handles.h"
#include "win/kernel.h"

namespace plat::kernel {
namespace {

class Thread : public Object {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalledFor(DWORD) const override { return finished; }
  // Guarded by SyncMutex().
  bool finished = false;
  bool suspended = false;
  int priority = THREAD_PRIORITY_NORMAL;
  DWORD exitCode = STILL_ACTIVE;
  DWORD id = 0;
};

struct StartInfo {
  std::shared_ptr<Thread> thread;
  unsigned (*start)(void*) = nullptr;
  DWORD(WINAPI* startWinApi)(LPVOID) = nullptr;
  void* argument = nullptr;
};

thread_local Thread* t_current = nullptr;

// Marks the thread ended however its body leaves: by returning, or by
// _endthreadex unwinding the stack.
struct EndMarker {
  std::shared_ptr<Thread> thread;
  ~EndMarker() {
    std::lock_guard<std::mutex> hold(SyncMutex());
    thread->finished = true;
    AbandonMutexesOf(thread->id);
    NotifyWaiters();
  }
};

void* Trampoline(void* raw) {
  std::unique_ptr<StartInfo> info(static_cast<StartInfo*>(raw));
  SetCurrentThreadId(info->thread->id);
  t_current = info->thread.get();
  {
    std::unique_lock<std::mutex> lock(SyncMutex());
    SyncCondition().wait(lock, [&] { return !info->thread->suspended; });
  }
  EndMarker marker{info->thread};
  const DWORD code = info->start ? info->start(info->argument) : info->startWinApi(info->argument);
  std::lock_guard<std::mutex> hold(SyncMutex());
  if (info->thread->exitCode == STILL_ACTIVE) info->thread->exitCode = code;
  return nullptr;
}

HANDLE Start(StartInfo* info, size_t stackSize, bool suspended, DWORD* idOut) {
  auto thread = std::make_shared<Thread>();
  thread->id = AllocateThreadId();
  thread->suspended = suspended;
  info->thread = thread;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize >= 65536) pthread_attr_setstacksize(&attributes, stackSize);
  HANDLE handle = Insert(thread);
  pthread_t pt;
  const int rc = pthread_create(&pt, &attributes, Trampoline, info);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    delete info;
    Remove(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (idOut) *idOut = thread->id;
  return handle;
}

[[noreturn]] void EndCurrent(DWORD code) {
  if (t_current) {
    std::lock_guard<std::mutex> hold(SyncMutex());
    t_current->exitCode = code;
  }
  pthread_exit(nullptr);
}

}  // namespace
}  // namespace plat::kernel

using namespace plat::kernel;

uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument, unsigned initFlags,
                         unsigned* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto* info = new StartInfo;
  info->start = start;
  info->argument = argument;
  DWORD id = 0;
  HANDLE h = Start(info, stackSize, (initFlags & CREATE_SUSPENDED) != 0, &id);
  if (h && threadId) *threadId = id;
  return reinterpret_cast<uintptr_t>(h);
}

void _endthreadex(unsigned exitCode) { EndCurrent(exitCode); }

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                           DWORD flags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* info = new StartInfo;
  info->startWinApi = start;
  info->argument = parameter;
  return Start(info, stackSize, (flags & CREATE_SUSPENDED) != 0, threadId);
}

void WINAPI ExitThread(DWORD exitCode) { EndCurrent(exitCode); }

DWORD WINAPI ResumeThread(HANDLE handle) {
  auto thread = LookupAs<Thread>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> hold(SyncMutex());
  const DWORD previous = thread->suspended ? 1 : 0;
  thread->suspended = false;
  NotifyWaiters();
  return previous;
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = LookupAs<Thread>(handle);
  if (!thread || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(SyncMutex());
  *exitCode = thread->finished ? thread->exitCode : STILL_ACTIVE;
  return TRUE;
}

// Priorities are remembered but not applied: an ordinary user may not raise
// them on Linux, and nothing here depends on them.
BOOL WINAPI SetThreadPriority(HANDLE handle, int priority) {
  auto thread = LookupAs<Thread>(handle);
  if (thread) {
    std::lock_guard<std::mutex> hold(SyncMutex());
    thread->priority = priority;
  }
  return TRUE;
}

int WINAPI GetThreadPriority(HANDLE handle) {
  auto thread = LookupAs<Thread>(handle);
  if (!thread) return THREAD_PRIORITY_NORMAL;
  std::lock_guard<std::mutex> hold(SyncMutex());
  return thread->priority;
}

DWORD WINAPI GetCurrentThreadId(void) { return CurrentThreadId(); }
HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }
DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

void WINAPI ExitProcess(UINT exitCode) {
  // At once, as the programs expect: no destructors, no settings written.
  _exit(static_cast<int>(exitCode & 0xFF));
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  if (handle == GetCurrentThread() || handle == GetCurrentProcess()) return TRUE;
  auto object = Lookup(handle);
  if (!object || !Remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object.use_count() == 1 && !object->OnLastHandleClosed()) return FALSE;
  return TRUE;
}

BOOL WINAPI DuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL, DWORD options) {
  auto object = Lookup(source);
  if (!object || !target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = Insert(object);
  if (options & DUPLICATE_CLOSE_SOURCE) Remove(source);
  return TRUE;
}
