// Pictures of the end screen's later pages: the evaluation page in the
// three tones of the outcomes with its heading, grade cells and emblems;
// the parade's headings and title; the ending's closing picture and the
// roll, written from data/pictures/ending_roll.csv.
#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/lib/picture_set.h"
#include "tools/lib/source_csv.h"

namespace {

constexpr Rgb kGold = MakeRgb(236, 200, 96);
constexpr Rgb kPale = MakeRgb(220, 226, 236);
constexpr Rgb kInk = MakeRgb(16, 16, 20);

// Right and bottom are exclusive, so the border lies on the rectangle's own last pixels, and the
// same four numbers given to Fill make a plate with its edge inside it.
void Frame(PictureCanvas& s, int left, int top, int right, int bottom, Rgb c) {
  s.Line(left, top, right - 1, top, c);
  s.Line(left, bottom - 1, right - 1, bottom - 1, c);
  s.Line(left, top, left, bottom - 1, c);
  s.Line(right - 1, top, right - 1, bottom - 1, c);
}

// Builds five points from ten corners, 36 degrees apart, that alternate between the radius r and
// 0.42 r. The first lies at -90 degrees, which is straight up because y grows downward.
void Star(PictureCanvas& s, double cx, double cy, double r, Rgb fill, Rgb outline) {
  POINT p[10];
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5, k = i % 2 ? r * 0.42 : r;
    p[i] = POINT{LONG(std::lround(cx + k * std::cos(a))), LONG(std::lround(cy + k * std::sin(a)))};
  }
  s.Polygon(p, 10, fill, outline);
}

// One outcome's output file and base colours: the page fades from top to bottom, the section
// plates take plate, and the lines and frames are shades of top.
struct Tone {
  const char* file;
  Rgb top, bottom, plate;
};

// The evaluation page, 640 × 520: the title, the four sections with their
// row labels left of the figures (x 152) and a frame for the grade cell at
// (232, 112 + 100k), the emblem's place (320, 136)-(640, 440) left plain.
void EvaluationBackgrounds(const PictureTargets& out) {
  static const Tone kTones[3] = {{"end1_bg2.bmp", MakeRgb(96, 72, 24), MakeRgb(26, 18, 6), MakeRgb(54, 40, 14)},
                                 {"end2_bg2.bmp", MakeRgb(88, 24, 24), MakeRgb(20, 6, 8), MakeRgb(52, 16, 16)},
                                 {"end3_bg2.bmp", MakeRgb(36, 52, 82), MakeRgb(10, 14, 24), MakeRgb(22, 32, 52)}};
  static const char* const kSections[4] = {"ターン", "資金", "部隊", "建物"};
  static const char* const kRows[4][3] = {{"ターン制限", "経過ターン", "残りターン"},
                                          {"総収入", "総支出", "収支"},
                                          {"総機数", "損失機数", "残存機数"},
                                          {"建物総数", "非占領", "占領"}};
  for (const Tone& t : kTones) {
    PictureCanvas s(640, 520, t.bottom);
    // Dividing by 519, not 520, makes the last row reach the bottom colour exactly.
    for (int y = 0; y < 520; ++y) s.Fill(0, y, 640, y + 1, Mix(t.top, t.bottom, y / 519.0));
    // Each stripe climbs 520 pixels while moving 520 to the right, so the first must start at x
    // -520 to end in the top left corner. The plates come later and cover the stripes.
    for (int d = -520; d < 640; d += 16) s.Line(d, 520, d + 520, 0, Shade(t.top, 0.85));
    s.Fill(24, 24, 616, 84, Shade(t.bottom, 0.6));
    Frame(s, 24, 24, 616, 84, Shade(t.top, 1.7));
    s.Text(RECT{24, 30, 616, 78}, "作戦評価", 32, kGold, true, kInk);
    for (int k = 0; k < 4; ++k) {
      // Plates are 84 high at a pitch of 100, which leaves 16 pixels between them. The last runs
      // from 402 to 486, exactly where the buttons' band begins.
      const int top = 102 + 100 * k;
      s.Fill(20, top, 304, top + 84, t.plate);
      Frame(s, 20, top, 304, top + 84, Shade(t.top, 1.5));
      s.Text(RECT{28, top + 3, 148, top + 21}, kSections[k], 14, kGold, true, kInk, DT_LEFT);
      for (int r = 0; r < 3; ++r) {
        // For k = 1 and r = 2 the label is at y 266 and its rule at 283, still inside the plate
        // that ends at 286.
        const int y = 126 + 100 * k + 20 * r;
        s.Text(RECT{40, y, 148, y + 16}, kRows[k][r], 12, kPale, false, kKeyRgb, DT_LEFT);
        s.Line(150, y + 17, 218, y + 17, Shade(t.top, 1.2));
      }
      // The frame stands 2 pixels outside the 64 × 64 grade cell: 232 - 2 = 230 and 232 + 64 + 2 =
      // 298.
      Frame(s, 230, 110 + 100 * k, 298, 178 + 100 * k, Shade(t.top, 1.8));
    }
    // The buttons' band below the last section's rows.
    s.Fill(0, 486, 640, 520, Shade(t.bottom, 0.7));
    s.Line(0, 486, 640, 486, Shade(t.top, 1.4));
    s.SaveIndexedBmp(out.bitmapFolder + t.file);
  }
}

