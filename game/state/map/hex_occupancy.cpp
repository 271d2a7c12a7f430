// The hex occupancy table: occupants per layer with the stacking rule, the
// predicates on the troops of and around a hex, and the hex records.
#include "game/state/map/hex_occupancy.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/map/hex_troop_visits.h"

using namespace nrxc;

static_assert(nrxc::LayoutCheck<NRXCHexOccupancy, NRXCHexOccupancy::kSize>(),
              "occupancy entry coder must cover its 64 bytes");

namespace {

NRXCHexTroopRef RefOf(int tableRef, int index) { return HexTroopRefOf(tableRef, index); }

}  // namespace

// Turns a layer into the slot that holds it. Without the stacking rule all six layers share slot
// 0, so layer 4 gives 0; a layer outside 0-5 gives -1 under either rule, which callers take as no
// slot.
int NRXCGame::OccupancyLayer(int layer) const {
  if (layer < 0 || layer >= NRXCHexOccupancy::kLayers) return -1;
  return RuleOption(kRuleStacking) ? layer : 0;
}

bool NRXCGame::GetHexTroop(int col, int row, int layer, NRXCHexTroopRef* out) const {
  return HexSlot(col, row, layer, false, out);
}

bool NRXCGame::GetHexTroop2(int col, int row, int layer, NRXCHexTroopRef* out) const {
  return HexSlot(col, row, layer, true, out);
}

// Common reader of the occupant and reserved slots. On false, out keeps its old content; a null
// out just asks whether the slot is filled.
bool NRXCGame::HexSlot(int col, int row, int layer, bool reserved, NRXCHexTroopRef* out) const {
  const NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
  const int l = OccupancyLayer(layer);
  if (!o || l < 0) return false;
  const auto table = reserved ? o->reservedTable[l] : o->occupantTable[l];
  // The table word alone tells an empty slot, because index 0 is a valid troop.
  if (table == 0) return false;
  if (out) *out = RefOf(table, reserved ? o->reservedIndex[l] : o->occupantIndex[l]);
  return true;
}

// Takes the table in its stored form (table + 1, or the missile table number), not the plain
// number, and replaces whatever the slot held. A tableRef of 0 empties the slot; off the map
// nothing happens.
void NRXCGame::SetHexTroop(int col, int row, int layer, int tableRef, int index) {
  NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
  const int l = OccupancyLayer(layer);
  if (!o || l < 0) return;
  o->occupantTable[l] = static_cast<uint16_t>(tableRef);
  o->occupantIndex[l] = static_cast<uint16_t>(index);
}

void NRXCGame::ClearHexEntriesOf(int table, int index) {
  // Callers pass the plain table number: table 2 is stored as 3, while missile tables are stored
  // unchanged.
  const int ref = table >= kMissileTableBase ? table : table + 1;
  // Searches the whole map rather than the troop's own hex, so entries are found even after its
  // position has changed.
  for (NRXCHexOccupancy& o : map_.occupancy)
    for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
      if (o.occupantTable[l] == ref && o.occupantIndex[l] == index) o.occupantTable[l] = o.occupantIndex[l] = 0;
      if (o.reservedTable[l] == ref && o.reservedIndex[l] == index) o.reservedTable[l] = o.reservedIndex[l] = 0;
    }
}

// With the production-count rule the troop goes into the reserved slot and leaves the layer's
// occupant in place; without it, it becomes the occupant itself.
void NRXCGame::SetHexTroopAny(int col, int row, int layer, int tableRef, int index) {
  if (!RuleOption(kRuleProductionCount)) {
    SetHexTroop(col, row, layer, tableRef, index);
    return;
  }
  NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
  const int l = OccupancyLayer(layer);
  if (!o || l < 0) return;
  o->reservedTable[l] = static_cast<uint16_t>(tableRef);
  o->reservedIndex[l] = static_cast<uint16_t>(index);
}

