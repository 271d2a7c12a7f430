// Pictures of the title screen: the theatre map with the scenario plates
// ("mapselect_bg.bmp"), their lit and chosen plates, the lit group badges
// and the start and resume buttons ("mapselect_btn.bmp"), a headquarters
// picture per catalogue entry ("hq_%02d.bmp") and the clear marks
// ("complete.bmp"). The plates stand where data/scenario_maps.csv puts
// the entries, so the picture and the catalogue always agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/picture_set.h"
#include "tools/lib/source_csv.h"

namespace {

constexpr int kWidth = 960, kHeight = 680;
constexpr int kMapBottom = 364;
// Cells of the button sheet: the lit plates at x 144, the chosen ones at
// 288, one row of 22 per entry in catalogue order and the tutorial's row
// at 828; the lit group badges at x 432, one row of 32 per group id; the
// two buttons from x 96, 136 apart, in the rows 700 (normal), 732
// (focus), 764 (pushed) and 796 (disabled).
constexpr int kLitColumn = 144, kChosenColumn = 288, kBadgeColumn = 432;
constexpr int kRowStep = 22, kTutorialRow = 828, kBadgeStep = 32;
constexpr int kButtonX = 96, kButtonStep = 136, kButtonW = 136, kButtonH = 32;
// By state: normal, pushed, disabled, focus.
constexpr int kButtonRows[4] = {700, 764, 796, 732};
constexpr int kSheetWidth = 464, kSheetHeight = 850;
constexpr int kTutorialType = 8;

constexpr Rgb kSea = MakeRgb(22, 52, 92);
constexpr Rgb kDeepSea = MakeRgb(12, 30, 62);
constexpr Rgb kLand = MakeRgb(96, 122, 72);
constexpr Rgb kHighLand = MakeRgb(128, 118, 82);
constexpr Rgb kSnow = MakeRgb(214, 220, 226);
constexpr Rgb kCoast = MakeRgb(196, 186, 140);
constexpr Rgb kGrid = MakeRgb(70, 100, 140);
constexpr Rgb kPanel = MakeRgb(18, 24, 34);
constexpr Rgb kPanelEdge = MakeRgb(96, 120, 150);
constexpr Rgb kGold = MakeRgb(236, 196, 96);
constexpr Rgb kInk = MakeRgb(240, 240, 232);

struct Group {
  int id = 0, left = 0, top = 0;
  std::string name;
};
struct Entry {
  std::string name;
  int type = 0, left = 0, top = 0, width = 0, height = 0, ordinal = 0;
};

int Number(const SourceTable& t, const SourceRow& r, size_t i) {
  char* end = nullptr;
  const long v = std::strtol(r.fields[i].c_str(), &end, 10);
  if (r.fields[i].empty() || *end) t.Fail(r, "not a number: " + r.fields[i]);
  return int(v);
}

void Frame(PictureCanvas& s, int l, int t, int r, int b, Rgb c) {
  s.Line(l, t, r - 1, t, c);
  s.Line(l, b - 1, r - 1, b - 1, c);
  s.Line(l, t, l, b - 1, c);
  s.Line(r - 1, t, r - 1, b - 1, c);
}

// A smooth blob of land: a circle whose radius wanders with the angle.
void Island(PictureCanvas& s, double cx, double cy, double radius, uint32_t seed, Rgb fill, Rgb rim) {
  PictureNoise noise(seed);
  double wobble[8];
  for (double& w : wobble) w = 0.7 + 0.5 * noise.Unit();
  std::vector<POINT> points;
  for (int i = 0; i < 48; ++i) {
    const double a = i * 2 * M_PI / 48;
    const double f = a / (2 * M_PI) * 8;
    const int k = int(f) % 8;
    const double t = f - int(f);
    const double r = radius * (wobble[k] * (1 - t) + wobble[(k + 1) % 8] * t);
    points.push_back(POINT{LONG(cx + r * std::cos(a)), LONG(cy + 0.8 * r * std::sin(a))});
  }
  s.Polygon(points.data(), int(points.size()), fill, rim, 2);
}

// The theatre: a northern cape, the central plain with its river, the
// mountains of the continent and the southern islands, on a gridded sea.
void PaintTheatre(PictureCanvas& s) {
  s.Fill(0, 0, kWidth, kMapBottom, kSea);
  PictureNoise noise(2005);
  for (int y = 0; y < kMapBottom; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double d = std::hypot(x - 820.0, y - 300.0) / 500.0;
      s.Set(x, y, Mix(kSea, kDeepSea, std::min(1.0, d * 0.6 + noise.Unit() * 0.08)));
    }
  // The continent: one large shore from the west edge across the middle.
  const POINT continent[] = {{0, 20},    {70, 34},   {120, 18},  {190, 40},  {250, 30},  {330, 60},
                             {410, 52},  {470, 90},  {560, 70},  {640, 60},  {720, 84},  {760, 130},
                             {720, 170}, {640, 190}, {600, 230}, {540, 250}, {480, 300}, {400, 330},
                             {300, 340}, {200, 330}, {120, 300}, {60, 320},  {0, 310}};
  s.Polygon(continent, int(std::size(continent)), kCoast, kCoast, 6);
  s.Polygon(continent, int(std::size(continent)), kLand, MakeRgb(60, 84, 52), 2);
  // The northern cape under snow, the mountain chain, the plain's river.
  const POINT cape[] = {{60, 30}, {120, 18}, {190, 40}, {250, 30}, {300, 56}, {220, 110}, {130, 120}, {70, 90}};
  s.Polygon(cape, int(std::size(cape)), kSnow, MakeRgb(170, 180, 190), 1);
  for (int i = 0; i < 14; ++i) {
    const int x = 150 + i * 22 + noise.Below(10), y = 250 + int(20 * std::sin(i * 0.8)) + noise.Below(8);
    const POINT peak[] = {{x - 14, y + 12}, {x, y - 12}, {x + 14, y + 12}};
    s.Polygon(peak, 3, kHighLand, MakeRgb(80, 70, 50), 1);
    const POINT cap[] = {{x - 5, y - 4}, {x, y - 12}, {x + 5, y - 4}};
    s.Polygon(cap, 3, kSnow, kSnow, 1);
  }
  const POINT river[] = {{470, 90}, {452, 130}, {470, 170}, {440, 210}, {470, 250}, {460, 300}};
  s.Polyline(river, int(std::size(river)), MakeRgb(70, 120, 180), 3);
  // Forests on the plain.
  for (int i = 0; i < 60; ++i) {
    const int x = 300 + noise.Below(380), y = 110 + noise.Below(120);
    if (s.Get(x, y) == kLand) s.Ellipse(x - 4, y - 3, x + 4, y + 3, MakeRgb(54, 92, 48), MakeRgb(40, 70, 36));
  }
  // The southern islands.
  Island(s, 760, 250, 42, 3, kLand, kCoast);
  Island(s, 860, 200, 30, 5, kLand, kCoast);
  Island(s, 840, 310, 26, 7, kLand, kCoast);
  Island(s, 680, 320, 22, 11, kLand, kCoast);
  // The border between the two states of the north-east.
  for (int y = 60; y < 190; y += 6) s.Line(590, y, 590 + ((y / 6) % 2 ? 3 : -3), y + 3, MakeRgb(200, 60, 60), 2);
  // The chart grid and its frame.
  for (int x = 0; x < kWidth; x += 80)
    for (int y = 0; y < kMapBottom; y += 2) s.Set(x, y, Mix(s.Get(x, y), kGrid, 0.5));
  for (int y = 0; y < kMapBottom; y += 80)
    for (int x = 0; x < kWidth; x += 2) s.Set(x, y, Mix(s.Get(x, y), kGrid, 0.5));
  Frame(s, 0, 0, kWidth, kMapBottom, kPanelEdge);
  // The compass rose.
  const int cx = 60, cy = 200;
  s.Ellipse(cx - 22, cy - 22, cx + 22, cy + 22, MakeRgb(20, 40, 70), kPanelEdge);
  const POINT north[] = {{cx, cy - 20}, {cx - 6, cy}, {cx + 6, cy}};
  s.Polygon(north, 3, kGold, kGold, 1);
  const POINT south[] = {{cx, cy + 20}, {cx - 6, cy}, {cx + 6, cy}};
  s.Polygon(south, 3, kInk, kInk, 1);
  s.Text(RECT{cx - 10, cy - 40, cx + 10, cy - 24}, "N", 14, kInk, true);
}

// The lower panel: the picture box, the text frame and the button bay.
void PaintPanel(PictureCanvas& s) {
  s.Fill(0, kMapBottom, kWidth, kHeight, kPanel);
  for (int y = kMapBottom; y < kHeight; ++y)
    s.Line(0, y, kWidth - 1, y, Mix(kPanel, MakeRgb(30, 40, 58), double(y - kMapBottom) / (kHeight - kMapBottom)));
  s.Line(0, kMapBottom, kWidth - 1, kMapBottom, kGold);
  // Picture box (8,376)-(264,632) with a frame outside it.
  s.Fill(8, 376, 264, 632, MakeRgb(10, 14, 20));
  Frame(s, 5, 373, 267, 635, kPanelEdge);
  s.Text(RECT{8, 480, 264, 520}, "HEADQUARTERS", 16, MakeRgb(60, 80, 104), true);
  // The text area: the title line, a rule, the description lines.
  Frame(s, 274, 376, 948, 632, kPanelEdge);
  s.Line(280, 409, 940, 409, MakeRgb(70, 90, 116));
  // The title band over the map's foot and the buttons' bay.
  s.Text(RECT{12, 640, 420, 676}, "Varnholt２００５  作戦選択", 22, kGold, true, MakeRgb(40, 30, 10));
  Frame(s, 666, 636, 956, 676, MakeRgb(60, 76, 98));
}

// A group's badge: a shield with the group's first character.
void PaintBadge(PictureCanvas& s, int x, int y, const std::string& name, bool lit) {
  const Rgb face = lit ? kGold : MakeRgb(150, 40, 36);
  const Rgb rim = lit ? MakeRgb(255, 250, 210) : MakeRgb(230, 200, 140);
  const POINT shield[] = {{x + 2, y + 2}, {x + 29, y + 2}, {x + 29, y + 18}, {x + 16, y + 30}, {x + 2, y + 18}};
  s.Polygon(shield, 5, face, rim, 2);
  // The first character (double-byte or not) of the name.
  const size_t n = name.empty() ? 0 : ((static_cast<unsigned char>(name[0]) >= 0x81) ? 2 : 1);
  s.Text(RECT{x, y + 2, x + 32, y + 24}, name.substr(0, n).c_str(), 16, lit ? MakeRgb(60, 30, 0) : kInk, true);
}

enum PlateLook { kPlain, kLit, kChosen };

// An entry's plate: the title on a flag-like plate with a marker dot.
void PaintPlate(PictureCanvas& s, int x, int y, int w, int h, const std::string& name, bool tutorial, PlateLook look) {
  const Rgb face = look == kChosen ? kGold : look == kLit ? MakeRgb(70, 110, 170) : MakeRgb(28, 44, 70);
  const Rgb rim = look == kChosen ? MakeRgb(255, 248, 200) : look == kLit ? MakeRgb(210, 230, 255) : kPanelEdge;
  const Rgb text = look == kChosen ? MakeRgb(40, 24, 0) : kInk;
  s.Fill(x, y, x + w, y + h, face);
  Frame(s, x, y, x + w, y + h, rim);
  const Rgb dot = tutorial ? MakeRgb(90, 200, 120) : MakeRgb(220, 60, 50);
  s.Ellipse(x + 4, y + h / 2 - 5, x + 14, y + h / 2 + 5, dot, rim);
  s.Text(RECT{x + 16, y + 1, x + w - 4, y + h - 1}, name.c_str(), 14, text, look != kPlain);
}

// A medal of one of the three grades (bronze, silver, gold).
void PaintMedal(PictureCanvas& s, int x, int grade) {
  static constexpr Rgb kMetal[3] = {MakeRgb(196, 124, 72), MakeRgb(200, 204, 214), MakeRgb(240, 200, 80)};
  s.Fill(x + 6, 0, x + 12, 6, MakeRgb(180, 30, 40));
  s.Ellipse(x + 2, 3, x + 16, 17, kMetal[grade], Shade(kMetal[grade], 0.55));
  const POINT star[] = {{x + 9, 5}, {x + 11, 9}, {x + 14, 9}, {x + 11, 12}, {x + 12, 15},
                        {x + 9, 13}, {x + 6, 15}, {x + 7, 12}, {x + 4, 9}, {x + 7, 9}};
  s.Polygon(star, 10, Shade(kMetal[grade], 1.25), Shade(kMetal[grade], 0.7), 1);
}

// A headquarters picture: the situation map of the entry's front on a
// table, with the scenario's troops and arrows, lit by a desk lamp.
void PaintHeadquarters(PictureCanvas& s, const Entry& e) {
  PictureNoise noise(uint32_t(97 + e.ordinal * 131));
  static constexpr Rgb kLandOf[6] = {MakeRgb(200, 206, 210), MakeRgb(120, 150, 84), MakeRgb(110, 150, 96),
                                     MakeRgb(150, 130, 90),  MakeRgb(132, 146, 92), MakeRgb(120, 150, 84)};
  const Rgb land = kLandOf[std::clamp(e.type, 0, 5)];
  // The table and the chart on it.
  s.Fill(0, 0, 256, 256, MakeRgb(58, 40, 26));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; x += 1 + noise.Below(3)) s.Set(x, y, Mix(s.Get(x, y), MakeRgb(80, 56, 36), noise.Unit() * 0.5));
  s.Fill(18, 22, 238, 222, MakeRgb(40, 80, 130));
  const int islands = e.type == 3 ? 4 : 1;
  for (int i = 0; i < islands; ++i) {
    const double cx = islands == 1 ? 110 + noise.Below(30) : 60 + 45 * i + noise.Below(20);
    const double cy = islands == 1 ? 120 : 70 + (i % 2) * 80 + noise.Below(20);
    Island(s, cx, cy, islands == 1 ? 90 : 30, uint32_t(e.ordinal * 7 + i), land, MakeRgb(200, 190, 150));
  }
  // Hex grid over the chart.
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 16; ++col) {
      const int x = 22 + col * 14 + (row % 2) * 7, y = 26 + row * 14;
      if (x < 236 && y < 220) s.Set(x, y, MakeRgb(20, 30, 40));
    }
  // A river for the plains, a border for the border town.
  if (e.type == 2 || e.type == 1) {
    const POINT river[] = {{120, 30}, {110, 80}, {130, 130}, {112, 180}, {126, 218}};
    s.Polyline(river, 5, MakeRgb(60, 110, 180), 3);
  }
  if (e.type == 5) s.Line(128, 24, 128, 220, MakeRgb(200, 40, 40), 2);
  // The two sides' troops: blue and red blocks with their arrows.
  for (int side = 0; side < 2; ++side) {
    const Rgb c = side == 0 ? MakeRgb(40, 90, 220) : MakeRgb(210, 40, 40);
    for (int k = 0; k < 4 + e.ordinal % 3; ++k) {
      const int x = (side == 0 ? 40 : 150) + noise.Below(60), y = 40 + noise.Below(160);
      s.Fill(x, y, x + 16, y + 10, c);
      Frame(s, x, y, x + 16, y + 10, MakeRgb(250, 250, 250));
      s.Line(x + 2, y + 2, x + 14, y + 8, MakeRgb(250, 250, 250));
      s.Line(x + 2, y + 8, x + 14, y + 2, MakeRgb(250, 250, 250));
    }
    const int ay = 70 + side * 90, from = side == 0 ? 70 : 190, to = side == 0 ? 150 : 100;
    s.Line(from, ay, to, ay + 10, c, 4);
    const int dir = to > from ? 1 : -1;
    const POINT head[] = {{to + dir * 10, ay + 11}, {to - dir * 2, ay + 2}, {to - dir * 2, ay + 20}};
    s.Polygon(head, 3, c, c, 1);
  }
  // The lamp's light from the upper left, a pencil and the file label.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double d = std::hypot(x - 70.0, y - 50.0) / 300.0;
      s.Set(x, y, Shade(s.Get(x, y), 1.15 - d * 0.6));
    }
  const POINT pencil[] = {{196, 236}, {246, 200}, {250, 206}, {200, 242}};
  s.Polygon(pencil, 4, MakeRgb(230, 190, 40), MakeRgb(120, 90, 20), 1);
  s.Fill(18, 226, 150, 250, MakeRgb(226, 218, 196));
  Frame(s, 18, 226, 150, 250, MakeRgb(120, 100, 70));
  s.Text(RECT{20, 228, 148, 248}, e.name.c_str(), 12, MakeRgb(40, 30, 20), true);
  s.Text(RECT{160, 4, 252, 20}, "極秘", 14, MakeRgb(220, 40, 40), true);
}

}  // namespace

