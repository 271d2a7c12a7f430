// The production window "生 産": the weapons a side may produce at one of its
// buildings with their prices, the unit count of the new troop and, where
// the rules store new troops in buildings, the building's storage with the
// orders of this visit. Troops are created only through the game's
// production call; until then the window works on copies of the side's
// funds and counts.
//
// Finding the window (tests and tools): it is the enabled pop-up the opener
// owns while it runs, caption kCaption ("生 産"), dialog template kTemplate;
// its controls carry the ids below (GetDlgItem). ktCWindow::FromHandle of
// its handle gives the window object, whose Weapons() are the weapon ids of
// the rows in display order. A double click on a weapon row produces, a
// double click on an order row cancels it.
//
// The weapon placement window of the hidden edit mode shares the template
// and the list control.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "classlib/control.h"
#include "classlib/modal_dialog.h"

class NRXCGame;
struct NRXCWeapon;

// The weapon rows: category icon, weapon type, name and the price of the
// chosen unit count; grey where the weapon's layer is taken, red where the
// funds do not reach. Item data of a row: its position in the weapon list.
class NRXCProductionListBox : public ktCControl {
 public:
  static constexpr int kRowWidth = 456;
  static constexpr int kRowHeight = 17;

  NRXCProductionListBox(ktCWindow* parent, int id, NRXCGame& game, int side, const std::vector<int>* weapons);
  ~NRXCProductionListBox() override;
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  // The price of weapon `w` for `units` units at the side's price rate.
  static int Price(const NRXCGame& game, const NRXCWeapon& w, int side, int units);

  uint16_t layerMask = 0;
  int funds = 0;
  int unitCount = 10;
  // The placement list leaves the price column empty: placing costs nothing.
  bool showPrice = true;

 private:
  NRXCGame& game_;
  const std::vector<int>* weapons_;
  int side_;
  HBITMAP rowPicture_ = nullptr;
};

// The storage rows: troops already stored in the building (grey) and the
// orders of this visit (black).
class NRXCProductionStockListBox : public ktCControl {
 public:
  static constexpr int kRowHeight = 33;

  NRXCProductionStockListBox(ktCWindow* parent, int id, NRXCGame& game, int side);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  // Item data of a stored troop and of an order, and their reading.
  static int32_t StoredItem(int table, int index);
  static int32_t OrderItem(int weaponId, int units);
  static bool IsOrder(int32_t item) { return item >= 0; }
  static int OrderWeapon(int32_t item) { return (item & 0xFFFF) - 1; }
  static int OrderUnits(int32_t item) { return (static_cast<uint32_t>(item) >> 16) & 0xFFFF; }
  static int StoredTable(int32_t item) { return ((static_cast<uint32_t>(item) >> 16) & 0x7FFF) - 1; }
  static int StoredIndex(int32_t item) { return item & 0xFFFF; }

 private:
  NRXCGame& game_;
  int side_;
};

class NRXCProductionWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 109;
  // The template's caption, by which a test or tool finds the open window.
  static constexpr const char* kCaption = "生 産";
  static constexpr int kStorageWidth = 836;
  static constexpr int kDirectWidth = 588;
  static constexpr int kHeight = 322;
  // The building's garrison has six slots; a land type that promises more
  // storage is held to them.
  static constexpr int kStorageSlots = 6;
  enum : int {
    kListId = 1000,
    kTileId = 1001,
    kLandNameId = 1002,
    kFundsLabelId = 1003,
    kTroopsLabelId = 1004,
    kFundsId = 1005,
    kTroopsId = 1006,
    kProducedLabelId = 1007,
    kProducedId = 1008,
    kOkId = 1009,
    kCancelId = 1010,
    kStockLabelId = 1011,
    kStockListId = 1012,
    kProduceId = 1013,  // ">>生産>>" in storage mode, "生産" in direct mode
    kCancelOrderId = 1014,
    kStockCountId = 1015,
    kTypeHeaderId = 1016,
    kNameHeaderId = 1017,
    kPriceHeaderId = 1018,
    kPackId = 1019,
    kDetailId = 1020,
    kRateLabelId = 1021,
    kRateId = 1022,
    kUnitsLabelId = 1023,
    kUnitsId = 1024,
    kUpperMarkId = 1025,
    kLowerMarkId = 1026,
  };
  // To the main window: open the weapon's detail window (wParam weapon id).
  static constexpr UINT kMsgWeaponDetail = WM_USER + 151;

  // Built on the opener's stack for the hex of a building of the side to
  // move; run with DoModal. Result 1: troops were created (direct mode) or
  // the storage orders were confirmed; 0: closed without effect.
  NRXCProductionWindow(ktCWindow* parent, NRXCGame& game, int col, int row);
  ~NRXCProductionWindow() override;

  // The real window for the map input: true when it ended with 1.
  static bool Run(ktCWindow* parent, NRXCGame& game, int col, int row);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // What the window works on (tests read them while it runs).
  bool StorageMode() const { return storage_; }
  const std::vector<int>& Weapons() const { return weapons_; }
  int WorkingFunds() const { return funds_; }
  int WorkingTroops() const { return troops_; }
  int WorkingProduced() const { return produced_; }
  int StorageCapacity() const { return capacity_; }
  uint16_t LayerMask() const { return layerMask_; }
  int PackChoice(int row) const { return row >= 0 && row < kStorageSlots ? packs_[size_t(row)] : -1; }
  // Orders the game refused when they were confirmed.
  int RefusedOrders() const { return refused_; }

  // The less-than orders of the three headers (1016, 1017, 1018); sortUnits
  // is the unit count the price order multiplies by.
  static bool TypeBefore(const NRXCGame& game, int a, int b);
  static bool NameBefore(const NRXCGame& game, int a, int b);
  static bool PriceBefore(const NRXCGame& game, int a, int b, int sortUnits);

 private:
  void FillWeapons();
  void SortList(int header);
  void RefillList();
  void RefreshTexts();
  void UpdateStockButtons();
  void UpdateProduceButton();
  int SelectedWeapon() const;
  int ChosenUnits() const;
  void Produce();
  void CancelStored();
  void ChoosePack();
  void CommitStored();
  void ShowDetail();
  void End(int value);
  HWND Item(int id) const { return GetDlgItem(handle, id); }

  ktCWindow* owner_;
  NRXCGame& game_;
  int col_, row_, side_;
  int troops_ = 0;
  int produced_ = 0;
  int funds_ = 0;
  int capacity_ = 0;
  uint16_t layerMask_ = 0;
  bool storage_ = false;
  std::vector<int> weapons_;
  std::array<int, kStorageSlots> packs_{};
  int latched_ = 0;  // header id, 0 none
  int sortUnits_ = 10;
  int refused_ = 0;
  uint8_t savedMapInput_;
  NRXCProductionListBox* list_ = nullptr;
  NRXCProductionStockListBox* stock_ = nullptr;
};

// The hidden edit mode's placement of any weapon, free of cost, for a side
// at a hex.
class NRXCPlacementWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 109;
  static constexpr const char* kCaption = "生 産";
  static constexpr int kWidth = 556;
  static constexpr int kHeight = 300;
  enum : int { kListId = 1000, kTileId = 1001, kLandNameId = 1002, kOkId = 1009, kCancelId = 1010 };

  NRXCPlacementWindow(ktCWindow* parent, NRXCGame& game, int col, int row, int side);
  ~NRXCPlacementWindow() override;
  static bool Run(ktCWindow* parent, NRXCGame& game, int col, int row, int side);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  const std::vector<int>& Weapons() const { return weapons_; }

 private:
  void Place();
  void End(int value);

  ktCWindow* owner_;
  NRXCGame& game_;
  int col_, row_, side_;
  std::vector<int> weapons_;
  uint8_t savedMapInput_;
  NRXCProductionListBox* list_ = nullptr;
};
