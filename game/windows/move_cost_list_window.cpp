/*
 * Shows one of three terrain tables with a column for each terrain and a row for each listed move
 * type or carrier. The window paints a fixed label strip from a bitmap prepared in Open, while its
 * child list draws the columns and scrolls them sideways. Both take their rows from LandTableRows,
 * which keeps labels and cells on the same line. LandTableCell supplies the text, from the master
 * land types or, for transport, from the pattern table. The constructor fills rows_ and then calls
 * Open; closing is left to the parent, which gets the kind's close message.
 */
#include "game/windows/move_cost_list_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/controls/picture_window_support.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/pictures/game_pictures.h"
#include "game/windows/list_window_frame.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr int kTransportRows = 54;
// Codes for carriers 0-10 by terrain index.
int TransportPattern(int index) {
  // The result picks a row of kPatterns and must stay within 0 to 9. Terrains not named here share
  // pattern 2.
  switch (index) {
    case 0: case 11: case 12: case 15: case 16: case 23: case 24: return 0;
    case 1: case 6: case 7: case 17: case 31: case 32: case 52: return 1;
    case 13: case 14: case 25: case 26: case 27: case 37: case 42: return 3;
    case 28: return 4;
    case 29: case 30: return 5;
    case 33: case 34: case 43: case 51: return 6;
    case 35: case 36: return 7;
    case 39: case 40: return 8;
    case 49: return 9;
    default: return 2;
  }
}
// One row per pattern, one column per carrier. The entries are 1 for possible and 2 for not
// possible, as LandTableCell turns them into signs.
constexpr int kPatterns[10][11] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2}, {2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 1, 1, 2, 2, 2, 2, 2, 1, 2}, {2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2}, {2, 2, 2, 2, 1, 1, 2, 1, 2, 2, 2},
    {2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {2, 2, 1, 1, 1, 1, 2, 1, 2, 1, 2},
};
// The order is the carrier number, which also picks the column in kPatterns, so the two must
// change together.
constexpr const char* kCarriers[11] = {"輸送機", "輸送ヘリ", "歩兵戦闘車", "兵員輸送車", "空母", "ﾍﾘ空母(空)",
                                       "ﾍﾘ空母(陸)", "揚陸艦(空)", "揚陸艦(陸)", "ﾎﾊﾞｰｸﾗﾌﾄ", "輸送艦"};

// Lead bytes of two-byte Shift-JIS characters. Half-width katakana, 0xA1 to 0xDF, fall between the
// ranges and count as single bytes.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

const NRXCLandTableSpec& LandTableSpec(NRXCLandTableKind kind) {
  static const NRXCLandTableSpec kSpecs[3] = {
      {NRXCLandTableKind::kMoveCost, "NRXC_LANDMOVELISTWINDOW_CNAME", "地形移動表", "list_move.bmp", WM_USER + 110},
      {NRXCLandTableKind::kAvoid, "NRXC_LANDAVOIDLISTWINDOW_CNAME", "地形回避表", "list_avoid.bmp", WM_USER + 165},
      {NRXCLandTableKind::kTransport, "NRXC_LANDTRANSPORTLISTWINDOW_CNAME", "輸送可能地形（搭載及び発進が可能となる地形）",
       "list_carry.bmp", WM_USER + 162},
  };
  // The kind's numeric value is the index, so the entries above must stand in the order of the
  // enum.
  return kSpecs[static_cast<int>(kind)];
}

std::vector<int> LandTableRows(NRXCLandTableKind kind, bool simpleMode) {
  // The values are table indexes, not screen positions. Simple mode leaves out carriers 2, 5 and
  // 6, so its third row shows carrier 3.
  if (kind == NRXCLandTableKind::kTransport)
    return simpleMode ? std::vector<int>{0, 1, 3, 4, 7, 8, 9, 10} : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  if (simpleMode) return {0, 1, 2, 3, 6, 7, 9, 10, 11, 14, 17, 18, 19, 20, 22};
  std::vector<int> rows(kMoveTypeCount);
  for (int i = 0; i < kMoveTypeCount; ++i) rows[size_t(i)] = i;
  return rows;
}

