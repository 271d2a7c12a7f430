/*
 * Runs a modal list of slots over a picture, leaving the making and editing of slots to derived
 * classes. OnInitDialog places the window and creates the slots and the edit and close buttons.
 * Commands then move selected_, which EditSlot and RepaintSelected rely on, or end the dialog.
 */
#include "game/editors/slot_list_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/editors/slot_button.h"
#include "game/state/game.h"

SYSTEMTIME LocalNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t;
}

// Zero padding keeps the width fixed: 5 March 2024 at 9:07:02 gives "2024/03/05" and "09:07:02".
void StampDateTime(std::string& date, std::string& time, const SYSTEMTIME& at) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", at.wYear, at.wMonth, at.wDay);
  date = text;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", at.wHour, at.wMinute, at.wSecond);
  time = text;
}

NRXCSlotListDialog::NRXCSlotListDialog(ktCWindow* parentWindow, const char* title, const char* picture)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      clock_(LocalNow),
      title_(title),
      owner_(parentWindow) {
  background_ = LoadPlayPicture(picture);
  buttons_ = LoadPlayPicture("edit_btn.bmp");
}

// The slots hold only bitmap handles taken from these two pictures, so the pictures belong to the
// dialog and stay until it is destroyed. One that is null is skipped.
NRXCSlotListDialog::~NRXCSlotListDialog() {
  for (auto* p : {&background_, &buttons_})
    if (*p) (*p)->Delete();
}

int NRXCSlotListDialog::OnInitDialog() {
  SetWindowTextA(handle, title_);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  const HBITMAP background = background_ ? background_->Handle() : nullptr;
  const HBITMAP buttons = buttons_ ? buttons_->Handle() : nullptr;
  // Slots are stacked without gaps, each 20 high: slot 5 sits at y = 36 + 100 = 136.
  for (int k = 0; k < kSlotCount; ++k) MakeSlot(k, 8, 36 + 20 * k, background, buttons);
  // No pointer to these buttons is kept here, so they are marked as heap-owned instead of being
  // deleted by this class.
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCEditButtonA(this, 0, kEditId, 80, 448));
  own(new NRXCEditButtonA(this, 2, kCloseId, 168, 448));
  RECT r{};
  GetWindowRect(handle, &r);
  MoveInWorkArea(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 1);
  // Restoring comes after centring and fitting to the work area, so those give the starting
  // position.
  RestorePlacement(kPlacementName, 0, 1);
  return 1;
}

// Exactly one slot ends up selected, and the others are cleared in the same pass. A control that
// is missing or is no slot button is passed over.
void NRXCSlotListDialog::Select(int slot) {
  selected_ = slot;
  for (int k = 0; k < kSlotCount; ++k)
    if (auto* b = dynamic_cast<NRXCSlotButton*>(ktCWindow::FromHandle(GetDlgItem(handle, kFirstSlotId + k))))
      b->SetSelected(k == slot);
}

void NRXCSlotListDialog::RepaintSelected() { InvalidateRect(GetDlgItem(handle, kFirstSlotId + selected_), nullptr, FALSE); }

void NRXCSlotListDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCSlotListDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  if (commandId >= kFirstSlotId && commandId < kFirstSlotId + kSlotCount) {
    // Selecting comes first because EditSlot works on selected_, not on the id of the clicked
    // button.
    Select(commandId - kFirstSlotId);
    if (code == BN_DOUBLECLICKED) EditSlot();
    return 1;
  }
  switch (commandId) {
    case kEditId: EditSlot(); return 1;
    case kCloseId: End(1); return 1;
    case IDCANCEL: End(0); return 1;
    default: return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCSlotListDialog::OnMessage(ktCMessage* msg) {
  const int answered = AnswerPictureDialogMessage(*this, msg, background_ ? background_->Handle() : nullptr,
                                                  [this](int value) { End(value); }, {.placement = kPlacementName});
  // A negative answer means the shared handler did not deal with the message, which is reported as
  // 0.
  return answered < 0 ? 0 : answered;
}
