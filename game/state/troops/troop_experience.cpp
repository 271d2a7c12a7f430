// Experience of troops and my-troops: levels, grades, gains and the
// campaign's scaling.
#include <algorithm>

#include "game/state/game.h"

using namespace nrxc;

namespace {

// Entry i is the points at which level i starts. The entries must keep rising, because
// ExperienceProgress divides by the gap between neighbours.
constexpr int kExperienceFloors[6] = {0, 200, 500, 1000, 1700, 2500};
constexpr int kExperienceMax = 2550;

}  // namespace

int ExperienceThreshold(int level) { return kExperienceFloors[std::clamp(level, 0, 5)]; }

int ExperienceBonusPercent(int level) { return 100 + 10 * std::clamp(level, 0, 5); }

const char* ExperienceGradeName(int level) {
  static const char* const kNames[6] = {"Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "★"};
  return kNames[std::clamp(level, 0, 5)];
}

// Gives the progress inside the level in tens of points: 350 points at level 1 give 15 of 30. The
// top level returns 100 of 100 early, as it has no next floor to read.
void ExperienceProgressParts(int points, int* done, int* span) {
  const int level = ExperienceLevel(points);
  if (level >= 5) {
    *done = 100;
    *span = 100;
    return;
  }
  *done = (points - kExperienceFloors[level]) / 10;
  *span = (kExperienceFloors[level + 1] - kExperienceFloors[level]) / 10;
}

int ExperienceProgress(int points) {
  const int level = ExperienceLevel(points);
  if (level >= 5) return 100;
  const int floor = kExperienceFloors[level];
  return (points - floor) * 100 / (kExperienceFloors[level + 1] - floor);
}

// Divides a gain and rounds up, so a small gain never becomes nothing: 10 with divisor 3 gives 12
// / 3 = 4. Zero and losses come back unscaled.
int CampaignExperienceScale(int n, int divisor) {
  if (n <= 0) return n;
  // A campaign without a divisor leaves the gains as they are.
  if (divisor <= 0) divisor = 1;
  return std::max(1, (n + divisor - 1) / divisor);
}

// The table and index are checked here because GetTroop indexes its vectors directly.
int TroopExperienceLevel(const NRXCGame& game, int table, int index) {
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return 0;
  return game.Troops().GetTroop(table, index)->ExperienceLevel();
}

void NRXCTroop::SetExperience(int points, int force) {
  points = std::clamp(points, 0, kExperienceMax);
  if (force == 1 || distinction <= 0) {
    experience = static_cast<uint16_t>(points);
    return;
  }
  // A troop with a distinction can't fall below the floor of the level it holds: at level 2,
  // setting 450 stores 500. The level is read before the field is overwritten.
  experience = static_cast<uint16_t>(std::max(points, ExperienceThreshold(ExperienceLevel())));
}

void NRXCTroop::AddExperience(int n) {
  SetExperience(std::clamp(int{experience} + n, 0, kExperienceMax), 0);
}

namespace {

void AddScaled(const NRXCGame& game, NRXCTroop& troop, int n) {
  if (!game.RuleOption(kRuleExperience)) return;
  if (game.Progress().gameKind == 1) n = CampaignExperienceScale(n, game.campaignExperienceDivisor);
  troop.AddExperience(n);
}

}  // namespace

// Living units count in pairs, rounded up: 7 units give 4 * 10 = 40 before the campaign's scaling.
void NRXCTroop::AddExperienceForUnits(const NRXCGame& game) { AddScaled(game, *this, (LivingUnits() + 1) / 2 * 10); }
void NRXCTroop::AddExperience10(const NRXCGame& game) { AddScaled(game, *this, 10); }
void NRXCTroop::AddFireExperience(const NRXCGame& game) { AddScaled(game, *this, 50); }

int NRXCMyTroop::CountUnits() const {
  int n = 0;
  for (int i = 0; i < 10; ++i) n += UnitStrength(i) > 0;
  return n;
}

uint32_t NRXCMyTroop::GetPrice(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(WeaponId());
  if (!w) return 0;
  const uint32_t bonus = static_cast<uint32_t>(ExperienceBonusPercent(ExperienceLevel(Experience())));
  // Multiplying before dividing by 100 keeps the bonus exact: level 2, 8 units and price 500 give
  // 120 * 8 * 500 / 100 = 4800.
  return bonus * static_cast<uint32_t>(CountUnits()) * static_cast<uint32_t>(w->price) / 100;
}

void NRXCMyTroop::SetExperience(int points, int force) {
  points = std::clamp(points, 0, 0xFFFF);
  // Unlike NRXCTroop, the level's floor holds here for each unforced change, with no distinction
  // needed.
  if (force != 1) points = std::max(points, ExperienceThreshold(ExperienceLevel(Experience())));
  bytes[58] = static_cast<uint8_t>(points & 0xFF);
  bytes[59] = static_cast<uint8_t>(points >> 8);
}
