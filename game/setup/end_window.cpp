#include "game/setup/end_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/sides/side.h"
#include "game/windows/side_info_window.h"

namespace {

constexpr int kLabelFont = 4;   // 14 pixels
constexpr int kResultFont = 3;  // 16 pixels, bold
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF ResultColour(int outcome) {
  switch (outcome) {
    case NRXCEndWindow::kVictory: return RGB(255, 220, 120);
    case NRXCEndWindow::kDefeat: return RGB(230, 96, 96);
    default: return RGB(200, 214, 232);
  }
}

}  // namespace

int NRXCEndWindow::OutcomeOf(const NRXCGame& game) {
  if (game.IsCampaign()) return game.CampaignOutcome();
  if (game.HasPlayerWon()) return kVictory;
  return game.HasPlayerLost() ? kDefeat : kUndecided;
}

int NRXCEndWindow::ViewSideOf(const NRXCGame& game) {
  return game.IsCampaign() ? game.CampaignSide() % nrxc::kSideCount : game.GetViewSide();
}

std::string NRXCEndWindow::ResultText(const NRXCGame& game, int outcome, int side) {
  const char* word = outcome == kVictory ? "勝利" : outcome == kDefeat ? "敗北" : "決着つかず";
  if (side < 0 || side >= nrxc::kSideCount) return word;
  const NRXCSide* s = game.GetSide(side);
  return "〔" + std::string(s->name, strnlen(s->name, sizeof s->name)) + "〕　" + word;
}

NRXCEndWindow::NRXCEndWindow(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), owner_(parentWindow),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  if (game_) {
    savedMapInput_ = game_->mapInputFlag;
    game_->mapInputFlag = 0;
    outcome_ = OutcomeOf(*game_);
    viewSide_ = ViewSideOf(*game_);
  }
  HDC desktop = GetDC(nullptr);
  screen_ = std::make_unique<ktCBitmap>();
  screen_->CreateCompatible(desktop, kWidth, kHeight);
  ReleaseDC(nullptr, desktop);
}

NRXCEndWindow::~NRXCEndWindow() {
  if (game_) game_->mapInputFlag = savedMapInput_;
  if (screen_) screen_->Delete();
  if (sideTable_) sideTable_->Delete();
}

HBITMAP NRXCEndWindow::Screen() const { return screen_ ? screen_->Handle() : nullptr; }
HBITMAP NRXCEndWindow::SideTable() const { return sideTable_ ? sideTable_->Handle() : nullptr; }

int NRXCEndWindow::OnInitDialog() {
  // The screen is painted around the buttons, never over them.
  SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_CLIPCHILDREN);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  SetWindowTextA(handle, "戦果報告");
  const int y = game_ && game_->Master().simpleMode ? 480 : 487;
  auto* back = new NRXCEndButton(this, 0, kBackId, 440, y);
  auto* next = new NRXCEndButton(this, 1, kNextId, 544, y);
  auto* finish = new NRXCEndButton(this, 2, kFinishId, 544, y);
  for (NRXCImageButton* b : {back, next, finish}) b->heapOwned = 1;
  EnableWindow(back->GetHandle(), FALSE);
  ShowWindow(finish->GetHandle(), SW_HIDE);
  ShowPage();
  if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(owner_))
    main->RequestBgm(outcome_ == kVictory ? kVictoryTrack : kDefeatTrack, 1);
  return 1;
}

void NRXCEndWindow::ShowPage() {
  if (page_ == 0) DrawTitlePage();
  if (handle) {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
  }
}

void NRXCEndWindow::DrawTitlePage() {
  if (!screen_ || !screen_->Handle()) return;
  NRXCPictureDC dc(screen_->Handle());
  if (!dc) return;
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!game_) return;
  const bool simple = game_->Master().simpleMode != 0;
  if (sideTable_) sideTable_->Delete();
  sideTable_ = LoadPlayPicture(simple ? "sejinei.bmp" : "ejinei.bmp");
  if (sideTable_) {
    // The clean copy wipes the cells the columns write.
    std::unique_ptr<ktCBitmap> clean = LoadPlayPicture(simple ? "sejinei.bmp" : "ejinei.bmp");
    {
      NRXCPictureDC table(sideTable_->Handle());
      if (table) {
        DrawSideTableLabels(table.dc(), *game_, true);
        DrawSideTableColumns(table.dc(), *game_, clean ? clean->Handle() : nullptr, false, true);
      }
    }
    if (clean) clean->Delete();
    int size[2] = {};
    sideTable_->GetSize(size);
    DrawPicturePiece(dc.dc(), 16, (simple ? 0 : -20) + 36, sideTable_->Handle(), 0, 0, size[0], size[1]);
  }
  const int y1 = simple ? 0 : -8;
  HFONT font = game_->GetFont(kLabelFont);
  const char* mapName = game_->mapHeader.MapName();
  const std::string name = "マップ名： " + std::string(mapName, strnlen(mapName, 42));
  DrawPlayText(dc.dc(), RECT{10, y1 + 10, 381, y1 + 24}, name.c_str(), kWhite, font, DT_LEFT);
  char turn[48];
  std::snprintf(turn, sizeof turn, "終了ターン数： %d",
                std::min<int>(game_->Progress().turn, game_->mapHeader.TurnLimit()));
  DrawPlayText(dc.dc(), RECT{380, y1 + 10, 506, y1 + 24}, turn, kWhite, font, DT_LEFT);
  const int buttonsY = simple ? 480 : 487;
  const std::string result = ResultText(*game_, outcome_, viewSide_);
  DrawPlayText(dc.dc(), RECT{16, buttonsY, 432, buttonsY + 32}, result.c_str(), ResultColour(outcome_),
               game_->GetFont(kResultFont), DT_LEFT | DT_VCENTER);
}

void NRXCEndWindow::NextPage() {
  // The title page is the screen's last page.
  End(1);
}

void NRXCEndWindow::PrevPage() {
  if (page_ == 0) return;
  --page_;
  ShowPage();
  if (page_ == 0) EnableWindow(GetDlgItem(handle, kBackId), FALSE);
}

void NRXCEndWindow::End(int value) {
  result = value;
  Destroy();
}

int NRXCEndWindow::OnMessage(ktCMessage* msg) {
  if (const int answered = AnswerPictureWindowMessage(handle, msg, Screen()); answered >= 0) return answered;
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      End(0);
      return 1;
    case WM_DESTROY:
      if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(owner_)) main->StopAllSound();
      return 0;
    default:
      return 0;
  }
}

int NRXCEndWindow::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kNextId:
    case kFinishId: NextPage(); return 1;
    case kBackId: PrevPage(); return 1;
    // Enter and Escape do nothing.
    case IDOK:
    case IDCANCEL: return 1;
    default: return 0;
  }
}
