// Whole attacks on the game's combat pair with a scripted pool: the fire,
// misfire, splash, counter-fire and first strike, experience, the history
// records, broken alliances, the display and the battle film.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "classlib/event.h"
#include "game/controls/main_window_messages.h"
#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/rules/combat_fixture.h"
#include "game/rules/fire_exchange.h"
#include "game/support/recording_main_window.h"

using namespace ctest;

namespace {

class AttackTest : public CombatFixture {
 protected:
  std::vector<int> Kinds() {
    std::vector<int> k;
    for (uint32_t i = 0; i < game().GetHistoryCount(); ++i) k.push_back(game().GetHistoryRecord(i)->kind);
    return k;
  }
  static std::vector<int> Units(const NRXCTroop& t) { return std::vector<int>(std::begin(t.units), std::end(t.units)); }
  // A neighbour of (col, row) in direction d.
  NRXCHexPoint Next(int col, int row, int d) {
    NRXCHexPoint n;
    game().Map().HexNeighbor(&n, col, row, d);
    return n;
  }
};

}  // namespace

TEST_F(AttackTest, AnAdjacentAttackFiresRecordsAndWritesTheResults) {
  Place(0, 0, kGunId, 2, 2);
  Place(1, 0, kGunId, 3, 2);
  Prepare(0, 0, 1, 0, 50, 0);
  // Variation, then shot 0 hits for 10 (damage draw 9 of 5-14) and shots
  // 1-9 miss; the lower bound (35 - 20) takes 5 more from unit 1.
  Script({5, 0, 9, 99, 99, 99, 99, 99, 99, 99, 99, 99});
  game().ResolveAttack();
  EXPECT_EQ(Draws(), 12);
  EXPECT_EQ(Units(*game().Troops().GetTroop(1, 0)), (std::vector<int>{5, 10, 10, 10, 10, 10, 10, 10, 10, 0}));
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->ammo[0], 4);  // one round of the fired slot
  // The defender's chosen slot costs its round even at hit 0.
  EXPECT_EQ(game().Troops().GetTroop(1, 0)->ammo[0], 4);
  EXPECT_TRUE(game().Troops().GetTroop(0, 0)->flags & kTroopFought);
  EXPECT_TRUE(game().Troops().GetTroop(1, 0)->flags & kTroopFought);
  ASSERT_EQ(Kinds(), std::vector<int>{kHistBattle});
  const NRXCHistoryRecord* r = game().GetHistoryRecord(0);
  EXPECT_EQ(r->detail, (10u << 24) | (9u << 16) | (10u << 8) | 10u);
  EXPECT_EQ(r->oneWay, 0);
  EXPECT_EQ(game().attackBusy, 0);
  EXPECT_EQ(game().GetSide(1)->unitsLost, 1u);
}

TEST_F(AttackTest, ExperienceGainsFollowLevelsAndLosses) {
  struct Case {
    int attackerExperience, defenderExperience, campaign;
    int attackerGain, defenderGain;
  } cases[] = {
      // Both level 0: the attacker destroyed 1 unit (1 + 5) × 10, the
      // defender none (5 × 10).
      {0, 0, 0, 60, 50},
      // Defender two levels above: (3 × 1 + 5) × 10.
      {0, 500, 0, 80, 50},
      // A campaign with divisor 2 halves the gains, rounded up.
      {0, 0, 1, 30, 25},
  };
  game().SetRuleOption(kRuleExperience, 1);
  for (const Case& c : cases) {
    Place(0, 0, kGunId, 2, 2).experience = static_cast<uint16_t>(c.attackerExperience);
    Place(1, 0, kGunId, 3, 2).experience = static_cast<uint16_t>(c.defenderExperience);
    game().Progress().gameKind = c.campaign ? 1 : 0;
    game().campaignExperienceDivisor = c.campaign ? 2 : 1;
    Prepare(0, 0, 1, 0, 50, 0);
    Script({5, 0, 9, 99, 99, 99, 99, 99, 99, 99, 99, 99});
    game().ResolveAttack();
    EXPECT_EQ(game().Troops().GetTroop(0, 0)->experience, c.attackerExperience + c.attackerGain);
    EXPECT_EQ(game().Troops().GetTroop(1, 0)->experience, c.defenderExperience + c.defenderGain);
  }
}

