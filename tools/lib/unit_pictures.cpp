// Unit symbols (map-symbol style frames with the weapon type's short name),
// unit pictures, civilian pictures and the category icons.
#include <cmath>
#include <cstdio>

#include "tools/lib/picture_set.h"

namespace {

// Side-coloured parts are drawn in this blue; the filter turns the hue for
// each side. White, greys and black stay as they are.
constexpr Rgb kBlue = MakeRgb(48, 100, 232);
constexpr Rgb kBlueLight = MakeRgb(120, 162, 250);
constexpr Rgb kBlueDark = MakeRgb(14, 34, 110);
constexpr Rgb kWhite = MakeRgb(255, 255, 255);
constexpr Rgb kInk = MakeRgb(16, 16, 20);
constexpr Rgb kCivilian = MakeRgb(198, 198, 198);

using Pen = DesignPen;

// The frame of a symbol in the 32-unit square; the symbol body occupies
// y 2-21 so the short name fits below at 32 and 48 pixels.
void Frame(Pen& p, const std::string& kind, Rgb fill, Rgb edge, bool small) {
  // Without a name below, the small frame runs down to 29. The shapes that use this value stretch
  // with it, while their upper corners stay put.
  const double bottom = small ? 29 : 21;
  if (kind == "air" || kind == "heli") {
    // Dome open to the ground: the air frame.
    p.Poly({{3, bottom}, {3, 11}, {6, 5}, {11, 2}, {21, 2}, {26, 5}, {29, 11}, {29, bottom}}, fill, edge);
  } else if (kind == "ground") {
    p.Poly({{2, 3}, {30, 3}, {30, bottom}, {2, bottom}}, fill, edge);
  } else if (kind == "sea") {
    // The oval has its own bounds instead of the shared bottom edge: 1 to 22 with a name below, 3
    // to 29 without.
    p.Oval(5, small ? 3 : 1, 27, small ? 29 : 22, fill, edge);
  } else if (kind == "sub") {
    p.Poly({{3, 3}, {29, 3}, {29, 8}, {26, 15}, {21, bottom}, {11, bottom}, {6, 15}, {3, 8}}, fill, edge);
  } else if (kind == "warhead") {
    // The side corners sit halfway between the top at 1 and the bottom edge: at y 11 for the named
    // frame, at y 15 for the small one.
    p.Poly({{16, 1}, {29, (1 + bottom) / 2}, {16, bottom}, {3, (1 + bottom) / 2}}, fill, edge);
  } else {  // civilians
    // An unknown kind also ends up here and gets this box, without an error.
    p.Poly({{4, 3}, {28, 3}, {28, bottom}, {4, bottom}}, fill, edge);
  }
}

// The mark inside the frame, in white (stays white for every side).
void Mark(Pen& p, const std::string& m, bool small) {
  // Every mark is placed relative to this centre line, so one set of shapes serves both layouts:
  // 12 is the middle of the body above a name, 16 the middle of the whole square.
  const double cy = small ? 16 : 12;
  const Rgb w = kWhite;
  // Here span is the half width of the wings and body the distance from the centre line to the
  // tail. plane(9, 7) around 12 has wings from x 7 to 25, the nose at y 4 and the tail edge at y
  // 21. The outline mirrors itself about x 16, so a changed point needs its partner changed as
  // well.
  auto plane = [&](double span, double body) {
    p.Poly({{16, cy - 8}, {17.5, cy - 3}, {16 + span, cy + 1}, {16 + span, cy + 3}, {17.5, cy + 2}, {17, cy + body},
            {19, cy + body + 2}, {13, cy + body + 2}, {15, cy + body}, {14.5, cy + 2}, {16 - span, cy + 3},
            {16 - span, cy + 1}, {14.5, cy - 3}},
           w, w, 0);
  };
  auto heli = [&]() {
    p.Oval(12, cy - 3, 20, cy + 4, w, w, 0);
    p.Seg(20, cy, 26, cy - 1, w, 1.5);
    p.Seg(8, cy - 6, 24, cy - 6, w, 1.5);
    p.Seg(16, cy - 6, 16, cy - 3, w, 1.5);
  };
  // The inside is side blue rather than white, so it takes part in the recolouring and white
  // details drawn on it afterwards stay visible.
  auto ellipse = [&]() { p.Oval(8, cy - 4, 24, cy + 4, kBlue, w, p.W(1.5)); };
  // The tip lies h above the centre line and the shaft starts 5 below it. arrow(16, 9) around 12
  // puts the tip at y 3 and the head's base at y 7; the shaft ends at y 6, one unit inside the
  // head, so no gap shows between them.
  auto arrow = [&](double x, double h) {
    p.Seg(x, cy + 5, x, cy - h + 3, w, 1.8);
    p.Poly({{x, cy - h}, {x + 3, cy - h + 4}, {x - 3, cy - h + 4}}, w, w, 0);
  };
  // Seven points at 30 degree steps make a flattened half circle from x 7 over the top to x 25,
  // with both feet 5 below the centre line. Polyline belongs to the canvas and not to the pen, so
  // the points and the width go through P and W first.
  auto arc = [&]() {
    POINT pts[7];
    for (int k = 0; k < 7; ++k) {
      const double a = 3.14159 * k / 6;
      pts[k] = p.P(16 - 9 * std::cos(a), cy + 5 - 9 * std::sin(a) * 0.8);
    }
    p.canvas.Polyline(pts, 7, w, p.W(1.6));
  };
  // The base line that sets a "_set" mark apart from its plain form; it is added after the shared
  // shape.
  auto setMark = [&]() { p.Seg(6, cy + 7, 26, cy + 7, w, 1.2); };
  // Names are compared exactly, and one that matches no branch is drawn as a ship by the final
  // else.
  if (m == "jet") plane(9, 7);
  else if (m == "attack") { plane(10, 6); p.Oval(14, cy + 3, 18, cy + 7, w, w, 0); }
  else if (m == "vtol") { plane(8, 6); p.Seg(10, cy - 5, 22, cy - 5, w, 1); }
  else if (m == "bomber") plane(12, 8);
  else if (m == "ew") { plane(9, 7); p.Seg(6, cy - 6, 10, cy - 2, w, 1); p.Seg(26, cy - 6, 22, cy - 2, w, 1); }
  else if (m == "awacs") { plane(10, 7); p.Oval(11, cy - 4, 21, cy + 1, kBlue, w, p.W(1.2)); }
  else if (m == "recon") { plane(9, 7); p.Seg(9, cy + 8, 23, cy - 6, w, 1); }
  else if (m == "patrol") { plane(11, 7); p.Seg(8, cy + 6, 24, cy + 6, w, 1); }
  else if (m == "cargo") plane(12, 9);
  else if (m == "tanker") { plane(12, 8); p.Seg(16, cy + 8, 16, cy + 11, w, 1); }
  else if (m == "heli") heli();
  else if (m == "tank") ellipse();
  else if (m == "ifv") { ellipse(); p.Seg(11, cy - 3, 21, cy + 3, w, 1.2); p.Seg(21, cy - 3, 11, cy + 3, w, 1.2); }
  else if (m == "apc") { ellipse(); p.Seg(16, cy - 4, 16, cy + 4, w, 1.4); }
  else if (m == "recon_ground") p.Seg(4, cy + 7, 28, cy - 7, w, 1.6);
  else if (m == "td") { ellipse(); p.Poly({{16, cy - 3}, {20, cy + 3}, {12, cy + 3}}, w, w, 0); }
  else if (m == "spg") { ellipse(); p.Oval(14, cy - 2, 18, cy + 2, w, w, 0); }
  else if (m == "gun" || m == "gun_set") { p.Oval(13, cy - 3, 19, cy + 3, w, w, 0); p.Seg(16, cy, 24, cy - 6, w, 1.6); if (m == "gun_set") setMark(); }
  else if (m == "rocket") { p.Oval(13, cy + 1, 19, cy + 6, w, w, 0); arrow(10, 8); arrow(22, 8); }
  else if (m == "ssm" || m == "ssm_set") { arrow(16, 9); if (m == "ssm_set") setMark(); }
  else if (m == "aaa") { arc(); p.Oval(14, cy - 1, 18, cy + 3, w, w, 0); }
  else if (m == "aagun" || m == "aagun_set") { arc(); p.Seg(16, cy + 4, 20, cy - 3, w, 1.4); if (m == "aagun_set") setMark(); }
  else if (m == "sam" || m == "sam_set") { arc(); arrow(16, 7); if (m == "sam_set") setMark(); }
  else if (m == "ashm" || m == "ashm_set") {
    // Two chevrons of wave, x 7 to 15 and 17 to 25, leave the middle free for the arrow's shaft.
    arrow(16, 8);
    p.Seg(7, cy + 5, 11, cy + 3, w, 1.2);
    p.Seg(11, cy + 3, 15, cy + 5, w, 1.2);
    p.Seg(17, cy + 5, 21, cy + 3, w, 1.2);
    p.Seg(21, cy + 3, 25, cy + 5, w, 1.2);
    if (m == "ashm_set") setMark();
  }
  else if (m == "ballistic" || m == "ballistic_set") { arrow(16, 10); p.Seg(11, cy + 5, 21, cy + 5, w, 1.5); if (m == "ballistic_set") setMark(); }
  else if (m == "warhead") p.Oval(12, cy - 4, 20, cy + 4, w, w, 0);
  else if (m == "radar" || m == "radar_set") {
    // As in the arc, the points are converted by hand because the line is drawn directly on the
    // canvas.
    POINT pts[5] = {p.P(7, cy + 4), p.P(12, cy - 4), p.P(16, cy + 4), p.P(20, cy - 4), p.P(25, cy + 4)};
    p.canvas.Polyline(pts, 5, w, p.W(1.5));
    if (m == "radar_set") setMark();
  }
  else if (m == "supply") { p.Seg(4, cy + 5, 28, cy + 5, w, 2); p.Oval(12, cy - 5, 20, cy + 2, w, w, 0); }
  else if (m == "infantry") { p.Seg(5, cy - 7, 27, cy + 7, w, 1.6); p.Seg(27, cy - 7, 5, cy + 7, w, 1.6); }
  else if (m == "engineer") {
    p.Seg(9, cy - 3, 23, cy - 3, w, 1.6);
    p.Seg(9, cy - 3, 9, cy + 4, w, 1.6);
    p.Seg(16, cy - 3, 16, cy + 4, w, 1.6);
    p.Seg(23, cy - 3, 23, cy + 4, w, 1.6);
  }
  else if (m == "hq") { p.Seg(9, cy + 7, 9, cy - 7, w, 1.4); p.Poly({{9, cy - 7}, {23, cy - 4}, {9, cy}}, w, w, 0); }
  else {
    // Ships and submarines: a side view whose shape tells the class.
    const double base = cy + 3;
    // Half the hull length and the tower height. The starting values also serve an unrecognised
    // name, which therefore looks like a destroyer. The submarine, carrier and hover shapes below
    // ignore both.
    double len = 9, tower = 3;
    if (m == "battleship") len = 11, tower = 5;
    else if (m == "cruiser") len = 10, tower = 4;
    else if (m == "destroyer") len = 9, tower = 3;
    else if (m == "frigate") len = 8, tower = 3;
    else if (m == "boat") len = 6, tower = 2;
    else if (m == "cargo_ship") len = 9, tower = 2;
    else if (m == "landing") len = 9, tower = 2;
    if (m == "sub") {
      p.Oval(5, cy - 2, 27, cy + 4, w, w, 0);
      p.Poly({{14, cy - 2}, {15, cy - 6}, {19, cy - 6}, {19, cy - 2}}, w, w, 0);
    } else if (m == "carrier") {
      p.Poly({{4, base - 4}, {28, base - 4}, {26, base + 1}, {7, base + 1}}, w, w, 0);
      p.Poly({{20, base - 4}, {20, base - 8}, {23, base - 8}, {23, base - 4}}, w, w, 0);
    } else if (m == "hover") {
      p.Oval(7, base - 3, 25, base + 2, w, w, 0);
      p.Seg(12, base - 3, 12, base - 7, w, 1.2);
      p.Seg(20, base - 3, 20, base - 7, w, 1.2);
    } else {
      // The deck reaches len + 2 to either side of x 16 and the keel is shorter. A battleship's
      // deck runs from x 3 to 29, so a len above 14 would leave the 32-unit square.
      p.Poly({{16 - len - 2, base - 2}, {16 + len + 2, base - 2}, {16 + len - 1, base + 2}, {16 - len + 2, base + 2}},
             w, w, 0);
      // The tower stands on the deck line: around 12 the deck is at y 13, so a height of 5 ends at
      // y 8.
      p.Poly({{13, base - 2}, {13, base - 2 - tower}, {19, base - 2 - tower}, {19, base - 2}}, w, w, 0);
      if (m == "battleship" || m == "cruiser") p.Seg(19, base - 4, 25, base - 5, w, 1.2);
      if (m == "cargo_ship" || m == "landing") p.Poly({{6, base - 2}, {6, base - 5}, {11, base - 5}, {11, base - 2}}, w, w, 0);
    }
  }
}

}  // namespace

