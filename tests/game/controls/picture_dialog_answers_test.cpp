// The answers the picture dialogs share, for each kind of dialog: which
// right clicks end it, whether it is dragged by any point, and whether its
// buttons stand on the picture. A window that answered a message it should
// have left alone would close on the wrong click or lose its frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "classlib/window.h"
#include "game/controls/picture_window_support.h"

namespace {

// Names the settings under test; AnswersOf() turns each into the structure the dialogs pass.
enum Kind { kEditor, kPlain, kPage };

// kEditor takes the defaults through the default branch, so a changed default shows up in the
// editor rows. kPage uses the shared constant itself, not a copy of its values.
NRXCPictureDialogAnswers AnswersOf(Kind kind) {
  switch (kind) {
    case kPlain: return {.dragByAnyPoint = false, .transparentButtons = false};
    case kPage: return kPageDialogAnswers;
    default: return {};
  }
}

// One message sent to one kind of dialog, with the expected return value and whether the end
// callback runs.
struct AnswerCase {
  const char* name;
  Kind kind;
  UINT message;
  WPARAM wParam;
  int answer;  // -1: left to the dialog
  bool ends;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class PictureDialogAnswersTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PictureDialogAnswersTest, AnswersAsItsKindDoes) {
  const AnswerCase& c = GetParam();
  // Create() is not called: the answers are checked on a bare window object.
  ktCWindow dialog("STATIC", nullptr, 0);
  ktCMessage msg{c.message, c.wParam, 0, 0};
  // Counting the calls catches a dialog that is ended twice, and −1 cannot be mistaken for the
  // expected end value 0.
  int ended = 0, endedWith = -1;
  const int answer = AnswerPictureDialogMessage(
      dialog, &msg, nullptr,
      [&](int value) {
        ++ended;
        endedWith = value;
      },
      AnswersOf(c.kind));
  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(ended, c.ends ? 1 : 0);
  if (c.ends) {
    EXPECT_EQ(endedWith, 0);
  }
}

// A right press ends the editor and plain kinds, while the page kind waits for the release. A
// dialog dragged by any point reports its surface as caption, so Windows sends right clicks there
// as non-client messages; that is why those kinds answer them too. The plain kind leaves them to
// its real frame. For WM_PARENTNOTIFY, wParam carries the child's mouse message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureDialogAnswersTest,
    ::testing::Values(
        AnswerCase{"EditorCloseBox", kEditor, WM_CLOSE, 0, 1, true},
        AnswerCase{"EditorRightPress", kEditor, WM_RBUTTONDOWN, 0, 1, true},
        AnswerCase{"EditorRightPressOnSurface", kEditor, WM_NCRBUTTONDOWN, HTCAPTION, 1, true},
        AnswerCase{"EditorRightRelease", kEditor, WM_RBUTTONUP, 0, -1, false},
        AnswerCase{"EditorChildRightPress", kEditor, WM_PARENTNOTIFY, WM_RBUTTONDOWN, 1, true},
        AnswerCase{"EditorChildLeftPress", kEditor, WM_PARENTNOTIFY, WM_LBUTTONDOWN, -1, false},
        AnswerCase{"EditorOtherMessage", kEditor, WM_TIMER, 1, -1, false},
        AnswerCase{"PlainCloseBox", kPlain, WM_CLOSE, 0, 1, true},
        AnswerCase{"PlainRightPress", kPlain, WM_RBUTTONDOWN, 0, 1, true},
        AnswerCase{"PlainRightPressOnFrame", kPlain, WM_NCRBUTTONDOWN, HTCAPTION, -1, false},
        AnswerCase{"PlainHitTest", kPlain, WM_NCHITTEST, 0, -1, false},
        AnswerCase{"PlainButtonColours", kPlain, WM_CTLCOLORBTN, 0, -1, false},
        AnswerCase{"PlainChildRightPress", kPlain, WM_PARENTNOTIFY, WM_RBUTTONDOWN, 1, true},
        AnswerCase{"PageRightPress", kPage, WM_RBUTTONDOWN, 0, -1, false},
        AnswerCase{"PageRightRelease", kPage, WM_RBUTTONUP, 0, 1, true},
        AnswerCase{"PageRightPressOnSurface", kPage, WM_NCRBUTTONDOWN, HTCAPTION, -1, false},
        AnswerCase{"PageRightReleaseOnSurface", kPage, WM_NCRBUTTONUP, HTCAPTION, 1, true},
        AnswerCase{"PageChildRightPress", kPage, WM_PARENTNOTIFY, WM_RBUTTONDOWN, -1, false},
        AnswerCase{"PageButtonColours", kPage, WM_CTLCOLORBTN, 0, -1, false},
        AnswerCase{"PageCloseBox", kPage, WM_CLOSE, 0, 1, true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(PictureDialogAnswers, DraggedByAnyPointAndButtonsOnThePicture) {
  ktCWindow dialog("STATIC", nullptr, 0);
  ktCMessage hit{WM_NCHITTEST, 0, 0, 0};
  // The empty braces are the default answers, which have both dragging and transparent buttons
  // switched on.
  EXPECT_EQ(AnswerPictureDialogMessage(dialog, &hit, nullptr, [](int) {}, {}), 1);
  EXPECT_EQ(hit.result, HTCAPTION);
  ktCMessage colours{WM_CTLCOLORBTN, 0, 0, 0};
  EXPECT_EQ(AnswerPictureDialogMessage(dialog, &colours, nullptr, [](int) {}, {}), 1);
  // A null brush paints no background, so the dialog's picture stays visible behind the button.
  EXPECT_EQ(colours.result, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
}

// A WM_MOVING without its rectangle is answered, never followed.
TEST(PictureDialogAnswers, MovingWithoutARectangleIsSafe) {
  ktCWindow dialog("STATIC", nullptr, 0);
  // lParam is 0 where WM_MOVING normally carries a pointer to the window's RECT.
  ktCMessage moving{WM_MOVING, 0, 0, 0};
  EXPECT_EQ(AnswerPictureDialogMessage(dialog, &moving, nullptr, [](int) {}, kPageDialogAnswers), 1);
  // A 100 × 100 window far beyond the top left corner. The right edge has to move from −4900 to at
  // least 30, a shift of 4930 or more, and the width must still be 100: the window is moved, not
  // shrunk.
  RECT r{-5000, -5000, -4900, -4900};
  ktCMessage real{WM_MOVING, 0, reinterpret_cast<LPARAM>(&r), 0};
  EXPECT_EQ(AnswerPictureDialogMessage(dialog, &real, nullptr, [](int) {}, {}), 1);
  EXPECT_GE(r.right, 30);  // brought back onto the screen
  EXPECT_EQ(r.right - r.left, 100);
}

}  // namespace
