// The owner-drawn popup menu of the map window that lets a person choose the
// armament slot a troop fires or uses: a heading, then one item per slot
// with the armament's name and the troop's ammunition for it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "windows.h"

class NRXCGame;

class NRXCWeaponSlotMenu {
 public:
  // Item ids are 40200 plus the index the choice list gives when (0, slot)
  // is appended to it; kind 0 fire, 1 and 2 use.
  static constexpr UINT kFirstId = 40200;
  static constexpr int kItemWidth = 238;
  static constexpr int kItemHeight = 18;

  NRXCWeaponSlotMenu(const std::vector<int>& slots, int kind,
                     const std::function<int(int code, int value)>& appendChoice);
  ~NRXCWeaponSlotMenu();
  NRXCWeaponSlotMenu(const NRXCWeaponSlotMenu&) = delete;
  NRXCWeaponSlotMenu& operator=(const NRXCWeaponSlotMenu&) = delete;

  HMENU Handle() const { return menu_; }
  bool Owns(UINT id) const;
  // The heading in the menu's colours, slot items in black on white with the
  // game's current troop's armament name and ammunition.
  static void DrawItem(const NRXCGame& game, const DRAWITEMSTRUCT& item);
  static void MeasureItem(MEASUREITEMSTRUCT* item);

 private:
  HMENU menu_ = nullptr;
  std::vector<UINT> ids_;
};
