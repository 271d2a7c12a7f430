// Kernel objects behind HANDLE values: files, finds, events, mutexes, threads
// and processes. Other parts of the layer may add their own waitable kinds.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "win/types.h"

namespace plat::kernel {

class Object {
 public:
  virtual ~Object() = default;
  // Waitable objects answer under SyncMutex(): whether a wait by thread `tid`
  // would be satisfied now, and the side effect of satisfying it (an
  // auto-reset event resets, a mutex is taken). Objects that cannot be waited
  // on return false from IsWaitable.
  virtual bool IsWaitable() const { return false; }
  virtual bool IsSignalledFor(DWORD /*tid*/) const { return false; }
  virtual void Consume(DWORD /*tid*/) {}
  // A mutex taken over from an owner that ended without releasing it.
  virtual bool WasAbandoned() const { return false; }
  // Runs when the last handle to the object closes; false reports a failed
  // close (a file whose data could not be written out).
  virtual bool OnLastHandleClosed() { return true; }
};

// One lock and one condition for every waitable object: waits on several
// objects then need no lock ordering. State changes notify SyncCondition().
std::mutex& SyncMutex();
std::condition_variable& SyncCondition();
void NotifyWaiters();  // call with SyncMutex() held or not; wakes every waiter

HANDLE Insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HANDLE handle);
template <typename T>
std::shared_ptr<T> LookupAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(Lookup(handle));
}
// Removes the handle; false when it named nothing.
bool Remove(HANDLE handle);

// The calling thread's id as GetCurrentThreadId gives it. Threads the layer
// starts get theirs before they run; others get one at first use.
DWORD CurrentThreadId();
DWORD AllocateThreadId();
void SetCurrentThreadId(DWORD id);

// With SyncMutex() held: a thread has ended; mutexes it still owns become
// abandoned (the next wait on each returns WAIT_ABANDONED).
void AbandonMutexesOf(DWORD tid);

}  // namespace plat::kernel
