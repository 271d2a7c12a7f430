// Hand-over between threads: an auto-reset event and the answer it carries.
// The signalling side stores the result, then sets the event; the waiting
// side waits, then reads the result.
#pragma once
#include <atomic>

#include "windows.h"

class ktCEvent {
 public:
  explicit ktCEvent(int initialResult = 0);
  ~ktCEvent();
  ktCEvent(const ktCEvent&) = delete;
  ktCEvent& operator=(const ktCEvent&) = delete;

  HANDLE Handle() const { return event_; }
  int Result() const { return result_.load(std::memory_order_acquire); }
  void SetResult(int result) { result_.store(result, std::memory_order_release); }

  // Stores the answer and sets the event.
  void Signal(int result);
  // WaitForSingleObject on the event: WAIT_OBJECT_0, WAIT_TIMEOUT, or
  // WAIT_FAILED when the event could not be created.
  DWORD Wait(DWORD milliseconds = INFINITE);

 private:
  std::atomic<int> result_;
  HANDLE event_;
};