std::string LandTableRowLabel(NRXCLandTableKind kind, int row) {
  if (kind == NRXCLandTableKind::kTransport) return row >= 0 && row < 11 ? kCarriers[row] : "";
  return MoveTypeShortName(row);
}

int TransportCode(int terrainIndex, int carrier) {
  // Anything outside the table counts as not possible. Inside it, terrain 28 with carrier 4 takes
  // pattern 4, column 4, which is 1.
  if (terrainIndex < 0 || terrainIndex >= kTransportRows || carrier < 0 || carrier > 10) return 2;
  return kPatterns[TransportPattern(terrainIndex)][carrier];
}

std::string LandTableCell(const NRXCGame& game, NRXCLandTableKind kind, int terrainIndex, int row) {
  if (terrainIndex < 0 || size_t(terrainIndex) >= game.Master().landTypes.size()) return "";
  const NRXCLandType& land = game.Master().landTypes[size_t(terrainIndex)];
  char text[16];
  switch (kind) {
    case NRXCLandTableKind::kMoveCost:
      if (row < 0 || row >= kMoveTypeCount || land.moveCost[row] == 0) return "-";
      std::snprintf(text, sizeof text, "%d", land.moveCost[row]);
      return text;
    case NRXCLandTableKind::kAvoid:
      // The evasion table tests the move cost too, so a terrain a move type cannot enter shows a
      // dash in both tables, whatever evasion is stored.
      if (row < 0 || row >= kMoveTypeCount || land.moveCost[row] == 0) return "-";
      std::snprintf(text, sizeof text, "%d", land.evasion[row]);
      return text;
    case NRXCLandTableKind::kTransport:
      switch (TransportCode(terrainIndex, row)) {
        case 0: return "－";
        // Code 1 is a plain circle only for land kinds below 12; from 12 on, rule option 26
        // chooses between the two other signs.
        case 1: return land.kind < 12 ? "○" : game.RuleOption(26) ? "全" : "味";
        case 2: return "×";
        default: return "";
      }
  }
  return "";
}

void DrawVerticalText(HDC dc, int x, int y, const char* text) {
  // y advances by one character, not one byte: for a two-byte character the body steps i once more
  // to pass the trail byte.
  for (size_t i = 0; text && text[i]; ++i, y += 12) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner and is drawn alone, so the terminator is never
    // skipped.
    if (IsLead(c) && text[i + 1]) {
      const char pair[3] = {text[i], text[i + 1], 0};
      ++i;
      // The long vowel mark is a horizontal stroke; in vertical writing an "l", moved in by 4
      // pixels, stands for it.
      if (std::strcmp(pair, "ー") == 0)
        TextOutA(dc, x + 4, y, "l", 1);
      else
        TextOutA(dc, x, y, pair, 2);
    } else {
      TextOutA(dc, x, y, text + i, 1);
    }
  }
}

// ---- List ----

NRXCLandTableListBox::NRXCLandTableListBox(ktCWindow* parentWindow, NRXCGame* game, NRXCLandTableKind kind)
    : ktCWindow("NRXC_LANDTABLE_COLUMNS", parentWindow, NRXCLandTableWindow::kList), game_(game), kind_(kind) {
  style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // The sheet holds the label part at x 0 to 64 and the column part at 64 to 84; in both, the
  // heading ends at y 96 and one table row follows down to 116.
  picture_ = info_page::LoadPicturePart(LandTableSpec(kind).picture, RECT{0, 0, 84, 116});
}

NRXCLandTableListBox::~NRXCLandTableListBox() {
  if (picture_) DeleteObject(picture_);
}

int NRXCLandTableListBox::VisibleColumns() const {
  RECT client{};
  if (handle) GetClientRect(handle, &client);
  // Counts whole columns only. The minimum of 1 keeps paging moving when the list is narrower than
  // a column.
  return std::max(1, int(client.right) / NRXCLandTableWindow::kColumnWidth);
}

