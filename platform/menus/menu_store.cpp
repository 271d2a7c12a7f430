// The menu objects and the functions that build, change and read them.
#include "platform/menus/menu_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/kernel/codepage.h"
#include "platform/core/never_destroyed.h"

namespace plat::menus {
namespace {

// Keeps the menus of the program in one store and gives the Windows menu functions that build,
// change and read them. A handle is only a key into the store, and a popup item refers to its
// submenu by handle, so a menu tree is a set of separate entries linked by handles. The public
// functions take MenuLock, find an item through LocateLocked and edit it in place; the templates
// are read into the same store item by item. Functions ending in Locked expect the caller to hold
// that lock, which must be released before anything sends a window message. System menus are built
// the first time they are asked for and remembered per window.
struct Store {
  std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
  uintptr_t next = 0x50010;
  std::map<HWND, HMENU> systemMenus;
};

// Built on the first call, so it does not depend on the order in which static objects are set up.
// Its contents may only be touched with MenuLock held.
Store& TheStore() {
  static NeverDestroyed<Store> store;
  return store.get();
}

// Handles are handed out in steps of 4 from a counter that only grows: the first is 0x50010, the
// next 0x50014. The handle of a destroyed menu therefore fails the lookup instead of reaching a
// newer menu.
HMENU NewMenuLocked(bool popup) {
  Store& s = TheStore();
  auto m = std::make_unique<Menu>();
  m->handle = reinterpret_cast<HMENU>(s.next);
  s.next += 4;
  m->popup = popup;
  HMENU h = m->handle;
  s.menus[reinterpret_cast<uintptr_t>(h)] = std::move(m);
  return h;
}

// Destroys a menu and, through its items, the submenus below it. An unknown handle is ignored.
void DestroyLocked(HMENU menu) {
  Store& s = TheStore();
  auto it = s.menus.find(reinterpret_cast<uintptr_t>(menu));
  if (it == s.menus.end()) return;
  // The entry leaves the store before the recursion. The local pointer keeps the items alive for
  // the loop, and a submenu that leads back to this menu finds no entry and stops there.
  std::unique_ptr<Menu> m = std::move(it->second);
  s.menus.erase(it);
  for (const MenuItem& item : m->items)
    if (item.sub) DestroyLocked(item.sub);
}

// An item from the flags of AppendMenuA, InsertMenuA and ModifyMenuA.
MenuItem LegacyItem(UINT flags, UINT_PTR id, LPCSTR text) {
  MenuItem item;
  item.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  // For MF_POPUP the same argument carries the submenu handle, so id and sub hold the same number.
  // LocateLocked relies on that to recognise popups made this way, which have no id of their own.
  item.id = UINT(id);
  if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(id);
  // The meaning of the last argument depends on the flags: the program's own value for owner-drawn
  // items, a bitmap handle for bitmaps, otherwise a string. Owner draw is tested first, so its
  // value is never read as text.
  if (flags & MF_OWNERDRAW)
    item.data = reinterpret_cast<ULONG_PTR>(text);
  else if (flags & MF_BITMAP)
    item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
  else if (!(flags & MF_SEPARATOR) && text)
    item.text = text;
  return item;
}

// MFT_STRING is zero and has no bit to test, so an item counts as a string when none of the other
// kinds is set.
bool IsStringItem(UINT type) { return !(type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)); }

// Applies the parts of a MENUITEMINFOA its mask names.
bool ApplyInfoLocked(MenuItem& item, const MENUITEMINFOA* info) {
  // Only the size and the mask, the first two UINTs, must be present for the call to go on.
  if (!info || info->cbSize < sizeof(UINT) * 2) return false;
  const UINT mask = info->fMask;
  // MIIM_TYPE sets the kind and its content together, with dwTypeData read according to fType. The
  // old text and bitmap are cleared first, so an item that changes kind keeps nothing of the
  // former one. The newer masks below set one part each.
  if (mask & MIIM_TYPE) {
    item.type = info->fType;
    item.text.clear();
    item.bitmap = nullptr;
    if (info->fType & MFT_BITMAP)
      item.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
    else if (IsStringItem(info->fType) && info->dwTypeData)
      item.text = info->dwTypeData;
  }
  if (mask & MIIM_FTYPE) item.type = info->fType;
  if (mask & MIIM_STRING) item.text = info->dwTypeData ? info->dwTypeData : "";
  if (mask & MIIM_STATE) item.state = info->fState;
  if (mask & MIIM_ID) item.id = info->wID;
  if (mask & MIIM_SUBMENU) {
    // This can fail after earlier fields have been changed, so callers pass a temporary item and
    // store it only on success. A null submenu is accepted and detaches the current one.
    if (info->hSubMenu && !FindMenuLocked(info->hSubMenu)) return false;
    item.sub = info->hSubMenu;
  }
  if (mask & MIIM_DATA) item.data = info->dwItemData;
  if (mask & MIIM_BITMAP) item.bitmap = info->hbmpItem;
  return true;
}

// Inserts before the item that position names, or at the end when position is UINT(-1). Any
// submenu handle is checked before the list changes, so a failure leaves the menu as it was.
bool InsertLocked(HMENU menu, UINT position, UINT flags, MenuItem item) {
  Menu* m = FindMenuLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
  }
  if (item.sub) {
    Menu* sub = FindMenuLocked(item.sub);
    if (!sub) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    // A menu made by CreateMenu starts as a bar; once it hangs below an item it has to count as a
    // popup.
    sub->popup = true;
  }
  size_t at = m->items.size();
  Menu* owner = m;
  if (position != UINT(-1)) {
    if (flags & MF_BYPOSITION) {
      // A position past the end appends: position 9 in a menu of 3 items gives index 3.
      at = std::min<size_t>(position, m->items.size());
    } else {
      size_t index = 0;
      // By command, the match may lie in a submenu. The owner then changes too, and the new item
      // goes in beside the match rather than into the menu that was passed. Without a match the
      // item goes to the end of the passed menu.
      if (LocateLocked(menu, position, flags, &owner, &index)) at = index;
    }
  }
  owner->items.insert(owner->items.begin() + long(at), std::move(item));
  return true;
}

