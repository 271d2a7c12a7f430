/*
 * Exercises the dialog manager: parsing templates, creating dialogs in dialog units, modal loops,
 * owner windows, focus movement and access to items by id. Templates are built in memory and
 * opened with small dialog procedures. Most modal tests post kGo from WM_INITDIALOG, so that their
 * real work runs inside the modal loop, and the procedure must call EndDialog there or on a later
 * command for the test to return. Procedures are plain functions or lambdas without captures, so
 * they reach the test's data through the DWLP_USER slot or through statics, which a test resets
 * before use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs/dialog_template.h"
#include "support/dialog_template_builder.h"
#include "testing.h"
#include "windows.h"

namespace {

using wgtest::DialogTemplateBuilder;

constexpr UINT kGo = WM_APP + 1;  // posted to a dialog to act once its loop runs
constexpr const char* kFieldClass = "WgTestField";

// A plain focusable item: what the dialog manager needs of a control to
// move the focus over it.
void RegisterFieldClass() {
  // Each test registers the class again, so the failure of later registrations is ignored.
  // DefWindowProcA also stores the window text, which the tests of item texts and numbers need.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = kFieldClass;
  RegisterClassA(&wc);
}

// Needs the class that the Dialogs fixture registers. The window starts visible and enabled, and
// the caller destroys it.
HWND MakeOwner(const char* title = "owner") {
  HWND owner = CreateWindowExA(0, "WgTestOwner", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
  return owner;
}

struct Dialogs : testing::Test {
  void SetUp() override {
    RegisterFieldClass();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WgTestOwner";
    RegisterClassA(&wc);
  }
};

// Records the commands a dialog gets and ends it with the command's id.
struct Recorder {
  // Command ids in the order they arrived.
  std::vector<int> commands;
  // Each pair is WM_KEYDOWN or WM_KEYUP with a virtual key.
  std::vector<std::pair<UINT, WPARAM>> keys;  // what to inject at kGo
  // Set to false when a test wants to see more than one command from the same dialog.
  bool endOnCommand = true;
};

// Finds its Recorder in DWLP_USER, where WM_INITDIALOG puts the creation parameter. Until then the
// slot is empty, so r may be used just for messages that come later, such as kGo and WM_COMMAND.
INT_PTR CALLBACK RecordingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<Recorder*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      PostMessageA(dialog, kGo, 0, 0);
      return TRUE;
    case kGo:
      // The keys are injected here and not in WM_INITDIALOG, so that they arrive while the modal
      // loop is running and pass through its key handling.
      for (auto [kind, vk] : r->keys) {
        if (kind == WM_KEYDOWN) plat::testing::KeyDown(UINT(vk));
        if (kind == WM_KEYUP) plat::testing::KeyUp(UINT(vk));
      }
      return TRUE;
    case WM_COMMAND:
      r->commands.push_back(LOWORD(wParam));
      if (r->endOnCommand) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default: return FALSE;
  }
}

std::vector<std::pair<UINT, WPARAM>> Press(UINT vk) { return {{WM_KEYDOWN, vk}, {WM_KEYUP, vk}}; }

TEST(DialogTemplates, PlainAndExtendedLayoutsReadTheSame) {
  for (bool extended : {false, true}) {
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 20, 200, 100, "設定", extended);
    b.Font(9, "ＭＳ Ｐゴシック")
        .Item("#128", "OK", IDOK, WS_TABSTOP | 1, 5, 6, 50, 14)
        .Item("msctls_trackbar32", "", 1001, WS_TABSTOP, 5, 30, 100, 15, WS_EX_CLIENTEDGE)
        .Item("#130", "名前(&N)", 1002, 0, 5, 50, 40, 8);
    plat::dialogs::DialogSpec spec;
    ASSERT_TRUE(plat::dialogs::ParseDialogTemplate(b.Get(), b.Size(), &spec)) << extended;
    EXPECT_EQ(spec.extended, extended);
    // DS_SETFONT was not among the styles passed in; it belongs to a template that names a font.
    EXPECT_EQ(spec.style, DWORD(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(spec.x, 10);
    EXPECT_EQ(spec.cy, 100);
    EXPECT_EQ(spec.caption, "設定");
    EXPECT_EQ(spec.pointSize, 9);
    EXPECT_EQ(spec.faceName, "ＭＳ Ｐゴシック");
    ASSERT_EQ(spec.items.size(), 3u);
    // The template holds just a number for this class, and the parser has to turn 128 into the
    // name Button, as it turns 130 into Static.
    EXPECT_EQ(spec.items[0].className, "Button");
    EXPECT_EQ(spec.items[0].title.name, "OK");
    EXPECT_EQ(spec.items[0].id, IDOK);
    EXPECT_EQ(spec.items[1].className, "msctls_trackbar32");
    EXPECT_EQ(spec.items[1].exStyle, DWORD(WS_EX_CLIENTEDGE));
    EXPECT_EQ(spec.items[1].cx, 100);
    EXPECT_EQ(spec.items[2].className, "Static");
    EXPECT_EQ(spec.items[2].title.name, "名前(&N)");
  }
}

TEST(DialogTemplates, EveryTruncationIsRefused) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION, 0, 0, 100, 50, "x");
  b.Font(9, "ＭＳ ゴシック").Item("#128", "OK", IDOK, 0, 1, 1, 20, 10).Item("#129", "", 7, 0, 1, 20, 20, 10);
  const std::vector<uint8_t> bytes = b.Bytes();
  plat::dialogs::DialogSpec spec;
  // The whole template must parse first, so that the refusals in the loop can come from nothing
  // but the missing bytes. Each shorter length has to be caught, which means the parser must check
  // what is left before it reads any field.
  ASSERT_TRUE(plat::dialogs::ParseDialogTemplate(bytes.data(), bytes.size(), &spec));
  for (size_t n = 1; n < bytes.size(); ++n)  // 0 stands for a template of unknown size
    EXPECT_FALSE(plat::dialogs::ParseDialogTemplate(bytes.data(), n, &spec)) << n;
  // An unknown predefined class number is damage too.
  DialogTemplateBuilder bad(WS_POPUP, 0, 0, 10, 10);
  // The predefined control classes are numbered 128 to 133, so 140 names none.
  bad.Item("#140", "", 1, 0, 0, 0, 5, 5);
  EXPECT_FALSE(plat::dialogs::ParseDialogTemplate(bad.Get(), bad.Size(), &spec));
}

TEST_F(Dialogs, DialogUnitsComeFromTheTemplateFont) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 160, 80, "単位");
  b.Font(9, "ＭＳ Ｐゴシック").Item(kFieldClass, "", 100, WS_TABSTOP, 8, 16, 40, 12);
  HWND dialog = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, nullptr, 0);
  ASSERT_TRUE(dialog);
  // A template's size is that of the client area, in units of a quarter of the font's average
  // character width and an eighth of its height. The bounds below are loose on purpose: they ask
  // for between 1 and 3 pixels per horizontal unit without fixing the font's exact metrics.
  RECT expected{0, 0, 160, 80};
  ASSERT_TRUE(MapDialogRect(dialog, &expected));
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
  // 9 points at 96 dots per inch are 12 pixels; the base units follow the font.
  EXPECT_GT(expected.right, 160 * 1);
  EXPECT_LT(expected.right, 160 * 3);
  // The same place as the item in the template, given as edges: 8 + 40 = 48 and 16 + 12 = 28.
  RECT item{8, 16, 48, 28};
  MapDialogRect(dialog, &item);
  RECT actual;
  GetWindowRect(GetDlgItem(dialog, 100), &actual);
  // GetWindowRect answers in screen coordinates; mapping the rectangle as two points brings it
  // into the dialog's client area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
  EXPECT_EQ(actual.left, item.left);
  EXPECT_EQ(actual.top, item.top);
  EXPECT_EQ(actual.right, item.right);
  EXPECT_EQ(actual.bottom, item.bottom);
  EXPECT_TRUE(SendMessageA(dialog, WM_GETFONT, 0, 0));
  // Without a font the system's base units apply.
  DialogTemplateBuilder plain(WS_POPUP, 0, 0, 40, 16);
  HWND other = CreateDialogIndirectParamA(nullptr, plain.Get(), nullptr, nullptr, 0);
  ASSERT_TRUE(other);
  GetClientRect(other, &client);
  const LONG units = GetDialogBaseUnits();
  // 40 units are ten character widths and 16 units two character heights. With base units of 8 by
  // 16 pixels the client area would be 80 by 32.
  EXPECT_EQ(client.right, MulDiv(40, LOWORD(units), 4));
  EXPECT_EQ(client.bottom, MulDiv(16, HIWORD(units), 8));
  DestroyWindow(dialog);
  DestroyWindow(other);
}

// The template has neither an OK nor a Cancel button, so both ids come from the dialog manager
// itself: Enter without a default id means IDOK, and Escape means IDCANCEL. The recorder ends the
// dialog with the id it received, which makes it the result.
TEST_F(Dialogs, EnterAndEscapeInAModalDialog) {
  struct Case {
    UINT key;
    int result;
  };
  for (const Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 100, 50, "確認");
    b.Item(kFieldClass, "", 100, WS_TABSTOP, 5, 5, 40, 12);
    Recorder r;
    r.keys = Press(c.key);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), nullptr, RecordingProc, reinterpret_cast<LPARAM>(&r)),
              c.result);
    EXPECT_EQ(r.commands, std::vector<int>{c.result});
  }
}

TEST_F(Dialogs, EnterPressesTheDefaultIdAndTheCloseBoxIsCancel) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 100, 50, "既定");
  b.Item(kFieldClass, "", 100, WS_TABSTOP, 5, 5, 40, 12);
  Recorder r;
  // The dialog has to outlive the first command, as the test waits for two.
  r.endOnCommand = false;
  HWND dialog = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, RecordingProc, reinterpret_cast<LPARAM>(&r));
  ASSERT_TRUE(dialog);
  // No button of the template is a default push button, so there is no default id yet.
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), 0);
  EXPECT_TRUE(SendMessageA(dialog, DM_SETDEFID, 100, 0));
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(100, DC_HASDEFID));
  // The key message is built by hand and given straight to the dialog manager, without passing
  // through the queue.
  MSG enter{GetDlgItem(dialog, 100), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageA(dialog, &enter));
  SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  // The close box's command may be posted, not sent, so the queue is emptied before the list is
  // checked.
  plat::testing::PumpMessages();
  EXPECT_EQ(r.commands, (std::vector<int>{100, IDCANCEL}));
  DestroyWindow(dialog);
}

TEST_F(Dialogs, ASecondEndDialogBeforeTheLoopReturnsReplacesTheResult) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "二度");
  auto proc = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) PostMessageA(dialog, kGo, 0, 0);
    if (msg == kGo) {
      // EndDialog does not leave the loop at once. It notes the result, and the loop returns after
      // this message has been handled, so the second value, 9, is the one that comes back.
      EndDialog(dialog, 7);
      EndDialog(dialog, 9);
    }
    return msg == WM_INITDIALOG;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), nullptr, proc, 0), 9);
}

TEST_F(Dialogs, EndDialogDuringInitialisationEndsBeforeTheDialogShows) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 50, "即終了");
  // Static because a lambda that serves as a dialog procedure cannot capture. It is set to 0 again
  // below for a test run more than once in one process.
  static std::atomic<int> shows{0};
  shows = 0;
  auto proc = [](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) EndDialog(dialog, 3);
    // A nonzero wParam means the window is being shown. The template asks for WS_VISIBLE, so this
    // would count one if ending early did not prevent it.
    if (msg == WM_SHOWWINDOW && wParam) ++shows;
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), nullptr, proc, 0), 3);
  EXPECT_EQ(shows.load(), 0);
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndGivesItBackTheActivation) {
  HWND owner = MakeOwner();
  HWND child = CreateWindowExA(0, kFieldClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr,
                               nullptr);
  SetActiveWindow(owner);
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "所有");
  struct Seen {
    HWND owner;
    // Starts as TRUE, so the test fails if kGo was never handled.
    BOOL enabledDuring = TRUE;
    HWND dialogOwner = nullptr;
    HWND active = nullptr;
  } seen{owner};
  auto proc = [](HWND dialog, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      // The state is sampled from kGo because by then the modal loop runs and the owner must
      // already be disabled.
      PostMessageA(dialog, kGo, 0, 0);
    }
    if (msg == kGo) {
      auto* s = reinterpret_cast<Seen*>(GetWindowLongPtrA(dialog, DWLP_USER));
      s->enabledDuring = IsWindowEnabled(s->owner);
      s->dialogOwner = GetWindow(dialog, GW_OWNER);
      s->active = GetActiveWindow();
      EndDialog(dialog, 1);
    }
    return msg == WM_INITDIALOG;
  };
  // A child window as owner stands for its top-level window.
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), child, proc, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_FALSE(seen.enabledDuring);
  EXPECT_EQ(seen.dialogOwner, owner);
  EXPECT_NE(seen.active, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Lets outstanding activation messages be handled before the active window is checked.
  plat::testing::PumpMessages();
  EXPECT_EQ(GetActiveWindow(), owner);
  // An owner that was already disabled stays disabled.
  EnableWindow(owner, FALSE);
  // The dialog may enable its owner again at the end just when it was the one that disabled it.
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), owner, proc, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_FALSE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(Dialogs, ModalDialogOnAWorkerThreadDisablesAndReenablesAnOwnerOnTheMainThread) {
  HWND owner = MakeOwner("main");
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "通知");
  std::atomic<bool> done{false};
  // The value -1 means not sampled yet, so a dialog that skipped kGo cannot pass for one that
  // found the owner disabled.
  std::atomic<int> enabledDuring{-1};
  std::atomic<INT_PTR> result{0};
  // Handed to the procedure by address. It stays valid because the thread is joined before this
  // function returns.
  struct Context {
    HWND owner;
    std::atomic<int>* enabledDuring;
  } context{owner, &enabledDuring};
  std::thread phase([&] {
    auto proc = [](HWND dialog, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
      if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        PostMessageA(dialog, kGo, 0, 0);
      }
      if (msg == kGo) {
        auto* c = reinterpret_cast<Context*>(GetWindowLongPtrA(dialog, DWLP_USER));
        *c->enabledDuring = IsWindowEnabled(c->owner) ? 1 : 0;
        // The keys are injected from the worker thread and must reach the dialog there: Enter
        // becomes a WM_COMMAND, which ends the dialog with 5.
        plat::testing::KeyDown(VK_RETURN);
        plat::testing::KeyUp(VK_RETURN);
      }
      if (msg == WM_COMMAND) EndDialog(dialog, 5);
      return msg == WM_INITDIALOG;
    };
    result = DialogBoxIndirectParamA(nullptr, b.Get(), owner, proc, reinterpret_cast<LPARAM>(&context));
    done = true;
  });
  // The main thread keeps its loop running, as the program's does.
  while (!done) {
    // Disabling, enabling and activating the owner can send messages to the thread that made it,
    // and the sender waits for the answer. Joining without pumping here could leave both threads
    // waiting for each other.
    plat::testing::PumpMessages();
    std::this_thread::yield();
  }
  phase.join();
  EXPECT_EQ(result.load(), 5);
  EXPECT_EQ(enabledDuring.load(), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(Dialogs, NestedModalLoopsEndInOrder) {
  DialogTemplateBuilder outerT(WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "外");
  DialogTemplateBuilder innerT(WS_POPUP | WS_CAPTION, 30, 30, 80, 40, "内");
  static std::vector<std::string> order;
  static HWND outer = nullptr;
  static const DLGTEMPLATE* inner = nullptr;
  order.clear();
  // Points into innerT, which therefore has to live until the outer dialog has returned.
  inner = innerT.Get();
  auto innerProc = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) PostMessageA(dialog, kGo, 0, 0);
    if (msg == kGo) {
      // Ending the outer dialog first cannot end it before the inner one returns.
      EndDialog(outer, 1);
      EndDialog(dialog, 2);
    }
    return msg == WM_INITDIALOG;
  };
  auto outerProc = [](HWND dialog, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      outer = dialog;
      // The inner dialog's procedure travels in the creation parameter, since this lambda cannot
      // capture it.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      PostMessageA(dialog, kGo, 0, 0);
    }
    if (msg == kGo) {
      auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_USER));
      // Runs the second modal loop inside the handler of the first. The outer loop cannot notice
      // that its dialog has ended until this call returns, so the inner result is recorded first.
      const INT_PTR r = DialogBoxIndirectParamA(nullptr, inner, dialog, proc, 0);
      order.push_back("inner " + std::to_string(r));
      order.push_back(IsWindowEnabled(dialog) ? "outer enabled" : "outer disabled");
    }
    return msg == WM_INITDIALOG;
  };
  const INT_PTR r = DialogBoxIndirectParamA(nullptr, outerT.Get(), nullptr, outerProc,
                                            reinterpret_cast<LPARAM>(static_cast<DLGPROC>(innerProc)));
  order.push_back("outer " + std::to_string(r));
  // The outer dialog is enabled again when the inner one closes, although EndDialog was already
  // called for it, and its result 1 survives the wait.
  EXPECT_EQ(order, (std::vector<std::string>{"inner 2", "outer enabled", "outer 1"}));
}

// The chain of the test below: an owner, a dialog on it and a dialog that
// one opens; what the owner's state was at each step.
struct NestedChain {
  // Statics, because both procedures are static functions that share them. The test sets owner and
  // inner before opening the outer dialog, and OuterProc sets outer before the inner dialog can
  // use it.
  static inline HWND owner = nullptr, outer = nullptr;
  static inline const DLGTEMPLATE* inner = nullptr;
  static inline std::vector<std::string> seen;
  // Adds one line with the moment's name and whether the owner is enabled just then.
  static void Note(const char* when) { seen.push_back(std::string(when) + (IsWindowEnabled(owner) ? " enabled" : " disabled")); }
  static INT_PTR CALLBACK InnerProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) PostMessageA(dialog, kGo, 0, 0);
    if (msg == kGo) {
      EndDialog(outer, 1);
      Note("outer ended");
      // Handles whatever is waiting in the queue, so that an owner enabled again too early by a
      // delayed message would show up in the next note.
      plat::testing::PumpMessages();
      Note("after a pump");
      EndDialog(dialog, 2);
    }
    return msg == WM_INITDIALOG;
  }
  static INT_PTR CALLBACK OuterProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
      outer = dialog;
      PostMessageA(dialog, kGo, 0, 0);
    }
    if (msg == kGo) {
      // The call blocks until the inner dialog ends. The note after it is taken while the outer
      // loop has still not returned, so the owner must be disabled there too.
      DialogBoxIndirectParamA(nullptr, inner, dialog, InnerProc, 0);
      Note("inner returned");
    }
    return msg == WM_INITDIALOG;
  }
};

// A dialog ended while a dialog it opened still runs keeps its own owner
// disabled until its loop has really ended: the owner takes no input while
// any loop of the chain runs (the owner of a settings window whose colour
// dialog is still open, say).
TEST_F(Dialogs, AnOwnerStaysDisabledWhileANestedLoopOutlivesTheEndOfItsDialog) {
  DialogTemplateBuilder outerT(WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "設定");
  DialogTemplateBuilder innerT(WS_POPUP | WS_CAPTION, 30, 30, 80, 40, "色");
  NestedChain::seen.clear();
  NestedChain::owner = MakeOwner("main");
  NestedChain::inner = innerT.Get();
  const INT_PTR r = DialogBoxIndirectParamA(nullptr, outerT.Get(), NestedChain::owner, NestedChain::OuterProc, 0);
  NestedChain::Note("outer returned");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(NestedChain::seen, (std::vector<std::string>{"outer ended disabled", "after a pump disabled",
                                                         "inner returned disabled", "outer returned enabled"}));
  DestroyWindow(NestedChain::owner);
}

// Without a nested loop the owner comes back at EndDialog itself, before
// the dialog hides, so that it is the window activated next.
TEST_F(Dialogs, EndDialogGivesTheOwnerBackAtOnceWhenNothingRunsInside) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "通知");
  static HWND owner = nullptr;
  static int enabledAtEnd = -1;
  owner = MakeOwner("main");
  enabledAtEnd = -1;
  auto proc = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) PostMessageA(dialog, kGo, 0, 0);
    if (msg == kGo) {
      EndDialog(dialog, 3);
      // Read directly after EndDialog, while the handler is still running, so it shows what that
      // call did and not what the end of the loop did.
      enabledAtEnd = IsWindowEnabled(owner) ? 1 : 0;
    }
    return msg == WM_INITDIALOG;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), owner, proc, 0), 3);
  EXPECT_EQ(enabledAtEnd, 1);
  DestroyWindow(owner);
}

TEST_F(Dialogs, InitDialogAnswerDecidesWhetherTheFirstTabStopGetsTheFocus) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 60, "焦点");
  // Item 100 is no tab stop and 101 is a disabled one, which leaves 102 as the first that can take
  // the focus.
  b.Item(kFieldClass, "", 100, 0, 5, 5, 40, 12)
      .Item(kFieldClass, "", 101, WS_TABSTOP | WS_DISABLED, 5, 20, 40, 12)
      .Item(kFieldClass, "", 102, WS_TABSTOP, 5, 35, 40, 12);
  static HWND seenFirst = nullptr;
  auto yes = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    // The wParam of WM_INITDIALOG names the control that will get the focus if the answer is TRUE.
    if (msg == WM_INITDIALOG) seenFirst = reinterpret_cast<HWND>(wParam);
    return msg == WM_INITDIALOG;
  };
  HWND d = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, yes, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(seenFirst, GetDlgItem(d, 102));
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 102));
  DestroyWindow(d);
  auto no = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    // The procedure picks the focus itself and answers FALSE, so the dialog manager must leave it
    // there, even on an item that is no tab stop.
    if (msg == WM_INITDIALOG) SetFocus(GetDlgItem(dialog, 100));
    return FALSE;
  };
  d = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, no, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 100));
  DestroyWindow(d);
}

TEST_F(Dialogs, HandledMessagesAnswerThroughTheResultSlotExceptTheDirectOnes) {
  DialogTemplateBuilder b(WS_POPUP, 0, 0, 50, 20);
  static HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  auto proc = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_USER + 5) {
      // A dialog procedure's return value just says whether the message was handled. The answer
      // for the sender goes into this slot and must be there before returning TRUE.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 42);
      return TRUE;
    }
    // Colour messages are an exception: the returned brush is itself the answer, and the slot is
    // not used.
    if (msg == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(brush);
    if (msg == WM_USER + 6) return TRUE;  // handled, result slot left 0
    return FALSE;
  };
  HWND d = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, proc, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(SendMessageA(d, WM_USER + 5, 0, 0), 42);
  // The 42 of the message before must not linger: the slot starts at 0 for each message.
  EXPECT_EQ(SendMessageA(d, WM_USER + 6, 0, 0), 0);
  EXPECT_EQ(SendMessageA(d, WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(brush));
  DestroyWindow(d);
}

TEST_F(Dialogs, TabAndArrowsMoveOverTabStopsAndInsideGroups) {
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 120, 120, "移動");
  // WS_GROUP splits the items into three groups: 1 to 4, then 5, then 6. Among them 1, 5 and 6 are
  // tab stops.
  b.Item(kFieldClass, "", 1, WS_TABSTOP | WS_GROUP, 5, 5, 40, 10)
      .Item(kFieldClass, "", 2, 0, 5, 20, 40, 10)
      .Item(kFieldClass, "", 3, WS_DISABLED, 5, 35, 40, 10)
      .Item(kFieldClass, "", 4, 0, 5, 50, 40, 10)
      .Item(kFieldClass, "", 5, WS_TABSTOP | WS_GROUP, 5, 65, 40, 10)
      .Item(kFieldClass, "", 6, WS_TABSTOP | WS_GROUP, 5, 80, 40, 10);
  auto proc = [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; };
  HWND d = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, proc, 0);
  ASSERT_TRUE(d);
  ShowWindow(GetDlgItem(d, 6), SW_HIDE);  // hidden items are passed over
  // Presses one key, with Shift held round it if asked, empties the queue through the dialog
  // manager and answers the id that then has the focus.
  auto key = [&](UINT vk, bool shift = false) {
    if (shift) plat::testing::KeyDown(VK_SHIFT);
    plat::testing::KeyDown(vk);
    plat::testing::KeyUp(vk);
    if (shift) plat::testing::KeyUp(VK_SHIFT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageA(d, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    return GetDlgCtrlID(GetFocus());
  };
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1);
  // Tab passes over 2 and 4, which are no tab stops, and over the disabled 3.
  EXPECT_EQ(key(VK_TAB), 5);
  EXPECT_EQ(key(VK_TAB), 1);         // round again, past the hidden 6
  EXPECT_EQ(key(VK_TAB, true), 5);   // Shift+Tab goes back
  EXPECT_EQ(key(VK_TAB, true), 1);
  EXPECT_EQ(key(VK_DOWN), 2);        // arrows stay in 1's group
  EXPECT_EQ(key(VK_DOWN), 4);        // past the disabled 3
  EXPECT_EQ(key(VK_DOWN), 1);        // and round
  EXPECT_EQ(key(VK_UP), 4);
  EXPECT_EQ(key(VK_RIGHT), 1);
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 5), FALSE), GetDlgItem(d, 5));  // alone in its group
  DestroyWindow(d);
}

TEST_F(Dialogs, ItemsByIdCarryTextsAndNumbers) {
  DialogTemplateBuilder b(WS_POPUP, 0, 0, 80, 40);
  b.Item(kFieldClass, "", 10, 0, 0, 0, 40, 10);
  HWND d = CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, nullptr, 0);
  ASSERT_TRUE(d);
  EXPECT_TRUE(SetDlgItemTextA(d, 10, "部隊"));
  char text[16];
  // The length counts bytes without the closing zero, and each of the two characters takes two
  // bytes in this text.
  EXPECT_EQ(GetDlgItemTextA(d, 10, text, sizeof text), 4u);
  EXPECT_STREQ(text, "部隊");
  EXPECT_FALSE(SetDlgItemTextA(d, 99, "x"));
  // A missing item gives length 0 and also empties the buffer, so the text read before does not
  // remain in it.
  EXPECT_EQ(GetDlgItemTextA(d, 99, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // The cases sit on the edges: 4294967295 is the largest unsigned value and one more fails,
  // 2147483648 is one past the largest signed value, and a minus sign is refused when reading
  // unsigned. Blanks round the number are accepted, trailing letters are not, and a failure gives
  // 0.
  const Case cases[] = {
      {"123", FALSE, TRUE, 123},        {" -45 ", TRUE, TRUE, UINT(-45)}, {"-45", FALSE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},          {"", TRUE, FALSE, 0},             {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},  {"2147483648", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(d, 10, c.text);
    // Neither TRUE nor FALSE, so the check shows that GetDlgItemInt really wrote the flag.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(d, 10, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(d, 10, UINT(-7), TRUE);
  GetDlgItemTextA(d, 10, text, sizeof text);
  EXPECT_STREQ(text, "-7");
  // The same bits written as unsigned: 4294967296 - 7 = 4294967289, whose ten digits are the
  // length checked below.
  SetDlgItemInt(d, 10, UINT(-7), FALSE);
  GetDlgItemTextA(d, 10, text, sizeof text);
  EXPECT_STREQ(text, "4294967289");
  EXPECT_EQ(SendDlgItemMessageA(d, 10, WM_GETTEXTLENGTH, 0, 0), 10);
  DestroyWindow(d);
}

TEST_F(Dialogs, ADamagedTemplateOrAMissingControlClassMakesNoDialog) {
  DialogTemplateBuilder b(WS_POPUP, 0, 0, 80, 40);
  b.Item("NoSuchClass", "", 10, 0, 0, 0, 40, 10);
  EXPECT_EQ(CreateDialogIndirectParamA(nullptr, b.Get(), nullptr, nullptr, 0), nullptr);
  // Failure looks different in the two calls: creating a modeless dialog gives null, running a
  // modal one gives -1.
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.Get(), nullptr, nullptr, 0), -1);
  // DS_NOFAILCREATE keeps the dialog when a control cannot be made; that item is simply absent, so
  // looking it up gives null.
  DialogTemplateBuilder tolerant(WS_POPUP | DS_NOFAILCREATE, 0, 0, 80, 40);
  tolerant.Item("NoSuchClass", "", 10, 0, 0, 0, 40, 10);
  HWND d = CreateDialogIndirectParamA(nullptr, tolerant.Get(), nullptr, nullptr, 0);
  EXPECT_TRUE(d);
  EXPECT_EQ(GetDlgItem(d, 10), nullptr);
  DestroyWindow(d);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, nullptr, 0), -1);
}

}  // namespace
