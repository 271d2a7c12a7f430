#include "game/state/master/weapon.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

const char* const kWeaponTypeNames[kWeaponTypeCount] = {
    "要撃機",       "戦闘機",     "戦闘攻撃機",   "攻撃機",       "VTOL",         "爆撃機",
    "電子戦機",     "早期警戒機", "偵察機",       "対潜哨戒機",   "輸送機",       "給油機",
    "弾道弾迎撃機", "攻撃ﾍﾘ",     "兵員輸送ﾍﾘ",   "大型輸送ﾍﾘ",   "偵察ﾍﾘ",       "対潜哨戒ﾍﾘ",
    "対潜哨戒ﾍﾘ",   "主力戦車",   "歩兵戦闘車",   "兵員輸送車",   "偵察車",       "戦車駆逐車",
    "自走砲",       "牽引野砲",   "自走ﾛｹｯﾄ砲",   "対地ﾐｻｲﾙ車両", "対空車両",     "牽引対空砲",
    "自走対空ﾐｻｲﾙ", "対空ﾐｻｲﾙ車両", "対艦ﾐｻｲﾙ車両", "弾道ﾐｻｲﾙ車両", "弾頭",       "ﾚｰﾀﾞｰ車両",
    "補給車",       "歩兵",       "工作部隊",     "司令部",       "戦艦",         "ﾐｻｲﾙ巡洋艦",
    "巡洋艦",       "ﾐｻｲﾙ駆逐艦", "駆逐艦",       "ﾌﾘｹﾞｰﾄ",       "ｺﾙﾍﾞｯﾄ",       "高速ﾐｻｲﾙ艇",
    "空母",         "ﾍﾘ空母",     "揚陸艦",       "ﾎﾊﾞｰｸﾗﾌﾄ",     "輸送艦",       "補給艦",
    "潜水艦",       "戦略型潜水艦", "特殊潜航艇",
};

const char* const kLayerNames[6] = {"超高空", "高空", "低空", "地上", "海上", "海中"};

const char* const kCarryClassNames[kCarryClassNameCount] = {
    "なし", "艦載機", "VTOL", "ヘリ", "重車両", "車両", "軽車両", "歩兵", "ホバークラフト",
};
const uint8_t kCarryClassBits[kCarryClassNameCount] = {0,    0x80, 0x40, 0x20, 0x10,
                                                       0x08, 0x04, 0x02, 0x01};

uint8_t ParseCarryAcceptMask(const char* text) {
  static const char* const kWords[] = {"艦載", "VTOL", "ヘリ", "重車両", "車両",
                                       "軽車両", "歩兵", "ホバー", "なし"};
  static const uint8_t kMasks[] = {0xE0, 0x60, 0x20, 0x1E, 0x0E, 0x06, 0x02, 0x01, 0x00};
  int word = LookupName(text, kWords, 9);
  if (word >= 0) return kMasks[word];
  uint8_t mask = 0;
  std::size_t length = std::strlen(text);
  for (int i = 0; i < 8; ++i)
    if (std::size_t(i) < length && text[i] == '1') mask |= uint8_t(0x80u >> i);
  return mask;
}

int WeaponPlatformClass(const NRXCWeapon& weapon) {
  if (weapon.layer <= 2) {
    if (weapon.weaponType == 4) return 1;
    if (weapon.weaponType >= 13 && weapon.weaponType <= 18) return 2;
    return 0;
  }
  if (weapon.moveType == 22 || weapon.moveType == 23) return 5;
  return weapon.layer == 3 ? 3 : 4;
}

bool IsSelectableWeaponType(int type, bool simpleMode) {
  static const int kNever[] = {0, 15, 18, 41, 43, 56};
  static const int kNotInSimple[] = {2, 7, 12, 20, 25, 27, 29, 30, 33, 34, 39, 44, 46, 49, 55};
  if (type < 0 || type >= kWeaponTypeCount) return false;
  for (int t : kNever)
    if (t == type) return false;
  if (simpleMode)
    for (int t : kNotInSimple)
      if (t == type) return false;
  return true;
}

namespace {

int LookupOrZero(const char* field, const char* const* names, int count) {
  int i = LookupName(field, names, count);
  return i < 0 ? 0 : i;
}

// One warning for the lines of a weapon file that were not read: what was
// wrong with them, how many and the first (lines counted from 0).
void ReportRefusedLines(const char* fileName, const char* what, int count, int firstLine) {
  if (count <= 0) return;
  char text[200];
  std::snprintf(text, sizeof text, "兵器データ %s に%sがあります（%d件、最初は%d件目）。\nその兵器は読み込みません。",
                fileName, what, count, firstLine + 1);
  MessageBoxA(nullptr, text, "警告", MB_OK | MB_ICONWARNING);
}

}  // namespace

