// The victory and defeat check: each condition with alliances, the
// announcements (once), the fall of capitals, elimination, surrender.
#include <gtest/gtest.h>

#include <functional>

#include "game/rules/combat_fixture.h"

using namespace ctest;

namespace {

// Kept apart from the test class so that a test can create a fresh world for each case of a table.
// Results and notices stay in the game once set, and a shared world would carry them into the next
// case.
class VictoryWorld : public Battlefield {
 public:
  VictoryWorld() {
    capital = q.LastLand() + 1;
    q.AddLand(kTerrainKindCapital, "首都");
    bigCity = q.LastLand() + 1;
    NRXCLandType& city = q.AddLand(13, "大都市");
    city.destructionDurability = 30;
    city.captureDurability = 20;
    city.tilePicture = 77;
    // A fallen capital is turned into the type named here. Its picture and durabilities above are
    // distinct values, so a test can tell that they were copied from it.
    game().Master().bigCityTerrain = bigCity;
    view.shown = true;
    // A side that started with units and has none left is beaten; one that started with 0 never
    // counts as wiped out.
    for (int s = 0; s < 3; ++s) game().GetSide(s)->unitsAtStart = 10;
  }
  // Side s's capital at (col, row), with a troop of its own on the map.
  void Capital(int s, int col, int row) {
    // Owners are stored as side + 1, with 0 for neutral.
    NRXCBuilding& b = q.AddBuilding(capital, s + 1, col, row);
    b.durability = 90;
    b.captureDurability = 90;
    game().Map().MapCell(col, row)->terrain = static_cast<uint8_t>(capital);
    game().GetSide(s)->capitalCol = static_cast<uint16_t>(col);
    game().GetSide(s)->capitalRow = static_cast<uint16_t>(row);
    // The mask notes who had a capital to lose; the capital check depends on it.
    game().Progress().capitalMask |= static_cast<uint8_t>(1u << s);
  }
  void Ally(int a, int b) {
    // Both sides get both bits, their own included, so the alliance reads the same from either
    // end.
    game().GetSide(a)->allianceMask |= static_cast<uint8_t>((1u << a) | (1u << b));
    game().GetSide(b)->allianceMask |= static_cast<uint8_t>((1u << a) | (1u << b));
  }
  int capital = 0;
  int bigCity = 0;
};

class VictoryTest : public ::testing::Test, public VictoryWorld {};

}  // namespace

