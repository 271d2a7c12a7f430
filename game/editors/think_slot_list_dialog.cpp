#include "game/editors/think_slot_list_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/editors/composition_ratio_dialog.h"
#include "game/editors/think_slot_button.h"
#include "game/controls/image_button.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"
#include "game/controls/picture_window_support.h"

SYSTEMTIME LocalNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t;
}

void StampDateTime(std::string& date, std::string& time, const SYSTEMTIME& at) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", at.wYear, at.wMonth, at.wDay);
  date = text;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", at.wHour, at.wMinute, at.wSecond);
  time = text;
}

int AnswerSlotListMessage(ktCWindow& list, ktCMessage* msg, HBITMAP picture, void (*end)(ktCWindow&, int)) {
  switch (msg->message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_MOVING: {
      const int r = AnswerPictureWindowMessage(list.GetHandle(), msg, picture);
      return r < 0 ? 0 : r;
    }
    case WM_NCHITTEST:
      msg->result = HTCAPTION;
      return 1;
    case WM_CLOSE:
    case WM_NCRBUTTONDOWN:
    case WM_RBUTTONDOWN:
      end(list, 0);
      return 1;
    case WM_PARENTNOTIFY:
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) end(list, 0);
      return 0;
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_DESTROY:
      list.SavePlacement(NRXCThinkSlotListDialog::kPlacementName);
      return 0;
    default:
      return 0;
  }
}

void NRXCThinkSlotListDialog::Stamp(NRXCProductDef& def, const SYSTEMTIME& at) { StampDateTime(def.date, def.time, at); }

NRXCThinkSlotListDialog::NRXCThinkSlotListDialog(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow),
      clock_(LocalNow) {
  background_ = LoadPlayPicture("slot_think.bmp");
  buttons_ = LoadPlayPicture("edit_btn.bmp");
}

NRXCThinkSlotListDialog::~NRXCThinkSlotListDialog() {
  for (auto* p : {&background_, &buttons_})
    if (*p) (*p)->Delete();
}

int NRXCThinkSlotListDialog::OnInitDialog() {
  SetWindowTextA(handle, "構成比率");
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  const HBITMAP background = background_ ? background_->Handle() : nullptr;
  const HBITMAP buttons = buttons_ ? buttons_->Handle() : nullptr;
  for (int k = 0; k < kSlotCount; ++k) {
    auto* slot = new NRXCThinkSlotButton(this, kFirstSlotId + k, kFirstId + k, 8, 36 + 20 * k, background, buttons);
    slot->heapOwned = 1;
    slot->selected = k == selected_ ? 1 : 0;
  }
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCEditButtonA(this, 0, kEditId, 80, 448));
  own(new NRXCEditButtonA(this, 2, kCloseId, 168, 448));
  RECT r{};
  GetWindowRect(handle, &r);
  MoveInWorkArea(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 1);
  RestorePlacement(kPlacementName, 0, 1);
  return 1;
}

void NRXCThinkSlotListDialog::Select(int slot) {
  selected_ = slot;
  for (int k = 0; k < kSlotCount; ++k)
    if (auto* b = dynamic_cast<NRXCThinkSlotButton*>(ktCWindow::FromHandle(GetDlgItem(handle, kFirstSlotId + k))))
      b->SetSelected(k == slot);
}

void NRXCThinkSlotListDialog::EditSlot() {
  if (!game_) return;
  const int id = kFirstId + selected_;
  NRXCCompositionRatioDialog dialog(this, id);
  dialog.DoModal();
  if (dialog.result != 1) return;
  NRXCProductDef* def = game_->Master().FindProductDef(id);
  if (!def) return;
  Stamp(*def, clock_());
  InvalidateRect(GetDlgItem(handle, kFirstSlotId + selected_), nullptr, FALSE);
  try {
    game_->Master().SaveProductDef(id);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
}

void NRXCThinkSlotListDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCThinkSlotListDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  if (commandId >= kFirstSlotId && commandId < kFirstSlotId + kSlotCount) {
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

int NRXCThinkSlotListDialog::OnMessage(ktCMessage* msg) {
  return AnswerSlotListMessage(*this, msg, background_ ? background_->Handle() : nullptr,
                               [](ktCWindow& list, int value) { static_cast<NRXCThinkSlotListDialog&>(list).End(value); });
}
