/*
 * Draws the turn statistics as line graphs, one tab per statistic and one line per side. DrawGraph
 * renders everything into the bitmap canvas_, and the child page only copies that bitmap to the
 * screen, so each change must redraw first and repaint the page afterwards. Two bit masks choose
 * the lines: shown_ holds what the player switched on, visible_ what the viewing side may see, and
 * a line needs both. UpdateSideButtons computes visible_ and so runs before DrawGraph whenever the
 * view may have changed. Clicks on the side marks reach the page, which posts them on to the
 * window.
 */
#include "game/windows/condition_info_window.h"

#include <algorithm>
#include <cstdio>

#include "classlib/app.h"
#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "game/state/game.h"
#include "game/state/sides/side_colors.h"

namespace {

constexpr UINT kRedrawGraph = WM_USER + 106;
constexpr UINT kRepaintPage = WM_USER + 107;
constexpr UINT kForwardedCommand = WM_USER + 205;
constexpr int kLabelFont = 6;  // 12 pixels
constexpr int kTabFont = 4;    // 14 pixels

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

const char* const kTabTexts[NRXCConditionInfoWindow::kTabCount] = {"領土数",   "収入",     "戦力部隊数", "戦力価値",
                                                                   "撃破機数", "損害機数", "被害額"};

// Each row is maximum, step between marks, step between numbers: {200, 5, 50} marks every 5 and
// numbers every 50. Rows must stay in ascending order, because ValueScale takes the first one that
// is large enough.
const NRXCGraphScale kValueScales[] = {
    {50, 1, 10},          {100, 1, 10},          {200, 5, 50},          {400, 5, 50},         {800, 10, 50},
    {2000, 20, 100},      {4000, 50, 200},       {5000, 50, 200},       {10000, 100, 500},    {20000, 200, 1000},
    {50000, 500, 2000},   {100000, 1000, 5000},  {200000, 2000, 10000}, {500000, 5000, 20000}, {1000000, 10000, 100000},
};

// The page: a child that shows the shared canvas and hands its commands to
// the status window.
class ConditionInfoPage : public ktCWindow {
 public:
  // The page keeps the address of the window's bitmap handle, not a copy, so it follows canvas_
  // and draws nothing while that is null. It does not own the bitmap.
  ConditionInfoPage(ktCWindow* parent, const HBITMAP* canvas) : ktCWindow("NRXC_CONDITIONINFOPAGEWINDOW_CNAME", parent, 0), canvas_(canvas) {
    style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  }
  int OnMessage(ktCMessage* msg) override {
    switch (msg->message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle, &ps);
        Copy(dc, RECT{0, 0, NRXCConditionInfoWindow::kCanvasWidth, NRXCConditionInfoWindow::kCanvasHeight});
        EndPaint(handle, &ps);
        return 1;
      }
      case WM_ERASEBKGND: {
        RECT update{0, 0, NRXCConditionInfoWindow::kCanvasWidth, NRXCConditionInfoWindow::kCanvasHeight};
        GetUpdateRect(handle, &update, FALSE);
        // Erasing copies the picture instead of filling with the class brush, so the background
        // does not flash through before WM_PAINT. The result 1 tells Windows the erase is done.
        Copy(reinterpret_cast<HDC>(msg->wParam), update);
        msg->result = 1;
        return 1;
      }
      default: return 0;
    }
  }
  int OnCommand(ktCMessage* msg, int, int) override {
    // Posted, not sent, so the button finishes its own click handling before the window redraws.
    // The number must match kForwardedCommand.
    if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), WM_USER + 205, msg->wParam, msg->lParam);
    return 1;
  }

 private:
  void Copy(HDC dc, const RECT& r) {
    if (!*canvas_) return;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, *canvas_);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, r.left, r.top, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
  }
  const HBITMAP* canvas_;
};

}  // namespace

// Static, so a window opened later starts on the tab last selected.
int NRXCConditionInfoWindow::currentTab_ = 0;

NRXCConditionInfoWindow::NRXCConditionInfoWindow(ktCWindow* parent)
    : NRXCToolPopupWindow(kClassName, parent, "状況表", nrxc::kMsgCloseConditionInfo, kClientWidth, kClientHeight) {
  style |= WS_CLIPSIBLINGS;
}

NRXCConditionInfoWindow::~NRXCConditionInfoWindow() {
  if (canvas_) DeleteObject(canvas_);
}

// Picks the smallest axis that holds n turns: 100 gives 100, 101 gives 250, 501 gives 1000. Beyond
// 1000 the axis stays at 1000 and PlotColumn caps the later records at the right edge.
NRXCGraphScale NRXCConditionInfoWindow::TurnScale(int n) {
  for (int x : {50, 100}) {
    if (x >= n) return {x, 1, 10};
  }
  if (250 >= n) return {250, 5, 50};
  if (500 >= n) return {500, 10, 50};
  return {1000, 10, 50};
}

