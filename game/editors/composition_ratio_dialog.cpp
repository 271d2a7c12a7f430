/*
 * Lays out a small modal dialog in code and moves one production ratio between its boxes and the
 * game's master data. ExchangeData does both directions: it fills the boxes from the
 * NRXCProductDef, or checks the total and writes the boxes back. Edits in a share box reach
 * OnCommand, which renews the shown total. OK ends the dialog with 1 only after a successful save;
 * cancel, the close box and a right click end it with 0 and leave the definition alone.
 */
#include "game/editors/composition_ratio_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "classlib/control.h"
#include "classlib/edit.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"
#include "game/controls/picture_window_support.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr int kSmallFont = 6;  // 12 pixels
constexpr int kLargeFont = 4;  // 14 pixels
constexpr const char* kRefused = "生産割合の設定で空陸海の合計が100になるよう設定してください。";

}  // namespace

NRXCCompositionRatioDialog::NRXCCompositionRatioDialog(ktCWindow* parentWindow, int ratioId)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow),
      ratioId_(ratioId) {}

int NRXCCompositionRatioDialog::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  HFONT small = game_ ? game_->GetFont(kSmallFont) : nullptr;
  HFONT large = game_ ? game_->GetFont(kLargeFont) : nullptr;
  // Creates one control and gives it its font. No pointer to the controls is kept: later code
  // finds them by id through GetDlgItem.
  auto place = [](ktCControl* c, const char* text, const ktCWindowRect& r, HFONT font) {
    c->heapOwned = 1;
    if (text)
      c->CreateWithText(text, r);
    else
      c->CreateAt(r);
    if (font && c->GetHandle()) SendMessageA(c->GetHandle(), WM_SETFONT, WPARAM(font), 0);
  };
  place(new ktCStatic(this, 1024, WS_CHILD | WS_VISIBLE), "構成比率", {8, 12, 48, 12}, small);
  auto* name = new ktCEdit(this, kNameId, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
  // Extended styles have to be set before place creates the window.
  name->exStyle |= WS_EX_CLIENTEDGE;
  place(name, nullptr, {64, 8, 96, 24}, large);
  SendMessageA(name->GetHandle(), EM_LIMITTEXT, kNameLength, 0);
  const char* labels[] = {"空", "陸", "海"};
  const int boxes[] = {kAirId, kLandId, kSeaId};
  for (int i = 0; i < 3; ++i) {
    // Rows are 28 apart: for i = 2 the label stands at y = 38 + 56 = 94, level with the total, and
    // its box at y = 90.
    place(new ktCStatic(this, 1026 + i, WS_CHILD | WS_VISIBLE), labels[i], {20, 38 + 28 * i, 12, 12}, small);
    auto* share = new ktCNumberEdit(this, boxes[i], WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL |
                                                        WS_TABSTOP);
    share->exStyle |= WS_EX_CLIENTEDGE;
    share->SetAcceptChars("0123456789");
    place(share, nullptr, {40, 34 + 28 * i, 40, 20}, small);
    SendMessageA(share->GetHandle(), EM_LIMITTEXT, kShareDigits, 0);
  }
  place(new ktCStatic(this, kTotalId, WS_CHILD | WS_VISIBLE), "合計    ", {112, 94, 48, 12}, small);
  place(new ktCPushButton(this, kOkId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON), "OK", {8, 122, 64, 24},
        large);
  place(new ktCPushButton(this, kCancelId, WS_CHILD | WS_VISIBLE | WS_TABSTOP), "ｷｬﾝｾﾙ", {96, 122, 64, 24}, large);
  return 1;
}

int NRXCCompositionRatioDialog::Share(int boxId) const {
  auto* box = ktCWindow::FromHandle(GetDlgItem(handle, boxId));
  // A box that does not exist counts as 0.
  return box ? box->GetFixedPointText(1) : 0;
}

int NRXCCompositionRatioDialog::Total() const { return Share(kAirId) + Share(kLandId) + Share(kSeaId); }

void NRXCCompositionRatioDialog::UpdateTotal() {
  char text[24];
  std::snprintf(text, sizeof text, "合計%4d", Total());
  SetDlgItemTextA(handle, kTotalId, text);
}

int NRXCCompositionRatioDialog::ExchangeData(int save) {
  ktCDialog::ExchangeData(save);
  NRXCProductDef* def = game_ ? game_->Master().FindProductDef(ratioId_) : nullptr;
  // Without a definition nothing is read or written, and the 0 keeps OK from closing the dialog.
  if (!def || !handle) return 0;
  if (!save) {
    // Setting a box's text sends EN_UPDATE at once. The flag keeps OnCommand from showing totals
    // of half-filled boxes; the total is renewed once after the loop.
    filling_ = true;
    SetDlgItemTextA(handle, kNameId, def->name.c_str());
    const int shares[] = {def->air, def->land, def->sea};
    const int boxes[] = {kAirId, kLandId, kSeaId};
    for (int i = 0; i < 3; ++i)
      if (auto* box = ktCWindow::FromHandle(GetDlgItem(handle, boxes[i]))) box->SetFixedPointText(shares[i], 1);
    filling_ = false;
    UpdateTotal();
    return 1;
  }
  // Tested before the first write, so a refusal leaves the name and all shares as they were: 40 +
  // 35 + 20 = 95 is refused, 40 + 35 + 25 is taken.
  if (Total() != kWholeShares) {
    info_page::GameMessageBox(game_, handle, kRefused, "注意", MB_OK | MB_ICONWARNING);
    return 0;
  }
  char name[64] = {};
  GetDlgItemTextA(handle, kNameId, name, sizeof name);
  def->name = name;
  // Shares that are not negative and total 100 are at most 100 each, so they fit in a byte.
  def->air = uint8_t(Share(kAirId));
  def->land = uint8_t(Share(kLandId));
  def->sea = uint8_t(Share(kSeaId));
  return 1;
}

void NRXCCompositionRatioDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCCompositionRatioDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  switch (commandId) {
    case kAirId:
    case kLandId:
    case kSeaId:
      // EN_UPDATE arrives when the text has already changed, so the sum includes the latest key.
      if (code == EN_UPDATE && !filling_) UpdateTotal();
      return 1;
    case kOkId:
    // The dialog manager can send IDOK for Enter and IDCANCEL for Esc, so they act like the two
    // buttons.
    case IDOK:
      if (ExchangeData(1)) End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    default:
      return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCCompositionRatioDialog::OnMessage(ktCMessage* msg) {
  if (!IsCloseOrRightClick(*msg)) return 0;
  End(0);
  // A click on a child has ended the dialog too, but its notification is answered 0, like a
  // message left alone.
  return msg->message == WM_PARENTNOTIFY ? 0 : 1;
}
