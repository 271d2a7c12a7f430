#include "game/state/master/armament.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

const char* const kTargetClassNames[kTargetClassCount] = {
    "超高空", "航空機", "ヘリ", "装甲硬", "艦船", "潜水艦", "装甲軟", "弾道ミサイル", "巡航ミサイル",
};

const char* const kArmamentKindNames[kArmamentKindCount] = {
    "通常", "ﾐｻｲﾙ", "巡航ﾐｻｲﾙ", "弾道ﾐｻｲﾙ", "対空", "魚雷", "補給",
    "大砲", "爆弾", "弾頭",     "ECM",      "工作", "自爆",
};

namespace {

NRXCArmament ParseArmamentLine(const std::vector<char*>& f) {
  namespace c = armament_columns;
  NRXCArmament a;
  std::memset(&a, 0, sizeof a);
  CopyToField(a.name, sizeof a.name, FieldAt(f, c::kName));
  CopyToField(a.secondName, sizeof a.secondName, FieldAt(f, c::kSecondName));
  a.range = uint8_t(ParseDecimal(FieldAt(f, c::kRange)));
  a.damage = uint8_t(ParseDecimal(FieldAt(f, c::kDamage)));
  for (int k = 0; k < kTargetClassCount; ++k)
    a.hit[kArmamentHitColumnClass[k]] = uint8_t(ParseDecimal(FieldAt(f, c::kHit + k)));
  a.buildingDamage = uint8_t(ParseDecimal(FieldAt(f, c::kBuildingDamage)));
  int kind = LookupName(FieldAt(f, c::kKind), kArmamentKindNames, kArmamentKindCount);
  if (kind >= 0) a.kind = uint8_t(kind);
  a.ammoPrice = uint16_t(ParseDecimal(FieldAt(f, c::kAmmoPrice)));
  // Columns 16-22 set bits 0-4, 6 and 7.
  static const uint16_t kBits[7] = {kArmamentAdjacent, kArmamentBeyondAdjacent, kArmamentSplash,
                                    kArmamentOnAttack, kArmamentOnDefence,     kArmamentGuided,
                                    kArmamentSpecial};
  for (int k = 0; k < 7; ++k)
    if (IsMarkField(FieldAt(f, c::kAttributes + k))) a.attributes |= kBits[k];
  a.launchedWeapon = uint16_t(ParseDecimal(FieldAt(f, c::kLaunchedWeapon)));
  a.reloadTurns = uint8_t(ParseDecimal(FieldAt(f, c::kReloadTurns)));
  return a;
}

bool SameNames(const NRXCArmament& a, const char* name, const char* secondName) {
  return std::strcmp(a.name, name) == 0 && std::strcmp(a.secondName, secondName) == 0;
}

}  // namespace

void NRXCMasterData::LoadArmaments(int userFlag) {
  std::string path;
  BuildDataPath(path, userFlag != 0 ? "uwarm.dat" : "warm.dat", kDataFolderProgram);
  LoadArmamentsFrom(path, userFlag);
}

void NRXCMasterData::LoadArmamentsFrom(const std::string& path, int userFlag) {
  const bool user = userFlag != 0;
  const char* fileName = user ? "uwarm.dat" : "warm.dat";
  if (!DataFileExists(path)) {
    if (user) return;
    ReportMissingMasterFile("兵装データ warm.dat が見つかりません");
  }
  if (!CheckMasterFileSize(path, kMaxArmamentFile, (std::string("兵装データ ") + fileName).c_str(), !user)) return;
  NRXCTextFile file;
  file.Open(path.c_str(), kMaxArmamentFile);
  std::vector<NRXCArmament>& table = user ? userArmaments : armaments;
  // Standard ids run 1-19999, the player's 40000-59999.
  const std::size_t capacity = user ? std::size_t(kArmamentIdLimit - kArmamentUserIdBase)
                                    : std::size_t(kArmamentSavedIdBase - 1);
  bool overflow = false;
  ForEachCommaLine(file, [&](std::vector<char*>& fields) {
    if (table.size() >= capacity) {
      overflow = true;
      return;
    }
    table.push_back(ParseArmamentLine(fields));
    std::size_t n = table.size();
    armamentIndex[user ? kArmamentUserIdBase - 1 + n : n] = uint16_t(n);
  });
  if (overflow) {
    char text[160];
    std::snprintf(text, sizeof text, "兵装データ %s の件数が多すぎます。\n%d件目以降は読み込みません。",
                  fileName, int(capacity) + 1);
    MessageBoxA(nullptr, text, "警告", MB_OK | MB_ICONWARNING);
  }
}

int NRXCMasterData::FindArmamentByNames(const char* name, const char* secondName, bool includeUser,
                                  int excludedId) const {
  for (std::size_t k = 0; k < armaments.size(); ++k) {
    int id = int(k) + 1;
    if (id != excludedId && SameNames(armaments[k], name, secondName)) return id;
  }
  for (std::size_t k = 0; k < savedArmaments.size(); ++k) {
    int id = kArmamentSavedIdBase + int(k);
    if (id >= kArmamentUserIdBase) break;
    if (id != excludedId && SameNames(savedArmaments[k], name, secondName)) return id;
  }
  if (includeUser) {
    // The player's ids with an index entry are exactly 40000 up to the
    // table's size.
    for (std::size_t k = 0; k < userArmaments.size(); ++k) {
      int id = kArmamentUserIdBase + int(k);
      if (id >= kArmamentIdLimit) break;
      if (id != excludedId && SameNames(userArmaments[k], name, secondName)) return id;
    }
  }
  return 0;
}
