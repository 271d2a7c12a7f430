/*
 * Runs a menu as a modal loop on the calling thread. TrackMenuBar and TrackPopup each build a
 * MenuLoop, which captures the mouse, takes messages from the queue itself and returns the chosen
 * command id, or 0 for none. Open popups form a stack of levels, each with a window that paints
 * from its Level; a new selection closes the deeper levels and may open another. Begin has to run
 * before a level opens, and Finish undoes what it set up. Other code reaches the loop through
 * shared state: EndMenu sets a flag, and GetMenuItemRect reads the list of open levels.
 */
#include "platform/menus/menu_loop.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/menus/menu_look.h"
#include "platform/menus/menu_store.h"
#include "platform/user/user_internal.h"

namespace plat::menus {
namespace {

// The class name Windows itself uses for menu windows, so code that looks for it finds these
// popups.
constexpr char kPopupClass[] = "#32768";

// One open popup window and what it shows.
struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  HWND owner = nullptr;
  int selected = -1;
  // A copy taken as the popup opened. rects has one entry for each item at the same index.
  std::vector<MenuItem> items;
  std::vector<RECT> rects;  // client coordinates
  RECT screen{};
};

// EndMenu's request, and the owner of the running loop that it wakes.
std::atomic<bool> g_endRequested{false};
// Null while no loop runs. EndMenu then has nobody to wake.
std::atomic<HWND> g_loopOwner{nullptr};

// The popups open now, for GetMenuItemRect.
std::mutex g_openLock;
// Plain pointers to levels owned by a MenuLoop. CloseLevel takes a level off this list before it
// is freed.
std::vector<const Level*> g_open;

void NoteOpen(const Level* level, bool open) {
  std::lock_guard<std::mutex> hold(g_openLock);
  if (open)
    g_open.push_back(level);
  else
    g_open.erase(std::remove(g_open.begin(), g_open.end(), level), g_open.end());
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null while the window is being created and again while it is destroyed, so painting has to
  // cope without a level.
  auto* level = reinterpret_cast<Level*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (msg) {
    // A click on a popup must not take the activation away from the owner window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the background is done, since WM_PAINT fills the whole client area. This avoids a
    // flash between the two.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even without a level, because otherwise the area stays invalid
      // and WM_PAINT keeps coming.
      HDC dc = BeginPaint(hwnd, &ps);
      if (level) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
        for (size_t i = 0; i < level->items.size(); ++i)
          DrawPopupItem(dc, level->owner, level->menu, level->items[i], level->rects[i], int(i) == level->selected);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int ItemAt(const Level& l, POINT screen) {
  // The popup has no frame of its own, so its window corner is also its client origin. A point on
  // the raised edge hits no item and gives -1.
  const POINT p{screen.x - l.screen.left, screen.y - l.screen.top};
  for (size_t i = 0; i < l.rects.size(); ++i)
    if (PtInRect(&l.rects[i], p)) return int(i);
  return -1;
}

// A greyed item can be selected but not executed. A separator can be neither.
bool Selectable(const MenuItem& item) { return !(item.type & MFT_SEPARATOR); }
bool Executable(const MenuItem& item) { return !item.sub && !(item.type & MFT_SEPARATOR) && !IsGrayed(item); }

// One object serves one run: done_ and chosen_ are not reset.
class MenuLoop {
 public:
  MenuLoop(HWND owner, UINT flags, bool system) : owner_(owner), flags_(flags), system_(system) {}

  // Bar mode: the window's menu bar is level "-1"; popups hang below it.
  UINT RunBar(HMENU bar, bool mouse, POINT screen, unsigned char key) {
    bar_ = bar;
    barItems_ = SnapshotItems(bar);
    // An empty bar leaves before Begin, so no message is sent and no capture taken.
    if (barItems_.empty()) return 0;
    Begin(bar);
    barItems_ = SnapshotItems(bar);  // WM_INITMENU may have changed it
    barRects_ = LayOutBar(barItems_, BarRectOf(owner_));
    RECT wr;
    GetWindowRect(owner_, &wr);
    // The layout is in window coordinates, while mouse positions in messages are in screen
    // coordinates.
    for (RECT& r : barRects_) OffsetRect(&r, wr.left, wr.top);
    if (mouse) {
      const int hit = BarItemAt(screen);
      // Once Begin has run, leaving must go through Finish, or the capture stays and the owner
      // gets no exit message.
      if (hit < 0) return Finish();
      barPressed_ = true;
      SelectBar(hit, true, false);
    } else if (key) {
      int hit = -1;
      for (size_t i = 0; i < barItems_.size(); ++i)
        if (Mnemonic(barItems_[i].text) == std::toupper(key)) {
          hit = int(i);
          break;
        }
      if (hit < 0) {
        MessageBeep(0);
        return Finish();
      }
      OpenBarItem(hit);
    } else {
      // Without mouse or letter the first item is lit and its popup stays closed until a key opens
      // it.
      SelectBar(0, false, false);
    }
    Loop();
    return Finish();
  }

  UINT RunPopup(HMENU menu, POINT at) {
    Begin(menu);
    // The rectangle to avoid is empty and lies at the point itself, so a popup that does not fit
    // below the point can open above it.
    OpenLevel(menu, 0, at, RECT{at.x, at.y, at.x, at.y}, true);
    if (levels_.empty()) return Finish();
    Loop();
    return Finish();
  }

 private:
  bool Notify() const { return !(flags_ & TPM_NONOTIFY); }

  void Begin(HMENU root) {
    // An EndMenu call made while no loop ran leaves the flag set, and it would end this loop at
    // once.
    g_endRequested = false;
    g_loopOwner = owner_;
    if (Notify()) SendMessageA(owner_, WM_ENTERMENULOOP, bar_ ? FALSE : TRUE, 0);
    // The capture brings mouse input to this loop wherever the pointer is. Losing it ends the
    // loop.
    SetCapture(owner_);
    if (Notify()) SendMessageA(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(root), 0);
  }

  UINT Finish() {
    g_loopOwner = nullptr;
    while (!levels_.empty()) CloseLevel();
    if (bar_) SetBarSelection(owner_, -1, false);
    // The capture may have passed to another window meanwhile, and that one keeps it.
    if (GetCapture() == owner_) ReleaseCapture();
    if (IsWindow(owner_) && Notify()) {
      // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
      SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      SendMessageA(owner_, WM_EXITMENULOOP, bar_ ? FALSE : TRUE, 0);
    }
    return chosen_;
  }

  int BarItemAt(POINT screen) const {
    for (size_t i = 0; i < barRects_.size(); ++i)
      if (PtInRect(&barRects_[i], screen)) return int(i);
    return -1;
  }

  // ---- Levels ------------------------------------------------------------
  // Opens `menu` as a new popup level; `index` is its position in the parent
  // (the bar position for the bar's popups), placed at `at` or beside `avoid`.
  void OpenLevel(HMENU menu, int index, POINT at, RECT avoid, bool below) {
    // Sent before the items are copied, so changes the program makes in its handler appear in the
    // popup.
    if (Notify())
      SendMessageA(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, system_ ? 1 : 0));
    auto level = std::make_unique<Level>();
    level->menu = menu;
    level->owner = owner_;
    level->items = SnapshotItems(menu);
    // No level is added for an empty menu or a failed window. Callers find out by looking at
    // levels_ afterwards.
    if (level->items.empty()) return;
    // Measure: text and key-name columns, owner-drawn items ask their owner.
    int textWidth = 0, keyWidth = 0;
    std::vector<int> heights(level->items.size(), kPopupItemHeight);
    int ownerWidth = 0;
    for (size_t i = 0; i < level->items.size(); ++i) {
      const MenuItem& item = level->items[i];
      if (item.type & MFT_OWNERDRAW) {
        // Width and height start at zero, and the owner fills them in while the message is
        // handled.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
        SendMessageA(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        heights[i] = int(mis.itemHeight);
        ownerWidth = std::max(ownerWidth, int(mis.itemWidth));
        continue;
      }
      if (item.type & MFT_SEPARATOR) {
        heights[i] = kSeparatorHeight;
        continue;
      }
      const size_t tab = item.text.find_first_of("\t\b");
      // Without a separator tab is npos, and substr then takes the whole text.
      textWidth = std::max(textWidth, TextWidth(item.text.substr(0, tab)));
      if (tab != std::string::npos) keyWidth = std::max(keyWidth, TextWidth(item.text.substr(tab + 1)));
    }
    // A text width of 60 and a key width of 40 give 18 + 60 + 16 + 40 + 16 = 150, and the two
    // borders make the window 156 wide. Without any key name the gap is left out too.
    int inner = kCheckColumn + textWidth + (keyWidth ? kAccelGap + keyWidth : 0) + kArrowColumn;
    inner = std::max(inner, ownerWidth);
    int y = kPopupBorder;
    for (size_t i = 0; i < level->items.size(); ++i) {
      level->rects.push_back(RECT{kPopupBorder, y, kPopupBorder + inner, y + heights[i]});
      y += heights[i];
    }
    const int width = inner + 2 * kPopupBorder, height = y + kPopupBorder;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x, top = at.y;
    // The alignment flags apply to the first popup of a tracked menu, not to submenus or popups of
    // the bar.
    if (levels_.empty() && !bar_) {
      if (flags_ & TPM_CENTERALIGN) x -= width / 2;
      if (flags_ & TPM_RIGHTALIGN) x -= width;
      if (flags_ & TPM_VCENTERALIGN) top -= height / 2;
      if (flags_ & TPM_BOTTOMALIGN) top -= height;
    }
    if (below) {
      // A popup that would pass the bottom of the screen opens above the avoided rectangle,
      // provided it fits there.
      if (top + height > screenH && avoid.top - height >= 0) top = avoid.top - height;
    } else if (x + width > screenW) {
      x = avoid.left - width;  // a submenu that does not fit on the right opens on the left
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // popup larger than the screen starts at 0.
    x = std::clamp(x, 0, std::max(0, screenW - width));
    top = std::clamp(top, 0, std::max(0, screenH - height));
    level->screen = RECT{x, top, x + width, top + height};
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, x, top, width, height,
                               owner_, nullptr, nullptr, nullptr);
    if (!wnd) return;
    level->wnd = wnd;
    // Stored before the window is shown, so the first paint finds its level. The Level is on the
    // heap, and its address holds when the unique_ptr moves or levels_ grows.
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(level.get()));
    NoteOpen(level.get(), true);
    levels_.push_back(std::move(level));
    // Shown without activation, so the owner keeps the keyboard focus.
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(wnd);
  }

  // There must be at least one level. It leaves the stack before any message goes out, so a
  // handler that gets back here does not meet a half-closed level.
  void CloseLevel() {
    std::unique_ptr<Level> l = std::move(levels_.back());
    levels_.pop_back();
    NoteOpen(l.get(), false);
    if (l->wnd) {
      // The pointer is cleared first, since DestroyWindow still sends messages to PopupProc.
      SetWindowLongPtrA(l->wnd, GWLP_USERDATA, 0);
      DestroyWindow(l->wnd);
    }
    if (Notify() && IsWindow(owner_))
      SendMessageA(owner_, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l->menu), 0);
  }

  void CloseDeeperThan(size_t keep) {
    while (levels_.size() > keep) CloseLevel();
  }

  void Repaint(Level& l) {
    if (!l.wnd) return;
    InvalidateRect(l.wnd, nullptr, FALSE);
    UpdateWindow(l.wnd);
  }

  void SendSelect(HMENU menu, const MenuItem& item, int index, bool mouse) {
    if (!Notify()) return;
    // Type and state share one word here. The bits that describe this selection are cleared and
    // then set afresh.
    UINT flags = (item.type | item.state) & 0xFFFF & ~UINT(MF_POPUP | MF_HILITE | MF_SYSMENU | MF_MOUSESELECT);
    flags |= MF_HILITE;
    if (item.sub) flags |= MF_POPUP;
    if (mouse) flags |= MF_MOUSESELECT;
    if (system_) flags |= MF_SYSMENU;
    // An item with a submenu is reported by its position, a command by its id.
    const UINT id = item.sub ? UINT(index) : item.id;
    SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
  }

  void Select(size_t levelIndex, int item, bool mouse) {
    if (levelIndex >= levels_.size()) return;
    Level& l = *levels_[levelIndex];
    // Moving within the same item changes nothing, so its open submenu stays open.
    if (l.selected == item) return;
    // Deeper levels belong to the old selection and must close before it changes. An item of -1
    // clears the selection and sends no WM_MENUSELECT.
    CloseDeeperThan(levelIndex + 1);
    l.selected = item;
    Repaint(l);
    if (item >= 0) SendSelect(l.menu, l.items[size_t(item)], item, mouse);
  }

  // Opens the submenu of the selected item of a level.
  void OpenSelected(size_t levelIndex, bool selectFirst) {
    Level& l = *levels_[levelIndex];
    if (l.selected < 0) return;
    const MenuItem& item = l.items[size_t(l.selected)];
    // A deeper level can only be this item's submenu, since Select closes the others, so it is not
    // opened twice.
    if (!item.sub || IsGrayed(item) || levels_.size() > levelIndex + 1) return;
    RECT r = l.rects[size_t(l.selected)];
    OffsetRect(&r, l.screen.left, l.screen.top);
    const RECT parentScreen = l.screen;
    // Going back by one border puts the submenu's first item level with its parent item and lets
    // the two windows overlap slightly.
    OpenLevel(item.sub, l.selected, POINT{r.right - kPopupBorder, r.top - kPopupBorder},
              RECT{parentScreen.left + kPopupBorder, r.top, parentScreen.right, r.bottom}, false);
    // The size is checked again because OpenLevel may have added nothing.
    if (selectFirst && levels_.size() > levelIndex + 1) MoveSelection(levels_.size() - 1, +1);
  }

  void SelectBar(int index, bool open, bool selectFirst) {
    CloseDeeperThan(0);
    barSelected_ = index;
    // A greyed item or one without a popup is lit but does not open. The index must be valid here.
    barOpen_ = open && barItems_[size_t(index)].sub && !IsGrayed(barItems_[size_t(index)]);
    SetBarSelection(owner_, index, barOpen_);
    // Among the callers, those acting for the mouse pass open without selectFirst, so this pair
    // yields the mouse flag.
    SendSelect(bar_, barItems_[size_t(index)], index, !selectFirst && open);
    if (barOpen_) {
      const RECT r = barRects_[size_t(index)];
      OpenLevel(barItems_[size_t(index)].sub, index, POINT{r.left, r.bottom}, r, true);
      // The popup turned out to be empty or could not be made, so the bar item goes back from
      // pressed to merely lit.
      if (levels_.empty()) {
        barOpen_ = false;
        SetBarSelection(owner_, index, false);
      } else if (selectFirst) {
        MoveSelection(0, +1);
      }
    }
  }

  // A bar item taken by its mnemonic or Enter: a popup opens with its first
  // item selected; a command item on the bar itself is chosen at once.
  void OpenBarItem(int index) {
    const MenuItem& item = barItems_[size_t(index)];
    if (item.sub) {
      SelectBar(index, true, true);
      return;
    }
    SelectBar(index, false, true);
    if (Executable(item))
      Choose(item);
    else
      MessageBeep(0);
  }

  void MoveSelection(size_t levelIndex, int step) {
    Level& l = *levels_[levelIndex];
    const int n = int(l.items.size());
    int i = l.selected;
    for (int tries = 0; tries < n; ++tries) {
      // With nothing selected, down starts at the first item and up at the last. Adding n keeps
      // the remainder non-negative: of five items, up from 0 gives (0 - 1 + 5) % 5 = 4. The count
      // of tries ends the search in a menu of separators.
      i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
      if (Selectable(l.items[size_t(i)])) {
        Select(levelIndex, i, false);
        return;
      }
    }
  }

  void Choose(const MenuItem& item) {
    // Nothing is sent here. The loop ends at its next test, and Finish returns the id once the
    // popups are gone. An id of 0 looks like no choice to the callers.
    chosen_ = item.id;
    done_ = true;
  }

  // Enter on a level's selection: opens a submenu or chooses the command.
  void Activate(size_t levelIndex) {
    Level& l = *levels_[levelIndex];
    if (l.selected < 0) return;
    const MenuItem& item = l.items[size_t(l.selected)];
    if (item.sub)
      OpenSelected(levelIndex, true);
    else if (Executable(item))
      Choose(item);
  }

  // ---- Input -------------------------------------------------------------
  bool AcceptsButton(UINT msg) const {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONUP)
      return true;
    // The right button chooses items in a bar's menus, and in a tracked popup only with
    // TPM_RIGHTBUTTON.
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_NCRBUTTONDOWN || msg == WM_NCRBUTTONUP)
      return bar_ || (flags_ & TPM_RIGHTBUTTON);
    return false;
  }

  static bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_NCLBUTTONDOWN ||
           msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN;
  }

  // Whether a point lies on one of the open popups or on the bar's items.
  bool OnSomeMenu(POINT screen) const {
    for (const auto& level : levels_)
      if (PtInRect(&level->screen, screen)) return true;
    return bar_ && BarItemAt(screen) >= 0;
  }

  void OnMouse(const MSG& m) {
    const bool down = IsButtonDown(m.message);
    const bool up = m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_NCLBUTTONUP ||
                    m.message == WM_NCRBUTTONUP;
    const bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
    int levelHit = -1, itemHit = -1;
    // Searched from the deepest level up, because a submenu overlaps its parent and lies on top of
    // it.
    for (int i = int(levels_.size()) - 1; i >= 0; --i)
      if (PtInRect(&levels_[size_t(i)]->screen, m.pt)) {
        levelHit = i;
        itemHit = ItemAt(*levels_[size_t(i)], m.pt);
        break;
      }
    const int barHit = levelHit < 0 && bar_ ? BarItemAt(m.pt) : -1;
    if (move) {
      if (levelHit >= 0 && itemHit >= 0) {
        Select(size_t(levelHit), itemHit, true);
        OpenSelected(size_t(levelHit), false);
      } else if (levelHit >= 0 && size_t(levelHit) + 1 == levels_.size()) {
        Select(size_t(levelHit), -1, true);
      } else if (barHit >= 0 && barHit != barSelected_ && (barOpen_ || barPressed_)) {
        SelectBar(barHit, true, false);
      }
      return;
    }
    if (down) {
      if (levelHit >= 0) {
        if (itemHit >= 0) {
          Select(size_t(levelHit), itemHit, true);
          OpenSelected(size_t(levelHit), false);
        }
      } else if (barHit >= 0) {
        barPressed_ = true;
        // A second press on the item whose popup is open closes the menu.
        if (barHit == barSelected_ && barOpen_)
          done_ = true;
        else
          SelectBar(barHit, true, false);
      }
      return;
    }
    if (up) {
      // The release ends the press even when this button may not choose anything.
      const bool pressed = barPressed_;
      barPressed_ = false;
      if (!AcceptsButton(m.message)) return;
      if (levelHit >= 0 && itemHit >= 0) {
        const MenuItem& item = levels_[size_t(levelHit)]->items[size_t(itemHit)];
        // Letting go over a submenu or a greyed item does nothing, and the menu stays open.
        if (Executable(item)) Choose(item);
      } else if (pressed && barHit >= 0 && barHit == barSelected_ && !barItems_[size_t(barHit)].sub) {
        // A command item on the bar runs when the button is let go over it.
        if (Executable(barItems_[size_t(barHit)])) Choose(barItems_[size_t(barHit)]);
      } else if (pressed && levelHit < 0 && barHit < 0 && levels_.empty()) {
        done_ = true;  // pressed on a command item, let go away from the menu
      }
    }
  }

  void OnKey(UINT vk) {
    const bool popupOpen = !levels_.empty();
    switch (vk) {
      case VK_ESCAPE:
        // Escape goes back one level at a time. After the bar's last popup closes the bar item
        // stays lit, and the next Escape ends the loop.
        if (popupOpen && (levels_.size() > 1 || bar_)) {
          CloseLevel();
          if (levels_.empty() && bar_) {
            barOpen_ = false;
            SetBarSelection(owner_, barSelected_, false);
          }
        } else {
          done_ = true;
        }
        break;
      case VK_MENU:
      case VK_F10: done_ = true; break;
      case VK_UP:
      case VK_DOWN:
        if (popupOpen)
          MoveSelection(levels_.size() - 1, vk == VK_DOWN ? +1 : -1);
        else if (bar_ && barSelected_ >= 0)
          SelectBar(barSelected_, true, true);
        break;
      case VK_LEFT:
      case VK_RIGHT: {
        const bool right = vk == VK_RIGHT;
        if (popupOpen && right) {
          Level& l = *levels_.back();
          // Right enters a submenu if the selected item has one. Otherwise it falls through to the
          // next item on the bar.
          if (l.selected >= 0 && l.items[size_t(l.selected)].sub && !IsGrayed(l.items[size_t(l.selected)])) {
            OpenSelected(levels_.size() - 1, true);
            break;
          }
        }
        if (popupOpen && !right && levels_.size() > 1) {
          CloseLevel();
          break;
        }
        if (bar_ && barSelected_ >= 0) {
          const int n = int(barItems_.size());
          int next = barSelected_;
          for (int tries = 0; tries < n; ++tries) {
            next = (next + (right ? 1 : -1) + n) % n;
            if (Selectable(barItems_[size_t(next)])) break;
          }
          // The neighbour opens with its first item selected if a popup was open, and is only lit
          // if none was.
          SelectBar(next, barOpen_, barOpen_);
        }
        break;
      }
      case VK_RETURN:
        if (popupOpen)
          Activate(levels_.size() - 1);
        else if (bar_ && barSelected_ >= 0)
          OpenBarItem(barSelected_);
        break;
      default: break;
    }
  }

  void OnChar(unsigned char ch) {
    const unsigned char key = static_cast<unsigned char>(std::toupper(ch));
    const bool popupOpen = !levels_.empty();
    // A letter is looked up in the deepest popup, or on the bar when none is open.
    const std::vector<MenuItem>& items = popupOpen ? levels_.back()->items : barItems_;
    const HMENU menu = popupOpen ? levels_.back()->menu : bar_;
    if (!menu) return;
    std::vector<int> matches;
    for (size_t i = 0; i < items.size(); ++i)
      if (Selectable(items[i]) && Mnemonic(items[i].text) == key) matches.push_back(int(i));
    int target = -1;
    bool execute = false;
    // A single match is carried out. Several only move the selection to the next one after the
    // current, then round to the first: with matches 1, 4 and 6, item 4 leads to 6 and item 6 to
    // 1.
    if (matches.size() == 1) {
      target = matches[0];
      execute = true;
    } else if (matches.size() > 1) {
      const int current = popupOpen ? levels_.back()->selected : barSelected_;
      target = matches[0];
      for (int m : matches)
        if (m > current) {
          target = m;
          break;
        }
    } else if (Notify()) {
      UINT flags = popupOpen ? MF_POPUP : 0;
      if (system_) flags |= MF_SYSMENU;
      const LRESULT r = SendMessageA(owner_, WM_MENUCHAR, MAKEWPARAM(ch, flags), reinterpret_cast<LPARAM>(menu));
      // The reply has the action in its high word and an item position in its low word. A position
      // outside the menu, or no action, ends in the beep below.
      switch (HIWORD(r)) {
        case MNC_CLOSE: done_ = true; return;
        case MNC_EXECUTE: execute = true; [[fallthrough]];
        case MNC_SELECT: target = LOWORD(r) < items.size() ? int(LOWORD(r)) : -1; break;
        default: break;
      }
    }
    if (target < 0) {
      MessageBeep(0);
      return;
    }
    if (popupOpen) {
      Select(levels_.size() - 1, target, false);
      if (execute) Activate(levels_.size() - 1);
    } else if (execute) {
      OpenBarItem(target);
    } else {
      SelectBar(target, false, true);
    }
  }

  void Loop() {
    bool idleSent = false;
    MSG m;
    while (!done_) {
      // The exchange takes the request, so it is used once. The owner and the capture are checked
      // on each pass, because a handler may have destroyed the one or taken the other.
      if (g_endRequested.exchange(false) || !IsWindow(owner_) || GetCapture() != owner_) break;
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        // WM_ENTERIDLE goes out once for each idle spell. The queue is looked at again before
        // waiting, since the handler may have posted something.
        if (!idleSent) {
          idleSent = true;
          const HWND shown = levels_.empty() ? nullptr : levels_.back()->wnd;
          SendMessageA(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(shown));
        } else {
          WaitMessage();
        }
        continue;
      }
      // A press away from every menu ends the loop and stays in the queue:
      // once the capture is released it goes to the window under the mouse,
      // so the click that leaves a menu (also one a person has closed with
      // Esc, leaving the bar lit) still acts there.
      if (IsButtonDown(m.message) && !OnSomeMenu(m.pt)) break;
      // Removes the message that was just looked at, by its type. If it is no longer there, the
      // loop starts over.
      if (!PeekMessageA(&m, nullptr, m.message, m.message, PM_REMOVE)) continue;
      idleSent = false;
      if (m.message == WM_QUIT) {
        // The quit message is posted again, or the program's own message loop would not see it.
        PostQuitMessage(int(m.wParam));
        break;
      }
      if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
          (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
        OnMouse(m);
        continue;
      }
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        // Queues the character that OnChar handles later. Keys are not dispatched, so the owner
        // does not act on them while the menu is open.
        TranslateMessage(&m);
        OnKey(UINT(m.wParam));
        continue;
      }
      if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        OnChar(static_cast<unsigned char>(m.wParam));
        continue;
      }
      if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) continue;
      // Other messages are dispatched as usual, so painting and timers go on behind the menu.
      DispatchMessageA(&m);
    }
  }

  HWND owner_;
  UINT flags_;
  bool system_;
  HMENU bar_ = nullptr;
  std::vector<MenuItem> barItems_;
  std::vector<RECT> barRects_;  // screen coordinates
  int barSelected_ = -1;
  bool barOpen_ = false;
  bool barPressed_ = false;  // a mouse button went down on the bar and is still held
  std::vector<std::unique_ptr<Level>> levels_;
  UINT chosen_ = 0;
  bool done_ = false;
};

}  // namespace

