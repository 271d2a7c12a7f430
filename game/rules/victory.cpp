// The victory and defeat check after every action, the fall of capitals
// and the elimination of a side.
#include <algorithm>
#include <vector>

#include "game/rules/action_links.h"
#include "game/rules/action_state.h"
#include "game/rules/game_view.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Side results from 1 to 99 mean a win and those above 100 a defeat, so these three codes are read
// as losses by FirstWinner. The winning code 3 for goals becomes 103 for the losers.
constexpr int kResultCapitals = 111;
constexpr int kResultTroops = 112;
constexpr int kResultTransport = 113;
constexpr int kResultGoals = 3;

constexpr int kNoticeCapital = 0;
constexpr int kNoticeTroops = 1;
constexpr int kNoticeWon = 2;
constexpr int kNoticeTransportLost = 5;


bool InPlay(const NRXCGame& game, int s) {
  if (s < 0 || s >= kSideCount) return false;
  const NRXCSide* side = game.GetSide(s);
  // EliminateSide sets inPlay to 2, so an eliminated side fails this test and is not defeated a
  // second time.
  return side->controller != kControllerNone && side->inPlay == 1;
}

bool IsCapitalBuilding(const NRXCGame& game, const NRXCBuilding& b) {
  const NRXCLandType* land = game.Master().LandType(b.terrainType);
  return land && land->kind == kTerrainKindCapital;
}

void Announce(NRXCGame& game, int showNotices, int side, int kind) {
  NRXCGameView& view = game.View();
  if (showNotices != 1 || !view.IsMainWindowShown()) return;
  // The troop list is switched off while the notice is shown and back on afterwards.
  view.EnableTroopList(0);
  view.ShowGameEnd(side, kind);
  view.EnableTroopList(1);
}

// The troops of the second occupancy set of a hex are destroyed and their
// entries emptied.
void DestroyReservedOccupants(NRXCGame& game, int col, int row) {
  NRXCHexOccupancy* o = game.Map().HexOccupancy(col, row);
  if (!o) return;
  for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
    if (o->reservedTable[l] == 0) continue;
    NRXCHexTroopRef ref{};
    // The occupant is read before its entry is cleared, and the entry is cleared before the troop
    // is destroyed, so the hex never refers to a destroyed troop.
    const bool has = game.GetHexTroop2(col, row, l, &ref);
    o->reservedTable[l] = 0;
    o->reservedIndex[l] = 0;
    if (has && ref.table >= 0) game.DestroyTroop(ref.table, ref.index, 0);
  }
}

void DestroyGarrison(NRXCGame& game, NRXCBuilding& b) {
  for (NRXCGarrisonSlot& g : b.garrison) {
    if (g.side == 0) continue;
    // Side and index must be copied out first, because the next line empties the slot they come
    // from.
    const int table = g.side - 1, index = g.index;
    g = NRXCGarrisonSlot{};
    // An index beyond the table's count is a stale entry; it is emptied but destroys nothing.
    if (index < game.Troops().GetTroopCount(table)) game.DestroyTroop(table, index, 0);
  }
}

// Who takes a fallen capital: the side that caused the fall, or nobody.
int CapitalHeir(const NRXCGame& game, int loser) {
  if (game.RuleOption(kRuleCapitalLossOwner)) return -1;
  const NRXCGameProgress& p = game.Progress();
  if (p.phase == kPhaseMissile) {
    const int s = game.ActingSide();
    // Missiles are kept in tables numbered 100 + side, so an acting side of 102 means that side 2
    // takes the capital.
    const int side = s >= 100 ? s - 100 : s;
    return side >= 0 && side < kSideCount ? side : -1;
  }
  if (p.phase == kPhaseAction || p.phase == kPhaseProduction) {
    const int mover = p.currentSide;
    // A capital that falls in another side's turn goes to that side if it is in play. If it falls
    // in the loser's own turn, the side that attacked last takes it; a negative value there means
    // nobody.
    if (mover != loser) return InPlay(game, mover) ? mover : -1;
    const int last = game.Action().lastAttackSide;
    return last < kSideCount ? last : -1;
  }
  return -1;
}

