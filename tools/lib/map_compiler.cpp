/*
 * Compiles text descriptions of maps and campaigns into the binary images the game loads.
 * CompileAllMaps goes through a folder of descriptions, picks the weapon list and writes the
 * results under the program folder. For a map, MapBuilder first parses the lines into grids, side
 * records and troop lists, then Finish checks what can be judged only with the whole map known and
 * fills the sections that NRXCScenarioFile::Build packs. A campaign compiles its member maps the
 * same way and puts a record of names and follow-ups in front of them. The size line must come
 * before lines that use map coordinates, and faults in a description are thrown as DataSourceError
 * with file and line.
 */
#include "tools/lib/map_compiler.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game/state/map/hex.h"
#include "game/state/files/scenario_file.h"
#include "game/state/sides/side.h"
#include "game/state/state_constants.h"
#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;
using namespace nrxc;

namespace {

// Terrain characters of the terrain rows and the terrain index they stand for.
struct TerrainChar {
  char c;
  int index;
};
// The characters must stay unique, because TerrainOf takes the first match. Some indexes, such as
// 12, 13, 18 and 48, have no character and so cannot be written in a terrain row.
constexpr TerrainChar kTerrainChars[] = {
    {'.', 1},  {',', 2},  {':', 3},  {'t', 4},  {'l', 5},  {'f', 6},  {'h', 7},  {'x', 8},  {'*', 9},
    {'m', 10}, {'^', 11}, {'r', 14}, {'R', 15}, {'w', 16}, {'d', 17}, {'u', 19}, {'j', 20}, {'g', 21},
    {'s', 28}, {'~', 29}, {'o', 30}, {'C', 31}, {'B', 32}, {'M', 33}, {'T', 34}, {'A', 35}, {'a', 36},
    {'F', 37}, {'W', 38}, {'P', 39}, {'N', 40}, {'K', 41}, {'O', 42}, {'E', 43}, {'S', 44}, {'X', 45},
    {'v', 46}, {'D', 47}, {'b', 49}, {'p', 50},
};
// Compared with >=, so higher indexes count as buildings too, the bridge (49) among them: they
// store an owner in the hex, and neighbouring roads run into them.
constexpr int kFirstBuilding = 31;
constexpr int kCapitalTerrain = 31;
// The computer policies of the side record (think level byte).
constexpr int kPolicyInvasion = 0;
constexpr int kPolicyDefence = 1;
constexpr int kPolicyBalanced = 2;
// A bridge hex keeps 49 as its terrain; its shown piece is 49 plus 0, 1 or 2, chosen by
// BridgePiece.
constexpr int kBridge = 49;
// Terrain a sea or undersea troop may stand on. Indexes 39 and 40 are in this list but not in the
// next one, so both ships and ground troops may stand there.
constexpr int kShipWater[] = {5, 28, 29, 30, 39, 40};
// Terrain closed to ground troops. 14 and 15 are missing from the ship list, so neither ships nor
// ground troops may stand on them.
constexpr int kGroundWater[] = {5, 14, 15, 28, 29, 30};
// The layer numbers are positions in kLayerNames of ReadMapWeapons; reordering those names would
// break the terrain checks in Finish.
constexpr int kLayerSea = 4;
constexpr int kLayerUnder = 5;
constexpr int kLayerGroundTroop = 3;

// Briefing text fields: offset and size.
struct BriefingField {
  const char* key;
  size_t at;
  size_t size;
};
// The fields adjoin without gaps: 66 + 4802 = 4868 is where the next one starts, and the last ends
// at 11258 + 4802 = 16060, where the flag bytes begin. Changing a size means moving whatever
// follows it.
constexpr BriefingField kBriefingFields[] = {
    {"title", 0, 24},           {"subtitle", 24, 42},   {"text", 66, 4802},     {"mission-title", 4868, 62},
    {"mission", 4930, 4802},    {"outline", 9732, 562}, {"sides", 10294, 902},  {"news-title", 11196, 62},
    {"news", 11258, 4802},
};

int Distance(int c1, int r1, int c2, int r2) {
  NRXCHexPoint a{}, b{};
  a.col = c1;
  a.row = r1;
  b.col = c2;
  b.row = r2;
  return HexDistance(a, b);
}

bool Contains(const int* begin, const int* end, int v) { return std::find(begin, end, v) != end; }
// The array length is deduced from the argument, so a terrain list can grow without a count to
// keep in step.
template <size_t N>
bool Contains(const int (&a)[N], int v) {
  return Contains(a, a + N, v);
}

// Gives -1 for an unknown character, which ParseRows turns into an error at the row's line.
int TerrainOf(char c) {
  for (const TerrainChar& t : kTerrainChars)
    if (t.c == c) return t.index;
  return -1;
}

// Cuts spaces and tabs at both ends and gives an empty string for a blank line; the readers have
// already dropped the carriage return.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// "\n" in a description's text stands for a line break.
std::string Unescape(const std::string& s) {
  // A backslash followed by anything but n is kept as it stands. The backslash itself has no
  // escape, so two backslashes and an n give one backslash and a line break.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Holds a whole description in memory, so that a block can be read ahead and a line can be named
// again in a later error. Line indexes count from 0; Fail adds 1 for the message.
class Description {
 public:
  explicit Description(std::string path) : path_(std::move(path)) {
    // Opened in binary, so line ends arrive untranslated; the carriage return of a CR LF file is
    // removed below, on whatever platform the tool runs.
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw DataSourceError(path_ + ": cannot open");
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }
  const std::string& Path() const { return path_; }
  size_t Count() const { return lines_.size(); }
  const std::string& Line(size_t i) const { return lines_[i]; }
  [[noreturn]] void Fail(size_t i, const std::string& what) const {
    throw DataSourceError(path_ + ":" + std::to_string(i + 1) + ": " + what);
  }
  // Both bounds are inclusive. stoi throws when there are no digits or the value overflows an int,
  // and stops quietly at the first foreign character: "12x" gives 12 with used = 2 of 3, which the
  // length test refuses.
  int Int(size_t i, const std::string& s, int lo, int hi) const {
    size_t used = 0;
    int v = 0;
    try {
      v = std::stoi(s, &used);
    } catch (...) {
      Fail(i, "not a number: " + s);
    }
    if (used != s.size()) Fail(i, "not a number: " + s);
    if (v < lo || v > hi) Fail(i, s + " is outside " + std::to_string(lo) + "-" + std::to_string(hi));
    return v;
  }
  // Converts text for a field of maxBytes bytes and puts the line number on a conversion error.
  std::string Sjis(size_t i, const std::string& utf8, size_t maxBytes) const {
    std::string s;
    try {
      s = Utf8ToSjis(utf8);
    } catch (const DataSourceError& e) {
      Fail(i, e.what());
    }
    // The limit counts Shift-JIS bytes, not characters, and leaves one byte for a terminating
    // zero: a field of 42 takes at most 41 bytes.
    if (s.size() >= maxBytes) Fail(i, "text longer than " + std::to_string(maxBytes - 1) + " bytes");
    return s;
  }

 private:
  std::string path_;
  std::vector<std::string> lines_;
};

struct TroopLine {
  // The source line travels with the troop, so that Finish can point to it when a check fails
  // after parsing has ended.
  size_t line = 0;
  int side = 0;
  NRXCTroop troop;
};

// Everything a map description sets, before it becomes file sections.
class MapBuilder {
 public:
  // Keeps references to both arguments, so the description and the weapon list must outlive the
  // builder.
  MapBuilder(const Description& d, const MapWeaponList& weapons) : d_(d), weapons_(weapons) {}

  // Meant for one call per object: parsing appends to the troop list and counts labels on, and
  // nothing resets them. The size is checked between the two steps because Finish indexes grids
  // that the size line creates.
  std::vector<uint8_t> Build() {
    Parse();
    if (width_ == 0) d_.Fail(0, "no size line");
    Finish();
    return NRXCScenarioFile::Build(s_);
  }

 private:
  // Dispatches on the first word of the line. Most lines write straight into the sections;
  // terrain, roads, territory, troops and photographs wait in members until Finish.
  void Parse() {
    for (size_t i = 0; i < d_.Count(); ++i) {
      const std::string raw = d_.Line(i);
      const std::string line = Trim(raw);
      if (line.empty() || line[0] == '#') continue;
      const size_t sp = line.find_first_of(" \t");
      const std::string key = line.substr(0, sp);
      const std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp));
      const std::vector<std::string> w = Words(rest);
      // These two are read separately by DescriptionValue, before or outside the parse.
      if (key == "output" || key == "simple") {
        continue;
      } else if (key == "size") {
        if (w.size() != 2) d_.Fail(i, "size needs width and height");
        width_ = d_.Int(i, w[0], 1, kMaxMapSide);
        height_ = d_.Int(i, w[1], 1, kMaxMapSide);
        // A hex that no later row block or generate line sets stays terrain 1, unowned and without
        // a road.
        terrain_.assign(width_ * height_, 1);
        territory_.assign(width_ * height_, 0);
        roads_.assign(width_ * height_, 0);
      } else if (key == "name") {
        const std::string s = d_.Sjis(i, rest, 42);
        // At most 41 bytes from 538, so the name ends at 578 at the latest, clear of the flags at
        // 585 and 586 that Finish sets.
        std::memcpy(s_.header.bytes + 538, s.data(), s.size());
      } else if (key == "description") {
        const std::string s = d_.Sjis(i, Unescape(rest), 516);
        // At most 515 bytes from 16, ending at 530 and so clear of the flags from 534 on.
        std::memcpy(s_.header.bytes + 16, s.data(), s.size());
      } else if (key == "turns") {
        s_.header.SetTurnLimit(d_.Int(i, rest, 1, 999));
      } else if (key == "difficulty") {
        s_.header.bytes[535] = static_cast<uint8_t>(d_.Int(i, rest, 0, 5));
      } else if (key == "income") {
        s_.header.SetBuildingIncome(d_.Int(i, rest, 0, 1));
      } else if (key == "daynight") {
        if (w.size() != 2) d_.Fail(i, "daynight needs the period and the night-first flag");
        s_.header.SetDayNightPeriod(d_.Int(i, w[0], 1, 1000));
        s_.header.bytes[534] = static_cast<uint8_t>(d_.Int(i, w[1], 0, 1));
      } else if (key == "deploy") {
        s_.header.bytes[596] = static_cast<uint8_t>(d_.Int(i, rest, 0, 1));
      } else if (key == "picture") {
        picture_ = rest == "generate";
        if (!picture_ && rest != "none") d_.Fail(i, "picture is generate or none");
      } else if (key == "rules") {
        // The first number is the rule class, the rest are options to switch on, shifted by one
        // byte: "rules 2 0 5" sets rules[0] to 2 and rules[1] and rules[6] to 1.
        if (w.empty()) d_.Fail(i, "rules needs the rule class");
        s_.rules[0] = static_cast<uint8_t>(d_.Int(i, w[0], 0, 255));
        for (size_t k = 1; k < w.size(); ++k) s_.rules[1 + d_.Int(i, w[k], 0, kRuleOptionTotal - 1)] = 1;
      } else if (key == "side") {
        ParseSide(i, w);
      } else if (key == "civilian") {
        // One bit per side, numbered from 0: "civilian 0 3" gives 1 | 8 = 9. Further civilian
        // lines add bits.
        for (const std::string& a : w) s_.civilian[0] |= static_cast<uint8_t>(1 << d_.Int(i, a, 0, 7));
      } else if (key == "evacuate") {
        // evacuate A|B column row: a point the civilians head for.
        NeedSize(i);
        if (w.size() != 3 || (w[0] != "A" && w[0] != "B")) d_.Fail(i, "evacuate needs A or B, column and row");
        const int k = w[0] == "A" ? 0 : 1;
        // A's column and row come first, then B's. The separate flag is needed because column 0,
        // row 0 is a real hex and cannot mean "not set".
        s_.civilian[kCivilianEvacuationAt + 2 * k] = static_cast<uint8_t>(d_.Int(i, w[1], 0, width_ - 1));
        s_.civilian[kCivilianEvacuationAt + 2 * k + 1] = static_cast<uint8_t>(d_.Int(i, w[2], 0, height_ - 1));
        s_.civilian[kCivilianEvacuationOnAt + k] = 1;
      } else if (key == "terrain" || key == "territory" || key == "roads") {
        // ParseRows returns the index of the "end" line; the loop's own increment then steps past
        // it. Returning the line after it would skip a line.
        i = ParseRows(i, key);
      } else if (key == "troop") {
        ParseTroop(i, w);
      } else if (key == "label") {
        ParseLabel(i, w, rest);
      } else if (key == "briefing") {
        ParseBriefing(i, w, rest);
      } else if (key == "generate") {
        Generate(i, w);
      } else {
        d_.Fail(i, "unknown line: " + key);
      }
    }
  }

