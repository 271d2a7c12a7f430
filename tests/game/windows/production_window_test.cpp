#include "game/windows/production_window.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "classlib/app.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/state_constants.h"
#include "game/state/troops/supply_order.h"
#include "game/windows/arm_change_window.h"
#include "play_window_fixture.h"

namespace {

using W = NRXCProductionWindow;

// The price of n units written out: B = max(1, U × rate × price / 100) in
// whole numbers, n' = min(n, U'), price = max(1, n' × B / U').
int ExpectedPrice(int unitsPerTroop, int rate, int price, int n) {
  const int64_t u = unitsPerTroop == 0 ? 1 : unitsPerTroop;
  const int64_t b = std::max<int64_t>(1, int64_t(unitsPerTroop) * rate * price / 100);
  return int(std::max<int64_t>(1, std::min<int64_t>(n, u) * b / u));
}

class ProductionWindowTest : public PlayWindowTest {
 protected:
  void SetUp() override {
    PlayWindowTest::SetUp();
    Open();
    theApp.dataObject = game_.get();
    game_->gameRunning = 1;
    game_->Progress().currentSide = 0;
    game_->Progress().phase = nrxc::kPhaseProduction;
    // The side's buildings are linked to its supply network.
    for (int b = 0; b < game_->GetBuildingCount(); ++b)
      if (game_->GetBuilding(b)->owner == 1) game_->GetBuilding(b)->linkFlags |= 1;
  }
  void TearDown() override {
    if (game_) game_->gameRunning = 0;
    PlayWindowTest::TearDown();
    theApp.dataObject = nullptr;
  }
  void Rules(bool storage, bool stacking, bool limit = false) {
    game_->SetRuleOption(nrxc::kRuleStorage, storage);
    game_->SetRuleOption(nrxc::kRuleStacking, stacking);
    game_->SetRuleOption(nrxc::kRuleProductionLimit, limit);
    game_->SetRuleOption(nrxc::kRuleProductionCount, 0);
  }
  // A building of side 0 where it may produce, with storage room when asked.
  const NRXCBuilding* Producible(int minStorage = 0) {
    for (int b = 0; b < game_->GetBuildingCount(); ++b) {
      const NRXCBuilding* building = game_->GetBuilding(b);
      const NRXCLandType* land = game_->EffectiveLandType(building->col, building->row);
      if (building->owner == 1 && land && land->storage >= minStorage &&
          game_->GetDeployCapability(building->col, building->row, 0, 1, 0) != 0)
        return building;
    }
    return nullptr;
  }
  void Run(int col, int row) {
    col_ = col, row_ = row;
    OnPhaseThread([this, col, row] {
      W w(host_, *game_, col, row);
      window_ = &w;
      w.DoModal();
      window_ = nullptr;
      answer_ = w.result;
    });
    dialog_ = WaitForPopup();
    ASSERT_NE(dialog_, nullptr);
    Settle();
  }
  void RunAt(const NRXCBuilding* b) { Run(b->col, b->row); }
  // The window runs on another thread: a longer settling than the shared
  // one, so that a loaded machine has handled each click before the checks.
  static void Settle() {
    for (int i = 0; i < 100; ++i) {
      plat::testing::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Press(int id, HWND in = nullptr) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(in ? in : dialog_, id), &r)) << id;
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
  }
  // A click on row `i` of a list (rows of the given height, in view).
  void ClickRow(int listId, int i, int height) {
    HWND list = GetDlgItem(dialog_, listId);
    ASSERT_NE(list, nullptr);
    ClickAt(list, 40, i * height + height / 2);
    Settle();
  }
  void SelectWeaponRow(int i) { ClickRow(W::kListId, i, NRXCProductionListBox::kRowHeight); }
  // The unit count chosen in the combo box's dropped list with the mouse.
  void ChooseUnits(int n) {
    HWND combo = GetDlgItem(dialog_, W::kUnitsId);
    RECT r{};
    GetWindowRect(combo, &r);
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    const int h = int(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    plat::testing::Click(r.left + 10, r.bottom + 1 + (n - 1) * h + h / 2);
    Settle();
  }
  // A building of side 0 (storage at least minStorage) and a producible
  // weapon with several packs of a layer it takes; the side's product type
  // is made to offer it.
  bool FindPacked(const NRXCBuilding** building, int* weapon, int minStorage = 0) {
    for (int i = 0; i < game_->GetBuildingCount(); ++i) {
      const NRXCBuilding* b = game_->GetBuilding(i);
      const NRXCLandType* land = game_->EffectiveLandType(b->col, b->row);
      const uint16_t layers = b->owner == 1 ? game_->GetDeployCapability(b->col, b->row, 0, 1, 0) : 0;
      if (!land || land->storage < minStorage) continue;
      for (int id = 0; id < 10000 && layers; ++id)
        if (const NRXCWeapon* w = game_->Master().WeaponById(id))
          if (w->HasSeveralPacks() && w->inProduct == 1 && w->HasAttribute(kWeaponProducible) &&
              (layers & (1u << w->layer))) {
            *building = b;
            *weapon = id;
            game_->GetSideProductType(0)->SetWeapon(id);
            return true;
          }
    }
    return false;
  }
  // Selects the weapon row of `id` with the keyboard from the first row.
  void SelectWeapon(int id) {
    const int row = RowOf(id);
    ASSERT_LT(row, int(Window().Weapons().size()));
    SelectWeaponRow(0);
    for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
    Settle();
  }
  std::string Text(int id) {
    char text[128] = {};
    GetWindowTextA(GetDlgItem(dialog_, id), text, sizeof text);
    return text;
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)); }
  int StockRows() { return int(SendMessageA(GetDlgItem(dialog_, W::kStockListId), LB_GETCOUNT, 0, 0)); }
  W& Window() { return *window_.load(); }
  // The row of the list that shows weapon `id`.
  int RowOf(int id) {
    const auto& list = Window().Weapons();
    return int(std::find(list.begin(), list.end(), id) - list.begin());
  }
  // The first listed weapon with one pack (no nested pack choice).
  int FirstSinglePackRow() {
    const auto& list = Window().Weapons();
    for (size_t i = 0; i < list.size(); ++i)
      if (!game_->Master().WeaponById(list[i])->HasSeveralPacks()) return int(i);
    return -1;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& call : plat::testing::MessageBoxCalls()) texts.push_back(call.text);
    return texts;
  }

  int col_ = 0, row_ = 0;
  std::atomic<W*> window_{nullptr};
  std::atomic<NRXCPlacementWindow*> placement_{nullptr};
  std::atomic<int> answer_{-1};
  HWND dialog_ = nullptr;
};

