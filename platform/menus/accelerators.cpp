// Accelerator tables: loaded from resources or made from ACCEL arrays, and
// TranslateAcceleratorA, which turns matching keys into commands.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/menus/menu_store.h"
#include "platform/core/never_destroyed.h"

namespace plat::menus {
namespace {

// The lock guards both the tables and the next handle number. Entries keep their order, because
// the first match wins.
struct AcceleratorStore {
  std::mutex lock;
  std::map<uintptr_t, std::vector<ACCEL>> tables;
  uintptr_t next = 0x60010;
};

AcceleratorStore& Accels() {
  static NeverDestroyed<AcceleratorStore> store;
  return store.get();
}

// Handles are plain numbers four apart. A destroyed table's number is not given out again, so a
// stale handle is not found instead of reaching a newer table.
HACCEL AddTable(std::vector<ACCEL> entries) {
  AcceleratorStore& s = Accels();
  std::lock_guard<std::mutex> hold(s.lock);
  const uintptr_t h = s.next;
  s.next += 4;
  s.tables[h] = std::move(entries);
  return reinterpret_cast<HACCEL>(h);
}

bool Matches(const ACCEL& a, const MSG& m) {
  // The 0x8000 bit of GetKeyState means the key is down, as of the messages this thread has taken
  // from its queue.
  const bool shift = GetKeyState(VK_SHIFT) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
  // Bit 29 of lParam is set when Alt was held as the message was made.
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) || (m.lParam & (LPARAM(1) << 29));
  if (a.fVirt & FVIRTKEY) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    if (m.wParam != a.key) return false;
    // Modifiers must match exactly, so an entry for Ctrl+S does not fire on Ctrl+Shift+S.
    return shift == bool(a.fVirt & FSHIFT) && control == bool(a.fVirt & FCONTROL) && alt == bool(a.fVirt & FALT);
  }
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  // Shift and Ctrl are not compared for character entries, since the character already reflects
  // them.
  if ((m.wParam & 0xFF) != a.key) return false;
  return alt == bool(a.fVirt & FALT);
}

// The bar position of the popup (at any depth) that holds a command, or -1.
int BarPositionOf(HMENU bar, UINT cmd, HMENU* popup) {
  // The bar is copied before MenuLock is taken, and the lock is then held for one popup's search
  // at a time, as LocateLocked needs.
  const std::vector<MenuItem> items = SnapshotItems(bar);
  for (size_t i = 0; i < items.size(); ++i) {
    // A command placed directly on the bar has no popup and gives -1.
    if (!items[i].sub) continue;
    std::lock_guard<std::mutex> hold(MenuLock());
    Menu* owner = nullptr;
    size_t index = 0;
    if (LocateLocked(items[i].sub, cmd, MF_BYCOMMAND, &owner, &index)) {
      *popup = items[i].sub;
      return int(i);
    }
  }
  return -1;
}

}  // namespace
}  // namespace plat::menus

using namespace plat::menus;

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddTable(std::vector<ACCEL>(entries, entries + count));
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR tableName) {
  HRSRC found = FindResourceA(instance, tableName, RT_ACCELERATOR);
  if (!found) return nullptr;
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
  const size_t size = SizeofResource(instance, found);
  std::vector<ACCEL> entries;
  // Each record is 8 bytes: flags at 0, key at 2 and command at 4, low byte first. Bit 0x80 of the
  // flags marks the last record and is stripped: 0x89 is stored as 0x09, FVIRTKEY with FCONTROL,
  // and ends the loop. An incomplete record at the end is ignored.
  for (size_t at = 0; at + 8 <= size; at += 8) {
    ACCEL a;
    a.fVirt = BYTE(data[at] & 0x7F);
    a.key = WORD(data[at + 2] | (data[at + 3] << 8));
    a.cmd = WORD(data[at + 4] | (data[at + 5] << 8));
    entries.push_back(a);
    if (data[at] & 0x80) break;
  }
  if (entries.empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return AddTable(std::move(entries));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
  AcceleratorStore& s = Accels();
  std::lock_guard<std::mutex> hold(s.lock);
  // FALSE for a handle that is unknown or already destroyed.
  return s.tables.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
  AcceleratorStore& s = Accels();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.tables.find(reinterpret_cast<uintptr_t>(table));
  if (it == s.tables.end()) return 0;
  // A null buffer asks for the number of entries, so a caller can size its array first.
  if (!entries) return int(it->second.size());
  const int n = std::min<int>(count, int(it->second.size()));
  for (int i = 0; i < n; ++i) entries[i] = it->second[size_t(i)];
  return n;
}

int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !hwnd) return 0;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
      msg->message != WM_SYSCHAR)
    return 0;
  // The match is copied out so that the lock is released before any message is sent. A handler may
  // call an accelerator function itself, and the mutex is not recursive.
  ACCEL hit{};
  bool found = false;
  {
    AcceleratorStore& s = Accels();
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.tables.find(reinterpret_cast<uintptr_t>(table));
    if (it == s.tables.end()) {
      SetLastError(ERROR_INVALID_ACCEL_HANDLE);
      return 0;
    }
    for (const ACCEL& a : it->second)
      if (Matches(a, *msg)) {
        hit = a;
        found = true;
        break;
      }
  }
  if (!found) return 0;
  // A command of the window's menu is refreshed as if its menu opened, and a
  // greyed one sends nothing; the key is used up either way.
  const bool usable = IsWindowEnabled(hwnd) && !GetCapture();
  UINT message = WM_COMMAND;
  if (usable) {
    // System commands start at SC_SIZE, so ids from there up go out as WM_SYSCOMMAND.
    if (hit.cmd >= SC_SIZE) {
      message = WM_SYSCOMMAND;
      if (HMENU sys = SystemMenuOf(hwnd, false))
        if (const UINT state = GetMenuState(sys, hit.cmd, MF_BYCOMMAND);
            state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)))
          return 1;
    } else if (HMENU bar = GetMenu(hwnd)) {
      HMENU popup = nullptr;
      const int position = BarPositionOf(bar, hit.cmd, &popup);
      if (position >= 0) {
        // These two messages let the program update its items, so they must come before the state
        // is read. A state of -1 means the command is no longer in the menu, and it is then sent
        // anyway.
        SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, 0));
        const UINT state = GetMenuState(bar, hit.cmd, MF_BYCOMMAND);
        if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
      }
    }
  }
  // The 1 in the high word of WM_COMMAND marks an accelerator, where a menu choice has 0.
  if (message == WM_SYSCOMMAND)
    SendMessageA(hwnd, WM_SYSCOMMAND, hit.cmd, 0);
  else
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(hit.cmd, 1), 0);
  return 1;
}