  // Called before coordinates are checked against the map or a grid is indexed: without a size the
  // ranges would be empty and the grids have no elements.
  void NeedSize(size_t i) const {
    if (width_ == 0) d_.Fail(i, "the size line must come first");
  }

  // nameIsSjis: the name comes from this program's own (Shift-JIS) text.
  void ParseSide(size_t i, const std::vector<std::string>& w, bool nameIsSjis = false) {
    if (w.size() < 3) d_.Fail(i, "side needs number, name and controller");
    // Sides count from 0 here, while territory values count from 1 with 0 for nobody, so side 0
    // owns the hexes marked 1.
    const int s = d_.Int(i, w[0], 0, 7);
    uint8_t* f = s_.sides[s].data();
    // A name from Generate is already Shift-JIS and would be garbled by a second conversion, so it
    // is merely cut to the 41 bytes that fit.
    const std::string name = nameIsSjis ? w[1].substr(0, 41) : d_.Sjis(i, w[1], 42);
    std::memcpy(f, name.data(), name.size());
    // 0xFF stands for an unknown word until the next line refuses it. A side without a side line
    // keeps 0 here, which Finish reads as not playing.
    f[43] = w[2] == "user" ? kControllerUser : w[2] == "comp" ? kControllerComputer : 0xFF;
    if (f[43] == 0xFF) d_.Fail(i, "controller is user or comp");
    bool policyGiven = false;
    // Low byte first: 1000 is stored as 0xE8, 0x03. Finish reads the troop limit back in the same
    // order.
    auto put16 = [&](size_t at, int v) {
      f[at] = static_cast<uint8_t>(v);
      f[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) f[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    // Defaults go in before the options are read, so an option simply overwrites its own: a limit
    // of 100 troops, funds of 5000 with a maximum of 999999, and the shares 40, 40 and 20.
    put16(48, 100);
    put32(50, 5000);
    put32(64, 999999);
    f[58] = 0;
    f[328] = 0;
    f[329] = 40;
    f[330] = 40;
    f[331] = 20;
    for (size_t k = 3; k < w.size(); ++k) {
      const size_t eq = w[k].find('=');
      if (eq == std::string::npos) d_.Fail(i, "side option without value: " + w[k]);
      // Split at the first equals sign; anything after it, further equals signs included, belongs
      // to the value.
      const std::string key = w[k].substr(0, eq), v = w[k].substr(eq + 1);
      if (key == "think") {
        f[42] = static_cast<uint8_t>(d_.Int(i, v, 0, kAiPolicyCount - 1));
        // Remembered separately, because policy 0 is a valid choice and the byte alone could not
        // tell it from no choice.
        policyGiven = true;
      }
      else if (key == "funds") put32(50, d_.Int(i, v, 0, 9999999));
      else if (key == "max") put32(64, d_.Int(i, v, 0, 99999999));
      else if (key == "limit") put16(48, d_.Int(i, v, 1, kTroopSlots));
      else if (key == "product") f[45] = static_cast<uint8_t>(d_.Int(i, v, 0, 249));
      else if (key == "anthem") f[46] = static_cast<uint8_t>(d_.Int(i, v, 0, 255));
      else if (key == "turnlimit") f[58] = static_cast<uint8_t>(d_.Int(i, v, 0, 255));
      else if (key == "capture") f[54] = static_cast<uint8_t>(d_.Int(i, v, 0, 2));
      else if (key == "destroy") f[55] = static_cast<uint8_t>(d_.Int(i, v, 0, 2));
      else if (key == "transport") f[56] = static_cast<uint8_t>(d_.Int(i, v, 0, 100));
      else if (key == "goalflags") f[57] = static_cast<uint8_t>(d_.Int(i, v, 0, 3));
      else if (key == "allies") {
        // Side numbers become bits: "allies=1,2" gives 2 | 4 = 6. The treaty option builds byte 62
        // the same way.
        std::istringstream list(v);
        std::string a;
        while (std::getline(list, a, ',')) f[44] |= static_cast<uint8_t>(1 << d_.Int(i, a, 0, 7));
      } else if (key == "treaty") {
        std::istringstream list(v);
        std::string a;
        while (std::getline(list, a, ',')) f[62] |= static_cast<uint8_t>(1 << d_.Int(i, a, 0, 7));
      } else if (key == "ratio") {
        std::istringstream list(v);
        std::string a;
        int k2 = 0, total = 0;
        while (std::getline(list, a, ',') && k2 < 3) {
          f[329 + k2] = static_cast<uint8_t>(d_.Int(i, a, 0, 100));
          total += f[329 + k2++];
        }
        // "ratio=50,30,20" fills bytes 329 to 331 and totals 100; "ratio=50,50" has the right
        // total but stops at two shares and is refused.
        if (k2 != 3 || total != 100) d_.Fail(i, "ratio needs three shares that total 100");
      } else {
        d_.Fail(i, "unknown side option: " + key);
      }
    }
    // Without a policy the side's goals give its role: a side that must
    // capture or destroy something invades; one that only has to hold out
    // (or deliver) defends its land and the open land around it.
    if (!policyGiven) f[42] = (f[54] || f[55]) ? kPolicyInvasion : kPolicyDefence;
    s_.sideCount = std::max(s_.sideCount, s + 1);
  }

  // A block of rows up to "end": one character per hex.
  size_t ParseRows(size_t i, const std::string& key) {
    NeedSize(i);
    int row = 0;
    // Reading starts below the key line and goes on with its own index, so i still names the
    // block's first line if "end" never comes.
    size_t j = i + 1;
    for (; j < d_.Count(); ++j) {
      const std::string line = Trim(d_.Line(j));
      if (line == "end") break;
      if (line.empty() || line[0] == '#') continue;
      if (row >= height_) d_.Fail(j, "more rows than the map's height");
      // Counted in bytes after trimming, so a row must be plain one-byte characters with no blank
      // standing for a hex.
      if (static_cast<int>(line.size()) != width_)
        d_.Fail(j, "row of " + std::to_string(line.size()) + " hexes, the map is " + std::to_string(width_) + " wide");
      for (int col = 0; col < width_; ++col) {
        const char c = line[col];
        const int at = row * width_ + col;
        if (key == "terrain") {
          const int t = TerrainOf(c);
          if (t < 0) d_.Fail(j, std::string("unknown terrain character '") + c + "'");
          terrain_[at] = t;
        } else if (key == "territory") {
          // The digit is stored as it is: 0 for nobody, 1 to 8 for the sides that the side lines
          // number 0 to 7.
          if (c == '.') territory_[at] = 0;
          else if (c >= '1' && c <= '8') territory_[at] = c - '0';
          else d_.Fail(j, std::string("territory is '.' or a side 1-8, not '") + c + "'");
        } else {
          if (c != '.' && c != '#') d_.Fail(j, "road rows hold '.' and '#'");
          roads_[at] = c == '#';
        }
      }
      ++row;
    }
    if (j >= d_.Count()) d_.Fail(i, key + " block without end");
    // A short block is refused here, a long one already at its first surplus row, so a block that
    // passes has set the whole grid.
    if (row != height_) d_.Fail(j, key + " block of " + std::to_string(row) + " rows, the map is " + std::to_string(height_) + " high");
    return j;
  }

  // Reads position, weapon and options, then leaves the troop to AddTroop. Whether it may stand
  // there is judged in Finish, since terrain and side lines may still follow.
  void ParseTroop(size_t i, const std::vector<std::string>& w) {
    NeedSize(i);
    if (w.size() < 4) d_.Fail(i, "troop needs side, column, row and weapon");
    TroopLine t;
    t.line = i;
    t.side = d_.Int(i, w[0], 0, 8);
    const int col = d_.Int(i, w[1], 0, width_ - 1);
    const int row = d_.Int(i, w[2], 0, height_ - 1);
    const MapWeapon* weapon = weapons_.Find(d_.Int(i, w[3], 1, 65535));
    if (!weapon) d_.Fail(i, "no weapon " + w[3] + " in this roster");
    // The roster's name is already Shift-JIS and is used unconverted; a name= option comes from
    // the description and goes through Sjis. Words split at blanks, so such a name cannot contain
    // a space.
    std::string name = weapon->name;
    int arrival = kAppearOnMap;
    for (size_t k = 4; k < w.size(); ++k) {
      if (w[k] == "goal") {
        // Goal marks are bits: 0x01 for "goal" and 0x02 for "transport=", so a troop can carry
        // both.
        t.troop.goalMarks |= 0x01;
      } else if (w[k].rfind("name=", 0) == 0) {
        name = d_.Sjis(i, w[k].substr(5), 34);
      } else if (w[k].rfind("transport=", 0) == 0) {
        const std::string v = w[k].substr(10);
        const size_t comma = v.find(',');
        if (comma == std::string::npos) d_.Fail(i, "transport=column,row");
        t.troop.goalMarks |= 0x02;
        t.troop.transportCol = static_cast<uint8_t>(d_.Int(i, v.substr(0, comma), 0, width_ - 1));
        t.troop.transportRow = static_cast<uint8_t>(d_.Int(i, v.substr(comma + 1), 0, height_ - 1));
      } else if (w[k].rfind("arrive=", 0) == 0) {
        // A reinforcement: it comes onto the map at the start of that
        // turn's action phase of its side, on this hex or the nearest free
        // one of its land.
        arrival = d_.Int(i, w[k].substr(7), kAppearOnMap + 1, kAppearCarryOver - 1);
      } else {
        d_.Fail(i, "unknown troop option: " + w[k]);
      }
    }
    AddTroop(i, t.side, col, row, *weapon, name, t.troop.goalMarks, t.troop.transportCol, t.troop.transportRow);
    // Must follow AddTroop, which marks the troop as on the map from the start; the arrival read
    // above then replaces that mark on the entry just appended.
    troops_.back().troop.SetAppearance(arrival);
  }

  // Used by troop lines and by Generate alike. It appends to layers_ and troops_ together, because
  // Finish pairs them by index. Nothing is checked here: coordinates must already lie on the map,
  // as they are narrowed to one byte.
  void AddTroop(size_t i, int side, int col, int row, const MapWeapon& weapon, const std::string& name,
                uint8_t goalMarks, uint8_t transportCol, uint8_t transportRow) {
    TroopLine t;
    t.line = i;
    t.side = side;
    t.troop.SetAppearance(kAppearOnMap);
    std::strncpy(t.troop.name, name.c_str(), sizeof t.troop.name - 1);
    t.troop.weaponId = static_cast<uint16_t>(weapon.id);
    t.troop.col = static_cast<uint8_t>(col);
    t.troop.row = static_cast<uint8_t>(row);
    // Every unit present; the game gives them their weapon's strength.
    std::fill(std::begin(t.troop.units), std::end(t.troop.units), uint8_t{1});
    t.troop.goalMarks = goalMarks;
    t.troop.transportCol = transportCol;
    t.troop.transportRow = transportRow;
    layers_.push_back(weapon.layer);
    troops_.push_back(t);
  }

  void ParseLabel(size_t i, const std::vector<std::string>& w, const std::string& rest) {
    NeedSize(i);
    if (w.size() < 3) d_.Fail(i, "label needs column, row and name");
    const int col = d_.Int(i, w[0], 0, width_ - 1);
    const int row = d_.Int(i, w[1], 0, height_ - 1);
    // With just three words the last one is the name, so "label 3 4 goal" makes a label called
    // goal. The name search below starts after the column's digits; otherwise "5 5 Town" would
    // match the first 5 twice and give "5 Town".
    const bool goal = w.size() > 3 && w.back() == "goal";
    // The name is the rest of the line after the two numbers.
    std::string name = Trim(rest.substr(rest.find(w[1], rest.find(w[0]) + w[0].size()) + w[1].size()));
    // Drops the four letters of the trailing "goal" and the blanks before it.
    if (goal) name = Trim(name.substr(0, name.size() - 4));
    if (labelCount_ >= NRXCHexLabelTable::kCapacity) d_.Fail(i, "more than 1000 labels");
    // Looked up before the new entry is taken, so the label cannot find itself.
    if (s_.labels.FindAt(col, row) >= 0) d_.Fail(i, "a second label on one hex");
    NRXCHexLabelTable::Entry* e = s_.labels.GetEntry(labelCount_++);
    e->Set(d_.Sjis(i, name, NRXCHexLabelTable::kNameSize).c_str(), col, row);
    e->SetGoal(goal);
  }

  // Fills one field of the briefing block, a flag or a photograph's position. It does not need the
  // size line.
  void ParseBriefing(size_t i, const std::vector<std::string>& w, const std::string& rest) {
    if (w.empty()) d_.Fail(i, "briefing needs a field");
    const std::string field = w[0];
    if (field == "news-at-end") {
      s_.briefing[16060] = 1;
      return;
    }
    // The scenario's photographs: the briefing's aerial view and the news
    // photograph, both of the country around a hex.
    if (field == "picture" || field == "news-picture") {
      if (w.size() != 3) d_.Fail(i, "briefing " + field + " needs a column and a row");
      const int col = std::atoi(w[1].c_str()), row = std::atoi(w[2].c_str());
      // The upper bounds wait for Finish, since the map's size may not be known yet.
      if (col < 0 || row < 0) d_.Fail(i, "briefing " + field + " lies outside the map");
      // The slot, 0 for the briefing and 1 for the news, is also the index in the picture section.
      photos_[field == "picture" ? 0 : 1] = {col, row, true};
      return;
    }
    const std::string text = Trim(rest.substr(field.size()));
    for (const BriefingField& f : kBriefingFields) {
      if (field != f.key) continue;
      // Lines of the same field are joined with a line break: "text A" then "text B" gives A, a
      // break and B. The joined text is kept unconverted and converted anew on each line, so the
      // size limit applies to the whole.
      std::string& t = briefingTexts_[f.at];
      if (!t.empty()) t += "\n";
      t += Unescape(text);
      const std::string s = d_.Sjis(i, t, f.size);
      // The field is cleared before the copy, so the text always ends in a zero byte; Sjis has
      // kept it shorter than the field.
      std::memset(s_.briefing.data() + f.at, 0, f.size);
      std::memcpy(s_.briefing.data() + f.at, s.data(), s.size());
      // Texts are shown in pages.
      if (f.at == 66) s_.briefing[16061] = 1;
      if (f.at == 4930) s_.briefing[16062] = 1;
      return;
    }
    d_.Fail(i, "unknown briefing field: " + field);
  }

  // The large benchmark map: terrain, sides, cities and troops drawn from a
  // fixed seed, so every build makes the same file.
  void Generate(size_t i, const std::vector<std::string>& w);
  void PlaceOpenTowns(uint32_t seed);

  // Turns the collected grids and lists into sections and makes the checks that need the complete
  // map. It runs after parsing because a later line may still change the terrain under a troop or
  // add its side.
  void Finish() {
    s_.header.SetSize(width_, height_);
    // Bridges join the two land hexes on opposite sides: west-east first.
    std::vector<std::array<uint8_t, NRXCScenarioSections::kHexSize>>& hexes = s_.hexes;
    hexes.assign(width_ * height_, {});
    for (int row = 0; row < height_; ++row) {
      for (int col = 0; col < width_; ++col) {
        const int at = row * width_ + col;
        const int t = terrain_[at];
        uint8_t* h = hexes[at].data();
        // Bytes 0 and 2 both start as the terrain index. They differ only on a bridge, where byte
        // 2 becomes the piece to show.
        h[0] = static_cast<uint8_t>(t);
        h[2] = static_cast<uint8_t>(t);
        h[11] = static_cast<uint8_t>(territory_[at]);
        // Byte 11 holds whose land the hex is, byte 1 the owner of a building on it. Both come
        // from the same territory grid, so a building belongs to the side whose land it stands on.
        if (t >= kFirstBuilding) h[1] = static_cast<uint8_t>(territory_[at]);
        if (t == kBridge) {
          const int piece = BridgePiece(col, row);
          if (piece < 0) d_.Fail(0, "bridge at " + std::to_string(col) + "," + std::to_string(row) + " joins no land");
          h[2] = static_cast<uint8_t>(kBridge + piece);
          // Stored one higher, so that 0 is left for hexes without a bridge. A west-east bridge is
          // piece 2, giving 51 in byte 2 and 3 here.
          h[8] = static_cast<uint8_t>(piece + 1);
        }
        // A road runs on to the neighbouring road hexes and into buildings.
        if (roads_[at]) {
          uint8_t mask = 0;
          for (int dir = 0; dir < kDirectionCount; ++dir) {
            NRXCHexPoint n;
            HexNeighbor(&n, col, row, dir, width_, height_);
            // A negative column marks a neighbour off the map; it must be skipped before it is
            // used as an index.
            if (n.col < 0) continue;
            const int nat = n.row * width_ + n.col;
            // One bit per direction: connections in directions 0 and 3 give 1 | 8 = 9. A road hex
            // with no connection keeps mask 0.
            if (roads_[nat] || terrain_[nat] >= kFirstBuilding) mask = static_cast<uint8_t>(mask | (1 << dir));
          }
          h[4] = mask;
        }
      }
    }

    std::vector<int> perTable(NRXCScenarioSections::kTroopTables, 0);
    // Keyed by column, row and layer, so an air troop may share a hex with a ground troop while
    // two of one layer may not.
    std::map<std::tuple<int, int, int>, size_t> occupied;
    for (size_t k = 0; k < troops_.size(); ++k) {
      const TroopLine& t = troops_[k];
      const int layer = layers_[k];
      const int terrain = terrain_[t.troop.row * width_ + t.troop.col];
      // The layers above the ground are not tested: air troops may start over any terrain.
      if ((layer == kLayerSea || layer == kLayerUnder) && !Contains(kShipWater, terrain))
        d_.Fail(t.line, "a ship off the water");
      if (layer == kLayerGroundTroop && Contains(kGroundWater, terrain)) d_.Fail(t.line, "a ground troop on the water");
      // A troop still to arrive holds no hex: it may name one that a troop
      // stands on from the start.
      if (t.troop.IsOnMap()) {
        auto key = std::make_tuple(static_cast<int>(t.troop.col), static_cast<int>(t.troop.row), layer);
        if (occupied.count(key)) d_.Fail(t.line, "two troops on one hex and layer");
        occupied[key] = k;
      }
      // Tables from kSideCount on belong to no playing side and skip this test.
      if (t.side < kSideCount && s_.sides[t.side][43] == 0) d_.Fail(t.line, "troop of a side that does not play");
      if (perTable[t.side] >= kTroopSlots) d_.Fail(t.line, "more than 1000 troops of a side");
      ++perTable[t.side];
      s_.troops[t.side].push_back(t.troop);
    }
    for (int side = 0; side < kSideCount; ++side) {
      const uint8_t* f = s_.sides[side].data();
      // Compared with the limit in bytes 48 and 49, low byte first. Troops still to arrive count
      // as well, since they sit in the same table.
      if (f[43] != 0 && static_cast<int>(s_.troops[side].size()) > (f[48] | (f[49] << 8)))
        d_.Fail(0, "side " + std::to_string(side) + " has more troops than its limit");
    }
    // The file carries kSideCount sides whether they play or not, and the product types are sized
    // to match.
    s_.sideCount = kSideCount;
    s_.productTypes.assign(kSideCount, NRXCProductType{});
    for (NRXCProductType& p : s_.productTypes) p.Clear();
    for (int k = 0; k < 2; ++k)
      if (photos_[k].on) {
        if (photos_[k].col >= width_ || photos_[k].row >= height_) d_.Fail(0, "a briefing picture lies outside the map");
        // The news photograph, slot 1, is the one toned like newsprint.
        s_.pictures[k] = Photograph(photos_[k].col, photos_[k].row, k == 1);
      }
    if (picture_) {
      s_.pictures[3] = MapPicture();
      s_.header.bytes[585] = 1;
      s_.header.bytes[586] = 1;
    }
  }

  // Tries the three directions in order and takes the first whose two opposite neighbours are both
  // on the map and both outside kGroundWater; -1 if none fits. Another bridge counts as land, so
  // bridge hexes can follow one another.
  int BridgePiece(int col, int row) const {
    // Pieces 2 (west-east), 0 (south-west to north-east), 1 (south-east to north-west).
    static constexpr int kPieces[3][3] = {{2, kDirWest, kDirEast}, {0, kDirSouthWest, kDirNorthEast}, {1, kDirSouthEast, kDirNorthWest}};
    for (const auto& p : kPieces) {
      NRXCHexPoint a, b;
      HexNeighbor(&a, col, row, p[1], width_, height_);
      HexNeighbor(&b, col, row, p[2], width_, height_);
      if (a.col < 0 || b.col < 0) continue;
      const int ta = terrain_[a.row * width_ + a.col], tb = terrain_[b.row * width_ + b.col];
      if (!Contains(kGroundWater, ta) && !Contains(kGroundWater, tb)) return p[0];
    }
    return -1;
  }

  // The visual map: an 8-bit picture with a small block of the terrain's
  // colour per hex, odd rows shifted by half a hex, covering the whole map.
  std::vector<uint8_t> MapPicture() const {
    constexpr int kHex = 8;
    // The extra half hex makes room for the shifted odd rows: a map 100 wide gives 100 * 8 + 4 =
    // 804 pixels.
    const int pw = width_ * kHex + kHex / 2, ph = height_ * kHex;
    const int stride = (pw + 3) & ~3;
    // A 40-byte bitmap header, 256 palette entries of 4 bytes, then the pixels. Filled with 0, so
    // pixels that no hex covers show palette entry 0.
    std::vector<uint8_t> dib(40 + 1024 + static_cast<size_t>(stride) * ph, 0);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) dib[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    // Header fields of a device-independent bitmap: its own size, width, height, one plane and 8
    // bits per pixel. The positive height means that rows are stored bottom-up.
    put32(0, 40);
    put32(4, pw);
    put32(8, ph);
    dib[12] = 1;
    dib[14] = 8;
    // Palette entry = terrain index; colours by family.
    for (int t = 0; t < 64; ++t) {
      uint8_t r = 120, g = 170, b = 90;
      if (t == 0) { r = 24; g = 24; b = 32; }  // off the map: the half hex beside shifted rows
      else if (t == 5 || (t >= 28 && t <= 30)) { r = 40; g = 90 + (t == 28 ? 60 : 0); b = 180 - (t == 30 ? 50 : 0); }
      else if (t == 14 || t == 15) { r = 70; g = 120; b = 210; }
      else if (t == 4 || t == 6 || t == 20 || t == 22) { r = 40; g = 110; b = 50; }
      else if (t >= 7 && t <= 12) { r = 150; g = 130; b = 90; }
      else if (t == 17 || t == 18) { r = 220; g = 200; b = 140; }
      else if (t >= kFirstBuilding) { r = 200; g = 190; b = 180; }
      // Palette entries are stored blue, green, red, with the fourth byte left 0.
      dib[40 + 4 * t] = b;
      dib[40 + 4 * t + 1] = g;
      dib[40 + 4 * t + 2] = r;
    }
    for (int row = 0; row < height_; ++row)
      for (int col = 0; col < width_; ++col) {
        // Column 2 in row 1 starts at 2 * 8 + 4 = 20 across and 8 down.
        const int x0 = col * kHex + (row & 1 ? kHex / 2 : 0), y0 = row * kHex;
        for (int y = 0; y < kHex; ++y)
          for (int x = 0; x < kHex; ++x) {
            const int py = ph - 1 - (y0 + y);  // rows bottom-up
            dib[40 + 1024 + static_cast<size_t>(py) * stride + x0 + x] = static_cast<uint8_t>(terrain_[row * width_ + col]);
          }
      }
    return dib;
  }

  // A photograph of the country around (col, row), 200 × 150, 24 bits: each
  // hex a patch of its terrain's colour with grain, buildings as blocks of
  // roofs, darker towards the edges. The briefing's is an aerial view with a
  // sight on the hex; the news photograph is toned like newsprint.
  std::vector<uint8_t> Photograph(int centreCol, int centreRow, bool newsprint) const {
    constexpr int kW = 200, kH = 150, kHex = 14;
    // Bitmap rows are padded to a multiple of 4 bytes; 200 * 3 = 600 already is one.
    const int stride = (kW * 3 + 3) & ~3;
    std::vector<uint8_t> dib(40 + static_cast<size_t>(stride) * kH, 0);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) dib[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    put32(0, 40);
    put32(4, kW);
    put32(8, kH);
    dib[12] = 1;
    dib[14] = 24;
    // The map pixel shown at the picture's left edge, chosen so that the hex's middle falls on the
    // picture's middle. For column 20, row 10 it is 280 + 7 - 100 = 187, so x = 100 reads map
    // pixel 287, which is column 20, 7 pixels in.
    const int ox = centreCol * kHex + (centreRow & 1 ? kHex / 2 : 0) + kHex / 2 - kW / 2;
    const int oy = centreRow * kHex + kHex / 2 - kH / 2;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Negative positions are caught before dividing, because integer division rounds towards
        // zero: -5 / 14 would be 0 and repeat row 0 beyond the map's edge.
        const int my = y + oy, row = my >= 0 ? my / kHex : -1;
        const int mx = x + ox - (row & 1 ? kHex / 2 : 0), col = mx >= 0 ? mx / kHex : -1;
        int r = 30, g = 34, b = 30;
        if (row >= 0 && row < height_ && col >= 0 && col < width_) {
          const int t = terrain_[row * width_ + col];
          TerrainColour(t, &r, &g, &b);
          const int ix = mx % kHex, iy = my % kHex;
          // Within the middle 10 × 10 pixels of a building hex, a checker of 3-pixel cells is
          // darkened; the 2-pixel rim keeps neighbouring buildings apart.
          if (t >= kFirstBuilding && ix >= 2 && iy >= 2 && ix < kHex - 2 && iy < kHex - 2 && (ix / 3 + iy / 3) % 2 == 0)
            r -= 70, g -= 70, b -= 60;  // roofs
        }
        // Grain of the film, the same on every build.
        const uint32_t hash = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(centreCol) * 83492791u);
        // The remainder 0 to 20 becomes a grain of -10 to 10.
        const int grain = int(hash % 21) - 10;
        const double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
        // 1.0 in the middle, falling with the square of the distance: in a corner dx and dy are
        // both about 1, which leaves 0.44.
        const double light = 1.0 - 0.28 * (dx * dx + dy * dy);
        // Grain is added after the light, so it stays equally strong in the dark corners; the
        // clamp keeps the sum within a byte.
        auto finish = [&](int v) { return std::clamp(int(v * light) + grain, 0, 255); };
        r = finish(r), g = finish(g), b = finish(b);
        if (newsprint) {
          // The weights 30, 59 and 11 total 100, so grey stays within 0 to 255. Red and green are
          // then raised for a warm paper tone and need the cap at 255.
          const int grey = (r * 30 + g * 59 + b * 11) / 100;
          r = std::min(255, grey + 14), g = std::min(255, grey + 8), b = grey;
        } else if ((std::abs(x - kW / 2) < 1 && std::abs(y - kH / 2) > 6 && std::abs(y - kH / 2) < 24) ||
                   (std::abs(y - kH / 2) < 1 && std::abs(x - kW / 2) > 6 && std::abs(x - kW / 2) < 24)) {
          r = g = b = 240;  // the sight on the hex
        }
        // The 2-pixel frame comes last, so it covers whatever was worked out for the edge.
        if (x < 2 || y < 2 || x >= kW - 2 || y >= kH - 2) r = g = b = newsprint ? 40 : 16;
        // Rows are stored bottom-up, so y = 0 lands in the last one; each pixel is blue, green,
        // red.
        const size_t at = 40 + static_cast<size_t>(kH - 1 - y) * stride + static_cast<size_t>(x) * 3;
        dib[at] = static_cast<uint8_t>(b);
        dib[at + 1] = static_cast<uint8_t>(g);
        dib[at + 2] = static_cast<uint8_t>(r);
      }
    return dib;
  }

