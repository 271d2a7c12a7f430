/*
 * Tests the two windows that ask a player to pay for repairing and refilling a troop or for
 * supplying it with fuel and ammunition. A window runs modally on the phase thread with a pointer
 * to an order owned by the test, and writes the current choice into that order while it is still
 * open. The tests press buttons by screen position, then compare button states with the order. The
 * arithmetic of a fill is checked separately through a static function, without any window. Funds
 * decide which choices are offered and how many units are added.
 */
#include <atomic>

#include "classlib/button.h"

#include "classlib/app.h"
#include "game/rules/fill_requests.h"
#include "game/rules/supply_requests.h"
#include "game/state/troops/supply_order.h"
#include "game/windows/fill_troop_window.h"
#include "game/windows/supply_troop_window.h"
#include "play_window_fixture.h"

namespace {

class FillSupplyTest : public PlayWindowTest {
 protected:
  void SetUp() override {
    PlayWindowTest::SetUp();
    Open();
    troop_ = game_->Troops().GetTroop(0, 0);
    weapon_ = game_->Master().WeaponById(troop_->weaponId);
    ASSERT_NE(weapon_, nullptr);
    // The strength of an undamaged unit, which depends on the weapon; the tests derive their
    // numbers from it.
    full_ = weapon_->strengthPerUnit;
  }
  template <typename T, typename Order>
  void Run(Order* order) {
    // The order is passed as a pointer and must outlive the window, so a test has to see
    // Finished() before its local order goes out of scope.
    OnPhaseThread([this, order] {
      T w(host_, *game_, order);
      w.DoModal();
    });
    window_ = WaitForPopup();
    ASSERT_NE(window_, nullptr);
    Settle();
  }
  bool Latched(int id) {
    auto* b = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(GetDlgItem(window_, id)));
    // A missing control or one that is not a button counts as not latched.
    return b && b->latched;
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(window_, id)); }
  void Press(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window_, id), &r);
    // Clicks the middle of the control in screen coordinates, as a mouse would, and settles so
    // that the order already holds the new choice.
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
  }

  NRXCTroop* troop_ = nullptr;
  const NRXCWeapon* weapon_ = nullptr;
  int full_ = 0;
  HWND window_ = nullptr;
};

TEST_F(FillSupplyTest, RepairPointsFillTheDamagedUnitsInOrderAndFundsLimitTheAddedUnits) {
  ASSERT_GE(full_, 10);
  const NRXCSide& side = *game_->GetSide(0);
  const int unitPrice = TroopRefillCost(*weapon_, side, 1, weapon_->unitsPerTroop);
  struct Case {
    int repair, add;
    uint8_t repairOn, addOn;
    int64_t funds;  // -1: the repair cost plus two units and one
    int units;
    int s0, s1, s2;
  };
  // Leaves the first unit two short of full: with full_ 10 it is 5 points, 3 + 5 = 8; with 15 it
  // is 10 points, 3 + 10 = 13. Nothing remains for the third unit, which keeps its 6, and the
  // second is full already.
  const int r = 5 + (full_ - 10);
  // Repair alone keeps 3 units. With both accepted and money for two units, only two of the four
  // are added, giving 5. Adding alone gives 7 and leaves the 3 unrepaired. With no funds the
  // repair still counts, but no unit is added.
  for (const Case c : {Case{r, 0, 1, 0, 100000, 3, 8, full_, 6}, Case{r, 4, 1, 1, -1, 5, 8, full_, 6},
                       Case{r, 4, 0, 1, 100000, 7, 3, full_, 6}, Case{r, 4, 1, 1, 0, 3, 8, full_, 6}}) {
    std::fill(std::begin(troop_->units), std::end(troop_->units), uint8_t{0});
    troop_->units[0] = 3;
    troop_->units[1] = static_cast<uint8_t>(full_);
    troop_->units[2] = 6;
    NRXCFillOrder order;
    order.side = 0;
    order.troop = 0;
    order.repairAmount = c.repair;
    order.refillCount = c.add;
    order.repairAccepted = c.repairOn;
    order.refillAccepted = c.addOn;
    // Multiplied before dividing, so the fraction is cut only once: a price of 100 with 5 of 10
    // points costs 50.
    const int repairCost = c.repairOn ? TroopRefillCost(*weapon_, side, 1, 10) * c.repair / full_ : 0;
    // The extra 1 is left over: it must not buy a third unit.
    game_->GetSide(0)->funds = static_cast<uint32_t>(c.funds < 0 ? repairCost + 2 * unitPrice + 1 : c.funds);
    const NRXCFillTroopWindow::Result res = NRXCFillTroopWindow::Compute(*game_, order);
    EXPECT_EQ(res.units, c.units) << c.funds;
    // An 8 in the table marks the repaired case; the true value is 3 + r, which equals 8 only when
    // full_ is 10.
    EXPECT_EQ(res.strengths[0], c.s0 == 8 ? 3 + r : c.s0);
    EXPECT_EQ(res.strengths[1], c.s1);
    EXPECT_EQ(res.strengths[2], c.s2);
    for (int i = 3; i < res.units; ++i) EXPECT_EQ(res.strengths[i], full_);
    EXPECT_GE(res.cost, repairCost);
    EXPECT_EQ(res.cost, repairCost + (res.units - 3) * unitPrice);
    EXPECT_GE(res.fundsLeft, 0);
  }
}

