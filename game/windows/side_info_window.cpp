/*
 * Draws a table of up to eight sides, four to a block in two blocks, and runs the window that
 * shows it and lets the user change a side's anthem. The free functions do the layout and take the
 * device context and an end-screen flag, which drops the anthem row. Labels go onto the picture
 * when it is loaded; the columns are redrawn over it later, with changing cells first wiped from a
 * clean copy. A click on an anthem cell stores the side and shows a combo box over it; when its
 * list closes, the choice is written to that side and the table redrawn.
 */
#include "game/windows/side_info_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/dc.h"
#include "classlib/profile.h"
#include "game/controls/picture_window_support.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/master/product_type.h"
#include "game/state/sides/side.h"
#include "game/windows/weapon_capability_pages.h"

using namespace nrxc;

namespace {

constexpr COLORREF kGreyText = RGB(128, 128, 128);
// Black in the PALETTERGB form: the high byte 2 asks GDI for the nearest palette colour.
constexpr COLORREF kBlackText = 0x2000000;
constexpr int kClientWidth = 603;

std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// A side whose controller is 0 gets no column and is never listed as a partner.
bool TakesPart(const NRXCGame& game, int s) { return game.GetSide(s)->controller != 0; }

std::string SideName(const NRXCGame& game, int s) {
  const NRXCSide* side = game.GetSide(s);
  // The length is bounded by the array, so a name that fills it without a terminating zero is
  // still read correctly.
  return std::string(side->name, strnlen(side->name, sizeof side->name));
}

void Centred(HDC dc, int x, int y, int w, const std::string& text, COLORREF color) {
  info_page::Text(dc, RECT{x, y, x + w, y + 14}, text.c_str(), color, true);
}

// Copies the same rectangle from the clean picture, so the coordinates of both pictures must
// agree. Without a clean picture the old pixels stay.
void Wipe(HDC dc, HBITMAP clean, const RECT& r) {
  if (clean) info_page::DrawPicture(dc, clean, r.left, r.top, r);
}

// Holds a bitmap in a memory DC for one scope. The bitmap is deselected before the DC goes, and
// until then no other DC can select it.
struct PictureDC {
  HDC dc;
  HGDIOBJ old;
  explicit PictureDC(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, b)) {}
  ~PictureDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

}  // namespace

// Columns are 122 pixels wide with a gap of 2; side 5 is the second column of its block, at 107 +
// 124 = 231.
int SideColumnX(int side) { return 107 + 124 * (side % 4); }

// The second block starts lower by the rows in use: 216 + 20 for the anthem row + 21 for the
// treaty row = 257 in the full window, 236 in simple mode, 237 on the end screen and 216 with both
// reductions. DrawSideTableLabels and AnthemCellAt hold the same distances and must change with
// this.
int SideBlockTop(const NRXCGame& game, int side, bool endScreen) {
  int top = 216 * (side / 4);
  if (side >= 4) top += (endScreen ? 0 : 20) + (game.Master().simpleMode ? 0 : 21);
  return top;
}

// A result above 100 means defeat whether or not the side is in play. Otherwise a side in play has
// won with 1 to 99 and is merely still standing with 0 or 100, while one out of play has perished.
// Defeated and perished sides are marked grey.
const char* SideStateWord(int inPlay, int result, bool* grey) {
  const char* word;
  if (inPlay == 1)
    word = result > 100 ? "敗　　北" : (result >= 1 && result <= 99) ? "勝　　利" : "健　　在";
  else
    word = result > 100 ? "敗　　北" : "滅　　亡";
  *grey = std::strcmp(word, "敗　　北") == 0 || std::strcmp(word, "滅　　亡") == 0;
  return word;
}

std::string SideFundsText(unsigned funds, unsigned maximum, bool visible) {
  return visible ? Format("%8u/%-8u", funds, maximum) : Format("????????" "/%-8u", maximum);
}

