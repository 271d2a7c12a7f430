// Loading a map, scenario or the first map of a campaign into the game
// object, the reset before it and the set-up after it.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "classlib/error.h"
#include "classlib/file.h"
#include "game/rules/carry_over_placement.h"
#include "game/state/files/byte_stream.h"
#include "game/state/game.h"
#include "game/state/files/load_destinations.h"
#include "game/state/files/scenario_file.h"
#include "game/state/map/neighbour_masks.h"
#include "game/state/files/unreadable_file.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

// The start of each of the nine text fields of the briefing block.
constexpr size_t kBriefingFields[9] = {0, 24, 66, 4868, 4930, 9732, 10294, 11196, 11258};
// Each end is the next field's start, so field i spans start up to but not including end; the last
// field runs from 11258 to 16060.
constexpr size_t kBriefingFieldEnds[9] = {24, 66, 4868, 4930, 9732, 10294, 11196, 11258, 16060};

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before the shift, because a byte of 128 or more would
// otherwise be shifted into the sign bit of an int.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// A field counts as filled when its first byte is not 0; text behind a leading 0 does not count.
bool NRXCGame::HasBriefing() const {
  for (size_t at : kBriefingFields)
    if (briefing[at] != 0) return true;
  return false;
}

// Ends each text within its own field by forcing a 0 into the field's last byte, for example byte
// 23 for the field at 0 to 23. This is done on a copy, so the stored block stays as the scenario
// supplied it.
std::vector<uint8_t> NRXCGame::GetBriefing() const {
  std::vector<uint8_t> copy = briefing;
  for (size_t end : kBriefingFieldEnds) copy[end - 1] = 0;
  return copy;
}

// Accepts a bitmap only if its header, colour table and pixel rows fit into the given size, so a
// cut-off picture is turned down before anything draws from it.
bool NRXCGame::IsUsableDib(const uint8_t* data, size_t size) {
  // The fields read below lie within these 40 bytes, so the length has to be tested first.
  if (size < 40) return false;
  const uint32_t headerSize = Le32(data);
  const int32_t width = static_cast<int32_t>(Le32(data + 4));
  const int32_t height = static_cast<int32_t>(Le32(data + 8));
  const uint16_t planes = Le16(data + 12);
  const uint16_t bits = Le16(data + 14);
  if (headerSize != 40 || planes != 1 || width <= 0 || height == 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // A negative height marks a bitmap stored top row first. It is widened before the sign change
  // because the lowest 32-bit value has no positive counterpart in 32 bits.
  const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width > 32768 || rows > 32768) return false;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 gives 8 words,
  // so 32 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  // Up to 8 bits per pixel a full table of 256 colours is required, 1024 bytes, even for 1 or 4
  // bits.
  const uint64_t colours = bits <= 8 ? 256 * 4 : 0;
  // The sum is in 64 bits: 32768 by 32768 pixels of 32 bits already take 2^32 bytes.
  return 40 + colours + stride * rows <= size;
}

// The old picture goes first, so after a refused bitmap there is none rather than the previous
// map's.
bool NRXCGame::SetBackgroundImage(const std::vector<uint8_t>& dib) {
  backgroundImage_.clear();
  if (!IsUsableDib(dib.data(), dib.size())) return false;
  backgroundImage_ = dib;
  return true;
}

// Runs once the new file has been read and checked, and again when SetupAfterLoad refuses the
// scenario, so that a half-built game is not left behind.
void NRXCGame::ResetForMapLoad() {
  viewCol = 0;
  viewRow = 0;
  std::fill(briefing.begin(), briefing.end(), 0);
  map_.ClearUsedHexes();
  for (auto& p : briefingPictures) p.clear();
  randomPool.Fill();
  turnStats_.clear();
  CarryOverPlacement().carryOverDeploy = NRXCCarryOverPlacement::CarryOverDeployment{};
  // The tables are blanked over their full length, because ApplyScenarioSections writes just as
  // many slots as the file brings and the rest would keep old troops.
  for (int t = 0; t < kTroopTableCount; ++t) {
    std::fill(troops_.tables[t].begin(), troops_.tables[t].end(), NRXCTroop{});
    troops_.counts[t] = 0;
  }
  for (int s = 0; s < kSideCount; ++s) {
    std::fill(troops_.destroyed[s].begin(), troops_.destroyed[s].end(), NRXCDestroyedTroop{});
    std::fill(troops_.missiles[s].begin(), troops_.missiles[s].end(), NRXCTroop{});
    troops_.missileCounts[s] = 0;
  }
  hexLabels.Clear();
  progress_.Reset();
  victoryCheckFlags = 0;
  ClearHistory();
  // What the next map brings anew; a failed load leaves no part of the old.
  buildings_.clear();
  map_.kind7Hexes.clear();
  map_.kind10Hexes.clear();
  for (NRXCSide& side : sides_) side.Clear();
  FreeBackgroundImage();
}

