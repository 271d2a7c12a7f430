#include "tools/lib/master_data_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "game/state/master/armament.h"
#include "game/state/master/land_type.h"
#include "game/state/master/product_def.h"
#include "game/state/master/product_type.h"
#include "game/state/master/rule_set.h"
#include "game/state/master/weapon.h"
#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;

namespace {

const std::string kMark = "○";
// A description line of the weapon pages holds 224 pixels of the 14-pixel
// font: sixteen double-byte characters.
constexpr std::size_t kDescriptionLineBytes = 32;

// The "qp" folders the program looks in.
const char* const kProgramFolders[] = {"qpbmp",   "qpunit", "qpwave", "qpmslot", "qpmail",
                                       "qpmap",   "qpVmap", "qplc",   "qpNetSave", "qpmunit",
                                       "qpbgm",   "qprule", "qpproduct", "qpmap/Tutorial"};

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw DataSourceError(path.string() + ": cannot write");
  }
  fs::rename(temporary, path);
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Checks that a row has count fields.
void ExpectColumns(const SourceTable& t, const SourceRow& r, std::size_t count) {
  if (r.fields.size() != count)
    t.Fail(r, "expected " + std::to_string(count) + " columns, found " + std::to_string(r.fields.size()));
}

long Number(const SourceTable& t, const SourceRow& r, std::size_t column, long low, long high) {
  const std::string& s = r.fields[column];
  if (!IsNumber(s)) t.Fail(r, "column " + std::to_string(column) + " is not a number: " + s);
  long v = std::stol(s);
  if (v < low || v > high)
    t.Fail(r, "column " + std::to_string(column) + " out of range " + std::to_string(low) + "-" +
                  std::to_string(high) + ": " + s);
  return v;
}

void MarkOrEmpty(const SourceTable& t, const SourceRow& r, std::size_t column) {
  const std::string& s = r.fields[column];
  if (!s.empty() && s != kMark) t.Fail(r, "column " + std::to_string(column) + " must be empty or the mark");
}

int Lookup(const SourceTable& t, const SourceRow& r, std::size_t column, const char* const* names,
           int count, const char* what) {
  for (int i = 0; i < count; ++i)
    if (r.fields[column] == names[i]) return i;
  t.Fail(r, std::string("unknown ") + what + " in column " + std::to_string(column));
}

void FitsField(const SourceTable& t, const SourceRow& r, std::size_t column, std::size_t capacity) {
  if (r.fields[column].size() + 1 > capacity)
    t.Fail(r, "column " + std::to_string(column) + " is longer than its field of " +
                  std::to_string(capacity - 1) + " bytes");
}

// ---- terrain ----

std::string BuildLand(const SourceTable& t) {
  namespace c = land_columns;
  if (t.rows.size() < 56) throw DataSourceError(t.path + ": the maps need at least 56 terrain types");
  if (t.rows.size() > 256) throw DataSourceError(t.path + ": map cells hold at most 256 terrain types");
  std::vector<std::string> lines;
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, c::kCount);
    if (r.fields[0].empty()) t.Fail(r, "a terrain needs a name");
    FitsField(t, r, c::kName, sizeof(NRXCLandType{}.name));
    Number(t, r, c::kId, 0, 255);
    Lookup(t, r, c::kKind, kTerrainKindNames, kTerrainKindCount, "terrain kind");
    for (int k = 0; k < kMoveTypeCount; ++k) {
      Number(t, r, c::kMoveCost + k, 0, 255);
      Number(t, r, c::kEvasion + k, 0, 255);
    }
    for (int k = c::kDestruction; k <= c::kCapture; ++k) Number(t, r, k, 0, 255);
    for (int k = c::kMasks; k < c::kSight; ++k) MarkOrEmpty(t, r, k);
    for (int k = c::kSight; k <= c::kStorage; ++k) Number(t, r, k, 0, 255);
    for (int k = c::kIncome; k <= c::kTile; ++k) Number(t, r, k, 0, 65535);
    for (int k = c::kFlags; k < c::kCount; ++k) MarkOrEmpty(t, r, k);
    lines.push_back(Join(r.fields));
  }
  // Positions the rules name by number.
  auto kindAt = [&](int index) {
    for (int i = 0; i < kTerrainKindCount; ++i)
      if (t.rows[index].fields[c::kKind] == kTerrainKindNames[i]) return i;
    return -1;
  };
  const struct {
    int index, kind;
  } kFixed[] = {{8, kTerrainWasteland}, {29, kTerrainSea},      {31, kTerrainCapital},
                {32, kTerrainBigCity},  {35, kTerrainAirport},  {37, kTerrainFactory},
                {39, kTerrainPort},     {40, kTerrainPort},     {47, kTerrainDam},
                {49, kTerrainBridge},   {50, kTerrainPillbox},  {53, kTerrainTemporaryBridge}};
  for (const auto& f : kFixed)
    if (kindAt(f.index) != f.kind)
      t.Fail(t.rows[f.index], "terrain " + std::to_string(f.index) + " must be of kind " +
                                  std::to_string(f.kind));
  return JoinCrLf(lines);
}

