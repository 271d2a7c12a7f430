/*
 * Reports one turn's income by painting the figures into the dialog's own background bitmap. The
 * constructor clears the game's map input flag and loads the picture; OnInitDialog turns the
 * figures from Compute into pixels once, so later messages need only the bitmap's handle. Closing
 * runs through End, while the saved flag returns only in the destructor, so the object's lifetime
 * decides how long map input stays cleared.
 */
#include "game/windows/income_dialog.h"

#include <cstdio>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels
constexpr int kMarketRule = 9;

}  // namespace

NRXCIncomeDialog::NRXCIncomeDialog(ktCWindow* parent, NRXCGame& game, int income)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), game_(game), income_(income),
      savedMapInput_(game.mapInputFlag) {
  // The initialiser list has already saved the old value, so clearing it here loses nothing.
  game_.mapInputFlag = 0;
  std::string path;
  BuildDataPath(path, "income.bmp", kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFilePart(path.c_str(), RECT{0, 0, kWidth, kHeight}, 0);
    // Ownership moves only once a bitmap handle exists; otherwise picture_ stays null and the
    // dialog opens without drawn figures.
    if (picture->Handle()) picture_ = std::move(picture);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

NRXCIncomeDialog::~NRXCIncomeDialog() { game_.mapInputFlag = savedMapInput_; }

HBITMAP NRXCIncomeDialog::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

NRXCIncomeDialog::Figures NRXCIncomeDialog::Compute(const NRXCGame& game, int income) {
  Figures f;
  const int s = game.Progress().currentSide;
  char text[32];
  std::snprintf(text, sizeof text, "%d", income);
  f.income = text;
  // A side outside 0 to kSideCount - 1 never reaches GetSide; it yields "0" and "--" with
  // fundsAtCap false.
  if (s >= 0 && s < nrxc::kSideCount) {
    const NRXCSide& side = *game.GetSide(s);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(side.funds));
    f.funds = text;
    f.fundsAtCap = side.funds == side.fundsMax;
    // With the rule at 1, a priceRate of 80 becomes "80%"; other settings show "--".
    if (game.RuleOption(kMarketRule) == 1) {
      std::snprintf(text, sizeof text, "%d%%", int(side.priceRate));
      f.rate = text;
    } else {
      f.rate = "--";
    }
  } else {
    f.funds = "0";
    f.rate = "--";
  }
  return f;
}

int NRXCIncomeDialog::OnInitDialog() {
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  if (picture_) {
    NRXCPictureDC dc(picture_->Handle());
    if (dc) {
      const Figures f = Compute(game_, income_);
      HFONT font = game_.GetFont(kTextFont);
      const COLORREF white = RGB(255, 255, 255);
      // All three boxes end at x = 252, so the right-aligned figures share an edge.
      DrawPlayText(dc.dc(), RECT{216, 12, 252, 24}, f.income.c_str(), white, font, DT_RIGHT);
      DrawPlayText(dc.dc(), RECT{192, 36, 252, 48}, f.funds.c_str(), f.fundsAtCap ? RGB(0, 200, 240) : white, font,
                   DT_RIGHT);
      DrawPlayText(dc.dc(), RECT{228, 60, 252, 72}, f.rate.c_str(), white, font, DT_RIGHT);
    }
  }
  auto* ok = new NRXCIncomeButton(this, 0, kOkId, 144, 128);
  ok->heapOwned = 1;
  return 1;
}

void NRXCIncomeDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCIncomeDialog::OnMessage(ktCMessage* msg) {
  const int answered = AnswerPictureDialogMessage(*this, msg, Picture(), [this](int value) { End(value); },
                                                  {.endOnChildRightClick = false, .transparentButtons = false});
  // A negative answer from the helper is returned as 0.
  return answered < 0 ? 0 : answered;
}

int NRXCIncomeDialog::OnCommand(ktCMessage*, int id, int) {
  // Accepts the standard IDOK as well as the button's own id.
  if (id == kOkId || id == IDOK) {
    End(1);
    return 1;
  }
  if (id == IDCANCEL) {
    End(0);
    return 1;
  }
  return 0;
}