int DeliveredUnits(const NRXCGame& game, int side) {
  const NRXCGameProgress& p = game.Progress();
  int64_t n = p.transportUnitsDelivered[side];
  // Bit 1 of goalFlags makes the civilians' transport units count for the side.
  // TransportUnitsRequired adds them under the same bit, so both sides of the comparison stay in
  // step.
  if (side < kSideCount && (game.GetSide(side)->goalFlags & 1)) n += p.transportUnitsDelivered[kCivilianSide];
  return static_cast<int>(std::min<int64_t>(n, INT32_MAX));
}

int64_t MarkedUnits(const NRXCGame& game, int table) {
  int64_t n = 0;
  for (int i = 0; i < game.Troops().GetTroopCount(table); ++i) {
    const NRXCTroop* t = game.Troops().GetTroop(table, i);
    // Being on the map is not required: troops still waiting to appear count as units that can be
    // delivered.
    if (t->IsUsed() && t->IsTransportTroop()) n += t->LivingUnits();
  }
  return n;
}

}  // namespace

void NRXCGame::GetSideCentre(int side, int* col, int* row) const {
  if (side >= 0 && side < kSideCount) {
    *col = GetSide(side)->capitalCol;
    *row = GetSide(side)->capitalRow;
  } else {
    *col = map_.width / 2;
    *row = map_.height / 2;
  }
}

bool NRXCGame::HoldsCapital(int side) const {
  if (side < 0 || side >= kSideCount) return false;
  // A destroyed capital does not count, so a side can lose its capital without anyone capturing
  // it.
  for (const NRXCBuilding& b : Buildings())
    if (b.owner == side + 1 && b.IsIntact() && IsCapitalBuilding(*this, b)) return true;
  return false;
}

void NRXCGame::DemoteCapitals(int side) {
  if (side < 0 || side >= kSideCount) return;
  // Without a big city terrain the buildings keep their type, but they still change owner and lose
  // their garrison.
  const NRXCLandType* demoted = master_.bigCityTerrain >= 0 ? master_.LandType(master_.bigCityTerrain) : nullptr;
  for (NRXCBuilding& b : Buildings()) {
    if (b.owner != side + 1 || !IsCapitalBuilding(*this, b)) continue;
    if (demoted) {
      if (map_.IsOnMap(b.col, b.row)) {
        // The map cell and the building each store the terrain type, so both must change;
        // otherwise the building would still count as a capital.
        map_.MapCell(b.col, b.row)->terrain = static_cast<uint8_t>(master_.bigCityTerrain);
        map_.TerrainChanged();
        map_.MapCell(b.col, b.row)->tile = demoted->tilePicture;
        if (NRXCMapCellBits* bits = GetMapCellBits()) bits->Set(b.col, b.row);
      }
      b.terrainType = static_cast<uint8_t>(master_.bigCityTerrain);
      // Durability is only ever lowered to the new type's maximum: with a maximum of 50, 80
      // becomes 50 and 30 stays 30.
      b.durability = std::min(b.durability, demoted->destructionDurability);
      b.captureDurability = std::min(b.captureDurability, demoted->captureDurability);
    }
    const int heir = CapitalHeir(*this, side);
    b.owner = static_cast<uint8_t>(heir >= 0 ? heir + 1 : 0);
    // Runs after owner and type have changed, so the old owner has to be passed in separately as
    // side + 1.
    StatsMoveBuilding(b.owner, b.terrainType, side + 1, b.IsIntact(), -1);
    DestroyGarrison(*this, b);
    DestroyReservedOccupants(*this, b.col, b.row);
  }
}

