// The history's fight recorders fed from a combat pair.
#include "game/rules/combat_pair.h"
#include "game/state/history/history.h"

namespace {

// Flattens the pair into the history's own record. An entry that is no troop gets table and index
// -1, but its hex is still copied, so a fight aimed at bare ground keeps its place.
NRXCHistoryFight FightOf(const NRXCCombatPair& pair) {
  NRXCHistoryFight f;
  for (int i = 0; i < 2; ++i) {
    const NRXCCombatPair::Entry& e = pair.entry[i];
    f.table[i] = pair.IsTroop(i) ? e.table : -1;
    f.index[i] = pair.IsTroop(i) ? e.index : -1;
    f.col[i] = e.col;
    f.row[i] = e.row;
    f.unitsBefore[i] = pair.CountUnitsBefore(i);
    f.unitsAfter[i] = pair.CountUnitsAfter(i);
    f.strengthBefore[i] = pair.StrengthBefore(i);
    f.strengthAfter[i] = pair.StrengthAfter(i);
  }
  // Visibility is kept only on the defender's entry, so index 1 is right here.
  f.attackerSawTarget = pair.entry[1].known != 0;
  return f;
}

}  // namespace

void NRXCHistory::LogSelfDestruct(const NRXCCombatPair& pair) { LogSelfDestruct(FightOf(pair)); }

void NRXCHistory::LogBattle(const NRXCCombatPair& pair, bool oneWay, bool friendlyFire) {
  LogBattle(FightOf(pair), oneWay, friendlyFire);
}

void NRXCHistory::LogGroundAttack(const NRXCCombatPair& pair, bool friendlyFire) {
  // The target hex comes from entry 1, which holds one even when it is no troop.
  LogGroundAttack(FightOf(pair), pair.entry[1].col, pair.entry[1].row, friendlyFire);
}
