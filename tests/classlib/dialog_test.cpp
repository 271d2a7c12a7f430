/*
 * Runs modal and modeless dialogs built on one small template and checks how they start, exchange
 * data, answer messages and go away. The fixture registers the control class and the template
 * before each test. Dialogs then post themselves a message or start a timer, so simulated keys are
 * pressed only while a message loop is running to deliver them. Outcomes are read afterwards from
 * the dialog's fields, from lists the dialogs fill, and from the application's chain of modeless
 * dialogs.
 */
#include "classlib/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/modal_dialog.h"
#include "classlib/modeless_dialog.h"
#include "support/dialog_template_builder.h"
#include "testing.h"

namespace {

using wgtest::DialogTemplateBuilder;

constexpr int kTemplate = 300;
constexpr UINT kGo = WM_APP + 3;
constexpr const char* kFieldClass = "WgDialogTestField";

struct Dialogs : testing::Test {
  // The window class is registered again for each test; once it exists the repeated call merely
  // fails, and its result is ignored.
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kFieldClass;
    RegisterClassA(&wc);
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 120, 80, "ダイアログ");
    // Only 101 and 103 are tab stops. Item 102 between them lets a test see that Tab skips a
    // control without the style.
    b.Font(9, "ＭＳ Ｐゴシック")
        .Item(kFieldClass, "", 101, WS_TABSTOP, 5, 5, 50, 12)
        .Item(kFieldClass, "", 102, 0, 5, 20, 50, 12)
        .Item(kFieldClass, "", 103, WS_TABSTOP, 5, 35, 50, 12);
    plat::testing::AddDialogTemplate(kTemplate, b.Bytes());
  }
  void TearDown() override { plat::testing::ClearDialogTemplates(); }
};

// Presses a key once its modal loop runs and counts the data exchanges.
struct KeyedDialog : ktCModalDialog {
  KeyedDialog(UINT key, const ktCDialogControlEntry* table = nullptr) : ktCModalDialog(kTemplate, nullptr, table), key(key) {}
  // Posting instead of sending delays kGo until the modal loop fetches messages, so the key is
  // pressed after initialisation is complete.
  int OnInitDialog() override {
    PostMessageA(handle, kGo, 0, 0);
    return 0;
  }
  int OnMessage(ktCMessage* msg) override {
    if (msg->message != kGo) return 0;
    // The focus must be read before the key, because Enter or Escape ends the dialog.
    focusAtStart = GetDlgCtrlID(GetFocus());
    plat::testing::KeyDown(key);
    plat::testing::KeyUp(key);
    return 1;
  }
  // Counts by direction and then forwards to the base, so the exchange itself still takes place.
  int ExchangeData(int save) override {
    (save ? saves : loads)++;
    return ktCModalDialog::ExchangeData(save);
  }
  UINT key;
  int saves = 0;
  int loads = 0;
  int focusAtStart = 0;
};

TEST_F(Dialogs, EnterSavesTheDataOnceAndEndsWithResultOne) {
  KeyedDialog dialog(VK_RETURN);
  EXPECT_TRUE(dialog.DoModal());
  EXPECT_EQ(dialog.result, 1);
  EXPECT_EQ(dialog.saves, 1);
  EXPECT_EQ(dialog.dataSaved, 1);
  EXPECT_EQ(dialog.loads, 1);
  EXPECT_EQ(dialog.GetHandle(), nullptr) << "a dialog on the stack is detached, not deleted";
}

// The return value tells that the dialog ran, not how it ended: Create answers true here although
// the result is 0.
TEST_F(Dialogs, EscapeEndsWithResultZeroWithoutSaving) {
  KeyedDialog dialog(VK_ESCAPE);
  EXPECT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.result, 0);
  EXPECT_EQ(dialog.saves, 0);
  EXPECT_EQ(dialog.dataSaved, 0);
}

TEST_F(Dialogs, AMissingTemplateFailsTheModalRun) {
  // Template 301 is never added. The result -1 keeps this failure distinct from 0 for Escape and 1
  // for Enter.
  ktCModalDialog dialog(kTemplate + 1, nullptr, nullptr);
  EXPECT_FALSE(dialog.DoModal());
  EXPECT_EQ(dialog.result, -1);
  EXPECT_FALSE(dialog.CreateModeless());
}