// Direct production: the listed weapons are the side's producible ones in
// type order; the chosen row and unit count (keys) become a troop on the hex,
// paid at the side's price rate.
TEST_F(ProductionWindowTest, DirectModeProducesTheChosenUnitsOnTheHexAndPaysForThem) {
  Rules(false, true);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  NRXCSide* side = game_->GetSide(0);
  side->funds = 1000000;
  const int before = game_->CountTroops(0);
  RunAt(b);
  EXPECT_EQ(game_->mapInputFlag, 0);
  char caption[32] = {};
  GetWindowTextA(dialog_, caption, sizeof caption);
  EXPECT_STREQ(caption, W::kCaption);
  EXPECT_EQ(plat::testing::FindWindowByTitle(W::kCaption), dialog_);
  EXPECT_EQ(dynamic_cast<W*>(ktCWindow::FromHandle(dialog_)), window_.load());
  RECT client{};
  GetClientRect(dialog_, &client);
  EXPECT_EQ(client.right, W::kDirectWidth);
  EXPECT_EQ(client.bottom, W::kHeight);
  EXPECT_EQ(GetDlgItem(dialog_, W::kStockListId), nullptr);
  EXPECT_EQ(Text(W::kProduceId), "生産");
  EXPECT_EQ(Text(W::kFundsId), "1000000");
  EXPECT_EQ(Text(W::kRateId), game_->RuleOption(nrxc::kRulePriceRate) ? std::to_string(side->priceRate) + "%" : "--");
  char troops[32];
  std::snprintf(troops, sizeof troops, "%d/%-3d", before, game_->SideTroopLimit(0));
  EXPECT_EQ(Text(W::kTroopsId), troops);
  const std::vector<int> list = Window().Weapons();
  ASSERT_FALSE(list.empty());
  const NRXCProductType* type = game_->GetSideProductType(0);
  for (size_t i = 0; i < list.size(); ++i) {
    const NRXCWeapon* w = game_->Master().WeaponById(list[i]);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->HasAttribute(kWeaponProducible)) << list[i];
    // Other forms come with their base form, which the product type offers.
    const bool offered = type->HasWeapon(list[i]) ||
                         std::any_of(list.begin(), list.end(), [&](int o) {
                           const NRXCWeapon* base = game_->Master().WeaponById(o);
                           return base->baseWeapon == list[i] + 1 && type->HasWeapon(o);
                         });
    EXPECT_TRUE(offered) << list[i];
    if (i > 0) {
      EXPECT_LE(game_->Master().WeaponById(list[i - 1])->weaponType, w->weaponType);
    }
  }
  const int row = FirstSinglePackRow();
  ASSERT_GE(row, 0);
  const int id = list[size_t(row)];
  SelectWeaponRow(0);
  for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
  Settle();
  ChooseUnits(3);
  plat::testing::SaveDesktopPng(PngPath("wargame_production.png"));
  Press(W::kProduceId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  EXPECT_EQ(game_->mapInputFlag, 1);
  EXPECT_EQ(game_->CountTroops(0), before + 1);
  const NRXCWeapon* w = game_->Master().WeaponById(id);
  int made = -1;
  std::vector<NRXCHexTroopRef> here;
  game_->ListHexTroops(col_, row_, &here);
  for (const NRXCHexTroopRef& r : here)
    if (r.table == 0 && game_->Troops().GetTroop(0, r.index)->weaponId == id) made = r.index;
  ASSERT_GE(made, 0);
  const NRXCTroop* t = game_->Troops().GetTroop(0, made);
  EXPECT_EQ(t->LivingUnits(), std::min<int>(3, w->unitsPerTroop));
  EXPECT_EQ(t->pack, w->defaultPack);
  EXPECT_EQ(side->funds, 1000000u - uint32_t(ExpectedPrice(w->unitsPerTroop, side->priceRate, w->price, 3)));
}

