// Pictures of the detail pages: the troop and weapon pages, the cargo and
// movement-cost panels, the empty description plate, the description scroll
// bar's parts, and the labels, badges and bars of the detail button sheet.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/picture_set.h"

namespace {

constexpr Rgb kPage = MakeRgb(22, 30, 46);
constexpr Rgb kPanel = MakeRgb(34, 46, 68);
constexpr Rgb kRim = MakeRgb(110, 130, 170);
constexpr Rgb kBox = MakeRgb(12, 16, 26);
constexpr Rgb kLabel = MakeRgb(170, 190, 220);
constexpr Rgb kInk = MakeRgb(24, 24, 28);

void Frame(PictureCanvas& s, int l, int t, int r, int b, Rgb fill, Rgb rim) {
  s.Fill(l, t, r, b, fill);
  for (int x = l; x < r; ++x) s.Set(x, t, rim), s.Set(x, b - 1, rim);
  for (int y = t; y < b; ++y) s.Set(l, y, rim), s.Set(r - 1, y, rim);
}

void Label(PictureCanvas& s, int l, int t, int r, int b, const char* text, int size = 12) {
  s.Text(RECT{l, t, r, b}, text, size, kLabel);
}

constexpr const char* kLayers[6] = {"超高空", "高空", "低空", "地上", "海上", "海中"};
constexpr int kLayerX[6] = {126, 180, 234, 292, 366, 420};
constexpr const char* kClassShort[9] = {"超", "航", "ヘ", "硬", "軟", "艦", "潜", "弾", "巡"};

// The left half both pages share: summary, carry slots, the layer rows, the
// page selector's panel and the armament table's frame.
void LeftHalf(PictureCanvas& s) {
  Frame(s, 8, 6, 444, 30, kPanel, kRim);
  Frame(s, 300, 8, 438, 28, kBox, kRim);
  Frame(s, 8, 30, 444, 48, kPanel, kRim);
  Label(s, 14, 32, 70, 48, "種別");
  Label(s, 200, 32, 250, 48, "搭載区分");
  Label(s, 336, 32, 376, 48, "移動");
  Frame(s, 12, 48, 372, 208, kBox, kRim);
  Frame(s, 372, 48, 444, 208, kPanel, kRim);
  Label(s, 376, 108, 440, 122, "部隊数");
  Label(s, 376, 140, 440, 154, "価格");
  Label(s, 376, 172, 440, 186, "生産");
  Frame(s, 8, 204, 444, 252, kPanel, kRim);
  Label(s, 14, 210, 100, 226, "搭載能力");
  Frame(s, 8, 252, 444, 318, kPanel, kRim);
  Label(s, 14, 256, 100, 270, "索敵");
  Label(s, 14, 278, 100, 292, "防御");
  Label(s, 14, 300, 100, 314, "迎撃");
  for (int i = 0; i < 6; ++i) {
    s.Fill(kLayerX[i] - 8, 254, kLayerX[i] + 26, 316, MakeRgb(40, 54, 80));
    s.Text(RECT{kLayerX[i] - 10, 242, kLayerX[i] + 30, 253}, kLayers[i], 9, kLabel);
  }
  Frame(s, 8, 346, 440, 454, kPanel, kRim);
  Frame(s, 8, 470, 712, 602, kPanel, kRim);
  Label(s, 16, 478, 120, 494, "武装");
  Label(s, 136, 478, 170, 494, "威力");
  Label(s, 176, 478, 210, 494, "射程");
  for (int k = 0; k < 9; ++k) Label(s, 214 + 24 * k, 478, 236 + 24 * k, 494, kClassShort[k]);
  Label(s, 440, 478, 476, 494, "攻防");
  Label(s, 480, 478, 516, 494, "直間");
  Label(s, 520, 478, 544, 494, "特");
  Label(s, 566, 478, 592, 494, "範");
  Label(s, 602, 478, 632, 494, "爆撃");
  Label(s, 638, 478, 668, 494, "ミサ");
  Label(s, 674, 478, 708, 494, "単価");
}

// The pack panel of the right half.
void PackPanel(PictureCanvas& s) {
  Frame(s, 444, 238, 716, 464, kPanel, kRim);
  Label(s, 456, 244, 560, 260, "装備");
  // The slot's own value is its shots per attack, not the armament's power.
  Label(s, 584, 244, 634, 260, "攻撃数");
  Label(s, 640, 244, 700, 260, "弾数");
  for (int i = 0; i < 5; ++i) s.Fill(452, 262 + 20 * i, 708, 263 + 20 * i, MakeRgb(50, 64, 92));
  Label(s, 456, 366, 536, 380, "耐久力");
  Label(s, 600, 366, 640, 380, "燃料");
  Label(s, 456, 388, 536, 402, "移動力");
  Label(s, 590, 388, 670, 402, "高速移動");
  Label(s, 456, 410, 536, 424, "対Ｅ値");
}

void TroopPage(const PictureTargets& out) {
  PictureCanvas s(720, 608, kPage);
  LeftHalf(s);
  Frame(s, 444, 38, 716, 200, kPanel, kRim);
  Frame(s, 452, 44, 684, 62, kBox, kRim);
  Label(s, 456, 68, 490, 82, "経験");
  Label(s, 456, 90, 490, 104, "部隊");
  Label(s, 536, 90, 580, 104, "疲労");
  Label(s, 456, 112, 520, 126, "位置");
  Label(s, 456, 134, 500, 148, "戦力");
  Label(s, 456, 178, 520, 192, "輸送先");
  PackPanel(s);
  s.SaveIndexedBmp(out.bitmapFolder + "info_butai.bmp");
}

void WeaponPage(const PictureTargets& out) {
  PictureCanvas s(720, 608, kPage);
  LeftHalf(s);
  // The description box: its clean background is cut from (440,32)-(720,240).
  Frame(s, 440, 32, 720, 240, kPanel, kRim);
  Label(s, 452, 36, 560, 52, "解説");
  Frame(s, 452, 52, 686, 222, kBox, kRim);
  PackPanel(s);
  s.SaveIndexedBmp(out.bitmapFolder + "info_heiki.bmp");
  // The weapon book's page has the same layout: its buttons stand where the
  // detail window has them and the picture box holds the model. Beside the
  // model, the zoom trackbar's groove (376, 54)-(436, 78) with a tick under
  // each of the thumb's 11 places.
  Frame(s, 379, 64, 433, 68, kBox, kRim);
  for (int level = 0; level <= 10; ++level) {
    const int left = level == 10 ? 51 : level * 61 / 11;
    s.Fill(376 + left + 4, 72, 376 + left + 6, level % 5 == 0 ? 77 : 75, kLabel);
  }
  s.SaveIndexedBmp(out.bitmapFolder + "info_weapon.bmp");
}

// The weapon book's model backdrop, stretched over the 360 x 150 model
// window: a dusk sky over a lit hangar floor with a perspective grid.
void ModelBackdrop(const PictureTargets& out) {
  constexpr int kWidth = 360, kHeight = 150, kHorizon = 98;
  PictureCanvas s(kWidth, kHeight, kPage);
  auto mix = [](Rgb a, Rgb b, double t) {
    auto channel = [&](int shift) {
      const int ca = int((a >> shift) & 255), cb = int((b >> shift) & 255);
      return uint32_t(std::clamp(int(ca + (cb - ca) * t + 0.5), 0, 255)) << shift;
    };
    return Rgb(channel(16) | channel(8) | channel(0));
  };
  const Rgb skyTop = MakeRgb(30, 44, 78), skyLow = MakeRgb(112, 138, 176);
  const Rgb floorNear = MakeRgb(58, 64, 72), floorFar = MakeRgb(96, 104, 114);
  for (int y = 0; y < kHorizon; ++y) s.Fill(0, y, kWidth, y + 1, mix(skyTop, skyLow, double(y) / (kHorizon - 1)));
  for (int y = kHorizon; y < kHeight; ++y)
    s.Fill(0, y, kWidth, y + 1, mix(floorFar, floorNear, double(y - kHorizon) / (kHeight - kHorizon - 1)));
  // Grid lines running away to a vanishing point on the horizon.
  const Rgb grid = MakeRgb(132, 140, 150);
  for (int k = -12; k <= 12; ++k) s.Line(kWidth / 2, kHorizon, kWidth / 2 + k * 60, kHeight + 40, grid);
  for (double d = 1.0; d < 12.0; d *= 1.45) {
    const int y = kHorizon + int(48.0 / d * 1.2);
    if (y < kHeight) s.Line(0, y, kWidth, y, grid);
  }
  s.Fill(0, kHorizon, kWidth, kHorizon + 1, MakeRgb(170, 184, 204));
  s.SaveIndexedBmp(out.bitmapFolder + "info_heiki2.bmp");
}

void SmallPictures(const PictureRecipes& r, const PictureTargets& out) {
  // Cargo panel, drawn at (444,204) over the pack panel.
  PictureCanvas carry(272, 256, kPage);
  Frame(carry, 0, 34, 272, 260, kPanel, kRim);
  Label(carry, 12, 40, 200, 56, "搭載部隊");
  for (int k = 0; k < 8; ++k) carry.Fill(8, 78 + 20 * k, 264, 79 + 20 * k, MakeRgb(50, 64, 92));
  carry.SaveIndexedBmp(out.bitmapFolder + "info_carry.bmp");

  // Movement costs: a terrain swatch over each of the 53 places.
  static const int kOrder[53] = {1,  2,  3,  4,  5,  8,  6,  7,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 52, 51, 50, 53, 31, 32,
                                 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
  PictureCanvas move(432, 104, kPanel);
  Frame(move, 0, 0, 432, 104, kPanel, kRim);
  for (int k = 0; k < 53; ++k) {
    const int off = -406 + 24 * k;
    const int x = off < 26 ? off + 420 : off < 434 ? off : off - 420;
    const int y = off < 26 ? 370 : off < 434 ? 404 : 438;
    Rgb c = MakeRgb(120, 120, 120);
    for (const TerrainRecipe& t : r.terrain)
      if (t.tile == kOrder[k]) c = t.ground;
    move.Fill(x - 8, y - 348 - 13, x - 8 + 16, y - 348 - 3, c);
    move.Fill(x - 8 - 1, y - 348 - 1, x - 8 + 17, y - 348 + 13, kBox);
  }
  move.SaveIndexedBmp(out.bitmapFolder + "info_move.bmp");

  PictureCanvas none(280, 208, kPanel);
  Frame(none, 0, 0, 280, 208, kPanel, kRim);
  Label(none, 12, 4, 120, 20, "解説");
  Frame(none, 12, 20, 246, 190, kBox, kRim);
  none.Text(RECT{12, 90, 246, 110}, "解説はありません", 14, kLabel);
  none.SaveIndexedBmp(out.bitmapFolder + "info_no.bmp");

  // The weapon picture shown when a weapon has none of its own.
  PictureCanvas plain(240, 120, kBox);
  Frame(plain, 0, 0, 240, 120, kBox, kRim);
  plain.Text(RECT{0, 48, 240, 72}, "NO IMAGE", 16, kLabel, true);
  // It lives with the weapon pictures and texts, beside the picture folder.
  const std::filesystem::path weapons = std::filesystem::path(out.bitmapFolder).parent_path().parent_path() / "qpunit";
  std::filesystem::create_directories(weapons);
  plain.SaveIndexedBmp((weapons / "0000.bmp").string());

  // Scroll arrows (0,0)-(20,20) and (20,0)-(40,20), the thumb (41,0)-(59,24).
  PictureCanvas sb(60, 24);
  sb.Fill(0, 0, 40, 20, MakeRgb(80, 96, 130));
  const POINT up[3] = {{10, 5}, {16, 14}, {4, 14}};
  const POINT down[3] = {{24, 6}, {36, 6}, {30, 15}};
  sb.Polygon(up, 3, MakeRgb(230, 236, 250), kInk, 1);
  sb.Polygon(down, 3, MakeRgb(230, 236, 250), kInk, 1);
  Frame(sb, 41, 0, 59, 24, MakeRgb(150, 170, 210), MakeRgb(230, 236, 250));
  for (int y = 8; y < 16; y += 3) sb.Fill(45, y, 55, y + 1, MakeRgb(60, 70, 100));
  sb.SaveIndexedBmp(out.bitmapFolder + "weapon_btn.bmp");
}

// The side table's background: a label column and four side columns in two
// blocks; rows of 21 pixels under the colour row.
void SideTable(PictureCanvas& s, int secondBlock, int rows, bool anthemRow) {
  static const Rgb kSides[8] = {MakeRgb(0, 80, 240),  MakeRgb(224, 0, 0),   MakeRgb(0, 160, 80),
                                MakeRgb(200, 160, 0), MakeRgb(160, 0, 200), MakeRgb(0, 200, 240),
                                MakeRgb(240, 144, 0), MakeRgb(240, 48, 160)};
  const Rgb labelFace = MakeRgb(214, 208, 196);
  for (int block = 0; block < 2; ++block) {
    const int top = block * secondBlock;
    const int bottom = top + 27 + 21 * rows + 2;
    s.Fill(2, top + 2, 106, bottom, labelFace);
    for (int c = 0; c < 4; ++c) {
      const int x = 107 + 124 * c;
      s.Fill(x, top + 2, x + 122, top + 22, kSides[block * 4 + c]);
      Frame(s, x, top + 24, x + 122, bottom, kBox, kRim);
      for (int r = 1; r < rows; ++r) s.Fill(x + 4, top + 24 + 21 * r - 1, x + 118, top + 24 + 21 * r, MakeRgb(40, 52, 76));
      if (anthemRow) s.Fill(x + 1, top + 190, x + 121, top + 212, MakeRgb(30, 40, 64));
    }
    for (int r = 0; r <= rows; ++r) s.Fill(4, top + 24 + 21 * r - 1, 104, top + 24 + 21 * r, MakeRgb(160, 152, 140));
  }
}

void SidePictures(const PictureTargets& out) {
  PictureCanvas normal(603, 513, MakeRgb(192, 192, 192));
  SideTable(normal, 257, 11, true);
  normal.SaveIndexedBmp(out.bitmapFolder + "jinei.bmp");
  PictureCanvas simple(603, 471, MakeRgb(192, 192, 192));
  SideTable(simple, 236, 10, true);
  simple.SaveIndexedBmp(out.bitmapFolder + "jineis.bmp");
  // The end screen's side tables: no anthem row, the second block closer.
  PictureCanvas ending(603, 476, MakeRgb(192, 192, 192));
  SideTable(ending, 237, 10, false);
  ending.SaveIndexedBmp(out.bitmapFolder + "ejinei.bmp");
  PictureCanvas endingSimple(603, 434, MakeRgb(192, 192, 192));
  SideTable(endingSimple, 216, 9, false);
  endingSimple.SaveIndexedBmp(out.bitmapFolder + "sejinei.bmp");
  PictureCanvas change(603, 169, MakeRgb(192, 192, 192));
  for (int block = 0; block < 2; ++block) {
    static const Rgb kSides[8] = {MakeRgb(0, 80, 240),  MakeRgb(224, 0, 0),   MakeRgb(0, 160, 80),
                                  MakeRgb(200, 160, 0), MakeRgb(160, 0, 200), MakeRgb(0, 200, 240),
                                  MakeRgb(240, 144, 0), MakeRgb(240, 48, 160)};
    const int top = 69 * block;
    change.Fill(2, top + 2, 106, top + 67, MakeRgb(214, 208, 196));
    for (int c = 0; c < 4; ++c) {
      const int x = 107 + 124 * c;
      change.Fill(x, top + 2, x + 122, top + 22, kSides[block * 4 + c]);
      Frame(change, x, top + 24, x + 122, top + 44, kBox, kRim);
    }
  }
  change.SaveIndexedBmp(out.bitmapFolder + "changeplayer.bmp");
  // The side marks of the alliance and treaty rows (cell k = side k) are
  // the first row of the info panel's "cmark18_14.bmp".
}

// Header buttons of the list windows: strips of cells w wide, the normal
// face at y 0 and the pushed one at y 20 (and a disabled row at 40 when
// asked), with the column words of the cells that have one.
void HeaderStrip(const PictureTargets& out, const char* name, int w, int cells, bool disabledRow,
                 const std::vector<std::pair<int, const char*>>& words, int cellHeight = 20) {
  const int rows = disabledRow ? 3 : 2;
  const int h = cellHeight * rows;
  PictureCanvas s(w * cells, h, MakeRgb(214, 208, 196));
  for (int n = 0; n < cells; ++n)
    for (int row = 0; row < rows; ++row) {
      const int x = w * n, y = cellHeight * row;
      const bool pushed = row == 1;
      const Rgb face = pushed ? MakeRgb(184, 196, 220) : MakeRgb(214, 208, 196);
      s.Fill(x, y, x + w, y + cellHeight, face);
      for (int i = 0; i < w; ++i) s.Set(x + i, y, pushed ? MakeRgb(48, 44, 40) : MakeRgb(250, 248, 242)), s.Set(x + i, y + cellHeight - 1, MakeRgb(48, 44, 40));
      for (int j = 0; j < cellHeight; ++j) s.Set(x, y + j, pushed ? MakeRgb(48, 44, 40) : MakeRgb(250, 248, 242)), s.Set(x + w - 1, y + j, MakeRgb(48, 44, 40));
      for (const auto& word : words)
        if (word.first == n)
          s.Text(RECT{x + 1, y + (cellHeight - 14) / 2 + 1, x + w - 1, y + (cellHeight - 14) / 2 + 15}, word.second, 11,
                 row == 2 ? MakeRgb(140, 140, 140) : kInk);
    }
  s.SaveIndexedBmp(out.bitmapFolder + name);
}

// The weapon list's sheet: column buttons (normal at y 0, pushed at 24) and
// the background of one row at y 48-66.
void WeaponListSheet(const PictureTargets& out) {
  PictureCanvas s(472, 66, MakeRgb(236, 240, 246));
  static const int kW[] = {120, 200, 40, 48, 64}, kX[] = {0, 120, 320, 360, 408};
  static const char* const kWords[] = {"種別", "兵器名", "機数", "価格", ""};
  for (int n = 0; n < 5; ++n)
    for (int row = 0; row < 2; ++row) {
      const int x = kX[n], y = 24 * row, w = kW[n];
      const bool pushed = row == 1;
      s.Fill(x, y, x + w, y + 24, pushed ? MakeRgb(184, 196, 220) : MakeRgb(214, 208, 196));
      for (int i = 0; i < w; ++i) s.Set(x + i, y, pushed ? MakeRgb(48, 44, 40) : MakeRgb(250, 248, 242)), s.Set(x + i, y + 23, MakeRgb(48, 44, 40));
      for (int j = 0; j < 24; ++j) s.Set(x, y + j, pushed ? MakeRgb(48, 44, 40) : MakeRgb(250, 248, 242)), s.Set(x + w - 1, y + j, MakeRgb(48, 44, 40));
      s.Text(RECT{x + 1, y + 5, x + w - 1, y + 21}, kWords[n], 12, kInk);
    }
  s.Fill(0, 48, 472, 66, MakeRgb(236, 240, 246));
  for (int x = 0; x < 472; ++x) s.Set(x, 65, MakeRgb(200, 206, 218));
  for (int x : {119, 319, 359, 407}) s.Fill(x, 48, x + 1, 66, MakeRgb(200, 206, 218));
  s.SaveIndexedBmp(out.bitmapFolder + "list_weap.bmp");
}

// The terrain list's sheet: the name part, the sixteen column pieces and a
// closing pixel column; titles in rows 0-20, a row background in 20-38.
void LandListSheet(const PictureTargets& out) {
  static const int kWidths[16] = {44, 76, 64, 64, 32, 32, 32, 52, 52, 32, 32, 52, 52, 32, 44, 32};
  static const char* const kTitles[16] = {"収入", "視界", "占領耐久度", "破壊耐久度", "収納", "補充", "修理", "弾薬補給",
                                          "燃料補給", "隠蔽", "空挺", "ヘリ着陸", "VTOL着陸", "架橋", "トーチカ", "道路施設"};
  PictureCanvas s(820, 38, MakeRgb(236, 240, 246));
  const Rgb header = MakeRgb(214, 208, 196), line = MakeRgb(120, 114, 104);
  auto piece = [&](int x, int w, const char* title) {
    s.Fill(x, 0, x + w, 20, header);
    for (int i = x; i < x + w; ++i) s.Set(i, 0, MakeRgb(250, 248, 242)), s.Set(i, 19, line);
    s.Fill(x + w - 1, 0, x + w, 38, line);
    s.Text(RECT{x, 3, x + w - 1, 18}, title, w < 40 ? 9 : 11, kInk);
    s.Fill(x, 20, x + w - 1, 37, MakeRgb(236, 240, 246));
    s.Fill(x, 37, x + w, 38, MakeRgb(200, 206, 218));
  };
  piece(0, 95, "地形");
  int x = 95;
  for (int i = 0; i < 16; ++i) {
    piece(x, kWidths[i], kTitles[i]);
    x += kWidths[i];
  }
  s.Fill(819, 0, 820, 38, line);
  s.SaveIndexedBmp(out.bitmapFolder + "list_land.bmp");
}

// The sideways terrain tables: corner, row label, column top and cell.
void TerrainTableSheet(const PictureTargets& out, const char* name, Rgb tint) {
  PictureCanvas s(84, 116, MakeRgb(236, 240, 246));
  const Rgb line = MakeRgb(150, 156, 170);
  s.Fill(0, 0, 64, 96, MakeRgb(214, 208, 196));
  s.Fill(0, 95, 64, 96, line);
  s.Fill(63, 0, 64, 116, line);
  s.Fill(0, 96, 64, 116, Mix(MakeRgb(214, 208, 196), tint, 0.15));
  s.Fill(0, 115, 64, 116, line);
  s.Fill(64, 0, 84, 96, Mix(MakeRgb(236, 240, 246), tint, 0.1));
  s.Fill(64, 74, 84, 94, MakeRgb(250, 250, 252));
  s.Fill(83, 0, 84, 116, line);
  s.Fill(64, 95, 84, 96, line);
  s.Fill(64, 96, 84, 116, MakeRgb(252, 252, 255));
  s.Fill(64, 115, 84, 116, MakeRgb(210, 214, 224));
  s.SaveIndexedBmp(out.bitmapFolder + name);
}

void HeaderButtons(const PictureTargets& out) {
  TerrainTableSheet(out, "list_move.bmp", MakeRgb(60, 120, 200));
  TerrainTableSheet(out, "list_avoid.bmp", MakeRgb(60, 170, 90));
  TerrainTableSheet(out, "list_carry.bmp", MakeRgb(200, 140, 40));
  LandListSheet(out);
  WeaponListSheet(out);
  // Column headers of the troop tables (troop list, deployment, destroyed
  // troops) and the troop list's action buttons.
  HeaderStrip(out, "btn24x20.bmp", 24, 4, false, {{0, "No"}, {1, "種別"}, {2, "順"}, {3, "数"}});
  HeaderStrip(out, "btn28x20.bmp", 28, 1, false, {{0, "ﾚﾍﾞﾙ"}});
  HeaderStrip(out, "btn32x20.bmp", 32, 3, false, {{0, "機数"}, {1, "疲労"}, {2, "燃料"}});
  HeaderStrip(out, "btn48x20.bmp", 48, 8, true,
              {{0, "種別"}, {1, "移動"}, {2, "燃料"}, {3, "弾薬"}, {4, "状態"}, {5, "座標"}, {6, "耐久"}, {7, "生産"}});
  HeaderStrip(out, "btn228x20.bmp", 228, 2, false, {{0, "兵器名"}, {1, "部隊名"}});
  // The production window's column buttons.
  HeaderStrip(out, "btn96x20.bmp", 96, 1, false, {{0, "種別"}});
  HeaderStrip(out, "btn272x20.bmp", 272, 1, false, {{0, "兵器名"}});
  HeaderStrip(out, "btn68x20.bmp", 68, 1, false, {{0, "価格"}});
  HeaderStrip(out, "btn48x16.bmp", 48, 4, true, {{0, "詳細"}, {1, "名前変更"}, {2, "地図表示"}, {3, "解散"}}, 16);
}

}  // namespace

void PaintInfoLabels(PictureCanvas& info) {
  // Carry classes, highest bit first, as a troop's class (row 0) and a
  // slot's accepted class (row 18).
  static const char* const kCarry[8] = {"艦載機", "VTOL", "ヘリ", "重車両", "車両", "軽車両", "歩兵", "ホバー"};
  for (int b = 0; b < 8; ++b) {
    Frame(info, 240 + 56 * b, 0, 296 + 56 * b, 18, MakeRgb(60, 90, 60), MakeRgb(140, 200, 140));
    info.Text(RECT{240 + 56 * b, 0, 296 + 56 * b, 18}, kCarry[b], 10, MakeRgb(240, 250, 240));
    Frame(info, 240 + 56 * b, 18, 296 + 56 * b, 36, MakeRgb(60, 60, 100), MakeRgb(150, 150, 220));
    info.Text(RECT{240 + 56 * b, 18, 296 + 56 * b, 36}, kCarry[b], 10, MakeRgb(240, 240, 250));
  }
  Frame(info, 240, 36, 296, 54, MakeRgb(40, 70, 40), MakeRgb(120, 180, 120));
  info.Text(RECT{240, 36, 296, 54}, "正常", 11, MakeRgb(230, 250, 230));
  Frame(info, 296, 36, 352, 54, MakeRgb(120, 30, 30), MakeRgb(240, 120, 120));
  info.Text(RECT{296, 36, 352, 54}, "妨害中", 11, MakeRgb(255, 230, 230));
  for (int l = 0; l < 6; ++l) {
    Frame(info, 352 + 56 * l, 36, 408 + 56 * l, 54, MakeRgb(50, 60, 90), MakeRgb(140, 160, 210));
    info.Text(RECT{352 + 56 * l, 36, 408 + 56 * l, 54}, kLayers[l], 11, MakeRgb(240, 240, 250));
  }
  // Experience bar: full above, empty below.
  info.Fill(344, 86, 424, 96, MakeRgb(250, 200, 40));
  info.Fill(344, 96, 424, 106, MakeRgb(60, 60, 70));
  // Badges: 60 × 24 cells at (60·(n mod 12), 24·(n div 12)).
  struct Badge {
    int n;
    const char* text;
    Rgb color;
  };
  std::vector<Badge> badges = {{45, "架橋", MakeRgb(150, 110, 60)}, {46, "道路", MakeRgb(150, 110, 60)},
                               {47, "トーチカ", MakeRgb(150, 110, 60)}, {57, "陣地", MakeRgb(150, 110, 60)},
                               {58, "地雷除去", MakeRgb(120, 90, 60)}, {59, "掃海", MakeRgb(60, 90, 140)},
                               {69, "給油車", MakeRgb(70, 110, 90)},  {70, "補給車", MakeRgb(70, 110, 90)},
                               {71, "補給艦", MakeRgb(70, 110, 90)},  {109, "装甲硬", MakeRgb(110, 110, 120)},
                               {110, "装甲軟", MakeRgb(110, 110, 120)}, {111, "輸送", MakeRgb(80, 100, 150)},
                               {112, "揚陸", MakeRgb(60, 100, 150)},  {113, "迎撃", MakeRgb(150, 70, 70)},
                               {123, "ＥＣＭ", MakeRgb(120, 70, 150)}, {124, "発射", MakeRgb(150, 80, 60)},
                               {125, "自爆", MakeRgb(170, 50, 50)},   {126, "変形", MakeRgb(90, 120, 150)},
                               {127, "空挺", MakeRgb(90, 130, 90)},   {128, "補給", MakeRgb(70, 120, 80)},
                               {129, "占領", MakeRgb(170, 130, 40)},  {130, "工兵", MakeRgb(150, 110, 60)},
                               {131, "爆撃", MakeRgb(150, 60, 40)}};
  // Night sight in tens of percent: 72 for up to 19%, 81 for 100%.
  for (int i = 0; i < 10; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "夜間%d", (i + 1) * 10);
    Frame(info, 60 * ((72 + i) % 12), 24 * ((72 + i) / 12), 60 * ((72 + i) % 12) + 60, 24 * ((72 + i) / 12) + 24,
          MakeRgb(40, 50, 110), MakeRgb(230, 230, 250));
    const int x = 60 * ((72 + i) % 12), y = 24 * ((72 + i) / 12);
    info.Text(RECT{x, y, x + 60, y + 24}, t, 11, MakeRgb(250, 250, 255));
  }
  static const char* const kGrades[4] = {"索敵", "隠索", "二索", "範囲"};
  static const int kGradeBase[4] = {81, 90, 99, 113};
  for (int g = 0; g < 4; ++g)
    for (int v = 1; v <= 9; ++v) {
      const int n = kGradeBase[g] + v, x = 60 * (n % 12), y = 24 * (n / 12);
      char t[16];
      std::snprintf(t, sizeof t, "%s%d", kGrades[g], v);
      Frame(info, x, y, x + 60, y + 24, MakeRgb(40, 90, 110), MakeRgb(230, 240, 250));
      info.Text(RECT{x, y, x + 60, y + 24}, t, 11, MakeRgb(250, 250, 255));
    }
  for (const Badge& b : badges) {
    if (!b.text) continue;
    const int x = 60 * (b.n % 12), y = 24 * (b.n / 12);
    Frame(info, x, y, x + 60, y + 24, b.color, MakeRgb(240, 240, 240));
    info.Text(RECT{x, y, x + 60, y + 24}, b.text, 11, MakeRgb(255, 255, 255));
  }
  // Words on the detail pages' buttons: every state row of each cell.
  auto words = [&](int x, int w, const int* rows, int nrows, int h, const char* text) {
    for (int i = 0; i < nrows; ++i)
      info.Text(RECT{x + 2, rows[i] + 1, x + w - 2, rows[i] + h - 1}, text, std::min(12, h - 6),
                i == nrows - 1 && nrows == 4 ? MakeRgb(120, 114, 104) : kInk);
  };
  static const char* const k80[6] = {"前の部隊", "次の部隊", "前の兵器", "次の兵器", "閉じる", ""};
  static const int kRows80[4] = {364, 388, 412, 436};
  for (int n = 0; n < 5; ++n) {
    const int rows[4] = {kRows80[0], kRows80[1], kRows80[2], kRows80[3]};
    for (int i = 0; i < 4; ++i)
      info.Text(RECT{80 * n + 2, rows[i] + 1, 80 * n + 78, rows[i] + 23}, k80[n], 12,
                rows[i] == 436 ? MakeRgb(120, 114, 104) : kInk);
  }
  static const int kRows72[2] = {72, 96};
  static const char* const k72[4] = {"能力", "移動", "装備", "搭載"};
  for (int n = 0; n < 4; ++n) words(56 + 72 * n, 72, kRows72, 2, 24, k72[n]);
  static const int kRows56[3] = {72, 96, 120};
  words(0, 56, kRows56, 3, 24, "変形");
  static const int kRows48[2] = {54, 70};
  for (int n = 0; n < 4; ++n) {
    char t[16];
    std::snprintf(t, sizeof t, "装備%d", n + 1);
    words(344 + 48 * n, 48, kRows48, 2, 16, t);
  }

  // Highlight bars of the armament table's carried rows.
  for (int i = 0; i < 5; ++i) info.Fill(0, 264 + 20 * i, 704, 284 + 20 * i, MakeRgb(52, 72, 108));
}

void GenerateInfoPagePictures(const PictureRecipes& recipes, const PictureTargets& out) {
  TroopPage(out);
  WeaponPage(out);
  ModelBackdrop(out);
  SmallPictures(recipes, out);
  SidePictures(out);
  HeaderButtons(out);
}
