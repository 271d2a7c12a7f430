/*
 * Exercises list boxes by clicks, keys, the wheel and messages, and compares their selection,
 * contents, scroll state and pixels with expected values. Small helpers fill a list under id 3,
 * find the middle of a row to click on, and read back the selection or the texts. Notices reach
 * the recording parent under the control's id, so tests that compare codes depend on distinct ids
 * and on when the record is cleared. Later tests check folder listings, when the scroll bar hides,
 * and how the border differs between lists made in code and in a dialog template.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/dialog_template_builder.h"
#include "support/temp_dir.h"
#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// Returns the selected indices of a multiple-selection list, up to 64. LB_GETSELITEMS answers
// LB_ERR, which is negative, for a single-selection list; clamping that to 0 gives an empty result
// instead of an invalid range.
std::vector<int> Selected(HWND lb) {
  int items[64];
  const int n = int(SendMessageA(lb, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(items)));
  return std::vector<int>(items, items + std::max(n, 0));
}

// Makes the list with id 3, which the tests pass to Codes, and adds 項目0, 項目1 and so on. Messages
// are pumped before returning, so callers start with pending work done. A test that calls this
// twice has to change one of the ids.
HWND Filled(Parent* p, DWORD style, int count, RECT r = RECT{10, 10, 160, 200}) {
  HWND lb = Control("ListBox", "", style, r, p->hwnd, 3);
  for (int i = 0; i < count; ++i) {
    const std::string t = "項目" + std::to_string(i);
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  plat::testing::PumpMessages();
  return lb;
}

// The rectangle is in client coordinates and follows scrolling, so the result can be clicked only
// while the row is in view.
int ItemY(HWND lb, int index) {
  RECT r{};
  SendMessageA(lb, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
  return (r.top + r.bottom) / 2;
}

TEST(ListBox, ExtendedSelectionWithShiftAndCtrlClicks) {
  Parent p;
  MakeParent(&p);
  HWND lb = Filled(&p, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER, 8);
  ClickAt(lb, 20, ItemY(lb, 1));
  EXPECT_EQ(Selected(lb), std::vector<int>{1});
  plat::testing::KeyDown(VK_SHIFT);
  ClickAt(lb, 20, ItemY(lb, 4));
  plat::testing::KeyUp(VK_SHIFT);
  // The plain click on 1 set the anchor, and the Shift-click selects everything from there to 4.
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 2, 3, 4}));
  plat::testing::KeyDown(VK_CONTROL);
  ClickAt(lb, 20, ItemY(lb, 2));
  ClickAt(lb, 20, ItemY(lb, 6));
  plat::testing::KeyUp(VK_CONTROL);
  plat::testing::PumpMessages();
  // Ctrl toggles single rows and keeps the rest: 2 leaves the selection and 6 joins it. The caret
  // goes to the row clicked last.
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 3, 4, 6}));
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 6);
  // A plain click starts over.
  ClickAt(lb, 20, ItemY(lb, 0));
  EXPECT_EQ(Selected(lb), std::vector<int>{0});
  const std::vector<int> codes = p.Codes(3);
  // One notice per click: the plain one, the Shift-click, two Ctrl-clicks and the plain one again.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 5);
  // Shift with the arrow keys extends from the anchor.
  KeyWith(VK_SHIFT, VK_DOWN);
  KeyWith(VK_SHIFT, VK_DOWN);
  // The last plain click moved the anchor to 0, so two steps down cover rows 0 to 2.
  EXPECT_EQ(Selected(lb), (std::vector<int>{0, 1, 2}));
}

TEST(ListBox, SingleSelectionNotifiesAndDoubleClicks) {
  Parent p;
  MakeParent(&p);
  HWND quiet = Filled(&p, 0, 3, RECT{200, 10, 300, 100});
  HWND lb = Filled(&p, LBS_NOTIFY, 5);
  // Filled gave both lists id 3. A different id for the one without LBS_NOTIFY keeps their notices
  // apart, so this must come before any click.
  SetWindowLongPtrA(quiet, GWLP_ID, 4);
  ClickAt(lb, 20, ItemY(lb, 2));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  DoubleClickAt(lb, 20, ItemY(lb, 3));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  // The first click brings the focus and a selection change. The double-click selects row 3 with
  // its first press and reports LBN_DBLCLK with the second. This is compared before the other list
  // is clicked, as that takes the focus away and can add a notice.
  EXPECT_EQ(p.Codes(3), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
  ClickAt(quiet, 20, ItemY(quiet, 1));
  EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(p.Codes(4).empty());
  // Messages change the selection silently.
  p.notices.clear();
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 0, 0), 0);
  // Index -1 clears the selection, and LB_ERR is its normal answer here, not a sign of failure.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(p.Codes(3).empty());
}

TEST(ListBox, ItemsTextAndDataFollowInsertionsAndDeletions) {
  Parent p;
  MakeParent(&p);
  HWND lb = Filled(&p, LBS_SORT, 0);
  for (const char* t : {"べ", "あ", "う"}) SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  char buf[32];
  SendMessageA(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  // LBS_SORT orders the three as あ, う, べ, whatever order they were added in.
  EXPECT_STREQ(buf, "あ");
  // LB_INSERTSTRING ignores the sort order and uses the index given, so the rows become あ, 挿入, う,
  // べ.
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("挿入")), 1);
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 1, 1234), TRUE);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), 1234);
  // The length counts bytes: two characters of two bytes each.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 1, 0), 4);
  // Starting from -1 searches from the first row. LB_FINDSTRINGEXACT needs the whole text to
  // match, while LB_FINDSTRING below accepts a beginning.
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("う")), 2);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("挿")), 1);
  SendMessageA(lb, LB_SETCURSEL, 3, 0);
  // The answer is the number of rows left. The selected べ was row 3, behind the deleted one, so
  // its index drops to 2.
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);  // the selected item moved up
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buf)), LB_ERR);
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST(ListBox, OwnerDrawnWithoutStringsKeepsDataAndMeasuresOnce) {
  Parent p;
  std::vector<ULONG_PTR> drawn;
  int measured = 0;
  // The handler has to be in place before the list is created, because a fixed-height owner-drawn
  // list asks for its row height during creation. Returning nullopt leaves other messages to the
  // parent's usual handling.
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == WM_MEASUREITEM) {
      ++measured;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 30;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      EXPECT_EQ(di->CtlType, UINT(ODT_LISTBOX));
      EXPECT_EQ(di->rcItem.bottom - di->rcItem.top, 30);
      drawn.push_back(di->itemData);
      return TRUE;
    }
    return std::nullopt;
  };
  MakeParent(&p);
  HWND lb = Control("ListBox", "", LBS_OWNERDRAWFIXED | LBS_NOTIFY, RECT{10, 10, 160, 100}, p.hwnd, 3);
  // Checked before any row is added: with LBS_OWNERDRAWFIXED one height serves every row.
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 30);
  // Without LBS_HASSTRINGS the list stores the lParam itself as item data and reads no text
  // through it.
  SendMessageA(lb, LB_ADDSTRING, 0, 0xBEEF);
  SendMessageA(lb, LB_ADDSTRING, 0, 0xCAFE);
  plat::testing::PumpMessages();
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), 0xCAFE);
  ASSERT_GE(drawn.size(), 2u);
  // Rows may have been painted more than once, so only the last two entries are compared; they
  // show drawing from top to bottom.
  EXPECT_EQ(drawn[drawn.size() - 2], 0xBEEFu);
  EXPECT_EQ(drawn.back(), 0xCAFEu);
  // With rows 30 pixels high, y = 45 falls in the second, which covers 30 to 59.
  ClickAt(lb, 5, 45);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  // Integral height: 90 pixels of client leave room for three whole items.
  RECT c;
  GetClientRect(lb, &c);
  EXPECT_EQ(c.bottom % 30, 0);
}

TEST(ListBox, KeyboardAndWheelScrollTheList) {
  Parent p;
  MakeParent(&p);
  HWND lb = Filled(&p, LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 40, RECT{10, 10, 160, 110});
  SetFocus(lb);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);  // the first key selects the caret item
  Key(VK_END);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 39);
  const LRESULT top = SendMessageA(lb, LB_GETTOPINDEX, 0, 0);
  // End scrolls just far enough to show row 39 at the bottom, so the top row depends on how many
  // rows fit in the window.
  EXPECT_GT(top, 30);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), top);
  const POINT pt = At(lb, 20, 20);
  plat::testing::MouseWheel(pt.x, pt.y, WHEEL_DELTA);
  plat::testing::PumpMessages();
  // One wheel notch away from the user moves the list up by three rows.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), top - 3);
  Key(VK_HOME);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
  // Typing a character jumps to the next item starting with it.
  SendMessageA(lb, LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("zebra"));
  plat::testing::TypeText("z");
  plat::testing::PumpMessages();
  // The other rows begin with 項目, so the inserted one at index 5 is the single match for z.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 5);
}

TEST(ListBox, MultiColumnItemsFlowDownThenAcross) {
  Parent p;
  MakeParent(&p);
  HWND lb = Filled(&p, LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL, 12, RECT{10, 10, 210, 80});
  SendMessageA(lb, LB_SETCOLUMNWIDTH, 50, 0);
  const int h = int(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  RECT c;
  GetClientRect(lb, &c);
  // Whole rows in one column. Item number "rows" is therefore the first of the second column, at x
  // = 50 and y = 0.
  const int rows = c.bottom / h;
  RECT r{};
  SendMessageA(lb, LB_GETITEMRECT, WPARAM(rows), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 0);
  // x = 60 lies in the second column, which covers 50 to 99.
  ClickAt(lb, 60, h / 2);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), rows);
  SetFocus(lb);
  Key(VK_RIGHT);
  // Right moves one column, that is "rows" items further, from rows to 2 * rows. This needs 2 *
  // rows to be a valid index among the 12 items.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2 * rows);
}

TEST(ListBox, TabStopsAlignColumns) {
  Parent p;
  MakeParent(&p);
  HWND lb = Control("ListBox", "", LBS_USETABSTOPS, RECT{10, 10, 210, 80}, p.hwnd, 3);
  // A horizontal dialog unit is a quarter of the average character width, so 60 units make 15
  // widths. At 6 pixels each the stop is at 90, inside the range searched for the second column.
  const int stops[1] = {60};  // dialog units
  SendMessageA(lb, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
  SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a\tb"));
  plat::testing::PumpMessages();
  const Snapshot shot(lb);
  // Nothing drawn between the first column and the tab stop.
  int darkGap = 0, darkAfter = 0;
  const int h = int(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  for (int y = 0; y < h; ++y) {
    // The scan starts at 14 to step over the "a" at the left edge.
    for (int x = 14; x < 40; ++x)
      if ((shot.At(x, y) & 0xFF) < 0x80) ++darkGap;
    for (int x = 40; x < 120; ++x)
      if ((shot.At(x, y) & 0xFF) < 0x80) ++darkAfter;
  }
  EXPECT_EQ(darkGap, 0);
  EXPECT_GT(darkAfter, 0);
}

// The bar a list was made with hides while its items fit and comes back
// when they no longer do; LBS_DISABLENOSCROLL keeps it, disabled.
TEST(ListBox, ItsScrollBarHidesWhileTheItemsFit) {
  Parent p;
  MakeParent(&p);
  // Runs the same steps without and with LBS_DISABLENOSCROLL, so keep != 0 is also the expected
  // answer while the items fit.
  for (DWORD keep : {DWORD(0), DWORD(LBS_DISABLENOSCROLL)}) {
    HWND list = Control("ListBox", "", WS_VSCROLL | LBS_NOINTEGRALHEIGHT | keep, RECT{10, 10, 150, 110}, p.hwnd, 7);
    // Hiding the bar clears WS_VSCROLL from the window style, so the live style tells whether it
    // is shown.
    auto barShown = [&] { return bool(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL); };
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    EXPECT_EQ(barShown(), keep != 0) << keep;
    for (int i = 0; i < 30; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
    EXPECT_TRUE(barShown()) << keep;
    // Going back to one row checks that the bar hides again after having been needed, not just at
    // the start.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    EXPECT_EQ(barShown(), keep != 0) << keep;
    DestroyWindow(list);
  }
}

}  // namespace

namespace {

// Reads the rows in list order. LB_GETTEXT is not told the size of the buffer, so MAX_PATH has to
// be enough for the longest row; file names fit.
std::vector<std::string> Texts(HWND lb) {
  std::vector<std::string> out;
  const int n = int(SendMessageA(lb, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[MAX_PATH] = {};
    SendMessageA(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// LB_DIR lists the names of a folder that match the mask and the attributes,
// subfolders in brackets, and answers the index of the last name added.
TEST(ListBox, DirListsTheMatchingNamesOfAFolder) {
  wgtest::TempDir dir;
  dir.Write("a.txt", "a");
  dir.Write("B.TXT", "b");
  dir.Write("readme.doc", "r");
  dir.Write("sub/inner.txt", "i");
  // Files without special attributes are listed unless DDL_EXCLUSIVE is given, which is why
  // readme.doc appears beside the folders in the fourth case. That case also shows that the mask
  // does not filter folders: [..] and [sub] are listed under *.doc.
  struct Case {
    UINT attributes;
    std::string spec;  // below the folder
    std::vector<std::string> names;
  } cases[] = {
      {DDL_READWRITE, "*.txt", {"a.txt", "B.TXT"}},
      {DDL_READWRITE, "*.*", {"a.txt", "B.TXT", "readme.doc"}},
      {DDL_READWRITE, "", {"a.txt", "B.TXT", "readme.doc"}},  // the folder alone: all of it
      {DDL_DIRECTORY, "*.doc", {"[..]", "[sub]", "readme.doc"}},
      {DDL_DIRECTORY | DDL_EXCLUSIVE, "*.*", {"[..]", "[sub]"}},
      {DDL_ARCHIVE | DDL_EXCLUSIVE, "*.txt", {"a.txt", "B.TXT"}},
      {DDL_READWRITE, "*.none", {}},
      {DDL_READWRITE, "missing/*.*", {}},
  };
  Parent p;
  MakeParent(&p);
  for (const Case& c : cases) {
    // A new list for each case, since LB_DIR adds to the rows already there.
    HWND lb = Control("ListBox", "", LBS_SORT | LBS_HASSTRINGS | WS_VSCROLL, RECT{10, 10, 160, 200}, p.hwnd, 3);
    const std::string spec = c.spec.empty() ? dir.path() : dir / c.spec;
    const LRESULT last = SendMessageA(lb, LB_DIR, c.attributes, reinterpret_cast<LPARAM>(spec.c_str()));
    const std::vector<std::string> names = Texts(lb);
    // The list's own sort order can differ from std::sort, which compares bytes and puts B.TXT
    // before a.txt. Sorting copies of both sides compares the names alone and leaves the list
    // order intact for the index check.
    std::vector<std::string> sorted = names, expected = c.names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << c.spec << " " << c.attributes;
    if (c.names.empty()) {
      EXPECT_EQ(last, LB_ERR) << c.spec;
    } else {
      // The last name added sits at the index answered.
      ASSERT_GE(last, 0) << c.spec;
      // In a sorted list the last name added can land on any row, so the index is only checked to
      // be a valid one.
      ASSERT_LT(size_t(last), names.size());
    }
    DestroyWindow(lb);
  }
}

}  // namespace

namespace {

// TRUE for WM_INITDIALOG lets the dialog set its default focus; zero for other messages leaves
// them to the dialog's default handling.
INT_PTR CALLBACK TemplateDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Dark pixels of the glyph inside the up arrow of a window's vertical bar
// (its frame left out): none while the arrow is drawn inactive.
int DarkUpArrowPixels(HWND list) {
  // The bar lies outside the client area, just right of it, so its pixels are read at x values
  // from c.right on.
  RECT c;
  GetClientRect(list, &c);
  const Snapshot shot(list);
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  int dark = 0;
  // Leaving out 3 pixels on every side skips the button's frame. Only pure black counts, so a
  // greyed glyph adds nothing.
  for (int y = 3; y < arrow - 3; ++y)
    for (int x = c.right + 3; x < c.right + arrow - 3; ++x)
      if ((shot.At(x, y) & 0xFFFFFF) == 0) ++dark;
  return dark;
}

// A program's bordered list of fixed rows, made as tall as its rows and the
// thin border above and below: it shows them all, so its bar hides, or with
// LBS_DISABLENOSCROLL stays disabled; one row more brings the working bar.
TEST(ListBox, AListSizedForItsRowsAndBorderNeedsNoScrollBar) {
  Parent p;
  MakeParent(&p, 600, 300);
  // In each case, shown is compared with the WS_VSCROLL bit and enabled with the look of the
  // arrow. Where the bar is hidden, enabled is not looked at.
  struct Case {
    DWORD keep;
    int rows;   // the list is made for this many
    int items;  // and holds this many
    bool shown, enabled;
  };
  const Case cases[] = {
      {0, 2, 2, false, false},
      {0, 2, 3, true, true},
      {LBS_DISABLENOSCROLL, 2, 2, true, false},
      {LBS_DISABLENOSCROLL, 2, 3, true, true},
      {LBS_DISABLENOSCROLL, 5, 1, true, false},
  };
  const int row = 18;
  for (const Case& c : cases) {
    // Room for the rows and nothing more: two rows with a one-pixel border give 2 * 18 + 2 = 38.
    const int height = row * c.rows + 2 * GetSystemMetrics(SM_CYBORDER);
    HWND list = Control("ListBox", "",
                        WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_NOTIFY | c.keep,
                        RECT{10, 10, 300, 10 + height}, p.hwnd, 9);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < c.items; ++i) SendMessageA(list, LB_ADDSTRING, 0, 0);
    // The height is set after the rows were added, so the list has to decide again whether they
    // fit. With redraw still off, it must do so without relying on a paint.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, row);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off are not painted by themselves. Invalidating and pumping
    // brings the picture up to date before the arrow's pixels are read.
    InvalidateRect(list, nullptr, TRUE);
    plat::testing::PumpMessages();
    const std::string what = "rows " + std::to_string(c.rows) + " items " + std::to_string(c.items) +
                             (c.keep ? " kept" : "");
    RECT client, window;
    GetClientRect(list, &client);
    GetWindowRect(list, &window);
    // A thin line on every side, and the bar when shown.
    EXPECT_EQ(window.bottom - window.top - client.bottom, 2 * GetSystemMetrics(SM_CYBORDER)) << what;
    const bool shown = GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL;
    EXPECT_EQ(shown, c.shown) << what;
    // A visible bar narrows the client area by its width, so this also confirms that the style bit
    // and the real layout agree.
    EXPECT_EQ(window.right - window.left - client.right,
              2 * GetSystemMetrics(SM_CXBORDER) + (c.shown ? GetSystemMetrics(SM_CXVSCROLL) : 0))
        << what;
    // Without a bar, the pixels right of the client area are not an arrow, so they are not
    // examined.
    if (shown) {
      EXPECT_EQ(DarkUpArrowPixels(list) > 0, c.enabled) << what;
    }
    DestroyWindow(list);
  }
}

// A list box of a dialog template keeps the sunken edge of the dialog look.
TEST(ListBox, ABorderedListOfADialogTemplateIsDrawnSunken) {
  Parent p;
  MakeParent(&p);
  // The list made directly is the counterpart: it keeps WS_BORDER and gets no client edge.
  HWND code = Control("ListBox", "", WS_BORDER, RECT{10, 10, 110, 60}, p.hwnd, 4);
  EXPECT_EQ(GetWindowLongA(code, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_NE(GetWindowLongA(code, GWL_STYLE) & WS_BORDER, 0);
  wgtest::DialogTemplateBuilder b(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60);
  b.Item("ListBox", "", 10, WS_BORDER | WS_VSCROLL, 5, 5, 60, 40);
  HWND dialog = CreateDialogIndirectParamA(nullptr, b.Get(), p.hwnd, TemplateDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND item = GetDlgItem(dialog, 10);
  ASSERT_NE(item, nullptr);
  // For the template's list the thin border is exchanged for the sunken edge: the extended style
  // gains WS_EX_CLIENTEDGE and WS_BORDER is gone.
  EXPECT_NE(GetWindowLongA(item, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(GetWindowLongA(item, GWL_STYLE) & WS_BORDER, 0);
  RECT client, window;
  GetClientRect(item, &client);
  GetWindowRect(item, &window);
  // The measured frame is two edges high, so the change reaches the layout and not just the style
  // bits.
  EXPECT_EQ(window.bottom - window.top - client.bottom, 2 * GetSystemMetrics(SM_CYEDGE));
  DestroyWindow(dialog);
}

}  // namespace
