/*
 * Drives edit controls through window messages, typed text, keys and mouse clicks, and checks what
 * they hold, draw and report to their parent. A test makes the parent first, since the control is
 * its child and notices are recorded there under the child's id. Typed input travels through the
 * message queue, so messages have to be pumped before a result is read. Text is CP932: lengths,
 * limits and selection positions count bytes, two for a Japanese character.
 */
#include <gtest/gtest.h>

#include "tests/platform/controls/control_fixture.h"

using namespace ctltest;

namespace {

// The pointer form of EM_GETSEL gives full 32-bit positions, while its packed return value has 16
// bits for each end.
DWORD SelStart(HWND e) {
  DWORD a = 0, b = 0;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return a;
}
DWORD SelEnd(HWND e) {
  DWORD a = 0, b = 0;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return b;
}

TEST(Edit, TypedJapaneseTextReadsBackAsCp932AndBackspaceTakesWholeCharacters) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 210, 32}, p.hwnd, 5);
  ClickAt(e, 5, 5);
  ASSERT_EQ(GetFocus(), e);
  plat::testing::TypeText("戦車A");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(e), "戦車A");
  EXPECT_EQ(Text(e).size(), 5u);  // two double-byte characters and one single
  Key(VK_BACK);
  Key(VK_BACK);
  // The first Backspace takes the one-byte A, the second both bytes of 車, so 5 bytes become 4 and
  // then 2.
  EXPECT_EQ(Text(e), "戦");
  Key(VK_LEFT);
  EXPECT_EQ(SelStart(e), 0u);  // one step back over the two bytes
  plat::testing::TypeText("新");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(e), "新戦");
  const std::vector<int> codes = p.Codes(5);
  // Six edits: three typed characters, two Backspaces and the 新. Moving the caret with Left adds
  // none.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 6);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_UPDATE), 6);
}

TEST(Edit, SetWindowTextSendsUpdateThenChange) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "old", 0, RECT{10, 10, 210, 32}, p.hwnd, 5);
  // Drop whatever creation recorded, so that the two codes compared below come from
  // SetWindowTextA.
  p.notices.clear();
  SetWindowTextA(e, "新しい");
  EXPECT_EQ(p.Codes(5), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(Text(e), "新しい");
  EXPECT_EQ(SendMessageA(e, WM_GETTEXTLENGTH, 0, 0), 6);
  EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
}

TEST(Edit, LimitNeverSplitsADoubleByteCharacter) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "", ES_AUTOHSCROLL, RECT{10, 10, 210, 32}, p.hwnd, 5);
  // The limit counts bytes. あいう needs 6, so with 5 allowed the third character is left out whole
  // and 4 bytes stay; the one free byte later takes x, and y finds no room.
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("あいう"));
  EXPECT_EQ(Text(e), "あい");
  const std::vector<int> codes = p.Codes(5);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
  SetFocus(e);
  plat::testing::TypeText("x");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(e), "あいx");
  plat::testing::TypeText("y");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(e), "あいx");
}

TEST(Edit, SelectionByMessagesKeysAndMouse) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "abcdef", ES_AUTOHSCROLL, RECT{10, 10, 210, 32}, p.hwnd, 5);
  SendMessageA(e, EM_SETSEL, 1, 3);
  EXPECT_EQ(SelStart(e), 1u);
  EXPECT_EQ(SelEnd(e), 3u);
  // Without pointers the answer is the packed return value: start in the low word, end in the high
  // word.
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELONG(1, 3));
  // TRUE makes the replacement undoable, which the EM_UNDO below depends on.
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XY"));
  EXPECT_EQ(Text(e), "aXYdef");
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "abcdef");
  SendMessageA(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(SelEnd(e), 6u);

  SetFocus(e);
  Key(VK_HOME);
  KeyWith(VK_SHIFT, VK_RIGHT);
  KeyWith(VK_SHIFT, VK_RIGHT);
  EXPECT_EQ(SelStart(e), 0u);
  EXPECT_EQ(SelEnd(e), 2u);
  // Typing replaces the selected "ab", so the text shrinks from 6 characters to 5.
  plat::testing::TypeText("Z");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(e), "Zcdef");

  // A click past the end puts the caret there; a shift-click selects to it.
  ClickAt(e, 190, 8);
  EXPECT_EQ(SelStart(e), 5u);
  EXPECT_EQ(SelEnd(e), 5u);
  // Shift has to stay down during the click. The anchor remains at 5 and the caret goes to 0, yet
  // EM_GETSEL still reports the lower position first.
  plat::testing::KeyDown(VK_SHIFT);
  ClickAt(e, 1, 8);
  plat::testing::KeyUp(VK_SHIFT);
  plat::testing::PumpMessages();
  EXPECT_EQ(SelStart(e), 0u);
  EXPECT_EQ(SelEnd(e), 5u);
}