// ---- armaments ----

struct ArmamentKey {
  std::string name, second;
  bool operator<(const ArmamentKey& o) const {
    return name != o.name ? name < o.name : second < o.second;
  }
};

std::string BuildArmaments(const SourceTable& t, std::set<ArmamentKey>& names,
                           std::vector<std::pair<const SourceRow*, long>>& launched) {
  namespace c = armament_columns;
  std::vector<std::string> lines;
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, c::kCount);
    if (r.fields[0].empty()) t.Fail(r, "an armament needs a name");
    FitsField(t, r, c::kName, sizeof(NRXCArmament{}.name));
    FitsField(t, r, c::kSecondName, sizeof(NRXCArmament{}.secondName));
    if (!names.insert({r.fields[0], r.fields[1]}).second) t.Fail(r, "two armaments with the same names");
    Number(t, r, c::kRange, 0, 255);
    Number(t, r, c::kDamage, 0, 255);
    for (int k = 0; k < kTargetClassCount; ++k) Number(t, r, c::kHit + k, 0, 99);
    Number(t, r, c::kBuildingDamage, 0, 255);
    Lookup(t, r, c::kKind, kArmamentKindNames, kArmamentKindCount, "armament kind");
    Number(t, r, c::kAmmoPrice, 0, 65535);
    for (int k = 0; k < 7; ++k) MarkOrEmpty(t, r, c::kAttributes + k);
    long weapon = Number(t, r, c::kLaunchedWeapon, 0, kWeaponSavedIdBase - 1);
    if (weapon != 0) launched.push_back({&r, weapon});
    Number(t, r, c::kReloadTurns, 0, 255);
    lines.push_back(Join(r.fields));
  }
  return JoinCrLf(lines);
}

// ---- weapons ----

