/*
 * Gathers small services of the game state: save extensions, refill prices, keyed sorting, the
 * anthem and music lists, the test whether a platform class may stay in a hex, and the player's
 * stored troops. LoadAnthems has to run before EnumBgmFiles, which leaves the anthem waves out of
 * the music list. The stored troops live in a fixed array that LoadMyTroops fills and SaveMyTroops
 * writes back; changes in between stay in memory. Simple mode selects both their file and their
 * capacity.
 */
#include "game/state/small_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/troops/building.h"
#include "game/state/sides/side.h"
#include "game/state/state_constants.h"
#include "game/state/troops/troop.h"
#include "game/state/game.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

// Simple mode overrides everything else. From a scenario map, scenario games and plain map games
// share v5s, so that extension alone does not tell the game kind.
const char* SaveExtensionFor(bool simpleMode, int gameKind, bool fromScenarioMap) {
  if (simpleMode) return "k5x";
  if (gameKind == 1) return fromScenarioMap ? "v5c" : "k5c";
  if (gameKind == 2) return fromScenarioMap ? "v5s" : "k5s";
  return fromScenarioMap ? "v5s" : "k5n";
}

// Prices the added units as a share of a full troop at the side's percentage rate. Ten units per
// troop at price 50 and rate 120 make 600, so adding 3 of 10 costs 180. Units beyond a full troop
// are not charged, a fullUnits of 0 counts as 1 to keep the division valid, and the result is
// never below 1.
int TroopRefillCost(const NRXCWeapon& weapon, const NRXCSide& side, int unitsToAdd, int fullUnits) {
  const int b = fullUnits == 0 ? 1 : fullUnits;
  const int m = std::min(unitsToAdd, b);
  // 64-bit products: prices come from the weapon file.
  int64_t c = int64_t(weapon.unitsPerTroop) * side.priceRate * weapon.price / 100;
  if (c < 1) c = 1;
  int64_t cost = int64_t(m) * c / b;
  return int(std::clamp<int64_t>(cost, 1, INT32_MAX));
}

const char* GetDifficultyStars(int level) {
  static const char* const kStars[6] = {"☆☆☆☆☆", "★☆☆☆☆", "★★☆☆☆",
                                        "★★★☆☆", "★★★★☆", "★★★★★"};
  return kStars[std::clamp(level, 0, 5)];
}

const char* const kAiPolicyNames[kAiPolicyCount] = {"侵攻重視", "防御重視", "攻防均等"};

// An entry holds 23 four-byte values in bytes 0-91, low byte first, followed by one two-byte value
// at 92. An index outside 0-22 reads as 0 and is ignored by SetValue.
int32_t NRXCMyTroop::Value(int i) const {
  if (i < 0 || i >= 23) return 0;
  return GetS32(bytes + 4 * i);
}

void NRXCMyTroop::SetValue(int i, int32_t v) {
  if (i < 0 || i >= 23) return;
  for (int k = 0; k < 4; ++k) bytes[4 * i + k] = uint8_t(uint32_t(v) >> (8 * k));
}

int16_t NRXCMyTroop::LastValue() const { return GetS16(bytes + 92); }

void NRXCMyTroop::SetLastValue(int16_t v) {
  bytes[92] = uint8_t(v);
  bytes[93] = uint8_t(uint16_t(v) >> 8);
}

bool CompareKeyedItemAscending(const NRXCKeyedItem& a, const NRXCKeyedItem& b) {
  return a.key < b.key;
}

bool CompareKeyedItemDescending(const NRXCKeyedItem& a, const NRXCKeyedItem& b) {
  return b.key < a.key;
}

// A selection sort in which a later item replaces the chosen one unless the chosen one compares
// strictly before it. Of two equal keys the later therefore comes first, and three equal items A,
// B, C end as C, A, B. std::sort or a stable sort would give ties another order.
void SortKeyedItems(std::vector<NRXCKeyedItem>& items,
                    bool (*compare)(const NRXCKeyedItem&, const NRXCKeyedItem&)) {
  const std::size_t n = items.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t chosen = i;
    for (std::size_t k = i + 1; k < n; ++k)
      if (!compare(items[chosen], items[k])) chosen = k;
    if (chosen != i) std::swap(items[chosen], items[i]);
  }
}

namespace {

// ASCII letters made lower-case; Shift-JIS characters stay whole.
std::string LowerAscii(const char* text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = uint8_t(out[i]);
    // The second byte of a Shift-JIS character can have the value of a capital letter, as in ア
    // (0x83 0x41). Lowering it would turn the character into another one, so both bytes are
    // skipped.
    if (IsSjisLeadByte(c)) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') out[i] = char(c - 'A' + 'a');
  }
  return out;
}

