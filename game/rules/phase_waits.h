// The waits through which the phase thread hands the game to the
// user-interface thread and gets it back, all stopped by one switch.
//
// Contract:
// - Every wait of the phase thread goes through NRXCPhaseWaits::Wait (or
//   Sleep): it returns as soon as its event is set or the game is told to
//   stop (Stop), whichever comes first; it never needs a time-out.
// - A wait slot is armed by the phase thread before it shows the user
//   anything that could answer; a signal given from then on is kept even
//   when the phase thread has not started to block yet. A signal while the
//   slot is not armed answers no wait and is dropped, so a late second
//   answer cannot end the next phase before it begins.
// - A slot's event lives as long as the slot (the game object): no thread
//   ever sets an event that another has deleted.
#pragma once
#include <atomic>
#include <mutex>

#include "windows.h"

class NRXCPhaseWaits;

class NRXCWaitSlot {
 public:
  NRXCWaitSlot();
  ~NRXCWaitSlot();
  NRXCWaitSlot(const NRXCWaitSlot&) = delete;
  NRXCWaitSlot& operator=(const NRXCWaitSlot&) = delete;

  // Phase thread: forgets any earlier answer and takes signals from now on.
  void Arm();
  // Phase thread: waits for the answer of an armed slot. True with the
  // answer in *result; false when the game was told to stop first. The
  // slot is disarmed either way.
  bool Wait(const NRXCPhaseWaits& waits, int* result);
  // Any thread: answers the armed wait. False (nothing kept) when the slot
  // is not armed or already answered.
  bool Signal(int result);
  bool IsArmed() const { return armed_.load(std::memory_order_acquire); }
  void Disarm();

 private:
  std::mutex mutex_;
  std::atomic<bool> armed_{false};
  bool answered_ = false;
  int result_ = 0;
  HANDLE event_;
};

class NRXCPhaseWaits {
 public:
  NRXCPhaseWaits();
  ~NRXCPhaseWaits();
  NRXCPhaseWaits(const NRXCPhaseWaits&) = delete;
  NRXCPhaseWaits& operator=(const NRXCPhaseWaits&) = delete;

  // Sets the stop: every wait now and later returns false until Reset.
  void Stop();
  // Clears the stop for the next game (before its phase thread starts).
  void Reset();
  bool Stopped() const;

  // Waits on `handle` or the stop. True when the handle was signalled;
  // false when stopped (or the time-out passed, on the layer's clock).
  bool Wait(HANDLE handle, DWORD milliseconds = INFINITE) const;
  // Sleeps on the layer's clock; false when the stop cut it short.
  bool Sleep(DWORD milliseconds) const;

  // The slots: a human side's action phase and production phase, the
  // computer's think pause, and the map window's requests.
  NRXCWaitSlot action;
  NRXCWaitSlot production;
  NRXCWaitSlot thinkPause;
  NRXCWaitSlot mapWindow;

 private:
  HANDLE stop_;
};