std::string BuildWeapons(const SourceTable& t, const std::set<ArmamentKey>& armaments,
                         std::set<long>& ids) {
  namespace c = weapon_columns;
  std::vector<std::string> lines;
  std::map<long, long> bases;
  std::map<long, const SourceRow*> rowOf;
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, c::kCount);
    long id = Number(t, r, c::kId, 0, kWeaponSavedIdBase - 1);
    if (!ids.insert(id).second) t.Fail(r, "two weapons with id " + std::to_string(id));
    rowOf[id] = &r;
    FitsField(t, r, c::kName, sizeof(NRXCWeapon{}.name));
    MarkOrEmpty(t, r, c::kInProduct);
    Lookup(t, r, c::kLayer, kLayerNames, 6, "layer");
    Lookup(t, r, c::kMoveType, kMoveTypeNames, kMoveTypeCount, "movement type");
    int type = Lookup(t, r, c::kWeaponType, kWeaponTypeNames, kWeaponTypeCount, "weapon type");
    if (type == 18) t.Fail(r, "weapon type 18 cannot be named in a file");
    Number(t, r, c::kUnits, 1, 10);
    Number(t, r, c::kStrength, 1, 255);
    for (int k : {c::kProductionTurns, c::kDetection, c::kConcealedDetection, c::kSecondDetection,
                  c::kCoverage, c::kNight})
      Number(t, r, k, 0, 255);
    for (int k = c::kAttrColumn15; k <= c::kAttrMineSweep; ++k) MarkOrEmpty(t, r, k);
    for (int k = 0; k < 12; ++k) Number(t, r, c::kSight + k, 0, 255);
    Number(t, r, c::kPrice, 0, 1000000);
    for (int k = 0; k < kWeaponCarrySlotCount; ++k) {
      static const char* const kWords[] = {"艦載", "VTOL", "ヘリ", "重車両", "車両", "軽車両", "歩兵", "ホバー", "なし"};
      Lookup(t, r, c::kCarry + 2 * k, kWords, 9, "carry word");
      Number(t, r, c::kCarry + 2 * k + 1, 0, 255);
    }
    Lookup(t, r, c::kCarryClass, kCarryClassNames, kCarryClassNameCount, "carry class");
    if (!r.fields[c::kLandingShip].empty() && r.fields[c::kLandingShip] != "揚陸艦")
      t.Fail(r, "the landing-ship column holds only 揚陸艦");
    for (int k = 0; k < kWeaponEvasionClassCount; ++k) Number(t, r, c::kEvasion + k, 0, 99);
    for (int k = c::kSupplierTanker; k <= c::kSupplierShip; ++k) MarkOrEmpty(t, r, k);
    Number(t, r, c::kDefaultPack, 0, 3);
    long base = Number(t, r, c::kBaseWeapon, 0, kWeaponSavedIdBase - 2);
    if (base != 0) bases[id] = base;
    for (int s = 0; s < kWeaponSlotCount; ++s) {
      const std::string& name = r.fields[c::kSlots + 4 * s];
      FitsField(t, r, c::kSlots + 4 * s, sizeof(NRXCArmamentSlot{}.name));
      FitsField(t, r, c::kSlots + 4 * s + 1, sizeof(NRXCArmamentSlot{}.secondName));
      Number(t, r, c::kSlots + 4 * s + 2, 0, 255);
      if (!name.empty() && !armaments.count({name, r.fields[c::kSlots + 4 * s + 1]}))
        t.Fail(r, "armament slot " + std::to_string(s) + " names no armament");
    }
    for (int p = 0; p < kWeaponPackCount; ++p) {
      for (int k = 0; k < 8; ++k) Number(t, r, c::kPacks + 9 * p + k, 0, 255);
      Number(t, r, c::kPacks + 9 * p + 8, 0, 65535);
    }
    for (int k = c::kPictureId; k < c::kCount; ++k) Number(t, r, k, 0, 65535);
    lines.push_back(Join(r.fields));
  }
  for (const auto& [id, base] : bases) {
    if (!ids.count(base)) t.Fail(*rowOf[id], "the other form " + std::to_string(base) + " is no weapon");
    auto back = bases.find(base);
    if (back == bases.end() || back->second != id)
      t.Fail(*rowOf[id], "the other form must name this weapon back");
  }
  return JoinCrLf(lines);
}

// ---- product types ----

std::vector<long> ParseIdList(const SourceTable& t, const SourceRow& r, const std::string& text) {
  std::vector<long> ids;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) {
      std::string item = text.substr(i, j - i);
      std::size_t dash = item.find('-', 1);
      std::string low = dash == std::string::npos ? item : item.substr(0, dash);
      std::string high = dash == std::string::npos ? item : item.substr(dash + 1);
      if (!IsNumber(low) || !IsNumber(high)) t.Fail(r, "not a weapon id: " + item);
      for (long v = std::stol(low); v <= std::stol(high); ++v) ids.push_back(v);
    }
    i = j;
  }
  return ids;
}

void BuildProductTypes(const SourceTable& t, const std::set<long>& normal, const std::set<long>& simple,
                       const fs::path& programDir) {
  std::map<std::string, std::vector<NRXCProductType>> files;
  files["producttype.dat"];
  files["sproducttype.dat"];
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, 4);
    auto file = files.find(r.fields[0]);
    if (file == files.end()) t.Fail(r, "unknown product-type file");
    const std::set<long>& roster = r.fields[0] == "sproducttype.dat" ? simple : normal;
    long slot = Number(t, r, 1, 0, kStandardProductTypeSlots - 1);
    if (r.fields[2].empty()) t.Fail(r, "a product type needs a name");
    FitsField(t, r, 2, sizeof(NRXCProductType{}.name));
    std::vector<NRXCProductType>& table = file->second;
    while (long(table.size()) <= slot) {
      table.emplace_back();
      table.back().Clear();
    }
    NRXCProductType& type = table[slot];
    if (!type.IsEmpty()) t.Fail(r, "slot used twice");
    std::memcpy(type.name, r.fields[2].data(), r.fields[2].size());
    for (long id : ParseIdList(t, r, r.fields[3])) {
      if (!roster.count(id)) t.Fail(r, "weapon " + std::to_string(id) + " is not in the file's roster");
      type.SetWeapon(int(id));
    }
  }
  for (const auto& [name, table] : files) {
    std::string bytes(4, '\0');
    uint32_t size = kProductTypeRecordSize;
    for (int i = 0; i < 4; ++i) bytes[i] = char(size >> (8 * i));
    bytes.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(NRXCProductType));
    WriteFile(programDir / name, bytes);
  }
}

