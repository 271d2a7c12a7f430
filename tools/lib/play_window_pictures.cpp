// Pictures of the windows of play: the attack weapon panel, the event
// notice, the pop-ups of capture and building durability with their place
// pictures, and the game-end announcement. Captions are part of the
// pictures; the windows draw the figures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/picture_set.h"

namespace {

constexpr Rgb kPanel = MakeRgb(24, 36, 52);
constexpr Rgb kPanelDeep = MakeRgb(14, 22, 34);
constexpr Rgb kFrame = MakeRgb(120, 150, 190);
constexpr Rgb kCaption = MakeRgb(200, 214, 232);
constexpr Rgb kTitle = MakeRgb(255, 220, 120);

void Frame(PictureCanvas& s, int left, int top, int right, int bottom, Rgb c) {
  s.Line(left, top, right - 1, top, c);
  s.Line(left, bottom - 1, right - 1, bottom - 1, c);
  s.Line(left, top, left, bottom - 1, c);
  s.Line(right - 1, top, right - 1, bottom - 1, c);
}

void Label(PictureCanvas& s, int left, int top, int right, int bottom, const char* text, Rgb c = kCaption) {
  s.Text(RECT{left, top, right, bottom}, text, 12, c);
}

// One half of the attack weapon panel at x offset x0.
void AttackHalf(PictureCanvas& s, int x0, const char* title) {
  s.Fill(x0 + 4, 4, x0 + 296, 362, kPanelDeep);
  Frame(s, x0 + 4, 4, x0 + 296, 362, kFrame);
  Frame(s, x0 + 10, 10, x0 + 46, 46, kFrame);
  Label(s, x0 + 48, 12, x0 + 94, 24, title, kTitle);
  Label(s, x0 + 48, 30, x0 + 94, 42, "兵器");
  Label(s, x0 + 12, 52, x0 + 64, 64, "種別");
  Label(s, x0 + 166, 52, x0 + 188, 64, "練");
  Label(s, x0 + 12, 72, x0 + 64, 88, "部隊");
  Frame(s, x0 + 64, 68, x0 + 280, 116, kFrame);
  // Armament list.
  Label(s, x0 + 36, 128, x0 + 228, 142, "兵装");
  Label(s, x0 + 232, 128, x0 + 252, 142, "攻");
  Label(s, x0 + 252, 128, x0 + 272, 142, "威");
  Label(s, x0 + 272, 128, x0 + 292, 142, "弾");
  s.Line(x0 + 8, 144, x0 + 292, 144, kFrame);
  Frame(s, x0 + 8, 144, x0 + 292, 262, kFrame);
  // Forecast rows.
  Label(s, x0 + 8, 276, x0 + 50, 288, "威力");
  Label(s, x0 + 74, 276, x0 + 142, 288, "攻撃回数");
  Label(s, x0 + 166, 276, x0 + 210, 288, "夜間");
  Label(s, x0 + 52, 294, x0 + 96, 306, "命中率");
  Label(s, x0 + 100, 294, x0 + 130, 306, "攻撃");
  Label(s, x0 + 144, 294, x0 + 176, 306, "対抗");
  Label(s, x0 + 192, 294, x0 + 222, 306, "妨害");
  Label(s, x0 + 240, 294, x0 + 270, 306, "経験");
  Label(s, x0 + 8, 310, x0 + 50, 322, "攻撃");
  Label(s, x0 + 52, 328, x0 + 96, 340, "回避率");
  Label(s, x0 + 100, 328, x0 + 130, 340, "防御");
  Label(s, x0 + 144, 328, x0 + 176, 340, "地形");
  Label(s, x0 + 192, 328, x0 + 222, 340, "包囲");
  Label(s, x0 + 240, 328, x0 + 270, 340, "経験");
  Label(s, x0 + 8, 344, x0 + 50, 356, "防御");
  s.Line(x0 + 8, 270, x0 + 292, 270, kFrame);
}

// One half of the battle result panel at x offset x0: the places of the
// names, units and armament rows; the critical-hit label blinks right of
// the experience badge (212-288, 52-68).
void ResultHalf(PictureCanvas& s, int x0, const char* title) {
  s.Fill(x0 + 4, 4, x0 + 296, 262, kPanelDeep);
  Frame(s, x0 + 4, 4, x0 + 296, 262, kFrame);
  Frame(s, x0 + 10, 10, x0 + 46, 46, kFrame);
  Label(s, x0 + 48, 12, x0 + 94, 24, title, kTitle);
  Label(s, x0 + 48, 30, x0 + 94, 42, "兵器");
  Label(s, x0 + 12, 52, x0 + 64, 64, "種別");
  Label(s, x0 + 166, 52, x0 + 188, 64, "練");
  Label(s, x0 + 12, 72, x0 + 64, 88, "部隊");
  Frame(s, x0 + 64, 68, x0 + 280, 116, kFrame);
  Label(s, x0 + 36, 128, x0 + 228, 142, "兵装");
  Label(s, x0 + 232, 128, x0 + 252, 142, "攻");
  Label(s, x0 + 252, 128, x0 + 272, 142, "威");
  Label(s, x0 + 272, 128, x0 + 292, 142, "弾");
  Frame(s, x0 + 8, 144, x0 + 292, 258, kFrame);
  for (int row = 1; row < 5; ++row) s.Line(x0 + 10, 144 + 22 * row, x0 + 290, 144 + 22 * row, Shade(kFrame, 0.35));
}

// A place picture: a skyline of the building kind n on a sky.
void PlacePicture(PictureCanvas& s, int y0, int n) {
  const Rgb sky = Mix(MakeRgb(90, 140, 200), MakeRgb(230, 200, 150), (n % 7) / 7.0);
  for (int y = 0; y < 160; ++y) s.Fill(0, y0 + y, 264, y0 + y + 1, Mix(sky, MakeRgb(250, 250, 250), y / 320.0));
  s.Fill(0, y0 + 120, 264, y0 + 160, MakeRgb(90 + 5 * (n % 5), 110, 70));
  for (int b = 0; b < 6 + n % 5; ++b) {
    const int w = 18 + (b * 7 + n * 3) % 20, h = 30 + (b * 13 + n * 11) % 60;
    const int x = 12 + b * 36 + (n * 5) % 12;
    const Rgb wall = Shade(MakeRgb(150, 140, 130), 0.7 + 0.05 * (b % 5));
    s.Fill(x, y0 + 124 - h, x + w, y0 + 124, wall);
    for (int wy = y0 + 130 - h; wy < y0 + 118; wy += 10)
      for (int wx = x + 3; wx < x + w - 4; wx += 7) s.Fill(wx, wy, wx + 3, wy + 4, MakeRgb(250, 230, 150));
  }
  Frame(s, 0, y0, 264, y0 + 160, MakeRgb(40, 40, 40));
}

// A picture button face with its label.
void Face(PictureCanvas& s, int x, int y, int w, int h, const char* label, int state) {
  const Rgb face = state == 1 ? MakeRgb(60, 90, 140) : state == 2 ? MakeRgb(70, 74, 80) : MakeRgb(40, 60, 100);
  s.Fill(x, y, x + w, y + h, face);
  Frame(s, x, y, x + w, y + h, state == 1 ? kTitle : kFrame);
  s.Text(RECT{x, y, x + w, y + h}, label, 12, state == 2 ? MakeRgb(130, 130, 130) : MakeRgb(255, 255, 255), true);
}

// The fill and supply windows: the panel at (0, 0) and the button cells
// right of it (104 × 28 at y 0/28/56, 72 × 24 at y 84/108/132, 96 × 24 at
// y 156/180/204).
void TroopQuestion(const PictureTargets& out, const char* file, int height, const char* first, const char* second,
                   bool fill) {
  PictureCanvas s(496, std::max(height, 232), kPanelDeep);
  s.Fill(0, 0, 288, height, kPanel);
  Frame(s, 0, 0, 288, height, kFrame);
  Frame(s, 10, fill ? 12 : 18, 46, fill ? 48 : 54, kFrame);
  if (fill) {
    Label(s, 8, 56, 38, 68, "現在");
    Label(s, 8, 120, 38, 132, "結果");
    s.Line(8, 108, 280, 108, kFrame);
    Label(s, 8, 168, 38, 180, "費用");
    Label(s, 140, 168, 180, 180, "残金");
  } else {
    Label(s, 8, 64, 38, 76, "費用");
    Label(s, 140, 64, 180, 76, "残金");
  }
  static const char* const kEnds[2] = {"OK", "キャンセル"};
  for (int state = 0; state < 3; ++state) {
    for (int n = 0; n < 2; ++n) Face(s, 288 + 104 * n, 28 * state, 104, 28, kEnds[n], state);
    Face(s, 288, 84 + 24 * state, 72, 24, first, state);
    Face(s, 360, 84 + 24 * state, 72, 24, second, state);
    Face(s, 288, 156 + 24 * state, 96, 24, "両方", state);
  }
  s.SaveIndexedBmp(out.bitmapFolder + file);
}

// The end screen's graph pages, 640 × 520, one tone per outcome (victory,
// defeat, undecided): a shaded ground with the plot area (71, 36)-(571, 436)
// darker and ruled every 50 pixels, the title plate at (96, 6)-(244, 28).
void EndScreenBackgrounds(const PictureTargets& out) {
  struct Tone {
    const char* file;
    Rgb top, bottom, plot, rule;
  };
  static const Tone kTones[3] = {
      {"end1_bg1.bmp", MakeRgb(92, 70, 24), MakeRgb(28, 20, 8), MakeRgb(22, 18, 10), MakeRgb(70, 58, 30)},
      {"end2_bg1.bmp", MakeRgb(84, 22, 22), MakeRgb(20, 6, 8), MakeRgb(20, 10, 12), MakeRgb(66, 30, 32)},
      {"end3_bg1.bmp", MakeRgb(34, 50, 78), MakeRgb(10, 14, 24), MakeRgb(12, 18, 30), MakeRgb(40, 56, 84)}};
  for (const Tone& t : kTones) {
    PictureCanvas s(640, 520, t.bottom);
    for (int y = 0; y < 520; ++y) {
      const double k = y / 519.0;
      auto mix = [&](int shift) {
        return int(((t.top >> shift) & 0xFF) * (1 - k) + ((t.bottom >> shift) & 0xFF) * k);
      };
      s.Fill(0, y, 640, y + 1, Rgb(mix(16) << 16 | mix(8) << 8 | mix(0)));
    }
    // Faint diagonal hatching over the ground, the plot area left clear.
    for (int d = -520; d < 640; d += 12) s.Line(d, 520, d + 520, 0, Shade(t.top, 0.8));
    s.Fill(71, 36, 571, 436, t.plot);
    for (int x = 71 + 50; x < 571; x += 50) s.Line(x, 36, x, 436, t.rule);
    for (int y = 36 + 50; y < 436; y += 50) s.Line(71, y, 571, y, t.rule);
    Frame(s, 70, 35, 572, 437, Shade(t.top, 1.6));
    s.Fill(96, 6, 244, 28, Shade(t.bottom, 0.6));
    Frame(s, 96, 6, 244, 28, Shade(t.top, 1.6));
    s.Fill(0, 470, 640, 520, Shade(t.bottom, 0.7));
    s.Line(0, 470, 640, 470, Shade(t.top, 1.4));
    s.SaveIndexedBmp(out.bitmapFolder + t.file);
  }
}

// The closing news page (640 × 512, newsprint), its headline band
// (608 × 92) and its buttons (112 × 32 cells: back, next, finish, map
// settings, -, close; rows normal, focus, pushed, disabled); the end
// screen's buttons (88 × 32: back, next, finish; rows normal, pushed,
// disabled).
void ResultScreenPictures(const PictureTargets& out) {
  const Rgb paper = MakeRgb(232, 226, 208), ink = MakeRgb(70, 62, 50);
  PictureCanvas news(640, 512, paper);
  for (int y = 0; y < 512; y += 3) news.Fill(0, y, 640, y + 1, Shade(paper, 0.985));
  news.Fill(8, 8, 632, 10, ink);
  news.Fill(8, 502, 632, 504, ink);
  news.Fill(16, 114, 624, 116, ink);
  // Rules between the text columns: the upper text (20-468, 128-296) with
  // the extra's mark right of it, the picture box (18-234, 302-462) and the
  // lower text (241-609, 296-464).
  news.Line(474, 124, 474, 290, Shade(paper, 0.8));
  news.Line(16, 292, 624, 292, Shade(paper, 0.8));
  news.Line(237, 298, 237, 464, Shade(paper, 0.8));
  Frame(news, 17, 301, 235, 463, Shade(paper, 0.7));
  // The extra's mark stays clear of the briefing's map thumbnail, which the
  // briefing pages draw at (480, 132)-(608, 260) of the same picture.
  news.Text(RECT{480, 262, 624, 288}, "号外", 24, MakeRgb(160, 30, 30), true);
  news.Line(500, 288, 604, 288, MakeRgb(160, 30, 30), 2);
  news.SaveIndexedBmp(out.bitmapFolder + "news.bmp");
  PictureCanvas band(608, 92, paper);
  band.Fill(0, 0, 608, 4, ink);
  band.Fill(0, 88, 608, 92, ink);
  band.Fill(0, 8, 32, 84, MakeRgb(150, 30, 30));
  band.Fill(576, 8, 608, 84, MakeRgb(150, 30, 30));
  band.SaveIndexedBmp(out.bitmapFolder + "news2.bmp");
  PictureCanvas newsButtons(672, 128, paper);
  static const char* const kNewsLabels[6] = {"前へ", "次へ", "終了", "マップ設定", "", "閉じる"};
  for (int n = 0; n < 6; ++n)
    for (int row = 0; row < 4; ++row)
      // Rows: normal, focus, pushed, disabled.
      Face(newsButtons, 112 * n, 32 * row, 112, 32, kNewsLabels[n], row == 1 ? 0 : row - (row > 1));
  newsButtons.SaveIndexedBmp(out.bitmapFolder + "btn_news.bmp");
  PictureCanvas endButtons(264, 96, kPanelDeep);
  static const char* const kEndLabels[3] = {"戻る", "次へ", "終了"};
  for (int n = 0; n < 3; ++n)
    for (int row = 0; row < 3; ++row) Face(endButtons, 88 * n, 32 * row, 88, 32, kEndLabels[n], row);
  endButtons.SaveIndexedBmp(out.bitmapFolder + "end_btn.bmp");
  EndScreenBackgrounds(out);
}

}  // namespace

