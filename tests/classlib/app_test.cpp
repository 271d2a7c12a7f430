#include "classlib/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "classlib/error.h"
#include "classlib/window.h"
#include "testing.h"

// The test program's own run function: what WinMain calls after Start.
static std::function<void()> g_run;
void ktCApp::Run() {
  if (g_run) g_run();
}
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

struct Counted : ktCDataObject {
  explicit Counted(int* deletions) : deletions_(deletions) {}
  ~Counted() override { ++*deletions_; }
  int* deletions_;
};

TEST(App, WinMainReturnsTheQuitCodeAndTheLoopDeletesTheDataObject) {
  int deletions = 0;
  std::string runLine;
  g_run = [&] {
    runLine = theApp.commandLine;
    theApp.SetDataObject(new Counted(&deletions));
    PostQuitMessage(3);
    theApp.MessageLoop();
  };
  char line[] = "restart";
  static char tag;
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(&tag), nullptr, line, SW_SHOWNORMAL), 3);
  EXPECT_EQ(runLine, "restart");
  EXPECT_EQ(theApp.instance, reinterpret_cast<HINSTANCE>(&tag));
  EXPECT_EQ(theApp.showCommand, SW_SHOWNORMAL);
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(theApp.dataObject, nullptr);
  g_run = nullptr;
}

// A heap-owned, shown main window of the application that records its
// characters and closes on Q: by a WM_CLOSE posted at the character, or by
// destroying itself in the key's handler.
struct KeyedMain : ktCFrameWindow {
  enum Closing { kPostCloseAtCharacter, kDestroyAtKey };
  KeyedMain(const char* windowClass, std::vector<WPARAM>* chars, Closing closing)
      : ktCFrameWindow(windowClass), chars(chars), closing(closing) {}
  int OnMessage(ktCMessage* m) override {
    if (m->message == WM_CHAR) chars->push_back(m->wParam);
    if (closing == kPostCloseAtCharacter && m->message == WM_CHAR && m->wParam == 'q')
      PostMessageA(handle, WM_CLOSE, 0, 0);
    if (closing == kDestroyAtKey && m->message == WM_KEYDOWN && m->wParam == 'Q') DestroyWindow(handle);
    return 0;
  }
  static bool Show(KeyedMain* main) {
    main->style |= WS_VISIBLE;
    if (!main->Create()) return false;
    theApp.mainWindow = main;
    return true;
  }
  std::vector<WPARAM>* chars;
  Closing closing;
};

TEST(App, LoopDispatchesWithoutAcceleratorsAndStopsUsingADeadMainWindow) {
  std::vector<WPARAM> chars;
  ASSERT_TRUE(KeyedMain::Show(new KeyedMain("APP_TEST_MAIN", &chars, KeyedMain::kPostCloseAtCharacter)));
  plat::testing::KeyPress('W');
  plat::testing::KeyPress('Q');
  // Closing the heap-owned frame window deletes it, which posts the quit message.
  theApp.MessageLoop();
  EXPECT_EQ(chars, (std::vector<WPARAM>{'w', 'q'}));
  EXPECT_EQ(theApp.exitCode, 0);
  EXPECT_EQ(FindWindowA("APP_TEST_MAIN", nullptr), nullptr);
}

// A key handler that destroys the main window leaves the character that
// TranslateMessage queued for it, and the quit comes after it: the loop and
// the error boxes' owner lookup must not reach the deleted window object.
TEST(App, InputQueuedBeforeTheMainWindowClosedItselfDoesNotReachTheDeletedObject) {
  std::vector<WPARAM> chars;
  ASSERT_TRUE(KeyedMain::Show(new KeyedMain("APP_TEST_SELF_CLOSING", &chars, KeyedMain::kDestroyAtKey)));
  ACCEL f1{FVIRTKEY, VK_F1, 40032};
  theApp.accelerators = CreateAcceleratorTableA(&f1, 1);
  plat::testing::KeyPress('W');
  plat::testing::KeyPress('Q');
  plat::testing::KeyPress('E');
  theApp.MessageLoop();
  EXPECT_EQ(chars, (std::vector<WPARAM>{'w'}));
  EXPECT_EQ(theApp.mainWindow, nullptr);

  // An error shown without an owner now has none.
  plat::testing::ClearMessageBoxCalls();
  plat::testing::PushMessageBoxAnswer(IDOK);
  ktCError(0, "x").Show(nullptr, "text");
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, nullptr);
  DestroyAcceleratorTable(theApp.accelerators);
  theApp.accelerators = nullptr;
}

TEST(App, ModelessDialogChainNewestFirst) {
  auto* a = reinterpret_cast<ktCDialog*>(0x1000);
  auto* b = reinterpret_cast<ktCDialog*>(0x2000);
  auto* never = reinterpret_cast<ktCDialog*>(0x3000);
  theApp.AddModelessDialog(a);
  theApp.AddModelessDialog(b);
  EXPECT_EQ(theApp.ModelessDialogs(), (std::vector<ktCDialog*>{b, a}));
  theApp.RemoveModelessDialog(never);
  EXPECT_EQ(theApp.ModelessDialogs().size(), 2u);
  theApp.RemoveModelessDialog(b);
  EXPECT_EQ(theApp.ModelessDialogs(), std::vector<ktCDialog*>{a});
  theApp.RemoveModelessDialog(a);
  EXPECT_TRUE(theApp.ModelessDialogs().empty());
}

TEST(App, RandomInRange) {
  std::srand(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomInRange(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    const int v = RandomInRange(-3, 4);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 4);
  }
  // A span of 0 (high = low - 1) stands for 65535.
  std::srand(11);
  const int first = std::rand();
  std::srand(11);
  EXPECT_EQ(RandomInRange(0, -1), first % 65535);
}

TEST(App, ModulePathAndDirectory) {
  plat::testing::SetModulePath("/tmp/wgtest/prog");
  std::string path, dir;
  EXPECT_GT(theApp.GetModulePath(path), 0u);
  theApp.GetModuleDirectory(dir);
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.back() == '\\' || dir.back() == '/');
  EXPECT_EQ(path.substr(0, dir.size()), dir);
}

TEST(App, SetCursorIsUsedByWindowProcedures) {
  ktCWindow window("APP_TEST_CURSOR", nullptr, 0);
  window.style = WS_POPUP | WS_VISIBLE;
  window.x = window.y = 0;
  window.width = window.height = 50;
  ASSERT_TRUE(window.Create());
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  theApp.SetCursor(cross);
  SetCursor(nullptr);
  EXPECT_EQ(SendMessageA(window.handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(window.handle), HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), cross);
  theApp.SetCursor(nullptr);
  window.Destroy();
}

TEST(AppDeathTest, CancelInTheOutOfMemoryBoxEndsTheProcessWithMinusOne) {
  EXPECT_EXIT(
      {
        plat::testing::PushMessageBoxAnswer(IDCANCEL);
        OnOutOfMemory();
      },
      testing::ExitedWithCode(255), "");
  plat::testing::PushMessageBoxAnswer(IDRETRY);
  EXPECT_EQ(OnOutOfMemory(), 1);
  auto calls = plat::testing::MessageBoxCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().type, UINT(MB_TASKMODAL | MB_RETRYCANCEL));
}

}  // namespace