// Works out tiles and coast masks from the terrain. It has to follow BuildListsFromCells, which
// still changes terrain for ownerless capitals and bridge hexes. Two passes are needed, since a
// coast mask depends on the shore value of neighbours that come later in the row order.
void NRXCGame::RebuildCellDerivedData() {
  map_.TerrainChanged();
  map_.CellMarksChanged();
  const int w = map_.width, h = map_.height;
  const std::vector<NRXCLandType>& lands = master_.landTypes;
  // Gives null for a number outside the table, so the 256 entries below can be filled however few
  // land types there are.
  auto landType = [&](int t) { return t >= 0 && t < static_cast<int>(lands.size()) ? &lands[static_cast<size_t>(t)] : nullptr; };
  // What a hex's effective terrain is to the coasts: none (no land type),
  // water (shallows, sea) or dry land.
  enum : uint8_t { kNoLand, kWater, kDryLand };
  auto shoreOf = [](const NRXCLandType* land) {
    return !land ? kNoLand : land->kind == kTerrainShallows || land->kind == kTerrainSea ? kWater : kDryLand;
  };
  // By terrain byte: its land type, and what it is as the effective terrain
  // of a hex without a river; the same for the three river forms.
  struct Terrain {
    const NRXCLandType* land;
    uint8_t shore;
    bool tiled;  // its hexes take the base terrain's tile
  };
  Terrain byTerrain[256];
  for (int t = 0; t < 256; ++t) {
    const NRXCLandType* land = landType(t);
    byTerrain[t] = {land, shoreOf(land), land && land->kind < kTerrainTemporaryBridge};
  }
  // Entry 0 is the plain river, 1 the deep and 2 the frozen one; a form other than 1 or 2 falls
  // back to entry 0.
  Terrain byRiver[3];
  const int riverTerrain[3] = {master_.riverTerrain, master_.deepRiverTerrain, master_.frozenRiverTerrain};
  for (int f = 0; f < 3; ++f) {
    const NRXCLandType* land = landType(riverTerrain[f]);
    byRiver[f] = {land, shoreOf(land), land && land->kind < kTerrainTemporaryBridge};
  }
  // The shore of every hex once: the coasts ask about each hex again for
  // its six neighbours. Neither reads the tiles this pass writes.
  std::vector<uint8_t> shore(static_cast<size_t>(w) * h);
  NRXCMapCell* const cells = map_.cells.data();
  for (size_t i = 0; i < shore.size(); ++i) {
    NRXCMapCell& cell = cells[i];
    const Terrain& base = byTerrain[cell.terrain];
    // EffectiveTerrain's choice, without its call per hex.
    const int form = cell.RiverForm();
    const Terrain& here = !cell.HasRiver() ? base : byRiver[form == 1 ? 1 : form == 2 ? 2 : 0];
    // Checks the table lookup against EffectiveTerrain. The index splits into column and row: at
    // width 40, index 85 is column 5, row 2.
    assert(here.land == master_.LandType(EffectiveTerrain(static_cast<int>(i) % w, static_cast<int>(i) / w)));
    shore[i] = here.shore;
    // The shore value is stored before this exit because neighbours still ask for it; the tile of
    // a hex with an unknown land type stays as loaded.
    if (!base.land || !here.land) continue;
    if (here.tiled) {
      const int k = base.land->kind;
      // Whether the tile is replaced depends on the effective terrain, but which tile it gets
      // depends on the base terrain.
      cell.tile = (k == kTerrainRiver || k == kTerrainDeepRiver || k == kTerrainFrozenRiver) ? 1 : base.land->tilePicture;
    }
  }
  // A neighbour sets its bit only when it is dry land; one without a land type counts as no coast.
  ForEachNeighbourMask(
      shore.data(), w, h, [](uint8_t next, uint8_t) { return next == kDryLand; },
      [&](size_t at, uint8_t mask) {
        // Other hexes keep the coastMask they had, as nothing is written for them here.
        if (shore[at] == kWater && byTerrain[cells[at].terrain].land) map_.occupancy[at].coastMask = mask;
      });
}

