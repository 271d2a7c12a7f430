/*
 * Condenses the map, as one side sees it, into small per-block tables that can be read quickly.
 * Update fixes the block grid size first, because the index helpers depend on it, then rebuilds
 * each table from the game state and marks which hexes the side may consider. Between updates
 * MoveTroopStrength shifts a single troop's share from block to block. The target list is built
 * separately by SideStep. Getters answer a block outside the grid with a neutral value instead of
 * reading the tables.
 */
#include "game/think/think_area_map.h"

#include <algorithm>

#include "game/rules/hex_visitor.h"
#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/block_scans.h"

using namespace nrxc;

namespace {

// Two values share a byte, so 512 bytes hold 1024 blocks, as many as a 32 by 32 grid has.
constexpr int kNibbleBytes = 512;
constexpr int kCentreRings = 100;
constexpr int kWideRadius = 5;
constexpr int kLevelAll = 0;
constexpr int kLevelWide = 2;

// Saturates at both ends instead of wrapping: 250 + 20 is stored as 255, and 5 - 8 as 0.
uint8_t AddCapped(int a, int b) { return static_cast<uint8_t>(std::clamp(a + b, 0, 255)); }

// Half the strength in tenths, rounded up: 7 gives 4 and 8 gives 4. MoveTroopStrength repeats this
// rounding for the old strength, so change both together.
int Contribution(const NRXCGame& game, const NRXCTroop& t) {
  return (t.StrengthTenths(game) + 1) / 2;
}

// Shared by the full count and by MoveTroopStrength, so that a troop is removed under the same
// rule by which it was added.
bool CountsForStrength(const NRXCTroop& t) {
  return t.IsOnMap() && !(t.flags & (kTroopCarried | kTroopInProduction));
}

// Sets every hex around a border hex in the wide mask.
class WideMarker : public NRXCHexVisitor {
 public:
  WideMarker(NRXCGame& game, std::vector<uint8_t>& mask) : NRXCHexVisitor(game), mask_(mask) {}
  void Visit(int col, int row) override {
    // Same bit layout as the known-hex masks: column 10, row 2 is bit 522, which is bit 2 of byte
    // 65.
    const int i = col + 256 * row;
    mask_[i / 8] = static_cast<uint8_t>(mask_[i / 8] | (1u << (i % 8)));
  }

 private:
  std::vector<uint8_t>& mask_;
};

}  // namespace

// Tables get their largest size once and are never resized here. The grid size stays 0 by 0 until
// an update step runs, so until then the getters treat each block as outside.
NRXCThinkAreaMap::NRXCThinkAreaMap()
    : ownership_(kNibbleBytes),
      centreDistance_(kBlocks),
      terrainShareA_(kBlocks),
      terrainShareB_(kBlocks) {
  for (auto& m : sightDensity_) m.assign(kNibbleBytes, 0);
  for (auto& rel : layerStrength_)
    for (auto& m : rel) m.assign(kBlocks, 0);
  for (auto& rel : groupStrength_)
    for (auto& m : rel) m.assign(kBlocks, 0);
}

// Rounds up so that a partial block at the edge counts: a width of 20 gives 3 block columns, the
// last one 4 hexes wide.
void NRXCThinkAreaMap::BlockGridSize(const NRXCGame& game, int* bw, int* bh) {
  *bw = std::min((game.Map().width + 7) / kBlockSize, kBlockGridMax);
  *bh = std::min((game.Map().height + 7) / kBlockSize, kBlockGridMax);
}

// On a map 20 wide, block column 2 spans columns 16 to 19. The outputs are left unset when the
// result is false.
bool NRXCThinkAreaMap::BlockRect(const NRXCGame& game, int bc, int br, int* left, int* top, int* right,
                                 int* bottom) {
  int bw, bh;
  BlockGridSize(game, &bw, &bh);
  if (bc < 0 || br < 0 || bc >= bw || br >= bh) return false;
  *left = bc * kBlockSize;
  *top = br * kBlockSize;
  *right = std::min(*left + kBlockSize - 1, game.Map().width - 1);
  *bottom = std::min(*top + kBlockSize - 1, game.Map().height - 1);
  return true;
}