// SendMessageA runs the window procedure before it returns, and that code may call menu functions,
// so MenuLock must not be held here. The 1 asks for the whole frame to be repainted.
void RepaintBarOf(HWND hwnd) {
  if (hwnd && IsWindow(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

// The window whose system menu this is, or null.
HWND SystemMenuOwnerLocked(HMENU menu) {
  for (const auto& [hwnd, sys] : TheStore().systemMenus)
    if (sys == menu) return hwnd;
  return nullptr;
}

struct SystemItem {
  UINT id;
  const char* text;
};

// Builds the menu from the window style as it is now. For a maximized window with a sizing border
// and both boxes, Restore and Minimize are enabled while Move, Size and Maximize are grayed. A
// window with neither a sizing border nor boxes gets only Move and Close.
HMENU BuildSystemMenuLocked(HWND hwnd) {
  const DWORD style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
  HMENU sys = NewMenuLocked(true);
  Menu* m = FindMenuLocked(sys);
  auto add = [&](UINT id, const char* text, bool grayed) {
    MenuItem item;
    item.id = id;
    item.text = text;
    if (grayed) item.state = MFS_GRAYED;
    m->items.push_back(item);
  };
  const bool sizable = style & WS_THICKFRAME;
  const bool boxes = style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (sizable || boxes) {
    const bool restorable = style & (WS_MINIMIZE | WS_MAXIMIZE);
    add(SC_RESTORE, "元のサイズに戻す(&R)", !restorable);
    add(SC_MOVE, "移動(&M)", style & WS_MAXIMIZE);
    add(SC_SIZE, "サイズ変更(&S)", !sizable || (style & WS_MAXIMIZE));
    add(SC_MINIMIZE, "最小化(&N)", !(style & WS_MINIMIZEBOX) || (style & WS_MINIMIZE));
    add(SC_MAXIMIZE, "最大化(&X)", !(style & WS_MAXIMIZEBOX) || (style & WS_MAXIMIZE));
    MenuItem separator;
    separator.type = MFT_SEPARATOR;
    m->items.push_back(separator);
  } else {
    add(SC_MOVE, "移動(&M)", false);
  }
  add(SC_CLOSE, "閉じる(&C)\tAlt+F4", false);
  return sys;
}

}  // namespace

// A plain mutex that the same thread cannot take twice. Code that already holds it must call the
// Locked functions, not the public ones.
std::mutex& MenuLock() {
  static NeverDestroyed<std::mutex> m;
  return m.get();
}

// The pointer stays good while other menus come and go, because the store holds each menu through
// a unique_ptr. It ends with the menu itself, so it should not be kept after the lock is released.
Menu* FindMenuLocked(HMENU menu) {
  Store& s = TheStore();
  auto it = s.menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == s.menus.end() ? nullptr : it->second.get();
}

// Finds an item by position in this menu alone, or by command id in the whole tree below it. On
// success owner is the menu that directly holds the item, which may be a submenu; on failure owner
// and index are left unset.
bool LocateLocked(HMENU menu, UINT item, UINT flags, Menu** owner, size_t* index) {
  Menu* m = FindMenuLocked(menu);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *owner = m;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.sub) {
      // The contents of a submenu are searched before the popup item itself, so with equal ids the
      // inner command wins. The first match in item order ends the search.
      if (LocateLocked(it.sub, item, flags, owner, index)) return true;
      // A popup item matches by id only if it was given a real one. When the id is just the
      // submenu handle, as LegacyItem leaves it, it is not a command and is passed over.
      if (it.id == item && it.sub != reinterpret_cast<HMENU>(uintptr_t(it.id))) {
        *owner = m;
        *index = i;
        return true;
      }
    } else if (it.id == item && !(it.type & MFT_SEPARATOR)) {
      *owner = m;
      *index = i;
      return true;
    }
  }
  return false;
}

