// Pictures of the info panel and the tool window: the panel's backgrounds
// (normal and simple mode, the strip below), its small pictures in
// "panel_btn.bmp", and the tool window's background and button sheet.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/lib/picture_set.h"

namespace {

constexpr Rgb kBody = MakeRgb(30, 38, 54);
constexpr Rgb kWell = MakeRgb(16, 20, 30);
constexpr Rgb kRim = MakeRgb(120, 140, 170);
constexpr Rgb kLabel = MakeRgb(170, 190, 215);
constexpr Rgb kFace = MakeRgb(214, 208, 196);
constexpr Rgb kLight = MakeRgb(250, 248, 242);
constexpr Rgb kShadow = MakeRgb(120, 114, 104);
constexpr Rgb kDark = MakeRgb(48, 44, 40);
constexpr Rgb kInk = MakeRgb(24, 24, 28);

constexpr Rgb kSides[9] = {MakeRgb(0, 80, 240),  MakeRgb(224, 0, 0),   MakeRgb(0, 160, 80),
                           MakeRgb(200, 160, 0), MakeRgb(160, 0, 200), MakeRgb(0, 200, 240),
                           MakeRgb(240, 144, 0), MakeRgb(240, 48, 160), MakeRgb(198, 198, 198)};

void Frame(PictureCanvas& s, int l, int t, int r, int b, Rgb c) {
  for (int x = l; x < r; ++x) {
    s.Set(x, t, c);
    s.Set(x, b - 1, c);
  }
  for (int y = t; y < b; ++y) {
    s.Set(l, y, c);
    s.Set(r - 1, y, c);
  }
}

// A sunken well with a rim, the panel's field look.
void Well(PictureCanvas& s, int l, int t, int r, int b) {
  s.Fill(l, t, r, b, kWell);
  Frame(s, l, t, r, b, Shade(kRim, 0.7));
}

void Label(PictureCanvas& s, int l, int t, int r, int b, const char* text, Rgb c = kLabel) {
  s.Text(RECT{l, t, r, b}, text, std::min(12, b - t), c);
}

// A bevelled face; pushed faces are darker with the bevel turned in.
void Face(PictureCanvas& s, int x, int y, int w, int h, bool pushed, bool disabled, const char* label) {
  s.Fill(x, y, x + w, y + h, pushed ? Shade(kFace, 0.85) : kFace);
  for (int i = 0; i < w; ++i) {
    s.Set(x + i, y, pushed ? kDark : kLight);
    s.Set(x + i, y + h - 1, pushed ? kLight : kDark);
  }
  for (int j = 0; j < h; ++j) {
    s.Set(x, y + j, pushed ? kDark : kLight);
    s.Set(x + w - 1, y + j, pushed ? kLight : kDark);
  }
  if (label) {
    const int o = pushed ? 1 : 0;
    s.Text(RECT{x + o, y + o, x + w + o, y + h + o}, label, std::min(12, h - 6), disabled ? kShadow : kInk);
  }
}

// Normal, pushed and disabled cells of a labelled button at x.
void Cells(PictureCanvas& s, int x, int w, int h, int yNormal, int yPushed, int yDisabled, const char* label) {
  Face(s, x, yNormal, w, h, false, false, label);
  if (yPushed != yNormal) Face(s, x, yPushed, w, h, true, false, label);
  if (yDisabled != yNormal && yDisabled != yPushed) Face(s, x, yDisabled, w, h, false, true, label);
}

void PanelBackground(const std::string& path, bool simple) {
  const int height = simple ? 636 : 672;
  PictureCanvas bg(216, height, kBody);
  for (int y = 0; y < height; y += 2)
    for (int x = (y / 2) % 2; x < 216; x += 4) bg.Set(x, y, Shade(kBody, 1.12));
  // Mini-map well.
  Well(bg, 6, 6, 138, 138);
  const int c = simple ? -26 : 0, p = simple ? -24 : 0, q = simple ? -22 : 0;
  // Turn area.
  const int turnTop = simple ? 172 : 196;
  Frame(bg, 2, turnTop + 2, 214, turnTop + (simple ? 66 : 62), kRim);
  Label(bg, 8, 206 + c, 50, 218 + c, "ターン");
  Well(bg, 50, 204 + c, 96, 220 + c);
  Well(bg, 162, 202 + p, 206, 220 + p);
  Label(bg, 8, 226 + c, 50, 238 + c, "資金");
  Well(bg, 50, 224 + c, 114, 240 + c);
  if (!simple) {
    Label(bg, 122, 226, 166, 238, "相場");
    Well(bg, 166, 224, 194, 240);
  }
  (void)q;
  // Troop area.
  const int v = simple ? -16 : 0;
  const int troopTop = simple ? 249 : 265;
  Frame(bg, 2, troopTop + 2, 214, troopTop + (simple ? 285 : 273), kRim);
  Well(bg, 10, 270 + v, 206, 286 + v);
  Label(bg, 76, 312 + v, 106, 324 + v, "燃料");
  if (!simple) Label(bg, 158, 312, 188, 324, "疲労");
  Label(bg, 76, 332 + v, 106, 344 + v, "移動");
  Label(bg, 120, 388 + v, 152, 400 + v, "");
  const int armTop = simple ? 416 : 424;
  Label(bg, 12, armTop, 108, armTop + 12, "武装");
  Label(bg, 112, armTop, 140, armTop + 12, "種");
  Label(bg, 148, armTop, 176, armTop + 12, "射程");
  Label(bg, 180, armTop, 206, armTop + 12, "弾");
  for (int j = 0; j < 5; ++j) {
    const int y = (simple ? 432 : 440) + 16 * j;
    bg.Fill(10, y + 13, 206, y + 14, Shade(kRim, 0.45));
  }
  // Hex area.
  const int hexTop = 546;
  Frame(bg, 2, hexTop + 2, 214, hexTop + (simple ? 88 : 124), kRim);
  Well(bg, 38, 550, 138, 566);
  Label(bg, 142, 552, 174, 564, "収入");
  Well(bg, 10, 572, 46, 608);
  Label(bg, 56, 572, 100, 584, "索敵");
  Label(bg, 56, 592, 100, 604, "地形");
  if (!simple) {
    Label(bg, 12, 612, 72, 624, "占領");
    Label(bg, 12, 632, 72, 644, "耐久");
  }
  bg.SaveIndexedBmp(path);
}

}  // namespace