NRXCGraphScale NRXCConditionInfoWindow::ValueScale(int64_t m, int tab) {
  const int rows = static_cast<int>(std::size(kValueScales));
  // Starts on the last row, so a value above 1000000 uses the largest scale and is capped by
  // DrawGraph. m = 0 takes the first row, which avoids a zero maximum as divisor.
  int row = rows - 1;
  for (int r = 0; r < rows; ++r) {
    if (kValueScales[r].maximum >= m) {
      row = r;
      break;
    }
  }
  // Row 5 is reached for m from 801 to 2000. On tab 2 the axis then ends at 1000, and larger
  // values are drawn at the top edge.
  if (row == 5 && tab == 2) return {1000, 10, 100};
  return kValueScales[row];
}

int NRXCConditionInfoWindow::PlotColumn(int r, int x) {
  if (r <= 0 || x <= 0) return 0;
  // The product is formed in 64 bits and rounded down: record 25 on a 50-turn axis lands at half
  // of kPlotColumns. On long axes several records can share a column.
  return static_cast<int>(std::min<int64_t>(int64_t{r} * kPlotColumns / x, kPlotColumns));
}

int NRXCConditionInfoWindow::TabField(int tab) {
  // The order must match kTabTexts, since both are indexed by the tab number.
  static const int fields[kTabCount] = {NRXCTurnStats::kBuildings,       NRXCTurnStats::kIncome,
                                        NRXCTurnStats::kTroops,          NRXCTurnStats::kTroopValue,
                                        NRXCTurnStats::kUnitsDestroyed,  NRXCTurnStats::kUnitsLost,
                                        NRXCTurnStats::kLossValue};
  return fields[std::clamp(tab, 0, kTabCount - 1)];
}

