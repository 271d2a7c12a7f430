// The viewer's main window: a fixed 720 × 608 client area centred in the work
// area that holds the book window, menu 101 and the version box. The screen
// saver stays off while it exists.
#pragma once
#include "classlib/window.h"

class NRXWBCBookWindow;
class NRXWBCWeaponSelectDialog;

class NRXWBCMainWindow : public ktCFrameWindow {
 public:
  // Style of the frame: a caption with the system menu, no sizing border,
  // no minimise or maximise box.
  static constexpr DWORD kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
  static_assert(kStyle == 0x86C80000);

  NRXWBCMainWindow();
  ~NRXWBCMainWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  NRXWBCBookWindow* BookWindow() const { return book_; }
  // The open weapon selection dialog, or null.
  NRXWBCWeaponSelectDialog* SelectionDialog() const { return selection_; }

 private:
  void OpenSelectionDialog();
  void CloseSelectionDialog();
  void ShowChosenRecord();
  void CloseViewer();

  BOOL screenSaverWasActive_ = FALSE;
  NRXWBCBookWindow* book_ = nullptr;
  NRXWBCWeaponSelectDialog* selection_ = nullptr;
};