void RegisterPopupClass() {
  WNDCLASSA wc{};
  // Asks the system to keep the pixels under a popup, which saves repainting when it closes.
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_MENU);
  wc.lpszClassName = kPopupClass;
  plat::user::RegisterSystemClass(wc);
}

void TrackMenuBar(HWND hwnd, bool mouse, POINT screen, unsigned char key) {
  const HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  MenuLoop loop(hwnd, 0, false);
  const UINT chosen = loop.RunBar(bar, mouse, screen, key);
  // Posted so that the command runs after the menu has been taken down. The window is checked
  // because handlers during the loop may have destroyed it.
  if (chosen && IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

UINT TrackPopup(HMENU menu, UINT flags, POINT at, HWND owner, bool system) {
  MenuLoop loop(owner, flags, system);
  return loop.RunPopup(menu, at);
}

}  // namespace plat::menus

using namespace plat::menus;

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const UINT chosen = TrackPopup(menu, flags, POINT{x, y}, owner, false);
  // With TPM_RETURNCMD the id itself is returned, 0 for no choice, and no command is posted.
  // Without it the result is TRUE even when nothing was chosen.
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  if (chosen && IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL WINAPI GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
  if (!rect) return FALSE;
  // For the bar the rectangle is computed afresh, so it is available with no menu open. item is a
  // position, and the result is in screen coordinates.
  if (hwnd && GetMenu(hwnd) == menu) {
    const std::vector<RECT> rects = LayOutBar(SnapshotItems(menu), BarRectOf(hwnd));
    if (item >= rects.size()) return FALSE;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    *rect = rects[item];
    OffsetRect(rect, wr.left, wr.top);
    return TRUE;
  }
  // Popups have a rectangle only while open. Holding the lock keeps the level alive, since
  // CloseLevel needs it before the level can be freed.
  std::lock_guard<std::mutex> hold(g_openLock);
  for (const Level* l : g_open)
    if (l->menu == menu && item < l->rects.size()) {
      *rect = l->rects[item];
      OffsetRect(rect, l->screen.left, l->screen.top);
      return TRUE;
    }
  return FALSE;
}

BOOL WINAPI EndMenu(void) {
  g_endRequested = true;
  // The loop may be asleep in WaitMessage. An empty message wakes it, and the flag must be set
  // before that so it is seen.
  if (HWND owner = g_loopOwner.load()) PostMessageA(owner, WM_NULL, 0, 0);
  return TRUE;
}