// The heading over the emblem (320 × 64, keyed) and the emblems, 320 × 240
// each for the overall grades 0-5, one under the other.
void EmblemPictures(const PictureTargets& out) {
  PictureCanvas heading(320, 64);
  heading.Fill(20, 10, 300, 54, MakeRgb(30, 26, 20));
  Frame(heading, 20, 10, 300, 54, kGold);
  Frame(heading, 23, 13, 297, 51, Shade(kGold, 0.6));
  heading.Text(RECT{20, 12, 300, 52}, "総合評価", 28, kGold, true, kInk);
  heading.SaveIndexedBmp(out.bitmapFolder + "evaluation.bmp");

  static const char* const kRanks[6] = {"新兵", "軍曹", "少尉", "大尉", "大佐", "元帥"};
  static const Rgb kMetals[6] = {MakeRgb(120, 96, 72), MakeRgb(150, 110, 70), MakeRgb(170, 170, 180),
                                 MakeRgb(200, 200, 210), MakeRgb(230, 190, 80), MakeRgb(250, 214, 90)};
  // Each grade owns 240 rows from y0 on. The lowest shape, the name plate, ends at y0 + 220, so
  // the emblems don't run into each other.
  PictureCanvas emblems(320, 240 * 6);
  for (int g = 0; g < 6; ++g) {
    const int y0 = 240 * g;
    const Rgb metal = kMetals[g];
    // A laurel of leaves round a shield, stars for the grade, the rank's name.
    for (int i = 0; i < 9; ++i) {
      // The angle is measured from the top and goes from 36 to 153 degrees, which leaves the
      // laurel open above and below. The first pair sits about 58 pixels to either side of x 160
      // at y0 + 35, the last about 45 at y0 + 171.
      const double a = M_PI * (0.2 + 0.65 * i / 8.0);
      for (int side : {-1, 1}) {
        const int cx = int(160 + side * 100 * std::sin(a)), cy = int(y0 + 100 - 80 * std::cos(a));
        emblems.Ellipse(cx - 10, cy - 6, cx + 10, cy + 6, MakeRgb(70, 130, 60), MakeRgb(30, 60, 26));
      }
    }
    // The sixth point repeats the first to close the outline. The shield follows the leaves so
    // that it hides them where they overlap.
    const POINT shield[6] = {{104, y0 + 30}, {216, y0 + 30}, {216, y0 + 110}, {160, y0 + 168}, {104, y0 + 110},
                             {104, y0 + 30}};
    emblems.Polygon(shield, 6, Shade(metal, 0.8), Shade(metal, 1.3), 3);
    emblems.Fill(118, y0 + 44, 202, y0 + 52, Shade(metal, 1.2));
    const int stars = g + 1;
    for (int i = 0; i < stars; ++i) {
      // The row is centred on x 160. Six stars at a pitch of 15 have centres from 122.5 to 197.5
      // and stay within the shield's 104 to 216; a pitch of 20 would put the outer centres at 110
      // and 210, with their points over the edge.
      const double x = 160 + (i - (stars - 1) / 2.0) * (stars > 4 ? 15 : 20);
      Star(emblems, x, y0 + 84, stars > 4 ? 9 : 12, kGold, MakeRgb(110, 80, 20));
    }
    emblems.Fill(70, y0 + 176, 250, y0 + 220, MakeRgb(120, 24, 24));
    Frame(emblems, 70, y0 + 176, 250, y0 + 220, kGold);
    emblems.Text(RECT{70, y0 + 178, 250, y0 + 218}, kRanks[g], 28, MakeRgb(255, 240, 200), true, kInk);
  }
  emblems.SaveIndexedBmp(out.bitmapFolder + "emblem.bmp");

  // Grade cells, 64 × 64 for grades 0-5: a medal with its letter.
  static const char* const kLetters[6] = {"E", "D", "C", "B", "A", "S"};
  static const Rgb kMedals[6] = {MakeRgb(110, 110, 110), MakeRgb(90, 130, 170), MakeRgb(80, 160, 90),
                                 MakeRgb(190, 150, 60), MakeRgb(220, 90, 50), MakeRgb(240, 200, 60)};
  PictureCanvas rank(64, 64 * 6);
  for (int g = 0; g < 6; ++g) {
    const int y0 = 64 * g;
    // The smaller, darker disc painted on top of this one turns it into a ring; the letter comes
    // last so that neither covers it.
    rank.Ellipse(4, y0 + 4, 60, y0 + 60, kMedals[g], Shade(kMedals[g], 1.5), 3);
    rank.Ellipse(11, y0 + 11, 53, y0 + 53, Shade(kMedals[g], 0.7), Shade(kMedals[g], 1.2));
    rank.Text(RECT{4, y0 + 12, 60, y0 + 52}, kLetters[g], 36, MakeRgb(255, 255, 255), true, kInk);
  }
  rank.SaveIndexedBmp(out.bitmapFolder + "rank.bmp");
}