// ---- rule sets and production ratios ----

void BuildRuleSets(const SourceTable& t, const fs::path& ruleDir) {
  std::set<std::string> seen;
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, 4 + kRuleOptionCount);
    const std::string& file = r.fields[0];
    int number = -1;
    if (file != "simple.rul" && (std::sscanf(file.c_str(), "class%d.rul", &number) != 1 || number < 0 ||
                                 number >= kRuleClassCount || file != "class" + std::to_string(number) + ".rul"))
      t.Fail(r, "rule files are class0.rul to class22.rul and simple.rul");
    if (!seen.insert(file).second) t.Fail(r, "rule file named twice");
    NRXCRuleSet set;
    set.name = r.fields[1];
    set.date = r.fields[2];
    set.time = r.fields[3];
    set.ruleClass = uint8_t(number < 0 ? 0 : number);
    for (int k = 0; k < kRuleOptionCount; ++k) set.options[k] = uint8_t(Number(t, r, 4 + k, 0, 1));
    WriteFile(ruleDir / file, set.ToText());
  }
  if (seen.size() != std::size_t(kRuleClassCount + 1))
    throw DataSourceError(t.path + ": every rule class and simple.rul need a line");
}

void BuildProductionRatios(const SourceTable& t, const fs::path& productDir) {
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, 5);
    NRXCProductDef def;
    def.id = uint8_t(Number(t, r, 0, 0, 3));
    def.name = r.fields[1];
    def.date = "2026/01/01";
    def.time = "12:00:00";
    def.air = uint8_t(Number(t, r, 2, 0, 100));
    def.land = uint8_t(Number(t, r, 3, 0, 100));
    def.sea = uint8_t(Number(t, r, 4, 0, 100));
    if (def.air + def.land + def.sea != 100) t.Fail(r, "the three shares must total 100");
    WriteFile(productDir / def.FileName(), def.ToText());
  }
}

std::string BuildPlainLines(const SourceTable& t, std::size_t columns) {
  std::vector<std::string> lines;
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, columns);
    if (r.fields[0].empty()) t.Fail(r, "the first column may not be empty");
    lines.push_back(Join(r.fields));
  }
  return JoinCrLf(lines);
}

// Description lines as the weapon pages draw them: at most `width` bytes
// (a double-byte character is two and never split), and no line starts with
// a closing mark, which stays with the character before it.
std::string WrapDescription(const std::string& sjis, std::size_t width) {
  auto isLead = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const std::size_t n = isLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    chars.push_back(sjis.substr(i, n));
    i += n - 1;
  }
  static const std::set<std::string> kClosing = {"。", "、", "）", "」", "ー"};
  std::vector<std::string> lines(1);
  for (std::size_t k = 0; k < chars.size(); ++k) {
    if (lines.back().size() + chars[k].size() > width) {
      std::string carried;
      // A closing mark may not begin the line: its predecessor goes along.
      if (kClosing.count(chars[k]) && k > 0 && lines.back().size() >= chars[k - 1].size()) {
        carried = chars[k - 1];
        lines.back().resize(lines.back().size() - carried.size());
      }
      lines.push_back(carried);
    }
    lines.back() += chars[k];
  }
  return JoinCrLf(lines);
}