// Returns a copy, so the caller can go through the items without holding the lock while the menu
// changes. An unknown handle gives an empty list.
std::vector<MenuItem> SnapshotItems(HMENU menu) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* m = FindMenuLocked(menu);
  return m ? m->items : std::vector<MenuItem>{};
}

bool IsGrayed(const MenuItem& item) { return item.state & (MF_GRAYED | MF_DISABLED); }

// Makes the label as it is shown: the shortcut part after a tab is cut off and the mnemonic marks
// are removed. "&Open\tCtrl+O" becomes "Open", and "A&&B" becomes "A&B".
std::string VisibleLabel(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\b') break;
    // Both bytes of a double-byte character are copied at once, so the second is never examined as
    // a character of its own.
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
      // Steps onto the character after the mark. If that is a second '&', one has already been
      // added above and it is not added again; a lone '&' at the end of the text disappears.
      if (i + 1 < text.size()) ++i;
      if (i < text.size() && text[i] != '&') out += text[i];
      continue;
    }
    out += char(c);
  }
  return out;
}

// Returns the upper-case character after the first single '&', or 0 if there is none. In "A&&B
// &copy" the doubled mark is skipped and the result is 'C'. Text after a tab is not searched.
unsigned char Mnemonic(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t') break;
    if (IsCp932LeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '&' && i + 1 < text.size()) {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      const unsigned char m = static_cast<unsigned char>(text[i + 1]);
      // A double-byte character cannot be given as a single key byte, so it counts as no mnemonic.
      return IsCp932LeadByte(m) ? 0 : static_cast<unsigned char>(std::toupper(m));
    }
  }
  return 0;
}

HMENU SystemMenuOf(HWND hwnd, bool create) {
  std::lock_guard<std::mutex> hold(MenuLock());
  auto& map = TheStore().systemMenus;
  auto it = map.find(hwnd);
  // The program may have destroyed the remembered menu through DestroyMenu. The handle is checked
  // again, and a dead one is replaced by a fresh menu if create is set.
  if (it != map.end() && FindMenuLocked(it->second)) return it->second;
  if (!create) return nullptr;
  HMENU sys = BuildSystemMenuLocked(hwnd);
  map[hwnd] = sys;
  return sys;
}

void ForgetWindowMenus(HWND hwnd) {
  std::lock_guard<std::mutex> hold(MenuLock());
  auto& map = TheStore().systemMenus;
  auto it = map.find(hwnd);
  if (it == map.end()) return;
  DestroyLocked(it->second);
  map.erase(it);
}

// A window whose system menu has not been built yet has nothing disabled, so the answer is false
// and no menu is made just to ask.
bool CloseCommandDisabled(HWND hwnd) {
  std::lock_guard<std::mutex> hold(MenuLock());
  auto& map = TheStore().systemMenus;
  auto it = map.find(hwnd);
  if (it == map.end()) return false;
  Menu* owner = nullptr;
  size_t index = 0;
  return LocateLocked(it->second, SC_CLOSE, MF_BYCOMMAND, &owner, &index) && IsGrayed(owner->items[index]);
}

