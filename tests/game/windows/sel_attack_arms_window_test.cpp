/*
 * Runs the arms selection window modally on the phase thread while the test thread finds its
 * popup, clicks it or posts messages, and checks the result. Face() must come before OpenWindow(),
 * because the window is built on the game's combat pair. OpenWindow() returns with the popup still
 * open; a test then ends it and waits on Finished() before it reads the answer, which is 1 for yes
 * and 0 for every other way out tried here.
 */
#include "game/windows/sel_attack_arms_window.h"

#include <atomic>

#include "game/rules/combat_pair.h"
#include "game/rules/hit_evaluation.h"
#include "game/state/map/hex.h"
#include "play_window_fixture.h"

namespace {

class SelAttackArmsTest : public PlayWindowTest {
 protected:
  // Side 0's troop 0 moved next to side 1's troop 0; every side sees all.
  void Face() {
    game_->SetRuleOption(3, 0);
    NRXCTroop* d = game_->Troops().GetTroop(1, 0);
    NRXCHexPoint n{};
    HexNeighbor(&n, d->col, d->row, 0, game_->Map().width, game_->Map().height);
    NRXCTroop* a = game_->Troops().GetTroop(0, 0);
    a->col = static_cast<uint8_t>(n.col);
    a->row = static_cast<uint8_t>(n.row);
    NRXCCombatPair& pair = game_->CombatPair();
    // The attacker's hex is passed in here, so the troop has to be moved first. Prepare() and
    // Forecast() follow once both ends of the pair are set.
    pair.SetAttacker(0, 0, a->col, a->row, 0);
    pair.SetDefender(1, 0);
    pair.Prepare();
    pair.Forecast();
  }
  // Opens the window on the phase thread; the object is reachable while it
  // is open.
  void OpenWindow(int afterMove, int mode) {
    window_ = nullptr;
    OnPhaseThread([this, afterMove, mode] {
      NRXCSelAttackArmsWindow window(host_, game_->CombatPair(), afterMove, mode);
      // The object lives on the phase thread's stack, so this pointer is good just until the
      // dialog closes and is cleared before the scope ends.
      window_ = &window;
      window.DoModal();
      answer_ = window.Answer();
      window_ = nullptr;
    });
    dialog_ = WaitForPopup();
    ASSERT_NE(dialog_, nullptr);
  }
  // The slot button's picture as it shows in the window.
  static std::vector<uint32_t> ButtonLook(HWND button) {
    RECT r{};
    GetWindowRect(button, &r);
    // Pixels outside the desktop picture count as 0, so the result still has width times height
    // entries and two looks can be compared whole.
    const plat::Surface desk = plat::testing::DesktopPixels();
    std::vector<uint32_t> look;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) look.push_back(desk.Contains(x, y) ? desk.Row(y)[x] : 0);
    return look;
  }
  // A slot that can't be used has no button at all, so a null from GetDlgItem counts as unusable.
  int UsableButtons() {
    int n = 0;
    for (int s = 0; s < 5; ++s) n += GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + s) != nullptr;
    return n;
  }

  // Written on the phase thread and read on the test thread, hence atomic. The answer starts at
  // -1, which is neither yes nor no, so a missing answer can't pass for one.
  std::atomic<NRXCSelAttackArmsWindow*> window_{nullptr};
  std::atomic<int> answer_{-1};
  HWND dialog_ = nullptr;
};