  // The same colour families as the palette in MapPicture, apart from index 0, which has no colour
  // of its own here. Change both places together to keep the two pictures alike.
  static void TerrainColour(int t, int* r, int* g, int* b) {
    *r = 120, *g = 170, *b = 90;
    if (t == 5 || (t >= 28 && t <= 30)) *r = 40, *g = 90 + (t == 28 ? 60 : 0), *b = 180 - (t == 30 ? 50 : 0);
    else if (t == 14 || t == 15) *r = 70, *g = 120, *b = 210;
    else if (t == 4 || t == 6 || t == 20 || t == 22) *r = 40, *g = 110, *b = 50;
    else if (t >= 7 && t <= 12) *r = 150, *g = 130, *b = 90;
    else if (t == 17 || t == 18) *r = 220, *g = 200, *b = 140;
    else if (t >= kFirstBuilding) *r = 200, *g = 190, *b = 180;
  }

  struct Photo {
    int col = 0, row = 0;
    bool on = false;
  };
  Photo photos_[2];

  const Description& d_;
  const MapWeaponList& weapons_;
  NRXCScenarioSections s_;
  // 0 means that no size line has been read; NeedSize and Build rely on it.
  int width_ = 0;
  int height_ = 0;
  // This grid and the two below hold one entry per hex at row * width_ + col.
  std::vector<int> terrain_;
  std::vector<int> territory_;
  std::vector<uint8_t> roads_;
  std::vector<TroopLine> troops_;
  // Runs parallel to troops_: entry k is the weapon layer of troop k.
  std::vector<int> layers_;
  // Text so far, keyed by the field's offset in the briefing block and not yet converted to
  // Shift-JIS.
  std::map<size_t, std::string> briefingTexts_;
  int labelCount_ = 0;
  bool picture_ = false;
};