// The index selects the byte and the parity of bc the half, so both must come from the same block.
int NRXCThinkAreaMap::GetNibble(const std::vector<uint8_t>& map, int index, int bc) {
  const uint8_t b = map[index];
  return (bc & 1) ? b >> 4 : b & 0x0F;
}

// Clamps to 0-15 before merging, so an oversized value cannot spill into the neighbouring block's
// half.
void NRXCThinkAreaMap::SetNibble(std::vector<uint8_t>& map, int index, int bc, int value) {
  uint8_t& b = map[index];
  const uint8_t v = static_cast<uint8_t>(std::clamp(value, 0, 15));
  b = (bc & 1) ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | v);
}

// Each block row starts on a fresh byte: in a grid 5 wide a row takes 3 bytes, so column 3 of row
// 2 is the high half of byte 7.
int NRXCThinkAreaMap::SightDensity(int bc, int br, int layer) const {
  if (!InGrid(bc, br) || layer < 0 || layer >= kAreaLayers) return 0;
  return GetNibble(sightDensity_[layer], NibbleIndex(bc, br), bc);
}

void NRXCThinkAreaMap::SetSightDensity(int bc, int br, int layer, int value) {
  if (!InGrid(bc, br) || layer < 0 || layer >= kAreaLayers) return;
  SetNibble(sightDensity_[layer], NibbleIndex(bc, br), bc, value);
}

int NRXCThinkAreaMap::OwnershipShare(int bc, int br) const {
  if (!InGrid(bc, br)) return 0;
  return GetNibble(ownership_, NibbleIndex(bc, br), bc);
}

void NRXCThinkAreaMap::SetOwnershipShare(int bc, int br, int value) {
  if (!InGrid(bc, br)) return;
  SetNibble(ownership_, NibbleIndex(bc, br), bc, value);
}

int NRXCThinkAreaMap::LayerStrength(int relation, int bc, int br, int layer) const {
  if (relation < 0 || relation >= kAreaRelations || layer < 0 || layer >= kAreaLayers || !InGrid(bc, br)) return 0;
  return layerStrength_[relation][layer][BlockIndex(bc, br)];
}

int NRXCThinkAreaMap::GroupStrength(int relation, int bc, int br, int group) const {
  if (relation < 0 || relation >= kAreaRelations || group < 0 || group >= kAreaGroups || !InGrid(bc, br)) return 0;
  return groupStrength_[relation][group][BlockIndex(bc, br)];
}