TEST_F(AttackTest, FirstStrikeKeepsADestroyedDefenderFromFiringBack) {
  for (int rule44 : {1, 0}) {
    SCOPED_TRACE(rule44);
    game().SetRuleOption(kRuleFirstStrike, rule44);
    Place(0, 0, kMortarId, 2, 2);
    Place(1, 0, kGunId, 4, 2, 2);  // two units, two hexes away
    NRXCCombatPair& pair = Prepare(0, 0, 1, 0, 99, 50);
    pair.entry[1].slot = 0;
    pair.entry[1].damage = 10;
    pair.entry[1].shots = 1;
    Script({});  // every draw 0: every shot hits
    game().ResolveAttack();
    EXPECT_FALSE(game().Troops().GetTroop(1, 0)->IsUsed());  // destroyed and freed
    NRXCHexTroopRef ref;
    EXPECT_FALSE(game().GetHexTroop(4, 2, kLayerGround, &ref));
    const int attackerLiving = game().Troops().GetTroop(0, 0)->LivingUnits();
    EXPECT_EQ(attackerLiving, rule44 ? 10 : 10 - 0);
    int attackerStrength = game().Troops().GetTroop(0, 0)->TotalStrength();
    if (rule44)
      EXPECT_EQ(attackerStrength, 100);
    else
      EXPECT_LT(attackerStrength, 100);  // the two units it had at the start fired
    EXPECT_EQ(game().Action().destroyedActingBy, -1);
  }
}

TEST_F(AttackTest, AMisfireOnAnOwnTroopHitsNothingAndSetsTheCountdown) {
  game().SetRuleOption(kRuleMisfire, 1);
  // A shot swerves only onto terrain other than record 0.
  q.AddLand(kTerrainBasic, "草原");
  for (int r = 0; r < game().Map().height; ++r)
    for (int c = 0; c < game().Map().width; ++c) game().Map().MapCell(c, r)->terrain = 1;
  Place(0, 0, kMortarId, 2, 2);
  Place(1, 0, kGunId, 4, 2);
  // The shot swerves in direction 3 (draw 3 of 0-5) onto side 0's own gun.
  const NRXCHexPoint own = Next(4, 2, 3);
  Place(0, 1, kGunId, own.col, own.row);
  Prepare(0, 0, 1, 0, 50, 0);
  Script({0, 3});
  game().ResolveAttack();
  EXPECT_EQ(Draws(), 2);  // misfire, direction; no fire on a friend
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->attackCountdown, 5);
  EXPECT_EQ(game().Troops().GetTroop(0, 1)->LivingUnits(), 10);
  EXPECT_EQ(game().Troops().GetTroop(1, 0)->LivingUnits(), 10);
  ASSERT_EQ(Kinds(), std::vector<int>{kHistMisfire});
  EXPECT_EQ(game().CombatPair().entry[1].known, 0);

  // The next five eligible attacks cannot misfire and draw nothing for it.
  Prepare(0, 0, 1, 0, 0, 0);
  Script({});
  game().ResolveAttack();
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->attackCountdown, 4);
  EXPECT_EQ(Draws(), 10);  // ten shots at hit 0, no misfire draw

  // With rule 30 the same swerve hits the own troop.
  game().SetRuleOption(kRuleMisfireFriends, 1);
  game().Troops().GetTroop(0, 0)->attackCountdown = 0;
  Prepare(0, 0, 1, 0, 50, 0);
  Script({0, 3});
  game().ResolveAttack();
  EXPECT_LT(game().Troops().GetTroop(0, 1)->TotalStrength(), 100);
}

TEST_F(AttackTest, ATorpedoWithNoWaterAroundTheTargetNeverMisfires) {
  game().SetRuleOption(kRuleMisfire, 1);
  Arm(14, 4, 10, 50, kArmamentBeyondAdjacent | kArmamentOnAttack, kArmamentTorpedo);
  NRXCWeapon* mortar = game().Master().WeaponById(kMortarId);
  mortar->slots[0].armamentId = 14;
  game().Master().landTypes[0].moveCost[17] = 0;  // no sea anywhere
  Place(0, 0, kMortarId, 2, 2);
  Place(1, 0, kGunId, 4, 2);
  Prepare(0, 0, 1, 0, 0, 0).entry[0].slot = 0;
  Script({});
  game().ResolveAttack();
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->attackCountdown, 0);
  EXPECT_EQ(Draws(), 0);  // no misfire draw (and no shots forecast)
}