TEST_F(VictoryTest, EachConditionDecidesWithItsAlliesAndIsAnnouncedOnce) {
  struct Case {
    const char* name;
    std::function<void(VictoryWorld&)> setup;
    // Chooses the conditions to check: 0x01 lost capitals, 0x02 goals, 0x04 sides without troops,
    // 0x08 the transport goal.
    uint8_t flags;
    int gameResult;
    // Per side: 0 while undecided, a small number for a win, and 100 or more for a defeat, where
    // 111 is a lost capital, 112 no troops left and 113 an unreachable transport goal.
    int results[3];
    // Pairs of side and reason, in the order in which they are announced.
    std::vector<std::pair<int, int>> notices;
  };
  const Case cases[] = {
      {"capital lost; the last two are allies",
       [](VictoryWorld& t) {
         t.Capital(0, 1, 1);
         t.Capital(1, 5, 5);
         t.Ally(1, 2);
         // Sides 1 and 2 are allies, so with side 0 beaten no enemies remain and both win.
         t.game().GetBuilding(0)->owner = 2;  // side 1 took side 0's capital
       },
       0x01, 1, {111, 1, 1}, {{0, 0}}},
      {"capital lost; two enemies remain",
       [](VictoryWorld& t) {
         t.Capital(0, 1, 1);
         t.game().GetBuilding(0)->ruined = 1;
       },
       0x01, 0, {111, 0, 0}, {{0, 0}}},
      {"no troop left",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.game().Troops().GetTroop(2, 0)->Clear();
         // The count alone must not keep a side alive: it says 1, but the slot is empty.
         t.game().Troops().SetTroopCount(2, 1);  // a free slot below the count
         t.Ally(0, 1);
       },
       0x04, 2, {1, 1, 112}, {{2, 1}}},
      {"troops still to arrive keep a side in play",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.q.AddTroop(2, 0, kGunId, 5, 5).SetAppearance(4);
       },
       0x04, 0, {0, 0, 0}, {}},
      {"goal hexes taken (mode 1) by an alliance",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.Place(2, 0, kGunId, 5, 5);
         t.Ally(0, 1);
         t.game().GetSide(0)->goalCapture = 1;
         t.game().GetSide(1)->goalCapture = 1;
         // Side 1 holds the goal hex at (7, 7). This meets the goal for its ally too, and the
         // alliance is announced once, under side 0.
         t.q.AddBuilding(t.capital, 2, 7, 7);
         t.game().hexLabels.GetEntry(0)->Set("目標", 7, 7);
         t.game().hexLabels.GetEntry(0)->SetGoal(true);
       },
       0x02, 3, {3, 3, 103}, {{0, 2}}},
      {"a goal troop destroyed (mode 2)",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.Place(2, 0, kGunId, 5, 5);
         t.game().GetSide(2)->goalDestroy = 2;
         // One goal troop existed at the start and no marked one is on the map now, so the
         // destruction goal is met.
         t.game().Progress().goalTroopsAtStart[1] = 1;
       },
       0x02, 3, {103, 103, 3}, {{2, 2}}},
      {"every goal needed (flags bit 1): one open goal blocks the win",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.game().GetSide(0)->goalDestroy = 2;
         t.game().GetSide(0)->goalCapture = 2;
         // The destruction goal is met as in the case before, but the open capture goal now holds
         // the win back.
         t.game().GetSide(0)->goalFlags = 2;
         t.game().Progress().goalTroopsAtStart[1] = 1;
       },
       0x02, 0, {0, 0, 0}, {}},
      {"transport goal out of reach",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.Place(2, 0, kGunId, 5, 5);
         // Half of 7 units is 3.5. None has been delivered and no troop of side 1 is marked for
         // transport, so the goal can no longer be reached. Sides 0 and 2 are still enemies, and
         // the game goes on.
         t.game().GetSide(1)->goalTransport = 50;
         t.game().Progress().transportUnitsAtStart[1] = 7;
       },
       0x04, 0, {0, 113, 0}, {{1, 5}}},
      {"transport goal met: 4 of 7 at 50 %",
       [](VictoryWorld& t) {
         t.Place(0, 0, kGunId, 1, 1);
         t.Place(1, 0, kGunId, 3, 3);
         t.game().GetSide(1)->goalTransport = 50;
         t.game().Progress().transportUnitsAtStart[1] = 7;
         // 4 delivered units pass the 3.5 needed.
         t.game().Progress().transportUnitsDelivered[1] = 4;
       },
       0x08, 3, {103, 3, 103}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VictoryWorld t;
    c.setup(t);
    t.game().victoryCheckFlags = c.flags;
    // The argument 1 asks for announcements.
    t.game().CheckVictory(1);
    EXPECT_EQ(t.game().Progress().gameResult, c.gameResult);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(t.game().GetSide(s)->result, c.results[s]) << "side " << s;
    EXPECT_EQ(t.view.gameEnds, c.notices);
    // A second check announces nothing again.
    t.view.gameEnds.clear();
    t.game().CheckVictory(1);
    EXPECT_TRUE(t.view.gameEnds.empty());
  }
}

TEST_F(VictoryTest, NoticesOnlyWhenAskedAndShownAndTheTroopListRests) {
  Capital(0, 1, 1);
  game().GetBuilding(0)->ruined = 1;
  view.shown = false;
  game().victoryCheckFlags = 1;
  game().CheckVictory(1);
  EXPECT_TRUE(view.gameEnds.empty());
  // The defeat is recorded even though nothing was shown.
  EXPECT_EQ(game().GetSide(0)->result, 111);
  view.Clear();
  Capital(1, 4, 4);
  game().GetBuilding(1)->ruined = 1;
  view.shown = true;
  game().CheckVictory(1);
  // Only side 1 is announced: side 0's defeat was settled by the earlier check and is not made up
  // for. The troop list is disabled before the notice and enabled again after it.
  EXPECT_EQ(view.Calls(), (std::vector<std::string>{"EnableTroopList0", "GameEnd1,0", "EnableTroopList1"}));
}