void DrawInfoPanelParts(PictureCanvas& panel) {
  // Pack state (normal, jammed), fatigue and fast-movement icons.
  Face(panel, 372, 0, 48, 16, false, false, "通常");
  Face(panel, 420, 0, 48, 16, true, false, "妨害");
  panel.Fill(372, 16, 400, 31, kWell);
  panel.Text(RECT{372, 16, 400, 31}, "通常", 10, kLabel);
  panel.Fill(400, 16, 428, 31, kWell);
  panel.Text(RECT{400, 16, 428, 31}, "高速", 10, kLabel);
  // Side marks (0-7, 8 the civilians).
  for (int s = 0; s < 9; ++s) {
    panel.Fill(468 + 20 * s, 0, 488 + 20 * s, 12, kSides[s]);
    Frame(panel, 468 + 20 * s, 0, 488 + 20 * s, 12, kInk);
  }
  // Experience levels 0-5 at x 544 - 16 level.
  for (int e = 0; e <= 5; ++e) {
    const int x = 544 - 16 * e;
    panel.Fill(x, 16, x + 16, 32, kWell);
    if (e > 0) {
      const Rgb medal = e >= 4 ? MakeRgb(250, 210, 40) : e >= 2 ? MakeRgb(200, 200, 210) : MakeRgb(200, 130, 70);
      panel.Ellipse(x + 1, 17, x + 15, 31, medal, kInk, 1);
      char text[12];
      std::snprintf(text, sizeof text, "%d", e);
      panel.Text(RECT{x, 16, x + 16, 32}, text, 10, kInk, true);
    }
  }
  // Bars: occupation (blue), full (green), empty.
  panel.Fill(444, 32, 508, 42, MakeRgb(60, 140, 240));
  panel.Fill(444, 42, 508, 52, MakeRgb(60, 200, 90));
  panel.Fill(444, 52, 508, 62, MakeRgb(50, 56, 66));
  for (int y : {32, 42, 52}) Frame(panel, 444, y, 508, y + 10, kInk);
  // Day and night.
  panel.Fill(524, 32, 542, 50, MakeRgb(120, 180, 240));
  panel.Ellipse(527, 35, 539, 47, MakeRgb(250, 210, 40), MakeRgb(230, 140, 20), 1);
  panel.Fill(542, 32, 560, 50, MakeRgb(20, 24, 60));
  panel.Ellipse(545, 35, 557, 47, MakeRgb(240, 240, 200), MakeRgb(240, 240, 200), 0);
  panel.Ellipse(549, 34, 560, 45, MakeRgb(20, 24, 60), MakeRgb(20, 24, 60), 0);
  // Side marks of the turn area: in the game, and the side to move.
  for (int i = 0; i < 8; ++i) {
    panel.Fill(24 * i, 48, 24 * i + 24, 60, Shade(kSides[i], 0.45));
    Frame(panel, 24 * i, 48, 24 * i + 24, 60, kInk);
    panel.Fill(24 * i, 60, 24 * i + 24, 72, kSides[i]);
    Frame(panel, 24 * i, 60, 24 * i + 24, 72, MakeRgb(255, 255, 255));
  }
  // Phases 1-6 by side.
  static const char* const kPhases[6] = {"ミサイル", "収入", "補給", "補充", "行動", "生産"};
  for (int s = 0; s < 9; ++s) {
    const int x = s == 8 ? 500 : 40 * s;
    for (int p = 1; p <= 6; ++p) {
      const int y = 14 * p + 58;
      panel.Fill(x, y, x + 40, y + 14, Shade(kSides[s], 0.6));
      Frame(panel, x, y, x + 40, y + 14, kInk);
      panel.Text(RECT{x, y, x + 40, y + 14}, kPhases[p - 1], 11, MakeRgb(255, 255, 255));
    }
  }
  // Packs 0-3: not chosen, chosen.
  for (int i = 0; i < 4; ++i) {
    char text[24];
    std::snprintf(text, sizeof text, "装備%d", i + 1);
    Face(panel, 192 + 40 * i, 40, 40, 16, false, false, text);
    Face(panel, 192 + 40 * i, 56, 40, 16, true, false, text);
  }
  // Layer plates 1-5 and 0, layer marks 0-5.
  static const Rgb kLayers[6] = {MakeRgb(90, 60, 150), MakeRgb(70, 110, 200), MakeRgb(110, 170, 230),
                                 MakeRgb(120, 150, 80),  MakeRgb(40, 110, 170), MakeRgb(20, 50, 100)};
  static const char* const kLayerNames[6] = {"超", "高", "低", "地", "海", "潜"};
  for (int L = 0; L <= 5; ++L) {
    const RECT r = L == 0 ? RECT{540, 112, 576, 148} : RECT{504 + 36 * L, 76, 540 + 36 * L, 112};
    panel.Fill(r.left, r.top, r.right, r.bottom, kKeyRgb);
    panel.Fill(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, kLayers[L]);
    Frame(panel, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, kLight);
    const int mx = 576 + 24 * L;
    panel.Fill(mx, 112, mx + 24, 125, kLayers[L]);
    panel.Text(RECT{mx, 112, mx + 24, 125}, kLayerNames[L], 11, MakeRgb(255, 255, 255));
  }
  // The labelled faces of the panel's own buttons: pages, layer switches,
  // display sets.
  static const char* const kPages[3] = {"地形", "勢力", "部隊"};
  for (int n = 0; n < 3; ++n) Cells(panel, 64 * n, 64, 20, 0, 20, 0, kPages[n]);
  static const char* const kLayerButtons[6] = {"超高", "高空", "低空", "地上", "海上", "海中"};
  for (int n = 0; n < 6; ++n) Cells(panel, 192 + 30 * n, 30, 20, 0, 20, 0, kLayerButtons[n]);
  static const char* const kSets[6] = {"E自", "迎自", "E味", "迎味", "E他", "迎他"};
  for (int n = 0; n < 6; ++n) {
    const int y = 16 + 20 * (n / 2);
    Face(panel, 560 + 32 * (n % 2), y, 32, 20, false, false, kSets[n]);
    Face(panel, 624 + 32 * (n % 2), y, 32, 20, true, false, kSets[n]);
  }
}