// A new troop of a weapon with several packs gets its first pack through the
// armament change window opened over the production window.
TEST_F(ProductionWindowTest, ANewTroopWithSeveralPacksTakesThePackChosenInTheArmamentWindow) {
  Rules(false, false);
  game_->GetSide(0)->funds = 1000000;
  // A building of the side and a producible weapon with several packs of a
  // layer it takes; the side's product type offers it.
  const NRXCBuilding* b = nullptr;
  int packed = -1;
  for (int i = 0; i < game_->GetBuildingCount() && packed < 0; ++i) {
    b = game_->GetBuilding(i);
    const uint16_t layers = b->owner == 1 ? game_->GetDeployCapability(b->col, b->row, 0, 1, 0) : 0;
    for (int id = 0; id < 10000 && packed < 0 && layers; ++id)
      if (const NRXCWeapon* w = game_->Master().WeaponById(id))
        if (w->HasSeveralPacks() && w->inProduct == 1 && w->HasAttribute(kWeaponProducible) &&
            (layers & (1u << w->layer)))
          packed = id;
  }
  ASSERT_GE(packed, 0);
  game_->GetSideProductType(0)->SetWeapon(packed);
  RunAt(b);
  const std::vector<int> list = Window().Weapons();
  int row = -1;
  for (size_t i = 0; i < list.size() && row < 0; ++i)
    if (game_->Master().WeaponById(list[i])->HasSeveralPacks()) row = int(i);
  ASSERT_GE(row, 0);
  const NRXCWeapon* w = game_->Master().WeaponById(list[size_t(row)]);
  int other = -1;
  for (int p = 0; p < 4 && other < 0; ++p)
    if (p != w->defaultPack && w->HasPack(p)) other = p;
  ASSERT_GE(other, 0);
  SelectWeaponRow(0);
  for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
  Settle();
  const int before = game_->CountTroops(0);
  Press(W::kProduceId);
  HWND arms = nullptr;
  PumpUntil([&] {
    HWND p = GetWindow(dialog_, GW_ENABLEDPOPUP);
    if (p && p != dialog_ && IsWindowVisible(p)) arms = p;
    return arms != nullptr;
  });
  ASSERT_NE(arms, nullptr);
  Settle();
  // The troop exists already, with its default pack, while the choice is open.
  EXPECT_EQ(game_->CountTroops(0), before + 1);
  Press(NRXCArmChangeWindow::kFirstPackId + other, arms);
  Press(NRXCArmChangeWindow::kConfirmId, arms);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  int found = 0;
  for (int i = 0; i < game_->Troops().GetTroopCount(0); ++i) {
    const NRXCTroop* t = game_->Troops().GetTroop(0, i);
    if (t->IsUsed() && t->weaponId == w->id && t->col == col_ && t->row == row_) {
      EXPECT_EQ(t->pack, other);
      ++found;
    }
  }
  EXPECT_EQ(found, 1);
}

// Every refusal shows its message and leaves the window open with nothing
// produced; closing it afterwards changes nothing.
TEST_F(ProductionWindowTest, RefusalsAreToldInOrderAndLeaveTheGameUnchanged) {
  struct Case {
    const char* name;
    std::function<void(NRXCGame&)> before;  // before the window opens
    std::function<void(NRXCGame&)> during;  // while it is open
    bool select;
    const char* message;
  };
  const Case cases[] = {
      {"nothing selected", nullptr, nullptr, false, "生産する兵器を選択してください。"},
      {"troop limit", [](NRXCGame& g) { g.GetSide(0)->troopLimit = uint16_t(g.CountTroops(0)); }, nullptr, true,
       "これ以上部隊を生産できません。"},
      {"production limit",
       [](NRXCGame& g) {
         g.SetRuleOption(nrxc::kRuleProductionLimit, 1);
         g.GetSide(0)->productionLimit = 2;
         g.GetSide(0)->troopsProduced = 2;
       },
       nullptr, true, "これ以上部隊を生産できません。"},
      {"funds", [](NRXCGame& g) { g.GetSide(0)->funds = 0; }, nullptr, true,
       "兵器を購入するための軍資金が足りません。"},
      {"the game refuses", nullptr, [](NRXCGame& g) { g.GetSide(0)->funds = 0; }, true,
       "この地点に兵器を生産することができませんでした。"},
  };
  Rules(false, false);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_->SetRuleOption(nrxc::kRuleProductionLimit, 0);
    NRXCSide* side = game_->GetSide(0);
    side->funds = 1000000;
    side->troopLimit = 200;
    if (c.before) c.before(*game_);
    const uint32_t funds = side->funds;
    const int troops = game_->CountTroops(0);
    RunAt(b);
    if (c.during) c.during(*game_);
    const uint32_t fundsNow = side->funds;
    if (c.select) {
      const int row = FirstSinglePackRow();
      ASSERT_GE(row, 0);
      SelectWeaponRow(0);
      for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
      Settle();
    }
    plat::testing::ClearMessageBoxCalls();
    Press(W::kProduceId);
    const auto boxes = plat::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "警告");
    EXPECT_EQ(answer_, -1);
    ClickAt(dialog_, 200, 280, 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(answer_, 0);
    EXPECT_EQ(game_->CountTroops(0), troops);
    EXPECT_EQ(side->funds, c.during ? fundsNow : funds);
    answer_ = -1;
  }
}