TEST_F(VictoryTest, AFallenCapitalBecomesABigCityOfTheSideThatTookItAndItsGuestsAreDestroyed) {
  for (int rule25 : {0, 1}) {
    VictoryWorld t;
    t.game().SetRuleOption(kRuleCapitalLossOwner, rule25);
    t.Capital(0, 2, 2);
    t.game().Progress().phase = nrxc::kPhaseAction;
    // Side 1 is acting, so it counts as the side that took the capital and becomes the owner
    // unless rule 25 makes the building neutral.
    t.game().Progress().currentSide = 1;
    t.q.AddTroop(1, 4, kGunId, 2, 2).flags |= kTroopInBuilding;
    // The guest belongs to side 1 itself and is destroyed all the same: the garrison falls with
    // the capital, whoever owns it.
    t.game().GetBuilding(0)->garrison[0] = {2, 4};
    t.game().DemoteCapitals(0);
    const NRXCBuilding* b = t.game().GetBuilding(0);
    EXPECT_EQ(b->terrainType, t.bigCity);
    EXPECT_EQ(t.game().Map().MapCell(2, 2)->terrain, t.bigCity);
    EXPECT_EQ(t.game().Map().MapCell(2, 2)->tile, 77);
    // Both values come from the big city's land type and replace the capital's 90.
    EXPECT_EQ(b->durability, 30);
    EXPECT_EQ(b->captureDurability, 20);
    EXPECT_EQ(b->owner, rule25 ? 0 : 2);
    EXPECT_FALSE(t.game().Troops().GetTroop(1, 4)->IsUsed());
    EXPECT_FALSE(t.game().HoldsCapital(0));
  }
}

TEST_F(VictoryTest, EliminationClearsTheSideAndPassesItsBuildingsToTheCentresOwner) {
  Capital(0, 2, 2);
  q.AddBuilding(capital, 1, 6, 6);
  game().GetBuilding(0)->owner = 3;  // side 2 holds side 0's centre
  Place(0, 0, kGunId, 3, 3);
  // Table 100 holds further troops that go with side 0, so elimination has to empty it as well.
  q.AddTroop(100, 0, kGunId, 4, 4);
  game().SetHexTroop(4, 4, kLayerGround, 100, 0);
  Place(1, 0, kGunId, 5, 5).jammedBy = 0b11;
  game().EliminateSide(0);
  EXPECT_EQ(game().GetBuilding(1)->owner, 3);
  EXPECT_EQ(game().Troops().GetTroopCount(0), 0);
  EXPECT_EQ(game().Troops().GetTroopCount(100), 0);
  EXPECT_FALSE(game().Troops().GetTroop(0, 0)->IsUsed());
  NRXCHexTroopRef ref;
  EXPECT_FALSE(game().GetHexTroop(3, 3, kLayerGround, &ref));
  EXPECT_FALSE(game().GetHexTroop(4, 4, kLayerGround, &ref));
  // Only side 0's jamming bit is removed; side 1's stays.
  EXPECT_EQ(game().Troops().GetTroop(1, 0)->jammedBy, 0b10);
  EXPECT_EQ(game().GetSide(0)->inPlay, 2);
}

TEST_F(VictoryTest, SideCentreIsTheCapitalOrTheMapsMiddle) {
  game().GetSide(3)->capitalCol = 7;
  game().GetSide(3)->capitalRow = 9;
  int c = 0, r = 0;
  game().GetSideCentre(3, &c, &r);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(r, 9);
  game().GetSideCentre(8, &c, &r);
  EXPECT_EQ(c, 6);
  // For 8 there is no capital position to use, so the middle of the map answers, and the transport
  // requirement is 0.
  EXPECT_EQ(r, 6);
  EXPECT_EQ(game().TransportUnitsRequired(8), 0);
}