void GenerateInfoPanelPictures(const PictureTargets& out) {
  PanelBackground(out.bitmapFolder + "panel_bg.bmp", false);
  PanelBackground(out.bitmapFolder + "panel_bg_e.bmp", true);
  PictureCanvas under(216, 32, kBody);
  for (int y = 0; y < 32; y += 2)
    for (int x = (y / 2) % 2; x < 216; x += 4) under.Set(x, y, Shade(kBody, 1.12));
  under.SaveIndexedBmp(out.bitmapFolder + "panel_under.bmp");

  // Side marks 18 × 14 by side (8: no owner), marked row at y 0 and the
  // plain row at y 14 (the mark buttons and the building table).
  PictureCanvas marks(162, 28, kFace);
  for (int i = 0; i < 9; ++i)
    for (int row = 0; row < 2; ++row) {
      const int x = 18 * i, y = 14 * row;
      marks.Fill(x + 1, y + 1, x + 17, y + 13, row == 0 ? kSides[i] : Shade(kSides[i], 0.75));
      Frame(marks, x + 1, y + 1, x + 17, y + 13, row == 0 ? kInk : kShadow);
    }
  marks.SaveIndexedBmp(out.bitmapFolder + "cmark18_14.bmp");

  // The tool window: a plate with its drop shadow drawn by the region.
  PictureCanvas tool(176, 228, kBody);
  Frame(tool, 0, 0, 168, 220, kRim);
  tool.Fill(1, 1, 167, 2, Shade(kRim, 1.3));
  tool.Text(RECT{4, 30, 44, 52}, "拡大", 11, kLabel);
  tool.Fill(4, 118, 164, 119, Shade(kRim, 0.6));
  tool.Fill(4, 190, 164, 191, Shade(kRim, 0.6));
  tool.Fill(168, 0, 176, 228, MakeRgb(0, 0, 0));
  tool.Fill(0, 220, 176, 228, MakeRgb(0, 0, 0));
  tool.SaveIndexedBmp(out.bitmapFolder + "tool_bg.bmp");

  // Tool buttons in one strip, normal, pushed and disabled rows 22 apart:
  // 80-pixel cells 0-1 at x 80n and 2-11 at 280 + 80n, 40-pixel zoom cells
  // at 160 + 40n, 160-pixel cell 0 at 280 and 1-2 at 1080 + 160n.
  PictureCanvas sheet(1560, 66, kFace);
  static const char* const k80[12] = {"次の部隊", "次の建物", "ヘクス枠", "地名",   "国境", "補給線",
                                       "兵器一覧", "地形一覧", "部隊一覧", "勢力情報", "戦況", "ルール"};
  for (int n = 0; n < 12; ++n) Cells(sheet, n <= 1 ? 80 * n : 280 + 80 * n, 80, 22, 0, 22, 44, k80[n]);
  static const char* const k40[3] = {"小", "中", "大"};
  for (int n = 0; n < 3; ++n) Cells(sheet, 160 + 40 * n, 40, 22, 0, 22, 44, k40[n]);
  static const char* const k160[3] = {"地形画像", "行動終了", "ターン終了"};
  for (int n = 0; n < 3; ++n) Cells(sheet, n == 0 ? 280 : 1080 + 160 * n, 160, 22, 0, 22, 44, k160[n]);
  sheet.SaveIndexedBmp(out.bitmapFolder + "tool_btn.bmp");
}