// Several entries are raw pointers into the game's own storage, so they hold only while those
// containers are not reallocated; the caller must not keep them beyond the load.
void NRXCGame::GetLoadDestinations(NRXCLoadDestinations* out) {
  out->briefing = &briefing;
  out->header = &mapHeader;
  out->sides = sides_.data();
  out->rules = ruleBlock;
  out->cells = &map_.cells;
  out->occupancy = &map_.occupancy;
  out->labels = &hexLabels;
  out->labelData = &hexLabels.pending;
  for (int t = 0; t < kTroopTableCount; ++t) out->troopTables[t] = &troops_.tables[t];
  out->productTypes = sideProductTypes_;
  out->civilian = civilianBlock_.data();
  out->civilianSize = civilianBlock_.size();
  out->briefingPictures[0] = &briefingPictures[0];
  out->briefingPictures[1] = &briefingPictures[1];
  out->mapPicture = &backgroundImage_;
}

// Copies the checked sections into the game object. Pictures and labels are moved out, so the
// sections cannot be applied a second time. Troop counts, building lists and other derived data
// are left to SetupAfterLoad.
void NRXCGame::ApplyScenarioSections(NRXCScenarioSections& s) {
  NRXCLoadDestinations to;
  GetLoadDestinations(&to);
  *to.briefing = s.briefing;
  std::memcpy(to.header->bytes, s.header.bytes, NRXCMapPictureRecord::kSize);
  // Width and Height read the header copied just above, and the hex loop further down relies on
  // the size set here.
  map_.SetMapSize(mapHeader.Width(), mapHeader.Height());
  std::memcpy(to.rules, s.rules, kRuleBlockSize);
  if (master_.simpleMode == 1 && !master_.ruleSets.empty()) {
    // Only a scenario that asks for it keeps its own search, experience,
    // misfire, critical-hit and interception options in simple mode.
    uint8_t kept[52];
    // Saved before ApplyRuleSet, because the options put back below must come from the scenario's
    // own block.
    std::memcpy(kept, ruleBlock, sizeof kept);
    ApplyRuleSet(master_.ruleSets[0]);
    if (kept[0] == 200) {
      ruleBlock[0] = 200;
      // Option o lies at byte o + 1, behind the leading byte, so option 3 is byte 4.
      for (int o : {3, 12, 20, 22, 31}) ruleBlock[o + 1] = kept[o + 1];
    }
  }

  // These are the fallback: the side loop below replaces a record whenever the master data has a
  // filled entry for the side's productTypeId.
  for (int i = 0; i < static_cast<int>(s.productTypes.size()) && i < kSideCount; ++i)
    to.productTypes[i] = s.productTypes[i];
  for (int side = 0; side < kSideCount; ++side) {
    const uint8_t* f = s.sides[side].data();
    NRXCSide& sd = to.sides[side];
    sd.Clear();
    std::memcpy(sd.name, f, sizeof sd.name);
    // The name may fill its field without a terminator, so the last byte is given up for one.
    sd.name[sizeof sd.name - 1] = 0;
    sd.thinkLevel = f[42];
    sd.controller = f[43];
    // A side with a controller is made its own ally: side 2 adds bit value 4 whatever the file
    // says.
    sd.allianceMask = static_cast<uint8_t>(f[44] | (sd.controller != 0 ? 1 << side : 0));
    // Values from 150 up are the same ids with 150 added, so 153 and 3 both give 3.
    sd.productTypeId = static_cast<uint8_t>(f[45] >= 150 ? f[45] - 150 : f[45]);
    sd.anthem = f[46] != 0 ? 1 : 0;
    sd.troopLimit = Le16(f + 48);
    sd.funds = Le32(f + 50);
    sd.initialFunds = sd.funds;
    sd.goalCapture = f[54];
    sd.goalDestroy = f[55];
    sd.goalTransport = f[56];
    sd.goalFlags = f[57];
    sd.turnLimitOutcome = f[58];
    sd.productionLimit = Le16(f + 60);
    sd.treatyMask = f[62];
    // The maximum may not start below the funds in hand, even if the file holds a smaller number.
    sd.fundsMax = std::max(Le32(f + 64), uint32_t(sd.funds));
    sd.productionRatioSet = f[328];
    sd.airShare = f[329];
    sd.landShare = f[330];
    sd.seaShare = f[331];
    sd.inPlay = sd.controller != 0 ? 1 : 0;
    sd.result = 0;
    sd.priceRate = sd.controller != 0 ? 100 : 0;
    if (sd.productTypeId < master_.productTypes.size() && !master_.productTypes[sd.productTypeId].IsEmpty())
      to.productTypes[side] = master_.productTypes[sd.productTypeId];
  }

  const int hexes = map_.width * map_.height;
  // Stops at the shorter of map and section, so neither a small section nor a surplus of hex
  // records is overrun.
  for (int i = 0; i < hexes && i < static_cast<int>(s.hexes.size()); ++i) {
    const uint8_t* f = s.hexes[i].data();
    NRXCMapCell& cell = (*to.cells)[i];
    NRXCHexOccupancy& occ = (*to.occupancy)[i];
    cell.terrain = f[0];
    // For now this is the owner number from the file; BuildListsFromCells turns it into a building
    // number.
    occ.building = f[1];
    cell.tile = Le16(f + 2);
    cell.roadMask = f[4];
    cell.overlay = f[5];
    occ.mapWeaponRef = Le16(f + 6);
    occ.mapReload = f[8];
    occ.mapMissiles = f[9];
    occ.mapLayerMask = f[10];
    cell.territory = f[11];
    std::memcpy(cell.borders, f + 12, 3);
    cell.mineKind = f[15];
    cell.mineCount = f[16];
    cell.minesKnown = f[17];
    cell.mapMinesKnown = f[17];
    // Each mark is set only by a byte of exactly 1. Byte 19 becomes 0x02, which
    // BuildListsFromCells takes as a ruined building.
    cell.layerMarks1 = static_cast<uint8_t>((f[18] == 1 ? 1 : 0) | (f[19] == 1 ? 2 : 0));
    // A value other than 0 makes BuildListsFromCells turn the hex into a bridge hex.
    cell.layerMarks2 = f[20];
  }

  // The records land in the same slots they had in the file, since troops refer to their carrier
  // and cargo by slot number. The destination table must be at least as long as the section.
  for (int t = 0; t < kTroopTableCount; ++t)
    for (size_t i = 0; i < s.troops[t].size(); ++i) (*to.troopTables[t])[i] = s.troops[t][i];
  std::memcpy(to.civilian, s.civilian, std::min(to.civilianSize, sizeof s.civilian));
  *to.briefingPictures[0] = std::move(s.pictures[0]);
  *to.briefingPictures[1] = std::move(s.pictures[1]);

  *to.labels = std::move(s.labels);
  *to.labelData = std::move(s.pictures[2]);
  // The table was assigned before its data because labelData points at the pending member inside
  // that table; the reverse order would overwrite the data.
  to.labels->SetPictures(nullptr);
  to.labels->FreePending();
  // A missing or unusable picture does not fail the load; the map then simply has no background
  // image.
  SetBackgroundImage(s.pictures[3]);
}