// The war results, 216 × 376: four groups of three figures. The window
// writes each figure in black at (133, top)-(205, top + 16), so every figure
// has a white box there.
void WarResultsPicture(const PictureTargets& out) {
  constexpr Rgb kGround = MakeRgb(212, 216, 224);
  constexpr Rgb kText = MakeRgb(24, 28, 40);
  PictureCanvas senka(216, 376, kGround);
  Frame(senka, 0, 0, 216, 376, MakeRgb(150, 156, 170));
  static const char* const kGroups[4] = {"ターン", "資金", "機数", "建物"};
  static const char* const kRows[12] = {"ターン制限", "現在のターン", "残りターン", "総収入",   "総支出", "収支",
                                        "生産機数",   "損失機数",     "差引機数",   "建物総数", "非占領", "占領"};
  static const int kTops[12] = {32, 52, 72, 124, 144, 164, 216, 236, 256, 308, 328, 348};
  for (int g = 0; g < 4; ++g) {
    const int top = kTops[3 * g] - 24;
    senka.Fill(4, top, 212, top + 18, kPanel);
    senka.Text(RECT{8, top + 1, 208, top + 17}, kGroups[g], 12, kTitle, true);
  }
  for (int i = 0; i < 12; ++i) {
    const int y = kTops[i];
    senka.Text(RECT{8, y, 128, y + 16}, kRows[i], 12, kText);
    senka.Fill(131, y - 1, 207, y + 17, MakeRgb(255, 255, 255));
    Frame(senka, 131, y - 1, 207, y + 17, MakeRgb(128, 132, 144));
  }
  senka.SaveIndexedBmp(out.bitmapFolder + "senka.bmp");
}

