// Linked into a copy of a real program (its own run function, entry and
// resources): a watcher thread waits for the program's main window, writes
// what the window and the application object hold to standard output, and
// closes the window, so the program ends through its own message loop.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <filesystem>

#include "classlib/app.h"
#include "support/game_dialogs.h"
#include "testing.h"
#include "windows.h"

namespace {

std::string MenuOutline(HMENU menu) {
  std::string out;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      out += "(" + MenuOutline(sub) + ")";
    } else {
      out += std::to_string(GetMenuItemID(menu, i)) + " ";
    }
  }
  return out;
}

void Report(HWND main) {
  HMENU bar = GetMenu(main);
  std::printf("menu: %s\n", bar ? MenuOutline(bar).c_str() : "none");
  for (int id : {101, 102, 103}) {
    HMENU resource = LoadMenuA(theApp.instance, MAKEINTRESOURCEA(id));
    std::printf("resource %d: %s\n", id, resource ? MenuOutline(resource).c_str() : "none");
    if (resource) DestroyMenu(resource);
  }
  ACCEL entries[64] = {};
  const int n = theApp.accelerators ? CopyAcceleratorTableA(theApp.accelerators, entries, 64) : 0;
  std::printf("accelerators:");
  for (int i = 0; i < n; ++i) std::printf(" %d=%d", int(entries[i].key), int(entries[i].cmd));
  std::printf("\ninstance is module: %d\n",
              theApp.instance == reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)) ? 1 : 0);
  std::fflush(stdout);
}

std::string TitleOf(HWND main) {
  char text[512] = {};
  GetWindowTextA(main, text, sizeof text);
  return text;
}

// With WG_PROBE_OPEN set: a new game from that file through the menu's
// new-game dialog, then, with WG_PROBE_SAVE_AS, saved under that name once the
// person may act (the command does nothing before).
void PlayScript(HWND main) {
  const char* open = std::getenv("WG_PROBE_OPEN");
  if (!open) return;
  // The person picks the file in the new-game dialog and starts it from
  // its briefing or settings summary.
  bool started = false;
  {
    plat::testing::DialogAnswerer person(wgtest::StartGameSteps(open));
    PostMessageA(main, WM_COMMAND, 40007, 0);
    person.WaitDone(60000);
    if (!person.Failure().empty()) std::printf("dialogs: %s\n", person.Failure().c_str());
    for (int tries = 0; tries < 400 && !started; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      started = TitleOf(main).find("]-") != std::string::npos;
    }
  }
  std::printf("started title: %s\n", TitleOf(main).c_str());
  const char* saveAs = std::getenv("WG_PROBE_SAVE_AS");
  if (!started || !saveAs) return;
  plat::testing::PushFileDialogAnswer(saveAs);
  bool saved = false;
  for (int tries = 0; tries < 200 && !saved; ++tries) {
    PostMessageA(main, WM_COMMAND, 40014, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    saved = std::filesystem::exists(saveAs);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::printf("saved: %d\nsaved title: %s\n", saved ? 1 : 0, TitleOf(main).c_str());
  std::fflush(stdout);
}

struct Watcher {
  Watcher()
      : thread([] {
          const char* mainClass = std::getenv("WG_PROBE_MAIN_CLASS");
          if (!mainClass) return;
          for (int tries = 0; tries < 1200 && !stop; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            HWND main = FindWindowA(mainClass, nullptr);
            if (!main || !IsWindowVisible(main)) continue;
            Report(main);
            PlayScript(main);
            PostMessageA(main, WM_CLOSE, 0, 0);
            return;
          }
          if (stop) return;
          // A program without its window would run on unseen: end it.
          std::printf("no main window\n");
          std::fflush(stdout);
          std::_Exit(2);
        }) {}
  ~Watcher() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
  static inline std::atomic<bool> stop{false};
  std::thread thread;
};

Watcher g_watcher;

}  // namespace
