/*
 * Drives button controls with simulated mouse, keyboard and messages, then checks their state and
 * the notifications their parent received. Each test makes a recording parent, adds controls with
 * known ids, and reads back the codes for an id in order of arrival. Input only takes effect once
 * messages are pumped, which the click and key helpers do themselves. Tests that press and release
 * separately must pump between the steps and move the test clock on, so that an earlier click is
 * not taken as the first half of a double click.
 */
#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

TEST(Button, AutoRadioInAPlainChildWindowUnchecksItsGroupOnly) {
  Parent p;
  MakeParent(&p);
  // The radio buttons live in a plain child window, not a dialog.
  Parent pane;
  // The pane has its own recorder because a control notifies its direct parent: the clicks below
  // show up in the pane's notices and not in those of p.
  pane.hwnd = wintest::Make(Recorder(&pane), WS_CHILD | WS_VISIBLE, RECT{10, 10, 300, 200}, p.hwnd);
  // WS_GROUP starts a group that runs up to the next sibling with the same style, so A, B and C
  // form one group and X begins another.
  HWND a = Control("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 0, 100, 20}, pane.hwnd, 1);
  HWND b = Control("Button", "B", BS_AUTORADIOBUTTON, RECT{0, 20, 100, 40}, pane.hwnd, 2);
  HWND c = Control("Button", "C", BS_AUTORADIOBUTTON, RECT{0, 40, 100, 60}, pane.hwnd, 3);
  HWND other = Control("Button", "X", BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 60, 100, 80}, pane.hwnd, 4);
  // Each group starts with one checked button, so the click on C has one to clear and one to leave
  // alone.
  SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
  plat::testing::PumpMessages();

  ClickAt(c, 5, 10);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  EXPECT_EQ(pane.Codes(3), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(GetFocus(), c);

  // This click moves the mark from C back to B, so the search for buttons to uncheck has to look
  // at later siblings as well as earlier ones.
  ClickAt(b, 5, 10);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Button, CheckBoxesToggleAndPlainOnesLeaveTheStateToTheOwner) {
  Parent p;
  MakeParent(&p);
  HWND autoBox = Control("Button", "auto", BS_AUTOCHECKBOX, RECT{10, 10, 150, 30}, p.hwnd, 1);
  HWND plain = Control("Button", "plain", BS_CHECKBOX, RECT{10, 40, 150, 60}, p.hwnd, 2);
  HWND tri = Control("Button", "three", BS_AUTO3STATE, RECT{10, 70, 150, 90}, p.hwnd, 3);
  plat::testing::PumpMessages();
  ClickAt(autoBox, 5, 10);
  // A plain check box only reports the click. The parent here does not answer with BM_SETCHECK, so
  // the box stays unchecked.
  ClickAt(plain, 5, 10);
  EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(p.Codes(2), std::vector<int>{BN_CLICKED});
  ClickAt(autoBox, 5, 10);
  EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Three clicks go once round the cycle: checked, indeterminate, then back to unchecked.
  for (int expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
    ClickAt(tri, 5, 10);
    EXPECT_EQ(SendMessageA(tri, BM_GETCHECK, 0, 0), expected);
  }
  // The keyboard: Space on the focused box.
  SetFocus(autoBox);
  // Two clicks have left the box unchecked, so one press of Space checks it.
  Key(VK_SPACE);
  EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Button, ReleasingOutsideTheButtonDoesNotClick) {
  Parent p;
  MakeParent(&p);
  HWND b = Control("Button", "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 34}, p.hwnd, IDOK);
  plat::testing::PumpMessages();
  // The button is 80 pixels wide, so client x 200 lies well outside it.
  const POINT in = At(b, 10, 10), out = At(b, 200, 10);
  plat::testing::RunClock(1000);
  plat::testing::MouseDown(in.x, in.y);
  plat::testing::PumpMessages();
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The button learns of a move outside its own area only because it captured the mouse on the
  // press. It must show itself released while the pointer is away.
  plat::testing::MouseMove(out.x, out.y);
  plat::testing::PumpMessages();
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  plat::testing::MouseUp(out.x, out.y);
  plat::testing::PumpMessages();
  EXPECT_TRUE(p.Codes(IDOK).empty());
  // A normal click still works afterwards, so the cancelled press left neither the capture nor the
  // pushed state behind.
  ClickAt(b, 10, 10);
  EXPECT_EQ(p.Codes(IDOK), std::vector<int>{BN_CLICKED});
}

TEST(Button, BmClickNotifiesOnlyWhenEnabled) {
  Parent p;
  MakeParent(&p);
  HWND b = Control("Button", "Go", BS_AUTOCHECKBOX, RECT{10, 10, 90, 34}, p.hwnd, 7);
  EnableWindow(b, FALSE);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_TRUE(p.Codes(7).empty());
  EnableWindow(b, TRUE);
  // BM_CLICK acts as a full click: it toggles the automatic box as well as notifying the parent
  // once.
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(p.Codes(7), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Button, OwnerDrawnButtonsDrawThroughTheParentAndReportDoubleClicks) {
  Parent p;
  std::vector<UINT> states;
  // This runs ahead of the recorder. An empty answer passes the message on, so the button's
  // WM_COMMAND codes are still recorded. It is set before the button exists in order to catch the
  // first drawing.
  p.extra = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg != WM_DRAWITEM) return std::nullopt;
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    EXPECT_EQ(di->CtlType, UINT(ODT_BUTTON));
    states.push_back(di->itemState);
    // The colour follows the selected state, so a pixel read from the screen later proves that the
    // pressed drawing reached the display.
    FillRect(di->hDC, &di->rcItem, GetSysColorBrush((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    return TRUE;
  };
  MakeParent(&p);
  HWND b = Control("Button", "", BS_OWNERDRAW, RECT{10, 10, 60, 40}, p.hwnd, 9);
  plat::testing::PumpMessages();
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back() & (ODS_SELECTED | ODS_FOCUS), 0u);

  const POINT in = At(b, 5, 5);
  plat::testing::RunClock(1000);
  plat::testing::MouseDown(in.x, in.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(states.back() & (ODS_SELECTED | ODS_FOCUS), UINT(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(PixelAt(b, 5, 5), wintest::SysPixel(COLOR_HIGHLIGHT));
  plat::testing::MouseUp(in.x, in.y);
  // Only 50 ms pass before the second press, which makes it a double click. An owner-drawn button
  // reports that without BS_NOTIFY, and the release that follows adds no second BN_CLICKED.
  plat::testing::RunClock(50);
  plat::testing::Click(in.x, in.y);
  plat::testing::PumpMessages();
  EXPECT_EQ(p.Codes(9), (std::vector<int>{BN_CLICKED, BN_DOUBLECLICKED}));

  EnableWindow(b, FALSE);
  plat::testing::PumpMessages();
  EXPECT_TRUE(states.back() & ODS_DISABLED);
}

TEST(Button, GroupBoxLetsClicksThroughToTheControlsInside) {
  Parent p;
  MakeParent(&p);
  Control("Button", "Group", BS_GROUPBOX, RECT{5, 5, 200, 100}, p.hwnd, 1);
  // The box lies wholly within the group box's rectangle and is its sibling, not its child. The
  // click lands at (20, 35) of the parent, a point that both cover.
  HWND box = Control("Button", "inside", BS_AUTOCHECKBOX, RECT{15, 25, 150, 45}, p.hwnd, 2);
  plat::testing::PumpMessages();
  ClickAt(box, 5, 10);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A plain static used as a page over another control (a tab control's
// page): the controls it holds take the click; its empty part lets the
// click through to the control below.
TEST(Button, ControlsOnATransparentPageTakeTheClick) {
  Parent p;
  MakeParent(&p);
  HWND below = Control("Button", "below", BS_PUSHBUTTON, RECT{0, 0, 300, 200}, p.hwnd, 1);
  ASSERT_NE(below, nullptr);
  HWND page = Control("Static", "", SS_LEFT, RECT{10, 30, 290, 190}, p.hwnd, 2);
  // Puts the page above the button in the stacking order. The two flags keep its place and size,
  // so the zeros are ignored.
  SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HWND box = Control("Button", "on the page", BS_AUTOCHECKBOX, RECT{10, 10, 150, 30}, page, 3);
  plat::testing::PumpMessages();
  ClickAt(box, 5, 10);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(p.Codes(1).empty());
  // Page point (200, 100) is past the check box and equals (210, 130) in the parent, which is
  // inside the button below.
  ClickAt(page, 200, 100);
  EXPECT_EQ(p.Codes(1), std::vector<int>{BN_CLICKED});
}

TEST(Button, FocusNotificationsNeedBsNotify) {
  Parent p;
  MakeParent(&p);
  HWND quiet = Control("Button", "q", BS_PUSHBUTTON, RECT{10, 10, 60, 30}, p.hwnd, 1);
  HWND loud = Control("Button", "l", BS_PUSHBUTTON | BS_NOTIFY, RECT{10, 40, 60, 60}, p.hwnd, 2);
  // Focus goes to the quiet button, to the loud one and back, so the loud one gains it once and
  // loses it once.
  SetFocus(quiet);
  SetFocus(loud);
  SetFocus(quiet);
  EXPECT_TRUE(p.Codes(1).empty());
  EXPECT_EQ(p.Codes(2), (std::vector<int>{BN_SETFOCUS, BN_KILLFOCUS}));
  EXPECT_EQ(SendMessageA(loud, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST(Button, FontSetIsTheFontGot) {
  Parent p;
  MakeParent(&p);
  HWND b = Control("Button", "x", BS_PUSHBUTTON, RECT{10, 10, 60, 30}, p.hwnd, 1);
  EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), 0);
  HFONT f = CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(b, WM_GETFONT, 0, 0)), f);
  // WM_SETFONT does not hand over ownership, so the font stays the test's to delete, after the
  // window that uses it is gone.
  DestroyWindow(b);
  DeleteObject(f);
}

}  // namespace