void NRXCGame::EliminateSide(int side) {
  if (side < 0 || side >= kSideCount) return;
  // 1. The side's jamming ends.
  for (int s = 0; s < kSideCount; ++s) {
    if (!InPlay(*this, s)) continue;
    for (int i = 0; i < troops_.GetTroopCount(s); ++i) {
      NRXCTroop* t = troops_.GetTroop(s, i);
      // jammedBy holds one bit per side. Eliminating side 2 clears the bit of value 4, so 6
      // becomes 2 and jamming by side 1 goes on.
      if (t->IsOnMap() && !(t->flags & kTroopInProduction))
        t->jammedBy = static_cast<uint8_t>(t->jammedBy & ~(1u << side));
    }
  }
  // 2. The heir of its buildings.
  int heir = -1;
  if (!RuleOption(kRuleCapitalLossOwner)) {
    int c = 0, r = 0;
    // The heir is whoever now owns the building at the side's centre. CheckVictory therefore calls
    // DemoteCapitals first, which has already passed a fallen capital on; an owner of 0 gives -1,
    // nobody.
    GetSideCentre(side, &c, &r);
    const int at = FindBuildingAt(c, r);
    heir = at >= 0 ? GetBuilding(at)->owner - 1 : Progress().currentSide;
    // The civilians inherit like any side (on their own turn, or holding the
    // centre); only a heir beyond them (no side to move) is nobody.
    if (heir == side || heir > kCivilianSide) heir = -1;
  }
  // 3. Its buildings pass on; whoever they held is destroyed.
  for (NRXCBuilding& b : Buildings()) {
    if (b.owner != side + 1) continue;
    b.owner = static_cast<uint8_t>(heir >= 0 ? heir + 1 : 0);
    StatsMoveBuilding(b.owner, b.terrainType, side + 1, b.IsIntact(), -1);
    if (b.owner != 0) AddBuildingSightOf(*this, b);
    DestroyGarrison(*this, b);
    DestroyReservedOccupants(*this, b.col, b.row);
  }
  // 4. Its troops leave the map.
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    NRXCTroop* t = troops_.GetTroop(side, i);
    if (!t->IsOnMap()) continue;
    const NRXCWeapon* w = master_.WeaponById(t->weaponId);
    const int layer = w ? w->layer : kLayerGround;
    // The layer is cleared only if it holds this very troop, since a garrisoned or unfinished
    // troop can share the hex with another one.
    if (IsHexLayerTroop(t->col, t->row, layer, side, i)) {
      SetHexTroop(t->col, t->row, layer, 0, 0);
    } else if (t->flags & kTroopInBuilding) {
      const int at = FindBuildingAt(t->col, t->row);
      if (at >= 0) GetBuilding(at)->RemoveGarrison(side, i);
    } else if (t->flags & kTroopInProduction) {
      if (NRXCHexOccupancy* o = map_.HexOccupancy(t->col, t->row)) {
        // An unfinished troop is recorded in the second occupancy set, so its place is released
        // there.
        const int l = OccupancyLayer(layer);
        if (l >= 0) o->reservedTable[l] = o->reservedIndex[l] = 0;
      }
    }
    t->SetAppearance(kAppearFree);
  }
  // 5. Its missiles in flight.
  const int missiles = 100 + side;
  for (int i = 0; i < troops_.GetTroopCount(missiles); ++i) {
    NRXCTroop* t = troops_.GetTroop(missiles, i);
    if (!t->IsOnMap()) continue;
    const NRXCWeapon* w = master_.WeaponById(t->weaponId);
    const int layer = w ? w->layer : 0;
    if (IsHexLayerTroop(t->col, t->row, layer, missiles, i)) SetHexTroop(t->col, t->row, layer, 0, 0);
    t->SetAppearance(kAppearFree);
  }
  // 6. Both tables emptied.
  for (int table : {side, missiles}) {
    // Clears every slot, not only those below the count. It must come last, because the steps
    // above need the records to find the hexes and garrisons to release.
    for (int i = 0; i < kTroopSlots; ++i) troops_.GetTroop(table, i)->Clear();
    troops_.SetTroopCount(table, 0);
  }
  GetSide(side)->inPlay = 2;
}

int NRXCGame::FirstWinner() const {
  const int mover = Progress().currentSide;
  // Being in play is not asked, only the result. The side to move is preferred, then the lowest
  // number.
  auto winning = [&](int s) { return s >= 0 && s < kSideCount && GetSide(s)->result >= 1 && GetSide(s)->result <= 99; };
  if (winning(mover)) return mover;
  for (int s = 0; s < kSideCount; ++s)
    if (winning(s)) return s;
  return -1;
}

