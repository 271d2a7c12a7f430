/*
 * Asks whether a stored record gives way to the matching troop of the running game. The
 * constructor loads the pictures, OnInitDialog draws both cards into the background bitmap once,
 * and painting then just shows that bitmap through AnswerPictureWindowMessage. The answer leaves
 * through result, which the caller reads after DoModal: 1 to overwrite, 0 to keep. The lists are
 * held by reference and must outlive the dialog.
 */
#include "game/editors/my_troop_overwrite_dialog.h"

#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/state/game.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/weapon.h"
#include "game/state/sides/side_colors.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNeutral = RGB(200, 200, 200);

std::string WeaponName(const NRXCWeapon* w) {
  return w ? std::string(w->name, strnlen(w->name, sizeof w->name)) : std::string("不明");
}

}  // namespace

NRXCMyTroopOverwriteDialog::NRXCMyTroopOverwriteDialog(ktCWindow* parentWindow, const NRXCMyTroopLists& lists,
                                                       const NRXCMyTroopEntry& candidate, int slot)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      lists_(lists),
      candidate_(candidate),
      stored_{0, slot, -1, -1},
      owner_(parentWindow) {
  canvas_ = LoadPlayPicture("merge.bmp");
  badges_ = LoadPlayPicture("info_btn.bmp");
  categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
}

NRXCMyTroopOverwriteDialog::~NRXCMyTroopOverwriteDialog() {
  // Released only if the constructor's Acquire succeeded, so the two calls stay paired.
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  for (auto* p : {&canvas_, &badges_})
    if (*p) (*p)->Delete();
}

HBITMAP NRXCMyTroopOverwriteDialog::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

int NRXCMyTroopOverwriteDialog::OnInitDialog() {
  SetWindowTextA(handle, "上書き確認");
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) DrawCards(dc.dc());
  }
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCMergeButton(this, 2, kOverwriteId, 244, 96));
  own(new NRXCMergeButton(this, 3, kKeepId, 342, 96));
  return 1;
}

void NRXCMyTroopOverwriteDialog::DrawCards(HDC dc) {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const NRXCTroop* troop = lists_.CandidateTroop(candidate_);
  const NRXCMyTroop* record = lists_.StoredRecord(stored_);
  // If the game, the troop or the record can't be found, the picture stays without cards and the
  // question can still be answered.
  if (!game || !troop || !record) return;
  HFONT font = game->GetFont(kInterfaceFont);
  const ktCBitmap* category = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory);
  const HBITMAP badges = badges_ ? badges_->Handle() : nullptr;

  const int side = candidate_.side;
  const NRXCWeapon* w = game->Master().WeaponById(troop->weaponId);
  DrawUnitIconOver(*game, dc, 8, 8, side, troop->weaponId);
  DrawPlayText(dc, RECT{8, 42, 200, 54}, lists_.CandidateName(candidate_).c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, RECT{8, 56, 200, 68}, WeaponName(w).c_str(), kWhite, font, DT_LEFT);
  // One 16-pixel icon per living unit, so the third starts at x 40; the source row is side + 1,
  // since row 0 serves the stored record.
  if (w && category)
    for (int k = 0; k < troop->LivingUnits(); ++k)
      DrawPicturePiece(dc, 8 + 16 * k, 72, category->Handle(), 16 * w->IconIndex(*game, 1), 16 * (side + 1), 16, 16,
                       true);
  // A side without a colour gets the neutral grey of the stored card.
  const COLORREF* sideColour = SideColor(side + 1);
  HBRUSH own = CreateSolidBrush(sideColour ? *sideColour : kNeutral);
  DrawTroopGauges(dc, 72, badges, troop->experience, troop->fuel, troop->fatigue, own, font);
  DeleteObject(own);

  const NRXCWeapon* rw = game->Master().WeaponById(record->WeaponId());
  // The stored record has no side, so the side count is passed in its place.
  if (rw) DrawUnitIconOver(*game, dc, 398, 8, nrxc::kSideCount, record->WeaponId());
  DrawPlayText(dc, RECT{238, 42, 430, 54}, lists_.StoredName(stored_).c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc, RECT{238, 56, 430, 68}, WeaponName(rw).c_str(), kWhite, font, DT_LEFT);
  if (rw && category)
    for (int k = 0; k < record->CountUnits(); ++k)
      DrawPicturePiece(dc, 270 + 16 * k, 72, category->Handle(), 16 * rw->IconIndex(*game, 1), 0, 16, 16, true);
  HBRUSH neutral = CreateSolidBrush(kNeutral);
  // The 0 takes the place of the troop card's fatigue, and the neutral brush that of the side
  // colour.
  DrawTroopGauges(dc, 286, badges, record->Experience(), record->Fuel(), 0, neutral, font);
  DeleteObject(neutral);
}

void NRXCMyTroopOverwriteDialog::End(int value) {
  // The result is set before the window goes, so it is ready when DoModal returns.
  result = value;
  Destroy();
}

int NRXCMyTroopOverwriteDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  switch (commandId) {
    case kOverwriteId: End(1); return 1;
    case kKeepId:
    // Escape arrives as IDCANCEL and keeps the stored record, as closing the window does.
    case IDCANCEL: End(0); return 1;
    default: return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCMyTroopOverwriteDialog::OnMessage(ktCMessage* msg) {
  // A negative answer means the helper left the message alone, and only then is WM_CLOSE looked
  // at.
  if (const int answered = AnswerPictureWindowMessage(handle, msg, Canvas()); answered >= 0) return answered;
  if (msg->message != WM_CLOSE) return 0;
  End(0);
  return 1;
}