TEST_F(FillSupplyTest, AFillOfferingOnlyRepairStartsWithRepairChosenAndOkKeepsIt) {
  troop_->units[0] = 1;
  NRXCFillOrder order;
  order.side = 0;
  order.troop = 0;
  order.repairAmount = full_ - 1;
  // Saved before the window opens, because the flag is 0 while it is up and must return to its
  // former value.
  const uint8_t mapInput = game_->mapInputFlag;
  Run<NRXCFillTroopWindow>(&order);
  EXPECT_EQ(game_->mapInputFlag, 0);
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 288);
  EXPECT_EQ(client.bottom, 264);
  // With no units to add, repair is the only choice, so it is latched from the start and the other
  // two are disabled.
  EXPECT_TRUE(Latched(NRXCFillTroopWindow::kRepairId));
  EXPECT_FALSE(Enabled(NRXCFillTroopWindow::kAddId));
  EXPECT_FALSE(Enabled(NRXCFillTroopWindow::kBothId));
  Press(NRXCFillTroopWindow::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(order.repairAccepted, 1);
  EXPECT_EQ(order.refillAccepted, 0);
  EXPECT_EQ(game_->mapInputFlag, mapInput);
}

TEST_F(FillSupplyTest, ChoosingOnlyAddingAndThenARightClickLeavesNothingChosen) {
  troop_->units[0] = 2;
  // Two empty places make room for the two units the order offers.
  troop_->units[9] = 0;
  troop_->units[8] = 0;
  NRXCFillOrder order;
  order.side = 0;
  order.troop = 0;
  order.repairAmount = full_ - 2;
  order.refillCount = 2;
  Run<NRXCFillTroopWindow>(&order);
  EXPECT_TRUE(Latched(NRXCFillTroopWindow::kBothId));
  Press(NRXCFillTroopWindow::kAddId);
  EXPECT_EQ(order.repairAccepted, 0);
  EXPECT_EQ(order.refillAccepted, 1);
  EXPECT_TRUE(Latched(NRXCFillTroopWindow::kAddId));
  EXPECT_FALSE(Latched(NRXCFillTroopWindow::kBothId));
  // Back to both, so that the right click has two accepted flags to clear and not just one.
  Press(NRXCFillTroopWindow::kBothId);
  plat::testing::SaveDesktopPng(PngPath("wargame_fill_troop.png"));
  ClickAt(window_, 150, 100, 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(order.repairAccepted, 0);
  EXPECT_EQ(order.refillAccepted, 0);
}

NRXCSupplyOrder FuelAndAmmo(int64_t fuel, int64_t ammo) {
  NRXCSupplyOrder order;
  order.side = 0;
  order.troop = 0;
  // The second value is the price of the item; ChosenCost returns 130 for ammunition priced at
  // 130.
  order.items[NRXCSupplyOrder::kFuel] = {true, fuel, true, false};
  order.items[NRXCSupplyOrder::kAmmo] = {true, ammo, true, false};
  return order;
}

TEST_F(FillSupplyTest, ASupplyWithFundsForOnlyOneOpensWithFuelAndOffersWhatTheFundsPay) {
  struct Case {
    uint32_t funds;
    bool ammoEnabled;
  };
  // Fuel costs 100 and ammunition 130, so both need 230. Funds of 150 pay for either one, 120 for
  // fuel only.
  for (const Case c : {Case{150, true}, Case{120, false}}) {
    game_->GetSide(0)->funds = c.funds;
    NRXCSupplyOrder order = FuelAndAmmo(100, 130);
    Run<NRXCSupplyTroopWindow>(&order);
    EXPECT_TRUE(order.items[NRXCSupplyOrder::kFuel].chosen);
    EXPECT_FALSE(order.items[NRXCSupplyOrder::kAmmo].chosen);
    EXPECT_TRUE(Latched(NRXCSupplyTroopWindow::kFuelId));
    EXPECT_FALSE(Enabled(NRXCSupplyTroopWindow::kBothId));
    EXPECT_EQ(Enabled(NRXCSupplyTroopWindow::kAmmoId), c.ammoEnabled) << c.funds;
    if (c.ammoEnabled) {
      Press(NRXCSupplyTroopWindow::kAmmoId);
      EXPECT_FALSE(order.items[NRXCSupplyOrder::kFuel].chosen);
      EXPECT_TRUE(order.items[NRXCSupplyOrder::kAmmo].chosen);
      EXPECT_EQ(NRXCSupplyTroopWindow::ChosenCost(order), 130);
      plat::testing::SaveDesktopPng(PngPath("wargame_supply_troop.png"));
      Press(NRXCSupplyTroopWindow::kOkId);
      ASSERT_TRUE(Finished());
      EXPECT_TRUE(order.items[NRXCSupplyOrder::kAmmo].chosen);
    } else {
      Press(NRXCSupplyTroopWindow::kCancelId);
      ASSERT_TRUE(Finished());
      // The window had chosen fuel when it opened; cancelling takes that back too.
      EXPECT_FALSE(order.items[NRXCSupplyOrder::kFuel].chosen);
      EXPECT_FALSE(order.items[NRXCSupplyOrder::kAmmo].chosen);
    }
  }
}

TEST_F(FillSupplyTest, FreeSupplyOffersEveryChoice) {
  // A price of 0 is covered by funds of 0, so nothing is disabled and both items start chosen.
  game_->GetSide(0)->funds = 0;
  NRXCSupplyOrder order = FuelAndAmmo(0, 0);
  Run<NRXCSupplyTroopWindow>(&order);
  EXPECT_TRUE(Enabled(NRXCSupplyTroopWindow::kFuelId));
  EXPECT_TRUE(Enabled(NRXCSupplyTroopWindow::kAmmoId));
  EXPECT_TRUE(Enabled(NRXCSupplyTroopWindow::kBothId));
  EXPECT_TRUE(Latched(NRXCSupplyTroopWindow::kBothId));
  PostMessageA(window_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Finished());
  EXPECT_FALSE(order.items[NRXCSupplyOrder::kFuel].chosen);
}

// The supply command of a person's own action phase asks on the thread that
// runs it: the window opens there, and the answer is in the order when the
// request returns.
TEST_F(FillSupplyTest, APersonsSupplyCommandInTheActionPhaseOpensTheWindowOnItsThread) {
  ktCWindow* savedMain = theApp.mainWindow;
  // The request takes no host window, so the global main window is pointed at the test's host and
  // put back once the phase thread is done.
  theApp.mainWindow = host_;
  game_->GetSide(0)->controller = nrxc::kControllerUser;
  // Enough for the 230 both items cost, which is why the window opens with both chosen.
  game_->GetSide(0)->funds = 1000;
  game_->environment.askSupply = 1;
  game_->Progress().phase = nrxc::kPhaseAction;
  game_->autoPlay = 0;
  NRXCSupplyOrder order = FuelAndAmmo(100, 130);
  OnPhaseThread([&] { RequestSupplyWindow(*game_, &order); });
  window_ = WaitForPopup();
  ASSERT_NE(window_, nullptr);
  Settle();
  EXPECT_TRUE(Latched(NRXCSupplyTroopWindow::kBothId));
  Press(NRXCSupplyTroopWindow::kAmmoId);
  Press(NRXCSupplyTroopWindow::kOkId);
  ASSERT_TRUE(Finished());
  theApp.mainWindow = savedMain;
  EXPECT_FALSE(order.items[NRXCSupplyOrder::kFuel].chosen);
  EXPECT_TRUE(order.items[NRXCSupplyOrder::kAmmo].chosen);
  EXPECT_EQ(host_->posted[142].load(), 0);  // not through the main window
}

}  // namespace