void GeneratePlayWindowPictures(const PictureRecipes&, const PictureTargets& out) {
  // The attack weapon panel, 600 × 400: attacker left, defender right.
  PictureCanvas attack(600, 400, kPanel);
  AttackHalf(attack, 0, "攻撃側");
  AttackHalf(attack, 300, "防御側");
  attack.Fill(0, 366, 600, 400, kPanelDeep);
  attack.Line(0, 366, 600, 366, kFrame);
  attack.SaveIndexedBmp(out.bitmapFolder + "panel_fig1.bmp");

  // The battle result panel, 600 × 300: attacker left, defender right,
  // its close button at (412, 268).
  PictureCanvas result(600, 300, kPanel);
  ResultHalf(result, 0, "攻撃側");
  ResultHalf(result, 300, "防御側");
  result.Fill(0, 264, 600, 300, kPanelDeep);
  result.Line(0, 264, 600, 264, kFrame);
  for (int x = 0; x < 4; ++x) result.Line(24 + 6 * x, 276, 30 + 6 * x, 288, kTitle, 2);
  result.Text(RECT{56, 270, 300, 294}, "戦闘結果", 16, kTitle, true);
  result.SaveIndexedBmp(out.bitmapFolder + "panel_fig2.bmp");

  // The event notice, 284 × 56.
  PictureCanvas notice(284, 56, kPanel);
  for (int y = 0; y < 56; ++y) notice.Fill(0, y, 284, y + 1, Mix(MakeRgb(40, 60, 90), kPanelDeep, y / 56.0));
  Frame(notice, 0, 0, 284, 56, kFrame);
  Frame(notice, 2, 2, 282, 54, Shade(kFrame, 0.6));
  notice.SaveIndexedBmp(out.bitmapFolder + "event_s.bmp");

  // The pop-ups' shared picture: four 280 × 236 panels (capture, damage,
  // repair, reinforce), the capture and durability bars at (0, 236) and
  // (100, 236), empty bars at (172, 210) and (452, 210).
  PictureCanvas pop(1120, 252, kPanel);
  static const char* const kTitles[4] = {"占領", "破壊", "修理", "補強"};
  static const Rgb kTints[4] = {MakeRgb(60, 40, 30), MakeRgb(70, 24, 24), MakeRgb(24, 56, 40), MakeRgb(28, 40, 72)};
  for (int p = 0; p < 4; ++p) {
    const int x0 = 280 * p;
    pop.Fill(x0, 0, x0 + 280, 236, kTints[p]);
    Frame(pop, x0, 0, x0 + 280, 236, kFrame);
    Frame(pop, x0 + 7, 39, x0 + 273, 201, kFrame);
    pop.Text(RECT{x0 + 8, 206, x0 + 92, 230}, p == 0 ? "占領耐久度" : "耐久度", 12, kCaption);
    pop.Text(RECT{x0 + 96, 206, x0 + 168, 230}, kTitles[p], 14, kTitle, true);
    pop.Fill(x0 + 172, 210, x0 + 272, 226, MakeRgb(30, 30, 30));
    Frame(pop, x0 + 171, 209, x0 + 273, 227, kFrame);
  }
  for (int x = 0; x < 100; ++x) {
    pop.Fill(x, 236, x + 1, 252, Mix(MakeRgb(240, 200, 40), MakeRgb(240, 90, 20), x / 100.0));
    pop.Fill(100 + x, 236, 101 + x, 252, Mix(MakeRgb(220, 40, 30), MakeRgb(60, 220, 80), x / 100.0));
  }
  pop.SaveIndexedBmp(out.bitmapFolder + "occu_back.bmp");

  // Place pictures, 264 × 160 frames stacked downward (0-20).
  PictureCanvas places(264, 160 * 21, kPanel);
  for (int n = 0; n < 21; ++n) PlacePicture(places, 160 * n, n);
  places.SaveIndexedBmp(out.bitmapFolder + "occupation.bmp");

  // The game-end announcement: 336 × 268 pictures for reasons 0-3 and one
  // shared by reasons 4-7.
  PictureCanvas end(336, 268 * 5, kPanelDeep);
  static const char* const kHeads[5] = {"首都陥落", "部隊全滅", "勝利", "降伏", "敗北"};
  for (int r = 0; r < 5; ++r) {
    const int y0 = 268 * r;
    for (int y = 0; y < 210; ++y)
      end.Fill(0, y0 + y, 336, y0 + y + 1, Mix(r == 2 ? MakeRgb(200, 160, 40) : MakeRgb(120, 30, 30), kPanelDeep,
                                               y / 210.0));
    end.Text(RECT{0, y0 + 70, 336, y0 + 130}, kHeads[r], 40, kTitle, true, MakeRgb(20, 20, 20));
    end.Fill(4, y0 + 212, 332, y0 + 264, kPanel);
    Frame(end, 4, y0 + 212, 332, y0 + 264, kFrame);
    Frame(end, 0, y0, 336, y0 + 268, kFrame);
  }
  end.SaveIndexedBmp(out.bitmapFolder + "end_s.bmp");

  TroopQuestion(out, "filltroop.bmp", 264, "修理", "補充", true);

  // The income report, 264 × 168, with its OK button at x 264 (normal y 0,
  // pushed y 32).
  PictureCanvas income(376, 168, kPanelDeep);
  income.Fill(0, 0, 264, 168, kPanel);
  Frame(income, 0, 0, 264, 168, kFrame);
  Label(income, 12, 12, 120, 24, "今回の収入");
  Label(income, 12, 36, 120, 48, "軍資金");
  Label(income, 12, 60, 120, 72, "相場");
  for (int y : {28, 52, 76}) income.Line(12, y, 252, y, Shade(kFrame, 0.6));
  Face(income, 264, 0, 112, 32, "OK", 0);
  Face(income, 264, 32, 112, 32, "OK", 1);
  income.SaveIndexedBmp(out.bitmapFolder + "income.bmp");

  // The armament change window, 632 × 464: four pack panels and the
  // armament table's titles; its cells: the pack panels (264 × 152, normal
  // at y 0, chosen at y 152), the row bands (616 × 20 from y 304) and the
  // buttons (72 × 24 at x 616 + 72n: packs 1-4, OK, cancel).
  PictureCanvas change(632, 464, kPanelDeep);
  Frame(change, 0, 0, 632, 464, kFrame);
  static const char* const kColumns[] = {"兵装", "威", "射", "超", "航", "ヘ", "硬", "軟", "艦", "潜", "弾", "巡",
                                         "用", "Ｅ", "直", "間", "移", "範", "爆", "ミ", "費用"};
  static const int kColumnX[] = {16, 140, 172, 204, 224, 244, 264, 284, 304, 324, 344, 364,
                                 396, 410, 432, 446, 468, 508, 536, 564, 588};
  static const int kColumnW[] = {112, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 28};
  for (size_t i = 0; i < sizeof kColumnX / sizeof kColumnX[0]; ++i)
    Label(change, kColumnX[i], 340, kColumnX[i] + kColumnW[i], 354, kColumns[i]);
  Frame(change, 6, 336, 626, 459, kFrame);
  change.SaveIndexedBmp(out.bitmapFolder + "change_bg.bmp");
  PictureCanvas changeCells(1056, 400, kPanelDeep);
  for (int p = 0; p < 4; ++p)
    for (int chosen = 0; chosen < 2; ++chosen) {
      const int x = 264 * p, y = 152 * chosen;
      changeCells.Fill(x, y, x + 264, y + 152, chosen ? MakeRgb(40, 64, 100) : kPanel);
      Frame(changeCells, x, y, x + 264, y + 152, chosen ? kTitle : kFrame);
      char title[24];
      std::snprintf(title, sizeof title, "Pack %d", p + 1);
      changeCells.Text(RECT{x + 8, y + 8, x + 120, y + 26}, title, 14, chosen ? kTitle : kCaption, true);
      // Captions beside the figures the window draws at y + 22 + 24k.
      static const char* const kFigures[5] = {"戦力", "燃料", "移動力", "高速移動", "対抗"};
      for (int k = 0; k < 5; ++k) Label(changeCells, x + 156, y + 22 + 24 * k, x + 226, y + 36 + 24 * k, kFigures[k]);
      changeCells.Line(x + 8, y + 40, x + 150, y + 40, Shade(kFrame, 0.6));
    }
  for (int q = 0; q < 5; ++q)
    for (int j = 0; j < 20; ++j)
      changeCells.Fill(0, 304 + 20 * q + j, 616, 305 + 20 * q + j, Mix(MakeRgb(40, 80, 140), kPanelDeep, j / 26.0));
  static const char* const kChangeLabels[6] = {"Pack 1", "Pack 2", "Pack 3", "Pack 4", "決定", "取消"};
  for (int n = 0; n < 6; ++n)
    for (int state = 0; state < 4; ++state)
      // Rows: normal, focus, pushed, disabled.
      Face(changeCells, 616 + 72 * n, 304 + 24 * state, 72, 24, kChangeLabels[n], state == 1 ? 0 : state - (state > 1));
  changeCells.SaveIndexedBmp(out.bitmapFolder + "change_btn.bmp");

  // The merge and split window, 438 × 127, and its buttons: the two arrows
  // (20 × 20 at x 0 and 20) and OK and cancel (88 × 24 at x 40 and 128),
  // pushed one button height lower.
  PictureCanvas merge(438, 127, kPanel);
  Frame(merge, 4, 4, 434, 92, kFrame);
  for (int x0 : {72, 286}) {
    Label(merge, x0, 27, x0 + 22, 39, "", kCaption);
    merge.Fill(x0 + 24, 9, x0 + 105, 21, kPanelDeep);
    Label(merge, x0 + 24, 27, x0 + 56, 39, "燃料");
    Label(merge, x0 + 80, 27, x0 + 112, 39, "疲労");
  }
  merge.Line(219, 10, 219, 66, Shade(kFrame, 0.6));
  merge.SaveIndexedBmp(out.bitmapFolder + "merge.bmp");
  PictureCanvas mergeButtons(216, 48, kPanelDeep);
  for (int state = 0; state < 2; ++state) {
    Face(mergeButtons, 0, 20 * state, 20, 20, "←", state);
    Face(mergeButtons, 20, 20 * state, 20, 20, "→", state);
    Face(mergeButtons, 40, 24 * state, 88, 24, "OK", state);
    Face(mergeButtons, 128, 24 * state, 88, 24, "キャンセル", state);
  }
  mergeButtons.SaveIndexedBmp(out.bitmapFolder + "btn_merge.bmp");

  // The think progress panel: the normal panel (296 × 88) at (0, 0), the
  // delegated-play panel at (296, 160), six animation frames (80 × 68 from
  // (200, 88)), the sides' full bars (200 × 16 from (0, 88)) and the stop
  // buttons (48 × 24 at (200/248, 160/184), delegated (200/248, 208)).
  PictureCanvas think(680, 248, kPanelDeep);
  for (int panel = 0; panel < 2; ++panel) {
    const int x0 = panel ? 296 : 0, y0 = panel ? 160 : 0;
    think.Fill(x0, y0, x0 + 296, y0 + 88, panel ? MakeRgb(50, 40, 24) : kPanel);
    Frame(think, x0, y0, x0 + 296, y0 + 88, kFrame);
    think.Text(RECT{x0 + 84, y0 + 14, x0 + 226, y0 + 36}, panel ? "代理思考中" : "思考中", 14, kTitle, true);
    think.Fill(x0 + 80, y0 + 42, x0 + 280, y0 + 58, MakeRgb(20, 20, 20));
    Frame(think, x0 + 79, y0 + 41, x0 + 281, y0 + 59, kFrame);
  }
  static const Rgb kBars[8] = {MakeRgb(0, 80, 240),  MakeRgb(224, 0, 0),   MakeRgb(0, 160, 80),  MakeRgb(200, 160, 0),
                               MakeRgb(160, 0, 200), MakeRgb(0, 200, 240), MakeRgb(240, 144, 0), MakeRgb(240, 48, 160)};
  for (int side = 0; side < 8; ++side)
    for (int j = 0; j < 16; ++j)
      think.Fill(0, 88 + 16 * side + j, 200, 89 + 16 * side + j, Shade(kBars[side], 1.2 - j / 30.0));
  for (int f = 0; f < 6; ++f) {
    const int x = 200 + 80 * f, y = 88;
    think.Fill(x, y, x + 80, y + 68, kPanel);
    const int cx = x + 36, cy = y + 34;
    think.Ellipse(cx - 24, cy - 24, cx + 24, cy + 24, MakeRgb(30, 50, 80), kFrame, 2);
    const double a = f * 3.14159265 / 3;
    think.Line(cx, cy, cx + int(20 * std::cos(a)), cy + int(20 * std::sin(a)), kTitle, 3);
    think.Ellipse(cx - 3, cy - 3, cx + 3, cy + 3, kTitle, kTitle, 1);
  }
  Face(think, 200, 160, 48, 24, "停止", 0);
  Face(think, 248, 160, 48, 24, "再開", 0);
  Face(think, 200, 184, 48, 24, "停止", 1);
  Face(think, 248, 184, 48, 24, "再開", 1);
  Face(think, 200, 208, 48, 24, "中断", 0);
  Face(think, 248, 208, 48, 24, "中断", 1);
  think.SaveIndexedBmp(out.bitmapFolder + "think.bmp");

  // The auto-move panel, 296 × 100, and its buttons (64 × 24 at x 0, 64,
  // 128; 88 × 24 at x 192 and 280; lit one button height lower).
  PictureCanvas autoMove(296, 100, kPanel);
  Label(autoMove, 88, 2, 200, 14, "先頭部隊");
  Label(autoMove, 180, 38, 236, 50, "選択部隊数");
  Label(autoMove, 258, 38, 282, 50, "隊");
  autoMove.SaveIndexedBmp(out.bitmapFolder + "automove.bmp");
  PictureCanvas autoMoveButtons(368, 48, kPanelDeep);
  static const char* const kAutoLabels[5] = {"経路", "目的地", "設定", "全て実行", "終了"};
  for (int state = 0; state < 2; ++state) {
    for (int n = 0; n < 3; ++n) Face(autoMoveButtons, 64 * n, 24 * state, 64, 24, kAutoLabels[n], state);
    for (int n = 3; n < 5; ++n) Face(autoMoveButtons, 88 * n - 72, 24 * state, 88, 24, kAutoLabels[n], state);
  }
  autoMoveButtons.SaveIndexedBmp(out.bitmapFolder + "automove_sub.bmp");
  TroopQuestion(out, "supplytroop.bmp", 160, "燃料", "弾薬", false);
  WarResultsPicture(out);
  ResultScreenPictures(out);
}