int NRXCGame::TransportUnitsRequired(int side) const {
  if (side < 0 || side >= kSideCount) return 0;
  const NRXCSide* s = GetSide(side);
  int64_t n = Progress().transportUnitsAtStart[side];
  if (s->goalFlags & 1) n += Progress().transportUnitsAtStart[kCivilianSide];
  // Rounds the percentage up: 25 units at 50 percent give (1250 + 99) / 100 = 13. With no units at
  // the start the result is 0.
  return static_cast<int>((n * s->goalTransport + 99) / 100);
}

bool NRXCGame::TransportGoalMet(int side) const {
  if (side < 0 || side >= kSideCount) return false;
  const int delivered = DeliveredUnits(*this, side);
  // At least one unit must have arrived, since the required number can be 0.
  return delivered >= 1 && delivered >= TransportUnitsRequired(side);
}

bool NRXCGame::CheckCivilianGoal(int side) const {
  if (side == kCivilianSide) {
    // For the civilians the answer is that of the first side in play whose transport goal includes
    // them. The nested call gets a normal side number, so it goes only one level deep.
    for (int s = 0; s < kSideCount; ++s)
      if (InPlay(*this, s) && GetSide(s)->goalTransport != 0 && (GetSide(s)->goalFlags & 1))
        return CheckCivilianGoal(s);
    return true;
  }
  if (side < 0 || side >= kSideCount) return true;
  const NRXCSide* s = GetSide(side);
  if (s->goalTransport == 0) return true;
  // Tells whether the goal can still be reached, not whether it is met: units delivered plus those
  // still alive. From 10 units at 80 percent 8 are needed, so 3 delivered and 4 alive give 7 and
  // the goal is lost.
  int64_t reachable = int64_t{Progress().transportUnitsDelivered[side]} + MarkedUnits(*this, side);
  if (s->goalFlags & 1)
    reachable += int64_t{Progress().transportUnitsDelivered[kCivilianSide]} + MarkedUnits(*this, kCivilianSide);
  return reachable != 0 && reachable >= TransportUnitsRequired(side);
}

int NRXCGame::CountGoalTroops(int side) const {
  int n = 0;
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    const NRXCTroop* t = troops_.GetTroop(side, i);
    if (t->IsUsed() && t->IsGoalTroop()) ++n;
  }
  return n;
}