// Storage: orders fill the building's storage on working copies of the
// funds and counts, can be cancelled (stored troops cannot), and are
// created in the building only on OK.
TEST_F(ProductionWindowTest, StorageOrdersWorkOnCopiesUntilConfirmed) {
  Rules(true, true);
  // Production takes turns: the rows show them, the troops are made in
  // production.
  game_->SetRuleOption(nrxc::kRuleProductionCount, 1);
  const NRXCBuilding* b = Producible(3);
  ASSERT_NE(b, nullptr);
  NRXCSide* side = game_->GetSide(0);
  side->funds = 1000000;
  // A troop already stored there.
  int storedWeapon = -1;
  for (int id = 0; id < 10000 && storedWeapon < 0; ++id)
    if (const NRXCWeapon* w = game_->Master().WeaponById(id); w && w->inProduct == 1) storedWeapon = id;
  ASSERT_GE(game_->ProduceTroop(b->col, b->row, 0, storedWeapon, 2, 1, -1), 0);
  const uint32_t funds = side->funds;
  const int troops = game_->CountTroops(0);
  const int capacity = std::min<int>(game_->EffectiveLandType(b->col, b->row)->storage, 6);
  RunAt(b);
  RECT client{};
  GetClientRect(dialog_, &client);
  EXPECT_EQ(client.right, W::kStorageWidth);
  EXPECT_EQ(Window().StorageCapacity(), capacity);
  EXPECT_EQ(StockRows(), 1);
  EXPECT_EQ(Text(W::kStockCountId), "収納数 1/" + std::to_string(capacity));
  EXPECT_FALSE(Enabled(W::kProduceId));
  ClickRow(W::kStockListId, 0, NRXCProductionStockListBox::kRowHeight);
  EXPECT_FALSE(Enabled(W::kCancelOrderId));
  EXPECT_FALSE(Enabled(W::kPackId));
  const int row = FirstSinglePackRow();
  ASSERT_GE(row, 0);
  const int id = Window().Weapons()[size_t(row)];
  const NRXCWeapon* w = game_->Master().WeaponById(id);
  SelectWeaponRow(0);
  for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
  Settle();
  EXPECT_TRUE(Enabled(W::kProduceId));
  ChooseUnits(2);
  const int price = ExpectedPrice(w->unitsPerTroop, side->priceRate, w->price, 2);
  Press(W::kProduceId);
  Press(W::kProduceId);
  EXPECT_EQ(StockRows(), 3);
  EXPECT_EQ(Window().WorkingFunds(), int(funds) - 2 * price);
  EXPECT_EQ(Window().WorkingTroops(), troops + 2);
  EXPECT_EQ(Text(W::kFundsId), std::to_string(int(funds) - 2 * price));
  EXPECT_EQ(side->funds, funds);
  EXPECT_EQ(game_->CountTroops(0), troops);
  plat::testing::SaveDesktopPng(PngPath("wargame_production_storage.png"));
  // Filling the rest of the storage, then one more.
  plat::testing::ClearMessageBoxCalls();
  for (int i = 3; i < capacity; ++i) Press(W::kProduceId);
  EXPECT_EQ(StockRows(), capacity);
  Press(W::kProduceId);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "建物の最大収納数を超えるため生産できません。");
  EXPECT_EQ(StockRows(), capacity);
  // Cancelling the orders beyond two gives their price back.
  for (int i = capacity - 1; i >= 3; --i) {
    ClickRow(W::kStockListId, i, NRXCProductionStockListBox::kRowHeight);
    EXPECT_TRUE(Enabled(W::kCancelOrderId));
    Press(W::kCancelOrderId);
  }
  EXPECT_EQ(StockRows(), 3);
  EXPECT_EQ(Window().WorkingFunds(), int(funds) - 2 * price);
  // The stored troop's row stays.
  plat::testing::ClearMessageBoxCalls();
  ClickRow(W::kStockListId, 0, NRXCProductionStockListBox::kRowHeight);
  Press(W::kCancelOrderId);
  EXPECT_EQ(StockRows(), 3);
  Press(W::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(game_->CountTroops(0), troops + 2);
  EXPECT_EQ(side->funds, funds - uint32_t(2 * price));
  const NRXCBuilding* after = game_->BuildingAt(col_, row_);
  int stored = 0;
  for (const NRXCGarrisonSlot& slot : after->garrison)
    if (slot.side == 1 && game_->Troops().GetTroop(0, slot.index)->weaponId == id) {
      const NRXCTroop* t = game_->Troops().GetTroop(0, slot.index);
      EXPECT_TRUE(t->flags & nrxc::kTroopInBuilding);
      EXPECT_TRUE(t->flags & nrxc::kTroopInProduction);
      EXPECT_EQ(t->LivingUnits(), std::min<int>(2, w->unitsPerTroop));
      ++stored;
    }
  EXPECT_EQ(stored, id == storedWeapon ? 3 : 2);
}