// The parade: a heading block of 43 pixels per layer (150 wide; rows 0-19
// and 20-39 the plate, 40-42 its rule) and the page title, 480 × 56.
void ParadePictures(const PictureTargets& out) {
  static const char* const kLayers[6] = {"超高空部隊", "高空部隊", "低空部隊", "地上部隊", "海上部隊", "海中部隊"};
  static const Rgb kTints[6] = {MakeRgb(70, 40, 110), MakeRgb(40, 80, 150), MakeRgb(40, 120, 150),
                                MakeRgb(90, 110, 40), MakeRgb(30, 70, 130), MakeRgb(20, 50, 90)};
  PictureCanvas headings(150, 43 * 6, MakeRgb(0, 0, 0));
  for (int l = 0; l < 6; ++l) {
    const int y0 = 43 * l;
    // The fade stops short of black: the last row is 39 / 44 of the way, so the plate still shows
    // its tint above the gold rule.
    for (int y = 0; y < 40; ++y) headings.Fill(0, y0 + y, 150, y0 + y + 1, Mix(kTints[l], MakeRgb(0, 0, 0), y / 44.0));
    Frame(headings, 0, y0, 150, y0 + 40, Shade(kTints[l], 1.8));
    headings.Text(RECT{0, y0 + 8, 150, y0 + 32}, kLayers[l], 20, kGold, true, kInk);
    headings.Fill(0, y0 + 40, 150, y0 + 43, kGold);
  }
  headings.SaveIndexedBmp(out.bitmapFolder + "end_campt.bmp");

  PictureCanvas title(480, 56, MakeRgb(0, 0, 0));
  title.Fill(0, 4, 480, 52, MakeRgb(36, 30, 16));
  title.Line(0, 4, 480, 4, kGold, 2);
  title.Line(0, 51, 480, 51, kGold, 2);
  for (int x : {40, 440}) Star(title, x, 28, 14, kGold, MakeRgb(110, 80, 20));
  title.Text(RECT{60, 8, 420, 48}, "生還部隊", 32, kGold, true, kInk);
  title.SaveIndexedBmp(out.bitmapFolder + "end_camptitle.bmp");
}

