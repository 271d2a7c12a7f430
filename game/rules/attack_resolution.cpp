// One prepared attack from beginning to end, on the game's combat pair.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/rules/action_state.h"
#include "game/rules/fire_exchange.h"
#include "game/rules/game_view.h"
#include "game/rules/hit_evaluation.h"
#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

// Indexed by experience level: a checked shot goes astray one time in N, so 1 in 10 at level 0 and
// 1 in 100 at level 5. Half of N also becomes the number of attacks that cannot misfire
// afterwards.
constexpr int kMisfireOdds[6] = {10, 20, 30, 50, 70, 100};
constexpr int kTorpedoKind = 5;
constexpr int kSeaMoveType = 17;
constexpr uint16_t kAreaAttribute = 0x04;
constexpr int kExperienceCap = 2550;
// Stands in for a column or row when the viewer may not learn where that end of the exchange is.
constexpr int kHidden = 0xFFFF;

// Final strengths of a splash victim, held back while the troop itself still carries its old ones,
// so the display can show the change at the right moment.
struct SplashHit {
  int table;
  int index;
  int16_t strengths[10];
};

struct LevelChange {
  int table;
  int index;
  int before;
  int after;
};

int WeaponLayer(const NRXCGame& game, int table, int index) {
  const NRXCTroop* t = game.Troops().GetTroop(table, index);
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  return w ? w->layer : -1;
}

int ScaledGain(const NRXCGame& game, int n) {
  return game.Progress().gameKind == 1 ? CampaignExperienceScale(n, game.campaignExperienceDivisor) : n;
}

// The sum is made in 64 bits and capped before it is narrowed, so 2500 + 100 gives 2550 and cannot
// wrap the 16-bit field.
int16_t AddExperience(int16_t points, int gain) {
  return static_cast<int16_t>(std::min<int64_t>(kExperienceCap, int64_t{points} + gain));
}

// Tells whether a torpedo has somewhere to swerve to: one neighbour on the map with a positive sea
// move cost is enough.
bool HasWaterAround(const NRXCGame& game, int col, int row) {
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, col, row, d);
    if (game.Map().IsOnMap(n.col, n.row) && game.MoveCost(n.col, n.row, kSeaMoveType) > 0) return true;
  }
  return false;
}

// Clears the map entry only if that layer of the hex still names this very troop, so another troop
// standing there is not wiped out. Call it before DestroyTroop, because position and layer are
// read from the troop.
void TakeOffHex(NRXCGame& game, int table, int index) {
  const NRXCTroop* t = game.Troops().GetTroop(table, index);
  if (!t) return;
  const int layer = WeaponLayer(game, table, index);
  if (layer >= 0 && game.IsHexLayerTroop(t->col, t->row, layer, table, index))
    game.SetHexTroop(t->col, t->row, layer, 0, 0);
}

// Changes the ten strengths and nothing else in the troop, clamping each to the range of a byte.
// This lets the battle swap strengths in and out for display.
void SetUnitsRaw(NRXCTroop& t, const int16_t* s) {
  for (int j = 0; j < 10; ++j) t.units[j] = static_cast<uint8_t>(std::clamp<int>(s[j], 0, 255));
}

// A fixed name field as a NUL-terminated text.
template <size_t N, size_t M>
const char* CopyName(char (&to)[N], const char (&from)[M]) {
  // All M bytes are copied and the terminator goes to to[M], so the target needs at least one
  // character more than the source.
  static_assert(N > M);
  std::memcpy(to, from, M);
  to[M] = 0;
  return to;
}