// The working funds decide: a second order can be refused though the side's
// own funds have not changed; closing discards the orders uncharged.
TEST_F(ProductionWindowTest, WorkingFundsRefuseALaterOrderAndClosingDiscardsOrders) {
  Rules(true, true);
  const NRXCBuilding* b = Producible(2);
  ASSERT_NE(b, nullptr);
  NRXCSide* side = game_->GetSide(0);
  side->funds = 1000000;
  RunAt(b);
  const int row = FirstSinglePackRow();
  ASSERT_GE(row, 0);
  const NRXCWeapon* w = game_->Master().WeaponById(Window().Weapons()[size_t(row)]);
  Press(W::kCancelId);
  ASSERT_TRUE(Finished());
  const int price = ExpectedPrice(w->unitsPerTroop, side->priceRate, w->price, 10);
  side->funds = uint32_t(price + price / 2);
  const int troops = game_->CountTroops(0);
  answer_ = -1;
  RunAt(b);
  SelectWeaponRow(0);
  for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
  Settle();
  plat::testing::ClearMessageBoxCalls();
  Press(W::kProduceId);
  Press(W::kProduceId);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "兵器を購入するための軍資金が足りません。");
  EXPECT_EQ(Window().WorkingFunds(), price / 2);
  EXPECT_EQ(side->funds, uint32_t(price + price / 2));
  ClickAt(dialog_, 200, 280, 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
  EXPECT_EQ(game_->CountTroops(0), troops);
  EXPECT_EQ(side->funds, uint32_t(price + price / 2));
}

// Orders the game refuses on OK (its funds shrank meanwhile) are reported,
// the others are created.
TEST_F(ProductionWindowTest, OrdersTheGameRefusesOnConfirmationAreReported) {
  Rules(true, true);
  const NRXCBuilding* b = Producible(2);
  ASSERT_NE(b, nullptr);
  NRXCSide* side = game_->GetSide(0);
  side->funds = 1000000;
  const int troops = game_->CountTroops(0);
  RunAt(b);
  const int row = FirstSinglePackRow();
  ASSERT_GE(row, 0);
  const NRXCWeapon* w = game_->Master().WeaponById(Window().Weapons()[size_t(row)]);
  const int price = ExpectedPrice(w->unitsPerTroop, side->priceRate, w->price, 10);
  SelectWeaponRow(0);
  for (int i = 0; i < row; ++i) plat::testing::KeyPress(VK_DOWN);
  Settle();
  Press(W::kProduceId);
  Press(W::kProduceId);
  side->funds = uint32_t(price);
  plat::testing::ClearMessageBoxCalls();
  Press(W::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "1部隊の生産は実行できませんでした。");
  EXPECT_EQ(game_->CountTroops(0), troops + 1);
  EXPECT_EQ(side->funds, 0u);
}

// A land type that promises more storage than the building's six garrison
// slots is held to six.
TEST_F(ProductionWindowTest, StorageAboveTheSixGarrisonSlotsIsClamped) {
  Rules(true, true);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  auto* land = const_cast<NRXCLandType*>(game_->EffectiveLandType(b->col, b->row));
  land->storage = 9;
  RunAt(b);
  EXPECT_EQ(Window().StorageCapacity(), 6);
  EXPECT_EQ(Text(W::kStockCountId).substr(Text(W::kStockCountId).find('/')), "/6");
  ClickAt(dialog_, 200, 280, 1);
  ASSERT_TRUE(Finished());
}