// Appends to the list without emptying it first; with a null list it only counts. The visitor
// returns false throughout, since true would end the visit at the first troop.
int NRXCGame::ListHexTroops(int col, int row, std::vector<NRXCHexTroopRef>* list) const {
  int n = 0;
  AnyHexTroop(col, row, [&](const NRXCHexTroopRef& r) {
    if (list) list->push_back(r);
    ++n;
    return false;
  });
  return n;
}

int NRXCGame::ListBuildingGarrison(int col, int row, std::vector<NRXCHexTroopRef>* list) const {
  int n = 0;
  AnyGarrisonTroop(col, row, [&](const NRXCHexTroopRef& r) {
    if (list) list->push_back(r);
    ++n;
    return false;
  });
  return n;
}

bool NRXCGame::IsHexLayerOccupied(int col, int row, int layer) const { return GetHexTroop(col, row, layer, nullptr); }

bool NRXCGame::IsHexLayerReserved(int col, int row, int layer) const { return GetHexTroop2(col, row, layer, nullptr); }

// The side itself is tested apart from IsAllied, so the answer for own troops does not depend on
// how IsAllied treats equal sides. An empty slot is not hostile.
bool NRXCGame::IsHexLayerHostile(int col, int row, int layer, int s) const {
  NRXCHexTroopRef r;
  return GetHexTroop(col, row, layer, &r) && r.side != s && !IsAllied(s, r.side);
}

bool NRXCGame::HexHasHostileTroop(int col, int row, int s) const {
  for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l)
    if (IsHexLayerHostile(col, row, l, s)) return true;
  return false;
}

bool NRXCGame::HexLayerHasFriend(int col, int row, int layer, int s) const {
  auto friendAt = [&](int l) {
    NRXCHexTroopRef r;
    return GetHexTroop(col, row, l, &r) && (r.side == s || IsAllied(s, r.side));
  };
  // Layer 6 stands for the whole hex here; HasAdjacentFriend asks with it.
  if (layer == 6) {
    for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l)
      if (friendAt(l)) return true;
    return false;
  }
  return friendAt(layer);
}

namespace {

// The layer comes from the troop's weapon, not from the slot it stands in. A reference that is no
// valid troop, or an unknown weapon, gives -1, which matches none of the layers 0-5.
int OccupantLayer(const NRXCGame& game, const NRXCHexTroopRef& r) {
  if (!NRXCTroopTables::IsTroopTable(r.table) || r.index < 0 || r.index >= kTroopSlots) return -1;
  const NRXCWeapon* w = game.Master().WeaponById(game.Troops().GetTroop(r.table, r.index)->weaponId);
  return w ? w->layer : -1;
}

}  // namespace

// Without stacking, slot 0 holds a troop of whatever layer, so its weapon must confirm the layer:
// a layer 2 troop there answers false when layer 3 is asked, where HexLayerHasFriend would say
// true.
bool NRXCGame::HexLayerHasFriendTroop(int col, int row, int layer, int s) const {
  if (RuleOption(kRuleStacking)) return HexLayerHasFriend(col, row, layer, s);
  NRXCHexTroopRef r;
  if (!GetHexTroop(col, row, 0, &r)) return false;
  return (r.side == s || IsAllied(s, r.side)) && OccupantLayer(*this, r) == layer;
}

bool NRXCGame::HasAdjacentFriend(int col, int row, int s) const {
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    if (n.col >= 0 && HexLayerHasFriend(n.col, n.row, 6, s)) return true;
  }
  return false;
}

int NRXCGame::CountAdjacentAllies(int col, int row, int s, int layer) const {
  int count = 0;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    NRXCHexTroopRef r;
    // A neighbour off the map has column -1 and is passed over before its slot is read.
    if (n.col < 0 || !GetHexTroop(n.col, n.row, layer, &r)) continue;
    if ((r.side == s || IsAllied(s, r.side)) && OccupantLayer(*this, r) == layer) ++count;
  }
  return count;
}

