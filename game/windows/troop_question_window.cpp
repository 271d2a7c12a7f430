/*
 * Runs a modal picture dialog that asks one question about a troop and leaves the meaning of the
 * choices to derived classes. The constructor loads the bitmap and takes the map input flag, which
 * the destructor gives back. In OnCommand an end button goes to End, while other ids pass through
 * the derived Choose, DrawResult and ShowChoice in that order. Results are drawn into the bitmap
 * held in picture_, and a repaint then shows them.
 */
#include "game/windows/troop_question_window.h"

#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

// A ktCError thrown by the load is caught here and becomes null, as does a bitmap left without a
// handle, so users of the result must test it first.
std::unique_ptr<ktCBitmap> LoadPart(const char* name, int width, int height) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFilePart(path.c_str(), RECT{0, 0, width, height}, 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return nullptr;
  }
  return picture->Handle() ? std::move(picture) : nullptr;
}

}  // namespace

NRXCTroopQuestionWindow::NRXCTroopQuestionWindow(ktCWindow* parent, NRXCGame& game, const char* picture, int width,
                                                 int height)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), game_(game),
      picture_(LoadPart(picture, width, height)), clean_(LoadPart(picture, width, height)), width_(width),
      height_(height), savedMapInput_(game.mapInputFlag) {
  game_.mapInputFlag = 0;
}

// Puts back the saved value, not a fixed 1, so a flag that was already 0 before this window opened
// stays 0.
NRXCTroopQuestionWindow::~NRXCTroopQuestionWindow() { game_.mapInputFlag = savedMapInput_; }

HBITMAP NRXCTroopQuestionWindow::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

void NRXCTroopQuestionWindow::PlaceOverOwner() {
  const SIZE outer = OuterSizeForClient(handle, width_, height_);
  HWND owner = owner_ ? owner_->GetHandle() : nullptr;
  HWND main = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  // Windows parks a minimised window far off the visible desktop, so centring over it would put
  // the dialog out of sight.
  CentreOnParent(*this, main && IsWindowVisible(main) && !IsIconic(main) ? owner : nullptr, outer.cx, outer.cy);
}

const NRXCTroop* NRXCTroopQuestionWindow::TroopAt(const NRXCGame& game, int side, int index) {
  if (!NRXCTroopTables::IsTroopTable(side) || index < 0 || index >= nrxc::kTroopSlots) return nullptr;
  return game.Troops().GetTroop(side, index);
}

void NRXCTroopQuestionWindow::DrawTroopHeading(const NRXCTroop& troop, const NRXCWeapon& weapon, int side, int iconY,
                                               int nameY, int weaponY) {
  if (!picture_) return;
  NRXCPictureDC dc(picture_->Handle());
  if (!dc) return;
  RECT square{12, iconY, 44, iconY + 32};
  FillRect(dc.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DrawUnitIconOver(game_, dc.dc(), 12, iconY, side, troop.weaponId);
  HFONT font = game_.GetFont(kTextFont);
  // strnlen stops at the field's size, because a name that fills its array has no terminator.
  DrawPlayText(dc.dc(), RECT{84, nameY, 276, nameY + 12},
               std::string(troop.name, strnlen(troop.name, sizeof troop.name)).c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc.dc(), RECT{84, weaponY, 276, weaponY + 12},
               std::string(weapon.name, strnlen(weapon.name, sizeof weapon.name)).c_str(), kWhite, font, DT_LEFT);
}

void NRXCTroopQuestionWindow::Adopt(NRXCImageButton* button, bool enabled) {
  button->heapOwned = 1;
  if (!enabled) EnableWindow(button->GetHandle(), FALSE);
}

void NRXCTroopQuestionWindow::LatchChoice(const int (&ids)[3], int held, bool repaint) {
  for (int id : ids) {
    auto* button = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(GetDlgItem(handle, id)));
    if (!button) continue;
    button->latched = id == held ? 1 : 0;
    if (repaint) {
      InvalidateRect(button->GetHandle(), nullptr, FALSE);
      UpdateWindow(button->GetHandle());
    }
  }
}

void NRXCTroopQuestionWindow::End(int value) {
  // The derived class drops its choice while the window still exists; any other value keeps it.
  if (value == 0) DropChoice();
  result = value;
  Destroy();
}

int NRXCTroopQuestionWindow::OnMessage(ktCMessage* msg) {
  const int answered = AnswerPictureDialogMessage(*this, msg, Picture(), [this](int value) { End(value); },
                                                  {.transparentButtons = false});
  return answered < 0 ? 0 : answered;
}

int NRXCTroopQuestionWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kOkId:
    case IDOK:
      End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    default:
      if (!Choose(id)) return 0;
      // The choice is already taken when the result is drawn, and the bitmap is finished before
      // the repaint; in another order the window would show the former result.
      DrawResult();
      ShowChoice(true);
      InvalidateRect(handle, nullptr, FALSE);
      UpdateWindow(handle);
      return 1;
  }
}
