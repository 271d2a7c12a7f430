/*
 * Draws a two-line notice into a picture and shows it as a modal dialog. A timer tick and a mouse
 * click take the same path: to the next page if there is one, otherwise to the end with result 1.
 * Only the reinforcement code has more than one page, and it keeps a second, untouched picture
 * from which each page starts. PageLines makes the texts, and DrawPage places them according to
 * the code.
 */
#include "game/windows/event_notice_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"

namespace {

constexpr UINT_PTR kPageTimer = 1;
constexpr int kNoticeFont = 4;  // 14 pixels
constexpr COLORREF kWhite = 0x2FFFFFF;

// Codes 13 and 14 give null here because PageLines builds both of their lines from side names.
const char* FirstLine(int code) {
  switch (code) {
    case 0: return "燃料切れで墜落しました。";
    case 1: return "増援部隊が到着しました。";
    case 2:
    case 3: return "民間人を目標地点に輸送しました。";
    case 4: return "避難目標地点に到着しました。";
    case 5: return "誤射が発生しました。";
    case 6: return "敵部隊に遭遇しました。";
    case 7: return "敵部隊の迎撃に遇いました。";
    case 8: return "輸送目標地点に到着しました。";
    case 9: return "オート移動で移動できませんでした。";
    case 10: return "オート追尾目標部隊を見失いました。";
    case 11: return "地雷を除去しました。";
    case 12: return "機雷を除去しました。";
    case 15: return "地雷原に進入しました。";
    case 16: return "機雷原に進入しました。";
    default: return nullptr;
  }
}

bool IsSideCode(int code) { return code == 13 || code == 14; }

std::string SideName(const NRXCGame& game, int side) {
  if (side < 0 || side >= nrxc::kSideCount) return "";
  const char* name = game.GetSide(side)->name;
  return std::string(name, strnlen(name, sizeof game.GetSide(side)->name));
}

// Checks table and index before the lookup, so callers may pass -1 for "no troop" and get null.
const NRXCTroop* NoticeTroop(const NRXCGame& game, int table, int index) {
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= nrxc::kTroopSlots) return nullptr;
  return game.Troops().GetTroop(table, index);
}

}  // namespace

// One picture is enough here: these notices have a single page, drawn once.
NRXCEventNoticeWindow::NRXCEventNoticeWindow(ktCWindow* owner, NRXCGame& game, int code, int value1, int value2)
    : ktCModalDialog(kTemplate, owner, nullptr), owner_(owner), game_(game), code_(code), value1_(value1),
      value2_(value2) {
  picture_ = LoadPlayPicture("event_s.bmp");
}

NRXCEventNoticeWindow::NRXCEventNoticeWindow(ktCWindow* owner, NRXCGame& game, int code,
                                             const std::vector<NRXCEventNoticeTroop>* troops)
    : ktCModalDialog(kTemplate, owner, nullptr), owner_(owner), game_(game), code_(code), troops_(troops) {
  picture_ = LoadPlayPicture("event_s.bmp");
  // The second copy is never drawn into; DrawPage uses it to wipe the previous page's text and
  // icon.
  background_ = LoadPlayPicture("event_s.bmp");
}

NRXCEventNoticeWindow::~NRXCEventNoticeWindow() = default;

HBITMAP NRXCEventNoticeWindow::Picture() const { return picture_ ? picture_->Handle() : nullptr; }

void NRXCEventNoticeWindow::Show(ktCWindow* owner, NRXCGame& game, int code, int value1, int value2) {
  NRXCEventNoticeWindow notice(owner, game, code, value1, value2);
  notice.DoModal();
}

void NRXCEventNoticeWindow::ShowReinforcements(ktCWindow* owner, NRXCGame& game,
                                               const std::vector<NRXCEventNoticeTroop>& troops) {
  // Without this an empty list would open a notice with no troop to name.
  if (troops.empty()) return;
  NRXCEventNoticeWindow notice(owner, game, kReinforcement, &troops);
  notice.DoModal();
}

// For the side codes `table` and `index` are both side numbers: code 13 with 0 and 2 names side 0
// in the first line and side 2 in the second. For other codes they locate a troop, whose name
// becomes the second line, or leaves it empty if there is none. Both strings are cleared first, so
// an unknown code yields two empty lines.
void NRXCEventNoticeWindow::PageLines(const NRXCGame& game, int code, int table, int index, std::string* first,
                                      std::string* second) {
  first->clear();
  second->clear();
  if (IsSideCode(code)) {
    char text[128];
    std::snprintf(text, sizeof text, code == 13 ? "%s陣営が" : "%s陣営のミサイルが", SideName(game, table).c_str());
    *first = text;
    std::snprintf(text, sizeof text, code == 13 ? "%s陣営領に進入しました。" : "%s陣営領に着弾しました。",
                  SideName(game, index).c_str());
    *second = text;
    return;
  }
  const char* line = FirstLine(code);
  if (!line) return;
  *first = line;
  if (const NRXCTroop* t = NoticeTroop(game, table, index)) *second = std::string(t->name, strnlen(t->name, sizeof t->name));
}