// Menu templates: the classic layout (version 0) and the extended one
// (version 1), with UTF-16 texts that become CP932.
namespace {

// Reads little-endian values between p and end. A read past the end clears ok and returns 0, and
// ok is never set again, so callers may do several reads and test it once afterwards.
struct TemplateReader {
  const unsigned char* p;
  const unsigned char* end;
  bool ok = true;
  uint16_t U16() {
    if (end - p < 2) {
      ok = false;
      return 0;
    }
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    p += 2;
    return v;
  }
  uint32_t U32() {
    // The low word is read in a statement of its own, because the order of two U16 calls within
    // one expression would not be fixed.
    const uint32_t lo = U16();
    return lo | (uint32_t(U16()) << 16);
  }
  std::string Text() {
    std::u16string s;
    for (;;) {
      const uint16_t c = U16();
      if (!ok || c == 0) break;
      s.push_back(char16_t(c));
    }
    return Utf16ToCp932(s);
  }
  // Alignment counts from the start of the template, not from the address in memory: offset 10
  // moves on to 12, and 12 stays.
  void Align4(const unsigned char* base) {
    while ((p - base) % 4 && p < end) ++p;
  }
};

// Reads one level of items up to the one marked MF_END, going into each popup right after its
// item. The depth limit keeps a deeply nested template from using up the stack.
bool ReadClassic(TemplateReader& r, HMENU menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    const uint16_t flags = r.U16();
    if (!r.ok) return false;
    MenuItem item;
    item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW);
    // MF_HILITE is left out because it has the same bit as MF_END, which here only marks the last
    // item of a level.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // A popup item has no id word in this layout; its text follows the flags directly.
    if (!(flags & MF_POPUP)) item.id = r.U16();
    item.text = r.Text();
    if (!r.ok) return false;
    // The classic layout writes a separator as a plain item with id 0 and no text.
    if (!(flags & MF_POPUP) && item.id == 0 && item.text.empty()) item.type |= MFT_SEPARATOR;
    if (flags & MF_POPUP) {
      std::lock_guard<std::mutex> hold(MenuLock());
      item.sub = NewMenuLocked(true);
    }
    // Kept aside because the item is moved into the menu before the submenu is read. Attaching the
    // submenu first also means that, if reading fails further down, destroying the top menu frees
    // it as well.
    HMENU sub = item.sub;
    {
      // The lock is held only for each change. Held over the recursive call, it would be taken a
      // second time by the same thread.
      std::lock_guard<std::mutex> hold(MenuLock());
      FindMenuLocked(menu)->items.push_back(std::move(item));
    }
    if (sub && !ReadClassic(r, sub, depth + 1)) return false;
    // Tested only after the submenu has been read, since the contents of a last popup still follow
    // it in the data.
    if (flags & MF_END) return true;
  }
}

// Same walk as ReadClassic, but each item starts on a 4-byte boundary, has full 32-bit type, state
// and id, and has an id even when it is a popup. Bit 0x01 of the info word marks a popup.
bool ReadExtended(TemplateReader& r, const unsigned char* base, HMENU menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    r.Align4(base);
    MenuItem item;
    item.type = r.U32();
    item.state = r.U32();
    item.id = r.U32();
    const uint16_t info = r.U16();
    item.text = r.Text();
    r.Align4(base);
    if (!r.ok) return false;
    if (info & 0x01) {
      // Only popups carry this value. It is not kept, but must be read to reach the first item of
      // the submenu.
      r.U32();  // help id
      std::lock_guard<std::mutex> hold(MenuLock());
      item.sub = NewMenuLocked(true);
    }
    HMENU sub = item.sub;
    {
      std::lock_guard<std::mutex> hold(MenuLock());
      FindMenuLocked(menu)->items.push_back(std::move(item));
    }
    if (sub && !ReadExtended(r, base, sub, depth + 1)) return false;
    if (info & MF_END) return true;
  }
}

// The template begins with two words, the version and an offset counted from the end of this
// 4-byte header: offset 4 puts the first item at byte 8. An unknown version, a start beyond the
// data or a failed read gives null.
HMENU LoadTemplate(const unsigned char* data, size_t size) {
  if (!data || size < 4) return nullptr;
  TemplateReader r{data, data + size};
  const uint16_t version = r.U16();
  const uint16_t offset = r.U16();
  HMENU menu = CreateMenu();
  bool ok = false;
  if (version == 0) {
    r.p = data + 4 + offset;
    ok = r.p <= r.end && ReadClassic(r, menu, 0);
  } else if (version == 1 && offset >= 4 && size_t(offset) + 4 <= size) {
    r.p = data + 4 + offset;
    ok = ReadExtended(r, data, menu, 0);
  }
  if (!ok) {
    // Takes the submenus read so far with it. CreateMenu and DestroyMenu lock for themselves, so
    // this function must be called without the lock.
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

}  // namespace

}  // namespace plat::menus