void NRXCMasterData::LoadWeapons(int userFlag) {
  namespace c = weapon_columns;
  const bool user = userFlag != 0;
  const char* fileName = user ? "uweapon.dat" : (simpleMode == 1 ? "sweapon.dat" : "weapon.dat");
  std::string path;
  BuildDataPath(path, fileName, kDataFolderProgramAlt);
  if (!DataFileExists(path)) {
    if (user) return;
    ReportMissingMasterFile("兵器データ weapon.dat が見つかりません");
  }
  if (!CheckMasterFileSize(path, kMaxWeaponFile, (std::string("兵器データ ") + fileName).c_str(), !user)) return;
  NRXCTextFile file;
  file.Open(path.c_str(), kMaxWeaponFile);
  std::vector<NRXCWeapon>& table = user ? userWeapons : weapons;
  int lineCounter = 0;
  int badIdLine = -1, badIdCount = 0;
  int cutLine = -1, cutCount = 0;
  bool overflow = false;
  ForEachCommaLine(file, [&](std::vector<char*>& f) {
    const int line = lineCounter++;
    // Every column up to the first optional display id belongs to a weapon; a
    // line that ends before it was cut (a file cut short, most often) and
    // would make a weapon of empty fields.
    if (f.size() < std::size_t(c::kMinimumCount)) {
      if (cutCount++ == 0) cutLine = line;
      return;
    }
    // The index holds 16-bit positions.
    if (table.size() >= 0xFFFF) {
      overflow = true;
      return;
    }
    NRXCWeapon w;
    std::memset(&w, 0, sizeof w);
    int id = ParseDecimal(FieldAt(f, c::kId));
    if (user) {
      if (id >= kWeaponSavedIdBase && id < kWeaponUserIdBase) id += kWeaponSavedIdBase;
      // The player's ids live in 10000-14999: any other would reach another
      // table through the index.
      if (id < kWeaponUserIdBase || id >= kWeaponIdLimit) {
        if (badIdCount++ == 0) badIdLine = line;
        return;
      }
      w.listNumber = uint16_t(id);
    } else {
      if (id < 0 || id >= kWeaponSavedIdBase) {
        if (badIdCount++ == 0) badIdLine = line;
        return;
      }
      w.listNumber = uint16_t(line);
    }
    w.id = uint16_t(id);
    CopyToField(w.name, sizeof w.name, FieldAt(f, c::kName));
    w.inProduct = IsMarkField(FieldAt(f, c::kInProduct)) ? 1 : 0;
    w.layer = uint8_t(LookupOrZero(FieldAt(f, c::kLayer), kLayerNames, 6));
    w.moveType = uint8_t(LookupOrZero(FieldAt(f, c::kMoveType), kMoveTypeNames, kMoveTypeCount));
    w.weaponType = uint8_t(LookupOrZero(FieldAt(f, c::kWeaponType), kWeaponTypeNames, kWeaponTypeCount));
    w.unitsPerTroop = uint8_t(ParseDecimal(FieldAt(f, c::kUnits)));
    w.strengthPerUnit = uint8_t(ParseDecimal(FieldAt(f, c::kStrength)));
    w.productionTurns = uint8_t(ParseDecimal(FieldAt(f, c::kProductionTurns)));
    w.detection = uint8_t(ParseDecimal(FieldAt(f, c::kDetection)));
    w.concealedDetection = uint8_t(ParseDecimal(FieldAt(f, c::kConcealedDetection)));
    w.secondDetection = uint8_t(ParseDecimal(FieldAt(f, c::kSecondDetection)));
    w.coverageRadius = uint8_t(ParseDecimal(FieldAt(f, c::kCoverage)));
    static const struct {
      int column;
      uint16_t bit;
    } kAttributeColumns[] = {
        {c::kAttrColumn15, kWeaponColumn15},       {c::kAttrCapture, kWeaponCaptures},
        {c::kAttrStructure, kWeaponStructureWork}, {c::kAttrEngineering, kWeaponEngineering},
        {c::kAttrAirborne, kWeaponAirborne},       {c::kAttrProducible, kWeaponProducible},
        {c::kAttrArmoured, kWeaponArmoured},       {c::kAttrMineClear, kWeaponClearsLandMines},
        {c::kAttrMineSweep, kWeaponSweepsSeaMines},
    };
    for (const auto& a : kAttributeColumns)
      if (IsMarkField(FieldAt(f, a.column))) w.attributes |= a.bit;
    w.nightPercent = uint8_t(ParseDecimal(FieldAt(f, c::kNight)));
    for (int l = 0; l < 6; ++l) {
      w.sight[l] = uint8_t(ParseDecimal(FieldAt(f, c::kSight + l)));
      w.interception[l] = uint8_t(ParseDecimal(FieldAt(f, c::kInterception + l)));
    }
    w.price = ParseDecimal(FieldAt(f, c::kPrice));
    for (int k = 0; k < kWeaponCarrySlotCount; ++k) {
      w.carryAccept[k] = ParseCarryAcceptMask(FieldAt(f, c::kCarry + 2 * k));
      w.carryCapacity[k] = uint8_t(ParseDecimal(FieldAt(f, c::kCarry + 2 * k + 1)));
    }
    int carry = LookupName(FieldAt(f, c::kCarryClass), kCarryClassNames, kCarryClassNameCount);
    w.carryClass = carry < 0 ? 0 : kCarryClassBits[carry];
    if (std::strcmp(FieldAt(f, c::kLandingShip), "揚陸艦") == 0) w.attributes |= kWeaponLandingShip;
    for (int k = 0; k < kWeaponEvasionClassCount; ++k)
      w.evasion[kWeaponEvasionColumnClass[k]] = uint16_t(ParseDecimal(FieldAt(f, c::kEvasion + k)));
    if (IsMarkField(FieldAt(f, c::kSupplierVehicle))) w.supplierClasses |= kSupplierVehicle;
    if (IsMarkField(FieldAt(f, c::kSupplierTanker))) w.supplierClasses |= kSupplierTanker;
    if (IsMarkField(FieldAt(f, c::kSupplierShip))) w.supplierClasses |= kSupplierShip;
    w.defaultPack = uint8_t(ParseDecimal(FieldAt(f, c::kDefaultPack)));
    int base = ParseDecimal(FieldAt(f, c::kBaseWeapon));
    w.baseWeapon = uint16_t(!user && base != 0 ? base + 1 : base);
    for (int s = 0; s < kWeaponSlotCount; ++s) {
      NRXCArmamentSlot& slot = w.slots[s];
      CopyToField(slot.name, sizeof slot.name, FieldAt(f, c::kSlots + 4 * s));
      CopyToField(slot.secondName, sizeof slot.secondName, FieldAt(f, c::kSlots + 4 * s + 1));
      slot.shots = uint8_t(ParseDecimal(FieldAt(f, c::kSlots + 4 * s + 2)));
      if (slot.name[0] == '\0') continue;
      int armament = FindArmamentByNames(slot.name, slot.secondName, user, -1);
      if (armament == 0) {
        char text[128];
        std::snprintf(text, sizeof text, "一致する武装がみつかりませんでした。\n%s %s", slot.name,
                      slot.secondName);
        MessageBoxA(nullptr, text, w.name, MB_OK);
      }
      slot.armamentId = uint16_t(armament);
    }
    for (int p = 0; p < kWeaponPackCount; ++p) {
      NRXCWeaponPack& pack = w.packs[p];
      const int col = c::kPacks + 9 * p;
      for (int s = 0; s < kWeaponSlotCount; ++s) pack.ammo[s] = uint8_t(ParseDecimal(FieldAt(f, col + s)));
      pack.movePoints = uint8_t(ParseDecimal(FieldAt(f, col + 5)));
      pack.secondMovePoints = uint8_t(ParseDecimal(FieldAt(f, col + 6)));
      pack.countermeasure = uint8_t(ParseDecimal(FieldAt(f, col + 7)));
      pack.fuel = uint16_t(ParseDecimal(FieldAt(f, col + 8)));
    }
    w.pictureId = uint16_t(ParseDecimal(FieldAt(f, c::kPictureId)));
    for (int k = 0; k < 7; ++k) {
      std::size_t column = c::kDisplayIds + k;
      // Columns 135-137 are optional and repeat 132-134.
      if (k >= 4 && column >= f.size())
        w.displayIds[k] = w.displayIds[k - 3];
      else
        w.displayIds[k] = uint16_t(ParseDecimal(FieldAt(f, column)));
    }
    w.textId = user ? uint16_t(ParseDecimal(FieldAt(f, c::kTextId))) : w.id;
    table.push_back(w);
    weaponIndex[w.id] = uint16_t(table.size());
  });
  if (overflow) {
    char text[160];
    std::snprintf(text, sizeof text, "兵器データ %s の件数が多すぎます。\n%d件目以降は読み込みません。",
                  fileName, 0xFFFF + 1);
    MessageBoxA(nullptr, text, "警告", MB_OK | MB_ICONWARNING);
  }
  ReportRefusedLines(fileName, "途中で切れた行", cutCount, cutLine);
  ReportRefusedLines(fileName, "範囲外の兵器ID", badIdCount, badIdLine);
}

