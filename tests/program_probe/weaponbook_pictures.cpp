// Linked into a copy of the weapon-book viewer (its own run function, entry
// and resources): a person's thread waits for the main window, steps with the
// 次の兵器 button through weapons of every kind, switches the lower page and
// the pack on some, opens the version box, and writes a picture of each step
// into the folder WG_BOOK_PICTURES; then it closes the viewer.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "classlib/app.h"
#include "game/state/master/weapon.h"
#include "testing.h"
#include "weaponbook/book_data.h"
#include "weaponbook/book_window.h"
#include "weaponbook/main_window.h"
#include "weaponbook/viewer_constants.h"
#include "windows.h"

namespace {

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

void ClickChild(HWND parent, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(parent, id), &r);
  plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Settle();
}

void Shoot(HWND main, const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".png";
  const bool ok = plat::testing::SaveWindowPng(main, path);
  std::printf("%s %s\n", ok ? "picture" : "failed", path.c_str());
  std::fflush(stdout);
}

void Tour(HWND main, const std::string& folder) {
  auto* window = dynamic_cast<NRXWBCMainWindow*>(theApp.mainWindow);
  NRXWBCBookData* data = ViewerData();
  if (!window || !data || !window->BookWindow()) return;
  HWND book = window->BookWindow()->GetHandle();
  plat::testing::SaveDesktopPng(folder + "/desktop.png");
  // Two records of each layer (the weapon's kind on the map).
  std::map<int, int> taken;
  const int count = data->RecordCount();
  for (int r = 0; r < count; ++r) {
    const NRXCWeapon* w = data->RecordWeapon(r);
    if (!w || taken[w->layer]++ >= 2) continue;
    while (window->BookWindow()->RecordIndex() < r) ClickChild(book, nrxwb::kNext);
    char name[64];
    std::snprintf(name, sizeof name, "book_%02d_layer%d_weapon%d", r, w->layer, w->id);
    Shoot(main, folder, name);
    if (taken[w->layer] == 2) {
      // The movement page, and another pack where the weapon has one.
      ClickChild(book, nrxwb::kMovePage);
      for (int p = 0; p < kWeaponPackCount; ++p)
        if (p != w->defaultPack && w->HasPack(p)) {
          ClickChild(book, nrxwb::kPack0 + p);
          break;
        }
      Shoot(main, folder, std::string(name) + "_moves");
      ClickChild(book, nrxwb::kAbilityPage);
    }
  }
  PostMessageA(main, WM_COMMAND, nrxwb::kCmdAbout, 0);
  if (HWND box = plat::testing::WaitForDialog("ﾊﾞｰｼﾞｮﾝ情報", 10000)) {
    Settle();
    plat::testing::SaveDesktopPng(folder + "/version.png");
    plat::testing::ClickControl(box, 1003);
    plat::testing::WaitGone(box, 10000);
  }
}

struct Person {
  Person()
      : thread([] {
          const char* folder = std::getenv("WG_BOOK_PICTURES");
          if (!folder) return;
          for (int tries = 0; tries < 1200 && !stop; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            HWND main = FindWindowA(nrxwb::kMainWindowClass, nullptr);
            if (!main || !IsWindowVisible(main)) continue;
            Settle();
            Tour(main, folder);
            PostMessageA(main, WM_CLOSE, 0, 0);
            return;
          }
          if (stop) return;
          std::printf("no main window\n");
          std::fflush(stdout);
          std::_Exit(2);
        }) {}
  ~Person() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
  static inline std::atomic<bool> stop{false};
  std::thread thread;
};

Person g_person;

}  // namespace