// The value is printed as unsigned, so callers must pass 0 or more.
std::string SideCountText(int value, bool visible) { return visible ? Format("%9u", unsigned(value)) : "?????????"; }

std::string SideTroopsText(int troops, int limit, bool visible) {
  return visible ? Format("%4u/%-4u", unsigned(troops), unsigned(limit)) : Format("????" "/%-4u", unsigned(limit));
}

void DrawSideColumnHeader(HDC dc, const NRXCGame& game, int side, int x, int top) {
  // The colour comes from the device context, so callers must set the text colour before the call.
  const COLORREF color = GetTextColor(dc);
  Centred(dc, x, top + 27, 122, SideName(game, side), color);
  Centred(dc, x, top + 49, 122, game.GetSide(side)->controller == 1 ? "ＵＳＥＲ" : "ＣＯＭＰ", color);
  const NRXCProductType* type = const_cast<NRXCGame&>(game).GetSideProductType(side);
  Centred(dc, x, top + 175, 122, std::string(type->name, strnlen(type->name, sizeof type->name)), color);
}

void DrawSideTableLabels(HDC dc, const NRXCGame& game, bool endScreen) {
  static const char* const kLabels[12] = {"国      色", "陣  営  名", "参  戦  者", "状      態",
                                          "軍  資  金", "収      入", "保有建物数", "保有部隊数",
                                          "生産タイプ", "国　　　歌", "同      盟", "協      定"};
  HGDIOBJ old = SelectObject(dc, game.GetFont(kPageFont14));
  const bool simple = game.Master().simpleMode != 0;
  const int d = endScreen ? (simple ? 216 : 237) : (simple ? 236 : 257);
  int row = 0;
  // Row counts only the labels drawn, so those after a skipped one move up: the alliance label is
  // row 10 at y 218 in the window, but row 9 at 197 on the end screen.
  for (int k = 0; k < 12; ++k) {
    if (endScreen && k == 9) continue;
    if (simple && k == 11) continue;
    const int y = k == 0 ? 6 : k == 1 ? 29 : 50 + 21 * (row - 2);
    ++row;
    for (int block = 0; block < 2; ++block) Centred(dc, 4, y + block * d, 100, kLabels[k], kBlackText);
  }
  // DrawSideColumnHeader picks this colour up from the device context.
  SetTextColor(dc, kPageWhite);
  for (int s = 0; s < 8; ++s)
    if (TakesPart(game, s)) DrawSideColumnHeader(dc, game, s, SideColumnX(s), SideBlockTop(game, s, endScreen));
  SelectObject(dc, old);
}