// A small deterministic generator (the same numbers on every build).
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
    // platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after short cycles, so 8 of them are dropped,
    // leaving 24.
    return state_ >> 8;
  }
  // Gives 0 to n - 1; n must be above zero. Each call moves the sequence on, so adding, removing
  // or reordering draws changes whatever is generated after them.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

// Works at once when its line is read: it overwrites the terrain set so far, while row blocks
// further down still replace its result. The order is terrain, capitals, land, then for each side
// its base and army, and last the open towns.
void MapBuilder::Generate(size_t i, const std::vector<std::string>& w) {
  NeedSize(i);
  int seed = 1, sides = 8, troops = 2000;
  for (const std::string& opt : w) {
    const size_t eq = opt.find('=');
    if (eq == std::string::npos) d_.Fail(i, "generate options are key=value");
    const std::string key = opt.substr(0, eq), v = opt.substr(eq + 1);
    if (key == "seed") seed = d_.Int(i, v, 0, 1 << 30);
    else if (key == "sides") sides = d_.Int(i, v, 2, 8);
    else if (key == "troops") troops = d_.Int(i, v, 0, sides * kTroopSlots);
    else d_.Fail(i, "unknown generate option: " + key);
  }
  Lcg rng(static_cast<uint32_t>(seed));
  // Height field from a coarse grid of random values, smoothed.
  const int cell = 16;
  // Two more than the whole cells, because the height reads the grid point after its own: at width
  // 100 the last column is in cell 6 and reads point 7, so 8 are needed.
  const int gw = width_ / cell + 2, gh = height_ / cell + 2;
  std::vector<int> grid(gw * gh);
  for (int& v : grid) v = rng.Below(100);
  // Blends the four surrounding grid points by nearness in whole numbers. With 40 on the left and
  // 80 on the right, 4 steps in gives (40 * 12 + 80 * 4) / 16 = 50.
  auto height = [&](int col, int row) {
    const int gx = col / cell, gy = row / cell, fx = col % cell, fy = row % cell;
    const int a = grid[gy * gw + gx], b = grid[gy * gw + gx + 1], c = grid[(gy + 1) * gw + gx], d = grid[(gy + 1) * gw + gx + 1];
    const int top = a * (cell - fx) + b * fx, bottom = c * (cell - fx) + d * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
  };
  for (int row = 0; row < height_; ++row)
    for (int col = 0; col < width_; ++col) {
      // A jitter of -3 to 3 roughens the smooth field, so the borders between terrain bands are
      // not clean curves.
      const int h = height(col, row) + rng.Below(7) - 3;
      int t = 1;
      if (h < 22) t = 29;
      else if (h < 26) t = 28;
      else if (h < 45) t = (rng.Below(5) == 0) ? 2 : 1;
      else if (h < 60) t = rng.Below(3) == 0 ? 6 : 3;
      else if (h < 75) t = 7;
      else t = 10;
      terrain_[row * width_ + col] = t;
    }
  // Capitals on a ring around the centre, each with a ring of land, cities,
  // an airport and a port on the nearest coast.
  const char* kNames[] = {"青", "赤", "緑", "黄", "紫", "水", "橙", "桃"};
  // Whole troops per side; a remainder is dropped, so 2000 for 3 sides gives 666 each.
  const int perSide = troops / sides;
  // Each side's land reaches out from its capital to a band of open land
  // between it and its nearest rival, a third of their distance wide.
  // Capitals on a ring around the map's centre, a quarter of the map out but
  // no wider than sets neighbouring rivals kNearestRivals hexes apart:
  // farther apart, an army of walking infantry that refuels at the
  // towns it takes does not reach the rival's troops within a game of 20
  // turns, and the sides of a large map never meet.
  constexpr double kNearestRivals = 36;
  std::vector<std::pair<int, int>> capitals;
  // Neighbours among n points on a circle of radius R are 2 * R * sin(pi / n) apart; solved for R
  // at 36 hexes this gives about 47 for 8 sides and 18 for 2.
  const double widest = kNearestRivals / (2 * std::sin(3.14159265358979 / sides));
  const double ringX = std::min<double>(width_ / 4, widest), ringY = std::min<double>(height_ / 4, widest);
  for (int s = 0; s < sides; ++s) {
    const double angle = 6.2831853 * s / sides;
    // Keeping 8 hexes off the edge leaves room for the cleared ring of radius 7: on a map 100 wide
    // the capital lies in columns 8 to 91 and its ring in 1 to 98.
    capitals.emplace_back(std::clamp(static_cast<int>(width_ / 2 + ringX * std::cos(angle)), 8, width_ - 9),
                          std::clamp(static_cast<int>(height_ / 2 + ringY * std::sin(angle)), 8, height_ - 9));
  }
  int nearest = width_ + height_;
  for (size_t a = 0; a < capitals.size(); ++a)
    for (size_t b = a + 1; b < capitals.size(); ++b)
      nearest = std::min(nearest, Distance(capitals[a].first, capitals[a].second, capitals[b].first, capitals[b].second));
  // With the nearest rivals 36 apart the band is 12.
  const int band = std::max(4, nearest / 3);
  for (int row = 0; row < height_; ++row)
    for (int col = 0; col < width_; ++col) {
      // Keeps the smallest and second smallest distance to a capital; the start value is larger
      // than any distance on the map. With at least two sides both get filled.
      int first = -1, d1 = 1 << 20, d2 = 1 << 20;
      for (int s = 0; s < sides; ++s) {
        const int d = Distance(col, row, capitals[s].first, capitals[s].second);
        if (d < d1) {
          d2 = d1;
          d1 = d;
          first = s;
        } else if (d < d2) {
          d2 = d;
        }
      }
      // A hex is owned when its nearest capital is closer than the next by at least the band. With
      // a band of 12, distances 8 and 22 make it owned, 10 and 20 leave it open. Water stays
      // unowned.
      if (d2 - d1 >= band && !Contains(kGroundWater, terrain_[row * width_ + col])) territory_[row * width_ + col] = first + 1;
    }
  // An army that takes towns: a third of it infantry (airborne among them),
  // with carriers to bring them forward, tanks and guns to back them.
  const int groundIds[] = {200, 201, 203, 204, 204, 207, 208, 211, 214, 227, 227, 227, 228, 206, 227};
  constexpr int kSupplyVehicle = 226;
  constexpr int kArmySpread = 24;  // rings of hexes around the capital at most
  for (int s = 0; s < sides; ++s) {
    const auto [cc, cr] = capitals[s];
    const int radius = 7;
    for (int row = cr - radius; row <= cr + radius; ++row)
      for (int col = cc - radius; col <= cc + radius; ++col) {
        if (Distance(col, row, cc, cr) > radius) continue;
        int& t = terrain_[row * width_ + col];
        // Levels water and mountains to plain land, so that the base and the first rings of troops
        // have ground to stand on.
        if (t == 28 || t == 29 || t == 10) t = 1;
        territory_[row * width_ + col] = s + 1;
      }
    // PlaceOpenTowns finds the capitals again by this index, so it must equal kCapitalTerrain.
    terrain_[cr * width_ + cc] = 31;
    terrain_[cr * width_ + cc + 3] = 33;
    terrain_[(cr + 2) * width_ + cc - 2] = 35;
    terrain_[(cr - 2) * width_ + cc - 2] = 37;
    terrain_[(cr - 3) * width_ + cc + 2] = 34;
    // Airfields beside the airport, so that the air troops have room to land.
    terrain_[(cr + 3) * width_ + cc + 1] = 36;
    terrain_[cr * width_ + cc - 4] = 36;
    // The rivals take turns at the roles: side 1 invades, the next holds a
    // balance, the next defends its land and the open land around it.
    static constexpr int kRolePolicy[] = {kPolicyDefence, kPolicyInvasion, kPolicyBalanced};
    // Writes the side as a description line would, so that ParseSide applies its usual defaults
    // and checks. The limit leaves room above the army, 300 for 250 troops, which keeps the count
    // test in Finish satisfied.
    std::string line = std::to_string(s) + " " + kNames[s] + "軍 " + (s == 0 ? "user" : "comp") +
                       " think=" + std::to_string(kRolePolicy[s % 3]) +
                       " funds=20000 limit=" + std::to_string(std::min(kTroopSlots, perSide + 50));
    ParseSide(i, Words(line), true);
    // Troops spiral out from the capital over its land; an army too large
    // for the cleared ring goes on over the side's own land beyond it, off
    // the mountains.
    int placed = 0, airPlaced = 0;
    // Ring r holds up to 6 * r hexes, and the capital's own hex stays free. If the land runs out
    // within kArmySpread rings, the side simply gets fewer troops.
    for (int r = 1; r <= kArmySpread && placed < perSide; ++r)
      for (int row = cr - r; row <= cr + r && placed < perSide; ++row)
        for (int col = cc - r; col <= cc + r && placed < perSide; ++col) {
          if (Distance(col, row, cc, cr) != r) continue;
          // Inside the cleared ring the hexes are known to be on the map. Farther out the bounds
          // must be tested first, as the later conditions index the grids.
          if (r > radius && (col < 0 || row < 0 || col >= width_ || row >= height_ ||
                             territory_[row * width_ + col] != s + 1 || terrain_[row * width_ + col] == 10))
            continue;
          const int t = terrain_[row * width_ + col];
          if (Contains(kGroundWater, t)) continue;
          // Every ninth ground troop a supply vehicle, so that an advance
          // far from home can refuel.
          const int drawn = groundIds[rng.Below(static_cast<int>(std::size(groundIds)))];
          // placed counts air troops too and so mostly rises by two, but it still leaves remainder
          // 4 once in nine ground troops. The draw above happens either way. Repeated numbers in
          // groundIds act as weights: 227 fills 4 of the 15 places.
          const MapWeapon* weapon = weapons_.Find(placed % 9 == 4 ? kSupplyVehicle : drawn);
          if (!weapon) d_.Fail(i, "the generated map needs the standard ground weapons");
          AddTroop(i, s, col, row, *weapon, weapon->name, 0, 0, 0);
          ++placed;
          // Tested again, because the ground troop just placed may have been the last one due.
          if (placed < perSide && r >= 2) {
            // A second troop in the air above every hex from the second
            // ring on, fighters and attack helicopters in turn.
            const MapWeapon* air = weapons_.Find((airPlaced++ & 1) ? 100 : 12);
            // A roster without this weapon leaves the hex without an air troop, whereas a missing
            // ground weapon stops the build.
            if (air) {
              AddTroop(i, s, col, row, *air, air->name, 0, 0, 0);
              ++placed;
            }
          }
        }
  }
  // Takes a single number as the seed, however many towns are placed.
  PlaceOpenTowns(rng.Next());
}

