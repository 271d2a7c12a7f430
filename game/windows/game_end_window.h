// The announcement that a side is out of the game: a picture with the
// side's name and one of eight reasons while the fanfare plays. It stays at
// least 8 seconds and until the fanfare has ended; a click closes it at once.
// Runs modally on the opener's thread (the user-interface or phase thread).
#pragma once
#include <functional>
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;

class NRXCGameEndWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kWidth = 336;
  static constexpr int kHeight = 268;
  static constexpr int kFirstWaitMs = 8000;
  static constexpr int kPollMs = 1000;
  // To the main window: the fanfare starts, and ends.
  static constexpr UINT kFanfareStart = WM_USER + 189;
  static constexpr UINT kFanfareEnd = WM_USER + 190;

  // reason 0-7. fanfarePlaying: whether the main window's fanfare (sound
  // slot 1) still plays; none counts as ended.
  NRXCGameEndWindow(ktCWindow* parent, NRXCGame& game, int side, int reason,
                    std::function<bool()> fanfarePlaying = nullptr);
  ~NRXCGameEndWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The text after the side's name; empty outside 0-7.
  static const char* ReasonText(int reason);
  HBITMAP Picture() const;

 private:
  void Close(int value);
  HWND MainWindow() const;

  ktCWindow* owner_;
  NRXCGame& game_;
  std::unique_ptr<ktCBitmap> picture_;
  int side_;
  int reason_;
  bool timer1_ = false;
  bool timer2_ = false;
  std::function<bool()> fanfarePlaying_;
};