std::string MyTroopPath(bool simple) {
  std::string path;
  return BuildDataPath(path, simple ? "mytroop_simple.dat" : "mytroop.dat", kDataFolderProgram);
}

}  // namespace

// ---- Anthems and music ----

void NRXCGame::LoadAnthems() {
  anthemNames.clear();
  anthemWaves.clear();
  std::string path;
  BuildDataPath(path, "anthem.lst", kDataFolderProgram);
  if (!DataFileExists(path)) return;
  NRXCTextFile file;
  file.Open(path.c_str());
  char line[NRXCTextFile::kLineBufferSize];
  std::vector<char*> f;
  while (!file.AtEnd()) {
    file.ReadLine(line, sizeof line);
    f.clear();
    // Lines without exactly two fields are dropped whole, which keeps names and waves at matching
    // indexes.
    if (SplitCommaLine(line, f) != 2) continue;
    anthemNames.push_back(f[0]);
    anthemWaves.push_back(LowerAscii(f[1]));
  }
}

// Compares byte for byte with the lower-cased list entries, so the path must come in lower case
// and with its folder, as EnumBgmFiles builds it.
bool NRXCGame::IsAnthemFile(const char* relativePath) const {
  for (const std::string& wave : anthemWaves)
    if (wave == relativePath) return true;
  return false;
}

// An index out of range gives the nearest entry, and an empty list a fixed default. The pointer
// belongs to the list and must not be kept across LoadAnthems.
const char* NRXCGame::AnthemWave(int i) const {
  if (anthemWaves.empty()) return "Japan1.wav";
  if (i < 0) i = 0;
  if (i >= int(anthemWaves.size())) i = int(anthemWaves.size()) - 1;
  return anthemWaves[i].c_str();
}