TEST(Edit, ReadOnlyNumberAndCaseStyles) {
  Parent p;
  MakeParent(&p);
  HWND ro = Control("Edit", "fixed", ES_READONLY, RECT{10, 10, 210, 32}, p.hwnd, 1);
  HWND num = Control("Edit", "", ES_NUMBER, RECT{10, 40, 210, 62}, p.hwnd, 2);
  HWND up = Control("Edit", "", ES_UPPERCASE, RECT{10, 70, 210, 92}, p.hwnd, 3);
  SetFocus(ro);
  plat::testing::TypeText("zz");
  Key(VK_BACK);
  EXPECT_EQ(Text(ro), "fixed");
  SetFocus(num);
  plat::testing::TypeText("1a2");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(num), "12");
  SetFocus(up);
  plat::testing::TypeText("abC");
  plat::testing::PumpMessages();
  EXPECT_EQ(Text(up), "ABC");
}

TEST(Edit, MultiLineWrapsAndCountsLines) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, RECT{10, 10, 110, 80}, p.hwnd, 1);
  SetWindowTextA(e, "one\r\ntwo\r\nthree words that will wrap around");
  const LRESULT lines = SendMessageA(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 6, 0), 1);
  // EM_GETLINE reads the buffer size from the first WORD and adds no terminator, so the text is
  // compared by its returned length.
  char buf[16] = {};
  *reinterpret_cast<WORD*>(buf) = sizeof buf - 1;
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_EQ(std::string(buf, 3), "two");
  // Enter types a line break; Up goes back to the line above.
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 3, 3);
  Key(VK_RETURN);
  EXPECT_EQ(Text(e).substr(0, 10), "one\r\n\r\ntwo");
  Key(VK_UP);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, SelStart(e), 0), 0);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMax, int(SendMessageA(e, EM_GETLINECOUNT, 0, 0)) - 1);
}

TEST(Edit, SingleLineWithoutAutoScrollStopsAtTheRightEdge) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "", 0, RECT{10, 10, 50, 32}, p.hwnd, 1);
  SetFocus(e);
  // Twenty wide letters cannot fit in 40 pixels. The loose bounds keep the check independent of
  // the exact font width.
  plat::testing::TypeText("WWWWWWWWWWWWWWWWWWWW");
  plat::testing::PumpMessages();
  const std::string t = Text(e);
  EXPECT_GT(t.size(), 0u);
  EXPECT_LT(t.size(), 20u);
}

TEST(Edit, BorderBecomesASunkenEdgeAndTextIsDrawn) {
  Parent p;
  MakeParent(&p);
  HWND e = Control("Edit", "iii", WS_BORDER, RECT{10, 10, 110, 32}, p.hwnd, 1);
  EXPECT_FALSE(GetWindowLongA(e, GWL_STYLE) & WS_BORDER);
  EXPECT_TRUE(GetWindowLongA(e, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  plat::testing::PumpMessages();
  RECT c;
  GetClientRect(e, &c);
  // The sunken edge takes two pixels on each side of the 100-pixel window.
  EXPECT_EQ(c.right, 100 - 4);
  // Some dark text pixels on the white field.
  const Snapshot shot(e);
  int dark = 0;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < 30; ++x)
      if ((shot.At(x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 3);
  EXPECT_EQ(shot.At(80, 5), wintest::SysPixel(COLOR_WINDOW));
}

}  // namespace
