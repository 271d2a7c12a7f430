// Pictures of the panels: digits and status icons, mini-map colours, the
// button sheets of the info panel and detail pages, and the selection arrow.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/picture_set.h"

namespace {

constexpr Rgb kFace = MakeRgb(214, 208, 196);
constexpr Rgb kLight = MakeRgb(250, 248, 242);
constexpr Rgb kShadow = MakeRgb(120, 114, 104);
constexpr Rgb kDark = MakeRgb(48, 44, 40);
constexpr Rgb kInk = MakeRgb(24, 24, 28);

enum ButtonState { kNormal, kPushed, kDisabled, kFocus };

// A bevelled button face; a focus face has a dotted inner frame.
void Button(PictureCanvas& s, int x, int y, int w, int h, ButtonState state, const char* label = nullptr) {
  const bool in = state == kPushed;
  s.Fill(x, y, x + w, y + h, state == kPushed ? Shade(kFace, 0.9) : kFace);
  for (int i = 0; i < w; ++i) {
    s.Set(x + i, y, in ? kDark : kLight);
    s.Set(x + i, y + h - 1, in ? kLight : kDark);
    s.Set(x + i, y + h - 2, in ? kFace : kShadow);
  }
  for (int j = 0; j < h; ++j) {
    s.Set(x, y + j, in ? kDark : kLight);
    s.Set(x + w - 1, y + j, in ? kLight : kDark);
    s.Set(x + w - 2, y + j, in ? kFace : kShadow);
  }
  if (state == kFocus)
    for (int i = 3; i < w - 3; i += 2) {
      s.Set(x + i, y + 3, kInk);
      s.Set(x + i, y + h - 4, kInk);
    }
  if (label) {
    const int o = in ? 1 : 0;
    s.Text(RECT{x + o, y + o, x + w + o, y + h + o}, label, std::min(12, h - 6),
           state == kDisabled ? kShadow : kInk);
  }
}

// Cells of one button kind: normal, pushed, disabled (and focus) rows.
void ButtonRow(PictureCanvas& s, int x0, int step, int count, int w, int h, int yNormal, int yPushed, int yDisabled,
               int yFocus = -1) {
  for (int n = 0; n < count; ++n) {
    const int x = x0 + step * n;
    Button(s, x, yNormal, w, h, kNormal);
    if (yPushed != yNormal) Button(s, x, yPushed, w, h, kPushed);
    if (yDisabled != yNormal && yDisabled != yPushed) Button(s, x, yDisabled, w, h, kDisabled);
    if (yFocus >= 0) Button(s, x, yFocus, w, h, kFocus);
  }
}

void Digit(PictureCanvas& s, int x, int y, int w, int h, int n) {
  char text[12];
  std::snprintf(text, sizeof text, "%d", n);
  s.Fill(x + 1, y + 1, x + w - 1, y + h - 1, MakeRgb(20, 20, 24));
  s.Text(RECT{x, y, x + w, y + h}, n == 10 ? "X" : text, h - 1, MakeRgb(255, 255, 255), true);
}

}  // namespace