TEST_F(VictoryTest, ASurrenderedSideIsDefeatedWithItsCapitalsGuests) {
  Capital(0, 2, 2);
  Place(0, 0, kGunId, 3, 3);
  Place(1, 0, kGunId, 5, 5);
  Place(2, 0, kGunId, 7, 7);
  Ally(0, 1);
  q.AddTroop(1, 3, kGunId, 2, 2).flags |= kTroopInBuilding;
  game().GetBuilding(0)->garrison[0] = {2, 3};
  view.Clear();
  game().SurrenderSide(0);
  // After a surrender the former capital is neutral; no side has taken it.
  EXPECT_EQ(game().GetBuilding(0)->owner, 0);
  EXPECT_EQ(game().GetBuilding(0)->terrainType, bigCity);
  EXPECT_FALSE(game().Troops().GetTroop(1, 3)->IsUsed());  // an ally's troop in the capital
  EXPECT_EQ(game().GetSide(0)->result, 111);
  EXPECT_EQ(game().GetSide(0)->inPlay, 2);
  const auto calls = view.Calls();
  ASSERT_GE(calls.size(), 3u);
  // Reason 3 is the surrender itself. The defeat is stored as 111, the result of a lost capital.
  EXPECT_EQ(calls[1], "GameEnd0,3");
  EXPECT_EQ(view.Count("GameEnd0,0"), 0u);  // the check runs without notices

  // A side without a capital is eliminated all the same.
  game().SurrenderSide(2);
  EXPECT_EQ(game().GetSide(2)->result, 111);
  // The bit is set although side 2 never had a capital, so it counts as a side that lost one and
  // ends with 111 too.
  EXPECT_NE(game().Progress().capitalMask & 0b100, 0);
}

TEST_F(VictoryTest, DeliveredTransportTroopsCountAndLeaveWithoutALoss) {
  game().GetSide(1)->goalTransport = 50;
  game().Progress().transportUnitsAtStart[1] = 7;
  NRXCTroop& carrier = Place(1, 0, kTruckId, 4, 4);
  NRXCTroop& cargo = q.AddTroop(1, 1, kGunId, 4, 4);
  // The transport mark sits on the cargo. The carrier has none, so it is not delivered itself.
  cargo.goalMarks = 0x02;
  cargo.transportCol = 4;
  cargo.transportRow = 4;
  cargo.flags |= kTroopCarried;
  // The link runs both ways and must agree: the cargo names side 1 and troop 0, each stored one
  // higher, and the carrier names troop 1 in its cargo slot 3.
  cargo.carrierTable = 2;
  cargo.carrierIndex = 1;
  carrier.SetCarried(3, 1);
  carrier.flags |= kTroopCarriesCargo;
  EXPECT_TRUE(game().HasTransportCargo(1, 0));
  EXPECT_FALSE(game().DeliverIfAtTarget(1, 0));  // no transport mark of its own
  // Deliveries are tallied in the current action, so the action has to be opened before the cargo
  // is unloaded.
  game().BeginTroopAction(1, 0);
  game().DeliverCargo(1, 0);
  EXPECT_FALSE(game().Troops().GetTroop(1, 1)->IsUsed());
  EXPECT_EQ(carrier.cargo[3], 0);
  EXPECT_EQ(carrier.flags & kTroopCarriesCargo, 0);
  EXPECT_EQ(game().Progress().transportUnitsDelivered[1], 10);
  // The 10 units count as evacuated, not as lost, although their troop is gone from the list.
  EXPECT_EQ(game().GetSide(1)->unitsEvacuated, 10u);
  EXPECT_EQ(game().GetSide(1)->unitsLost, 0u);
  EXPECT_EQ(game().Action().deliveries[1], 1);
  // The delivery itself asks for the transport goal to be checked next.
  EXPECT_EQ(game().victoryCheckFlags & 0x08, 0x08);
  ASSERT_EQ(game().GetHistoryCount(), 1u);
  EXPECT_EQ(game().GetHistoryRecord(0)->kind, kHistTransportDone);
  EXPECT_FALSE(game().HasTransportCargo(1, 0));
}

