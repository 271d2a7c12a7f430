// The window shown while a computer side thinks: how far its turn has come,
// and whether the person has asked it to pause.
#pragma once
#include <atomic>

#include "classlib/window.h"

class NRXCThinkProgressWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXCThinkProgressWindow";
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 64;

  // kind 1: the computer's own turn.
  NRXCThinkProgressWindow(ktCWindow* parent, int kind);
  ~NRXCThinkProgressWindow() override;

  // A pop-up owned by the main window, centred over it and shown.
  bool Create() override;
  int OnMessage(ktCMessage* msg) override;

  void SetPercent(int value);
  // Stores the value for drawing; with release set the phase thread waiting
  // for this update is let go once the new state has been drawn.
  void SetProgress(int percentage, int release);

  int Kind() const { return kind_; }
  int Percent() const { return percent_.load(); }
  bool PauseLook() const { return paused_; }

 private:
  void Paint(HDC dc);

  int kind_;
  std::atomic<int> percent_{0};
  bool paused_ = false;
};