// Towns, villages and a few works over the land, one in each 10 × 10 square
// where the land allows: on a side's land what its advance refuels at, on
// the open land between the sides what they take. Drawn from a generator of
// their own, so that the terrain and troops stay as the seed gives them.
void MapBuilder::PlaceOpenTowns(uint32_t seed) {
  constexpr int kStep = 10;
  constexpr int kKeepOff = 10;  // hexes from any capital
  // Repeats are weights: 46 comes up 4 times in 10 and 34 three times. The draw below must match
  // the number of entries.
  constexpr int kKinds[] = {46, 46, 46, 46, 34, 34, 34, 33, 37, 42};
  // Buildings are not in this list, so a town cannot replace part of a side's base.
  constexpr int kOpenLand[] = {1, 2, 3, 6};
  Lcg rng(seed);
  std::vector<std::pair<int, int>> capitals;
  for (int at = 0; at < width_ * height_; ++at)
    if (terrain_[at] == kCapitalTerrain) capitals.emplace_back(at % width_, at / width_);
  // Squares that would stick out over the right or lower edge are left out: on a map 105 wide the
  // last 5 columns get no towns.
  for (int y0 = 0; y0 + kStep <= height_; y0 += kStep)
    for (int x0 = 0; x0 + kStep <= width_; x0 += kStep) {
      // Offsets run from 2 to 7 within the square, so towns of neighbouring squares are at least 5
      // columns or rows apart. Position and kind are drawn before any test, so a rejected square
      // does not shift the others.
      const int col = x0 + 2 + rng.Below(kStep - 4), row = y0 + 2 + rng.Below(kStep - 4);
      const int kind = kKinds[rng.Below(10)];
      const int at = row * width_ + col;
      if (!Contains(kOpenLand, terrain_[at])) continue;
      bool nearCapital = false;
      for (const auto& [cc, cr] : capitals) nearCapital = nearCapital || Distance(col, row, cc, cr) < kKeepOff;
      // The territory grid is left alone: the town belongs to the side whose land it lies on, or
      // to nobody in the open band.
      if (!nearCapital) terrain_[at] = kind;
    }
}