void GeneratePanelPictures(const PictureRecipes& r, const PictureTargets& out) {
  // Digits 1-10 at x 10n - 10 (10 × 10 in y 0-10, 10 × 12 in y 10-22), then
  // the status icons at x 100 (garrison, cargo), 110 (acted), 120 (standing
  // auto move), 130 (my troop), 140 (label picture).
  PictureCanvas digits(150, 22);
  for (int n = 1; n <= 10; ++n) {
    Digit(digits, 10 * n - 10, 0, 10, 10, n);
    Digit(digits, 10 * n - 10, 10, 10, 12, n);
  }
  for (int band = 0; band < 2; ++band) {
    const int y = band * 10, h = band ? 12 : 10;
    digits.Fill(101, y + 2, 109, y + h - 1, MakeRgb(250, 210, 40));
    digits.Fill(103, y + 4, 107, y + h - 3, MakeRgb(120, 90, 20));
    digits.Ellipse(111, y + 1, 119, y + h - 1, MakeRgb(150, 150, 150), kInk, 1);
    digits.Fill(121, y + 1, 129, y + h - 1, MakeRgb(60, 200, 90));
    digits.Text(RECT{120, y, 130, y + h}, "A", h - 2, MakeRgb(255, 255, 255), true);
    const POINT star[10] = {{135, y + 0}, {136, y + 3}, {139, y + 3}, {137, y + 5}, {138, y + h - 1},
                            {135, y + h - 3}, {132, y + h - 1}, {133, y + 5}, {131, y + 3}, {134, y + 3}};
    digits.Polygon(star, 10, MakeRgb(250, 220, 40), kInk, 1);
    digits.Line(142, y + h - 1, 142, y + 1, kInk, 1);
    const POINT flag[3] = {{143, y + 1}, {148, y + 3}, {143, y + 5}};
    digits.Polygon(flag, 3, MakeRgb(230, 50, 40), MakeRgb(230, 50, 40), 0);
  }
  digits.SaveIndexedBmp(out.bitmapFolder + "exnum.bmp");

  // Mini-map colours by terrain index: two rows (pages), 1 or 2 pixels.
  static const int kTerrainCount = 56;
  std::vector<Rgb> colors(kTerrainCount, MakeRgb(150, 150, 150));
  for (const TerrainRecipe& t : r.terrain)
    if (t.tile < kTerrainCount && t.pattern != "flat") colors[size_t(t.tile)] = t.ground;
  colors[1] = r.terrain.size() > 1 ? r.terrain[1].ground : colors[1];
  colors[0] = MakeRgb(30, 30, 36);
  for (const BuildingRecipe& b : r.buildings)
    if (b.terrain < kTerrainCount)
      colors[size_t(b.terrain)] = b.shape.find("city") != std::string::npos || b.shape == "capital"
                                      ? MakeRgb(220, 70, 60)
                                      : b.shape == "bridge" ? MakeRgb(90, 90, 90) : MakeRgb(240, 160, 60);
  for (int f = 1; f <= 2; ++f) {
    PictureCanvas hq(kTerrainCount * f, 2 * f);
    for (int i = 0; i < kTerrainCount; ++i) {
      hq.Fill(i * f, 0, i * f + f, f, colors[size_t(i)]);
      hq.Fill(i * f, f, i * f + f, 2 * f, Shade(colors[size_t(i)], 0.8));
    }
    hq.SaveIndexedBmp(out.bitmapFolder + "hq" + std::to_string(f) + ".bmp");
    static const Rgb kSides[9] = {MakeRgb(0, 80, 240),  MakeRgb(224, 0, 0),   MakeRgb(0, 160, 80),
                                  MakeRgb(200, 160, 0), MakeRgb(160, 0, 200), MakeRgb(0, 200, 240),
                                  MakeRgb(240, 144, 0), MakeRgb(240, 48, 160), MakeRgb(198, 198, 198)};
    PictureCanvas hqc(9 * f, f);
    for (int i = 0; i < 9; ++i) hqc.Fill(i * f, 0, i * f + f, f, kSides[i]);
    hqc.SaveIndexedBmp(out.bitmapFolder + "hqc" + std::to_string(f) + ".bmp");
  }

  // Info panel and attack selection buttons.
  PictureCanvas panel(720, 504, kFace);
  DrawInfoPanelParts(panel);
  ButtonRow(panel, 320, 80, 2, 80, 24, 72, 96, 120);
  // The yes and no of the attack weapon panel.
  // The first also closes the battle result panel.
  static const char* const kAnswers[2] = {"OK", "キャンセル"};
  for (int n = 0; n < 2; ++n) {
    Button(panel, 320 + 80 * n, 72, 80, 24, kNormal, kAnswers[n]);
    Button(panel, 320 + 80 * n, 96, 80, 24, kPushed, kAnswers[n]);
    Button(panel, 320 + 80 * n, 120, 80, 24, kDisabled, kAnswers[n]);
  }
  ButtonRow(panel, 480, 20, 4, 20, 20, 72, 112, 92);
  // The armament slot button (x 480): an unlit lamp where a slot can be
  // chosen; its disabled cell, which also marks the other side's current
  // slot, is the lit lamp of the slot that fires.
  const auto lamp = [&panel](int y, int shift, bool lit) {
    if (lit) panel.Fill(482, y + 2, 497, y + 17, MakeRgb(24, 70, 28));
    panel.Ellipse(484 + shift, y + 4 + shift, 496 + shift, y + 16 + shift,
                  lit ? MakeRgb(90, 255, 90) : MakeRgb(40, 72, 40), lit ? MakeRgb(220, 255, 220) : MakeRgb(16, 32, 16));
  };
  lamp(72, 0, false);
  lamp(112, 1, false);
  lamp(92, 0, true);
  for (int n = 0; n < 6; ++n) {
    const int y = 16 + 20 * (n / 2);
    Button(panel, 560 + 32 * (n % 2), y, 32, 20, kNormal);
    Button(panel, 624 + 32 * (n % 2), y, 32, 20, kPushed);
  }
  // The battle result panel's critical-hit label (352, 56), 76 × 16.
  panel.Fill(352, 56, 428, 72, MakeRgb(200, 30, 20));
  panel.Fill(353, 57, 427, 71, MakeRgb(250, 220, 60));
  panel.Fill(355, 59, 425, 69, MakeRgb(200, 30, 20));
  panel.Text(RECT{352, 56, 428, 72}, "クリティカル", 11, MakeRgb(255, 255, 255), true);
  // Attack weapon panel: the destroyed mark (428, 56) and the highlight
  // strips of the armament rows (x 0 attacker, 284 defender, from y 392 one
  // every 22). Its experience badges are the info panel's.
  panel.Fill(428, 56, 444, 72, kKeyRgb);
  panel.Line(429, 57, 442, 70, MakeRgb(255, 40, 30), 3);
  panel.Line(442, 57, 429, 70, MakeRgb(255, 40, 30), 3);
  for (int e = 0; e < 2; ++e)
    for (int row = 0; row < 5; ++row) {
      const int x = 284 * e, y = 392 + 22 * row;
      for (int j = 0; j < 22; ++j)
        panel.Fill(x, y + j, x + 284, y + j + 1,
                   Mix(e ? MakeRgb(90, 30, 30) : MakeRgb(30, 60, 110), MakeRgb(14, 22, 34), j / 30.0));
    }
  panel.SaveIndexedBmp(out.bitmapFolder + "panel_btn.bmp");

  // Detail page buttons and the experience badges (x 320 - 16·level, y 54).
  PictureCanvas info(720, 460, kFace);
  ButtonRow(info, 0, 80, 6, 80, 24, 364, 412, 436, 388);
  ButtonRow(info, 344, 48, 4, 48, 16, 54, 70, 54);
  ButtonRow(info, 0, 0, 1, 56, 24, 72, 96, 120);
  ButtonRow(info, 56, 72, 5, 72, 24, 72, 96, 96);
  for (int level = 0; level <= 10; ++level) {
    const int x = 320 - 16 * level;
    info.Fill(x, 54, x + 16, 70, kFace);
    const int stars = level;
    const Rgb medal = level >= 8 ? MakeRgb(250, 210, 40) : level >= 4 ? MakeRgb(200, 200, 210) : MakeRgb(200, 130, 70);
    if (stars > 0) {
      info.Ellipse(x + 2, 56, x + 14, 68, medal, kInk, 1);
      char text[12];
      std::snprintf(text, sizeof text, "%d", level);
      info.Text(RECT{x, 54, x + 16, 70}, text, 9, kInk, true);
    }
  }
  PaintInfoLabels(info);
  // The weapon book's zoom thumb (688, 0), 10 × 24: a raised knob with a
  // pointer notch at its foot and a grip line.
  Button(info, 688, 0, 10, 24, kNormal);
  for (int j = 5; j < 17; ++j) {
    info.Set(692, j, kShadow);
    info.Set(693, j, kLight);
  }
  for (int k = 0; k < 3; ++k) {
    info.Set(692 - k + 1, 20 + k, kDark);
    info.Set(693 + k - 1, 20 + k, kDark);
  }
  info.SaveIndexedBmp(out.bitmapFolder + "info_btn.bmp");

  // The map's hover panels: a dark plate with a light rim, rounded
  // corners keyed out. Troops list at 21-pixel rows from y 10, the terrain
  // line at t (145 with troops, 9 alone) with its marks down to t + 38; the
  // label part holds its name at y 12-28 and a 264 × 160 picture at (8, 40).
  struct Plate {
    const char* name;
    int height;
    int terrainLine;  // -1: none
  };
  const Plate plates[] = {{"quicktroopland.bmp", 190, 145}, {"quicktroop.bmp", 140, -1},
                          {"quickland.bmp", 52, 9}, {"quicklabel.bmp", 208, -1}};
  for (const Plate& p : plates) {
    PictureCanvas plate(280, p.height);
    const Rgb body = MakeRgb(28, 36, 52), rim = MakeRgb(150, 170, 200);
    plate.Fill(0, 0, 280, p.height, body);
    for (int x = 0; x < 280; ++x) {
      plate.Set(x, 0, rim);
      plate.Set(x, p.height - 1, rim);
    }
    for (int y = 0; y < p.height; ++y) {
      plate.Set(0, y, rim);
      plate.Set(279, y, rim);
    }
    for (int k = 0; k < 3; ++k)  // rounded corners
      for (int i = 0; i < 3 - k; ++i) {
        plate.Set(i, k, kKeyRgb);
        plate.Set(279 - i, k, kKeyRgb);
        plate.Set(i, p.height - 1 - k, kKeyRgb);
        plate.Set(279 - i, p.height - 1 - k, kKeyRgb);
      }
    if (p.terrainLine > 0) plate.Fill(8, p.terrainLine - 4, 272, p.terrainLine - 3, Shade(rim, 0.6));
    if (p.name == std::string("quicklabel.bmp")) plate.Fill(8, 40, 272, 200, MakeRgb(16, 20, 30));
    plate.SaveIndexedBmp(out.bitmapFolder + p.name);
  }

  // The map window's backdrop while no game is shown: a quiet diagonal
  // weave that tiles seamlessly.
  PictureCanvas backdrop(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool line = (x + y) % 16 == 0 || (x - y + 64) % 16 == 0;
      backdrop.Set(x, y, line ? MakeRgb(46, 54, 66) : MakeRgb(32, 38, 48));
    }
  backdrop.SaveIndexedBmp(out.bitmapFolder + "bg.bmp");

  // The selection popup's arrow.
  PictureCanvas arrow(16, 16);
  const POINT tip[7] = {{2, 5}, {8, 5}, {8, 1}, {14, 8}, {8, 15}, {8, 11}, {2, 11}};
  arrow.Polygon(tip, 7, MakeRgb(250, 200, 40), kInk, 1);
  arrow.SaveIndexedBmp(out.bitmapFolder + "stparrow.bmp");

  // The troop-command window: 24 square command buttons (normal, pushed,
  // disabled rows) with the two wide buttons after them, and its panel.
  {
    const char* const marks[24] = {"攻", "射", "破", "爆", "換", "占", "修", "補", "収", "変", "ト", "橋",
                                   "道", "給", "妨", "地", "機", "搭", "空", "収", "解", "合", "分", "散"};
    PictureCanvas strip(576 + 144, 72);
    for (int n = 0; n < 24; ++n) {
      Button(strip, 24 * n, 0, 24, 24, kNormal, marks[n]);
      Button(strip, 24 * n, 24, 24, 24, kPushed, marks[n]);
      Button(strip, 24 * n, 48, 24, 24, kDisabled, marks[n]);
    }
    const char* const wide[2] = {"行動終了", "ｷｬﾝｾﾙ"};
    for (int n = 0; n < 2; ++n) {
      Button(strip, 576 + 72 * n, 0, 72, 24, kNormal, wide[n]);
      Button(strip, 576 + 72 * n, 24, 72, 24, kPushed, wide[n]);
      Button(strip, 576 + 72 * n, 48, 72, 24, kDisabled, wide[n]);
    }
    strip.SaveIndexedBmp(out.bitmapFolder + "com_btn.bmp");

    PictureCanvas panel(176, 236);
    panel.Fill(0, 0, 176, 236, kKeyRgb);
    panel.Fill(8, 8, 176, 236, kDark);
    panel.Fill(0, 0, 168, 228, kFace);
    for (int i = 0; i < 168; ++i) panel.Set(i, 0, kLight), panel.Set(i, 227, kShadow);
    for (int j = 0; j < 228; ++j) panel.Set(0, j, kLight), panel.Set(167, j, kShadow);
    const int bands[4] = {40, 76, 154, 188};
    for (int y : bands) panel.Fill(8, y, 160, y + 1, kShadow);
    panel.SaveIndexedBmp(out.bitmapFolder + "com_bg.bmp");
  }
}