bool NRXCGame::IsHexLayerTroop(int col, int row, int layer, int table, int index) const {
  NRXCHexTroopRef r;
  return GetHexTroop(col, row, layer, &r) && r.table == table && r.index == index;
}

// Not the negation of IsHexLayerTroop: for an empty slot both are false.
bool NRXCGame::IsHexLayerOtherTroop(int col, int row, int layer, int table, int index) const {
  NRXCHexTroopRef r;
  return GetHexTroop(col, row, layer, &r) && !(r.table == table && r.index == index);
}

bool NRXCGame::IsHexLayerOtherSeen(int col, int row, int layer, int table, int index) const {
  NRXCHexTroopRef r;
  if (!GetHexTroop(col, row, layer, &r) || (r.table == table && r.index == index)) return false;
  // IsTroopSeenBy wants a side: a missile table gives its side once the base is taken off, and
  // another table's number serves as the side directly.
  const int viewer = table >= kMissileTableBase ? table - kMissileTableBase : table;
  return IsTroopSeenBy(viewer, r.table, r.index);
}

// Looks at the reserved slots too, so a troop still in production counts once the side sees it.
bool NRXCGame::HexHasTroopSeenBy(int col, int row, int s) const {
  for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
    NRXCHexTroopRef r;
    if (GetHexTroop(col, row, l, &r) && IsTroopSeenBy(s, r.table, r.index)) return true;
    if (GetHexTroop2(col, row, l, &r) && IsTroopSeenBy(s, r.table, r.index)) return true;
  }
  return false;
}

bool NRXCGame::HexHasHeadquartersOfTable(int col, int row, int t) const {
  std::vector<NRXCHexTroopRef> list;
  ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    if (r.table != t || !troops_.IsTroopTable(r.table) || r.index < 0 || r.index >= kTroopSlots) continue;
    const NRXCWeapon* w = master_.WeaponById(troops_.GetTroop(r.table, r.index)->weaponId);
    if (w && w->weaponType == kWeaponTypeHeadquarters) return true;
  }
  return false;
}

// The given troop is the supplier here, and the receivers are other troops of its own table on the
// hexes around (col, row). The index is checked first because the troop is fetched before the
// loop.
bool NRXCGame::CanSupplyNeighbour(int col, int row, int table, int index) const {
  if (!troops_.IsTroopTable(table) || index < 0 || index >= kTroopSlots) return false;
  const NRXCTroop& supplier = *troops_.GetTroop(table, index);
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    std::vector<NRXCHexTroopRef> list;
    ListHexTroops(n.col, n.row, &list);
    for (const NRXCHexTroopRef& r : list)
      if (r.table == table && r.index != index && supplier.CanSupplyTroop(*this, r.table, r.index, n.col, n.row))
        return true;
  }
  return false;
}

// The reverse of CanSupplyNeighbour: the troops around are the suppliers and the given one
// receives, so CanSupplyTroop gets (col, row) as the receiver's hex instead of the neighbour's.
bool NRXCGame::HasAdjacentSupplier(int col, int row, int table, int index) const {
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    map_.HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    std::vector<NRXCHexTroopRef> list;
    ListHexTroops(n.col, n.row, &list);
    for (const NRXCHexTroopRef& r : list) {
      if (r.table != table || r.index == index || !troops_.IsTroopTable(r.table)) continue;
      if (troops_.GetTroop(r.table, r.index)->CanSupplyTroop(*this, table, index, col, row)) return true;
    }
  }
  return false;
}

// Gives the label index plus one, or 0 for no label or a hex off the map; take one off before
// indexing the label table.
int NRXCGame::GetHexLabelRef(int col, int row) const {
  const NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
  return o ? o->label : 0;
}

