// Linked into a copy of the weapon-book viewer (its own run function, entry
// and resources): a person's thread waits for the main window, steps with the
// 次の兵器 button through weapons of every kind, switches the lower page and
// the pack on some, opens the version box, chooses a weapon of every kind in
// the selection dialog, watches the model of a weapon of every kind move and
// turns it with a drag, and writes a picture of each step into the folder
// WG_BOOK_PICTURES; then it closes the viewer.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "classlib/app.h"
#include "game/state/master/weapon.h"
#include "testing.h"
#include "weaponbook/book_data.h"
#include "weaponbook/book_window.h"
#include "weaponbook/main_window.h"
#include "weaponbook/mesh_window.h"
#include "weaponbook/viewer_constants.h"
#include "weaponbook/weapon_select_dialog.h"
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

// The person opens 兵器を選択する, and for the first weapon of each layer
// narrows the list to its type with the keyboard, double-clicks its row and
// looks at the book window; then closes the dialog with a right click.
void ChooseInTheDialog(HWND main, const std::string& folder) {
  auto* window = dynamic_cast<NRXWBCMainWindow*>(theApp.mainWindow);
  NRXWBCBookData* data = ViewerData();
  if (!window || !data || !window->BookWindow()) return;
  PostMessageA(main, WM_COMMAND, nrxwb::kCmdSelectWeapon, 0);
  HWND dialog = plat::testing::WaitForDialog("兵器選択", 10000);
  if (!dialog) {
    std::printf("no selection dialog\n");
    return;
  }
  Settle();
  plat::testing::SaveDesktopPng(folder + "/select_all.png");
  HWND types = GetDlgItem(dialog, nrxwb::kSelectTypes);
  HWND list = GetDlgItem(dialog, nrxwb::kSelectList);
  std::map<int, bool> done;
  for (int r = 0; r < data->RecordCount(); ++r) {
    const NRXCWeapon* w = data->RecordWeapon(r);
    if (!w || done[w->layer]) continue;
    done[w->layer] = true;
    // The filter item of the weapon's type.
    const int n = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    int index = -1;
    for (int i = 0; i < n; ++i)
      if (SendMessageA(types, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == w->weaponType + 1) index = i;
    if (index < 0) continue;
    RECT box{};
    GetWindowRect(types, &box);
    // Open and close the drop-down to give the box the keyboard, then step.
    plat::testing::Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Settle();
    plat::testing::Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Settle();
    plat::testing::KeyPress(VK_HOME);
    for (int i = 0; i < index; ++i) plat::testing::KeyPress(VK_DOWN);
    Settle();
    auto* select = window->SelectionDialog();
    if (!select) return;
    const std::vector<int> shown = select->ShownRecords();
    int slot = -1;
    for (std::size_t i = 0; i < shown.size() && i < 13; ++i)
      if (data->RecordWeapon(shown[i]) && data->RecordWeapon(shown[i])->layer == w->layer) {
        slot = static_cast<int>(i);
        break;
      }
    if (slot < 0) continue;
    POINT row{150, nrxwb::kListRowHeight * slot + nrxwb::kListRowHeight / 2};
    ClientToScreen(list, &row);
    plat::testing::Click(row.x, row.y);
    plat::testing::Click(row.x, row.y);
    Settle();
    const int chosen = shown[static_cast<std::size_t>(slot)];
    const int at = window->BookWindow()->RecordIndex();
    std::printf("chosen %d shown %d\n", chosen, at);
    std::fflush(stdout);
    char name[64];
    std::snprintf(name, sizeof name, "select_layer%d_weapon%d", w->layer, data->RecordWeapon(chosen)->id);
    plat::testing::SaveDesktopPng(folder + "/" + name + ".png");
  }
  RECT inside{};
  GetWindowRect(list, &inside);
  plat::testing::Click(inside.left + 40, inside.top + 8, 1);
  if (!plat::testing::WaitGone(dialog, 10000)) std::printf("selection dialog stayed\n");
  Settle();
  plat::testing::SaveDesktopPng(folder + "/select_closed.png");
}

// The model window's pixels: how many of them differ between two frames.
int ChangedPixels(const plat::Surface& a, const plat::Surface& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int changed = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) changed += a.pixels[i] != b.pixels[i];
  return changed;
}

// Pixels other than the backdrop of the model window: the model is drawn.
int ModelPixels(const plat::Surface& s) {
  if (s.pixels.empty()) return 0;
  const uint32_t backdrop = s.pixels[0];
  int drawn = 0;
  for (uint32_t p : s.pixels) drawn += p != backdrop;
  return drawn;
}

// For the first weapon of each layer, reached with the 前の兵器 and 次の兵器
// buttons: the model window shows the model, its frames move with time, and
// a drag with the left button turns it (the angles of a ground vehicle, the
// arcball of anything else); a right click puts it back to the start view.
// Says "model <layer> <record> drawn <pixels> moving <pixels> turned <0|1>".
void TurnTheModels(HWND main, const std::string& folder) {
  auto* window = dynamic_cast<NRXWBCMainWindow*>(theApp.mainWindow);
  NRXWBCBookData* data = ViewerData();
  if (!window || !data || !window->BookWindow()) return;
  NRXWBCBookWindow* bookWindow = window->BookWindow();
  HWND book = bookWindow->GetHandle();
  std::map<int, bool> done;
  for (int r = 0; r < data->RecordCount(); ++r) {
    const NRXCWeapon* w = data->RecordWeapon(r);
    if (!w || done[w->layer]) continue;
    done[w->layer] = true;
    for (int steps = 0; steps < data->RecordCount() && bookWindow->RecordIndex() != r; ++steps)
      ClickChild(book, bookWindow->RecordIndex() < r ? nrxwb::kNext : nrxwb::kPrevious);
    NRXWBCMeshWindow* mesh = bookWindow->MeshWindow();
    if (bookWindow->RecordIndex() != r || !mesh) {
      std::printf("model %d %d not reached\n", w->layer, r);
      continue;
    }
    HWND model = mesh->GetHandle();
    Settle();
    const plat::Surface before = plat::testing::WindowPixels(model);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const plat::Surface later = plat::testing::WindowPixels(model);
    const int moving = ChangedPixels(before, later);
    char name[64];
    std::snprintf(name, sizeof name, "model_layer%d_weapon%d", w->layer, w->id);
    Shoot(main, folder, name);
    // The drag: from the centre to the right and down, in small moves.
    RECT box{};
    GetWindowRect(model, &box);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const NRXWBCAttitude angles = mesh->Attitude();
    const D3DXMATRIX ball = mesh->ArcBall().RotationMatrix();
    plat::testing::MouseMove(cx, cy);
    plat::testing::MouseDown(cx, cy);
    for (int step = 1; step <= 8; ++step) {
      plat::testing::MouseMove(cx + 10 * step, cy + 4 * step);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    plat::testing::MouseUp(cx + 80, cy + 32);
    Settle();
    const NRXWBCAttitude now = mesh->Attitude();
    const D3DXMATRIX turnedBall = mesh->ArcBall().RotationMatrix();
    const bool turned = mesh->GroundWeapon()
                            ? now.yaw != angles.yaw || now.pitch != angles.pitch || now.roll != angles.roll
                            : !(turnedBall == ball);
    Shoot(main, folder, std::string(name) + "_turned");
    plat::testing::Click(cx, cy, 1);
    Settle();
    std::printf("model %d %d drawn %d moving %d turned %d\n", w->layer, r, ModelPixels(later), moving, turned ? 1 : 0);
    std::fflush(stdout);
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
            ChooseInTheDialog(main, folder);
            TurnTheModels(main, folder);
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