// Builds the building, pillbox and bridge lists. On entry occ.building holds an owner, on exit a
// position in buildings_, so this must run exactly once per load: a second run would take building
// numbers for owners.
void NRXCGame::BuildListsFromCells() {
  buildings_.clear();
  map_.kind7Hexes.clear();
  map_.kind10Hexes.clear();
  const NRXCLandType* bridgeLand = master_.LandType(kBridgeHexTerrain);
  const NRXCLandType* bigCity = master_.LandType(master_.bigCityTerrain);
  for (int i = 0; i < map_.width * map_.height; ++i) {
    const int col = i % map_.width, row = i / map_.width;
    NRXCMapCell& cell = map_.cells[i];
    NRXCHexOccupancy& occ = map_.occupancy[i];
    const NRXCLandType* land = master_.LandType(cell.terrain);
    // An unknown terrain is treated as basic ground and so gets no building.
    const int kind = land ? int(land->kind) : int(kTerrainBasic);
    if (kind < kTerrainCapital) {
      // Clears whatever the file held, as a leftover value would later be taken for a building
      // number.
      occ.building = 0;
      if (kind == kTerrainPillbox) {
        NRXCHexRecord r;
        r.col = col;
        r.row = row;
        r.durability = land->destructionDurability;
        map_.kind7Hexes.push_back(r);
      }
    } else {
      NRXCBuilding b{};
      b.terrainType = cell.terrain;
      int owner = occ.building;
      // Owners count from 1, so 3 means sides_[2]. A number out of range, or a side nobody
      // controls, leaves the building neutral.
      if (owner < 1 || owner > kSideCount || sides_[owner - 1].controller == kControllerNone) {
        owner = 0;
        // A capital without an owner becomes a big city, if the master data has one; cell and
        // building record change together so that they agree.
        if (kind == kTerrainCapital && bigCity) {
          cell.terrain = static_cast<uint8_t>(master_.bigCityTerrain);
          cell.tile = bigCity->tilePicture;
          b.terrainType = cell.terrain;
        }
      }
      // Looked up afresh, because the terrain may just have changed and the durability must match
      // the new one.
      const NRXCLandType* t = master_.LandType(b.terrainType);
      b.owner = static_cast<uint8_t>(owner);
      b.firstOwner = b.owner;
      b.col = col;
      b.row = row;
      b.durability = t->destructionDurability;
      if (cell.layerMarks1 & 0x02) {
        b.durability = 0;
        b.ruined = 1;
      }
      b.captureDurability = t->captureDurability;
      if (occ.mapWeaponRef != 0) {
        b.weaponRef = occ.mapWeaponRef;
        b.missiles = occ.mapMissiles;
      }
      b.reloadTime = occ.mapReload;
      // On this one terrain the reload counter starts at the full reload time; elsewhere it starts
      // at 0.
      b.reload = cell.terrain == kBridgeBuildingTerrain ? occ.mapReload : 0;
      b.layerMask = occ.mapLayerMask;
      buildings_.push_back(b);
      // Taken after the push, so numbers start at 1 and 0 stays free to mean no building.
      occ.building = static_cast<uint16_t>(buildings_.size());
    }
    // Comes after the building branch, which needs the original terrain. What lay under the bridge
    // is saved in extra before the cell is overwritten, the tile by its low byte alone.
    if (cell.layerMarks2 != 0) {
      NRXCHexRecord r;
      r.col = col;
      r.row = row;
      r.durability = bridgeLand ? bridgeLand->destructionDurability : 0;
      r.extra[0] = cell.terrain;
      r.extra[1] = static_cast<uint8_t>(cell.tile & 0xFF);
      r.extra[2] = static_cast<uint8_t>(cell.overlay & 0xFF);
      map_.kind10Hexes.push_back(r);
      cell.terrain = kBridgeHexTerrain;
      cell.overlay = 0;
      // The mark is the tile plus 1, so 1 gives tile 0, and 0 can mean no bridge.
      cell.tile = static_cast<uint16_t>(cell.layerMarks2 - 1);
      cell.layerMarks2 = 0;
    }
  }
}

