#include "weaponbook/main_window.h"

#include "classlib/app.h"
#include "classlib/error.h"
#include "weaponbook/about_dialog.h"
#include "weaponbook/book_window.h"
#include "weaponbook/viewer_constants.h"
#include "weaponbook/weapon_select_dialog.h"

using namespace nrxwb;

NRXWBCMainWindow::NRXWBCMainWindow() : ktCFrameWindow(kMainWindowClass) {
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &screenSaverWasActive_, 0);
  // Only for this session: the user's saved setting is never touched, so
  // nothing can leave the screen saver off after the viewer.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
}

NRXWBCMainWindow::~NRXWBCMainWindow() {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(screenSaverWasActive_), nullptr, 0);
}

bool NRXWBCMainWindow::Create() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  try {
    style = kStyle;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.hIcon = LoadIconA(theApp.instance, MAKEINTRESOURCEA(kIcon));
    windowClass.hInstance = theApp.instance;
    title = kMainWindowTitle;
    x = 0;
    y = 0;
    width = 340;
    height = 80;
    if (!ktCWindow::Create()) return false;
    if (HMENU menu = LoadMenuA(theApp.instance, MAKEINTRESOURCEA(kMenu))) SetMenu(handle, menu);
    RECT client{}, frame{};
    GetClientRect(handle, &client);
    GetWindowRect(handle, &frame);
    const int w = kClientWidth + (frame.right - frame.left) - (client.right - client.left);
    const int h = kClientHeight + (frame.bottom - frame.top) - (client.bottom - client.top);
    const int left = (area.right - area.left - w) / 2, top = (area.bottom - area.top - h) / 2;
    SetWindowPos(handle, nullptr, left, top, w, h, SWP_NOZORDER);
    book_ = new NRXWBCBookWindow(this);
  } catch (ktCError* error) {
    ktCError::ShowAndDelete(error, handle);
  }
  if (!handle) return false;
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
  return true;
}

void NRXWBCMainWindow::OpenSelectionDialog() {
  if (selection_) return;
  selection_ = new NRXWBCWeaponSelectDialog(this);
  if (!selection_->CreateModeless()) {
    // No window took the object: it is still ours to delete.
    if (!selection_->GetHandle()) delete selection_;
    selection_ = nullptr;
  }
}

void NRXWBCMainWindow::ShowChosenRecord() {
  if (!selection_ || !book_) return;
  const int record = selection_->ChosenRecord();
  if (record < 0) return;
  book_->SetRecordIndex(record);
  book_->SetRecord();
}

void NRXWBCMainWindow::CloseSelectionDialog() {
  if (!selection_) return;
  if (selection_->GetHandle()) DestroyWindow(selection_->GetHandle());
  selection_ = nullptr;
}

void NRXWBCMainWindow::CloseViewer() {
  CloseSelectionDialog();
  DestroyWindow(handle);
}

int NRXWBCMainWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case kMsgCloseViewer:
      CloseViewer();
      return 1;
    case kMsgSelectionEnded:
      CloseSelectionDialog();
      return 1;
    case kMsgShowChosenRecord:
      ShowChosenRecord();
      return 1;
    case kMsgDeviceFailed:
      MessageBoxA(handle, "デバイスの作成に失敗しました。", "警告", MB_OK);
      return 1;
    case WM_DESTROY:
      // Owned windows go with this one.
      book_ = nullptr;
      selection_ = nullptr;
      return 0;
    default:
      return 0;
  }
}

int NRXWBCMainWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kCmdSelectWeapon:
      OpenSelectionDialog();
      return 1;
    case kCmdExit:
      CloseViewer();
      return 1;
    case kCmdAbout: {
      NRXWBCAboutDialog about(this);
      about.DoModal();
      return 1;
    }
    default:
      return 0;
  }
}