void NRXCGame::CheckVictory(int showNotices) {
  int reason = 0;
  bool defeat = false;
  // Taken before any step can set gameResult, so that a game decided by an earlier check is not
  // announced again.
  const bool decidedBefore = Progress().gameResult != 0;
  auto defeatForTroops = [&](int s) {
    Announce(*this, showNotices, s, kNoticeTroops);
    // Capitals pass on before the elimination, which looks up the new owner of the centre to find
    // the heir of the other buildings.
    DemoteCapitals(s);
    GetSide(s)->result = kResultTroops;
    defeat = true;
    EliminateSide(s);
    // A reason already set by a lost capital or a failed transport is kept.
    if (reason == 0) reason = 2;
  };

  // 1. Capitals lost.
  if (victoryCheckFlags & 0x01) {
    for (int s = 0; s < kSideCount; ++s) {
      // Only sides with a bit in capitalMask can lose this way.
      if (!InPlay(*this, s) || !(Progress().capitalMask & (1u << s)) || HoldsCapital(s)) continue;
      DemoteCapitals(s);
      GetSide(s)->result = kResultCapitals;
      Announce(*this, showNotices, s, kNoticeCapital);
      // Turns on the troop and transport checks below within this same call, because an
      // elimination can decide those as well.
      victoryCheckFlags |= 0x04;
      defeat = true;
      EliminateSide(s);
      reason = 1;
    }
  }

  // 2. No troop left; a side whose last troops were just delivered waits
  // for the goals below.
  std::vector<int> waiting;
  if (victoryCheckFlags & 0x04) {
    for (int s = 0; s < kSideCount; ++s) {
      // A side that never had units is not beaten for having none.
      if (!InPlay(*this, s) || GetSide(s)->unitsAtStart == 0 || CountSideTroopsOnMap(s) != 0) continue;
      if (CountSideTroopsOffMap(s) == troops_.GetTroopCount(s)) continue;
      // These sides made a delivery, which may have met their transport goal. They are defeated in
      // step 4 only if the goals do not decide the game.
      if (action_->deliveries[s] != 0)
        waiting.push_back(s);
      else
        defeatForTroops(s);
      victoryCheckFlags |= 0x02;
    }
  }

  // 3. Goals, in normal mode.
  bool announcedWinner = false;
  if (!master_.simpleMode) {
    if (victoryCheckFlags & 0x04) {
      for (int s = 0; s < kSideCount; ++s) {
        if (!InPlay(*this, s) || GetSide(s)->goalTransport == 0 || CheckCivilianGoal(s)) continue;
        GetSide(s)->result = kResultTransport;
        DemoteCapitals(s);
        defeat = true;
        EliminateSide(s);
        reason = 3;
        Announce(*this, showNotices, s, kNoticeTransportLost);
      }
    }
    enum { kCapture, kDestroy, kTransport };
    // Each entry is 0 for no goal, 1 for open and 2 for met.
    uint8_t goals[kSideCount][3] = {};
    for (int s = 0; s < kSideCount; ++s) {
      const NRXCSide* side = GetSide(s);
      // Bit 2 of goalFlags means that all goals are needed, so they are entered as open first.
      // Without it open goals stay 0 and one met goal is enough: capture met and transport not
      // gives 2, 0, 1 with the bit and no win, but 2, 0, 0 without it and a win.
      if (!InPlay(*this, s) || !(side->goalFlags & 2)) continue;
      if (side->goalCapture) goals[s][kCapture] = 1;
      if (side->goalDestroy) goals[s][kDestroy] = 1;
      if (side->goalTransport) goals[s][kTransport] = 1;
    }
    for (int s = 0; s < kSideCount; ++s)
      if (GetSide(s)->goalTransport && TransportGoalMet(s)) goals[s][kTransport] = 2;
    for (int s = 0; s < kSideCount; ++s) {
      const int mode = GetSide(s)->goalCapture;
      if (!InPlay(*this, s) || mode == 0) continue;
      // Mode 1 starts as met and fails at the first goal building not held by the side or an ally.
      // Mode 2 starts as unmet and needs one goal building held by the side itself that was not
      // its own at first.
      bool met = mode == 1;
      for (int i = 0; i < NRXCHexLabelTable::kCapacity; ++i) {
        const NRXCHexLabelTable::Entry* e = hexLabels.GetEntry(i);
        if (!e->InUse() || !e->IsGoal()) continue;
        const int at = FindBuildingAt(e->Col(), e->Row());
        if (at < 0) continue;
        const NRXCBuilding* b = GetBuilding(at);
        const int owner = b->owner - 1;
        // The test for no owner comes first, so that IsAllied is not asked about side -1.
        if (mode == 1 && (b->owner == 0 || !IsAllied(s, owner))) met = false;
        if (mode == 2 && owner == s && b->firstOwner != s + 1) met = true;
      }
      if (met) goals[s][kCapture] = 2;
    }
    for (int s = 0; s < kSideCount; ++s) {
      const int mode = GetSide(s)->goalDestroy;
      if (!InPlay(*this, s) || mode == 0) continue;
      bool met = mode == 1;
      // The civilian table is included, so its goal troops count as targets unless the civilians
      // are allied. Mode 1 needs each such table to be empty of goal troops, while mode 2 is
      // content with one loss.
      for (int j = 0; j <= kCivilianSide; ++j) {
        if (IsAllied(s, j)) continue;
        const int now = CountGoalTroops(j);
        if (mode == 2 && now < Progress().goalTroopsAtStart[j]) met = true;
        if (mode == 1 && Progress().goalTroopsAtStart[j] > 0 && now > 0) met = false;
      }
      if (met) goals[s][kDestroy] = 2;
    }
    const int mover = Progress().currentSide;
    // When the civilians or nobody are to move, the search starts at side 0.
    const int first = mover >= kSideCount ? 0 : mover;
    int winner = -1;
    for (int k = 0; k < kSideCount; ++k) {
      // The side to move is examined first and side 0 takes over its place in the row. With side 2
      // to move the order is 2, 1, 0, 3 and so on, which decides who wins if enemies meet their
      // goals together.
      int s = k == 0 ? first : k;
      if (k != 0 && s == first) s = 0;
      if (!InPlay(*this, s)) continue;
      const bool anyMet = std::any_of(std::begin(goals[s]), std::end(goals[s]), [](uint8_t g) { return g == 2; });
      const bool anyOpen = std::any_of(std::begin(goals[s]), std::end(goals[s]), [](uint8_t g) { return g == 1; });
      if (!anyMet || anyOpen) continue;
      // Once a winner is found, only its allies can still win by goals in this check.
      if (winner >= 0 && !IsAllied(s, winner)) continue;
      Progress().gameResult = kResultGoals;
      GetSide(s)->result = kResultGoals;
      if (winner < 0) {
        winner = s;
        // A game already decided was announced by the check that decided it.
        if (!decidedBefore) Announce(*this, showNotices, s, kNoticeWon);
        announcedWinner = true;
      }
    }
  }

  // 4. Sides that only waited for their deliveries.
  if (Progress().gameResult == 0)
    for (int s : waiting)
      if (InPlay(*this, s)) defeatForTroops(s);

  // 5. The rest of the sides follow the winner's fate or its opposite.
  if (Progress().gameResult != 0) {
    int w = -1, lead = -1;
    // The first side in play with a winning result leads; the others copy its code or get it plus
    // 100.
    for (int s = 0; s < kSideCount && lead < 0; ++s)
      if (InPlay(*this, s) && GetSide(s)->result >= 1 && GetSide(s)->result <= 99) {
        lead = s;
        w = GetSide(s)->result;
      }
    if (lead >= 0)
      for (int s = 0; s < kSideCount; ++s) {
        NRXCSide* side = GetSide(s);
        // Results other than 0 and 100 are already decided and stay as they are.
        if (!InPlay(*this, s) || (side->result != 0 && side->result != 100)) continue;
        side->result = static_cast<uint16_t>(IsAllied(s, lead) ? w : w + 100);
      }
  }

  // 6. The last alliance standing wins; with no person left the game ends.
  if (defeat && Progress().gameResult == 0) {
    int firstInPlay = -1;
    // Stays true when no side is left in play, so the game then ends without a winner.
    bool allAllied = true, humans = false, humanInPlay = false;
    for (int s = 0; s < kSideCount; ++s) {
      if (GetSide(s)->controller == kControllerUser) humans = true;
      if (!InPlay(*this, s)) continue;
      if (GetSide(s)->controller == kControllerUser) humanInPlay = true;
      if (firstInPlay < 0)
        firstInPlay = s;
      else if (!IsAllied(s, firstInPlay))
        allAllied = false;
    }
    if (allAllied) {
      // Surviving sides get the plain winning result 1; how the game was decided is kept in
      // gameResult.
      for (int s = 0; s < kSideCount; ++s)
        if (InPlay(*this, s)) GetSide(s)->result = 1;
      Progress().gameResult = static_cast<uint8_t>(reason);
    } else if (humans && !humanInPlay) {
      Progress().gameResult = static_cast<uint8_t>(reason);
    }
  }

  // 7. The winner is announced once.
  if (Progress().gameResult == kResultGoals && !announcedWinner && !decidedBefore) {
    // Reached when the last rivals fell to a lost transport goal: reason 3 equals kResultGoals, so
    // the winner from step 6 still needs its notice. Reasons 1 and 2 do not lead here.
    const int w = FirstWinner();
    if (w >= 0) Announce(*this, showNotices, w, kNoticeWon);
  }
}