// `i` picks the critical-hit flag while `sourceEntry` picks the pair entry to describe. They
// differ when bare ground is attacked: the second combatant is then filled from entry 0. The text
// pointers in `out` point into `names`, which must therefore live as long as `out` is used.
void FillCombatant(NRXCGame& game, const NRXCCombatPair& pair, int i, int sourceEntry, int side, int hits,
                   uint8_t counterAfter, LiveClashCombatantDesc& out, LiveClashCombatantNames& names) {
  out = LiveClashCombatantDesc{};
  names = LiveClashCombatantNames{};
  const NRXCCombatPair::Entry& e = pair.entry[sourceEntry];
  out.side = side;
  const NRXCTroop* t = pair.IsTroop(sourceEntry) ? game.Troops().GetTroop(e.table, e.index) : nullptr;
  const NRXCWeapon* w = t ? game.Master().WeaponById(t->weaponId) : nullptr;
  if (w) {
    out.iconIndex = w->IconIndex(game, 1);
    out.weaponId = t->weaponId;
    out.layer = w->layer;
    out.weaponName = CopyName(names.weapon, w->name);
    out.troopName = CopyName(names.troop, t->name);
    if (const char* type = WeaponTypeName(w->weaponType)) {
      // One byte is left out of the copy; the struct was cleared above, so a long type name is cut
      // but still terminated.
      std::strncpy(names.type, type, sizeof names.type - 1);
      out.typeName = names.type;
    }
    if (NRXCLiveClashUnitData* data = game.GetUnitData()) out.unitRecord = data->Find(t->weaponId);
  }
  out.armamentSlot = e.slot >= 0 && e.slot < kWeaponSlotCount ? e.slot : -1;
  if (w && out.armamentSlot >= 0) {
    out.armamentName = CopyName(names.armament, w->slots[out.armamentSlot].name);
    // A slot without a name of its own borrows the name of its armament.
    if (!names.armament[0])
      if (const NRXCArmament* arm = w->SlotArmament(game, out.armamentSlot))
        out.armamentName = CopyName(names.armament, arm->name);
  }
  out.terrain = game.Map().IsOnMap(e.col, e.row) ? game.EffectiveTerrain(e.col, e.row) : 0;
  // The film stages at least one figure for every combatant it shows.
  out.unitsBefore = std::max(1, pair.CountUnitsBefore(sourceEntry));
  out.unitsAfter = pair.CountUnitsAfter(sourceEntry);
  out.strengthBefore = pair.StrengthBefore(sourceEntry);
  out.strengthAfter = pair.StrengthAfter(sourceEntry);
  out.critical = game.Action().criticalHit[i];
  out.hits = hits;
  out.counterAfter = counterAfter;
  out.night = game.IsNightTurn() ? 1 : 0;
}

void PostToMainWindow(UINT message, WPARAM w, LPARAM l) {
  if (theApp.mainWindow && theApp.mainWindow->GetHandle()) PostMessageA(theApp.mainWindow->GetHandle(), message, w, l);
}

}  // namespace

NRXCCombatPair& NRXCGame::CombatPair() { return action_->pair; }

