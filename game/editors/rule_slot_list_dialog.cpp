#include "game/editors/rule_slot_list_dialog.h"

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/editors/rule_slot_button.h"
#include "game/editors/think_slot_list_dialog.h"
#include "game/state/game.h"
#include "game/state/master/rule_set.h"

NRXCRuleSlotListDialog::NRXCRuleSlotListDialog(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow),
      clock_(LocalNow) {
  background_ = LoadPlayPicture("slot_rule.bmp");
  buttons_ = LoadPlayPicture("edit_btn.bmp");
}

NRXCRuleSlotListDialog::~NRXCRuleSlotListDialog() {
  for (auto* p : {&background_, &buttons_})
    if (*p) (*p)->Delete();
}

int NRXCRuleSlotListDialog::OnInitDialog() {
  SetWindowTextA(handle, kTitle);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  const HBITMAP background = background_ ? background_->Handle() : nullptr;
  const HBITMAP buttons = buttons_ ? buttons_->Handle() : nullptr;
  for (int k = 0; k < kSlotCount; ++k) {
    auto* slot = new NRXCRuleSlotButton(this, kFirstSlotId + k, kFirstRuleSet + k, 8, 36 + 20 * k, background, buttons);
    slot->heapOwned = 1;
    slot->selected = k == selected_ ? 1 : 0;
  }
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCEditButtonA(this, 0, kEditId, 80, 448));
  own(new NRXCEditButtonA(this, 2, kCloseId, 168, 448));
  RECT r{};
  GetWindowRect(handle, &r);
  MoveInWorkArea(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 1);
  // Shared with the production-ratio slot list: both open where either
  // was left.
  RestorePlacement(NRXCThinkSlotListDialog::kPlacementName, 0, 1);
  return 1;
}

void NRXCRuleSlotListDialog::Select(int slot) {
  selected_ = slot;
  for (int k = 0; k < kSlotCount; ++k)
    if (auto* b = dynamic_cast<NRXCRuleSlotButton*>(ktCWindow::FromHandle(GetDlgItem(handle, kFirstSlotId + k))))
      b->SetSelected(k == slot);
}

void NRXCRuleSlotListDialog::EditSlot() {
  if (!game_) return;
  const int r = kFirstRuleSet + selected_;
  if (r >= int(game_->Master().ruleSets.size())) return;
  NRXCRuleSet copy = game_->Master().ruleSets[size_t(r)];
  if (RunRuleSettingDialog(this, copy, NRXCRuleSettingDialog::kModeEdit) != 1) return;
  StampDateTime(copy.date, copy.time, clock_());
  // The set keeps its own class: its file is named after it, and an edit
  // must never write over another set's file.
  copy.ruleClass = uint8_t(r);
  game_->SetRuleSet(r, copy);
  InvalidateRect(GetDlgItem(handle, kFirstSlotId + selected_), nullptr, FALSE);
  try {
    game_->Master().SaveRuleSet(r);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
}

void NRXCRuleSlotListDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCRuleSlotListDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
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

int NRXCRuleSlotListDialog::OnMessage(ktCMessage* msg) {
  return AnswerSlotListMessage(*this, msg, background_ ? background_->Handle() : nullptr,
                               [](ktCWindow& list, int value) { static_cast<NRXCRuleSlotListDialog&>(list).End(value); });
}