TEST_F(AttackTest, SplashHitsTheEnemiesAroundTheTargetOnly) {
  Place(0, 0, kArtilleryId, 2, 2);
  Place(1, 0, kGunId, 4, 2);
  const NRXCHexPoint enemy = Next(4, 2, 3), friendHex = Next(4, 2, 2);
  Place(1, 1, kSoldierId, enemy.col, enemy.row);
  Place(0, 1, kGunId, friendHex.col, friendHex.row);
  Prepare(0, 0, 1, 0, 0, 0);  // the target itself is missed (hit 0)
  Script({});
  game().ResolveAttack();
  // 10 shots at the target, then the soldier: one variation draw and 10
  // shots, each a hit of (10 + 1) / 2; its 20 points are gone after four.
  EXPECT_EQ(Draws(), 21);
  EXPECT_FALSE(game().Troops().GetTroop(1, 1)->IsUsed());
  NRXCHexTroopRef ref;
  EXPECT_FALSE(game().GetHexTroop(enemy.col, enemy.row, kLayerGround, &ref));
  EXPECT_EQ(game().Troops().GetTroop(0, 1)->TotalStrength(), 100);
  ASSERT_EQ(Kinds(), (std::vector<int>{kHistBattle, kHistBattle}));
  EXPECT_EQ(game().GetHistoryRecord(0)->oneWay, 1);  // the splash hit
  EXPECT_EQ(game().GetHistoryRecord(1)->oneWay, 0);
  EXPECT_EQ(game().GetSide(1)->unitsLost, 1u);
}

TEST_F(AttackTest, AttackingAnAllyBreaksEveryAllianceAndEmptiesTheGarrisons) {
  game().GetSide(0)->allianceMask = 0b101;
  game().GetSide(2)->allianceMask = 0b101;
  game().GetSide(0)->treatyMask = 0b010;
  game().GetSide(1)->treatyMask = 0b001;
  const int city = q.LastLand() + 1;
  q.AddLand(kTerrainKindCapital, "首都");
  NRXCBuilding& b = q.AddBuilding(city, 3, 8, 8);  // side 2's
  NRXCTroop& guest = q.AddTroop(0, 5, kGunId, 8, 8);
  guest.flags |= kTroopInBuilding;
  b.garrison[0] = {1, 5};
  Place(0, 0, kGunId, 2, 2);
  Place(2, 0, kGunId, 3, 2);
  Prepare(0, 0, 2, 0, 0, 0);
  Script({});
  game().ResolveAttack();
  EXPECT_EQ(game().GetSide(0)->allianceMask, 0b001);
  EXPECT_EQ(game().GetSide(2)->allianceMask, 0b100);
  EXPECT_FALSE(game().Troops().GetTroop(0, 5)->IsUsed());
  EXPECT_EQ(game().GetBuilding(0)->garrison[0].side, 0);
  // The treaty with side 1 stands: it was not attacked.
  EXPECT_EQ(game().GetSide(0)->treatyMask, 0b010);
  Place(1, 0, kGunId, 1, 2);
  Prepare(0, 0, 1, 0, 0, 0);
  game().ResolveAttack();
  EXPECT_EQ(game().GetSide(0)->treatyMask, 0);
  EXPECT_EQ(game().GetSide(1)->treatyMask, 0);
}

TEST_F(AttackTest, ASelfDestructRecordsItselfAndLeavesTheAttackerWithNoUnits) {
  Place(0, 0, kGunId, 2, 2);
  Place(1, 0, kGunId, 3, 2);
  game().BeginTroopAction(0, 0);
  NRXCCombatPair& pair = Prepare(0, 0, 1, 0, 50, 50);
  pair.selfDestruct = 1;
  Script({});
  game().ResolveAttack();
  EXPECT_EQ(Kinds(), std::vector<int>{kHistSelfDestruct});
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->LivingUnits(), 0);
  EXPECT_EQ(game().Action().destroyedActingBy, 1);
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->IsUsed(), true);  // the caller removes the acting troop
}

TEST_F(AttackTest, AHexAttackFightsTheEnemyStandingThereAndBreaksATreatyOnEmptyGround) {
  Place(0, 0, kMortarId, 2, 2);
  Place(1, 0, kGunId, 4, 2);
  NRXCCombatPair& pair = game().CombatPair();
  pair.SetAttacker(0, 0, 2, 2, 0);
  pair.SetDefenderHex(4, 2);
  pair.Prepare();
  pair.Forecast();
  EXPECT_EQ(pair.entry[1].hit, 0);
  EXPECT_EQ(pair.entry[1].evasion, 0);
  Script({});
  game().ResolveAttack();
  EXPECT_EQ(Kinds(), std::vector<int>{kHistBattle});
  EXPECT_LT(game().Troops().GetTroop(1, 0)->TotalStrength(), 100);

  // Empty ground in the territory of a treaty partner.
  game().GetSide(0)->treatyMask = 0b010;
  game().GetSide(1)->treatyMask = 0b001;
  game().Map().MapCell(6, 6)->territory = 2;
  pair.SetAttacker(0, 0, 4, 6, 0);
  pair.SetDefenderHex(6, 6);
  pair.Prepare();
  pair.Forecast();
  game().ResolveAttack();
  EXPECT_EQ(game().GetSide(0)->treatyMask, 0);
  EXPECT_EQ(Kinds().back(), kHistGroundAttack);
}

