/*
 * Shows the announcement picture with the side's name and the reason drawn on it, and closes by
 * itself once time and sound allow. The constructor loads the picture; OnInitDialog writes on it,
 * posts the fanfare start and sets the wait timer. The wait tick swaps that timer for the poll
 * timer, which closes the window when the fanfare no longer plays. Clicks and commands end it
 * sooner, also through Close.
 */
#include "game/windows/game_end_window.h"

#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

constexpr UINT_PTR kWaitTimer = 1;
constexpr UINT_PTR kPollTimer = 2;
constexpr int kTextFont = 2;  // 16 pixels

}  // namespace

NRXCGameEndWindow::NRXCGameEndWindow(ktCWindow* parent, NRXCGame& game, int side, int reason,
                                     std::function<bool()> fanfarePlaying)
    : ktCModalDialog(kTemplate, parent, nullptr), owner_(parent), game_(game), side_(side), reason_(reason),
      fanfarePlaying_(std::move(fanfarePlaying)) {
  // The strips lie one below another in the file: reason 2 starts at 536, and reasons 4 to 7 share
  // the fifth, at 4 × 268 = 1072. A negative reason takes the first.
  const int top = reason >= 4 ? 1072 : kHeight * std::max(0, reason);
  std::string path;
  BuildDataPath(path, "end_s.bmp", kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFilePart(path.c_str(), RECT{0, top, kWidth, top + kHeight}, 0);
    if (picture->Handle()) picture_ = std::move(picture);
  } catch (ktCError* e) {
    // picture_ stays empty after a failed load; OnInitDialog then draws no text but still starts
    // the timer and the fanfare.
    ktCError::Take(e);
  }
}

NRXCGameEndWindow::~NRXCGameEndWindow() = default;

HBITMAP NRXCGameEndWindow::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

const char* NRXCGameEndWindow::ReasonText(int reason) {
  static const char* const kTexts[8] = {
      "の首都が制圧されました。", "の部隊が全滅しました。",     "が勝利条件を達成しました。",
      "が降伏しました。",         "の司令部が制圧されました。", "は勝利条件を達成できません。",
      "は全ての重要拠点を制圧されました。", "は全ての重要部隊を撃破されました。"};
  return reason >= 0 && reason < 8 ? kTexts[reason] : "";
}

HWND NRXCGameEndWindow::MainWindow() const {
  return owner_ && owner_->GetHandle() ? GetAncestor(owner_->GetHandle(), GA_ROOT) : nullptr;
}

int NRXCGameEndWindow::OnInitDialog() {
  if (picture_) {
    NRXCPictureDC dc(picture_->Handle());
    if (dc) {
      std::string name;
      if (side_ >= 0 && side_ < nrxc::kSideCount) {
        const char* n = game_.GetSide(side_)->name;
        // The size of the array bounds the read, so a name that fills it without a final zero is
        // still taken correctly.
        name.assign(n, strnlen(n, sizeof game_.GetSide(side_)->name));
      }
      HFONT font = game_.GetFont(kTextFont);
      DrawPlayText(dc.dc(), RECT{12, 219, 268, 235}, name.c_str(), RGB(255, 255, 255), font, DT_LEFT);
      DrawPlayText(dc.dc(), RECT{12, 241, 300, 257}, ReasonText(reason_), RGB(255, 255, 255), font, DT_LEFT);
    }
  }
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, kWidth, kHeight);
  if (HWND main = MainWindow()) PostMessageA(main, kFanfareStart, 0, 0);
  SetTimer(handle, kWaitTimer, kFirstWaitMs, nullptr);
  timer1_ = true;
  return 1;
}

void NRXCGameEndWindow::Close(int value) {
  result = value;
  Destroy();
}

int NRXCGameEndWindow::OnMessage(ktCMessage* msg) {
  if (const int answered = AnswerPictureWindowMessage(handle, msg, Picture()); answered >= 0) return answered;
  switch (msg->message) {
    case WM_TIMER:
      if (msg->wParam == kWaitTimer) {
        KillTimer(handle, kWaitTimer);
        timer1_ = false;
        // The first poll comes a full period after the wait, so by itself the window closes after
        // 9 seconds at the earliest.
        SetTimer(handle, kPollTimer, kPollMs, nullptr);
        timer2_ = true;
      } else if (msg->wParam == kPollTimer) {
        if (fanfarePlaying_ && fanfarePlaying_()) return 1;
        KillTimer(handle, kPollTimer);
        timer2_ = false;
        Close(1);
      }
      return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // A quick second click arrives as a double click.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      Close(1);
      return 1;
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_DESTROY:
      // Each way of closing ends here, so the main window is told of the fanfare's end in every
      // case. The flags tell which timer still runs.
      if (timer1_) KillTimer(handle, kWaitTimer);
      if (timer2_) KillTimer(handle, kPollTimer);
      timer1_ = timer2_ = false;
      if (HWND main = MainWindow()) PostMessageA(main, kFanfareEnd, 0, 0);
      return 0;
    default:
      return 0;
  }
}

int NRXCGameEndWindow::OnCommand(ktCMessage*, int id, int) {
  if (id == IDCANCEL || id == IDOK) {
    Close(0);
    return 1;
  }
  return 0;
}