// Reads one value without parsing the map. The first matching line wins, and both a missing key
// and an unreadable file give an empty string.
std::string DescriptionValue(const std::string& path, const std::string& key) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    // The blank after the key keeps "name" from matching a longer word that begins with it.
    if (line.rfind(key + " ", 0) == 0) return Trim(line.substr(key.size()));
  }
  return {};
}

}  // namespace

// Returns a pointer into the list, valid as long as the list exists and is not changed, or null
// for an unknown number.
const MapWeapon* MapWeaponList::Find(int id) const {
  for (const MapWeapon& w : weapons)
    if (w.id == id) return &w;
  return nullptr;
}

MapWeaponList ReadMapWeapons(const std::string& csvPath) {
  // Literals of this build are Shift-JIS, like the converted fields.
  static const char* kLayerNames[] = {"超高空", "高空", "低空", "地上", "海上", "海中"};
  const SourceTable table = ReadSourceCsv(csvPath);
  MapWeaponList list;
  for (const SourceRow& row : table.rows) {
    // Fields 0, 1 and 3 are used, for number, name and layer, so four must be present.
    if (row.fields.size() < 4) table.Fail(row, "weapon line without layer");
    MapWeapon w;
    w.id = std::stoi(row.fields[0]);
    w.name = row.fields[1];
    w.layer = -1;
    // The position of the matching name becomes the layer: 3 for the ground, 4 and 5 for the sea
    // and below it. -1 remains if none matches.
    for (int l = 0; l < 6; ++l)
      if (row.fields[3] == kLayerNames[l]) w.layer = l;
    if (w.layer < 0) table.Fail(row, "unknown layer");
    list.weapons.push_back(w);
  }
  return list;
}