bool NRXCConditionInfoWindow::Create() {
  if (!NRXCToolPopupWindow::Create()) return false;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  // Uses the styles the created window really has, so that the client area comes out at exactly
  // the wanted size.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE)));
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  NRXCGame* game = TheGame();

  HDC dc = GetDC(handle);
  // Made from the window's DC: a bitmap compatible with a fresh memory DC would be monochrome.
  canvas_ = CreateCompatibleBitmap(dc, kCanvasWidth, kCanvasHeight);
  ReleaseDC(handle, dc);

  tab_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, kClientWidth,
                         kClientHeight, handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabId)), theApp.instance,
                         nullptr);
  if (tab_ && game) SendMessageA(tab_, WM_SETFONT, reinterpret_cast<WPARAM>(game->GetFont(kTabFont)), 0);
  for (int t = 0; t < kTabCount; ++t) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(kTabTexts[t]);
    SendMessageA(tab_, TCM_INSERTITEMA, t, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(tab_, TCM_SETCURSEL, currentTab_, 0);

  page_ = new ConditionInfoPage(this, &canvas_);
  page_->CreateAt({4, 24, kCanvasWidth, kCanvasHeight});
  // The page is a sibling of the tab control, not its child, and must lie above it to be seen.
  if (page_->GetHandle()) SetWindowPos(page_->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The side marks: the side's mark picture, lit while its line is drawn.
  int x = 8;
  for (int s = 0; s < 8; ++s) {
    if (!game || game->GetSide(s)->controller == 0) continue;
    // The id carries the side number while x advances only for sides with a controller. If only
    // sides 0 and 3 have one, they stand at 8 and 26 but keep ids kSideButtonId and kSideButtonId
    // + 3.
    marks_[s] = new NRXCMarkButton(page_, s, kSideButtonId + s, x, 424);
    sideButtons_[s] = marks_[s]->GetHandle();
    x += 18;
  }
  UpdateSideButtons();
  DrawGraph();
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RepaintPage();
  return true;
}

void NRXCConditionInfoWindow::UpdateSideButtons() {
  const NRXCGame* game = TheGame();
  visible_ = 0;
  const int v = game ? game->GetViewSide() : -1;
  if (game && v >= 0 && v < 8) {
    for (int s = 0; s < 8; ++s) {
      if (game->GetSide(s)->controller == 0) continue;
      // Rule option 32 reveals every side with a controller; otherwise only the viewing side and
      // its allies count. Viewing side 2 allied with side 4 gives 4 + 16 = 20.
      if (game->RuleOption(32) || s == v || game->IsAllied(s, v)) visible_ |= static_cast<uint8_t>(1 << s);
    }
  }
  for (int s = 0; s < 8; ++s) {
    if (!sideButtons_[s]) continue;
    const bool visible = (visible_ >> s) & 1;
    ShowWindow(sideButtons_[s], visible ? SW_SHOWNA : SW_HIDE);
    // shown_ is left alone here, so a side that is hidden and later visible again returns with the
    // player's earlier choice.
    SetLit(s, visible && ((shown_ >> s) & 1));
  }
}

void NRXCConditionInfoWindow::SetLit(int side, bool lit) {
  if (!marks_[side] || !sideButtons_[side]) return;
  marks_[side]->latched = lit ? 1 : 0;
  InvalidateRect(sideButtons_[side], nullptr, FALSE);
}

bool NRXCConditionInfoWindow::IsSideLit(int side) const {
  return side >= 0 && side < 8 && marks_[side] && marks_[side]->latched != 0;
}

void NRXCConditionInfoWindow::DrawGraph() {
  const NRXCGame* game = TheGame();
  if (!canvas_) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, canvas_);
  HBRUSH menu = GetSysColorBrush(COLOR_MENU);
  RECT left{0, 0, kPlotLeft, kCanvasHeight};
  RECT bottom{kPlotLeft, kPlotBottom - 6, kCanvasWidth, kCanvasHeight};
  RECT plot{kPlotLeft, 0, kCanvasWidth, kPlotBottom};
  FillRect(dc, &left, menu);
  FillRect(dc, &bottom, menu);
  // Filled last on purpose: the plot overlaps the top six rows of the bottom strip and must cover
  // them.
  FillRect(dc, &plot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!game) {
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return;
  }
  const int field = TabField(currentTab_);
  const int records = game->GetTurnStatsCount();
  int64_t m = 0;
  // The maximum runs over all eight sides, drawn or not, so switching a line on or off does not
  // change the value axis.
  for (int r = 0; r < records; ++r)
    for (int s = 0; s < 8; ++s) m = std::max<int64_t>(m, game->GetTurnStats(r)->Get(s, field));

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, game->GetFont(kLabelFont));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  char text[32];

  const NRXCGraphScale turns = TurnScale(game->Progress().turn);
  // A whole number of pixels per step keeps the marks evenly spaced; the division's remainder is
  // left over at the right end.
  const int turnPixels = turns.step * kPlotColumns / turns.maximum;
  for (int k = 1, c = turns.step; c <= turns.maximum; ++k, c += turns.step) {
    const int x = kPlotLeft - 1 + k * turnPixels;
    const bool labelled = c % turns.label == 0;
    MoveToEx(dc, x, kPlotBottom, nullptr);
    LineTo(dc, x, kPlotBottom + (labelled ? 4 : 2));
    if (labelled) {
      std::snprintf(text, sizeof text, "%d", c);
      RECT r{x - 12, 412, x + 12, 424};
      DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }

  const NRXCGraphScale values = ValueScale(m, currentTab_);
  const int valuePixels = values.step * kPlotHeight / values.maximum;
  for (int k = 1, v = values.step; v <= values.maximum; ++k, v += values.step) {
    const int y = kPlotBottom - k * valuePixels;
    if (v % values.label == 0) {
      MoveToEx(dc, 58, y, nullptr);
      LineTo(dc, 62, y);
      std::snprintf(text, sizeof text, "%d", v);
      RECT r{0, y - 6, 60, y + 6};
      DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    } else {
      MoveToEx(dc, 64, y, nullptr);
      LineTo(dc, 66, y);
    }
  }

  auto height = [&](int64_t value) {
    // With a maximum of 200, a value of 50 gives a quarter of kPlotHeight. Only the upper end is
    // capped; a negative value gives a negative height.
    return static_cast<int>(std::min<int64_t>(kPlotHeight, value * kPlotHeight / values.maximum));
  };
  for (int s = 0; s < 8; ++s) {
    if (!((shown_ & visible_) >> s & 1) || records == 0) continue;
    HPEN pen = CreatePen(PS_SOLID, 1, *SideColor(s + 1));
    HGDIOBJ previousPen = SelectObject(dc, pen);
    int previousColumn = 0;
    // Record 0 is the starting point at column 0, which is why the loop below begins at record 1.
    int previousHeight = height(game->GetTurnStats(0)->Get(s, field));
    int64_t sum = 0;
    int count = 0;
    int column = -1;
    // Draws one segment to the average of the records gathered for a column: 10, 20 and 30 in one
    // column are drawn as 20. The empty check covers the first call, when column is still -1.
    auto flush = [&] {
      if (count == 0) return;
      const int h = height(sum / count);
      // Two points at or below zero leave no line along the base, but the position still moves on,
      // so the next rise starts from the right column.
      if (previousHeight > 0 || h > 0) {
        MoveToEx(dc, previousColumn + kPlotLeft, kPlotBottom - previousHeight, nullptr);
        LineTo(dc, column + kPlotLeft, kPlotBottom - h);
      }
      previousHeight = h;
      previousColumn = column;
      sum = 0;
      count = 0;
    };
    for (int r = 1; r < records; ++r) {
      const int c = PlotColumn(r, turns.maximum);
      // The flush must come before column is updated, because it draws at the column the sum
      // belongs to.
      if (c != column) flush();
      column = c;
      sum += game->GetTurnStats(r)->Get(s, field);
      ++count;
    }
    // The loop flushes only when the column changes, so the last column is still pending here.
    flush();
    // A pen must be out of the DC before it can be deleted.
    SelectObject(dc, previousPen);
    DeleteObject(pen);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  // A bitmap can be selected into only one DC at a time; the page's Copy could not select canvas_
  // if it stayed here.
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
}

void NRXCConditionInfoWindow::RepaintPage() {
  if (page_ && page_->GetHandle()) {
    InvalidateRect(page_->GetHandle(), nullptr, TRUE);
    // Paints at once instead of waiting for the queue to run empty.
    UpdateWindow(page_->GetHandle());
  }
}

void NRXCConditionInfoWindow::SelectTab(int tab) {
  if (tab < 0 || tab >= kTabCount || tab == currentTab_) return;
  currentTab_ = tab;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not call back into SelectTab.
  if (tab_) SendMessageA(tab_, TCM_SETCURSEL, tab, 0);
  UpdateSideButtons();
  DrawGraph();
  RepaintPage();
}

void NRXCConditionInfoWindow::ToggleSide(int side) {
  if (side < 0 || side >= 8) return;
  // Flips one bit: from 255, side 3 gives 247, and a second click restores 255. visible_ does not
  // change, so the buttons need no full update.
  shown_ ^= static_cast<uint8_t>(1 << side);
  SetLit(side, ((shown_ >> side) & 1) != 0);
  DrawGraph();
  RepaintPage();
}

int NRXCConditionInfoWindow::OnNotify(ktCMessage* msg, int id, NMHDR* header) {
  if (id == kTabId && header && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
    // TCN_SELCHANGE arrives after the control has switched, so the current selection is already
    // the new tab.
    SelectTab(static_cast<int>(SendMessageA(tab_, TCM_GETCURSEL, 0, 0)));
    msg->result = 0;
    return 1;
  }
  return 0;
}

int NRXCConditionInfoWindow::OnCommand(ktCMessage*, int id, int) {
  if (id >= kSideButtonId && id < kSideButtonId + 8) {
    ToggleSide(id - kSideButtonId);
    return 1;
  }
  return 0;
}

int NRXCConditionInfoWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case nrxc::kMsgWindowRefresh:
      UpdateSideButtons();
      DrawGraph();
      RepaintPage();
      return NRXCToolPopupWindow::OnMessage(msg);
    // Redraws the graph from the current statistics but keeps visible_ as last computed; the full
    // refresh above also updates the side marks.
    case kRedrawGraph:
      DrawGraph();
      RepaintPage();
      return NRXCToolPopupWindow::OnMessage(msg);
    case kRepaintPage: RepaintPage(); return 1;
    case kForwardedCommand: return OnCommand(msg, LOWORD(msg->wParam), HIWORD(msg->wParam));
    case WM_RBUTTONDOWN: RequestClose(); return 1;
    case WM_RBUTTONUP: return 1;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 1;
    case WM_PARENTNOTIFY:
      // A right click on a child control is reported here, so it closes the window just as one on
      // the window itself does.
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) RequestClose();
      return 0;
    case WM_ERASEBKGND:
      // The page over the erased frame area comes back once the erase is done.
      PostMessageA(handle, kRepaintPage, 0, 0);
      return 0;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
      // Only a change in the Z order needs the page painted again; plain moves and sizes carry
      // SWP_NOZORDER and are skipped.
      if (pos && !(pos->flags & SWP_NOZORDER)) RepaintPage();
      return NRXCToolPopupWindow::OnMessage(msg);
    }
    case WM_DESTROY:
      // Asks for the first child anew each time, because the one just destroyed can no longer lead
      // to the next.
      for (HWND child = GetWindow(handle, GW_CHILD); child; child = GetWindow(handle, GW_CHILD)) DestroyWindow(child);
      // The pointers are cleared so that a later RepaintPage or SetLit finds nothing to use. The
      // canvas stays until the destructor.
      page_ = nullptr;
      for (int s = 0; s < 8; ++s) marks_[s] = nullptr, sideButtons_[s] = nullptr;
      return NRXCToolPopupWindow::OnMessage(msg);
    default: return NRXCToolPopupWindow::OnMessage(msg);
  }
}