// The weapon book: one record per weapon of the normal roster, in the
// source's order, after the header line the viewer skips.
std::string BuildWeaponBook(const SourceTable& t, const std::set<long>& normal) {
  std::vector<std::string> lines = {"Xfile名,兵器ID,スケール,解説"};
  std::set<long> seen, models;
  for (const SourceRow& r : t.rows) {
    ExpectColumns(t, r, 4);
    const long model = Number(t, r, 0, 0, 999);
    const long id = Number(t, r, 1, 0, kWeaponSavedIdBase - 1);
    if (!normal.count(id)) t.Fail(r, "weapon " + std::to_string(id) + " is not in weapons.csv");
    if (!seen.insert(id).second) t.Fail(r, "weapon " + std::to_string(id) + " is in the book twice");
    if (!models.insert(model).second) t.Fail(r, "model " + std::to_string(model) + " is used twice");
    char* end = nullptr;
    const double scale = std::strtod(r.fields[2].c_str(), &end);
    if (end == r.fields[2].c_str() || *end != '\0' || !(scale > 0.0) || scale > 100.0)
      t.Fail(r, "the scale must be a positive number");
    FitsField(t, r, 3, 420);
    lines.push_back(Join({r.fields[0], r.fields[1], r.fields[2], r.fields[3]}));
  }
  for (long id : normal)
    if (!seen.count(id)) throw DataSourceError(t.path + ": no weapon-book record for weapon " + std::to_string(id));
  return JoinCrLf(lines);
}

}  // namespace

void GenerateMasterData(const std::string& dataDirName, const std::string& programDirName) {
  const fs::path data(dataDirName);
  const fs::path program(programDirName);
  for (const char* folder : kProgramFolders) fs::create_directories(program / folder);

  SourceTable land = ReadSourceCsv((data / "land.csv").string());
  SourceTable armaments = ReadSourceCsv((data / "armaments.csv").string());
  SourceTable weapons = ReadSourceCsv((data / "weapons.csv").string());
  SourceTable simpleWeapons = ReadSourceCsv((data / "simple_weapons.csv").string());
  SourceTable texts = ReadSourceCsv((data / "weapon_texts.csv").string());

  std::string landBytes = BuildLand(land);
  std::set<ArmamentKey> armamentNames;
  std::vector<std::pair<const SourceRow*, long>> launched;
  std::string armamentBytes = BuildArmaments(armaments, armamentNames, launched);
  std::set<long> normalIds, simpleIds;
  std::string weaponBytes = BuildWeapons(weapons, armamentNames, normalIds);
  std::string simpleBytes = BuildWeapons(simpleWeapons, armamentNames, simpleIds);
  for (const auto& [row, id] : launched)
    if (!normalIds.count(id)) armaments.Fail(*row, "launched weapon " + std::to_string(id) + " is no weapon");

  std::set<long> textIds;
  for (const SourceRow& r : texts.rows) {
    if (r.fields.size() < 2) texts.Fail(r, "expected an id and a text");
    long id = Number(texts, r, 0, 0, kWeaponSavedIdBase - 1);
    if (!textIds.insert(id).second) texts.Fail(r, "two texts for one weapon");
    // The text may hold commas of its own.
    std::string text = r.fields[1];
    for (std::size_t i = 2; i < r.fields.size(); ++i) text += "," + r.fields[i];
    char name[16];
    std::snprintf(name, sizeof name, "%04ld.txt", id);
    WriteFile(program / "qpunit" / name, WrapDescription(text, kDescriptionLineBytes));
  }
  for (long id : normalIds)
    if (!textIds.count(id)) throw DataSourceError(texts.path + ": no text for weapon " + std::to_string(id));
  for (long id : simpleIds)
    if (!textIds.count(id)) throw DataSourceError(texts.path + ": no text for weapon " + std::to_string(id));

  WriteFile(program / "land.dat", landBytes);
  WriteFile(program / "warm.dat", armamentBytes);
  WriteFile(program / "weapon.dat", weaponBytes);
  WriteFile(program / "sweapon.dat", simpleBytes);
  WriteFile(program / "weaponbook.dat", BuildWeaponBook(ReadSourceCsv((data / "weaponbook.csv").string()), normalIds));
  BuildProductTypes(ReadSourceCsv((data / "product_types.csv").string()), normalIds, simpleIds, program);
  BuildRuleSets(ReadSourceCsv((data / "rule_sets.csv").string()), program / "qprule");
  BuildProductionRatios(ReadSourceCsv((data / "production_ratios.csv").string()), program / "qpproduct");
  WriteFile(program / "anthem.lst", BuildPlainLines(ReadSourceCsv((data / "anthems.csv").string()), 2));
  WriteFile(program / "scenario.dat", BuildPlainLines(ReadSourceCsv((data / "scenario_groups.csv").string()), 4));
  WriteFile(program / "scenariomap.dat", BuildPlainLines(ReadSourceCsv((data / "scenario_maps.csv").string()), 9));
}