void NRXCLandTableListBox::UpdateScrollBar() {
  if (!handle) return;
  const int count = game_ ? int(game_->Master().landTypes.size()) : 0;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // SIF_DISABLENOSCROLL keeps the bar visible but disabled when the terrains fit, so the strip of
  // height bar_ under the table stays filled.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // Windows treats nMax as inclusive. For 54 terrains and 35 visible columns it is 53, and the
  // last position is 53 - 35 + 1 = 19, the same limit as the clamp below.
  info.nMax = std::max(0, count - 1);
  info.nPage = UINT(VisibleColumns());
  // A wider window shows more columns, so an old position may lie past the new limit and is pulled
  // back.
  first_ = std::clamp(first_, 0, std::max(0, count - VisibleColumns()));
  info.nPos = first_;
  SetScrollInfo(handle, SB_HORZ, &info, TRUE);
}

void NRXCLandTableListBox::ScrollTo(int first) {
  const int count = game_ ? int(game_->Master().landTypes.size()) : 0;
  first = std::clamp(first, 0, std::max(0, count - VisibleColumns()));
  if (first == first_) return;
  first_ = first;
  UpdateScrollBar();
  InvalidateRect(handle, nullptr, FALSE);
}

int NRXCLandTableListBox::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_SIZE: UpdateScrollBar(); return 0;
    case WM_HSCROLL: {
      const int page = VisibleColumns();
      switch (LOWORD(msg->wParam)) {
        case SB_LINELEFT: ScrollTo(first_ - 1); break;
        case SB_LINERIGHT: ScrollTo(first_ + 1); break;
        case SB_PAGELEFT: ScrollTo(first_ - page); break;
        case SB_PAGERIGHT: ScrollTo(first_ + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(HIWORD(msg->wParam)); break;
        case SB_LEFT: ScrollTo(0); break;
        // Any number beyond the last terrain will do, as ScrollTo clamps it to the last position.
        case SB_RIGHT: ScrollTo(1 << 20); break;
        default: break;
      }
      return 1;
    }
    case WM_KEYDOWN:
      if (msg->wParam == VK_LEFT) ScrollTo(first_ - 1);
      if (msg->wParam == VK_RIGHT) ScrollTo(first_ + 1);
      return 1;
    // Reported as erased to avoid flicker; WM_PAINT draws over the old columns and fills the space
    // to their right itself.
    case WM_ERASEBKGND: msg->result = 1; return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      RECT client;
      GetClientRect(handle, &client);
      const int count = game_ ? int(game_->Master().landTypes.size()) : 0;
      int x = 0;
      // Runs until the right edge is passed, so a partly visible column is drawn although
      // VisibleColumns leaves it out.
      for (int i = first_; i < count && x < client.right; ++i, x += NRXCLandTableWindow::kColumnWidth) DrawColumn(dc, x, i);
      if (x < client.right) {
        RECT rest{x, 0, client.right, client.bottom};
        FillRect(dc, &rest, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      }
      EndPaint(handle, &ps);
      return 1;
    }
    default: return 0;
  }
}

void NRXCLandTableListBox::DrawColumn(HDC dc, int x, int index) {
  if (!game_ || index < 0 || size_t(index) >= game_->Master().landTypes.size()) return;
  const NRXCLandType& land = game_->Master().landTypes[size_t(index)];
  const int top = 0;
  info_page::DrawPicture(dc, picture_, x, top, RECT{64, 0, 84, 96});
  game_->Pictures().DrawTerrainIcon16(dc, x + 2, top + 76, index, 0, 0, 16);
  HGDIOBJ old = SelectObject(dc, game_->GetFont(kPageFont12));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0x2000000);
  const std::string name(land.name, strnlen(land.name, sizeof land.name));
  DrawVerticalText(dc, x + 4, top + 2, name.c_str());
  const std::vector<int> rows = LandTableRows(kind_, game_->Master().simpleMode != 0);
  for (size_t k = 0; k < rows.size(); ++k) {
    // k is the place on screen, while rows[k] is the move type or carrier shown there.
    const int y = top + NRXCLandTableWindow::kTop + NRXCLandTableWindow::kRowHeight * int(k);
    info_page::DrawPicture(dc, picture_, x, y, RECT{64, 96, 84, 116});
    const std::string text = LandTableCell(*game_, kind_, index, rows[k]);
    if (kind_ == NRXCLandTableKind::kTransport)
      info_page::Text(dc, RECT{x + 2, y + 2, x + 14, y + 14}, text.c_str(), 0x2000000);
    else
      info_page::Text(dc, RECT{x + 3, y + 4, x + 15, y + 116}, text.c_str(), 0x2000000, true);
  }
  SelectObject(dc, old);
}