// Paints in layers, each over the one before: frame, light band, mark, then name. An acted unit
// gets a darker body and band, a near-black edge and a grey name, while the mark is drawn the same
// way in both states.
void PaintUnitSymbol(PictureCanvas& canvas, int x, int y, int c, const UnitSymbolRecipe& r, bool acted) {
  // At 16 pixels there is no room for the name: the frame takes the whole
  // cell.
  const bool small = c < 32;
  Pen p{canvas, x, y, c};
  const Rgb fill = acted ? Shade(kBlue, 0.55) : kBlue;
  Frame(p, r.frame, fill, acted ? kInk : kBlueDark, small);
  // A lighter band along the top of the body for depth.
  if (!small) {
    Pen hi{canvas, x, y, c};
    hi.Seg(7, 4.5, 25, 4.5, acted ? Shade(kBlueLight, 0.55) : kBlueLight, 1);
  }
  Mark(p, r.mark, small);
  if (!small) {
    // The name box begins about where the frame ends. At 32 pixels it covers rows 21 to 32 with
    // text size 10; at 48 it covers 32 to 48 with size 16, the extra 1 applying only above 32.
    const RECT box = {x, y + c * 22 / 32 - 1, x + c, y + c};
    canvas.Text(box, r.label.c_str(), c * 10 / 32 + (c > 32 ? 1 : 0), acted ? MakeRgb(170, 170, 170) : kWhite, false,
                kInk);
  }
}

