// The record of one fight: attacker (entry 0) and defender (entry 1), where
// they stand, what each fires, the forecast, and each side's ten unit
// strengths and experience before and after. The game holds one pair for
// the attack in progress (NRXCGame::CombatPair); the attack resolution and
// the computer player's estimates use short-lived local pairs.
//
// An entry is empty exactly when its table is kEmptyTable (the attack aims
// at a hex); it is a troop exactly when its table is neither empty nor
// negative. Setting an entry clears the self-destruct byte.
#pragma once
#include <cstdint>

class NRXCGame;

class NRXCCombatPair {
 public:
  static constexpr int kEmptyTable = 250;
  static constexpr int kNothing = -1;
  // Tables above this are targets that are no troop (the index is the
  // packed hex).
  static constexpr int kLastTroopTable = 108;

  struct Entry {
    int16_t table = kEmptyTable;
    int16_t index = 0;
    int16_t side = 0;
    int16_t weapon = 0;
    int16_t slot = -1;
    int32_t col = 0;
    int32_t row = 0;
    int16_t hit = 0;
    int16_t hitRaw = 0;
    int16_t hitBonus = 0;
    int16_t evasion = 0;
    int16_t evasionRaw = 0;
    int16_t damage = 0;
    int16_t shots = 0;
    int16_t shooters = 0;
    int16_t before[10] = {};
    int16_t after[10] = {};
    int16_t experienceBefore = 0;
    int16_t experienceAfter = 0;
    uint8_t mode = 0;   // attacker: 1 moves before it attacks
    uint8_t known = 0;  // defender: the attacking side knows it
    int32_t details[8] = {};
  };

  explicit NRXCCombatPair(NRXCGame* game = nullptr) : game_(game) {}
  void SetGame(NRXCGame* game) { game_ = game; }
  NRXCGame* Game() const { return game_; }

  Entry entry[2];
  uint8_t selfDestruct = 0;

  bool IsEmpty(int i) const { return entry[i].table == kEmptyTable; }
  bool IsTroop(int i) const { return entry[i].table != kEmptyTable && entry[i].table >= 0; }

  void SetEntry(int i, int table, int index);
  void SetAttacker(int table, int index, int col, int row, int mode);
  void SetAttackerTroop(int table, int index) { SetEntry(0, table, index); }
  void SetDefender(int table, int index) { SetEntry(1, table, index); }
  // An empty defender: the attack aims at the hex.
  void SetDefenderHex(int col, int row);
  void RefreshEntry(int i);
  void LimitShootersToSurvivors(int i) { entry[i].shooters = static_cast<int16_t>(CountUnitsAfter(i)); }
  int CountUnitsBefore(int i) const;
  int CountUnitsAfter(int i) const;
  // The troop's strength on the 0-10 scale with the stored strengths; the
  // troop's own strengths are left as they are.
  int StrengthBefore(int i) const;
  int StrengthAfter(int i) const;

  void Prepare();
  void Forecast();
  void ForecastSplash();
  // Writes entry i's results into its troop (a troop entry only).
  void ApplyEntry(int i);

 private:
  int StrengthOf(int i, const int16_t* strengths) const;
  NRXCGame* game_;
};

// The eight forecast values of each entry for the attack-weapon window.
void FillForecastDetails(NRXCCombatPair& pair);

// The target class that entry i's weapons aim at, as the attack windows mark
// the slots that can reach it: that of the other entry's troop, or 3 (a
// hex) while the other entry is no troop.
int OpponentTargetClass(const NRXCGame& game, const NRXCCombatPair& pair, int i);

// Packs a hex as non-troop targets carry it: column low byte, row high.
constexpr int PackHex(int col, int row) { return (col & 0xFF) | ((row & 0xFF) << 8); }