void GenerateTitlePictures(const std::string& dataFolder, const PictureTargets& out) {
  SourceTable groupTable = ReadSourceCsv(dataFolder + "/scenario_groups.csv");
  SourceTable entryTable = ReadSourceCsv(dataFolder + "/scenario_maps.csv");
  std::vector<Group> groups;
  for (const SourceRow& r : groupTable.rows) {
    if (r.fields.size() != 4) groupTable.Fail(r, "expected 4 columns");
    Group g{Number(groupTable, r, 1), Number(groupTable, r, 2), Number(groupTable, r, 3), r.fields[0]};
    if (g.id < 0 || (g.id + 1) * kBadgeStep > kSheetHeight) groupTable.Fail(r, "group id has no badge cell");
    groups.push_back(g);
  }
  std::vector<Entry> entries;
  for (const SourceRow& r : entryTable.rows) {
    if (r.fields.size() != 9) entryTable.Fail(r, "expected 9 columns");
    Entry e{r.fields[0],
            Number(entryTable, r, 2),
            Number(entryTable, r, 4),
            Number(entryTable, r, 5),
            Number(entryTable, r, 6),
            Number(entryTable, r, 7),
            int(entries.size())};
    // The plate's cells must fit the sheet's rows and columns.
    const int row = e.type == kTutorialType ? kTutorialRow : kRowStep * e.ordinal;
    if (e.width <= 0 || e.width > kLitColumn || e.height <= 0 || e.height > kRowStep)
      entryTable.Fail(r, "a plate is at most 144 x 22 pixels");
    if (e.type != kTutorialType && row + kRowStep > kButtonRows[0])
      entryTable.Fail(r, "too many entries for the plate rows");
    if (e.left < 0 || e.top < 0 || e.left + e.width > kWidth || e.top + e.height > kMapBottom)
      entryTable.Fail(r, "a plate lies outside the map");
    entries.push_back(e);
  }

  PictureCanvas background(kWidth, kHeight, kPanel);
  PaintTheatre(background);
  PaintPanel(background);
  PictureCanvas sheet(kSheetWidth, kSheetHeight, kPanel);
  for (const Group& g : groups) {
    PaintBadge(background, g.left, g.top, g.name, false);
    PaintBadge(sheet, kBadgeColumn, kBadgeStep * g.id, g.name, true);
  }
  for (const Entry& e : entries) {
    const bool tutorial = e.type == kTutorialType;
    const int row = tutorial ? kTutorialRow : kRowStep * e.ordinal;
    PaintPlate(background, e.left, e.top, e.width, e.height, e.name, tutorial, kPlain);
    PaintPlate(sheet, kLitColumn, row, e.width, e.height, e.name, tutorial, kLit);
    PaintPlate(sheet, kChosenColumn, row, e.width, e.height, e.name, tutorial, kChosen);
    PictureCanvas hq(256, 256, kPanel);
    PaintHeadquarters(hq, e);
    char name[32];
    std::snprintf(name, sizeof name, "hq_%02d.bmp", e.ordinal + 1);
    hq.SaveIndexedBmp(out.bitmapFolder + name);
  }
  // The start and resume buttons in their four states.
  static const char* const kLabels[2] = {"ゲーム開始", "ゲーム再開"};
  for (int n = 0; n < 2; ++n)
    for (int state = 0; state < 4; ++state) {
      const int x = kButtonX + kButtonStep * n, y = kButtonRows[state];
      const bool pushed = state == 1, disabled = state == 2, focus = state == 3;
      const Rgb face = disabled ? MakeRgb(44, 48, 56) : pushed ? MakeRgb(150, 110, 30) : MakeRgb(120, 30, 28);
      sheet.Fill(x, y, x + kButtonW, y + kButtonH, face);
      for (int i = 0; i < 3; ++i)
        Frame(sheet, x + i, y + i, x + kButtonW - i, y + kButtonH - i,
              disabled ? MakeRgb(70, 74, 80) : Shade(kGold, 1.0 - 0.25 * i));
      if (focus) Frame(sheet, x + 5, y + 5, x + kButtonW - 5, y + kButtonH - 5, MakeRgb(255, 250, 220));
      const int o = pushed ? 1 : 0;
      sheet.Text(RECT{x + o, y + o, x + kButtonW + o, y + kButtonH + o}, kLabels[n], 16,
                 disabled ? MakeRgb(110, 112, 118) : kInk, true, disabled ? kKeyRgb : MakeRgb(40, 10, 10));
    }
  background.SaveIndexedBmp(out.bitmapFolder + "mapselect_bg.bmp");
  sheet.SaveIndexedBmp(out.bitmapFolder + "mapselect_btn.bmp");

  // Clear marks: results 1-2, 3-4 and 5-6 (a grade from the evaluation
  // plus one), on magenta.
  PictureCanvas marks(54, 18);
  for (int grade = 0; grade < 3; ++grade) PaintMedal(marks, 18 * grade, grade);
  marks.SaveIndexedBmp(out.bitmapFolder + "complete.bmp");
}