// Global because the table holds plain function pointers, which can carry no context of their own.
std::vector<int> g_made;
ktCWindow* MakeField(ktCDialog* dialog, int id) {
  g_made.push_back(id);
  auto* control = new ktCWindow(nullptr, dialog, id);
  control->AttachDialogItem();  // deleted with its window
  return control;
}

TEST_F(Dialogs, TheControlTableBindsOnlyItemsOfTheTemplateAndTheFirstOneTakesTheFocus) {
  g_made.clear();
  // 99 is not in the template: no object, and not the first control.
  const ktCDialogControlEntry table[] = {{MakeField, 99}, {MakeField, 103}, {MakeField, 101}, {nullptr, 0}};
  KeyedDialog dialog(VK_ESCAPE, table);
  EXPECT_TRUE(dialog.DoModal());
  EXPECT_EQ(g_made, (std::vector<int>{103, 101}));
  EXPECT_EQ(dialog.firstControl, 103);
  // Focusing the first control answers 1, and with that answer the system
  // puts the focus on the first tab stop.
  EXPECT_EQ(dialog.focusAtStart, 101);
}

// A modeless dialog that watches the focus on a timer and closes itself by
// its close box; its deletion ends the test's message loop.
struct WatchingDialog : NRXCModelessDialog {
  explicit WatchingDialog(std::vector<int>* seen, bool* deleted)
      : NRXCModelessDialog(kTemplate, nullptr), seen(seen), deleted(deleted) {}
  // Both pointers given to the constructor must outlive the dialog, since this write happens
  // during its deletion.
  ~WatchingDialog() override {
    *deleted = true;
    PostQuitMessage(0);
  }
  int OnInitDialog() override {
    SetTimer(handle, 1, 1, nullptr);
    return 1;
  }
  // Each tick records the focus and then presses the key whose effect the next tick sees. Tick one
  // sees 101 and presses Tab; tick two sees 103 and presses Shift+Tab; tick three sees 101 again
  // and closes.
  int OnMessage(ktCMessage* msg) override {
    if (msg->message != WM_TIMER) return 0;
    seen->push_back(GetDlgCtrlID(GetFocus()));
    if (seen->size() == 1) {
      plat::testing::KeyDown(VK_TAB);
      plat::testing::KeyUp(VK_TAB);
    } else if (seen->size() == 2) {
      plat::testing::KeyDown(VK_SHIFT);
      plat::testing::KeyDown(VK_TAB);
      plat::testing::KeyUp(VK_TAB);
      plat::testing::KeyUp(VK_SHIFT);
    } else {
      KillTimer(handle, 1);
      // Closing may delete this object before the call returns, so nothing after it touches a
      // member.
      SendMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 1;
  }
  std::vector<int>* seen;
  bool* deleted;
};

TEST_F(Dialogs, AModelessDialogGetsTabNavigationThroughTheLoopAndLeavesTheChainWhenClosed) {
  std::vector<int> seen;
  bool deleted = false;
  // Allocated with new because the dialog deletes itself when its window closes; the test must not
  // delete it. It joins the chain in its constructor, before any window exists.
  auto* dialog = new WatchingDialog(&seen, &deleted);
  EXPECT_EQ(dialog->heapOwned, 1);
  EXPECT_EQ(theApp.ModelessDialogs(), std::vector<ktCDialog*>{dialog});
  ASSERT_TRUE(dialog->Create());
  ShowWindow(dialog->GetHandle(), SW_SHOW);
  theApp.MessageLoop();
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(theApp.ModelessDialogs().empty());
  EXPECT_EQ(seen, (std::vector<int>{101, 103, 101}));
}

// A dialog procedure normally hands its answer over in a separate result slot, but WM_CTLCOLORDLG
// is one of the messages whose answer is the return value itself. Both ways are covered here.
TEST_F(Dialogs, HandlersAnswerThroughTheResultSlotOrDirectlyAndOnlyOneCountsAsHandled) {
  // Static because a member function of a local class cannot use the automatic variables of the
  // enclosing function.
  static HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
  struct Answering : ktCDialog {
    Answering() : ktCDialog(kTemplate, nullptr, nullptr) {}
    int OnMessage(ktCMessage* msg) override {
      switch (msg->message) {
        case WM_USER + 1: msg->result = 42; return 1;
        case WM_USER + 2: msg->result = 7; return 2;  // anything but 1 is not handled
        case WM_CTLCOLORDLG: msg->result = reinterpret_cast<LRESULT>(brush); return 1;
        default: return 0;
      }
    }
  } dialog;
  ASSERT_TRUE(dialog.CreateModeless());
  // A copy is kept because the dialog's own handle is null once the window is destroyed.
  HWND h = dialog.GetHandle();
  EXPECT_EQ(ktCWindow::FromHandle(h), &dialog);
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(SendMessageA(h, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(SendMessageA(h, WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(brush));
  dialog.Destroy();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dialog.GetHandle(), nullptr) << "detached at WM_DESTROY, not deleted";
}

TEST_F(Dialogs, NrxcDialogClosesByItsMode) {
  struct Closing : NRXCDialog {
    explicit Closing(int modeless) : NRXCDialog(kTemplate, nullptr, modeless) {}
    int OnInitDialog() override {
      // The result is set first because a modal Destroy passes it on to EndDialog.
      result = 4;
      Destroy();  // modal: EndDialog with the result; modeless: the window goes
      return 0;
    }
  };
  Closing modal(0);
  EXPECT_TRUE(theApp.ModelessDialogs().empty());
  EXPECT_TRUE(modal.Create());
  EXPECT_EQ(modal.result, 4);
  {
    // The inner block ends this object's life before the chain is checked for being empty.
    Closing modeless(1);
    EXPECT_EQ(theApp.ModelessDialogs().size(), 1u);
    EXPECT_FALSE(modeless.Create()) << "destroyed during its initialisation";
    EXPECT_EQ(modeless.GetHandle(), nullptr);
  }
  EXPECT_TRUE(theApp.ModelessDialogs().empty());
}

// A modeless dialog that, given a message through the loop, closes itself
// and opens two others; the loop goes on offering messages to the new chain.
struct Relay : NRXCModelessDialog {
  // The children argument works as a flag: a nonzero value opens exactly two dialogs, whatever the
  // number.
  Relay(std::vector<std::string>* log, std::string name, int children)
      : NRXCModelessDialog(kTemplate, nullptr), log(log), name(std::move(name)), children(children) {}
  int OnMessage(ktCMessage* msg) override {
    if (msg->message != kGo) return 0;
    log->push_back(name);
    if (children) {
      auto* first = new Relay(log, name + ".1", 0);
      auto* second = new Relay(log, name + ".2", 0);
      first->Create();
      second->Create();
      // The new dialogs join the chain before this one leaves it, all during one message. The
      // lines after this call use only local pointers, because the object may already be gone.
      Destroy();
      PostMessageA(first->GetHandle(), kGo, 0, 0);
      PostMessageA(second->GetHandle(), kGo, 0, 0);
    } else if (log->size() == 3) {
      PostQuitMessage(0);
    }
    return 1;
  }
  std::vector<std::string>* log;
  std::string name;
  int children;
};

TEST_F(Dialogs, DialogsOpenedAndClosedWhileTheLoopOffersAMessageTakeTheirOwnMessages) {
  std::vector<std::string> log;
  auto* root = new Relay(&log, "root", 2);
  ASSERT_TRUE(root->Create());
  PostMessageA(root->GetHandle(), kGo, 0, 0);
  theApp.MessageLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"root", "root.1", "root.2"}));
  const std::vector<ktCDialog*> left = theApp.ModelessDialogs();
  EXPECT_EQ(left.size(), 2u);
  // The loop walks a copy because each Destroy takes an entry out of the live chain.
  for (ktCDialog* dialog : left) dialog->Destroy();
  EXPECT_TRUE(theApp.ModelessDialogs().empty());
}

}  // namespace
