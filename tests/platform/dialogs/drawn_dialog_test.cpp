// The drawn message box and open dialog, driven by injected input as a
// person would use them; each saves a picture of itself for a person to look
// at (in the build folder, "shots").
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/kernel/codepage.h"
#include "support/dialog_template_builder.h"
#include "support/temp_dir.h"
#include "testing.h"
#include "win/dlgs.h"
#include "windows.h"

namespace {

using wgtest::DialogTemplateBuilder;

std::string ShotPath(const char* name) {
  const std::string dir = std::string(WG_BINARY_DIR) + "/shots";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

// Waits until the dialog titled `title` is on the screen and has painted.
HWND WaitForDialog(const char* title) {
  for (int i = 0; i < 1000; ++i) {
    HWND h = plat::testing::FindWindowByTitle(title);
    if (h && IsWindowVisible(h)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return h;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

void Press(UINT vk) {
  plat::testing::KeyDown(vk);
  plat::testing::KeyUp(vk);
}

struct DrawnDialogs : testing::Test {
  void SetUp() override {
    plat::testing::SetDialogsDrawn(true);
    plat::testing::ClearMessageBoxAnswers();
    plat::testing::ClearFileDialogScript();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WgDrawnOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "WgDrawnOwner", "ヴァルンホルト", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700, 500,
                            nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner);
    plat::testing::SetDialogsDrawn(false);
  }
  HWND owner = nullptr;
};

TEST_F(DrawnDialogs, AYesNoBoxShowsJapaneseButtonsAndAnswersByKeys) {
  struct Seen {
    bool found = false, yes = false, no = false, ownerEnabled = true, saved = false;
  } seen;
  std::thread person([&] {
    HWND box = WaitForDialog("確認");
    seen.found = box != nullptr;
    if (!box) return;
    seen.yes = FindWindowExA(box, nullptr, "Button", "はい") != nullptr;
    seen.no = FindWindowExA(box, nullptr, "Button", "いいえ") != nullptr;
    seen.ownerEnabled = IsWindowEnabled(owner);
    seen.saved = plat::testing::SaveDesktopPng(ShotPath("message_box.png")) &&
                 plat::testing::SaveWindowPng(box, ShotPath("message_box_window.png"));
    Press(VK_RIGHT);  // from はい to いいえ
    Press(VK_RETURN);
  });
  const int answer = MessageBoxA(owner, "部隊の生産指示を行いますか？\n（生産しない場合は「いいえ」）", "確認",
                                 MB_YESNO | MB_ICONQUESTION);
  person.join();
  EXPECT_TRUE(seen.found);
  EXPECT_TRUE(seen.yes);
  EXPECT_TRUE(seen.no);
  EXPECT_FALSE(seen.ownerEnabled) << "the owner waits while the box is up";
  EXPECT_TRUE(seen.saved);
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DrawnDialogs, EscapeAnswersOkOnALoneOkBoxAndNothingWhereNoCancelIsOffered) {
  struct Case {
    UINT type;
    UINT keys[2];
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, {VK_ESCAPE, 0}, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, {VK_ESCAPE, VK_RETURN}, IDNO},  // Escape is ignored, Enter takes the default
      {MB_YESNOCANCEL, {VK_ESCAPE, 0}, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONHAND, {VK_RETURN, 0}, IDRETRY},
  };
  for (const Case& c : cases) {
    std::thread person([&] {
      if (!WaitForDialog("警告")) return;
      for (UINT k : c.keys)
        if (k) Press(k);
    });
    EXPECT_EQ(MessageBoxA(owner, "本文", "警告", c.type), c.answer) << c.type;
    person.join();
  }
}

TEST_F(DrawnDialogs, ATaskModalBoxWithoutOwnerDisablesTheThreadsWindows) {
  std::atomic<int> enabledDuring{-1};
  std::thread person([&] {
    if (!WaitForDialog("報告")) return;
    enabledDuring = IsWindowEnabled(owner) ? 1 : 0;
    Press(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxA(nullptr, "保存しました。", "報告", MB_OK | MB_TASKMODAL), IDOK);
  person.join();
  EXPECT_EQ(enabledDuring.load(), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// When a modal window ends, its owner is enabled, active again and has the
// keyboard: a key pressed next reaches it without a click. The same for a
// dialog and for message boxes with an owner or task-modal without one, and
// for a dialog that a worker thread opened over the main thread's window.
TEST_F(DrawnDialogs, TheOwnerIsActiveAndHasTheKeyboardWhenAModalWindowEnds) {
  static std::atomic<int> keysAtOwner{0};
  static WNDPROC original = nullptr;
  original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner, GWLP_WNDPROC));
  SetWindowLongPtrA(owner, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_KEYDOWN && w == VK_F5) ++keysAtOwner;
                      return CallWindowProcA(original, h, m, w, l);
                    }));
  DialogTemplateBuilder dialog(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 120, 50, "設定");
  dialog.Item("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 20, 40, 14);
  auto proc = [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(d, IDOK);
    return m == WM_INITDIALOG;
  };
  struct Case {
    const char* how;
    const char* title;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"a dialog", "設定", [&] { DialogBoxIndirectParamA(nullptr, dialog.Get(), owner, proc, 0); }},
      {"a message box", "確認", [&] { MessageBoxA(owner, "よろしいですか？", "確認", MB_OK); }},
      {"a task-modal box", "報告", [&] { MessageBoxA(nullptr, "保存しました。", "報告", MB_OK | MB_TASKMODAL); }},
      {"a dialog of a worker thread", "設定",
       [&] {
         std::atomic<bool> done{false};
         std::thread worker([&] {
           DialogBoxIndirectParamA(nullptr, dialog.Get(), owner, proc, 0);
           done = true;
         });
         while (!done) {
           plat::testing::PumpMessages();
           std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         worker.join();
       }},
  };
  for (const Case& c : cases) {
    SetForegroundWindow(owner);
    SetFocus(owner);
    plat::testing::PumpMessages();
    std::thread person([&] {
      if (WaitForDialog(c.title)) Press(VK_RETURN);
    });
    c.open();
    person.join();
    plat::testing::PumpMessages();
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.how;
    EXPECT_EQ(GetActiveWindow(), owner) << c.how;
    EXPECT_EQ(GetForegroundWindow(), owner) << c.how;
    EXPECT_EQ(GetFocus(), owner) << c.how;
    keysAtOwner = 0;
    Press(VK_F5);
    plat::testing::PumpMessages();
    EXPECT_EQ(keysAtOwner.load(), 1) << c.how << ": the key went elsewhere";
  }
  SetWindowLongPtrA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

TEST_F(DrawnDialogs, TheOpenDialogListsTheFolderAndTakesATypedName) {
  wgtest::TempDir dir;
  dir.Write(plat::Cp932ToUtf8("シナリオ1.k5s"), "1");
  dir.Write("campaign.k5c", "2");
  dir.Write("readme.txt", "3");
  dir.Write("save/old.k5s", "4");
  char file[MAX_PATH] = {};
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = owner;
  o.lpstrFilter = "セーブデータ(*.k5s;*.k5c)\0*.k5s;*.k5c\0すべてのファイル(*.*)\0*.*\0";
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrInitialDir = dir.path().c_str();
  o.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  struct Seen {
    bool found = false, saved = false;
    int entries = 0;
  } seen;
  std::thread person([&] {
    HWND d = WaitForDialog("ファイルを開く");
    seen.found = d != nullptr;
    if (!d) return;
    seen.entries = int(SendMessageA(GetDlgItem(d, lst1), LB_GETCOUNT, 0, 0));
    seen.saved = plat::testing::SaveDesktopPng(ShotPath("open_file_dialog.png")) &&
                 plat::testing::SaveWindowPng(d, ShotPath("open_file_dialog_window.png"));
    plat::testing::TypeText("campaign.k5c");
    Press(VK_RETURN);
  });
  const BOOL ok = GetOpenFileNameA(&o);
  person.join();
  EXPECT_TRUE(seen.found);
  EXPECT_TRUE(seen.saved);
  EXPECT_EQ(seen.entries, 4) << "[..], [save] and the two save files";
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(file), dir / "campaign.k5c");
}

}  // namespace
