// Events, mutexes, waits and critical sections.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "kernel/handles.h"
#include "kernel/runtime_dirs.h"
#include "win/kernel.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {
namespace {

class Event : public Object {
 public:
  Event(bool manual, bool signalled) : manual_(manual), signalled_(signalled) {}
  bool IsWaitable() const override { return true; }
  bool IsSignalledFor(DWORD) const override { return signalled_; }
  void Consume(DWORD) override {
    if (!manual_) signalled_ = false;
  }
  void Set(bool on) { signalled_ = on; }
  bool Manual() const { return manual_; }

 private:
  bool manual_;
  bool signalled_;
};

// A lock file that tells other processes a named mutex exists here.
class ProcessLock {
 public:
  ~ProcessLock() { Release(); }
  // Takes the lock; false when another process holds it.
  bool Acquire(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return true;  // no place for locks: nothing tells us of others
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    return true;
  }
  void Release() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
    fd_ = -1;
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class Mutex : public Object {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalledFor(DWORD tid) const override { return owner_ == 0 || owner_ == tid; }
  bool WasAbandoned() const override { return abandoned_; }
  void Consume(DWORD tid) override {
    owner_ = tid;
    ++count_;
    abandoned_ = false;
  }
  // The owner ended without releasing: the next waiter takes it over and
  // learns so from WAIT_ABANDONED.
  bool Abandon(DWORD tid) {
    if (owner_ != tid || count_ == 0) return false;
    owner_ = 0;
    count_ = 0;
    abandoned_ = true;
    return true;
  }
  bool Release(DWORD tid) {
    if (owner_ != tid || count_ == 0) return false;
    if (--count_ == 0) owner_ = 0;
    return true;
  }
  ProcessLock processLock;

 private:
  DWORD owner_ = 0;
  int count_ = 0;
  bool abandoned_ = false;
};

// Every mutex alive, for the abandonment of an ended thread's mutexes.
std::vector<std::weak_ptr<Mutex>>& LiveMutexes() {
  static NeverDestroyed<std::vector<std::weak_ptr<Mutex>>> mutexes;
  return mutexes.get();
}

void Track(const std::shared_ptr<Mutex>& mutex) {
  auto& live = LiveMutexes();
  std::erase_if(live, [](const std::weak_ptr<Mutex>& m) { return m.expired(); });
  live.push_back(mutex);
}

// Names of events and mutexes share one namespace, as on Windows.
std::map<std::string, std::weak_ptr<Object>>& Names() {
  static NeverDestroyed<std::map<std::string, std::weak_ptr<Object>>> names;
  return names.get();
}

std::string LockPathFor(const std::string& name) {
  const std::string dir = RuntimeDirectory();
  if (dir.empty()) return {};
  std::string file = "wargame-mutex-";
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      file += static_cast<char>(c);
    } else {
      file += '%';
      file += kHex[c >> 4];
      file += kHex[c & 15];
    }
  }
  return dir + "/" + file + ".lock";
}

// Whether another process holds the lock of a named mutex.
bool HeldElsewhere(const std::string& name) {
  const std::string path = LockPathFor(name);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

template <typename T>
HANDLE OpenExisting(const char* name) {
  std::lock_guard<std::mutex> hold(SyncMutex());
  auto it = Names().find(name);
  if (it == Names().end()) return nullptr;
  auto object = it->second.lock();
  if (!object) return nullptr;
  if (!std::dynamic_pointer_cast<T>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  return Insert(object);
}

DWORD Wait(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Object>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = Lookup(handles[i]);
    if (!object || !object->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  const DWORD tid = CurrentThreadId();
  DWORD result = WAIT_TIMEOUT;
  auto ready = [&] {
    if (waitAll) {
      bool abandoned = false;
      for (auto& o : objects)
        if (!o->IsSignalledFor(tid)) return false;
      for (auto& o : objects) {
        abandoned |= o->WasAbandoned();
        o->Consume(tid);
      }
      result = abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (!objects[i]->IsSignalledFor(tid)) continue;
      const bool abandoned = objects[i]->WasAbandoned();
      objects[i]->Consume(tid);
      result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
      return true;
    }
    return false;
  };
  std::unique_lock<std::mutex> lock(SyncMutex());
  const bool done = plat::clock::WaitFor(lock, SyncCondition(), milliseconds, ready);
  // Taking a mutex or resetting an event changes what other waiters see.
  if (done) NotifyWaiters();
  return done ? result : WAIT_TIMEOUT;
}

struct CriticalLock {
  std::recursive_mutex mutex;
};

}  // namespace

void AbandonMutexesOf(DWORD tid) {
  bool any = false;
  for (auto& weak : LiveMutexes()) {
    if (auto mutex = weak.lock()) any |= mutex->Abandon(tid);
  }
  if (any) NotifyWaiters();
}

}  // namespace plat::kernel

using namespace plat::kernel;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name && *name) {
    HANDLE existing = OpenExisting<Event>(name);
    if (existing == INVALID_HANDLE_VALUE) return nullptr;
    if (existing) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return existing;
    }
  }
  auto event = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
  if (name && *name) {
    std::lock_guard<std::mutex> hold(SyncMutex());
    Names()[name] = event;
  }
  SetLastError(ERROR_SUCCESS);
  return Insert(event);
}