namespace {

// The pictorial unit picture: the mark drawn large without a frame, on a
// disc in the side colour.
void PaintUnitPicture(PictureCanvas& canvas, int x, int y, int c, const UnitSymbolRecipe& r) {
  Pen p{canvas, x, y, c};
  // The order of the three ovals makes the shine: the light one is laid on the disc, then the last
  // one covers its lower part, leaving a pale crescent near the top.
  p.Oval(2, 2, 30, 30, kBlue, kBlueDark, p.W(1.2));
  p.Oval(5, 4, 27, 14, kBlueLight, kBlueLight, 0);
  p.Oval(4, 8, 28, 29, kBlue, kBlue, 0);
  // Passing true does not mean a small picture here; it centres the mark at 16, the middle of the
  // disc.
  Mark(p, r.mark, true);
}

// Civilian symbols: 0 vehicle, 1 people, 2 bus, 3 boat; row 1 pictorial.
void PaintCivilian(PictureCanvas& canvas, int x, int y, int c, int kind, bool pictorial, bool acted) {
  Pen p{canvas, x, y, c};
  const Rgb fill = acted ? Shade(kCivilian, 0.6) : kCivilian;
  // Only the backing differs between the two rows, a disc or a square; the figure drawn on it is
  // the same.
  if (pictorial)
    p.Oval(2, 2, 30, 30, fill, kInk, p.W(1));
  else
    p.Poly({{4, 4}, {28, 4}, {28, 28}, {4, 28}}, fill, kInk, p.W(1));
  const Rgb ink = MakeRgb(60, 60, 64);
  switch (kind) {
    case 0:
      p.Poly({{7, 19}, {9, 13}, {22, 13}, {25, 19}}, ink, ink, 0);
      p.Oval(9, 18, 13, 22, ink, ink, 0);
      p.Oval(19, 18, 23, 22, ink, ink, 0);
      break;
    case 1:
      // Both figures come from one set of offsets around hx. The bodies span x 7.5 to 14.5 and
      // 17.5 to 24.5, so they do not touch.
      for (double hx : {11.0, 21.0}) {
        p.Oval(hx - 2.5, 8, hx + 2.5, 13, ink, ink, 0);
        p.Poly({{hx - 3.5, 24}, {hx - 3, 14}, {hx + 3, 14}, {hx + 3.5, 24}}, ink, ink, 0);
      }
      break;
    case 2:
      p.Poly({{6, 10}, {26, 10}, {26, 21}, {6, 21}}, ink, ink, 0);
      p.Oval(8, 19, 12, 23, ink, ink, 0);
      p.Oval(20, 19, 24, 23, ink, ink, 0);
      break;
    // Takes kind 3 and whatever else is not 0 to 2.
    default:
      p.Poly({{6, 17}, {26, 17}, {23, 22}, {9, 22}}, ink, ink, 0);
      p.Poly({{14, 17}, {14, 10}, {20, 17}}, ink, ink, 0);
      break;
  }
}

// Sets both the sheet width and the loop over the kinds, so it has to grow together with the cases
// of PaintCivilian.
constexpr int kCivilianKinds = 4;

}  // namespace

