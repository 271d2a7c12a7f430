// The data set the build writes into the program folder loads whole through
// the game's own loaders, without a single message box, and covers what the
// rules and the computer player name.
#include <gtest/gtest.h>

#include <set>

#include "game/state/master/data_path.h"
#include "game/state/game.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/scenario_catalog.h"
#include "testing.h"

namespace {

// Runs against the real data folder instead of files made by the test. The program folder and the
// list of message boxes outlive a single test, so SetUp sets both afresh and TearDown moves the
// folder off the build's data.
class GeneratedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(WG_PROGRAM_DIR);
    plat::testing::ClearMessageBoxCalls();
  }
  void TearDown() override { SetProgramFolder(""); }

  // Loads the tables in dependency order: weapon slots name armaments and are resolved to their
  // ids, so the armaments come first. simpleMode must be set before the call, since it decides
  // which files are read; at 1 the player's armaments and weapons are left out.
  void LoadAll(NRXCGame& game) {
    game.Master().LoadLand();
    game.Master().LoadArmaments(0);
    if (game.Master().simpleMode != 1) game.Master().LoadArmaments(1);
    game.Master().LoadWeapons(0);
    if (game.Master().simpleMode != 1) game.Master().LoadWeapons(1);
    game.Master().LoadProductTypes();
    game.Master().LoadUserProductTypes();
    game.Master().LoadRuleSets();
    game.Master().LoadProductDefs();
    game.Master().LoadAnthems();
    game.Master().LoadMyTroops();
    game.Master().LoadCustomColors();
  }
};