// The headers sort by type, name and price; a second click on the latched
// header reverses; the unit count re-sorts a latched price order.
TEST_F(ProductionWindowTest, HeadersSortAndASecondClickReverses) {
  Rules(false, false);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  RunAt(b);
  const NRXCGame& g = *game_;
  auto sorted = [&](auto before) {
    const auto& list = Window().Weapons();
    for (size_t i = 1; i < list.size(); ++i)
      if (before(list[i], list[i - 1])) return false;
    return true;
  };
  ASSERT_GE(Window().Weapons().size(), 3u);
  EXPECT_TRUE(sorted([&](int a, int b) { return W::TypeBefore(g, a, b); }));
  Press(W::kNameHeaderId);
  EXPECT_TRUE(sorted([&](int a, int b) { return W::NameBefore(g, a, b); }));
  std::vector<int> byName = Window().Weapons();
  Press(W::kNameHeaderId);
  std::reverse(byName.begin(), byName.end());
  EXPECT_EQ(Window().Weapons(), byName);
  Press(W::kPriceHeaderId);
  EXPECT_TRUE(sorted([&](int a, int b) { return W::PriceBefore(g, a, b, 10); }));
  Press(W::kPriceHeaderId);
  EXPECT_TRUE(sorted([&](int a, int b) { return W::PriceBefore(g, b, a, 10); }));
  ChooseUnits(1);
  EXPECT_TRUE(sorted([&](int a, int b) { return W::PriceBefore(g, a, b, 1); }));
  // The price order multiplies by the smaller of the units and the choice.
  const NRXCWeapon* a = g.Master().WeaponById(Window().Weapons().front());
  const NRXCWeapon* z = g.Master().WeaponById(Window().Weapons().back());
  EXPECT_LE(std::min<int>(a->unitsPerTroop, 1) * int64_t(a->price), std::min<int>(z->unitsPerTroop, 1) * int64_t(z->price));
  Press(W::kCancelId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

// The window gives back the map-input flag it found, and the game stopping
// under it ends it with 0.
TEST_F(ProductionWindowTest, RestoresTheMapInputFlagItFoundAndEndsWhenTheGameStops) {
  Rules(false, false);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  for (uint8_t found : {uint8_t{0}, uint8_t{1}}) {
    game_->gameRunning = 1;
    game_->mapInputFlag = found;
    answer_ = -1;
    RunAt(b);
    EXPECT_EQ(game_->mapInputFlag, 0);
    game_->gameRunning = 0;
    ASSERT_TRUE(Finished());
    EXPECT_EQ(answer_, 0);
    EXPECT_EQ(game_->mapInputFlag, found);
  }
}

// The detail button asks the main window for the selected weapon's page.
TEST_F(ProductionWindowTest, DetailAsksTheMainWindowForTheSelectedWeapon) {
  Rules(false, false);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  RunAt(b);
  plat::testing::ClearMessageBoxCalls();
  Press(W::kDetailId);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "詳細を表示する兵器を選択してください。");
  EXPECT_EQ(host_->posted[151].load(), 0);
  SelectWeaponRow(0);
  Press(W::kDetailId);
  EXPECT_EQ(host_->posted[151].load(), 1);
  ClickAt(dialog_, 200, 280, 1);
  ASSERT_TRUE(Finished());
}

// An order's pack is chosen before OK through the armament window; the
// stored troop takes it. Double clicks produce and cancel.
TEST_F(ProductionWindowTest, AnOrdersPackIsChosenBeforeConfirmingAndDoubleClicksProduceAndCancel) {
  Rules(true, true);
  game_->GetSide(0)->funds = 1000000;
  const NRXCBuilding* b = nullptr;
  int packed = -1;
  ASSERT_TRUE(FindPacked(&b, &packed, 2));
  const NRXCWeapon* w = game_->Master().WeaponById(packed);
  int other = -1;
  for (int p = 0; p < 4 && other < 0; ++p)
    if (p != w->defaultPack && w->HasPack(p)) other = p;
  ASSERT_GE(other, 0);
  RunAt(b);
  const int stored = StockRows();
  ASSERT_LE(stored + 2, Window().StorageCapacity());
  SelectWeapon(packed);
  // A double click on the row orders it, twice.
  HWND list = GetDlgItem(dialog_, W::kListId);
  const int top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  const int y = (RowOf(packed) - top) * NRXCProductionListBox::kRowHeight + 8;
  ClickAt(list, 40, y);
  ClickAt(list, 40, y);
  Settle();
  ClickAt(list, 40, y);
  ClickAt(list, 40, y);
  Settle();
  ASSERT_EQ(StockRows(), stored + 2);
  EXPECT_EQ(Window().PackChoice(stored), w->defaultPack);
  // A double click on the second order cancels it.
  HWND stock = GetDlgItem(dialog_, W::kStockListId);
  const int orderY = (stored + 1) * NRXCProductionStockListBox::kRowHeight + 10;
  ClickAt(stock, 60, orderY);
  ClickAt(stock, 60, orderY);
  Settle();
  ASSERT_EQ(StockRows(), stored + 1);
  ClickRow(W::kStockListId, stored, NRXCProductionStockListBox::kRowHeight);
  EXPECT_TRUE(Enabled(W::kCancelOrderId));
  ASSERT_TRUE(Enabled(W::kPackId));
  Press(W::kPackId);
  HWND arms = nullptr;
  PumpUntil([&] {
    HWND p = GetWindow(dialog_, GW_ENABLEDPOPUP);
    if (p && p != dialog_ && IsWindowVisible(p)) arms = p;
    return arms != nullptr;
  });
  ASSERT_NE(arms, nullptr);
  Settle();
  Press(NRXCArmChangeWindow::kFirstPackId + other, arms);
  plat::testing::SaveDesktopPng(PngPath("wargame_production_pack_choice.png"));
  Press(NRXCArmChangeWindow::kConfirmId, arms);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(arms); }));
  Settle();
  EXPECT_EQ(Window().PackChoice(stored), other);
  const int troops = game_->CountTroops(0);
  Press(W::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  EXPECT_EQ(game_->CountTroops(0), troops + 1);
  int found = 0;
  for (const NRXCGarrisonSlot& slot : game_->BuildingAt(col_, row_)->garrison)
    if (slot.side == 1 && game_->Troops().GetTroop(0, slot.index)->weaponId == packed) {
      EXPECT_EQ(game_->Troops().GetTroop(0, slot.index)->pack, other);
      ++found;
    }
  EXPECT_EQ(found, 1);
}