TEST_F(AttackTest, TheDisplayFollowsTheSettings) {
  struct Case {
    uint8_t showFight, fightOnReal, mapOnBombAnim;
    std::vector<std::string> calls;
  } cases[] = {
      {1, 1, 1, {"Exchange2,2,3,2", "BattleFilm", "Bombing3,2"}},
      {1, 0, 0, {"Exchange2,2,3,2", "SimpleResult"}},
      {0, 1, 0, {"Exchange2,2,3,2"}},
  };
  for (const Case& c : cases) {
    Place(0, 0, kGunId, 2, 2);
    Place(1, 0, kGunId, 3, 2, 1);
    game().environment.showFight = c.showFight;
    game().environment.fightOnReal = c.fightOnReal;
    game().environment.mapOnBombAnim = c.mapOnBombAnim;
    game().environment.movingFight = 1;
    game().environment.levelEffect = 0;
    view.shown = true;
    view.Clear();
    Prepare(0, 0, 1, 0, 99, 0);
    Script({});
    game().ResolveAttack();
    std::vector<std::string> calls;
    for (const std::string& s : view.Calls())
      if (s.rfind("Exchange", 0) == 0 || s == "BattleFilm" || s == "SimpleResult" || s.rfind("Bombing", 0) == 0)
        calls.push_back(s);
    EXPECT_EQ(calls, c.calls);
  }
  // Hidden main window: nothing is shown.
  view.shown = false;
  view.Clear();
  Place(1, 0, kGunId, 3, 2);
  Prepare(0, 0, 1, 0, 0, 0);
  game().ResolveAttack();
  EXPECT_EQ(view.Count("BattleFilm"), 0u);
}