TEST_F(GeneratedDataTest, NormalModeLoadsWholeWithoutAMessage) {
  NRXCGame game;
  LoadAll(game);
  // Built before the message box check, so that a box raised by the catalog would also fail the
  // test.
  NRXCScenarioCatalog catalog;
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());

  // Terrain: the indexes and kinds the rules name by number.
  ASSERT_GE(game.Master().landTypes.size(), 56u);
  // The size check above covers the largest index used here, 53.
  const struct {
    int index, kind;
  } fixed[] = {{8, kTerrainWasteland}, {29, kTerrainSea},    {31, kTerrainCapital}, {32, kTerrainBigCity},
               {35, kTerrainAirport},  {37, kTerrainFactory}, {39, kTerrainPort},   {40, kTerrainPort},
               {41, kTerrainBase},     {47, kTerrainDam},     {49, kTerrainBridge},  {50, kTerrainPillbox},
               {53, kTerrainTemporaryBridge}};
  for (const auto& f : fixed) { EXPECT_EQ(game.Master().landTypes[f.index].kind, f.kind) << f.index; }
  std::set<int> kinds;
  for (const auto& t : game.Master().landTypes) kinds.insert(t.kind);
  for (int k : {1, 2, 3, 5, 6, 7, 10, 12, 16, 17, 20, 25, 26}) { EXPECT_TRUE(kinds.count(k)) << k; }
  // These positions are found by kind during loading and must agree with the fixed indexes above.
  // A further terrain of such a kind later in the file could move them.
  EXPECT_EQ(game.Master().bigCityTerrain, 32);
  EXPECT_EQ(game.Master().pillboxTerrain, 50);
  EXPECT_EQ(game.Master().bridgeTerrain, 49);
  EXPECT_EQ(game.Master().wastelandTerrain, 8);
  for (int m = 0; m < kMoveTypeCount; ++m) {
    bool passable = false;
    // A move cost of 0 means impassable, so each movement type needs at least one terrain with a
    // cost above 0.
    for (const auto& t : game.Master().landTypes) passable |= t.moveCost[m] > 0;
    EXPECT_TRUE(passable) << "movement type " << m;
  }
  // Bridges and tunnels may have no destruction durability; the other buildings need some.
  for (const auto& t : game.Master().landTypes)
    if (t.IsBuilding() && t.kind != kTerrainBridge && t.kind != kTerrainTunnel) {
      EXPECT_GT(t.destructionDurability, 0) << t.name;
    }

  // Armaments: every kind and every target class.
  std::set<int> armamentKinds;
  int classHit[kTargetClassCount] = {};
  for (const auto& a : game.Master().armaments) {
    armamentKinds.insert(a.kind);
    // Summed over the armaments, a total above 0 proves that at least one of them can hit the
    // class.
    for (int c = 0; c < kTargetClassCount; ++c) classHit[c] += a.hit[c];
    // 0 means that nothing is launched; another value is a weapon id and must lead to a weapon of
    // type 34.
    if (a.launchedWeapon) {
      const NRXCWeapon* w = game.Master().WeaponById(a.launchedWeapon);
      ASSERT_NE(w, nullptr) << a.name;
      EXPECT_EQ(w->weaponType, 34);
    }
  }
  EXPECT_EQ(armamentKinds.size(), std::size_t(kArmamentKindCount));
  for (int c = 0; c < kTargetClassCount; ++c) { EXPECT_GT(classHit[c], 0) << "target class " << c; }

  // Weapons: every type a file can name, slots resolved, forms linked, texts.
  std::set<int> types;
  for (const auto& w : game.Master().weapons) {
    types.insert(w.weaponType);
    EXPECT_GT(w.unitsPerTroop, 0) << w.name;
    EXPECT_LE(w.unitsPerTroop, 10) << w.name;
    // An armament id of 0 on a named slot means that the name matched no armament.
    for (const auto& s : w.slots)
      if (s.name[0]) { EXPECT_NE(s.armamentId, 0) << w.name; }
    // The link holds the other form's id plus one, which leaves 0 free for no link, and it must
    // run both ways. If weapon 12 holds 21, it points at weapon 20, and weapon 20 must hold 13.
    if (w.baseWeapon) {
      const NRXCWeapon* other = game.Master().WeaponById(w.baseWeapon - 1);
      ASSERT_NE(other, nullptr) << w.name;
      EXPECT_EQ(other->baseWeapon, w.id + 1) << w.name;
    }
    // Four digits are the minimum width, so text 7 is 0007.txt. The longest int takes 11
    // characters, which with the extension and the terminator just fills the 16 bytes.
    char name[16];
    std::snprintf(name, sizeof name, "%04d.txt", int(w.textId));
    std::string path;
    EXPECT_TRUE(DataFileExists(BuildDataPath(path, name, 3))) << name;
    // A weapon that cannot be produced needs a reason: type 34, no move points in its first pack,
    // or a name that starts with 民間.
    EXPECT_TRUE(w.HasAttribute(kWeaponProducible) || w.weaponType == 34 || w.packs[0].movePoints == 0 ||
                std::strncmp(w.name, "民間", 4) == 0)
        << w.name;
  }
  // Type 18 is the one number that no weapon has to use.
  for (int t = 0; t < kWeaponTypeCount; ++t)
    if (t != 18) { EXPECT_TRUE(types.count(t)) << "weapon type " << t; }

  // Product types, rules and ratios.
  ASSERT_FALSE(game.Master().productTypes.empty());
  for (const auto& p : game.Master().productTypes) {
    // Unused slots stay in the table to keep the numbering, so they are passed over.
    if (p.IsEmpty()) continue;
    for (int id = 0; id < kProductTypeWeaponBits; ++id)
      if (p.HasWeapon(id)) { EXPECT_NE(game.Master().WeaponById(id), nullptr) << p.name << " " << id; }
  }
  ASSERT_EQ(game.Master().ruleSets.size(), 23u);
  for (const auto& r : game.Master().ruleSets) { EXPECT_FALSE(r.name.empty()); }
  // The result is used without a null check, which relies on the standard ids 0 to 3 having a
  // record even when their file is missing.
  for (int id = 0; id < 4; ++id) { EXPECT_FALSE(game.Master().FindProductDef(id)->name.empty()); }
  EXPECT_EQ(game.Master().anthemWaves.size(), 8u);
  EXPECT_FALSE(catalog.Groups().empty());
}

TEST_F(GeneratedDataTest, SimpleModeLoadsWholeWithoutAMessage) {
  NRXCGame game;
  game.Master().simpleMode = 1;
  LoadAll(game);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  ASSERT_FALSE(game.Master().weapons.empty());
  // A second game in normal mode gives the size to compare with; the player's files are left out
  // so that just the standard sets are measured.
  NRXCGame normal;
  normal.Master().LoadArmaments(0);
  normal.Master().LoadWeapons(0);
  EXPECT_LT(game.Master().weapons.size(), normal.Master().weapons.size());
  // In simple mode no fitted armament may launch another weapon. Reading through the lookup also
  // relies on each nonzero slot id having an armament.
  for (const auto& w : game.Master().weapons)
    for (const auto& s : w.slots)
      if (s.armamentId) { EXPECT_EQ(game.Master().ArmamentById(s.armamentId)->launchedWeapon, 0) << w.name; }
  ASSERT_EQ(game.Master().ruleSets.size(), 1u);
  EXPECT_FALSE(game.Master().ruleSets[0].name.empty());
  ASSERT_FALSE(game.Master().productTypes.empty());
  for (const auto& p : game.Master().productTypes)
    for (int id = 0; id < kProductTypeWeaponBits; ++id)
      if (p.HasWeapon(id)) { EXPECT_NE(game.Master().WeaponById(id), nullptr) << p.name << " " << id; }
}

}  // namespace