void DrawSideTableColumns(HDC dc, const NRXCGame& game, HBITMAP clean, bool hide, bool endScreen) {
  // A strip of marks 18 pixels wide, indexed by side number. If it cannot be loaded, the partner
  // rows stay empty.
  HBITMAP marks = info_page::LoadPicturePart("cmark18_14.bmp", RECT{0, 0, 18 * 9, 14});
  HGDIOBJ old = SelectObject(dc, game.GetFont(kPageFont14));
  SetBkMode(dc, TRANSPARENT);
  const int view = game.Progress().viewSide;
  for (int s = 0; s < 8; ++s) {
    if (!TakesPart(game, s)) continue;
    const NRXCSide* side = game.GetSide(s);
    const int x = SideColumnX(s), l = SideBlockTop(game, s, endScreen);
    // Figures are shown when nothing is to be hidden, when the rule opens all sides' information,
    // or for the view side itself.
    const bool visible = !hide || game.RuleOption(kRuleOpenSideInfo) != 0 || s == view;
    bool grey = false;
    const char* state = SideStateWord(side->inPlay, side->result, &grey);
    const COLORREF color = grey ? kGreyText : kPageWhite;
    auto cell = [&](int y, const std::string& text) {
      Wipe(dc, clean, RECT{x, l + y, x + 122, l + y + 14});
      // The left-aligned maximum's padding would push the centred figures
      // against the column's left edge.
      Centred(dc, x, l + y, 122, text.substr(0, text.find_last_not_of(' ') + 1), color);
    };
    cell(70, state);
    // One wipe covers both header lines, at 27 and 49, before DrawSideColumnHeader writes them
    // again.
    Wipe(dc, clean, RECT{x, l + 27, x + 122, l + 63});
    SetTextColor(dc, color);
    DrawSideColumnHeader(dc, game, s, x, l);
    cell(91, SideFundsText(side->funds, side->fundsMax, visible));
    cell(112, SideCountText(int(game.GetSideIncome(s)), visible));
    cell(133, SideCountText(game.CountSideBuildings(s), visible));
    cell(154, SideTroopsText(game.CountTroops(s), side->troopLimit, visible));
    if (!endScreen) {
      std::string anthem;
      const int choice = side->anthem;
      // Values from 50 index the background music list, lower ones the anthem list: 53 is the
      // fourth music title. An index past the end of its list leaves the cell empty.
      if (choice >= 50) {
        if (size_t(choice - 50) < game.Master().bgmNames.size()) anthem = game.Master().bgmNames[size_t(choice - 50)];
      } else if (size_t(choice) < game.Master().anthemNames.size()) {
        anthem = game.Master().anthemNames[size_t(choice)];
      }
      cell(196, anthem);
    }
    // The first pass draws alliances, the second treaties, which simple mode lacks. Both rows sit
    // 21 pixels higher on the end screen, where the anthem row is gone.
    for (int kind = 0; kind < 2; ++kind) {
      if (kind == 1 && game.Master().simpleMode) break;
      const int y = (kind == 0 ? 217 : 238) - (endScreen ? 21 : 0);
      Wipe(dc, clean, RECT{x, l + y, x + 122, l + y + 14});
      int partners[8], n = 0;
      for (int j = 0; j < 8; ++j)
        if (j != s && TakesPart(game, j) && (kind == 0 ? game.IsAllied(s, j) : game.HasTreaty(s, j))) partners[n++] = j;
      // The marks are centred as a group: three take 54 pixels, so they start at 34, 52 and 70
      // within the 122-pixel column.
      for (int k = 0; k < n && marks; ++k)
        info_page::DrawPicture(dc, marks, x + (122 - 18 * n) / 2 + 18 * k, l + y,
                               RECT{18 * partners[k], 0, 18 * partners[k] + 18, 14});
    }
  }
  SetTextColor(dc, kPageWhite);
  SelectObject(dc, old);
  if (marks) DeleteObject(marks);
}

// ---- Window ----