std::vector<uint8_t> CompileMapDescription(const std::string& path, const MapWeaponList& weapons) {
  Description d(path);
  return MapBuilder(d, weapons).Build();
}

// Builds a campaign record and the images of its maps. The record holds the name from 0, the
// divisor at 34, the number of maps at 35 and from 36 on 49 bytes per map: three follow-up codes,
// their three targets and a name of 43 bytes.
std::vector<uint8_t> CompileCampaignDescription(const std::string& path, const MapWeaponList& normal,
                                                const MapWeaponList& simple) {
  Description d(path);
  uint8_t record[NRXCCampaignFile::kRecordSize] = {};
  record[34] = 1;
  std::vector<std::vector<uint8_t>> members;
  // The campaign's own "simple" line decides for its maps; such a line in a member map is ignored
  // here.
  const bool simpleMode = DescriptionValue(path, "simple") == "1";
  for (size_t i = 0; i < d.Count(); ++i) {
    const std::string line = Trim(d.Line(i));
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = Words(line);
    if (w[0] == "output" || w[0] == "simple") continue;
    if (w[0] == "name") {
      const std::string s = d.Sjis(i, Trim(line.substr(4)), 34);
      std::memcpy(record, s.data(), s.size());
    } else if (w[0] == "divisor") {
      if (w.size() != 2) d.Fail(i, "divisor needs one number");
      record[34] = static_cast<uint8_t>(d.Int(i, w[1], 1, 100));
    } else if (w[0] == "member") {
      // member <map> <won> <neither> <out>: each "next:N", "again", "done" or "end".
      if (w.size() != 5) d.Fail(i, "member needs the map and the follow-ups for won, neither and out");
      if (members.size() >= NRXCCampaignFile::kMemberCount) d.Fail(i, "more than 50 maps");
      const size_t k = members.size();
      // The third map, k = 2, starts at 36 + 98 = 134.
      uint8_t* entry = record + 36 + 49 * k;
      for (int o = 0; o < 3; ++o) {
        const std::string& f = w[2 + o];
        if (f == "again") entry[o] = 2;
        else if (f == "done") entry[o] = 1;
        else if (f == "end") entry[o] = 0;
        else if (f.rfind("next:", 0) == 0) {
          entry[o] = 3;
          // Map numbers count from 0. This range covers the record's slots only, since a follow-up
          // may name a map whose member line has not been read yet.
          entry[3 + o] = static_cast<uint8_t>(d.Int(i, f.substr(5), 0, NRXCCampaignFile::kMemberCount - 1));
        } else {
          d.Fail(i, "follow-up is next:N, again, done or end");
        }
      }
      // Map paths are taken relative to the folder of the campaign description.
      const std::string member = (fs::path(path).parent_path() / w[1]).string();
      try {
        members.push_back(CompileMapDescription(member, simpleMode ? simple : normal));
      } catch (const DataSourceError& e) {
        // Thrown again with the campaign's line in front; the text inside still names the map's
        // own file and line.
        d.Fail(i, e.what());
      }
      const std::string mapName = DescriptionValue(member, "name");
      const std::string s = d.Sjis(i, mapName, 43);
      std::memcpy(entry + 6, s.data(), s.size());
    } else {
      d.Fail(i, "unknown line: " + w[0]);
    }
  }
  if (members.empty()) d.Fail(0, "a campaign needs maps");
  // The number of maps, as the new-game window tells it.
  record[35] = static_cast<uint8_t>(members.size());
  for (size_t k = 0; k < members.size(); ++k)
    for (int o = 0; o < 3; ++o) {
      const uint8_t* entry = record + 36 + 49 * k;
      // Possible only now that the number of maps is known: with 3 maps next:2 passes and next:3
      // is refused.
      if (entry[o] == 3 && entry[3 + o] >= members.size()) d.Fail(0, "a follow-up names a map the campaign lacks");
    }
  return NRXCCampaignFile::Build(record, members);
}

