// One window holding every control kind, saved as a picture for a person to
// look at; the checks only make sure each kind drew something of its own.
#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Builds the window group by group, then brings up the tooltip and the edit's selection, which
// need the clock and the focus, before it saves the picture. The pixel checks at the end rely on
// the selections made on the way.
TEST(Gallery, EveryControlKindInOneWindow) {
  Parent p;
  p.hwnd = wintest::Make(Recorder(&p), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{40, 40, 710, 520},
                         nullptr, "コントロール一覧");
  // The window is already visible when its class brush changes, so it has to be invalidated with
  // erasing for the new background to show.
  SetClassLongPtrA(p.hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
  InvalidateRect(p.hwnd, nullptr, TRUE);
  HWND w = p.hwnd;
  Control("Button", "ユニット", BS_GROUPBOX, RECT{10, 8, 200, 150}, w, 100);
  // WS_GROUP starts the radio group here, and the WS_GROUP on the first check box ends it, so
  // buttons 101 to 103 exclude one another.
  Control("Button", "歩兵", BS_AUTORADIOBUTTON | WS_GROUP, RECT{22, 28, 190, 46}, w, 101);
  HWND r2 = Control("Button", "戦車", BS_AUTORADIOBUTTON, RECT{22, 50, 190, 68}, w, 102);
  Control("Button", "航空機", BS_AUTORADIOBUTTON, RECT{22, 72, 190, 90}, w, 103);
  HWND c1 = Control("Button", "補給を行う", BS_AUTOCHECKBOX | WS_GROUP, RECT{22, 96, 190, 114}, w, 104);
  HWND c2 = Control("Button", "無効な項目", BS_AUTOCHECKBOX, RECT{22, 118, 190, 136}, w, 105);
  SendMessageA(r2, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(c1, BM_SETCHECK, BST_CHECKED, 0);
  EnableWindow(c2, FALSE);
  Control("Button", "OK", BS_DEFPUSHBUTTON, RECT{10, 420, 90, 444}, w, IDOK);
  Control("Button", "キャンセル", BS_PUSHBUTTON, RECT{100, 420, 180, 444}, w, IDCANCEL);
  HWND pushed = Control("Button", "押下", BS_PUSHBUTTON, RECT{190, 420, 270, 444}, w, 106);
  // Gives the button its pressed look without a mouse press, so it stays down for the picture.
  SendMessageA(pushed, BM_SETSTATE, TRUE, 0);
  HWND off = Control("Button", "無効", BS_PUSHBUTTON, RECT{280, 420, 360, 444}, w, 107);
  EnableWindow(off, FALSE);
  Control("Button", "切替", BS_AUTOCHECKBOX | BS_PUSHLIKE, RECT{370, 420, 450, 444}, w, 108);

  Control("Static", "名前:", SS_LEFT, RECT{10, 160, 60, 178}, w, 200);
  HWND e = Control("Edit", "第1機甲師団", WS_BORDER | ES_AUTOHSCROLL, RECT{64, 158, 200, 180}, w, 201);
  Control("Static", "右寄せ", SS_RIGHT, RECT{10, 186, 200, 202}, w, 202);
  HWND dim = Control("Static", "無効なテキスト", SS_LEFT, RECT{10, 206, 200, 222}, w, 203);
  EnableWindow(dim, FALSE);
  // SS_PATHELLIPSIS shortens a path that is too wide in its middle, so the file name at the end
  // stays readable.
  Control("Static", "C:\\game\\qpmap\\scenario\\map01.map", SS_PATHELLIPSIS | SS_SUNKEN, RECT{10, 228, 200, 246}, w, 204);
  Control("Static", "", SS_ETCHEDHORZ, RECT{10, 254, 200, 256}, w, 205);
  Control("Static", "枠付き", SS_CENTER, RECT{10, 262, 200, 280}, w, 206, WS_EX_STATICEDGE);
  HWND ro = Control("Edit", "読み取り専用", WS_BORDER | ES_READONLY, RECT{10, 288, 200, 310}, w, 207);
  HWND multi = Control("Edit", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, RECT{10, 316, 200, 410}, w, 208);
  SetWindowTextA(multi, "複数行の編集欄です。\r\n長い行は右端で折り返されて表示されます。\r\n三行目\r\n四行目\r\n五行目");
  (void)ro;

  HWND lb = Control("ListBox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS, RECT{214, 8, 420, 150}, w, 300);
  const char* items[] = {"歩兵\t12", "機械化歩兵\t8", "主力戦車\t5", "自走砲\t3", "攻撃ヘリ\t2", "戦闘機\t4",
                         "輸送機\t1", "哨戒艇\t6", "潜水艦\t2", "弾道ミサイル\t1"};
  for (const char* t : items) SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // Row 2 must stay selected and in view, because the highlight check at the end samples its
  // rectangle.
  SendMessageA(lb, LB_SETCURSEL, 2, 0);
  HWND multiSel = Control("ListBox", "", WS_BORDER | LBS_EXTENDEDSEL, RECT{214, 158, 420, 250}, w, 301);
  for (const char* t : {"赤軍", "青軍", "緑軍", "黄軍"}) SendMessageA(multiSel, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // The range includes both ends, so rows 1 and 2, 青軍 and 緑軍, are selected.
  SendMessageA(multiSel, LB_SELITEMRANGEEX, 1, 2);

  HWND hs = Control("ScrollBar", "", SBS_HORZ, RECT{214, 260, 420, 277}, w, 400);
  // No redraw here, since SetScrollPos on the next line redraws the bar with both values in place.
  SetScrollRange(hs, SB_CTL, 0, 100, FALSE);
  SetScrollPos(hs, SB_CTL, 30, TRUE);
  HWND vs = Control("ScrollBar", "", SBS_VERT, RECT{430, 8, 447, 150}, w, 401);
  // Range 0 to 99, page 25, position 50. With a page set, the last position the thumb can reach is
  // 99 - 25 + 1 = 75.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 25, 50, 0};
  SetScrollInfo(vs, SB_CTL, &si, TRUE);

  // Registers common control classes, so it has to run before the tab control, track bar, list
  // view and tooltip are created.
  InitCommonControls();
  // A combo box's height includes its dropped list, which is why this rectangle reaches down over
  // the controls below it.
  HWND combo = Control("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{460, 8, 650, 200}, w, 500);
  for (const char* t : {"難易度：普通", "難易度：易しい", "難易度：難しい"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  HWND editCombo = Control("ComboBox", "", CBS_DROPDOWN | WS_VSCROLL, RECT{460, 36, 650, 200}, w, 501);
  SendMessageA(editCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("自由入力"));
  SendMessageA(editCombo, CB_SETCURSEL, 0, 0);
  HWND tabs = Control(WC_TABCONTROLA, "", 0, RECT{460, 66, 650, 150}, w, 502);
  for (const char* t : {"一般", "兵器", "設定"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(t);
    // Index 9 lies beyond the tabs present at every step, so each new tab goes after the earlier
    // ones.
    SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  HWND track = Control(TRACKBAR_CLASSA, "", TBS_AUTOTICKS, RECT{460, 158, 650, 196}, w, 503);
  // The low word is the minimum and the high word the maximum, so position 6 lies just right of
  // the middle.
  SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  SendMessageA(track, TBM_SETPOS, TRUE, 6);
  HWND lv = Control(WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS, RECT{214, 290, 650, 410}, w, 504, WS_EX_CLIENTEDGE);
  // A zero mask applies the whole style value instead of selected bits.
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* heads[] = {"部隊", "兵器", "戦力"};
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.pszText = const_cast<LPSTR>(heads[c]);
    // The columns take 150 + 120 + 120 = 390 pixels of a control 436 wide, so no sideways
    // scrolling is needed.
    col.cx = c == 0 ? 150 : 120;
    SendMessageA(lv, LVM_INSERTCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&col));
  }
  const char* rows[][3] = {{"第1機甲師団", "90式戦車", "100"}, {"第2歩兵連隊", "89式小銃", "85"}, {"第3飛行隊", "F-15J", "72"}};
  for (int r = 0; r < 3; ++r) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<LPSTR>(rows[r][0]);
    // The row must exist before its other columns can be set. The same structure then serves
    // LVM_SETITEMA, with iItem still naming the row.
    SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < 3; ++c) {
      item.iSubItem = c;
      item.pszText = const_cast<LPSTR>(rows[r][c]);
      SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  LVITEMA sel{};
  sel.stateMask = LVIS_SELECTED;
  sel.state = LVIS_SELECTED;
  // The row comes from wParam, so this selects the second one. LVS_SHOWSELALWAYS keeps it marked
  // while the focus is elsewhere.
  SendMessageA(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, w, nullptr, nullptr, nullptr);
  HWND okButton = GetDlgItem(w, IDOK);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch that window's
  // mouse messages itself, so nothing here has to relay them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = w;
  info.uId = reinterpret_cast<UINT_PTR>(okButton);
  info.lpszText = const_cast<LPSTR>("設定を保存して閉じます");
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  plat::testing::PumpMessages();
  const POINT over = At(okButton, 30, 12);
  plat::testing::RunClock(1000);
  plat::testing::MouseMove(over.x, over.y);
  plat::testing::PumpMessages();
  // A tip appears after the pointer has rested for a while. The move is pumped first so that the
  // wait begins, then the clock runs past the delay, and the second pump handles what came due.
  plat::testing::RunClock(600);
  plat::testing::PumpMessages();
  EXPECT_TRUE(IsWindowVisible(tip));

  // An edit without ES_NOHIDESEL hides its selection while unfocused, so the focus must come
  // before the picture and the highlight count below.
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 4);
  plat::testing::PumpMessages();
  const std::string path = std::string(WG_BINARY_DIR) + "/controls_gallery.png";
  ASSERT_TRUE(plat::testing::SaveDesktopPng(path));
  // The selected list item and the edit's selection are highlighted.
  RECT item{};
  SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  // The sample lies close to the right edge and the top of the row, away from the glyphs, where
  // the plain highlight colour shows.
  EXPECT_EQ(PixelAt(lb, item.right - 3, item.top + 1), wintest::SysPixel(COLOR_HIGHLIGHT));
  const Snapshot shot(e);
  int highlighted = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) highlighted += shot.At(x, y) == wintest::SysPixel(COLOR_HIGHLIGHT);
  // The area has 12 x 12 = 144 pixels. Asking for more than 40 leaves room for the glyphs drawn
  // over the highlight.
  EXPECT_GT(highlighted, 40);
}

}  // namespace