// The closing picture (320 × 120, keyed) faded in over the ending's
// backdrop, and the roll scrolled up before it.
void EndingPictures(const std::string& dataFolder, const PictureTargets& out) {
  PictureCanvas closing(320, 120);
  closing.Fill(10, 14, 310, 106, MakeRgb(20, 16, 8));
  Frame(closing, 10, 14, 310, 106, kGold);
  Frame(closing, 14, 18, 306, 102, Shade(kGold, 0.6));
  for (int x : {44, 276}) Star(closing, x, 60, 18, kGold, MakeRgb(110, 80, 20));
  closing.Text(RECT{70, 24, 250, 72}, "作戦完了", 36, kGold, true, kInk);
  closing.Text(RECT{70, 74, 250, 96}, "大陸に平和が戻った", 16, kPale, false, kInk);
  closing.SaveIndexedBmp(out.bitmapFolder + "end.bmp");

  constexpr int kWidth = 480, kHeight = 3000;
  // Rows are stacked from the top with y as the next free line, and what the table doesn't fill
  // stays the key colour.
  PictureCanvas roll(kWidth, kHeight);
  const SourceTable table = ReadSourceCsv(dataFolder + "/pictures/ending_roll.csv");
  int y = 0;
  for (const SourceRow& row : table.rows) {
    // The count is tested first because the two references below index the fields without a check
    // of their own.
    if (row.fields.size() != 2) table.Fail(row, "expected 2 columns: kind,text");
    const std::string& kind = row.fields[0];
    const std::string& text = row.fields[1];
    int height = 0;
    if (kind == "gap") {
      height = std::atoi(text.c_str());
      if (height < 0 || height > kHeight) table.Fail(row, "the gap must be 0-3000 pixels");
    } else if (kind == "title") {
      height = 56;
      roll.Text(RECT{0, y, kWidth, y + 48}, text.c_str(), 40, kGold, true, kInk);
      roll.Line(60, y + 52, kWidth - 60, y + 52, kGold, 2);
    } else if (kind == "chapter") {
      // The height includes the space below: the text ends at y + 32, the rule lies at y + 34 and
      // the next row starts at y + 40.
      height = 40;
      roll.Text(RECT{0, y + 4, kWidth, y + 32}, text.c_str(), 22, kGold, true, kInk);
      roll.Line(90, y + 34, kWidth - 90, y + 34, Shade(kGold, 0.7));
    } else if (kind == "text") {
      height = 28;
      roll.Text(RECT{0, y, kWidth, y + 24}, text.c_str(), 18, kPale, false, kInk);
    } else if (kind == "unit") {
      height = 30;
      // The star is centred on the 24-pixel text line and ends at x 64, 8 pixels before the text.
      Star(roll, 56, y + 12, 8, kGold, MakeRgb(110, 80, 20));
      roll.Text(RECT{72, y, kWidth - 24, y + 24}, text.c_str(), 18, MakeRgb(255, 255, 255), false, kInk, DT_LEFT);
    } else {
      table.Fail(row, "unknown kind (title, chapter, text, unit or gap)");
    }
    y += height;
    // The test follows the addition, so a roll that ends exactly at 3000 passes, while a text row
    // at 2980 makes 3008 and fails.
    if (y > kHeight) table.Fail(row, "the roll runs past its 3000 pixels");
  }
  roll.SaveIndexedBmp(out.bitmapFolder + "end_roll.bmp");
}

}  // namespace

// Each step paints its own canvases and writes its own files, so their order is free. File names
// are appended directly to bitmapFolder, which must therefore end with a separator, whereas
// dataFolder gets its slash in EndingPictures.
void GenerateEndPictures(const std::string& dataFolder, const PictureTargets& out) {
  EvaluationBackgrounds(out);
  EmblemPictures(out);
  ParadePictures(out);
  EndingPictures(dataFolder, out);
}