TEST_F(SelAttackArmsTest, OpenedOnThePhaseThreadTheChoiceIsWrittenIntoThePair) {
  Open();
  Face();
  const int before = game_->CombatPair().entry[0].slot;
  ASSERT_GE(before, 0);
  OpenWindow(0, 0);
  // The user-interface thread keeps running while the window is open.
  EXPECT_EQ(plat::testing::PumpMessages() >= 0, true);
  EXPECT_EQ(game_->mapInputFlag, 0);
  EXPECT_FALSE(IsWindowEnabled(host_->handle));
  RECT client{};
  GetClientRect(dialog_, &client);
  EXPECT_EQ(client.right, 600);
  EXPECT_EQ(client.bottom, 400);
  // The current slot's button is there and disabled; the prompt is empty.
  HWND current = GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + before);
  ASSERT_NE(current, nullptr);
  EXPECT_FALSE(IsWindowEnabled(current));
  char prompt[64] = {};
  GetDlgItemTextA(dialog_, NRXCSelAttackArmsWindow::kPromptId, prompt, sizeof prompt);
  EXPECT_STREQ(prompt, "");
  EXPECT_EQ(UsableButtons() >= 1, true);
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_sel_attack_arms.png"));
  // Another usable slot, when there is one, moves the disabled button.
  int other = -1;
  for (int s = 0; s < 5 && other < 0; ++s)
    if (s != before && GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + s)) other = s;
  if (other >= 0) {
    // Attacker slots stand at x 12, 22 pixels apart from y 148: slot 2 begins at 192, and the
    // click lands ten pixels inside, at (22, 202).
    ClickAt(dialog_, 12 + 10, 148 + 22 * other + 10);
    // Waited for through the button, which the window greys after it has
    // written the pair: the pair itself is the phase thread's to write.
    HWND chosen = GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + other);
    PumpUntil([&] { return !IsWindowEnabled(chosen); });
    EXPECT_EQ(game_->CombatPair().entry[0].slot, other);
    EXPECT_TRUE(IsWindowEnabled(current));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + other)));
  }
  // The slot that fires is lit: its button looks unlike every other one.
  Settle();
  // Read again, because the click above may have changed the slot.
  const int firing = game_->CombatPair().entry[0].slot;
  const std::vector<uint32_t> lit = ButtonLook(GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + firing));
  for (int s = 0; s < 5; ++s)
    if (HWND b = GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + s); b && s != firing) {
      EXPECT_NE(ButtonLook(b), lit) << "slot " << s;
    }
  if (other >= 0) {
    EXPECT_NE(ButtonLook(current), lit);
  }
  ClickAt(dialog_, 412 + 40, 370 + 12);  // yes
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  EXPECT_EQ(game_->mapInputFlag, 1);
  EXPECT_TRUE(IsWindowEnabled(host_->handle));
}

// Mode 3 asks about counter fire, so the defender's entry 1 is used and its buttons stand 300
// pixels right of the attacker's: slot 1 would be at (312, 170).
TEST_F(SelAttackArmsTest, CounterFireIsChosenOnTheRightAndARightClickAnswersNo) {
  Open();
  Face();
  OpenWindow(0, 3);
  char prompt[64] = {};
  GetDlgItemTextA(dialog_, NRXCSelAttackArmsWindow::kPromptId, prompt, sizeof prompt);
  EXPECT_STREQ(prompt, "反撃を行いますか？");
  const int slot = game_->CombatPair().entry[1].slot;
  ASSERT_GE(slot, 0);
  HWND button = GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + slot);
  ASSERT_NE(button, nullptr);
  RECT r{};
  GetWindowRect(button, &r);
  POINT p{r.left, r.top};
  ScreenToClient(dialog_, &p);
  EXPECT_EQ(p.x, 312);
  EXPECT_EQ(p.y, 148 + 22 * slot);
  ClickAt(dialog_, 150, 250, 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
  EXPECT_EQ(game_->mapInputFlag, 1);
}

