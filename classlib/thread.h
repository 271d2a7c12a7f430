// The library's worker thread: derived classes supply Run, which polls
// StopRequested. The owner either joins (Wait, then delete) or abandons the
// object, which its thread then deletes when Run returns.
#pragma once
#include <atomic>
#include <cstdint>

#include "classlib/event.h"
#include "windows.h"

class ktCThread {
 public:
  ktCThread();
  // Does not wait for the thread: owners Wait first or Abandon instead.
  virtual ~ktCThread();
  ktCThread(const ktCThread&) = delete;
  ktCThread& operator=(const ktCThread&) = delete;

  // Starts Run on a new thread; the thread handle, or null on failure.
  HANDLE Start();
  // Asks the body to stop and waits for it up to `milliseconds` (INFINITE
  // joins). True when the body has ended, or was never started.
  bool Wait(DWORD milliseconds);
  // Asks the body to stop and gives the object up; the object is deleted
  // by its thread when the body returns (at once when it already has).
  void Abandon();

  bool StopRequested() const { return stop_.load(std::memory_order_acquire) != 0; }
  void RequestStop() { stop_.store(1, std::memory_order_release); }
  bool IsStarted() const { return started_.load() != 0; }
  bool IsFinished() const { return state_.load() == kFinished; }
  unsigned ThreadId() const { return threadId_; }
  HANDLE Handle() const { return handle_; }

 protected:
  virtual void Run() = 0;

 private:
  enum State : int { kIdle, kRunning, kFinished, kAbandoned };
  static unsigned __stdcall ThreadProc(void* self);

  unsigned threadId_ = 0;
  ktCEvent* done_;
  std::atomic<uint8_t> stop_{0};
  HANDLE handle_ = nullptr;
  // The thread's own handle to the done event, so it can signal after its
  // owner has deleted the object.
  HANDLE doneForThread_ = nullptr;
  std::atomic<uint8_t> started_{0};
  std::atomic<int> state_{kIdle};
};