// Expects a prepared pair with the attacker in entry 0 and the target in entry 1. Fire is worked
// out on the pair's `after` values, and the two main troops receive them only in step 17, so
// history and display can still compare before and after. Splash victims are handled apart through
// the local lists. Steps depend on their order: misfire may replace the target, fire decides the
// reply, and removals wait for the display.
void NRXCGame::ResolveAttack() {
  NRXCCombatPair& pair = CombatPair();
  NRXCActionState& st = *action_;
  NRXCCombatPair::Entry& att = pair.entry[0];
  NRXCCombatPair::Entry& def = pair.entry[1];
  NRXCGameView& view = View();
  const bool automatic = st.missileFlying != 0;

  // 1. Start.
  attackBusy = 1;
  st.pauseDuringBattle = 0;
  st.quitDuringBattle = 0;
  st.criticalHit[0] = st.criticalHit[1] = 0;
  if (att.side >= 0 && att.side < kSideCount) st.lastAttackSide = static_cast<uint8_t>(att.side);
  // Measured before a misfire can move `def`, so every later range test refers to the hex that was
  // aimed at.
  const int distance = HexDistance({att.col, att.row}, {def.col, def.row});
  const NRXCWeapon* attackerWeapon = master_.WeaponById(att.weapon);
  const NRXCArmament* attackerArm =
      attackerWeapon && att.slot >= 0 && att.slot < kWeaponSlotCount ? attackerWeapon->SlotArmament(*this, att.slot)
                                                                     : nullptr;
  const int slotKind = attackerArm ? attackerArm->kind : -1;
  const bool areaSlot = attackerArm && (attackerArm->attributes & kAreaAttribute);

  // 2. Target.
  const bool hexAttack = pair.IsEmpty(1);
  int targetLayer = kLayerGround;
  // `hexAttack` stays true even if a ground troop found here becomes the defender. Later steps
  // therefore test it together with pair.IsTroop(1), and the two can both hold.
  if (hexAttack) {
    // Territory is stored one-based, so 3 on the map means side 2 for BreakTreaty. Firing at
    // allied ground has this effect even when no troop is found there.
    if (att.side < kSideCount && IsSideTerritoryAllied(att.side, def.col, def.row))
      BreakTreaty(att.side, map_.MapCell(def.col, def.row)->territory - 1);
    NRXCHexTroopRef ref{};
    if (GetHexTroop(def.col, def.row, kLayerGround, &ref) && ref.table >= 0 &&
        WeaponLayer(*this, ref.table, ref.index) == kLayerGround &&
        (RuleOption(kRuleMisfireFriends) || (ref.side != att.side && !IsAllied(ref.side, att.side)))) {
      // The chosen slot and the self-destruct flag are carried across SetDefender and Prepare, and
      // Forecast runs last so that its figures rest on the restored values.
      const int16_t slot = att.slot;
      const uint8_t selfDestruct = pair.selfDestruct;
      pair.SetDefender(ref.table, ref.index);
      pair.Prepare();
      att.slot = slot;
      pair.selfDestruct = selfDestruct;
      pair.Forecast();
    }
  } else if (pair.IsTroop(1)) {
    // A defender without a weapon record gives -1, which is raised to 0 so that the layer can be
    // used for hex lookups.
    targetLayer = std::max(0, WeaponLayer(*this, def.table, def.index));
  }

  // 3. A person chooses the counter-fire.
  if (environment.selArms && pair.IsTroop(1) && def.slot >= 0 && IsHumanSide(def.side)) {
    // Choosing no armament leaves slot -1. The forecast is repeated in either case, because it
    // must match the choice before any shot is fired.
    if (view.SelectAttackArms(pair, 3, 0) == 0) def.slot = -1;
    pair.Forecast();
    view.BringMainWindowToFront();
  }

  // 4. Misfire.
  bool misfire = false, unseenMisfire = false;
  NRXCTroop* attacker = pair.IsTroop(0) ? troops_.GetTroop(att.table, att.index) : nullptr;
  if (distance > 1 && RuleOption(kRuleMisfire) && attacker) {
    const int level = std::clamp(TroopExperienceLevel(*this, att.table, att.index), 0, 5);
    // A torpedo aimed where no neighbouring hex is navigable has nowhere to go astray, so it
    // neither rolls for a misfire nor uses up the countdown.
    const bool check = !(slotKind == kTorpedoKind && !HasWaterAround(*this, def.col, def.row));
    // While the countdown runs, each checked attack uses one step and cannot misfire. A misfire at
    // level 2 sets 30 / 2 = 15, so the next 15 are exempt and the sixteenth rolls again.
    if (check && attacker->attackCountdown > 0) {
      --attacker->attackCountdown;
    } else if (check && Random(0, kMisfireOdds[level] - 1) == 0) {
      misfire = true;
      def.known = 0;
      attacker->attackCountdown = static_cast<uint8_t>(kMisfireOdds[level] / 2);
      const int viewer = Progress().viewSide;
      // True when the viewing side sees neither the attacker nor the troop aimed at. It must be
      // settled here, before the swerve replaces the defender, and later suppresses the whole
      // display.
      unseenMisfire = viewer < kSideCount && !IsTroopSeenBy(viewer, att.table, att.index) &&
                      !(pair.IsTroop(1) && IsTroopSeenBy(viewer, def.table, def.index));
      const int r = Random(0, 5);
      // Starts at a random direction and goes round: r = 4 tries 4, 5, 0, 1, 2, 3. The first
      // usable hex ends the search; if none qualifies, the misfire stands but the shot keeps its
      // original target.
      for (int i = 0; i < 6; ++i) {
        NRXCHexPoint n;
        map_.HexNeighbor(&n, def.col, def.row, (r + i) % 6);
        if (!map_.IsOnMap(n.col, n.row) || EffectiveTerrain(n.col, n.row) == 0) continue;
        if (slotKind == kTorpedoKind && MoveCost(n.col, n.row, kSeaMoveType) <= 0) continue;
        NRXCHexTroopRef ref{};
        const uint8_t selfDestruct = pair.selfDestruct;
        if (GetHexTroop(n.col, n.row, targetLayer, &ref) && ref.table >= 0) {
          // The troop aimed at cannot also be the stray victim. If the lookup returns it, the shot
          // counts as hitting nothing.
          if (ref.table == def.table && ref.index == def.index && pair.IsTroop(1)) {
            def.table = NRXCCombatPair::kNothing;
            def.slot = -1;
          } else if (WeaponLayer(*this, ref.table, ref.index) == targetLayer) {
            // A stray victim replaces the defender. The self-destruct flag is put back after the
            // change, and slot -1 goes in before the forecast so that the victim does not return
            // fire.
            pair.SetDefender(ref.table, ref.index);
            pair.selfDestruct = selfDestruct;
            def.slot = -1;
            pair.Forecast();
          } else {
            def.table = NRXCCombatPair::kNothing;
            def.slot = -1;
          }
        } else if (hexAttack && pair.IsEmpty(1)) {
          // An attack on bare ground remains one; only the hex packed into the index changes.
          def.slot = -1;
          def.index = static_cast<int16_t>(PackHex(n.col, n.row));
        } else {
          def.table = NRXCCombatPair::kNothing;
          def.slot = -1;
        }
        // From here on the landing hex is the target: splash, mines and animations all centre on
        // it.
        def.col = n.col;
        def.row = n.row;
        break;
      }
    }
  }

  // 5. Critical hits.
  const bool critical0 = RollCriticalHit(0, pair);
  // Both rolls come before any fire, whether or not a reply follows.
  const bool critical1 = RollCriticalHit(1, pair);

  // 6. The attacker fires.
  int attackerHits = 0, defenderHits = 0;
  // With friendly misfire switched off, a shot that strays onto an own or allied troop scores no
  // hits, but the remaining steps still run.
  const bool onFriend =
      misfire && !RuleOption(kRuleMisfireFriends) && (def.side == att.side || IsAllied(att.side, def.side));
  if (pair.IsTroop(1) && !onFriend) attackerHits = ResolveFireExchange(0, pair, critical0 ? 1 : 0);

  // 7. Splash on the hexes around the target.
  bool area = false;
  std::vector<std::pair<int, int>> splashDestroyed;
  std::vector<SplashHit> splashHits;
  std::vector<LevelChange> levelChanges;
  // A warhead spreads its area effect at any distance; other area armaments need more than one
  // hex.
  const bool warhead = attackerWeapon && attackerWeapon->weaponType == kWeaponTypeWarhead;
  if ((distance > 1 || warhead) && areaSlot) {
    area = true;
    // A separate pair keeps the main battle untouched. Its attacker stays the same while entry 1
    // is replaced for each victim.
    NRXCCombatPair local(this);
    local.SetAttacker(att.table, att.index, att.col, att.row, att.mode);
    local.entry[0].slot = att.slot;
    for (int d = 0; d < 6; ++d) {
      NRXCHexPoint n;
      map_.HexNeighbor(&n, def.col, def.row, d);
      if (!map_.IsOnMap(n.col, n.row)) continue;
      std::vector<NRXCHexTroopRef> troops;
      ListHexTroops(n.col, n.row, &troops);
      for (const NRXCHexTroopRef& t : troops) {
        if (t.table < 0) continue;
        if (!RuleOption(kRuleMisfireFriends) && (t.side == att.side || IsAllied(att.side, t.side))) continue;
        // The main target has already taken its fire in step 6 and must not be hit twice.
        if (pair.IsTroop(1) && t.table == def.table && t.index == def.index) continue;
        if (WeaponLayer(*this, t.table, t.index) != targetLayer) continue;
        local.SetDefender(t.table, t.index);
        local.ForecastSplash();
        if (local.entry[0].hit <= 0) continue;
        const int h = HitChance(0, local, 1);
        // Every shooter fires all its shots: 3 shots from 4 shooters make 12 rolls. Negative
        // values count as none.
        const int shots = std::max(0, int{local.entry[0].shots}) * std::max(0, int{local.entry[0].shooters});
        int16_t* s = local.entry[1].after;
        for (int shot = 0; shot < shots; ++shot) {
          // Rolls 0 to 99, so a chance of 30 hits on 0 to 29.
          if (Random(0, 99) >= h) continue;
          ++attackerHits;
          for (int j = 0; j < 10; ++j) {
            // The first unit tried moves on with the shot number, which spreads the damage: shot
            // 13 starts at unit 3 and, if that one is down, takes unit 4. Damage beyond a unit's
            // strength is lost, since each hit stops at one unit.
            const int u = (j + shot) % 10;
            if (s[u] <= 0) continue;
            s[u] = static_cast<int16_t>(std::max(0, s[u] - local.entry[0].damage));
            break;
          }
        }
        const bool destroyed = local.CountUnitsAfter(1) == 0;
        if (destroyed) splashDestroyed.emplace_back(t.table, t.index);
        if (RuleOption(kRuleExperience))
          local.entry[1].experienceAfter = AddExperience(local.entry[1].experienceAfter, ScaledGain(*this, 10));
        // A survivor gets its result applied now, but its old strengths are written back at once.
        // The map thus keeps showing it unharmed until the display or step 14 uses the strengths
        // stored in `splashHits`.
        if (!destroyed) {
          local.ApplyEntry(1);
          levelChanges.push_back({t.table, t.index, local.entry[1].experienceBefore, local.entry[1].experienceAfter});
          if (NRXCTroop* tr = troops_.GetTroop(t.table, t.index)) SetUnitsRaw(*tr, local.entry[1].before);
        }
        // The record keeps the victim from the attacker's side unless it sees it.
        local.entry[1].known = att.side >= 0 && att.side < kSideCount && IsTroopSeenBy(att.side, t.table, t.index);
        SplashHit hit{t.table, t.index, {}};
        std::copy(std::begin(local.entry[1].after), std::end(local.entry[1].after), hit.strengths);
        splashHits.push_back(hit);
        History().LogBattle(local, true, misfire);
      }
    }
  }

  // 8. Counter-fire.
  bool firstStrike = false;
  // Reached only after the attacker's fire. A target that is not a troop, has no hit value or
  // faces a self-destructing attacker does not reply.
  if (pair.IsTroop(1) && !pair.selfDestruct && def.hit > 0) {
    if (RuleOption(kRuleFirstStrike) && distance > 1) {
      firstStrike = true;
      // Under the first-strike rule at range, losses from step 6 reduce the reply. Otherwise the
      // defender answers with the shooters it was forecast to have.
      pair.LimitShootersToSurvivors(1);
    }
    defenderHits = ResolveFireExchange(1, pair, critical1 ? 1 : 0);
  }

  // 9. Experience.
  if (pair.IsTroop(1) && RuleOption(kRuleExperience)) {
    // Both levels are read before either side gains, so the order of the two awards does not
    // matter.
    const int la = TroopExperienceLevel(*this, att.table, att.index);
    const int ld = TroopExperienceLevel(*this, def.table, def.index);
    auto gain = [&](int mine, int theirs, int entry) {
      const int lost = pair.CountUnitsBefore(entry) - pair.CountUnitsAfter(entry);
      const int bonus = pair.CountUnitsAfter(entry) == 0 ? 5 : 0;
      // `entry` is the opponent. Level 1 against level 3 with 4 units lost gives (0 + 3 * 4 + 5) *
      // 10 = 170, and wiping the opponent out adds 50. Against an equal or weaker opponent the
      // factor stays at 1.
      const int64_t g = (bonus + int64_t{std::max(0, theirs - mine) + 1} * lost + 5) * 10;
      return ScaledGain(*this, static_cast<int>(std::min<int64_t>(g, kExperienceCap)));
    };
    // An attack aimed at a hex earns the attacker nothing, even if a troop was found there; that
    // troop still gains.
    if (!hexAttack) att.experienceAfter = AddExperience(att.experienceAfter, gain(la, ld, 1));
    def.experienceAfter = AddExperience(def.experienceAfter, gain(ld, la, 0));
  }

  // 10. History.
  if (pair.IsTroop(0)) {
    // Self-destruction is tested first because it may also have a troop as target. The last case
    // covers a stray shot that found no victim, which is why it is logged as a misfire outright.
    if (pair.selfDestruct)
      History().LogSelfDestruct(pair);
    else if (pair.IsTroop(1))
      History().LogBattle(pair, false, misfire);
    else if (pair.IsEmpty(1))
      History().LogGroundAttack(pair, misfire);
    else if (def.table == NRXCCombatPair::kNothing)
      History().LogGroundAttack(pair, true);
  }

  // 11. Land mines at the target go off.
  if (distance > 1 && RuleOption(kRuleIndirectHexTarget) && att.table >= 0 && att.table < kSideCount) {
    const int actor = ActingSide();
    // Direction -1 stands for the target hex itself; the six neighbours follow only for an area
    // armament.
    for (int d = -1; d < (areaSlot ? 6 : 0); ++d) {
      NRXCHexPoint n{def.col, def.row};
      if (d >= 0) map_.HexNeighbor(&n, def.col, def.row, d);
      if (!map_.IsOnMap(n.col, n.row)) continue;
      NRXCMapCell* cell = map_.MapCell(n.col, n.row);
      if (cell->mineKind != 1 || cell->mineCount == 0) continue;
      // Read before the mines go off. Bit 2 belongs to side 2, and only an acting side that knew
      // of the field gets a clearing entry, and only once no mine is left.
      const bool known = actor >= 0 && actor < kSideCount && ((cell->minesKnown >> actor) & 1);
      cell->DetonateMines([this](int lo, int hi) { return Random(lo, hi); });
      map_.CellMarksChanged();
      if (GetMapCellBits()) GetMapCellBits()->Set(n.col, n.row);
      if (known && cell->mineCount == 0) History().LogMineCleared(actor, ActingTroop(), n.col, n.row, true);
    }
  }

  // 12. Whether the battle is shown; a carried defender is detached while
  // splash victims are removed, so that its carrier cannot take it along.
  const int viewer = Progress().viewSide;
  bool show = environment.fightOfAll || IsHumanSide(att.side) || (!pair.IsEmpty(1) && IsHumanSide(def.side));
  // These two conditions overrule every setting that asks for the battle to be shown.
  if (!view.IsMainWindowShown() || unseenMisfire) show = false;
  int detachedSlot = -1, carrierTable = 0, carrierIndex = 0;
  NRXCTroop* defender = pair.IsTroop(1) ? troops_.GetTroop(def.table, def.index) : nullptr;
  // Carrier table and index are stored one-based, with 0 meaning none, so the lookup below takes 1
  // off each.
  if (!splashDestroyed.empty() && defender && (defender->flags & kTroopCarried) && defender->carrierTable &&
      defender->carrierIndex) {
    carrierTable = defender->carrierTable;
    carrierIndex = defender->carrierIndex;
    if (NRXCTroop* carrier = troops_.GetTroop(carrierTable - 1, carrierIndex - 1)) {
      for (int k = 0; k < kCargoWords && detachedSlot < 0; ++k) {
        // The table starts as the carrier's own and is passed by address so that CarriedTroop can
        // name another one. The load must match in both index and table, as the same index can
        // occur in several tables.
        int qt = carrierTable - 1;
        if (carrier->CarriedTroop(k, &qt) - 1 == def.index && qt == def.table) {
          detachedSlot = k;
          carrier->ClearCarried(k);
        }
      }
    }
    defender->flags = static_cast<uint16_t>(defender->flags & ~kTroopCarried);
    defender->carrierTable = 0;
    defender->carrierIndex = 0;
  }

  // 13. The display.
  auto removeSplashDestroyed = [&] {
    // The troop leaves the map before it is destroyed, while its position can still be read. Both
    // lists are emptied at the end, so the call in step 14 has nothing left to do if the display
    // has already made this one.
    for (const auto& [table, index] : splashDestroyed) {
      TakeOffHex(*this, table, index);
      DestroyTroop(table, index, table == ActingSide() && index == ActingTroop() ? 1 : 0);
    }
    // Destroyed victims are in this list too; they were removed just above, so the checks let only
    // survivors receive their final strengths.
    for (const SplashHit& h : splashHits)
      if (NRXCTroop* t = troops_.GetTroop(h.table, h.index); t && t->IsUsed() && t->LivingUnits() > 0)
        SetUnitsRaw(*t, h.strengths);
    splashDestroyed.clear();
    splashHits.clear();
  };
  if (show && viewer < kSideCount) {
    const bool attackerShown = pair.IsTroop(0) && IsTroopSeenAt(viewer, att.table, att.index, att.col, att.row);
    bool defenderShown;
    if (hexAttack) {
      // An attacked hex counts as visible unless it holds a troop the viewer cannot see. With a
      // hidden attacker and no troop there, nothing is shown, which would otherwise give the
      // attack away.
      defenderShown = !(pair.IsTroop(1) && !IsTroopSeenAt(viewer, def.table, def.index, def.col, def.row));
      if (!attackerShown && !pair.IsTroop(1)) defenderShown = false;
    } else {
      // A shot that hit nothing is shown where it landed. A known target is also shown to the
      // attacking side and its allies, even if they do not see it now.
      defenderShown = def.table == NRXCCombatPair::kNothing ||
                      (def.known && (viewer == att.side || IsAllied(viewer, att.side))) ||
                      (pair.IsTroop(1) && IsTroopSeenAt(viewer, def.table, def.index, def.col, def.row));
    }
    if (attackerShown || defenderShown) {
      if (environment.mapOnBombAnim || environment.movingFight)
        view.AnimateExchange(attackerShown ? att.col : kHidden, attackerShown ? att.row : kHidden,
                             defenderShown && !misfire ? def.col : kHidden,
                             defenderShown && !misfire ? def.row : kHidden);
      if (misfire && attackerShown && environment.showSwerve) {
        view.ShowEventNotice(5, att.table, att.index);
        if (automatic) view.BringMainWindowToFront();
      }
      if (environment.showFight && (hexAttack || pair.IsTroop(1))) {
        if (environment.fightOnReal) {
          // The descriptions live in the action state, not on the stack, because the posted
          // message passes their address and the wait below can end early.
          LiveClashCombatantDesc* sides = st.battleSides;
          // Side 9 replaces the real one when the viewer does not see that combatant.
          FillCombatant(*this, pair, 0, 0, attackerShown ? att.side : 9, attackerHits, firstStrike, sides[0],
                        st.battleNames[0]);
          if (!pair.IsTroop(1))
            FillCombatant(*this, pair, 1, 0, 9, defenderHits, firstStrike, sides[1], st.battleNames[1]);
          else
            FillCombatant(*this, pair, 1, 1, defenderShown ? def.side : 9, defenderHits, firstStrike, sides[1],
                          st.battleNames[1]);
          if (automatic) {
            // The flag is cleared before its address is handed over and the message posted, so a
            // quick finish is not overwritten. The wait then polls it until it is set or
            // SleepOrStop reports a stop.
            std::atomic_ref<int> done(st.battleDone);
            done.store(0);
            view.SetBattleDoneFlag(&st.battleDone);
            PostToMainWindow(kMsgBattleAnimation, reinterpret_cast<WPARAM>(sides), environment.playSe);
            while (done.load() == 0)
              if (!SleepOrStop(100)) break;
          } else {
            // The film may change whether the main window accepts input, so the earlier state is
            // put back afterwards.
            const bool enabled = view.IsMainWindowEnabled();
            view.RunBattleFilm(sides);
            view.EnableMainWindow(enabled);
          }
        } else {
          const bool enabled = view.IsMainWindowEnabled();
          view.RunSimpleResult(pair);
          view.EnableMainWindow(enabled);
          if (automatic) view.BringMainWindowToFront();
        }
      }
      if (environment.mapOnBombAnim) {
        if (area && defenderShown) view.AnimateAreaBlast(def.col, def.row);
        if (!splashHits.empty() && defenderShown && defender) {
          // The target is drawn once with its final strengths and then gets its old ones back,
          // because step 17 is where the result is really applied.
          uint8_t own[10];
          std::copy(std::begin(defender->units), std::end(defender->units), own);
          SetUnitsRaw(*defender, def.after);
          view.RedrawCell(def.col, def.row);
          std::copy(std::begin(own), std::end(own), defender->units);
        }
        for (const SplashHit& h : splashHits)
          if (NRXCTroop* t = troops_.GetTroop(h.table, h.index); t && t->IsUsed()) {
            // A victim with nothing left keeps its old strengths here, so it stays on the map
            // until its own explosion is played and it is removed below.
            if (std::any_of(std::begin(h.strengths), std::end(h.strengths), [](int16_t v) { return v > 0; }))
              SetUnitsRaw(*t, h.strengths);
            view.RedrawCell(t->col, t->row);
          }
        if (attackerShown && (pair.CountUnitsAfter(0) == 0 || pair.selfDestruct))
          view.AnimateBombing(att.col, att.row, att.table, att.index);
        if (defenderShown && pair.IsTroop(1) && pair.CountUnitsAfter(1) == 0)
          view.AnimateBombing(def.col, def.row, def.table, def.index);
        if (misfire && !area && (defenderShown || pair.IsTroop(1))) view.AnimateExplosion(def.col, def.row);
        for (const auto& [table, index] : splashDestroyed)
          if (IsTroopSeenBy(viewer, table, index)) {
            const NRXCTroop* t = troops_.GetTroop(table, index);
            view.AnimateBombing(t->col, t->row, table, index);
          }
        removeSplashDestroyed();
      }
    }
  }

  // 14. What the display did not remove.
  removeSplashDestroyed();

  // 15. The defender back aboard.
  if (detachedSlot >= 0 && defender && defender->IsUsed()) {
    // Looked up afresh, as the carrier may have been among the splash victims. If it is gone, the
    // defender stays detached; otherwise the links are restored on both sides, with the one-based
    // values saved in step 12.
    NRXCTroop* carrier = troops_.GetTroop(carrierTable - 1, carrierIndex - 1);
    if (carrier && carrier->IsUsed()) {
      if (def.table == kCivilianSide)
        carrier->SetCarriedCivilian(detachedSlot, def.index);
      else
        carrier->SetCarried(detachedSlot, def.index);
      defender->flags |= kTroopCarried;
      defender->carrierTable = static_cast<uint8_t>(carrierTable);
      defender->carrierIndex = static_cast<uint16_t>(carrierIndex);
    }
  }

  // 16. Level badges of the splash victims.
  for (const LevelChange& c : levelChanges)
    if (const NRXCTroop* t = troops_.GetTroop(c.table, c.index))
      ShowLevelChange(c.table, c.index, t->col, t->row, c.before, c.after, 0);

  // 17. The results go into the troops.
  for (int i = 0; i < 2; ++i) {
    if (!pair.IsTroop(i)) continue;
    NRXCCombatPair::Entry& e = pair.entry[i];
    // Zeroing the strengths before ApplyEntry makes a self-destructed attacker count as wiped out
    // in the test below.
    if (i == 0 && pair.selfDestruct) std::fill(std::begin(e.after), std::end(e.after), 0);
    pair.ApplyEntry(i);
    ShowLevelChange(e.table, e.index, e.col, e.row, e.experienceBefore, e.experienceAfter, 0);
    if (pair.CountUnitsAfter(i) != 0) continue;
    if (i == 1) {
      // If the defender is the acting troop, it is not removed here even with no units left.
      if (!(e.table == ActingSide() && e.index == ActingTroop())) {
        TakeOffHex(*this, e.table, e.index);
        DestroyTroop(e.table, e.index, 0);
      }
    } else {
      // The attacker is not removed here either; only the side that brought it down is recorded.
      st.destroyedActingBy = def.side;
    }
  }

  // 18. Alliances and treaties the attack broke.
  if (pair.IsTroop(1) && !misfire && !hexAttack && Progress().phase != kPhaseMissile && att.side != def.side &&
      att.side >= 0 && att.side < kSideCount) {
    // The alliance is tested first, so one attack ends either an alliance or a treaty, not both.
    // Civilians have their own way out and no treaty to break.
    if (IsAllied(att.side, def.side)) {
      if (def.table == kCivilianSide)
        LeaveCivilianAlliance(att.side);
      else
        BreakAlliance(att.side);
    } else if (HasTreaty(att.side, def.side) && def.table != kCivilianSide) {
      BreakTreaty(att.side, def.side);
    }
  }

  // 19. End, and the requests put off while the battle ran.
  attackBusy = 0;
  // exchange reads and clears a request in one step, so one arriving at the same moment is neither
  // lost nor served twice. A pause during automatic play ends that mode; otherwise it asks the
  // computer player's thinking to pause.
  if (st.pauseDuringBattle.exchange(0)) {
    if (autoPlay.exchange(0)) {
      PostToMainWindow(kMsgCloseThinkProgress, 0, 0);
    } else {
      RequestThinkPause();
      if (view.IsThinkProgressOpen()) view.PostPauseToThinkProgress();
    }
  }
  if (st.quitDuringBattle.exchange(0)) PostToMainWindow(kMsgQuitAfterBattle, 0, 0);
}