// Each symbol's number, not its place in the list, decides its cell in all the sheets, so the
// recipes may come in any order, but two with one number would be painted over each other. File
// names are appended directly to the folder strings, which therefore need their closing separator.
void GenerateUnitPictures(const PictureRecipes& r, const PictureTargets& out) {
  // Symbol sheets: 4 columns × 16 rows, symbol n at column n/16, row n%16.
  for (int c : {16, 32, 48}) {
    // The acted variant with the "_e" suffix is made at 16 pixels only: unit16.bmp and
    // unit16_e.bmp, but just unit32.bmp and unit48.bmp.
    for (int acted = 0; acted < (c == 16 ? 2 : 1); ++acted) {
      PictureCanvas sheet(4 * c, 16 * c);
      // Symbol 37 at 32 pixels goes to column 2, row 5, so to x 64, y 160. The sheet has cells for
      // the numbers 0 to 63.
      for (const UnitSymbolRecipe& s : r.symbols)
        PaintUnitSymbol(sheet, (s.number / 16) * c, (s.number % 16) * c, c, s, acted == 1);
      sheet.SaveIndexedBmp(out.bitmapFolder + "unit" + std::to_string(c) + (acted ? "_e" : "") + ".bmp");
    }
    for (int acted = 0; acted < (c == 16 ? 2 : 1); ++acted) {
      PictureCanvas civilians(kCivilianKinds * c, 2 * c);
      for (int k = 0; k < kCivilianKinds; ++k)
        for (int row = 0; row < 2; ++row) PaintCivilian(civilians, k * c, row * c, c, k, row == 1, acted == 1);
      civilians.SaveIndexedBmp(out.bitmapFolder + "minkan" + std::to_string(c) + (acted ? "_e" : "") + ".bmp");
    }
  }
  // Unit pictures: file n/16 + 1, cell n%16 + 1, one row of cells; "_1"
  // at 32 pixels, "_2" at 48 for the largest zoom.
  const int files = (int(r.symbols.size()) + 15) / 16;
  // The file count is the number of recipes divided by 16, rounded up: 40 recipes give 3 files. A
  // number of 48 or more would then match no file and get no picture, so the numbering should run
  // from 0 without large gaps.
  for (int f = 0; f < files; ++f)
    for (int size : {1, 2}) {
      const int c = size == 1 ? 32 : 48;
      PictureCanvas sheet(16 * c, c);
      for (const UnitSymbolRecipe& s : r.symbols)
        if (s.number / 16 == f) PaintUnitPicture(sheet, (s.number % 16) * c, 0, c, s);
      char name[32];
      // Symbol 37 is in unit03_1.bmp and unit03_2.bmp, at x 160 and x 240.
      std::snprintf(name, sizeof name, "unit%02d_%d.bmp", f + 1, size);
      sheet.SaveIndexedBmp(out.unitFolder + name);
    }
  // Category icons: 16 × 16, column = the weapon's icon index (the symbol
  // number), row 0 neutral, row s + 1 in side s's colour, already coloured.
  static const Rgb kSideColors[9] = {MakeRgb(198, 198, 198), MakeRgb(0, 80, 240),  MakeRgb(224, 0, 0),
                                     MakeRgb(0, 160, 80),    MakeRgb(200, 160, 0), MakeRgb(160, 0, 200),
                                     MakeRgb(0, 200, 240),   MakeRgb(240, 144, 0), MakeRgb(240, 48, 160)};
  // 64 icon columns by 9 colour rows, which has to agree with the length of kSideColors and the
  // row loop below.
  PictureCanvas category(64 * 16, 9 * 16);
  PictureCanvas cell(16, 16);
  for (const UnitSymbolRecipe& s : r.symbols) {
    // The one scratch cell serves all symbols; without this fill, the previous icon would show
    // through wherever the new frame leaves the cell uncovered.
    cell.Fill(0, 0, 16, 16, kKeyRgb);
    PaintUnitSymbol(cell, 0, 0, 16, s, false);
    for (int row = 0; row < 9; ++row) {
      const Rgb side = kSideColors[row];
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          const Rgb v = cell.Get(i, j);
          // Background pixels are skipped, which leaves the category sheet's own background in
          // place.
          if (v == kKeyRgb) continue;
          // Recolour the blue parts by their brightness in the side colour.
          const bool blue = BlueOf(v) > RedOf(v) + 40;
          // The margin of 40 separates blues from neutral tones: kBlueDark passes with 110 against
          // 14, kInk fails with 20 against 16. Brightness is measured against kBlue's own 232, so
          // the body gets the full side colour and the edge, at 110 / 232, a little under half of
          // it. The cap keeps brighter blues from going past the side colour.
          const Rgb colored = blue ? Mix(MakeRgb(0, 0, 0), side, std::min(1.0, BlueOf(v) / 232.0)) : v;
          category.Set(s.number * 16 + i, row * 16 + j, colored);
        }
    }
  }
  category.SaveIndexedBmp(out.bitmapFolder + "category.bmp");
}