// ---- Window ----

NRXCLandTableWindow::NRXCLandTableWindow(ktCWindow* parentWindow, NRXCLandTableKind kind)
    : ktCWindow(LandTableSpec(kind).className, parentWindow, 0),
      kind_(kind),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  // Must come before Open, which reads rows_ for the labels. game_ is null when the application's
  // data object is not an NRXCGame, hence the tests on it.
  rows_ = LandTableRows(kind, game_ && game_->Master().simpleMode);
  Open();
}

NRXCLandTableWindow::~NRXCLandTableWindow() {
  if (labels_) DeleteObject(labels_);
}

void NRXCLandTableWindow::Open() {
  const NRXCLandTableSpec& spec = LandTableSpec(kind_);
  style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  exStyle = WS_EX_TOOLWINDOW;
  title = spec.title;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  x = 0, y = 0, width = 40, height = 40;
  if (!Create()) return;
  SetWindowTextA(handle, spec.title);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  ncWidth_ = frame.right - frame.left, ncHeight_ = frame.bottom - frame.top;
  bar_ = GetSystemMetrics(SM_CYVSCROLL);
  POINT origin{game_ && game_->environment.leftInfoPanel ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
  if (parent && parent->handle) ClientToScreen(parent->handle, &origin);
  auto key = [&](const char* suffix, int fallback) {
    return ktCProfile("WindowInfo", (std::string(spec.className) + suffix).c_str()).ReadInt(fallback);
  };
  const int left = key("WindowPosLeft", origin.x), top = key("WindowPosTop", origin.y);
  // Only left, top and right are read back. The height follows from the number of rows, so a saved
  // bottom would be of no use.
  const int right = key("WindowPosRight", left + ncWidth_ + 764);
  const int h = ncHeight_ + bar_ + TableHeight();
  // The list is made at the final size: the window is placed first.
  SetWindowPos(handle, nullptr, left, top, right - left, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  RECT client;
  GetClientRect(handle, &client);
  list_ = new NRXCLandTableListBox(this, game_, kind_);
  list_->CreateAt(ktCWindowRect{kLabelWidth, 0, int(client.right) - kLabelWidth, TableHeight() + bar_});
  // Covers the gap under the label strip, left of the list's scroll bar.
  auto* corner = new ktCStatic(this, kCorner, 0);
  corner->CreateWithText("", ktCWindowRect{0, TableHeight(), kLabelWidth, bar_});
  list_->UpdateScrollBar();
  // The label strip.
  HDC screen = GetDC(handle);
  // Made from the window's DC because a fresh memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  labels_ = CreateCompatibleBitmap(screen, kLabelWidth, TableHeight());
  ReleaseDC(handle, screen);
  if (labels_) {
    HBITMAP sheet = info_page::LoadPicturePart(spec.picture, RECT{0, 0, 84, 116});
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, labels_);
    PatBlt(dc, 0, 0, kLabelWidth, TableHeight(), WHITENESS);
    info_page::DrawPicture(dc, sheet, 0, 0, RECT{0, 0, 64, 96});
    HGDIOBJ oldFont = game_ ? SelectObject(dc, game_->GetFont(kPageFont12)) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    for (int k = 0; k < RowCount(); ++k) {
      info_page::DrawPicture(dc, sheet, 0, kTop + kRowHeight * k, RECT{0, 96, 64, 116});
      info_page::Text(dc, RECT{4, 100 + kRowHeight * k, 76, 112 + kRowHeight * k},
                      LandTableRowLabel(kind_, rows_[size_t(k)]).c_str(), 0x2000000);
    }
    if (oldFont) SelectObject(dc, oldFont);
    // labels_ has to leave this DC before painting can use it, since a bitmap can be selected into
    // only one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (sheet) DeleteObject(sheet);
  }
  // The saved place was used as it stood until here; this call brings the finished window into the
  // work area.
  MoveInWorkArea(left, top, right - left, h, 0, 1);
}

int NRXCLandTableWindow::OnCommand(ktCMessage*, int id, int) { return id == IDOK || id == IDCANCEL ? 1 : 0; }

int NRXCLandTableWindow::OnMessage(ktCMessage* msg) {
  const NRXCLandTableSpec& spec = LandTableSpec(kind_);
  switch (msg->message) {
    case WM_DESTROY: {
      // Saved first, while the window still has its place. list_ is cleared after the children are
      // gone so that a later message cannot reach the old object.
      SavePlacement(spec.className);
      NRXCListWindowFrame::DestroyOwnChildren(*this);
      list_ = nullptr;
      return 0;
    }
    case WM_SIZE:
      if (list_) MoveWindow(list_->handle, kLabelWidth, 0, LOWORD(msg->lParam) - kLabelWidth, TableHeight() + bar_, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      info_page::DrawPicture(dc, labels_, 0, 0, RECT{0, 0, kLabelWidth, TableHeight()});
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND: {
      // The other two kinds repaint the label strip already while erasing. The strip sits at the
      // client origin, so the clipped rectangle serves as both source and target.
      if (kind_ == NRXCLandTableKind::kMoveCost || !labels_) return 0;
      RECT r;
      GetClipBox(reinterpret_cast<HDC>(msg->wParam), &r);
      r.right = std::min<LONG>(r.right, kLabelWidth);
      r.bottom = std::min<LONG>(r.bottom, TableHeight());
      if (r.right > r.left && r.bottom > r.top) info_page::DrawPicture(reinterpret_cast<HDC>(msg->wParam), labels_, r.left, r.top, r);
      msg->result = 1;
      return 1;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
      const int h = ncHeight_ + bar_ + TableHeight();
      const int terrains = game_ ? int(game_->Master().landTypes.size()) : 0;
      // Equal limits fix the height. The width ranges from the label strip alone to a column for
      // each terrain.
      info->ptMaxSize.y = info->ptMinTrackSize.y = info->ptMaxTrackSize.y = h;
      info->ptMaxSize.x = info->ptMaxTrackSize.x = ncWidth_ + kLabelWidth + kColumnWidth * terrains;
      info->ptMinTrackSize.x = ncWidth_ + kLabelWidth;
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(msg->lParam);
      m->itemWidth = kColumnWidth;
      m->itemHeight = UINT(TableHeight());
      msg->result = 1;
      return 1;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(msg->lParam);
      // Cuts the width to whole columns. If frame and strip took 72 and a column 20, a drag to 245
      // would give (245 - 72) / 20 = 8 columns and a width of 232.
      const int w = ncWidth_ + kLabelWidth +
                    kColumnWidth * std::max(0, (int(r->right - r->left) - ncWidth_ - kLabelWidth) / kColumnWidth);
      const int edge = int(msg->wParam);
      // Only the dragged side moves; adjusting the other would make the window creep while it is
      // sized.
      if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        r->left = r->right - w;
      else
        r->right = r->left + w;
      msg->result = 1;
      return 1;
    }
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_CTLCOLORLISTBOX:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      // Posted rather than sent, so this handler has returned before the parent acts on the
      // request.
      if (parent && parent->handle) PostMessageA(parent->handle, spec.closeMessage, 0, 0);
      return 1;
    case WM_PARENTNOTIFY:
      // Clicks on the list or the corner arrive here as notifications, and get the same answer as
      // clicks on the strip.
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN && parent && parent->handle) PostMessageA(parent->handle, spec.closeMessage, 0, 0);
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 0;
    default: return 0;
  }
}