namespace {

// Takes a troop and, depth first, everything it carries out of the game,
// without loss accounting.
void DropTroopWithCargo(NRXCGame& game, int table, int index, int depth) {
  // The depth limit ends the descent even if the file's troops carry each other in a circle.
  if (depth > kCargoNestingLimit || index < 0 || index >= kTroopSlots) return;
  NRXCTroop* troop = game.Troops().GetTroop(table, index);
  for (int k = 0; k < kCargoWords; ++k) {
    int cargoTable = table;
    // Cargo words are slot numbers counted from 1, hence the minus 1 in the call; cargoTable
    // receives the table the cargo lies in.
    const int cargo = troop->CarriedTroop(k, &cargoTable);
    if (cargo > 0) DropTroopWithCargo(game, cargoTable, cargo - 1, depth + 1);
  }
  // Cleared last, because the cargo words are read from this very slot.
  troop->Clear();
}

}  // namespace

// Turns the copied sections into a playable game. The order matters: lists before derived cell
// data, weapon matching before the occupancy is rebuilt. On false the game has been reset and
// holds no map.
bool NRXCGame::SetupAfterLoad() {
  BuildListsFromCells();
  RebuildCellDerivedData();
  hexLabels.MarkOccupancy(*this);
  // ApplyScenarioSections leaves the counts at 0, and the loop below would then visit no troop.
  for (int t = 0; t < kTroopTableCount; ++t) troops_.RecountTroops(t);

  for (int t = 0; t < kTroopTableCount; ++t) {
    for (int i = 0; i < troops_.GetTroopCount(t); ++i) {
      NRXCTroop& troop = *troops_.GetTroop(t, i);
      if (!troop.IsUsed() || troop.weaponId < kWeaponUserIdBase) continue;
      // User weapons are matched by name, as the id stored in the scenario need not be the one in
      // this installation.
      auto same = std::find_if(master_.savedWeapons.begin(), master_.savedWeapons.end(),
                               [&](const NRXCWeapon& w) { return std::strcmp(w.name, troop.name) == 0; });
      if (same != master_.savedWeapons.end()) {
        troop.weaponId = same->id;
        continue;
      }
      if (troop.flags & kTroopCarried) {
        // A carrierTable of 0 means the troop's own table, otherwise the number is one too high;
        // carrierIndex also counts from 1, so 0 becomes -1 and fails the test below.
        const int carrierTable = troop.carrierTable > 0 ? troop.carrierTable - 1 : t;
        const int carrierIndex = troop.carrierIndex - 1;
        if (troops_.IsTroopTable(carrierTable) && carrierIndex >= 0 && carrierIndex < kTroopSlots) {
          NRXCTroop* carrier = troops_.GetTroop(carrierTable, carrierIndex);
          for (int k = 0; k < kCargoWords; ++k) {
            int ct = carrierTable;
            // Slot and table must both match, as the same slot number can occur in another table.
            // Without this the carrier would keep pointing at an emptied slot.
            if (carrier->CarriedTroop(k, &ct) == i + 1 && ct == t) carrier->ClearCarried(k);
          }
        }
      }
      DropTroopWithCargo(*this, t, i, 0);
    }
    troops_.RecountTroops(t);
  }

  RebuildOccupancy(false);
  RefillTroopStrengths();
  RefreshBorders();

  // Catches weapons the matching above did not settle; here the whole scenario is refused instead
  // of single troops being dropped.
  if (!AllTroopWeaponsPresent()) {
    MessageBoxA(nullptr, "本製品に含まれていない兵器データが使用されています。", "注意", MB_OK);
    ResetForMapLoad();
    return false;
  }

  // Collects the sides that take part and strips absent ones from the alliances: with sides 0 and
  // 2 present the mask is 5, and an alliance mask of 7 becomes 5.
  uint8_t taking = 0;
  for (int s = 0; s < kSideCount; ++s)
    if (sides_[s].controller != kControllerNone) taking = static_cast<uint8_t>(taking | (1 << s));
  for (int s = 0; s < kSideCount; ++s)
    if (sides_[s].controller != kControllerNone) sides_[s].allianceMask &= taking;

  ResetSideGrids();
  ResetMapCellBits();
  return true;
}

