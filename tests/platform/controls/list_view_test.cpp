/*
 * Drives a report-style list view with messages and simulated mouse and key input, then checks its
 * answers and the notices its parent recorded. Each test builds its own Parent and a fresh view of
 * three 80-pixel columns and three rows, and the expected numbers follow from that start. Header
 * notices and list notices both arrive as WM_NOTIFY, so the sender's handle tells them apart.
 */
#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Row r gets the parameter 100 + r and the text of r * 10 in column 1, so row 2 holds 102 and
// "20"; column 2 stays empty. The header's dividers lie at x = 80, 160 and 240, which the mouse
// tests rely on.
HWND MakeView(Parent* p, DWORD style) {
  InitCommonControls();
  HWND lv = Control(WC_LISTVIEWA, "", LVS_REPORT | style, RECT{10, 10, 310, 210}, p->hwnd, 20, WS_EX_CLIENTEDGE);
  const char* heads[] = {"兵器", "数", "備考"};
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<LPSTR>(heads[c]);
    col.cx = 80;
    col.iSubItem = c;
    SendMessageA(lv, LVM_INSERTCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&col));
  }
  for (int r = 0; r < 3; ++r) {
    const std::string name = "ユニット" + std::to_string(r);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = r;
    // The insert only reads the text, so the cast does no writing, and SendMessageA returns before
    // the local string dies.
    item.pszText = const_cast<LPSTR>(name.c_str());
    item.lParam = 100 + r;
    SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    const std::string count = std::to_string(r * 10);
    // The parameter belongs to the whole row, so only the text is left in the mask when the same
    // struct sets the subitem.
    item.mask = LVIF_TEXT;
    item.iSubItem = 1;
    item.pszText = const_cast<LPSTR>(count.c_str());
    SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  plat::testing::PumpMessages();
  return lv;
}

std::vector<int> NotifyCodes(const Parent& p, HWND from) {
  std::vector<int> out;
  for (const Notice& n : p.notices)
    if (n.msg == WM_NOTIFY && n.from == from) out.push_back(n.code);
  return out;
}

// The notification constants are unsigned values that wrap below zero, so callers cast them to int
// to match the recorded codes.
bool Has(const std::vector<int>& v, int code) { return std::find(v.begin(), v.end(), code) != v.end(); }

TEST(ListView, HeaderDoubleClickOnADividerSendsDividerDoubleClick) {
  Parent p;
  MakeParent(&p);
  HWND lv = MakeView(&p, 0);
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  char cls[32] = {};
  GetClassNameA(header, cls, sizeof cls);
  EXPECT_STREQ(cls, "SysHeader32");
  p.notices.clear();
  DoubleClickAt(header, 80, 5);  // the divider after the first column
  EXPECT_TRUE(Has(NotifyCodes(p, header), int(HDN_DIVIDERDBLCLICKA)));
  // The column was fitted to its widest text.
  const LRESULT width = SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0);
  EXPECT_NE(width, 80);
  EXPECT_GT(width, 20);
}

TEST(ListView, DraggingADividerResizesTheColumn) {
  Parent p;
  MakeParent(&p);
  HWND lv = MakeView(&p, 0);
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  // Grabs the divider that ends the second column and pulls it 40 pixels right, so column 1 goes
  // from 80 to 120.
  const POINT from = At(header, 160, 5), to = At(header, 200, 5);
  plat::testing::RunClock(1000);
  plat::testing::MouseDown(from.x, from.y);
  plat::testing::MouseMove(to.x, to.y);
  plat::testing::MouseUp(to.x, to.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 120);
  const std::vector<int> codes = NotifyCodes(p, header);
  EXPECT_TRUE(Has(codes, int(HDN_BEGINTRACKA)));
  EXPECT_TRUE(Has(codes, int(HDN_ENDTRACKA)));
}

TEST(ListView, ColumnClicksUnlessTheHeaderDoesNotSort) {
  for (DWORD style : {DWORD(0), DWORD(LVS_NOSORTHEADER)}) {
    Parent p;
    MakeParent(&p);
    HWND lv = MakeView(&p, style);
    HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
    p.notices.clear();
    // x = 120 is the middle of the second column, well away from the dividers at 80 and 160, so
    // the press cannot start a resize.
    ClickAt(header, 120, 5);
    EXPECT_EQ(Has(NotifyCodes(p, lv), int(LVN_COLUMNCLICK)), style == 0) << style;
  }
}

TEST(ListView, ItemsSubItemsAndParameters) {
  Parent p;
  MakeParent(&p);
  HWND lv = MakeView(&p, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 3);
  char buf[64] = {};
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 2;
  item.iSubItem = 1;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(buf, "20");
  // Although subitem 1 was asked for, the parameter is that of row 2.
  EXPECT_EQ(item.lParam, 102);
  // Inserting at an existing row adds a row; it never overwrites.
  LVITEMA extra{};
  extra.mask = LVIF_TEXT | LVIF_PARAM;
  extra.iItem = 1;
  extra.pszText = const_cast<LPSTR>("追加");
  extra.lParam = 7;
  EXPECT_EQ(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&extra)), 1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 4);
  // The insert at 1 pushed the old row 1 down to index 2.
  item.iItem = 2;
  item.iSubItem = 0;
  SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(buf, "ユニット1");

  // A click selects the row and tells the parent.
  RECT r{};
  // LVM_GETITEMRECT reads the wanted part from the left field before it overwrites the rectangle.
  r.left = LVIR_BOUNDS;
  SendMessageA(lv, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
  p.notices.clear();
  ClickAt(lv, 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 3);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  const std::vector<int> codes = NotifyCodes(p, lv);
  EXPECT_TRUE(Has(codes, int(LVN_ITEMCHANGED)));
  EXPECT_TRUE(Has(codes, int(NM_CLICK)));
  // The click on row 3 also gave it the focus, so the key moves the single selection up to row 2.
  Key(VK_UP);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
  SendMessageA(lv, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST(ListView, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent) {
  Parent p;
  std::vector<std::pair<UINT, ULONG_PTR>> drawn;
  int measured = 0;
  // The hook is set before the view exists, because an owner-drawn list asks for its row height
  // while it is being created.
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlType == ODT_LISTVIEW) {
      ++measured;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 24;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (di->CtlType != ODT_LISTVIEW) return std::nullopt;
      EXPECT_EQ(di->rcItem.bottom - di->rcItem.top, 24);
      drawn.emplace_back(di->itemID, di->itemData);
      return TRUE;
    }
    return std::nullopt;
  };
  MakeParent(&p);
  HWND lv = MakeView(&p, LVS_OWNERDRAWFIXED);
  EXPECT_GE(measured, 1);
  ASSERT_GE(drawn.size(), 3u);
  // Rows may be painted more than once, so only the last three draws are compared; they must end
  // with row 0 to row 2, each with its own parameter.
  EXPECT_EQ(drawn[drawn.size() - 3], (std::pair<UINT, ULONG_PTR>{0, 100}));
  EXPECT_EQ(drawn.back(), (std::pair<UINT, ULONG_PTR>{2, 102}));
  (void)lv;
}

}  // namespace