void NRXCGame::EnumBgmFiles() {
  bgmNames.clear();
  bgmPaths.clear();
  for (const char* pattern : {"*.wav", "*.mid"}) {
    std::string path;
    BuildDataPath(path, pattern, kDataFolderBgm);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      // In a do-while loop, continue goes to the condition, so the next file is still fetched
      // after a skipped one.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string name = LowerAscii(found.cFileName);
      std::string relative = "qpbgm\\" + name;
      if (IsAnthemFile(relative.c_str())) continue;
      bgmNames.push_back(name);
      bgmPaths.push_back(relative);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
}

const char* NRXCGame::GetSaveExtension(int gameKind, int fromMapFlag, int useRecordedFlag) const {
  // The flag in the progress record is consulted only when useRecordedFlag is 0; with other values
  // fromMapFlag alone decides.
  const bool fromMap = fromMapFlag == 1 || (useRecordedFlag == 0 && Progress().fromScenarioMap == 1);
  return SaveExtensionFor(simpleMode == 1, gameKind, fromMap);
}

int NRXCGame::CountSideTroopsOnMap(int table) const {
  int count = 0;
  for (int i = 0; i < GetTroopCount(table); ++i) {
    const NRXCTroop* t = GetTroop(table, i);
    if (t && t->IsOnMap() && !(t->flags & nrxc::kTroopInProduction)) ++count;
  }
  return count;
}

int NRXCGame::CountSideTroopsOffMap(int table) const {
  int count = 0;
  for (int i = 0; i < GetTroopCount(table); ++i) {
    const NRXCTroop* t = GetTroop(table, i);
    if (t && t->IsUsed() && ((t->flags & nrxc::kTroopInProduction) || !t->IsOnMap())) ++count;
  }
  return count;
}

int NRXCGame::GetQuickInfoMask() const {
  return (environment.showQuickTroop == 1 ? 1 : 0) | (environment.showQuickLand == 1 ? 2 : 0) |
         (environment.showQuickLabelBitmap == 1 ? 4 : 0);
}

namespace {

// Step 1 of the stay test: the hex is a place for the class.
bool IsPlaceForClass(const NRXCGame& game, int platformClass, int col, int row, bool landingShip) {
  const NRXCLandType* land = game.LandType(game.EffectiveTerrain(col, row));
  if (!land) return false;
  switch (platformClass) {
    case 0: return land->HasFlag(kTerrainFlagAircraftBase);
    case 1: return game.IsBaseHexClass1(col, row, -1);
    case 2: return game.IsBaseHexClass2(col, row, -1);
    case 3: return true;
    case 4: return land->kind == kTerrainPort || (landingShip && land->kind == kTerrainShallows);
    case 5:
      return land->kind == kTerrainPort || land->kind == kTerrainShallows || game.MoveCost(col, row, 14) > 0;
    default: return false;
  }
}

// Step 2 of the stay test: with rule option 6 off and 26 on, ownership does not matter. Otherwise
// a hex without a building passes, an unowned building refuses, and an owned one must belong to
// the side or an ally. Owner 3 means side 2; owner 0 is handled first because it has no side
// number.
bool MayStayByOwner(const NRXCGame& game, int col, int row, int side) {
  if (game.RuleOption(6) == 0 && game.RuleOption(26) != 0) return true;
  const int b = game.FindBuildingAt(col, row);
  if (b < 0) return true;
  const int owner = game.GetBuilding(b)->owner;
  if (owner == 0) return false;
  return owner - 1 == side || game.IsAllied(owner - 1, side);
}

}  // namespace

// Knows only the class, not the weapon, so class 4 is held to ports here; the weapon overload also
// admits landing ships to shallows.
bool NRXCGame::CanMoveClassEnterHex(int platformClass, int col, int row, int side) const {
  if (!IsOnMap(col, row)) return false;
  return IsPlaceForClass(*this, platformClass, col, row, false) && MayStayByOwner(*this, col, row, side);
}

bool NRXCGame::CanMoveClassEnter(const NRXCWeapon& weapon, int col, int row, int side) const {
  if (!IsOnMap(col, row)) return false;
  return IsPlaceForClass(*this, WeaponPlatformClass(weapon), col, row, weapon.HasAttribute(kWeaponLandingShip)) &&
         MayStayByOwner(*this, col, row, side);
}

const char* NRXCGame::AiPolicyName(int i) const {
  if (i < 0 || i >= kAiPolicyCount) return "";
  return kAiPolicyNames[i];
}

// ---- My troops ----

int NRXCGame::GetMyTroopCapacity() const {
  return simpleMode == 1 ? kMyTroopCapacitySimple : kMyTroopCapacity;
}

// The file starts with its entry size s, followed by the entries. Clearing the array first leaves
// slots zero when the file is absent, short or rejected. If s differs from the current entry size,
// the common part is copied: a longer entry is cut and a shorter one keeps zeros at its end.
void NRXCGame::LoadMyTroops() {
  std::memset(myTroops, 0, sizeof myTroops);
  std::string path = MyTroopPath(simpleMode == 1);
  if (!DataFileExists(path)) return;
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  if (bytes.size() < 4) return;
  uint32_t s = GetU32(bytes.data());
  if (s == 0 || s > 0x7FFFFFFF) return;
  // The Part's count (file size / s) may name more entries than the buffer
  // and the file hold: only whole entries present in both are read.
  std::size_t n = std::min<std::size_t>({bytes.size() / s, (bytes.size() - 4) / s,
                                         std::size_t(GetMyTroopCapacity())});
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(myTroops[i].bytes, bytes.data() + 4 + i * s, std::min<std::size_t>(s, kMyTroopEntrySize));
}

// Writes every slot up to the capacity, free ones included, so troops keep their slot numbers
// after reloading. The file follows simpleMode at the time of the call, so the mode must be the
// one the troops were loaded under.
void NRXCGame::SaveMyTroops() {
  std::vector<uint8_t> out;
  PutU32(out, kMyTroopEntrySize);
  for (int i = 0; i < GetMyTroopCapacity(); ++i)
    out.insert(out.end(), myTroops[i].bytes, myTroops[i].bytes + kMyTroopEntrySize);
  WriteWholeFile(MyTroopPath(simpleMode == 1), out);
}

NRXCMyTroop* NRXCGame::GetMyTroop(int i) {
  if (i < 0 || i >= GetMyTroopCapacity()) return nullptr;
  return &myTroops[i];
}

int NRXCGame::FindFreeMyTroopSlot() const {
  for (int i = 0; i < GetMyTroopCapacity(); ++i)
    if (!myTroops[i].IsUsed()) return i;
  return -1;
}

// Takes the lowest free slot and returns its index, or -1 when all are used. Only memory changes;
// SaveMyTroops makes the addition last.
int NRXCGame::AddMyTroop(const int32_t values[23], int16_t last) {
  int i = FindFreeMyTroopSlot();
  if (i < 0) return -1;
  for (int k = 0; k < 23; ++k) myTroops[i].SetValue(k, values[k]);
  myTroops[i].SetLastValue(last);
  return i;
}

// Leaves a gap instead of moving later entries up, so the other slot numbers stay valid.
void NRXCGame::ClearMyTroop(int i) {
  if (i < 0 || i >= GetMyTroopCapacity()) return;
  std::memset(myTroops[i].bytes, 0, kMyTroopEntrySize);
}