TEST_F(SelAttackArmsTest, AfterAMoveOnlySlotsThatFireAfterMovingAreOffered) {
  Open();
  Face();
  OpenWindow(1, 2);
  NRXCSelAttackArmsWindow* w = window_;
  ASSERT_NE(w, nullptr);
  const NRXCTroop* t = game_->Troops().GetTroop(0, 0);
  const NRXCWeapon* weapon = game_->Master().WeaponById(t->weaponId);
  for (int s = 0; s < 5; ++s) {
    // Bit 0x80 marks a slot that may fire after a move. The check runs one way: without the bit
    // the slot must be unusable, but with it other conditions may still rule the slot out.
    const bool special = (weapon->SlotArmamentFlags(*game_, s) & 0x80) != 0;
    if (!special) {
      EXPECT_FALSE(w->IsSlotUsable(0, s)) << s;
    }
    EXPECT_EQ(GetDlgItem(dialog_, NRXCSelAttackArmsWindow::kFirstSlotId + s) != nullptr, w->IsSlotUsable(0, s));
  }
  PostMessageA(dialog_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

TEST_F(SelAttackArmsTest, TheUnitForecastSpendsEachHitOnTheFirstLivingUnit) {
  Open();
  Face();
  // A gap in the defender's units: the hits pass it by.
  NRXCTroop* d = game_->Troops().GetTroop(1, 0);
  d->units[0] = 0;
  d->units[1] = 3;
  // Face() made its forecast with the old strengths, so it is repeated before the window opens.
  game_->CombatPair().Forecast();
  OpenWindow(0, 0);
  NRXCSelAttackArmsWindow* w = window_;
  ASSERT_NE(w, nullptr);
  const NRXCCombatPair& pair = game_->CombatPair();
  const int hits = ExpectedDamage(*game_, 0, 0, 1, 0, d->col, d->row, pair.entry[0].slot);
  const int damage = ReducedHitDamage(*game_, 0, 0, pair.entry[0].slot);
  int expected[10];
  int lost = 0;
  for (int i = 0; i < 10; ++i) expected[i] = d->units[i];
  // Replays the hits by hand. With damage 2 and strengths 0, 3, 4, the first hit leaves 0, 1, 4;
  // the second brings the 1 to 0 and counts one unit lost, and the spare point isn't carried to
  // the next unit.
  for (int h = 0; h < hits; ++h) {
    int i = 0;
    while (i < 10 && expected[i] <= 0) ++i;
    if (i == 10) break;
    if (damage < expected[i]) {
      expected[i] -= damage;
    } else {
      expected[i] = 0;
      ++lost;
    }
  }
  // Without a hit the checks below would pass and not show that the gap is skipped.
  EXPECT_GT(hits, 0);
  EXPECT_EQ(w->UnitsLost(1), lost);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(w->PredictedStrength(1, i), expected[i]) << i;
  EXPECT_EQ(w->PredictedStrength(1, 0), 0);
  PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

TEST_F(SelAttackArmsTest, AHexTargetShowsOnlyItsTerrainAndNoAnswersNo) {
  Open();
  Face();
  NRXCCombatPair& pair = game_->CombatPair();
  const NRXCTroop* d = game_->Troops().GetTroop(1, 0);
  // The pair now aims at a hex instead of a troop, so the defending side has no losses to predict
  // and no usable slot.
  pair.SetDefenderHex(d->col, d->row);
  pair.Forecast();
  OpenWindow(0, 0);
  NRXCSelAttackArmsWindow* w = window_;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->UnitsLost(1), 0);
  EXPECT_FALSE(w->IsSlotUsable(1, 0));
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_sel_attack_arms_hex.png"));
  ClickAt(dialog_, 504 + 40, 370 + 12);  // no
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

}  // namespace

namespace {

// The game stops under the window: it ends with "no" and the phase thread
// goes on.
TEST_F(SelAttackArmsTest, TheGameStoppingUnderItEndsItWithNo) {
  Open();
  Face();
  // The flag is 1 before the window opens, so done_ staying false shows the window holding. The
  // later drop to 0 is what ends it, as no click or message is sent.
  game_->gameRunning = 1;
  OpenWindow(0, 1);
  Settle();
  EXPECT_FALSE(done_.load());
  game_->gameRunning = 0;
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
  EXPECT_EQ(game_->mapInputFlag, 1);
  EXPECT_TRUE(IsWindowEnabled(host_->handle));
}

}  // namespace