void NRXCThinkAreaMap::SetLayerStrength(int relation, int bc, int br, int layer, int value) {
  if (relation < 0 || relation >= kAreaRelations || layer < 0 || layer >= kAreaLayers || !InGrid(bc, br)) return;
  layerStrength_[relation][layer][BlockIndex(bc, br)] = static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void NRXCThinkAreaMap::SetGroupStrength(int relation, int bc, int br, int group, int value) {
  if (relation < 0 || relation >= kAreaRelations || group < 0 || group >= kAreaGroups || !InGrid(bc, br)) return;
  groupStrength_[relation][group][BlockIndex(bc, br)] = static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Integer division rounds toward zero, so without this test column -3 would be read as block 0.
int NRXCThinkAreaMap::LayerStrengthAt(int relation, int col, int row, int layer) const {
  if (col < 0 || row < 0) return 0;
  return LayerStrength(relation, col / kBlockSize, row / kBlockSize, layer);
}

int NRXCThinkAreaMap::GroupStrengthAt(int relation, int col, int row, int group) const {
  if (col < 0 || row < 0) return 0;
  return GroupStrength(relation, col / kBlockSize, row / kBlockSize, group);
}

// Outside the grid the answer is the largest distance, not 0, which would read as the centre
// itself.
int NRXCThinkAreaMap::CentreDistance(int bc, int br) const {
  return InGrid(bc, br) ? centreDistance_[BlockIndex(bc, br)] : 255;
}

int NRXCThinkAreaMap::TerrainShareA(int bc, int br) const {
  return InGrid(bc, br) ? terrainShareA_[BlockIndex(bc, br)] : 0;
}

int NRXCThinkAreaMap::TerrainShareB(int bc, int br) const {
  return InGrid(bc, br) ? terrainShareB_[BlockIndex(bc, br)] : 0;
}

// The side must be in range for the known-hex step to narrow anything; otherwise that step marks
// the whole map known.
void NRXCThinkAreaMap::Update(NRXCGame& game, int side) {
  side_ = side;
  BlockGridSize(game, &bw_, &bh_);
  UpdateDensities(game, side);
  UpdateOwnership(game, side);
  UpdateStrengths(game, side);
  UpdateCentreDistances(game, side);
  UpdateTerrainShares(game);
  regions_.LabelRegions(game, side);
  UpdateKnownHexes(game, side);
  // Of the side analysed now only: a mark left by another side (or by an
  // earlier game) would make a resumed game read otherwise than the whole.
  ownTerritorySeen_ = 0;
  // The break leaves only the inner loop; the flag in the outer condition stops the remaining
  // rows.
  for (int r = 0; r < game.Map().height && !ownTerritorySeen_; ++r)
    for (int c = 0; c < game.Map().width; ++c)
      if (game.IsOwnTerritory(side, c, r)) {
        ownTerritorySeen_ = 1;
        break;
      }
}

// Update does not refresh the targets, so a caller that needs them current has to run this as
// well.
void NRXCThinkAreaMap::SideStep(NRXCGame& game, int side) { targets_.Build(game, side); }

void NRXCThinkAreaMap::UpdateDensities(const NRXCGame& game, int side) {
  BlockGridSize(game, &bw_, &bh_);
  const NRXCLayerMaskGrid* sight = game.GetSightGrid();
  for (int layer = 0; layer < kAreaLayers; ++layer) {
    std::fill(sightDensity_[layer].begin(), sightDensity_[layer].end(), 0);
    for (int br = 0; br < bh_; ++br)
      for (int bc = 0; bc < bw_; ++bc) {
        int l, t, r, b;
        BlockRect(game, bc, br, &l, &t, &r, &b);
        int seen = 0;
        // Without a sight grid nothing counts as seen and each density becomes 0.
        for (int row = t; row <= b; ++row)
          for (int col = l; col <= r; ++col)
            if (sight && sight->IsSeenBy(side, col, row, layer)) ++seen;
        // Uses the clipped rectangle, so a narrow edge block can still reach the full 15.
        const int area = (r - l + 1) * (b - t + 1);
        // Rounds down: 32 of 64 hexes give 7, and fewer than 5 of 64 give 0 although something is
        // seen.
        SetSightDensity(bc, br, layer, seen * 15 / area);
      }
  }
}

void NRXCThinkAreaMap::UpdateOwnership(const NRXCGame& game, int side) {
  BlockGridSize(game, &bw_, &bh_);
  std::fill(ownership_.begin(), ownership_.end(), 0);
  std::vector<int> total(static_cast<size_t>(bw_) * bh_), allied(static_cast<size_t>(bw_) * bh_);
  for (const NRXCBuilding& b : game.Buildings()) {
    if (!game.Map().IsOnMap(b.col, b.row)) continue;
    const int i = BlockIndex(b.col / kBlockSize, b.row / kBlockSize);
    ++total[i];
    if (b.owner != 0 && game.IsAllied(side, b.owner - 1)) ++allied[i];
  }
  for (int br = 0; br < bh_; ++br)
    for (int bc = 0; bc < bw_; ++bc) {
      const int i = BlockIndex(bc, br);
      // 0 is reserved for a block without buildings; 1 means none is allied and 15 that all are.
      // One allied building of three gives 14 / 3 + 1 = 5.
      SetOwnershipShare(bc, br, total[i] == 0 ? 0 : allied[i] * 14 / total[i] + 1);
    }
}

// An out-of-range layer or group skips just its own table. The relation is not checked, so callers
// must pass a valid one.
void NRXCThinkAreaMap::AddStrength(int relation, int bc, int br, int layer, int group, int delta) {
  if (!InGrid(bc, br)) return;
  const int i = BlockIndex(bc, br);
  if (layer >= 0 && layer < kAreaLayers) {
    uint8_t& v = layerStrength_[relation][layer][i];
    v = AddCapped(v, delta);
  }
  if (group >= 0 && group < kAreaGroups) {
    uint8_t& v = groupStrength_[relation][group][i];
    v = AddCapped(v, delta);
  }
}

void NRXCThinkAreaMap::UpdateStrengths(const NRXCGame& game, int side) {
  BlockGridSize(game, &bw_, &bh_);
  for (auto& rel : layerStrength_)
    for (auto& m : rel) std::fill(m.begin(), m.end(), 0);
  for (auto& rel : groupStrength_)
    for (auto& m : rel) std::fill(m.begin(), m.end(), 0);
  for (int s = 0; s < kSideCount; ++s) {
    if (!game.IsSideInPlay(s)) continue;
    // The own side is tested first to keep it apart from its allies. Each other side that is not
    // allied falls under hostile, whether at war or not.
    const int relation = s == side ? kRelationOwn : game.IsAllied(side, s) ? kRelationOwnAllied : kRelationHostile;
    for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop& t = *game.Troops().GetTroop(s, i);
      if (!CountsForStrength(t)) continue;
      // Enemy strength covers only troops this side can see, so a 0 does not prove that a block is
      // empty.
      if (relation == kRelationHostile && !game.IsTroopSeenBy(side, s, i)) continue;
      const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
      if (!w) continue;
      AddStrength(relation, t.col / kBlockSize, t.row / kBlockSize, w->layer, WeaponTypeGroup(*w),
                  Contribution(game, t));
    }
  }
  // Relation 1 holds the own strength as well as the allies'.
  for (int k = 0; k < kAreaLayers; ++k)
    for (int i = 0; i < bw_ * bh_; ++i)
      layerStrength_[1][k][i] = AddCapped(layerStrength_[1][k][i], layerStrength_[0][k][i]);
  // The folding runs once, after all sides are counted; a second pass would add the own strength
  // to relation 1 again.
  for (int k = 0; k < kAreaGroups; ++k)
    for (int i = 0; i < bw_ * bh_; ++i)
      groupStrength_[1][k][i] = AddCapped(groupStrength_[1][k][i], groupStrength_[0][k][i]);
}

// Call it after the move, with the position and strength from before it. It changes relations 0
// and 1, since own strength is held in both, and leaves the hostile tables alone; the troop must
// therefore belong to the analysed side.
void NRXCThinkAreaMap::MoveTroopStrength(const NRXCGame& game, int table, int index, int oldCol, int oldRow,
                                         int oldTenths, int layer, int group) {
  const NRXCTroop* t = game.Troops().GetTroop(table, index);
  if (!t) return;
  const int o = (oldTenths + 1) / 2;
  const bool present = CountsForStrength(*t);
  const int v = present ? Contribution(game, *t) : 0;
  const int obc = oldCol / kBlockSize, obr = oldRow / kBlockSize;
  const int layerArg = layer;
  const int groupArg = group >= 0 && group < kAreaGroups ? group : -1;
  // Within one block only the difference is applied: a drop from 24 to 20 tenths changes the sums
  // by 10 - 12 = -2.
  if (present && t->col / kBlockSize == obc && t->row / kBlockSize == obr) {
    for (int rel = 0; rel < 2; ++rel) AddStrength(rel, obc, obr, layerArg, groupArg, v - o);
    return;
  }
  for (int rel = 0; rel < 2; ++rel) {
    AddStrength(rel, obc, obr, layerArg, groupArg, -o);
    // A troop that no longer counts, for instance because it is now carried, only loses its old
    // share.
    if (present) AddStrength(rel, t->col / kBlockSize, t->row / kBlockSize, layerArg, groupArg, v);
  }
}

void NRXCThinkAreaMap::UpdateCentreDistances(NRXCGame& game, int side) {
  BlockGridSize(game, &bw_, &bh_);
  std::fill(centreDistance_.begin(), centreDistance_.end(), 0);
  // Starting values lie beyond any hex so that the first building replaces them; maxC still at -1
  // afterwards means there was none on the map.
  int minC = 1 << 30, minR = 1 << 30, maxC = -1, maxR = -1;
  for (const NRXCBuilding& b : game.Buildings()) {
    if (!game.Map().IsOnMap(b.col, b.row)) continue;
    minC = std::min(minC, b.col);
    maxC = std::max(maxC, b.col);
    minR = std::min(minR, b.row);
    maxR = std::max(maxR, b.row);
  }
  int cc, cr;
  game.GetSideCentre(side, &cc, &cr);
  // The inner max keeps the upper bound from dropping below 0, as std::clamp needs its bounds in
  // order.
  cc = std::clamp(cc, 0, std::max(game.Map().width - 1, 0)) / kBlockSize;
  cr = std::clamp(cr, 0, std::max(game.Map().height - 1, 0)) / kBlockSize;
  // The fill gets the raw table with bw_ and bh_, so the grid size must be set before this point.
  NRXCBlockDistanceFill fill(game, centreDistance_.data(), bw_, bh_);
  fill.Run(cc, cr, 0, kCentreRings);
  // Without buildings there is no area to be outside of.
  if (maxC < 0) return;
  for (int br = 0; br < bh_; ++br)
    for (int bc = 0; bc < bw_; ++bc) {
      // The box is compared in blocks: buildings in columns 5 to 20 make block columns 0 to 2
      // inside.
      const bool inside = bc >= minC / kBlockSize && bc <= maxC / kBlockSize && br >= minR / kBlockSize &&
                          br <= maxR / kBlockSize;
      if (!inside) {
        uint8_t& d = centreDistance_[BlockIndex(bc, br)];
        // The surcharge is added on top of the filled distance and capped at 255, so the fill has
        // to run first.
        d = AddCapped(d, kCentreOutside);
      }
    }
}

void NRXCThinkAreaMap::UpdateTerrainShares(const NRXCGame& game) {
  BlockGridSize(game, &bw_, &bh_);
  for (int br = 0; br < bh_; ++br)
    for (int bc = 0; bc < bw_; ++bc) {
      int l, t, r, b;
      BlockRect(game, bc, br, &l, &t, &r, &b);
      int a = 0, bb = 0;
      for (int row = t; row <= b; ++row)
        for (int col = l; col <= r; ++col) {
          // The two sets are counted independently, so a hex in both raises both shares and they
          // need not add up to 100.
          if (game.IsHexTerrainSetA(col, row)) ++a;
          if (game.IsHexTerrainSetB(col, row)) ++bb;
        }
      const int area = (r - l + 1) * (b - t + 1);
      // Whole percent, rounded down: 21 of 64 hexes give 32.
      terrainShareA_[BlockIndex(bc, br)] = static_cast<uint8_t>(a * 100 / area);
      terrainShareB_[BlockIndex(bc, br)] = static_cast<uint8_t>(bb * 100 / area);
    }
}

void NRXCThinkAreaMap::UpdateKnownHexes(NRXCGame& game, int side) {
  const bool human = side >= 0 && side < kSideCount && game.GetSide(side)->controller == kControllerUser;
  // A user-controlled side is given level 1 whatever its thinkLevel says, which keeps it out of
  // the wide-border case below.
  const int level = side >= 0 && side < kSideCount ? (human ? 1 : game.GetSide(side)->thinkLevel) : kLevelAll;
  // An invalid side and a computer side at level 0 get the whole map and skip the territory rules.
  if (side >= kSideCount || side < 0 || (!human && level == kLevelAll)) {
    MarkAllKnown();
    return;
  }
  ClearKnown();
  std::vector<NRXCHexPoint> border;
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c) {
      const int territory = game.Map().MapCell(c, r)->territory;
      const int owner = territory - 1;
      bool known;
      // Unclaimed and own territory is known at each level. Allied territory, or a value above the
      // side count, needs level 2 or a user; hostile territory is known to a user alone. The range
      // test precedes IsAllied so that it never receives an owner past the last side.
      if (territory == 0 || owner == side)
        known = true;
      else if (territory > kSideCount || game.IsAllied(side, owner))
        known = level == kLevelWide || human;
      else
        known = human && game.IsHostile(side, owner);
      if (!known) continue;
      SetBit(knownHexes_, c, r);
      SetBit(knownHexesWide_, c, r);
      // Only border hexes that are themselves known are collected, and only at level 2.
      if (level == kLevelWide && game.Map().HexBorderByte(c, r) != 0) border.push_back({c, r});
    }
  // Widening by 5 hexes touches the wide mask alone, so the narrow mask keeps exactly the hexes
  // allowed by territory.
  for (const NRXCHexPoint& p : border) {
    WideMarker marker(game, knownHexesWide_);
    marker.Run(p.col, p.row, kWideRadius);
  }
}