TEST_F(AttackTest, ThePhaseThreadsBattleFilmIsPostedAndItsEndAwaited) {
  RecordingMainWindow main;
  view.doneFlagSlot = &main.battleDoneFlag;
  view.shown = true;
  game().environment.playSe = 1;
  Place(0, 0, kGunId, 2, 2);
  Place(1, 0, kGunId, 3, 2);
  game().BeginAutoTroopAction(0, 0, nullptr);
  Prepare(0, 0, 1, 0, 0, 0);
  Script({});
  auto attack = std::async(std::launch::async, [&] { game().ResolveAttack(); });
  ASSERT_TRUE(RecordingMainWindow::PumpUntil(
      [&] { return attack.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 20000));
  const auto posted = main.RequestsOf(kMsgBattleAnimation);
  ASSERT_EQ(posted.size(), 1u);
  const auto* sides = reinterpret_cast<const LiveClashCombatantDesc*>(posted[0].wParam);
  EXPECT_EQ(sides, game().Action().battleSides);
  EXPECT_EQ(sides[0].side, 0);
  EXPECT_EQ(sides[1].side, 1);
  EXPECT_EQ(sides[0].unitsBefore, 10);
  EXPECT_EQ(posted[0].lParam, 1);

  // A stop ends the wait for a film that never ends.
  view.doneFlagSlot = nullptr;
  Prepare(0, 0, 1, 0, 0, 0);
  auto stuck = std::async(std::launch::async, [&] { game().ResolveAttack(); });
  EXPECT_EQ(stuck.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  game().AbortPhaseThread();
  EXPECT_EQ(stuck.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(AttackTest, AtDistanceOneThereIsNoMisfireNoFirstStrikeAndNoSplash) {
  game().SetRuleOption(kRuleMisfire, 1);
  game().SetRuleOption(kRuleFirstStrike, 1);
  Place(0, 0, kArtilleryId, 2, 2);
  Place(1, 0, kGunId, 3, 2);
  const NRXCHexPoint enemy = Next(3, 2, 3);
  Place(1, 1, kSoldierId, enemy.col, enemy.row);
  NRXCCombatPair& pair = Prepare(0, 0, 1, 0, 0, 50);
  pair.entry[0].slot = 0;  // the splash shells, fired point-blank
  pair.entry[0].shots = 1;
  pair.entry[1].slot = 0;
  pair.entry[1].damage = 1;
  pair.entry[1].shots = 1;
  Script({});
  game().ResolveAttack();
  // 10 attacker shots; the defender's variation and 10 shots, all of its
  // units firing: no misfire draw, no splash.
  EXPECT_EQ(Draws(), 21);
  EXPECT_EQ(game().Troops().GetTroop(1, 1)->TotalStrength(), 20);
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->attackCountdown, 0);
  EXPECT_EQ(Kinds(), std::vector<int>{kHistBattle});
}

namespace {

// The film's two descriptors as a person's attack hands them over: names
// as terminated copies (a troop name that fills its field included), the
// defender of a hex attack filled from the attacker's entry and absent, a
// defender the viewing side does not see absent with its own figures.
TEST_F(AttackTest, TheFilmsDescriptorsAreFilledFromThePair) {
  struct Case {
    const char* name;
    bool hexAttack, unseen;
    int defenderSide, defenderWeapon, defenderUnitsBefore;
  };
  for (const Case& c : {Case{"troops", false, false, 1, kSoldierId, 1}, Case{"hex", true, false, 9, kGunId, 10},
                        Case{"unseen", false, true, 9, kSoldierId, 1}}) {
    NRXCTroop& gun = Place(0, 0, kGunId, 2, 2);
    std::memset(gun.name, 'G', sizeof gun.name);
    game().SetRuleOption(kRuleSearch, c.unseen ? 1 : 0);
    game().Progress().viewSide = 0;
    game().environment.showFight = 1;
    game().environment.fightOnReal = 1;
    game().environment.mapOnBombAnim = 0;
    view.shown = true;
    view.films.clear();
    NRXCCombatPair* pair;
    if (c.hexAttack) {
      game().SetHexTroop(3, 2, kLayerGround, 0, 0);
      pair = &game().CombatPair();
      pair->SetAttacker(0, 0, 2, 2, 0);
      pair->SetDefenderHex(3, 2);
      pair->Prepare();
      pair->Forecast();
      Fix(*pair, 99, 0);
    } else {
      NRXCTroop& soldier = Place(1, 0, kSoldierId, 3, 2);
      std::strcpy(soldier.name, "Rifles");
      pair = &Prepare(0, 0, 1, 0, 99, 0);
      if (c.unseen) pair->entry[1].known = 0;
    }
    Script({});
    game().ResolveAttack();
    ASSERT_EQ(view.films.size(), 1u) << c.name;
    const LiveClashCombatantDesc& a = view.films[0].first;
    const LiveClashCombatantDesc& d = view.films[0].second;
    EXPECT_EQ(a.side, 0) << c.name;
    EXPECT_EQ(a.weaponId, kGunId) << c.name;
    EXPECT_EQ(a.layer, kLayerGround) << c.name;
    ASSERT_NE(a.troopName, nullptr) << c.name;
    EXPECT_EQ(std::string(a.troopName), std::string(sizeof gun.name, 'G')) << c.name;
    EXPECT_EQ(a.armamentSlot, 0) << c.name;
    EXPECT_NE(a.armamentName, nullptr) << c.name;
    EXPECT_EQ(a.unitsBefore, 10) << c.name;
    EXPECT_EQ(a.hits > 0, !c.hexAttack) << c.name;
    EXPECT_EQ(a.critical, game().Action().criticalHit[0]) << c.name;
    EXPECT_EQ(a.night, 0) << c.name;
    EXPECT_EQ(d.side, c.defenderSide) << c.name;
    EXPECT_EQ(d.weaponId, c.defenderWeapon) << c.name;
    EXPECT_EQ(d.unitsBefore, c.defenderUnitsBefore) << c.name;
    if (!c.hexAttack) {
      EXPECT_STREQ(d.troopName, "Rifles") << c.name;
      EXPECT_EQ(d.unitsAfter, game().CombatPair().CountUnitsAfter(1)) << c.name;
      EXPECT_EQ(d.strengthBefore, 10) << c.name;  // the whole troop, in tenths
    }
    EXPECT_EQ(d.terrain, game().EffectiveTerrain(c.hexAttack ? 2 : 3, 2)) << c.name;
    EXPECT_EQ(a.unitRecord, nullptr) << c.name;  // no unit data loaded here
    game().SetRuleOption(kRuleSearch, 0);
  }
}

}  // namespace