TEST_F(VictoryTest, ASideThatDeliversItsLastTroopWinsRatherThanLoses) {
  for (bool wins : {true, false}) {
    VictoryWorld t;
    t.Place(0, 0, kGunId, 1, 1);
    // With a goal of 50 % the 10 delivered units are far above the 3.5 needed. With 0 there is no
    // transport goal, and the empty side is simply beaten.
    t.game().GetSide(1)->goalTransport = wins ? 50 : 0;
    t.game().Progress().transportUnitsAtStart[1] = 7;
    t.game().Progress().transportUnitsDelivered[1] = 10;
    t.game().Troops().SetTroopCount(1, 1);  // its last troop's slot is free now
    t.game().Action().deliveries[1] = 1;
    t.game().Troops().GetTroop(2, 0)->Clear();
    // Side 2 started with nothing, so its empty list does not count as a defeat.
    t.game().GetSide(2)->unitsAtStart = 0;
    // Both conditions are asked for at once: the met goal has to win over the empty troop list.
    t.game().victoryCheckFlags = 0x04 | 0x08;
    t.game().CheckVictory(1);
    EXPECT_EQ(t.game().GetSide(1)->result, wins ? 3 : 112) << wins;
  }
}

TEST_F(VictoryTest, InSimpleModeGoalsPlayNoPart) {
  game().Master().simpleMode = 1;
  Place(0, 0, kGunId, 1, 1);
  Place(1, 0, kGunId, 3, 3);
  game().GetSide(1)->goalTransport = 50;
  game().Progress().transportUnitsAtStart[1] = 7;
  game().GetSide(0)->goalCapture = 1;  // met by a map without goal hexes
  // All four conditions are asked for. Outside simple mode the transport goal would be out of
  // reach for side 1 and the capture goal met for side 0; here neither changes a result.
  game().victoryCheckFlags = 0x0F;
  game().CheckVictory(1);
  EXPECT_EQ(game().GetSide(1)->result, 0);
  EXPECT_EQ(game().GetSide(0)->result, 0);
  EXPECT_EQ(game().Progress().gameResult, 0);
}

TEST_F(VictoryTest, WithRule25AnEliminatedSidesBuildingsBecomeNeutral) {
  game().SetRuleOption(kRuleCapitalLossOwner, 1);
  Capital(0, 2, 2);
  q.AddBuilding(capital, 1, 6, 6);
  game().GetBuilding(0)->owner = 3;
  game().EliminateSide(0);
  // Side 2 holds the centre and would inherit the building otherwise; with the rule it gets
  // nothing.
  EXPECT_EQ(game().GetBuilding(1)->owner, 0);
}

// With no building on the eliminated side's centre its buildings go to the
// side to move, the civilians included; to nobody when no side moves or the
// side to move is the eliminated one.
TEST_F(VictoryTest, WithAnEmptyCentreTheBuildingsGoToTheSideToMoveCiviliansIncluded) {
  struct Case {
    int toMove;
    int owner;
  };
  for (const Case c : {Case{1, 2}, Case{kCivilianSide, kCivilianSide + 1}, Case{9, 0}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "side to move " << c.toMove);
    VictoryWorld w;
    w.q.AddBuilding(w.capital, 1, 1, 1);
    int col = -1, row = -1;
    w.game().GetSideCentre(0, &col, &row);
    // The building stands off the centre on purpose. Were it on the centre, its owner would decide
    // and the side to move would not matter.
    ASSERT_LT(w.game().FindBuildingAt(col, row), 0);
    w.game().Progress().currentSide = static_cast<uint16_t>(c.toMove);
    w.game().EliminateSide(0);
    EXPECT_EQ(w.game().GetBuilding(0)->owner, c.owner);
  }
}
