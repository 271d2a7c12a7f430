/*
 * Works out which hexes a side's supply network reaches and writes the outcome to the map's
 * occupancy bytes and the buildings' link flags. UpdateBuildingLinks clears the old bytes, then
 * runs UpdateSideRegion for each side in play, which floods a fresh NRXCRegionMap from the supply
 * sources and then from big cities still outside. A flood spreads breadth-first, notes where roads
 * stop, and prunes those spurs once its queue is empty. Membership and distance share mark_, while
 * link_ loses pruned branches and edge_ keeps them.
 */
#include "game/rules/region_map.h"

#include <deque>

#include "game/rules/action_state.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"

using namespace nrxc;

namespace {

// West, east, north-west, south-west, north-east, south-east.
constexpr int kFloodOrder[6] = {0, 3, 5, 1, 4, 2};

// Directions are numbered around the hex, so the opposite is three on: north-west 5 gives (5 + 3)
// % 6 = 2, south-east.
int Opposite(int d) { return (d + 3) % 6; }

// Gives the direction of a mask's only bit, or -1 for none or several: 8 gives 3, but 9 gives -1.
int SingleBit(uint8_t mask) {
  if (mask == 0 || (mask & (mask - 1)) != 0) return -1;
  for (int d = 0; d < 6; ++d)
    if (mask & (1 << d)) return d;
  return -1;
}

}  // namespace

NRXCRegionMap::NRXCRegionMap(NRXCGame& game, int side)
    : game_(game), side_(side), width_(game.Map().width), height_(game.Map().height) {
  const size_t n = static_cast<size_t>(width_) * height_;
  mark_.assign(n, kOutside);
  link_.assign(n, 0);
  edge_.assign(n, 0);
}

uint8_t NRXCRegionMap::ConnectionMask(const NRXCGame& game, int col, int row) {
  if (!game.Map().IsOnMap(col, row)) return 0;
  const NRXCMapCell* cell = game.Map().MapCell(col, row);
  if (cell->terrain == kBridgeHexTerrain) return static_cast<uint8_t>(game.GetBridgePieceMask(col, row) & 0x3F);
  return static_cast<uint8_t>(cell->roadMask & 0x3F);
}

bool NRXCRegionMap::HasSideTroop(int col, int row) const {
  const NRXCHexOccupancy* o = game_.Map().HexOccupancy(col, row);
  if (!o) return false;
  for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l)
    if (o->occupantTable[l] == side_ + 1) return true;
  return false;
}

bool NRXCRegionMap::Contains(int col, int row) const { return OnMap(col, row) && mark_[At(col, row)] != kOutside; }

// A pruned hex can still hold its last link bit here, so test Contains before relying on this
// byte.
uint8_t NRXCRegionMap::GetRegionByte(int col, int row) const { return OnMap(col, row) ? link_[At(col, row)] : 0; }

uint8_t NRXCRegionMap::GetEdgeByte(int col, int row) const { return OnMap(col, row) ? edge_[At(col, row)] : 0; }

uint16_t NRXCRegionMap::GetMark(int col, int row) const { return OnMap(col, row) ? mark_[At(col, row)] : kOutside; }

void NRXCRegionMap::FloodFill(int col, int row) {
  if (!OnMap(col, row)) return;
  std::vector<Outline> outline;
  std::deque<std::pair<int, int>> queue;
  mark_[At(col, row)] = 0;
  link_[At(col, row)] = edge_[At(col, row)] = ConnectionMask(game_, col, row);
  queue.emplace_back(col, row);
  while (!queue.empty()) {
    const auto [hc, hr] = queue.front();
    queue.pop_front();
    const uint16_t k = mark_[At(hc, hr)];
    const uint8_t m = ConnectionMask(game_, hc, hr);
    const bool building = game_.FindBuildingAt(hc, hr) >= 0;
    const bool troop = HasSideTroop(hc, hr);
    for (int d : kFloodOrder) {
      // A building or an own troop connects in all six directions; a plain hex leaves only along
      // its connection bits.
      if (!(m & (1 << d)) && !building && !troop) continue;
      NRXCHexPoint n;
      game_.Map().HexNeighbor(&n, hc, hr, d);
      if (!OnMap(n.col, n.row)) continue;
      const int entry = Opposite(d);
      bool passable = true;
      // An own troop opens a hex whatever stands there. Otherwise a building must be owned, intact
      // and allied, and a plain hex needs a connection bit pointing back.
      if (!HasSideTroop(n.col, n.row)) {
        if (const NRXCBuilding* b = game_.BuildingAt(n.col, n.row))
          passable = b->owner != 0 && b->IsIntact() && game_.IsAllied(side_, b->owner - 1);
        else
          passable = (ConnectionMask(game_, n.col, n.row) & (1 << entry)) != 0;
      }
      if (passable) {
        const size_t at = At(n.col, n.row);
        // Unreached hexes hold 0xFFFF, so this test admits new hexes and shortens longer paths.
        // The sum is an int and cannot wrap to 0.
        if (k + 1 < mark_[at]) {
          mark_[at] = static_cast<uint16_t>(k + 1);
          link_[at] = edge_[at] = ConnectionMask(game_, n.col, n.row);
          queue.emplace_back(n.col, n.row);
        }
      } else if (!building && !troop) {
        // The blocked neighbour is recorded, facing back, so that Prune first clears the exit
        // leading to it.
        outline.push_back(Outline{n.col, n.row, entry});
      }
    }
    if (!building && !troop) {
      const int d = SingleBit(m);
      // A plain hex with a single connection is itself a dead end, and pruning starts on it.
      if (d >= 0) outline.push_back(Outline{hc, hr, d});
    }
  }
  // Pruning waits for the whole flood because a hex that is entered again gets its full link mask
  // back.
  for (const Outline& o : outline) Prune(o);
}