// Gives the target path relative to the program folder, or an empty string when the output line
// does not have exactly a folder and a file name.
std::string DescriptionOutput(const std::string& path) {
  const std::vector<std::string> w = Words(DescriptionValue(path, "output"));
  if (w.size() != 2) return {};
  static const std::map<std::string, std::string> kFolders = {
      {"map", "qpmap"}, {"Vmap", "qpVmap"}, {"Tutorial", "qpmap/Tutorial"}};
  auto it = kFolders.find(w[0]);
  if (it == kFolders.end()) throw DataSourceError(path + ": output folder is map, Vmap or Tutorial");
  return it->second + "/" + w[1];
}

int CompileAllMaps(const std::string& mapsDir, const std::string& dataDir, const std::string& programDir) {
  const MapWeaponList normal = ReadMapWeapons((fs::path(dataDir) / "weapons.csv").string());
  const MapWeaponList simple = ReadMapWeapons((fs::path(dataDir) / "simple_weapons.csv").string());
  std::vector<fs::path> sources;
  for (const auto& e : fs::directory_iterator(mapsDir)) sources.push_back(e.path());
  // Directory order is unspecified, so sorting makes each run work, and report its first error, in
  // the same order.
  std::sort(sources.begin(), sources.end());
  int written = 0;
  for (const fs::path& p : sources) {
    const std::string ext = p.extension().string();
    if (ext != ".map" && ext != ".campaign") continue;
    const std::string output = DescriptionOutput(p.string());
    // A description without an output line is not written on its own; a map used just as a
    // campaign member can leave it out.
    if (output.empty()) continue;
    const bool simpleMode = DescriptionValue(p.string(), "simple") == "1";
    // A campaign receives both weapon lists because it reads its own "simple" line again.
    const std::vector<uint8_t> image = ext == ".map" ? CompileMapDescription(p.string(), simpleMode ? simple : normal)
                                                     : CompileCampaignDescription(p.string(), normal, simple);
    const fs::path target = fs::path(programDir) / output;
    fs::create_directories(target.parent_path());
    // The image is written beside its target and renamed at the end, so an error while writing
    // leaves an earlier target file as it was.
    const fs::path temp = target.string() + ".tmp";
    {
      // The enclosing block closes the stream before the rename, so that buffered bytes are
      // written out first.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
      if (!out) throw DataSourceError(target.string() + ": cannot write");
    }
    fs::rename(temp, target);
    ++written;
  }
  return written;
}
