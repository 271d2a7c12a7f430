#include "game/state/master/land_type.h"

#include <cstring>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

const char* const kTerrainKindNames[kTerrainKindCount] = {
    "基本地形", "河川",   "深い河", "凍結河川", "雪原",     "浅瀬",         "海",
    "トーチカ", "荒地",   "道路",   "仮設橋",   "建物",     "首都",         "大都市",
    "中都市",   "小都市", "空港",   "港",       "工場",     "基地",         "橋",
    "油田",     "原発",   "ミサイル基地", "兵器工場", "ダム", "トンネル", "要塞",
};

const char* const kMoveTypeNames[kMoveTypeCount] = {
    "超高空",     "高空",       "低空",       "キャタピラA", "キャタピラB", "キャタピラC",
    "キャタピラD", "キャタピラE", "キャタピラF", "車両A",       "車両B",       "車両C",
    "車両D",      "車両E",      "歩兵A",      "歩兵B",       "歩兵C",       "海上A",
    "海上B",      "海上C",      "海中A",      "海中B",       "ホバークラフト", "ホバークラフトB",
};

namespace {

NRXCLandType ParseLandLine(const std::vector<char*>& f) {
  namespace c = land_columns;
  NRXCLandType t;
  std::memset(&t, 0, sizeof t);
  CopyToField(t.name, sizeof t.name, FieldAt(f, c::kName));
  t.id = uint8_t(ParseDecimal(FieldAt(f, c::kId)));
  int kind = LookupName(FieldAt(f, c::kKind), kTerrainKindNames, kTerrainKindCount);
  if (kind >= 0) t.kind = uint8_t(kind);
  for (int m = 0; m < kMoveTypeCount; ++m) {
    t.moveCost[m] = uint8_t(ParseDecimal(FieldAt(f, c::kMoveCost + m)));
    t.evasion[m] = uint8_t(ParseDecimal(FieldAt(f, c::kEvasion + m)));
  }
  t.destructionDurability = uint8_t(ParseDecimal(FieldAt(f, c::kDestruction)));
  t.maxDurability = uint8_t(ParseDecimal(FieldAt(f, c::kMaxDurability)));
  t.captureDurability = uint8_t(ParseDecimal(FieldAt(f, c::kCapture)));
  uint16_t* masks[5] = {&t.fuelClasses, &t.ammoClasses, &t.replenishClasses, &t.repairClasses,
                        &t.productionClasses};
  for (int g = 0; g < 5; ++g)
    for (int k = 0; k < 6; ++k)
      if (StartsWithMark(FieldAt(f, c::kMasks + 6 * g + k))) *masks[g] |= uint16_t(1u << k);
  for (int l = 0; l < kLayerCount; ++l) t.sight[l] = uint8_t(ParseDecimal(FieldAt(f, c::kSight + l)));
  t.storage = uint8_t(ParseDecimal(FieldAt(f, c::kStorage)));
  t.income = uint16_t(ParseDecimal(FieldAt(f, c::kIncome)));
  t.overviewPicture = uint16_t(ParseDecimal(FieldAt(f, c::kOverview)));
  t.tilePicture = uint16_t(ParseDecimal(FieldAt(f, c::kTile)));
  for (int b = 0; b < 8; ++b)
    if (IsMarkField(FieldAt(f, c::kFlags + b))) t.flags |= uint8_t(1u << b);
  for (int b = 0; b < 2; ++b)
    if (IsMarkField(FieldAt(f, c::kMines + b))) t.mineFlags |= uint8_t(1u << b);
  return t;
}

}  // namespace

void NRXCMasterData::LoadLand() {
  std::string path;
  BuildDataPath(path, "land.dat", kDataFolderProgramAlt);
  if (!DataFileExists(path)) ReportMissingMasterFile("地形データ land.dat が見つかりません");
  CheckMasterFileSize(path, kMaxLandFile, "地形データ land.dat", true);
  NRXCTextFile file;
  file.Open(path.c_str(), kMaxLandFile);
  ForEachCommaLine(file, [&](std::vector<char*>& fields) {
    // Map cells hold the terrain index in a byte.
    if (landTypes.size() < 256) landTypes.push_back(ParseLandLine(fields));
  });

  roadTerrain = 0;
  bigCityTerrain = -1;
  pillboxTerrain = 0;
  wastelandTerrain = 0;
  bridgeTerrain = 0;
  riverTerrain = 0;
  deepRiverTerrain = 0;
  frozenRiverTerrain = 0;
  snowfieldTerrain = 0;
  seaTerrain = 0;
  for (int i = 0; i < int(landTypes.size()); ++i) {
    switch (landTypes[i].kind) {
      case kTerrainRoad: roadTerrain = i; break;
      case kTerrainBigCity: bigCityTerrain = i; break;
      case kTerrainPillbox: pillboxTerrain = i; break;
      case kTerrainWasteland: wastelandTerrain = i; break;
      case kTerrainBridge: bridgeTerrain = i; break;
      case kTerrainRiver: riverTerrain = i; break;
      case kTerrainDeepRiver: deepRiverTerrain = i; break;
      case kTerrainFrozenRiver: frozenRiverTerrain = i; break;
      case kTerrainSnowfield: snowfieldTerrain = i; break;
      case kTerrainSea: seaTerrain = i; break;
      case kTerrainShallows: shallowsTerrain = i; break;
      case kTerrainMissileBase: missileBaseTerrain = i; break;
      default: break;
    }
  }
  if (!landTypes.empty()) bridgeTileBase = landTypes[bridgeTerrain].tilePicture;
}

const NRXCLandType* NRXCMasterData::LandType(int index) const {
  if (index < 0 || index >= int(landTypes.size())) return nullptr;
  return &landTypes[index];
}