NRXCCountryInfoWindow::NRXCCountryInfoWindow(ktCWindow* parentWindow)
    : ktCWindow(kClassName, parentWindow, 0), game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  LoadPictures();
  style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  exStyle = WS_EX_TOOLWINDOW;
  title = "陣営情報";
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  // A provisional size; MoveInWorkArea below sets the real one once the frame has been worked out.
  x = 0, y = 0, width = 40, height = 40;
  if (!Create()) return;
  SetWindowTextA(handle, "陣営情報");
  // Simple mode is 42 pixels shorter, one treaty row of 21 in each of the two blocks.
  const int clientHeight = game_ && game_->Master().simpleMode ? 471 : 513;
  RECT frame{0, 0, kClientWidth, clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  POINT origin{game_ && game_->environment.leftInfoPanel ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
  if (parent && parent->handle) ClientToScreen(parent->handle, &origin);
  const std::string name(kClassName);
  // The saved position wins; the origin computed above, beside the left panel or scroll bar width,
  // only serves as the default.
  const int left = ktCProfile("WindowInfo", (name + "WindowPosLeft").c_str()).ReadInt(origin.x);
  const int top = ktCProfile("WindowInfo", (name + "WindowPosTop").c_str()).ReadInt(origin.y);
  MoveInWorkArea(left, top, frame.right - frame.left, frame.bottom - frame.top, 0, 1);
  Redraw();
  anthems_ = new ktCComboBox(this, kAnthemList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER);
  // Cleared before creation so the list stays hidden until ChooseAnthem places it over a cell.
  anthems_->style &= ~WS_VISIBLE;
  anthems_->CreateAt(ktCWindowRect{0, 0, 122, 128});
  if (game_) {
    SendMessageA(anthems_->handle, WM_SETFONT, WPARAM(game_->GetFont(kPageFont12)), 0);
    // Only anthems that have both a name and a wave are offered.
    const size_t n = std::min(game_->Master().anthemNames.size(), game_->Master().anthemWaves.size());
    for (size_t i = 0; i < n; ++i) {
      const int at = int(SendMessageA(anthems_->handle, CB_ADDSTRING, 0, LPARAM(game_->Master().anthemNames[i].c_str())));
      // The item data carries the value stored in the side, so later lookups do not depend on the
      // item's position in the list.
      SendMessageA(anthems_->handle, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    for (size_t i = 0; i < game_->Master().bgmNames.size(); ++i) {
      const int at = int(SendMessageA(anthems_->handle, CB_ADDSTRING, 0, LPARAM(game_->Master().bgmNames[i].c_str())));
      // Music titles are stored from 50 up, matching how DrawSideTableColumns and
      // ApplyAnthemChoice read them.
      SendMessageA(anthems_->handle, CB_SETITEMDATA, WPARAM(at), LPARAM(50 + i));
    }
  }
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
}

NRXCCountryInfoWindow::~NRXCCountryInfoWindow() {
  if (picture_) DeleteObject(picture_);
  if (clean_) DeleteObject(clean_);
}

void NRXCCountryInfoWindow::LoadPictures() {
  // Also runs on a reload, so the previous bitmaps are freed before their handles are overwritten.
  if (picture_) DeleteObject(picture_);
  if (clean_) DeleteObject(clean_);
  const bool simple = game_ && game_->Master().simpleMode;
  const RECT whole{0, 0, kClientWidth, simple ? 471 : 513};
  picture_ = info_page::LoadPicturePart(simple ? "jineis.bmp" : "jinei.bmp", whole);
  clean_ = info_page::LoadPicturePart(simple ? "jineis.bmp" : "jinei.bmp", whole);
  // Labels go onto the shown picture only; the clean one must stay free of text because cells are
  // wiped from it.
  if (picture_ && game_) {
    PictureDC pdc(picture_);
    DrawSideTableLabels(pdc.dc, *game_, false);
  }
}

void NRXCCountryInfoWindow::Redraw() {
  if (picture_ && game_) {
    // The inner scope matters: the picture leaves this DC before UpdateWindow below triggers the
    // painting that needs it.
    PictureDC pdc(picture_);
    DrawSideTableColumns(pdc.dc, *game_, clean_, true, false);
  }
  if (handle) {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
  }
}

int NRXCCountryInfoWindow::AnthemCellAt(int px, int py) const {
  if (!game_) return -1;
  const int a = px - 107, b = py - 193, c = game_->Master().simpleMode ? 236 : 257;
  // Negative offsets are rejected first, since division truncates toward zero and would place them
  // in the first column. The remainders then reject the gaps and the other rows. In the full
  // window (240, 460) gives a = 133 and b = 267, so column 1, block 1 and side 5.
  if (a < 0 || b < 0 || a / 124 > 3 || b / c > 1 || a % 124 > 121 || b % c > 18) return -1;
  const int s = a / 124 + 4 * (b / c);
  const NRXCSide* side = game_->GetSide(s);
  // Only a side that takes part and is still in play can have its anthem changed.
  return side->controller != 0 && side->inPlay == 1 ? s : -1;
}

void NRXCCountryInfoWindow::ChooseAnthem(int px, int py) {
  const int s = AnthemCellAt(px, py);
  if (s >= 0 && anthems_ && anthems_->handle) {
    // Kept until the list closes, when ApplyAnthemChoice needs to know whose anthem was chosen.
    chosenSide_ = s;
    const int choice = game_->GetSide(s)->anthem;
    const int n = int(SendMessageA(anthems_->handle, CB_GETCOUNT, 0, 0));
    // Matches on item data rather than position, so the list opens on the side's present anthem.
    for (int i = 0; i < n; ++i)
      if (int(SendMessageA(anthems_->handle, CB_GETITEMDATA, WPARAM(i), 0)) == choice)
        SendMessageA(anthems_->handle, CB_SETCURSEL, WPARAM(i), 0);
    const int c = game_->Master().simpleMode ? 236 : 257;
    MoveWindow(anthems_->handle, SideColumnX(s), 193 + c * (s / 4), 122, 128, FALSE);
    ShowWindow(anthems_->handle, SW_SHOW);
    InvalidateRect(anthems_->handle, nullptr, TRUE);
    UpdateWindow(anthems_->handle);
    SetFocus(anthems_->handle);
  }
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void NRXCCountryInfoWindow::ApplyAnthemChoice() {
  if (!game_ || !anthems_) return;
  const int selected = int(SendMessageA(anthems_->handle, CB_GETCURSEL, 0, 0));
  if (chosenSide_ >= 0 && selected >= 0) {
    NRXCSide* side = game_->GetSide(chosenSide_);
    const int choice = int(SendMessageA(anthems_->handle, CB_GETITEMDATA, WPARAM(selected), 0));
    // Compared before the assignment below overwrites the old value; both follow-up steps depend
    // on it.
    const bool changed = choice != side->anthem;
    side->anthem = uint8_t(choice);
    // A newly chosen music title also has its path copied into the game progress, cut to the size
    // of the field. Choices below 50 leave that entry as it was.
    if (changed && choice >= 50 && size_t(choice - 50) < game_->Master().bgmPaths.size())
      std::snprintf(game_->Progress().anthemNames[chosenSide_], sizeof game_->Progress().anthemNames[chosenSide_], "%s",
                    game_->Master().bgmPaths[size_t(choice - 50)].c_str());
    // The callback runs only when the side whose turn it is really changed its anthem, and it gets
    // the side counted from 1.
    if (changed && chosenSide_ == game_->Progress().currentSide && onAnthemChanged) onAnthemChanged(chosenSide_ + 1, 1);
  }
  // With no side remembered, a further close of the list writes nothing.
  chosenSide_ = -1;
  ShowWindow(anthems_->handle, SW_HIDE);
  Redraw();
}

int NRXCCountryInfoWindow::OnCommand(ktCMessage*, int id, int code) {
  // Enter and Escape are answered here without effect, so they do not close the window.
  if (id == IDOK || id == IDCANCEL) return 1;
  if (id == kAnthemList && code == CBN_CLOSEUP) {
    ApplyAnthemChoice();
    return 1;
  }
  return 0;
}

int NRXCCountryInfoWindow::OnMessage(ktCMessage* msg) {
  // Picture messages are offered to the shared helper first; a negative answer means it did not
  // handle the message and the switch goes on.
  if (const int answered = info_page::AnswerPictureMessage(handle, msg, picture_, RECT{0, 0, kClientWidth, 513});
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_DESTROY:
      // The position is saved under the class name, the same prefix the constructor reads it back
      // with.
      SavePlacement(kClassName);
      if (anthems_ && anthems_->handle) DestroyWindow(anthems_->handle);
      // Cleared so that later clicks and commands find no list and do nothing with it.
      anthems_ = nullptr;
      return 0;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      // The window does not destroy itself; it posts a request to its parent, so this handler
      // returns before the parent acts.
      if (parent && parent->handle) PostMessageA(parent->handle, kMsgClose, 0, 0);
      return 1;
    case WM_LBUTTONDOWN:
      ChooseAnthem(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case kMsgRedraw: Redraw(); return 1;
    case kMsgReload:
      // Fresh pictures carry no figures, so the redraw must follow the load.
      LoadPictures();
      Redraw();
      return 1;
    default: return 0;
  }
}