// Common path for single maps and campaign members. A null pathForProgress marks a campaign
// member, and sourcePath is the file named in an error message. A read error leaves the running
// game as it was.
bool NRXCGame::LoadScenarioImage(const std::vector<uint8_t>& image, const char* pathForProgress,
                                 const char* sourcePath) {
  master_.EnumBgmFiles();
  // The whole file is read and checked before the running game is touched.
  auto sections = std::make_unique<NRXCScenarioSections>();
  try {
    uint8_t simple[52];
    const uint8_t* simpleRules = nullptr;
    if (master_.simpleMode == 1 && !master_.ruleSets.empty()) {
      simple[0] = master_.ruleSets[0].ruleClass;
      std::memcpy(simple + 1, master_.ruleSets[0].options, 51);
      simpleRules = simple;
    }
    // No map file of ours (wrong magic) is another program's file; inside
    // a campaign it is damage to the campaign.
    if (!NRXCScenarioFile::ReadImage(image.data(), image.size(), sections.get(), simpleRules)) {
      if (pathForProgress) ThrowForeignFile();
      ThrowDamagedFile();
    }
    // Tested before the reset, since a terrain number beyond the table would give cells without a
    // land type; with no land types loaded there is nothing to test against.
    if (!master_.landTypes.empty())
      for (const auto& hex : sections->hexes)
        if (hex[0] >= master_.landTypes.size()) ThrowDamagedFile();
  } catch (ktCError* e) {
    if (sourcePath)
      ShowUnreadableFile(sourcePath, e);
    else
      ktCError::ShowAndDelete(e);
    return false;
  }
  ResetForMapLoad();
  ApplyScenarioSections(*sections);
  // Has to follow ResetForMapLoad, which resets progress_. Clearing the buffer and copying one
  // byte less keeps the path terminated.
  if (pathForProgress) {
    std::memset(progress_.campaignPath, 0, sizeof progress_.campaignPath);
    std::strncpy(progress_.campaignPath, pathForProgress, sizeof progress_.campaignPath - 1);
  }
  return SetupAfterLoad();
}