namespace {

int FindHexRecord(const std::vector<NRXCHexRecord>& list, int col, int row) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].col == col && list[i].row == row) return static_cast<int>(i);
  return -1;
}

}  // namespace

int NRXCGame::FindKind10Hex(int col, int row) const {
  return map_.IsOnMap(col, row) ? FindHexRecord(map_.kind10Hexes, col, row) : -1;
}

void NRXCGame::ClearHexTroops() {
  const size_t hexes = static_cast<size_t>(map_.width) * map_.height;
  // Bounded by the table's own size as well as the map's. Buildings, labels and the bytes derived
  // from the map stay as they are.
  for (size_t i = 0; i < hexes && i < map_.occupancy.size(); ++i) {
    NRXCHexOccupancy& o = map_.occupancy[i];
    std::fill(std::begin(o.occupantTable), std::end(o.occupantTable), 0);
    std::fill(std::begin(o.occupantIndex), std::end(o.occupantIndex), 0);
    std::fill(std::begin(o.reservedTable), std::end(o.reservedTable), 0);
    std::fill(std::begin(o.reservedIndex), std::end(o.reservedIndex), 0);
  }
}

// Enters the troops into the hexes from their own positions and flags. It only fills slots and
// empties none, so old entries remain unless ClearHexTroops has run. Where two troops claim one
// slot, the later in table and index order stays.
void NRXCGame::RebuildOccupancy(bool fromSavedGame) {
  for (int t = 0; t < kTroopTableCount; ++t) {
    // The recount comes before the count is read, as that count bounds the loop.
    troops_.RecountTroops(t);
    const int count = troops_.GetTroopCount(t);
    for (int j = 0; j < count; ++j) {
      NRXCTroop& troop = *troops_.GetTroop(t, j);
      if (troop.IsOnMap()) {
        // These flags keep a troop out of the slots even though it has a position; the building
        // and carrier steps below still apply to it.
        if (!(troop.flags & kTroopOffMapMask)) {
          const NRXCWeapon* w = master_.WeaponById(troop.weaponId);
          const int layer = w ? w->layer : 0;
          if (troop.flags & kTroopInProduction)
            SetHexTroopAny(troop.col, troop.row, layer, t + 1, j);
          else
            SetHexTroop(troop.col, troop.row, layer, t + 1, j);
        }
        // Troops are stored into buildings only when the game is not a saved one. The hex holds
        // the building's index plus one, so it is checked against the count before one is taken
        // off.
        if ((troop.flags & kTroopInBuilding) && !fromSavedGame) {
          const NRXCHexOccupancy* o = map_.HexOccupancy(troop.col, troop.row);
          if (o && o->building != 0 && o->building <= GetBuildingCount())
            buildings_[o->building - 1].StoreTroop(*this, t, j);
        }
        // A carried troop with no carrier table is given its own table, in the stored form t + 1.
        if ((troop.flags & kTroopCarried) && troop.carrierTable == 0) troop.carrierTable = static_cast<uint8_t>(t + 1);
      }
      // Outside a saved game the living units set the maximum, for used troops off the map too.
      if (!fromSavedGame && troop.IsUsed()) troop.maxUnits = static_cast<uint8_t>(troop.LivingUnits());
    }
    // Only the first kSideCount tables have a missile table beside them. This skips the rest of
    // the body, so work meant for every table belongs above it.
    if (t >= kSideCount) continue;
    const int missiles = kMissileTableBase + t;
    troops_.RecountTroops(missiles);
    const int mcount = troops_.GetTroopCount(missiles);
    for (int j = 0; j < mcount; ++j) {
      const NRXCTroop& m = *troops_.GetTroop(missiles, j);
      if (!m.IsOnMap() || (m.flags & kTroopOffMapMask)) continue;
      const NRXCWeapon* w = master_.WeaponById(m.weaponId);
      SetHexTroop(m.col, m.row, w ? w->layer : 0, missiles, j);
    }
  }
}