// Where stacking keeps one troop per layer, a weapon whose layer is taken
// (an other form listed with its base form) is shown but produces nothing.
TEST_F(ProductionWindowTest, AWeaponOfATakenLayerIsListedButProducesNothing) {
  Rules(false, true);
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  game_->GetSide(0)->funds = 1000000;
  RunAt(b);
  const int base = Window().Weapons().front();
  Press(W::kCancelId);
  ASSERT_TRUE(Finished());
  // An other form of the first listed weapon in another layer, placed there.
  NRXCWeapon* a = const_cast<NRXCWeapon*>(game_->Master().WeaponById(base));
  int form = -1;
  for (int id = 0; id < 10000 && form < 0; ++id)
    if (const NRXCWeapon* w = game_->Master().WeaponById(id))
      if (w->layer != a->layer && w->HasAttribute(kWeaponProducible) && game_->MoveCost(b->col, b->row, w->moveType) > 0)
        form = id;
  ASSERT_GE(form, 0);
  NRXCWeapon* o = const_cast<NRXCWeapon*>(game_->Master().WeaponById(form));
  a->baseWeapon = uint16_t(form + 1);
  o->packs[0].movePoints = a->packs[0].movePoints;
  ASSERT_TRUE(game_->DebugPlaceWeaponTroop(b->col, b->row, 0, form));
  const int troops = game_->CountTroops(0);
  answer_ = -1;
  RunAt(b);
  EXPECT_FALSE(Window().LayerMask() & (1u << o->layer));
  EXPECT_TRUE(Window().LayerMask() & (1u << a->layer));
  ASSERT_LT(RowOf(form), int(Window().Weapons().size()));
  plat::testing::SaveDesktopPng(PngPath("wargame_production_taken_layer.png"));
  SelectWeapon(form);
  plat::testing::ClearMessageBoxCalls();
  Press(W::kProduceId);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(answer_, -1);
  EXPECT_EQ(game_->CountTroops(0), troops);
  plat::testing::KeyPress(VK_ESCAPE);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

// The layer marks of an airport or a port follow the building's allowed
// layers, a mask of 0 allowing all.
TEST_F(ProductionWindowTest, AirportAndPortMarksFollowTheBuildingsLayers) {
  NRXCBuilding* b = nullptr;
  for (int i = 0; i < game_->GetBuildingCount() && !b; ++i) {
    const NRXCBuilding* c = game_->GetBuilding(i);
    const NRXCLandType* land = game_->EffectiveLandType(c->col, c->row);
    if (land && (land->kind == 16 || land->kind == 17)) b = game_->GetBuilding(i);
  }
  ASSERT_NE(b, nullptr);
  const bool airport = game_->EffectiveLandType(b->col, b->row)->kind == 16;
  struct Case {
    uint8_t mask;
    const char* upper;
    const char* lower;
  };
  const Case airports[] = {{0, "高空:○", "低空:○"}, {0x02, "高空:○", "低空:×"}, {0x04, "高空:×", "低空:○"},
                           {0x08, "高空:×", "低空:×"}};
  const Case ports[] = {{0, "海上:○", "海中:○"}, {0x10, "海上:○", "海中:×"}, {0x20, "海上:×", "海中:○"},
                        {0x02, "海上:×", "海中:×"}};
  for (const Case& c : airport ? airports : ports) {
    SCOPED_TRACE(int(c.mask));
    b->layerMask = c.mask;
    answer_ = -1;
    RunAt(b);
    EXPECT_EQ(Text(W::kUpperMarkId), c.upper);
    EXPECT_EQ(Text(W::kLowerMarkId), c.lower);
    Press(W::kCancelId);
    ASSERT_TRUE(Finished());
  }
}

// Ids that name no weapon (an other form, a stored troop's weapon) give no
// row and draw nothing.
TEST_F(ProductionWindowTest, UnknownWeaponIdsGiveNoRowAndDrawNothing) {
  Rules(true, true);
  const NRXCBuilding* b = Producible(1);
  ASSERT_NE(b, nullptr);
  RunAt(b);
  const int first = Window().Weapons().front();
  const size_t count = Window().Weapons().size();
  Press(W::kCancelId);
  ASSERT_TRUE(Finished());
  int unknown = 4999;
  while (game_->Master().WeaponById(unknown)) --unknown;
  const_cast<NRXCWeapon*>(game_->Master().WeaponById(first))->baseWeapon = uint16_t(unknown + 1);
  const int stored = game_->ProduceTroop(b->col, b->row, 0, first, 1, 1, -1);
  ASSERT_GE(stored, 0);
  game_->Troops().GetTroop(0, stored)->weaponId = uint16_t(unknown);
  answer_ = -1;
  RunAt(b);
  EXPECT_EQ(Window().Weapons().size(), count);
  for (int id : Window().Weapons()) EXPECT_NE(game_->Master().WeaponById(id), nullptr) << id;
  EXPECT_EQ(StockRows(), 1);
  ClickRow(W::kStockListId, 0, NRXCProductionStockListBox::kRowHeight);
  EXPECT_FALSE(Enabled(W::kPackId));
  plat::testing::SaveDesktopPng(PngPath("wargame_production_unknown.png"));
  Press(W::kCancelId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

// With the production limit rule the window counts the orders against the
// side's limit and shows the count; without it the count is not shown.
TEST_F(ProductionWindowTest, TheProductionCountIsShownAndCountedOnlyUnderItsRule) {
  const NRXCBuilding* b = Producible(2);
  ASSERT_NE(b, nullptr);
  NRXCSide* side = game_->GetSide(0);
  side->funds = 1000000;
  for (bool limit : {false, true}) {
    SCOPED_TRACE(limit);
    Rules(true, true, limit);
    side->productionLimit = 4;
    side->troopsProduced = 3;
    answer_ = -1;
    RunAt(b);
    EXPECT_EQ(GetDlgItem(dialog_, W::kProducedId) != nullptr, limit);
    const int row = FirstSinglePackRow();
    ASSERT_GE(row, 0);
    SelectWeapon(Window().Weapons()[size_t(row)]);
    plat::testing::ClearMessageBoxCalls();
    Press(W::kProduceId);
    Press(W::kProduceId);
    if (limit) {
      EXPECT_EQ(Text(W::kProducedId), "4/4  ");
      EXPECT_EQ(StockRows(), 1);
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0], "これ以上部隊を生産できません。");
    } else {
      EXPECT_EQ(StockRows(), 2);
      EXPECT_TRUE(Boxes().empty());
    }
    Press(W::kCancelId);
    ASSERT_TRUE(Finished());
  }
}

// The hidden edit mode's placement: any weapon, free of cost; refusals are
// told and keep the window open.
TEST_F(ProductionWindowTest, PlacementPutsAFullTroopOnTheHexFreeOfCost) {
  const NRXCBuilding* b = Producible();
  ASSERT_NE(b, nullptr);
  const int col = b->col, row = b->row;
  NRXCSide* side = game_->GetSide(0);
  const uint32_t funds = side->funds;
  OnPhaseThread([this, col, row] {
    NRXCPlacementWindow w(host_, *game_, col, row, 0);
    placement_ = &w;
    w.DoModal();
    placement_ = nullptr;
    answer_ = w.result;
  });
  dialog_ = WaitForPopup();
  ASSERT_NE(dialog_, nullptr);
  Settle();
  const std::vector<int> list = placement_.load()->Weapons();
  int known = 0;
  for (int id = 0; id < 10000; ++id) known += game_->Master().WeaponById(id) != nullptr;
  EXPECT_EQ(int(list.size()), known);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  plat::testing::ClearMessageBoxCalls();
  Press(NRXCPlacementWindow::kOkId);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "配置する兵器を選択してください。");
  // The first weapon that can stand on the hex in a free layer.
  int pick = -1;
  for (size_t i = 0; i < list.size() && pick < 0; ++i) {
    const NRXCWeapon* w = game_->Master().WeaponById(list[i]);
    if (game_->MoveCost(col, row, w->moveType) > 0 && !game_->IsHexLayerOccupied(col, row, w->layer) &&
        w->unitsPerTroop > 1)
      pick = int(i);
  }
  ASSERT_GE(pick, 0);
  ASSERT_LT(pick, 14);  // in view without scrolling
  ClickRow(NRXCPlacementWindow::kListId, pick, NRXCProductionListBox::kRowHeight);
  plat::testing::SaveDesktopPng(PngPath("wargame_placement.png"));
  const int troops = game_->Troops().GetTroopCount(0);
  Press(NRXCPlacementWindow::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  ASSERT_EQ(game_->Troops().GetTroopCount(0), troops + 1);
  const NRXCTroop* t = game_->Troops().GetTroop(0, troops);
  const NRXCWeapon* w = game_->Master().WeaponById(list[size_t(pick)]);
  EXPECT_EQ(t->weaponId, w->id);
  EXPECT_EQ(t->LivingUnits(), w->unitsPerTroop);
  EXPECT_EQ(t->pack, w->defaultPack);
  EXPECT_TRUE(game_->IsHexLayerOccupied(col, row, w->layer));
  EXPECT_EQ(side->funds, funds);
  // The same layer again is refused: the troop there keeps its place.
  EXPECT_FALSE(game_->DebugPlaceWeaponTroop(col, row, 0, w->id));
  EXPECT_EQ(game_->Troops().GetTroopCount(0), troops + 1);
}

TEST(ProductionPrice, FollowsTheCostRuleOfTheSidesPriceRate) {
  struct Case {
    int unitsPerTroop, rate, price, n, expected;
  };
  const Case cases[] = {
      {10, 100, 50, 3, 150},                 // 3 of 10 units
      {10, 100, 50, 12, 500},                // more than a troop costs a full troop
      {4, 150, 33, 1, 49},                   // the rate scales the troop price first: 198 / 4
      {0, 100, 500, 5, 1},                   // a weapon without units counts one, at least 1
      {3, 70, 1, 1, 1},                      // rounding down to 0 still costs 1
      {10, 200, 2000000, 10, 40000000},      // no overflow
  };
  for (const Case& c : cases) {
    NRXCWeapon w{};
    w.unitsPerTroop = uint8_t(c.unitsPerTroop);
    w.price = c.price;
    NRXCSide side;
    side.priceRate = uint8_t(c.rate);
    EXPECT_EQ(TroopRefillCost(w, side, c.n, w.unitsPerTroop), c.expected)
        << c.unitsPerTroop << " " << c.rate << " " << c.price << " " << c.n;
  }
}

}  // namespace