bool NRXCGame::LoadMap(const char* path) {
  std::vector<uint8_t> image;
  try {
    image = ReadFileImage(path, NRXCScenarioFile::kMaxFileSize);
  } catch (ktCError* e) {
    ShowUnreadableFile(path, e);
    return false;
  }
  return LoadScenarioImage(image, path, path);
}

bool NRXCGame::LoadMapImage(const std::vector<uint8_t>& image, const char* sourcePath) {
  return LoadScenarioImage(image, nullptr, sourcePath);
}

void NRXCGame::ClearCampaignState() { std::memset(campaignBlock, 0, sizeof campaignBlock); }

// Takes the first side in play that a user controls. If there is none, side 0 with a troop limit
// of 0 stays entered. Troops carried over from an earlier campaign are dropped in either case.
void NRXCGame::ChooseCampaignSide() {
  campaignBlock[kCampaignSideAt] = 0;
  campaignBlock[kCampaignTroopLimitAt] = 0;
  campaignBlock[kCampaignTroopLimitAt + 1] = 0;
  for (int s = 0; s < kSideCount; ++s) {
    const NRXCSide& side = sides_[s];
    if (side.controller == kControllerUser && side.inPlay == 1) {
      campaignBlock[kCampaignSideAt] = static_cast<uint8_t>(s);
      // The limit is stored low byte first: 300 becomes 44 and 1.
      campaignBlock[kCampaignTroopLimitAt] = static_cast<uint8_t>(side.troopLimit);
      campaignBlock[kCampaignTroopLimitAt + 1] = static_cast<uint8_t>(side.troopLimit >> 8);
      break;
    }
  }
  std::fill(troops_.carryOver.begin(), troops_.carryOver.end(), NRXCTroop{});
  troops_.carryOverCount = 0;
}


// If the record cannot be read, the campaign state is already cleared but the loaded map is
// untouched. If only the first map fails, the campaign fields are still filled in and false is
// returned.
bool NRXCGame::OpenCampaign(const char* path) {
  ClearCampaignState();
  uint8_t record[NRXCCampaignFile::kRecordSize];
  if (!NRXCCampaignFile::ReadRecord(path, record)) {
    ShowCampaignReadFailure(path);
    return false;
  }
  std::memcpy(campaignBlock + kCampaignRecordAt, record, sizeof record);
  campaignBlock[kCampaignFlagAt] = 1;
  campaignBlock[kCampaignMapNumberAt] = 1;
  // ClearCampaignState zeroed the block, so the byte left uncopied ends the path.
  std::strncpy(reinterpret_cast<char*>(campaignBlock + kCampaignPathAt), path, kCampaignPathSize - 1);
  uint32_t low = 0, high = 0;
  ReadLastWriteTime(path, &low, &high);
  std::memcpy(campaignBlock + kCampaignTimeAt, &low, 4);
  std::memcpy(campaignBlock + kCampaignTimeAt + 4, &high, 4);
  campaignExperienceDivisor = CampaignExperienceDivisor();

  std::vector<uint8_t> member;
  bool loaded = false;
  if (NRXCCampaignFile::ReadMember(path, 0, &member))
    loaded = LoadMapImage(member, path);
  else
    ShowCampaignReadFailure(path);
  // Set after the load, because LoadMapImage resets progress_ and passes on no path of its own.
  std::memset(progress_.campaignPath, 0, sizeof progress_.campaignPath);
  std::strncpy(progress_.campaignPath, path, sizeof progress_.campaignPath - 1);
  progress_.campaignMapIndex = 0;
  progress_.gameKind = 1;
  // Reads the controllers and troop limits of the sides, so it must wait until the first map has
  // filled them.
  ChooseCampaignSide();
  return loaded;
}
