/*
 * Lets one thread block for a numbered answer from another, while a single shared stop can end any
 * such wait early. The waiter arms a slot, another thread signals it, and the wait hands over the
 * result and disarms the slot for the next round. Each slot's mutex guards its answer and its
 * armed state together.
 */
#include "game/rules/phase_waits.h"

// Auto-reset: a completed wait consumes the signal.
NRXCWaitSlot::NRXCWaitSlot() : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

NRXCWaitSlot::~NRXCWaitSlot() {
  if (event_) CloseHandle(event_);
}

void NRXCWaitSlot::Arm() {
  std::lock_guard<std::mutex> lock(mutex_);
  answered_ = false;
  result_ = 0;
  if (event_) ResetEvent(event_);
  armed_.store(true, std::memory_order_release);
}

void NRXCWaitSlot::Disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  armed_.store(false, std::memory_order_release);
  answered_ = false;
  if (event_) ResetEvent(event_);
}

bool NRXCWaitSlot::Signal(int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first answer wins: after Signal(1), a Signal(2) returns false and result_ stays 1.
  if (!armed_.load(std::memory_order_acquire) || answered_) return false;
  answered_ = true;
  result_ = result;
  if (event_) SetEvent(event_);
  return true;
}

bool NRXCWaitSlot::Wait(const NRXCPhaseWaits& waits, int* result) {
  // Blocks before taking the mutex; holding it here would keep Signal out, and the answer could
  // never arrive.
  const bool signalled = event_ && waits.Wait(event_);
  std::lock_guard<std::mutex> lock(mutex_);
  // After a stop the answer is no: a stopped game never goes on.
  if (result) *result = signalled ? result_ : 0;
  armed_.store(false, std::memory_order_release);
  answered_ = false;
  if (event_) ResetEvent(event_);
  return signalled;
}

// Manual-reset, so one Stop releases every waiting thread and later waits too, until Reset.
NRXCPhaseWaits::NRXCPhaseWaits() : stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

NRXCPhaseWaits::~NRXCPhaseWaits() {
  if (stop_) CloseHandle(stop_);
}

void NRXCPhaseWaits::Stop() {
  if (stop_) SetEvent(stop_);
}

void NRXCPhaseWaits::Reset() {
  if (stop_) ResetEvent(stop_);
}

bool NRXCPhaseWaits::Stopped() const { return stop_ && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0; }

bool NRXCPhaseWaits::Wait(HANDLE handle, DWORD milliseconds) const {
  if (!handle) return false;
  if (!stop_) return WaitForSingleObject(handle, milliseconds) == WAIT_OBJECT_0;
  // The stop comes first so that a stopped game never takes a further
  // answer as a reason to go on.
  const HANDLE both[2] = {stop_, handle};
  // With both events set the lower index is reported, so index 1 means an answer without a stop.
  return WaitForMultipleObjects(2, both, FALSE, milliseconds) == WAIT_OBJECT_0 + 1;
}

bool NRXCPhaseWaits::Sleep(DWORD milliseconds) const {
  if (!stop_) {
    ::Sleep(milliseconds);
    return true;
  }
  // The stop event doubles as the timer: reaching the time-out means a full sleep.
  return WaitForSingleObject(stop_, milliseconds) != WAIT_OBJECT_0;
}