// page_ counts from 0: with three troops, page 2 is the last, as 2 + 1 >= 3. A missing or empty
// list also counts as the last page, so the notice can close.
bool NRXCEventNoticeWindow::IsLastPage() const {
  return code_ != kReinforcement || !troops_ || troops_->empty() || page_ + 1 >= troops_->size();
}

void NRXCEventNoticeWindow::DrawPage() {
  if (!picture_) return;
  NRXCPictureDC dc(picture_->Handle());
  if (!dc) return;
  if (background_) DrawPicturePiece(dc.dc(), 0, 0, background_->Handle(), 0, 0, kWidth, kHeight);
  int table = value1_, index = value2_;
  if (code_ == kReinforcement) {
    // With -1 the troop lookup gives null, so a page beyond the list gets neither icon nor name.
    table = index = -1;
    if (troops_ && page_ < troops_->size()) {
      table = (*troops_)[page_].table;
      index = (*troops_)[page_].index;
    }
  }
  std::string first, second;
  PageLines(game_, code_, table, index, &first, &second);
  HFONT font = game_.GetFont(kNoticeFont);
  if (IsSideCode(code_)) {
    DrawPlayText(dc.dc(), RECT{12, 14, 272, 28}, first.c_str(), kWhite, font, DT_LEFT);
    DrawPlayText(dc.dc(), RECT{12, 29, 272, 43}, second.c_str(), kWhite, font, DT_LEFT);
    return;
  }
  if (const NRXCTroop* t = NoticeTroop(game_, table, index)) DrawUnitIconOver(game_, dc.dc(), 12, 12, table, t->weaponId);
  if (first.empty()) return;
  // Codes 0 and 1 have their text two pixels further right than the other troop notices.
  const bool narrow = code_ == 0 || code_ == 1;
  const RECT top = code_ == 0 ? RECT{48, 14, 216, 28} : code_ == 1 ? RECT{48, 14, 258, 28} : RECT{46, 14, 286, 28};
  DrawPlayText(dc.dc(), top, first.c_str(), kWhite, font, DT_LEFT);
  DrawPlayText(dc.dc(), narrow ? RECT{48, 29, 272, 43} : RECT{46, 29, 272, 43}, second.c_str(), kWhite, font, DT_LEFT);
}

// Centres on the owner's client area, or on the screen without an owner. A client area of 1024 by
// 768 gives (1024 - 284) / 2 = 370 and (768 - 56) / 2 = 356, which ClientToScreen then turns into
// screen coordinates. The page is drawn before the window is placed, so the picture is ready for
// its first paint.
int NRXCEventNoticeWindow::OnInitDialog() {
  RECT client{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND owner = owner_ ? owner_->GetHandle() : nullptr;
  POINT p{0, 0};
  if (owner) {
    GetClientRect(owner, &client);
    p = POINT{(client.right - kWidth) / 2, (client.bottom - kHeight) / 2};
    ClientToScreen(owner, &p);
  } else {
    p = POINT{(client.right - kWidth) / 2, (client.bottom - kHeight) / 2};
  }
  DrawPage();
  MoveInWorkArea(p.x, p.y, kWidth, kHeight, 0, 1);
  SetTimer(handle, kPageTimer, kPageMs, nullptr);
  return 1;
}

void NRXCEventNoticeWindow::NextPage() {
  // Stopping and restarting the timer gives the new page its full 3 seconds even when a click cut
  // the last one short.
  KillTimer(handle, kPageTimer);
  ++page_;
  DrawPage();
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  SetTimer(handle, kPageTimer, kPageMs, nullptr);
  shownPage_ = page_;
}

// The value is 1 after a timer tick or click on the last page, and 0 for WM_CLOSE, Esc or Enter.
// It is stored before Destroy ends the dialog.
void NRXCEventNoticeWindow::Close(int value) {
  result = value;
  Destroy();
}

int NRXCEventNoticeWindow::OnMessage(ktCMessage* msg) {
  if (const int answered = AnswerPictureWindowMessage(handle, msg, Picture()); answered >= 0) return answered;
  switch (msg->message) {
    case WM_TIMER:
      // Only the page timer may fall through to the click handling; another timer's tick must not
      // turn the page.
      if (msg->wParam != kPageTimer) return 0;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // A quick second click arrives as a double click.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      if (IsLastPage())
        Close(1);
      else
        NextPage();
      return 1;
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_DESTROY:
      KillTimer(handle, kPageTimer);
      return 0;
    default:
      return 0;
  }
}

int NRXCEventNoticeWindow::OnCommand(ktCMessage*, int id, int) {
  // Esc or Enter on the notice: it closes as WM_CLOSE does.
  if (id == IDCANCEL || id == IDOK) {
    Close(0);
    return 1;
  }
  return 0;
}