using namespace plat::menus;

HMENU WINAPI CreateMenu(void) {
  std::lock_guard<std::mutex> hold(MenuLock());
  return NewMenuLocked(false);
}

HMENU WINAPI CreatePopupMenu(void) {
  std::lock_guard<std::mutex> hold(MenuLock());
  return NewMenuLocked(true);
}

BOOL WINAPI DestroyMenu(HMENU menu) {
  std::lock_guard<std::mutex> hold(MenuLock());
  if (!FindMenuLocked(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  DestroyLocked(menu);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> hold(MenuLock());
  return FindMenuLocked(menu) != nullptr;
}

HMENU WINAPI LoadMenuIndirectA(const void* menuTemplate) {
  // The caller vouches for the template; the reader still stops at its end marks.
  return LoadTemplate(static_cast<const unsigned char*>(menuTemplate), 1u << 20);
}

// A missing resource returns null with the error left by FindResourceA; one that cannot be read as
// a template reports ERROR_INVALID_DATA.
HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResourceA(instance, name, RT_MENU);
  if (!found) return nullptr;
  HMENU menu = LoadTemplate(static_cast<const unsigned char*>(LockResource(LoadResource(instance, found))),
                            SizeofResource(instance, found));
  if (!menu) SetLastError(ERROR_INVALID_DATA);
  return menu;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::mutex> hold(MenuLock());
  return InsertLocked(menu, UINT(-1), MF_BYPOSITION, LegacyItem(flags, idNewItem, newItem));
}

// The same flags word says how position is to be read and what the new item is, so MF_BYPOSITION |
// MF_GRAYED inserts a grayed item at an index.
BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::mutex> hold(MenuLock());
  return InsertLocked(menu, position, flags, LegacyItem(flags, idNewItem, newItem));
}

BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  std::lock_guard<std::mutex> hold(MenuLock());
  MenuItem made;
  if (!ApplyInfoLocked(made, info)) return FALSE;
  return InsertLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, std::move(made));
}

// Replaces the whole item, so state or text not given again is lost.
BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, flags, &owner, &index)) return FALSE;
  MenuItem& item = owner->items[index];
  MenuItem replaced = LegacyItem(flags, idNewItem, newItem);
  // The old submenu is destroyed unless the new item uses the same one. The reference to the item
  // stays good meanwhile, because removing other menus from the store does not move this menu's
  // list.
  if (item.sub && item.sub != replaced.sub) DestroyLocked(item.sub);
  item = std::move(replaced);
  return TRUE;
}

namespace {

// Shared by DeleteMenu, which destroys the submenu of the item, and RemoveMenu, which leaves it
// alive so that its handle can be used again.
BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroySub) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, flags, &owner, &index)) return FALSE;
  // Read before the erase, after which the index names the next item or none.
  const HMENU sub = owner->items[index].sub;
  owner->items.erase(owner->items.begin() + long(index));
  if (destroySub && sub) DestroyLocked(sub);
  return TRUE;
}

}  // namespace

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, true); }
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, false); }

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* m = FindMenuLocked(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  return m->items[size_t(position)].sub;
}

// A popup item gives UINT(-1), the same as a bad position, since it opens a submenu instead of
// sending a command.
UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* m = FindMenuLocked(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
  const MenuItem& item = m->items[size_t(position)];
  return item.sub ? UINT(-1) : item.id;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* m = FindMenuLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return int(m->items.size());
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, item, flags, &owner, &index)) return UINT(-1);
  const MenuItem& it = owner->items[index];
  const UINT bits = (it.type & ~MFT_RADIOCHECK) | (it.state & ~MFS_DEFAULT);
  if (it.sub) {
    Menu* sub = FindMenuLocked(it.sub);
    // For a popup the number of its items goes in the second byte and the flags in the lowest: a
    // grayed popup with 3 items gives 0x300 | 0x01 | 0x10, or 0x311.
    return (UINT(sub ? sub->items.size() : 0) << 8) | (bits & 0xFF) | MF_POPUP;
  }
  return bits;
}

// Returns the stored text with its '&' marks and shortcut part. Without a buffer the result is the
// full length. With size 3, "Open" is cut to "Op" plus the closing zero and the result is 2.
int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, item, flags, &owner, &index)) return 0;
  const std::string& s = owner->items[index].text;
  if (!text || size <= 0) return int(s.size());
  const size_t n = std::min(s.size(), size_t(size - 1));
  std::memcpy(text, s.data(), n);
  text[n] = 0;
  return int(n);
}

BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  if (!info) return FALSE;
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  const MenuItem& it = owner->items[index];
  const UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it.type;
  if ((mask & MIIM_TYPE) && (it.type & MFT_BITMAP)) info->dwTypeData = reinterpret_cast<LPSTR>(it.bitmap);
  if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && IsStringItem(it.type))) {
    // cch is the buffer size going in and the text length coming out. A caller can ask first
    // without a buffer, then allocate cch + 1 bytes and set cch to that size for the second call.
    if (!info->dwTypeData || info->cch == 0) {
      info->cch = UINT(it.text.size());
    } else {
      const size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, it.text.data(), n);
      info->dwTypeData[n] = 0;
      info->cch = UINT(n);
    }
  }
  if (mask & MIIM_STATE) info->fState = it.state;
  if (mask & MIIM_ID) info->wID = it.id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = it.sub;
  if (mask & MIIM_DATA) info->dwItemData = it.data;
  if (mask & MIIM_BITMAP) info->hbmpItem = it.bitmap;
  if (mask & MIIM_CHECKMARKS) info->hbmpChecked = info->hbmpUnchecked = nullptr;
  return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  // The changes go into a copy, so if ApplyInfoLocked refuses them halfway the stored item is
  // unchanged.
  MenuItem changed = owner->items[index];
  if (!ApplyInfoLocked(changed, info)) return FALSE;
  if (changed.sub)
    if (Menu* sub = FindMenuLocked(changed.sub)) sub->popup = true;
  owner->items[index] = std::move(changed);
  return TRUE;
}

// Returns the earlier gray and disable bits, or -1 if there is no such item. MF_ENABLED is zero,
// so passing it clears both bits.
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  HWND repaint = nullptr;
  UINT previous = 0;
  {
    std::lock_guard<std::mutex> hold(MenuLock());
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, item, enable, &owner, &index)) return -1;
    MenuItem& it = owner->items[index];
    previous = it.state & (MF_GRAYED | MF_DISABLED);
    it.state = (it.state & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    // The close box follows the close command of the system menu.
    if (it.id == SC_CLOSE && previous != (it.state & (MF_GRAYED | MF_DISABLED)))
      repaint = SystemMenuOwnerLocked(owner->handle);
  }
  // Done after the block above has released the lock, because the repaint runs the window
  // procedure.
  RepaintBarOf(repaint);
  return BOOL(previous);
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard<std::mutex> hold(MenuLock());
  Menu* owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, item, check, &owner, &index)) return DWORD(-1);
  MenuItem& it = owner->items[index];
  const DWORD previous = it.state & MF_CHECKED;
  it.state = (it.state & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
  return previous;
}

// Checks one item of a range and unchecks the rest: with 10 to 12 and check 11, items 10 and 12
// lose their mark. Numbers with no item are skipped, and the result is true only if the item to
// check was found.
BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::mutex> hold(MenuLock());
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, i, flags, &owner, &index)) continue;
    MenuItem& it = owner->items[index];
    if (i == check) {
      it.state |= MFS_CHECKED;
      it.type |= MFT_RADIOCHECK;
      found = true;
    } else {
      it.state &= ~UINT(MFS_CHECKED);
    }
    // Leaves before the increment. If last is the largest UINT, ++i would wrap to 0 and the loop
    // condition would never fail.
    if (i == last) break;
  }
  return found;
}

BOOL WINAPI HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite) {
  {
    std::lock_guard<std::mutex> hold(MenuLock());
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, item, hilite, &owner, &index)) return FALSE;
    MenuItem& it = owner->items[index];
    it.state = (it.state & ~UINT(MF_HILITE)) | (hilite & MF_HILITE);
  }
  // Only the window's own menu bar is on the frame, so a highlight changed through another menu
  // handle needs no repaint.
  if (GetMenu(hwnd) == menu) RepaintBarOf(hwnd);
  return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (GetMenu(hwnd)) RepaintBarOf(hwnd);
  return TRUE;
}

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  if (revert) {
    // True when the close command was disabled. It has to be read before the menu is forgotten, as
    // the state goes with it; the repaint then shows the close box enabled again.
    const bool hadClose = CloseCommandDisabled(hwnd);
    // Nothing is rebuilt here. The next call without revert makes a new default menu from the
    // style at that time, and handles to the old one are dead.
    ForgetWindowMenus(hwnd);
    if (hadClose) RepaintBarOf(hwnd);
    return nullptr;
  }
  return SystemMenuOf(hwnd, true);
}