HANDLE WINAPI OpenEventA(DWORD, BOOL, LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE h = OpenExisting<Event>(name);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  if (!h) SetLastError(ERROR_FILE_NOT_FOUND);
  return h;
}

static BOOL ChangeEvent(HANDLE handle, bool on, bool pulse) {
  auto event = LookupAs<Event>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::unique_lock<std::mutex> lock(SyncMutex());
  event->Set(on);
  NotifyWaiters();
  if (pulse) {
    // Only waiters already waiting may see a pulse; give them one turn.
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
    event->Set(false);
  }
  return TRUE;
}

BOOL WINAPI SetEvent(HANDLE event) { return ChangeEvent(event, true, false); }
BOOL WINAPI ResetEvent(HANDLE event) { return ChangeEvent(event, false, false); }
BOOL WINAPI PulseEvent(HANDLE event) { return ChangeEvent(event, true, true); }

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  if (name && *name) {
    HANDLE existing = OpenExisting<Mutex>(name);
    if (existing == INVALID_HANDLE_VALUE) return nullptr;
    if (existing) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return existing;
    }
  }
  auto mutex = std::make_shared<Mutex>();
  bool elsewhere = false;
  if (name && *name) {
    const std::string path = LockPathFor(name);
    if (!path.empty()) elsewhere = !mutex->processLock.Acquire(path);
  }
  const DWORD tid = CurrentThreadId();
  {
    std::lock_guard<std::mutex> hold(SyncMutex());
    Track(mutex);
    if (initialOwner) mutex->Consume(tid);
    if (name && *name) Names()[name] = mutex;
  }
  SetLastError(elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return Insert(mutex);
}

HANDLE WINAPI OpenMutexA(DWORD, BOOL, LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE h = OpenExisting<Mutex>(name);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  if (h) return h;
  if (HeldElsewhere(name)) {
    // Another process runs with this mutex: a local stand-in answers for it.
    auto mutex = std::make_shared<Mutex>();
    {
      std::lock_guard<std::mutex> hold(SyncMutex());
      Track(mutex);
      Names()[name] = mutex;
    }
    SetLastError(ERROR_SUCCESS);
    return Insert(mutex);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI WgMutexHeldByAnotherProcess(LPCSTR name, LPSTR lockPath, DWORD size) {
  if (!name || !*name) return FALSE;
  {
    // This process's own mutex holds the lock itself.
    std::lock_guard<std::mutex> hold(SyncMutex());
    auto it = Names().find(name);
    if (it != Names().end())
      if (auto mine = std::dynamic_pointer_cast<Mutex>(it->second.lock()))
        if (mine->processLock.Held()) return FALSE;
  }
  if (!HeldElsewhere(name)) return FALSE;
  const std::string path = LockPathFor(name);
  if (lockPath && size > 0) {
    const size_t n = std::min<size_t>(path.size(), size - 1);
    std::memcpy(lockPath, path.data(), n);
    lockPath[n] = 0;
  }
  return TRUE;
}

BOOL WINAPI ReleaseMutex(HANDLE handle) {
  auto mutex = LookupAs<Mutex>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(SyncMutex());
  if (!mutex->Release(CurrentThreadId())) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  NotifyWaiters();
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) { return Wait(1, &object, false, milliseconds); }

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return Wait(count, handles, waitAll != FALSE, milliseconds);
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  *section = CRITICAL_SECTION{};
  section->LockCount = -1;
  section->DebugInfo = new CriticalLock;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  InitializeCriticalSection(section);
  section->SpinCount = spinCount;
  return TRUE;
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete static_cast<CriticalLock*>(section->DebugInfo);
  section->DebugInfo = nullptr;
}

static void NoteEntered(LPCRITICAL_SECTION section) {
  section->OwningThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentThreadId()));
  ++section->RecursionCount;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  static_cast<CriticalLock*>(section->DebugInfo)->mutex.lock();
  NoteEntered(section);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!static_cast<CriticalLock*>(section->DebugInfo)->mutex.try_lock()) return FALSE;
  NoteEntered(section);
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (--section->RecursionCount == 0) section->OwningThread = nullptr;
  static_cast<CriticalLock*>(section->DebugInfo)->mutex.unlock();
}

LONG WINAPI InterlockedIncrement(LONG volatile* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONG WINAPI InterlockedDecrement(LONG volatile* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
