/*
 * Builds a popup menu whose items carry no text, only a number in their item data, and paints them
 * from that number. The constructor gives the heading a value from 0x80000000 up and each other
 * item its slot; DrawItem tells the two apart by that range. Name and ammunition are looked up in
 * the game's current troop at paint time, so that troop must stay the same while the menu is open.
 */
#include "game/mainwin/weapon_slot_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/state/game.h"

namespace {

constexpr ULONG_PTR kHeadingData = 0x80000000;
constexpr int kLabelFont = 4;  // the 14-pixel font

}  // namespace

NRXCWeaponSlotMenu::NRXCWeaponSlotMenu(const std::vector<int>& slots, int kind,
                                       const std::function<int(int, int)>& appendChoice) {
  menu_ = CreatePopupMenu();
  if (!menu_) return;
  MENUITEMINFOA heading{};
  AppendMenuA(menu_, MF_OWNERDRAW | MF_DISABLED, kFirstId, nullptr);
  heading.cbSize = sizeof heading;
  heading.fMask = MIIM_DATA;
  // Kind 0 gives 0x80000000 and the first heading text; kinds 1 and 2 give 0x80000001 and
  // 0x80000002, which share the second.
  heading.dwItemData = kHeadingData + ULONG_PTR(std::clamp(kind, 0, 2));
  SetMenuItemInfoA(menu_, 0, TRUE, &heading);
  for (size_t i = 0; i < slots.size(); ++i) {
    // If appendChoice returns 3 the id is 40203; without a callback the position in slots is used
    // instead.
    const UINT id = kFirstId + UINT(appendChoice ? appendChoice(0, slots[i]) : int(i));
    AppendMenuA(menu_, MF_OWNERDRAW, id, nullptr);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = ULONG_PTR(slots[i]);
    // Addressed by position because the heading and a slot item can share id 40200; the heading at
    // 0 moves slot item i to i + 1.
    SetMenuItemInfoA(menu_, UINT(i + 1), TRUE, &info);
    ids_.push_back(id);
  }
}

NRXCWeaponSlotMenu::~NRXCWeaponSlotMenu() {
  if (menu_) DestroyMenu(menu_);
}

bool NRXCWeaponSlotMenu::Owns(UINT id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

void NRXCWeaponSlotMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
  if (!item) return;
  item->itemWidth = kItemWidth;
  item->itemHeight = kItemHeight;
}

void NRXCWeaponSlotMenu::DrawItem(const NRXCGame& game, const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  HGDIOBJ oldFont = SelectObject(dc, game.GetFont(kLabelFont));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  if (item.itemData >= kHeadingData && item.itemData <= kHeadingData + 2) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    const char* text = item.itemData == kHeadingData ? "射撃する武器を選択してください。" : "使用する武器を選択してください。";
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    const int slot = int(item.itemData);
    const NRXCTroop* troop = game.Troops().GetTroop(game.currentTroopTable, game.currentTroopIndex);
    const NRXCWeapon* weapon = troop ? game.Master().WeaponById(troop->weaponId) : nullptr;
    if (weapon && slot >= 0 && slot < kWeaponSlotCount) {
      // The extra zero byte ends the name even when it fills its whole field.
      char name[sizeof weapon->slots[0].name + 1] = {};
      std::memcpy(name, weapon->slots[slot].name, sizeof weapon->slots[0].name);
      RECT nameRect{r.left + 1, r.top, r.left + 113, r.bottom};
      DrawTextA(dc, name, -1, &nameRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      char ammo[8];
      std::snprintf(ammo, sizeof ammo, "%3d", troop->ammo[slot]);
      RECT ammoRect{r.left + 211, r.top, r.left + 232, r.bottom};
      DrawTextA(dc, ammo, -1, &ammoRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Inverting comes last so that background and text turn over together.
    if ((item.itemState & ODS_SELECTED) && !(item.itemState & (ODS_DISABLED | ODS_GRAYED))) InvertRect(dc, &r);
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}