// Walks a dead end back towards the network, removing each hex that leads
// nowhere else, until a building, an own troop or a fork.
void NRXCRegionMap::Prune(const Outline& entry) {
  int c = entry.col, r = entry.row, d = entry.dir;
  for (int guard = 0; guard < width_ * height_; ++guard) {
    const size_t at = At(c, r);
    // The hex leaves the region only if nothing but the way back remains. With mask 9 and the exit
    // in direction 3 blocked, clearing 8 leaves 1, so the walk moves on in direction 0 and drops
    // this hex.
    if ((link_[at] & ~(1 << d) & 0x3F) == 0) mark_[at] = kOutside;
    NRXCHexPoint next;
    game_.Map().HexNeighbor(&next, c, r, d);
    if (!OnMap(next.col, next.row)) return;
    const size_t nat = At(next.col, next.row);
    link_[nat] = static_cast<uint8_t>(link_[nat] & ~(1 << Opposite(d)));
    // The link to the spur is already cleared here, but the building or troop hex itself stays in
    // the region.
    if (game_.FindBuildingAt(next.col, next.row) >= 0 || HasSideTroop(next.col, next.row)) return;
    const int only = SingleBit(link_[nat]);
    if (only < 0) return;
    c = next.col;
    r = next.row;
    d = only;
  }
}

// ---- The game's operations ----

void NRXCGame::UpdateBuildingLinks(int viewSide) {
  for (int row = 0; row < map_.height; ++row)
    for (int col = 0; col < map_.width; ++col) {
      NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
      o->region = 0;
      o->regionEdge = 0;
    }
  if (RuleOption(kRuleSupplyLines)) {
    for (int s = 0; s < kSideCount; ++s)
      if (IsSideInPlay(s)) UpdateSideRegion(viewSide, s);
  } else {
    // Without the supply line rule every building counts as linked; bit 2 is left as it was.
    for (NRXCBuilding& b : Buildings()) b.linkFlags = static_cast<uint16_t>(b.linkFlags | 1);
  }
  Action().buildingLinksDirty = 0;
}

void NRXCGame::UpdateSideRegion(int viewSide, int side) {
  NRXCRegionMap region(*this, side);
  std::vector<NRXCHexPoint> sources;
  ListSupplySources(side, sources);
  for (const NRXCHexPoint& p : sources) region.FloodFill(p.col, p.row);
  // A big city that no earlier flood reached starts a network of its own; cities it connects to
  // are then skipped.
  for (const NRXCBuilding& b : Buildings())
    if (b.owner == side + 1 && b.IsIntact() && b.terrainType == master_.bigCityTerrain && !region.Contains(b.col, b.row))
      region.FloodFill(b.col, b.row);

  if (side == viewSide) {
    for (int row = 0; row < map_.height; ++row)
      for (int col = 0; col < map_.width; ++col) {
        NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
        // Pruned hexes show 0 here, while regionEdge below keeps the mask they entered with.
        o->region = region.Contains(col, row) ? region.GetRegionByte(col, row) : 0;
        o->regionEdge = region.GetEdgeByte(col, row);
      }
    for (NRXCBuilding& b : Buildings()) {
      if (!map_.IsOnMap(b.col, b.row)) continue;
      const bool in = region.Contains(b.col, b.row);
      uint16_t f = b.linkFlags;
      // Bit 1 means linked to the owner's network, bit 2 inside the viewing side's region. Own
      // buildings get or lose both (0 becomes 3), while others change only bit 2, leaving bit 1 to
      // their owner's pass.
      if (b.owner == side + 1)
        f = in ? static_cast<uint16_t>(f | 3) : static_cast<uint16_t>(f & ~3);
      else if (b.owner == 0 || !IsAllied(side, b.owner - 1))
        f = static_cast<uint16_t>(f & ~2);
      else
        f = in ? static_cast<uint16_t>(f | 2) : static_cast<uint16_t>(f & ~2);
      b.linkFlags = f;
    }
    return;
  }
  // Other sides update bit 1 on their own buildings only, so the order of the sides does not
  // matter.
  for (NRXCBuilding& b : Buildings()) {
    if (b.owner != side + 1) continue;
    b.linkFlags = region.Contains(b.col, b.row) ? static_cast<uint16_t>(b.linkFlags | 1)
                                                : static_cast<uint16_t>(b.linkFlags & ~1);
  }
}
