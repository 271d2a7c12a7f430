// The dialog manager with the standard controls: the default push button
// that follows the focus, mnemonics, radio groups and check boxes.
#include <gtest/gtest.h>

#include <vector>

#include "support/dialog_template_builder.h"
#include "testing.h"
#include "windows.h"

namespace {

using wgtest::DialogTemplateBuilder;

constexpr int kName = 200;
constexpr int kEdit = 201;
constexpr int kApply = 202;
// The radio ids must stay consecutive, since CheckRadioButton takes the group as a first and a
// last id.
constexpr int kRadio1 = 210;
constexpr int kRadio2 = 211;
constexpr int kRadio3 = 212;
constexpr int kCheck = 220;

// Ids of the clicks in order of arrival. It is global because Proc gets no pointer to the fixture,
// and SetUp empties it for each test.
std::vector<int> g_commands;

// Records clicks and leaves the dialog open, so a test can press several buttons in turn. Enter's
// command for the default id is counted too, as BN_CLICKED is zero. Answering TRUE to
// WM_INITDIALOG lets the dialog manager focus the first tab stop, the edit field.
INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_commands.push_back(LOWORD(wParam));
  return msg == WM_INITDIALOG;
}

// The order of the items is part of the tests: it sets the tab order, and the label must stand
// right before the edit field for Alt+M to reach it. WS_GROUP on the first radio button and on the
// check box marks where the radio group begins and ends.
struct DialogControls : testing::Test {
  void SetUp() override {
    g_commands.clear();
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200, 120, "設定");
    b.Font(9, "ＭＳ Ｐゴシック")
        .Item("#130", "名前(&M):", kName, 0, 5, 7, 40, 8)
        .Item("#129", "", kEdit, WS_BORDER | WS_TABSTOP, 50, 5, 80, 12)
        .Item("#128", "適用(&A)", kApply, WS_TABSTOP, 140, 5, 50, 14)
        .Item("#128", "一", kRadio1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 5, 30, 40, 10)
        .Item("#128", "二", kRadio2, BS_AUTORADIOBUTTON, 5, 42, 40, 10)
        .Item("#128", "三", kRadio3, BS_AUTORADIOBUTTON, 5, 54, 40, 10)
        .Item("#128", "確認する(&C)", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 5, 70, 80, 10)
        .Item("#128", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 90, 100, 50, 14)
        .Item("#128", "キャンセル", IDCANCEL, WS_TABSTOP, 145, 100, 50, 14);
    dialog = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, Proc, 0);
    ASSERT_TRUE(dialog);
  }
  void TearDown() override { DestroyWindow(dialog); }

  // Keys as the program's loop would pass them to the dialog.
  void Keys(std::initializer_list<UINT> keys, bool alt = false) {
    if (alt) plat::testing::KeyDown(VK_MENU);
    for (UINT k : keys) {
      plat::testing::KeyDown(k);
      plat::testing::KeyUp(k);
    }
    if (alt) plat::testing::KeyUp(VK_MENU);
    MSG msg;
    // Empties the queue before returning, so a test can check focus and state right after Keys.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
  }
  // Asks the button how it sees itself, which can differ from the dialog's stored default id: a
  // focused push button takes the look over while DM_GETDEFID would still name another.
  bool LooksDefault(int id) {
    return (SendMessageA(GetDlgItem(dialog, id), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  }
  int Focus() { return GetDlgCtrlID(GetFocus()); }

  HWND dialog = nullptr;
};

TEST_F(DialogControls, TheDefaultLookFollowsAFocusedPushButtonAndReturnsToTheDefaultId) {
  EXPECT_EQ(Focus(), kEdit);
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_TRUE(LooksDefault(IDOK));
  Keys({VK_TAB});
  EXPECT_EQ(Focus(), kApply);
  EXPECT_TRUE(LooksDefault(kApply));
  EXPECT_FALSE(LooksDefault(IDOK));
  Keys({VK_RETURN});  // Enter presses the focused button
  Keys({VK_TAB});     // to the radio group: the default id's button looks default again
  EXPECT_EQ(Focus(), kRadio1);
  EXPECT_TRUE(LooksDefault(IDOK));
  EXPECT_FALSE(LooksDefault(kApply));
  Keys({VK_RETURN});  // elsewhere Enter presses the default id
  // Setting the id moves the default look at once, without any change of focus.
  SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_TRUE(LooksDefault(IDCANCEL));
  EXPECT_FALSE(LooksDefault(IDOK));
  Keys({VK_RETURN});
  EXPECT_EQ(g_commands, (std::vector<int>{kApply, IDOK, IDCANCEL}));
}

TEST_F(DialogControls, MnemonicsFocusTheFieldAfterALabelAndPressButtons) {
  Keys({VK_TAB, VK_TAB});
  EXPECT_EQ(Focus(), kRadio1);
  Keys({'M'}, true);  // Alt+M: the label's field
  EXPECT_EQ(Focus(), kEdit);
  Keys({'A'}, true);  // Alt+A: the button is pressed
  EXPECT_EQ(Focus(), kApply);
  Keys({'C'});  // on a button a plain letter is a mnemonic too
  EXPECT_EQ(Focus(), kCheck);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), UINT(BST_CHECKED));
  // Alt+M and tabbing onto the radio button add no command; just the two buttons that were pressed
  // do.
  EXPECT_EQ(g_commands, (std::vector<int>{kApply, kCheck}));
}

TEST_F(DialogControls, ArrowsChooseInsideARadioGroupAndCheckFunctionsSetTheButtons) {
  CheckRadioButton(dialog, kRadio1, kRadio3, kRadio1);
  SetFocus(GetDlgItem(dialog, kRadio1));
  Keys({VK_DOWN});
  EXPECT_EQ(Focus(), kRadio2);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio2), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio1), UINT(BST_UNCHECKED));
  // From the second button the first Up goes to the first, and the next wraps round to the third,
  // as the check box starts a new group.
  Keys({VK_UP, VK_UP});  // round the group
  EXPECT_EQ(Focus(), kRadio3);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio3), UINT(BST_CHECKED));
  CheckRadioButton(dialog, kRadio1, kRadio3, kRadio2);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio2), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio3), UINT(BST_UNCHECKED));
  EXPECT_TRUE(CheckDlgButton(dialog, kCheck, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), UINT(BST_CHECKED));
  // An id that no control has makes the setter fail and the query answer 0.
  EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 999), 0u);
}

}  // namespace
