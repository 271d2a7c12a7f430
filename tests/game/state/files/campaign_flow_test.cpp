/*
 * Follows a campaign from opening its file to the next map. A test opens a campaign, sets the
 * result of side 0 and calls EndCampaignMap, which returns the kind of follow-up, fills
 * nextMapRequest and gathers the surviving troops in the carry-over table. LoadCampaignMap then
 * acts on that request, so it has to come after. Saving in between must keep the table.
 */
#include <chrono>

#include "game/state/loaded_game_fixture.h"
#include "game/state/files/scenario_file.h"

namespace {

using namespace nrxc;

class CampaignTest : public LoadedGameTest {
 protected:
  // copy_file throws when the target exists, so a test that calls this twice must remove the copy
  // first.
  std::unique_ptr<NRXCGame> Opened() {
    auto game = NewGame();
    // A copy the test may touch.
    std::filesystem::copy_file(Shipped("qpVmap/Tairiku.n5c"), Temp("Tairiku.n5c"));
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(game->OpenCampaign(Temp("Tairiku.n5c").c_str()));
    return game;
  }
};

TEST_F(CampaignTest, OpeningMarksTheCampaignAndChoosesThePlayersSide) {
  auto game = Opened();
  EXPECT_TRUE(game->IsCampaign());
  EXPECT_EQ(game->CampaignMapNumber(), 1);
  EXPECT_EQ(game->CampaignSide(), 0);
  EXPECT_EQ(std::string(game->CampaignPath()), Temp("Tairiku.n5c"));
  EXPECT_EQ(game->Progress().gameKind, 1);
  EXPECT_EQ(game->campaignExperienceDivisor, 2);
  EXPECT_EQ(game->GetViewSide(), 0);
}

// A false return alone does not tell the state. A readable campaign whose only map is 40 zero
// bytes leaves the game marked as a campaign; a missing file takes the mark away again.
TEST_F(CampaignTest, AFirstMapThatFailsStillMarksTheCampaign) {
  auto game = NewGame();
  uint8_t record[NRXCCampaignFile::kRecordSize] = {};
  WriteAll(Temp("broken.n5c"), NRXCCampaignFile::Build(record, {std::vector<uint8_t>(40, 0)}));
  EXPECT_FALSE(game->OpenCampaign(Temp("broken.n5c").c_str()));
  EXPECT_TRUE(game->IsCampaign());
  EXPECT_FALSE(game->OpenCampaign(Temp("missing.n5c").c_str()));
  EXPECT_FALSE(game->IsCampaign());
}

struct FollowUp {
  int result;     // the player side's result
  int inPlay;
  int kind;       // expected follow-up kind
  int nextIndex;  // expected requested map, -1 none
};

TEST_F(CampaignTest, TheOutcomePicksTheFollowUpMap) {
  // Map indexes count from 0: a win on the first map asks for index 1, while an undecided result
  // or a defeat (111) asks for index 0, the same map again.
  const FollowUp cases[] = {{1, 1, 3, 1}, {0, 1, 2, 0}, {111, 2, 2, 0}};
  for (const FollowUp& c : cases) {
    auto game = Opened();
    game->GetSide(0)->result = static_cast<uint16_t>(c.result);
    game->GetSide(0)->inPlay = static_cast<uint16_t>(c.inPlay);
    EXPECT_EQ(game->EndCampaignMap(), c.kind) << c.result;
    EXPECT_EQ(game->nextMapRequest.index, c.nextIndex) << c.result;
    EXPECT_EQ(game->HasPlayerWon(), c.result == 1);
    EXPECT_EQ(game->HasPlayerLost(), c.result == 111);
    // Makes room for the copy that Opened() makes in the next round.
    std::filesystem::remove(Temp("Tairiku.n5c"));
  }
}

TEST_F(CampaignTest, ACampaignWonToItsEndEntersTheClearList) {
  auto game = Opened();
  game->Progress().fromScenarioMap = 1;
  game->Progress().originRoot = 4;
  game->Progress().originNode = 1;
  game->GetSide(0)->result = 1;
  EXPECT_EQ(game->EndCampaignMap(), 3);
  EXPECT_FALSE(std::filesystem::exists(Temp("scnclear.dat")));
  // Moves the campaign to its third and last map without playing there. The same win now returns
  // 1, requests no map and writes the clear list, which the win on map 1 did not.
  game->campaignBlock[kCampaignMapNumberAt] = 3;
  EXPECT_EQ(game->EndCampaignMap(), 1);
  EXPECT_EQ(game->nextMapRequest.index, -1);
  EXPECT_TRUE(std::filesystem::exists(Temp("scnclear.dat")));
}

// Troop 0 becomes a headquarters, troop 1 a carrier and troop 2 its passenger. With the
// headquarters left out, the carrier lands in slot 0 of the table and the passenger in slot 1.
TEST_F(CampaignTest, SurvivorsAreCarriedOverWaitingWithoutHeadquartersOrCargo) {
  auto game = Opened();
  const int count = game->Troops().GetTroopCount(0);
  NRXCTroop* hq = game->Troops().GetTroop(0, 0);
  hq->weaponId = 233;  // a headquarters stays behind
  NRXCTroop* carrier = game->Troops().GetTroop(0, 1);
  carrier->weaponId = 204;
  carrier->flags = kTroopCarriesCargo | kTroopActed | kTroopFought;
  carrier->SetCarried(0, 2);
  NRXCTroop* passenger = game->Troops().GetTroop(0, 2);
  passenger->flags = kTroopCarried;
  passenger->goalMarks = 1;
  game->GetSide(0)->result = 1;
  EXPECT_EQ(game->EndCampaignMap(), 3);
  // Every troop but the headquarters: the passenger comes along with its carrier.
  ASSERT_EQ(game->GetCarryOverCount(), count - 1);
  const NRXCTroop* c0 = game->GetCarryOverTroop(0);
  EXPECT_EQ(c0->Appearance(), kAppearCarryOver);
  EXPECT_EQ(c0->flags & (kTroopActed | kTroopFought), 0);
  EXPECT_EQ(c0->col, 0);
  // Links in the table are slot plus one, 0 meaning none: the carrier's cargo is 2 for slot 1, and
  // the passenger's carrierIndex is 1 for slot 0.
  EXPECT_EQ(c0->cargo[0], 2);
  const NRXCTroop* c1 = game->GetCarryOverTroop(1);
  EXPECT_EQ(c1->carrierIndex, 1);
  EXPECT_EQ(c1->goalMarks, 0);
  EXPECT_NE(c0->troopNumber, c1->troopNumber);

  // Placing the passenger and compacting renumbers the carrier's slot.
  game->GetCarryOverTroop(1)->SetAppearance(kAppearOnMap);
  // The passenger is on the map now, so compacting drops its slot. The carrier must lose both link
  // and cargo flag, or it would point at whichever troop moves into slot 1.
  game->CompactCarryOver();
  EXPECT_EQ(game->GetCarryOverCount(), count - 2);
  EXPECT_EQ(game->GetCarryOverTroop(0)->cargo[0], 0);
  EXPECT_EQ(game->GetCarryOverTroop(0)->flags & kTroopCarriesCargo, 0);
}

TEST_F(CampaignTest, TheNextMapLoadsAndAChangedFileStopsTheCampaign) {
  auto game = Opened();
  game->GetSide(0)->result = 1;
  game->EndCampaignMap();
  ASSERT_TRUE(game->LoadCampaignMap());
  EXPECT_EQ(game->CampaignMapNumber(), 2);
  // The number counts from 1 and the index from 0, so both mean the second map.
  EXPECT_EQ(game->Progress().campaignMapIndex, 1);
  EXPECT_EQ(game->Map().width, 24);
  EXPECT_EQ(Boxes(), 0u);

  // Touched after the campaign began: it cannot go on.
  const auto when = std::filesystem::last_write_time(Temp("Tairiku.n5c"));
  // The content is unchanged; a file time five seconds later is enough to refuse the load, with
  // one message box.
  std::filesystem::last_write_time(Temp("Tairiku.n5c"), when + std::chrono::seconds(5));
  EXPECT_FALSE(game->LoadCampaignMap());
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "中止");
  EXPECT_NE(plat::testing::MessageBoxCalls()[0].text.find("キャンペーンマップファイルが存在しないため"), std::string::npos);
}

TEST_F(CampaignTest, ACampaignSaveCarriesTheCarryOverTable) {
  auto game = Opened();
  game->GetSide(0)->result = 1;
  game->EndCampaignMap();
  const int carried = game->GetCarryOverCount();
  // With an empty table the comparison after loading would prove nothing.
  ASSERT_GT(carried, 0);
  ASSERT_TRUE(game->SaveGame(Temp("camp.k5c").c_str(), true));
  auto back = NewGame();
  ASSERT_TRUE(back->LoadGame(Temp("camp.k5c").c_str()));
  EXPECT_TRUE(back->IsCampaign());
  EXPECT_EQ(back->GetCarryOverCount(), carried);
  EXPECT_EQ(back->campaignExperienceDivisor, 2);
  // The request is handed over by the test, so this does not show that a save keeps it.
  back->nextMapRequest = game->nextMapRequest;
  EXPECT_TRUE(back->LoadCampaignMap());
}

}  // namespace
