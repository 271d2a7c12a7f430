// Map sheets: terrain tiles, buildings, bridges, roads and rivers, coasts,
// blend masks, hex outlines, overlays, supply lines, borders and the small
// frame pictures of the map window, at 16, 32 and 48 pixels.
#include <cmath>
#include <cstring>
#include <functional>

#include "tools/lib/picture_set.h"

namespace {

constexpr int kCellSizes[3] = {16, 32, 48};
// Width of the building sheet in cells. A recipe's tile number is its column there, so it has to
// lie in 0-26.
constexpr int kBuildingColumns = 27;
constexpr int kBridgePieces = 9;
// Each mask sets two direction bits, the two edges a piece joins: 18 is bits 1 and 4, 36 bits 2
// and 5, 9 bits 0 and 3. These first three join directions three apart, the other six directions
// two apart, such as 34 for 1 and 5. The order is also the column order of the bridge and mark
// sheets, so changing it moves the pictures.
constexpr int kBridgeMasks[kBridgePieces] = {18, 36, 9, 34, 17, 40, 20, 10, 5};
// The neutral ground buildings stand on, and the side colour every
// side-coloured part is drawn in (the filter turns its hue per side).
constexpr Rgb kBuildGround = MakeRgb(150, 196, 104);
// The three side blues belong together: the same part uses the plain blue for its face, the dark
// one for its outline and the light one for details.
constexpr Rgb kSideBlue = MakeRgb(40, 92, 230);
constexpr Rgb kSideBlueDark = MakeRgb(16, 40, 120);
constexpr Rgb kSideBlueLight = MakeRgb(120, 160, 250);
constexpr Rgb kWallLight = MakeRgb(226, 222, 210);
constexpr Rgb kWallShade = MakeRgb(168, 162, 150);
constexpr Rgb kRoofGrey = MakeRgb(120, 116, 112);
constexpr Rgb kOutline = MakeRgb(48, 44, 40);
constexpr Rgb kConcrete = MakeRgb(182, 182, 176);
constexpr Rgb kAsphalt = MakeRgb(92, 92, 96);
constexpr Rgb kWater = MakeRgb(63, 134, 216);
constexpr Rgb kWaterDeep = MakeRgb(42, 95, 184);
constexpr Rgb kIce = MakeRgb(214, 232, 242);
constexpr Rgb kRoad = MakeRgb(176, 162, 132);
constexpr Rgb kRoadEdge = MakeRgb(122, 106, 80);

// The design pen with the map's defaults: dark outlines, drawn only where
// the cell is large enough for them.
struct Pen : DesignPen {
  using DesignPen::DesignPen;
  // The outline width passed on is 1 at 32 and 48 pixels and 0 at 16, or when edge is false. With
  // edge false the outline colour therefore has no effect, which is why callers pass 0 or repeat
  // the fill there.
  void Poly(std::initializer_list<std::pair<double, double>> pts, Rgb fill, Rgb outline = kOutline, bool edge = true) {
    DesignPen::Poly(pts, fill, outline, edge && c >= 32 ? 1 : 0);
  }
  void Box(double l, double t, double r, double b, Rgb fill, Rgb outline = kOutline) {
    Poly({{l, t}, {r, t}, {r, b}, {l, b}}, fill, outline);
  }
  void Oval(double l, double t, double r, double b, Rgb fill, Rgb outline = kOutline, bool edge = true) {
    DesignPen::Oval(l, t, r, b, fill, outline, edge && c >= 32 ? 1 : 0);
  }
};

// How far pixel (i, j) of a c-pixel hex lies inside edge d, measured along
// the edge's normal.
double EdgeDepth(int i, int j, int c, int d) {
  // EdgeMiddle gives the edge's middle as an offset from the cell's centre. The pixel's offset is
  // projected on that direction, so the result is 0 on the edge line, len at the centre and larger
  // beyond it. If the edge middle lay 24 pixels right of the centre of a 48-pixel cell, pixel
  // column 47 would have px 23.5 and depth 0.5.
  double ex, ey;
  EdgeMiddle(d, c, &ex, &ey);
  const double len = std::hypot(ex, ey);
  // The half pixel measures from the pixel's centre, which keeps opposite edges symmetrical.
  const double px = i + 0.5 - c / 2.0, py = j + 0.5 - c / 2.0;
  return len - (px * ex + py * ey) / len;
}

// Keeps only the hex of the cell at (x, y); the rest becomes the key.
void ClipToHex(PictureCanvas& canvas, int x, int y, int c) {
  // This overwrites everything outside the hex in the c by c square, so it must run before
  // anything that is meant to stay in the corners.
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < c; ++i)
      if (!InsideHex(i, j, c)) canvas.Set(x + i, y + j, kKeyRgb);
}

// Darkens the outermost ring of drawn hex pixels: the hex frame.
void FrameHex(PictureCanvas& canvas, int x, int y, int c, Rgb color, bool shadeInstead) {
  // The ring is one pixel wide: a pixel belongs to it when it is inside the hex and one of its
  // four direct neighbours is not. Diagonal neighbours do not count. With shadeInstead the drawn
  // pixels are darkened; otherwise the whole ring takes the given colour.
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < c; ++i) {
      if (!InsideHex(i, j, c)) continue;
      const bool edge = !InsideHex(i - 1, j, c) || !InsideHex(i + 1, j, c) || !InsideHex(i, j - 1, c) ||
                        !InsideHex(i, j + 1, c);
      if (!edge) continue;
      // A key pixel takes the plain colour instead of being shaded, because a darkened key colour
      // would no longer match the key. Callers that shade pass 0, so the frame comes out black
      // where the cell is empty.
      const Rgb old = canvas.Get(x + i, y + j);
      canvas.Set(x + i, y + j, shadeInstead ? (old == kKeyRgb ? color : Shade(old, 0.55)) : color);
    }
}

// ---- Terrain textures ----

void Trees(Pen& p, PictureNoise& n, int count, Rgb crown, bool conifer, double size) {
  // Three random numbers are drawn per tree before its shape is chosen, so both kinds use up the
  // noise equally. Later trees are painted over earlier ones.
  for (int k = 0; k < count; ++k) {
    const double x = 5 + n.Unit() * 22, y = 6 + n.Unit() * 19, r = size * (0.8 + 0.4 * n.Unit());
    if (conifer) {
      p.Poly({{x, y - r * 1.4}, {x + r, y + r}, {x - r, y + r}}, crown, Shade(crown, 0.5));
    } else {
      p.Oval(x - r, y - r, x + r, y + r, crown, Shade(crown, 0.55));
      // The highlight sits up and to the left of the crown's middle, which makes the light appear
      // to come from there.
      p.Oval(x - r * 0.5, y - r * 0.7, x, y - r * 0.2, Mix(crown, MakeRgb(255, 255, 255), 0.25), 0, false);
    }
  }
}

// Scatters single pixels of one colour at a rate of per1000 in 1000: a rate of 90 on a 48-pixel
// cell gives about 207 of its 2304 pixels. One number is drawn for every pixel of the square, also
// outside the hex, so the noise a later stroke receives depends on the cell size. It paints over
// what is there, so it belongs before the strokes.
void Speckle(PictureCanvas& canvas, int x, int y, int c, PictureNoise& n, Rgb color, int per1000) {
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < c; ++i)
      if (n.Below(1000) < per1000) canvas.Set(x + i, y + j, color);
}

// Fills the square row by row from top towards bottom. The cast keeps j / c from being an integer
// division, which would give 0 in every row. The last row stops just short of the bottom colour,
// at 47/48 in the large zoom.
void Gradient(PictureCanvas& canvas, int x, int y, int c, Rgb top, Rgb bottom) {
  for (int j = 0; j < c; ++j) canvas.Fill(x, y + j, x + c, y + j + 1, Mix(top, bottom, double(j) / c));
}

// Each wave is a small peak of two strokes, 6 units wide and 1.5 high. The start is at most 24
// units in, so the right end stays within the 32 units of a cell.
void Waves(Pen& p, PictureNoise& n, Rgb color, int count) {
  for (int k = 0; k < count; ++k) {
    const double x = 4 + n.Unit() * 20, y = 6 + n.Unit() * 20;
    p.Seg(x, y, x + 3, y - 1.5, color, 1);
    p.Seg(x + 3, y - 1.5, x + 6, y, color, 1);
  }
}

// Body first, then a darker right flank that shares the summit, then the cap. A cap of 0 means
// none, so pure black cannot be used as a cap colour.
void Mountain(Pen& p, double cx, double base, double h, double w, Rgb body, Rgb cap) {
  p.Poly({{cx, base - h}, {cx + w, base}, {cx - w, base}}, body, Shade(body, 0.45));
  p.Poly({{cx, base - h}, {cx + w, base}, {cx + w * 0.15, base}}, Shade(body, 0.75), Shade(body, 0.45), false);
  // The cap ends 0.66 of the height above the base, where the slopes are still 0.34 of w from the
  // middle, so 0.33 keeps it just inside them. For h 22 and w 11 the cap is 3.63 units to each
  // side against 3.74 for the slope.
  if (cap != 0) p.Poly({{cx, base - h}, {cx + w * 0.33, base - h * 0.66}, {cx - w * 0.33, base - h * 0.66}}, cap, cap, false);
}

// Houses stand on fixed spots, so they have the same layout at every zoom; a count above 6 is cut
// to the six spots. The roof reaches one unit past the wall on either side.
void Houses(Pen& p, PictureNoise& n, int count, Rgb roof) {
  static const double kSpots[][2] = {{9, 11}, {19, 9}, {13, 19}, {22, 19}, {7, 20}, {16, 13}};
  for (int k = 0; k < count && k < 6; ++k) {
    const double x = kSpots[k][0], y = kSpots[k][1];
    p.Box(x - 3, y - 1, x + 3, y + 4, kWallLight);
    p.Poly({{x - 4, y - 1}, {x, y - 4.5}, {x + 4, y - 1}}, roof);
  }
  (void)n;
}

// Fills the whole square with the ground colour, then draws the pattern over it. A pattern name
// that matches no branch leaves plain ground. Strokes may run past the hex or the cell; the
// callers deal with that, by clipping or by copying chosen pixels.
void PaintTexture(PictureCanvas& canvas, int x, int y, int c, const TerrainRecipe& r) {
  // The seed comes from the tile number and the cell size, so tile 3 at 48 pixels starts from
  // 2979. The blend masks repaint a tile with the same seed as the base sheet, which makes their
  // texture match it pixel for pixel. Adding or removing a noise call in a branch shifts
  // everything drawn after it there.
  PictureNoise n(uint32_t(r.tile * 977 + c));
  Pen p{canvas, x, y, c};
  const std::string& k = r.pattern;
  canvas.Fill(x, y, x + c, y + c, r.ground);
  if (k == "flat" || k == "unused") {
    Speckle(canvas, x, y, c, n, r.accent, 90);
  } else if (k == "grass") {
    Speckle(canvas, x, y, c, n, r.accent, 60);
    for (int t = 0; t < 9; ++t) {
      const double tx = 5 + n.Unit() * 22, ty = 7 + n.Unit() * 18;
      p.Seg(tx, ty, tx - 1, ty - 3, r.accent, 1);
      p.Seg(tx, ty, tx + 1, ty - 3, r.accent, 1);
    }
  } else if (k == "farm") {
    // Six slanting bands, 7 units wide and side by side, alternate between the accent and a
    // yellowish ground. They run from y 34 to y -2 and move 14 units right on the way, so their
    // ends lie outside the cell and are not seen.
    for (int b = 0; b < 6; ++b) {
      const Rgb band = b % 2 ? r.accent : Mix(r.ground, MakeRgb(220, 200, 110), 0.35);
      p.Poly({{-4.0 + b * 7, 34}, {3.0 + b * 7, 34}, {17.0 + b * 7, -2}, {10.0 + b * 7, -2}}, band, band, false);
    }
    for (int b = 0; b < 6; ++b) p.Seg(-4.0 + b * 7, 34, 10.0 + b * 7, -2, Shade(r.accent, 0.8), 0.6);
  } else if (k == "sparse" || k == "forest" || k == "jungle") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 80);
    // The three woods differ mainly in the number of trees: 4, 9 or 13.
    const int count = k == "sparse" ? 4 : k == "forest" ? 9 : 13;
    Trees(p, n, count, r.accent, false, k == "sparse" ? 3.6 : 3.8);
  } else if (k == "snowforest") {
    Speckle(canvas, x, y, c, n, MakeRgb(200, 214, 226), 80);
    Trees(p, n, 8, r.accent, true, 3.2);
  } else if (k == "hills") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.92), 70);
    p.Oval(3, 12, 19, 28, r.accent, Shade(r.accent, 0.6));
    p.Oval(14, 8, 29, 24, Mix(r.accent, r.ground, 0.3), Shade(r.accent, 0.6));
    p.Oval(17, 10, 23, 14, Mix(r.accent, MakeRgb(255, 255, 255), 0.35), 0, false);
  } else if (k == "mountain" || k == "peak" || k == "volcano") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.85), 90);
    const Rgb body = k == "volcano" ? MakeRgb(80, 66, 60) : Shade(r.ground, 0.9);
    // Only the peak passes its accent as a cap; hills of the other two kinds get 0 and stay bare.
    const Rgb cap = k == "peak" ? r.accent : 0;
    Mountain(p, 11, 25, 15, 9, body, cap);
    // The second mountain is painted last and overlaps the first. Its summit is at y 27 - 22 = 5
    // for a peak and at y 9 for the others.
    Mountain(p, 20, 27, k == "peak" ? 22 : 18, 11, body, cap);
    if (k == "volcano") {
      // The crater spans y 7 to 10 and so covers the volcano's summit at y 9. The two lava streams
      // start from its lower rim.
      p.Poly({{18, 7}, {22, 7}, {21, 10}, {19, 10}}, r.accent, r.accent, false);
      p.Seg(20, 10, 17, 18, r.accent, 1.2);
      p.Seg(21, 10, 24, 16, MakeRgb(250, 170, 60), 1);
    }
  } else if (k == "cliff") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.85), 120);
    for (int b = 0; b < 3; ++b) {
      const double yy = 9 + b * 7;
      p.Seg(3, yy, 9, yy + 3, r.accent, 1.4);
      p.Seg(9, yy + 3, 15, yy, r.accent, 1.4);
      p.Seg(15, yy, 21, yy + 4, r.accent, 1.4);
      p.Seg(21, yy + 4, 29, yy + 1, r.accent, 1.4);
    }
  } else if (k == "road") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 70);
    // The darker stroke is 2 units wider than the one laid over it, which leaves a 1-unit edge on
    // both sides. The order of the two lines matters.
    p.Seg(0, 16, 32, 16, kRoadEdge, 6);
    p.Seg(0, 16, 32, 16, r.accent, 4);
  } else if (k == "river") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 70);
    // The first and last points lie one unit outside the cell so that the river runs right through
    // it.
    POINT pts[5] = {p.P(-1, 18), p.P(8, 13), p.P(16, 18), p.P(24, 13), p.P(33, 17)};
    // The width follows the length of the recipe's name in bytes: more than 6 gives 7 units,
    // otherwise 5. Renaming a river terrain can thus change its picture.
    canvas.Polyline(pts, 5, r.accent, p.W(r.name.size() > 6 ? 7 : 5));
  } else if (k == "water" || k == "sea" || k == "ocean" || k == "shallows") {
    Gradient(canvas, x, y, c, Mix(r.ground, MakeRgb(255, 255, 255), 0.12), Shade(r.ground, 0.9));
    if (k == "shallows") {
      p.Oval(4, 16, 16, 24, MakeRgb(214, 200, 150), 0, false);
      p.Oval(18, 8, 27, 14, MakeRgb(214, 200, 150), 0, false);
    }
    // When accent and ground are equal the recipe offers no separate wave colour, so the crests
    // are white; otherwise they are the accent lightened by 0.35.
    Waves(p, n, r.accent == r.ground ? MakeRgb(255, 255, 255) : Mix(r.accent, MakeRgb(255, 255, 255), 0.35),
          k == "ocean" ? 6 : 4);
  } else if (k == "marsh") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 90);
    p.Oval(5, 9, 17, 15, r.accent, 0, false);
    p.Oval(14, 18, 28, 24, r.accent, 0, false);
    for (int t = 0; t < 6; ++t) {
      const double tx = 6 + n.Unit() * 20, ty = 10 + n.Unit() * 15;
      p.Seg(tx, ty, tx, ty - 4, MakeRgb(60, 100, 50), 0.8);
    }
  } else if (k == "desert") {
    Speckle(canvas, x, y, c, n, r.accent, 140);
  } else if (k == "dunes") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 1.05), 100);
    for (int b = 0; b < 3; ++b) {
      POINT pts[3] = {p.P(3, 12 + b * 7), p.P(14, 7 + b * 7), p.P(28, 13 + b * 7)};
      canvas.Polyline(pts, 3, r.accent, p.W(1.4));
    }
  } else if (k == "city" || k == "ruins") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.92), 80);
    for (int b = 0; b < 7; ++b) {
      // Four blocks stand in the upper row and three in the lower, with odd ones pushed down 2
      // units to break the line. Block 5, for example, is at x 4 + 6.5 = 10.5 and y 7 + 9 + 2 =
      // 18.
      const double bx = 4 + (b % 4) * 6.5, by = 7 + (b / 4) * 9 + (b % 2) * 2;
      if (k == "ruins") {
        // The same plot as a city block, but with a jagged top edge instead of walls and roof.
        p.Poly({{bx, by + 6}, {bx + 1, by + 1}, {bx + 3, by + 3}, {bx + 5, by}, {bx + 5, by + 6}}, r.accent);
      } else {
        p.Box(bx, by, bx + 5, by + 6, n.Below(2) ? kWallLight : kWallShade);
        p.Box(bx, by, bx + 5, by + 1.5, r.accent, r.accent);
      }
    }
  } else if (k == "rocks") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 120);
    for (int b = 0; b < 6; ++b) {
      const double bx = 5 + n.Unit() * 20, by = 7 + n.Unit() * 17, rr = 1.5 + n.Unit() * 2;
      p.Oval(bx - rr, by - rr * 0.7, bx + rr, by + rr * 0.7, r.accent, Shade(r.accent, 0.6));
    }
  } else if (k == "snow" || k == "tundra") {
    Speckle(canvas, x, y, c, n, r.accent, k == "snow" ? 70 : 160);
  } else if (k == "glacier" || k == "ice") {
    Gradient(canvas, x, y, c, Mix(r.ground, MakeRgb(255, 255, 255), 0.4), r.ground);
    for (int b = 0; b < 4; ++b) {
      const double bx = 4 + n.Unit() * 20, by = 6 + n.Unit() * 18;
      p.Seg(bx, by, bx + 4 + n.Unit() * 4, by + 2 - n.Unit() * 4, r.accent, 0.8);
    }
  } else if (k == "mudflat") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 120);
    for (int b = 0; b < 4; ++b) p.Seg(3, 9 + b * 5, 29, 8 + b * 5 + (b % 2) * 2, r.accent, 1.2);
  } else if (k == "trench") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 80);
    POINT pts[6] = {p.P(2, 18), p.P(8, 12), p.P(14, 18), p.P(20, 12), p.P(26, 18), p.P(31, 13)};
    canvas.Polyline(pts, 6, r.accent, p.W(2.5));
  } else if (k == "floe" || k == "reef") {
    Gradient(canvas, x, y, c, Mix(r.ground, MakeRgb(255, 255, 255), 0.12), Shade(r.ground, 0.9));
    for (int b = 0; b < 5; ++b) {
      const double bx = 5 + n.Unit() * 20, by = 7 + n.Unit() * 17, rr = 2 + n.Unit() * 2.5;
      if (k == "floe")
        p.Poly({{bx - rr, by}, {bx - rr * 0.3, by - rr}, {bx + rr, by - rr * 0.4}, {bx + rr * 0.6, by + rr}},
               r.accent, MakeRgb(160, 190, 210));
      else
        p.Oval(bx - rr, by - rr * 0.6, bx + rr, by + rr * 0.6, r.accent, MakeRgb(240, 248, 255));
    }
  } else if (k == "village") {
    Speckle(canvas, x, y, c, n, r.ground == 0 ? 0 : Shade(r.ground, 0.9), 80);
    Houses(p, n, 4, r.accent);
  } else if (k == "pillbox") {
    Speckle(canvas, x, y, c, n, Shade(r.ground, 0.9), 80);
    p.Oval(8, 11, 24, 25, r.accent, kOutline);
    p.Box(12, 17, 20, 19, kOutline, kOutline);
  }
}

}  // namespace

void PaintTerrainTile(PictureCanvas& canvas, int x, int y, int c, const TerrainRecipe& recipe, bool framed) {
  // Drawn on a cell of its own so that no stroke reaches a neighbour.
  PictureCanvas cell(c, c);
  // The order is texture, clip, frame: the frame darkens the texture already in the hex. The final
  // copy replaces the full square of the target, corners included, so a cell can be painted again
  // without traces of the old one.
  PaintTexture(cell, 0, 0, c, recipe);
  ClipToHex(cell, 0, 0, c);
  if (framed) FrameHex(cell, 0, 0, c, 0, true);
  canvas.Blit(x, y, cell, RECT{0, 0, c, c});
}

namespace {

// ---- Buildings ----

enum class BuildPart { kPlain, kOverlay, kRuinPlain, kRuinOverlay };

// A flag in the side colour on a pole at (x, y) (design units).
void Flag(Pen& p, double x, double y, double size) {
  // The pole is 2.2 times size high and the pennant hangs in its upper part. The highest flag, on
  // the capital at y 6 with size 2.2, ends at y 1.16 and so stays inside the cell.
  p.Seg(x, y, x, y - size * 2.2, kOutline, 0.8);
  p.Poly({{x, y - size * 2.2}, {x + size * 1.6, y - size * 1.8}, {x, y - size * 1.3}}, kSideBlue, kSideBlueDark);
}

// One building: `overlay` draws the side-coloured parts (roofs, flags) in
// the side blue, the plain pass the same parts in neutral grey.
void PaintBuilding(Pen& p, const std::string& shape, bool overlay) {
  // Walls and other neutral parts are painted in both passes. The passes differ in the colour of
  // the roofs and a few details, and in the flags, so a shape must be drawn from the same
  // coordinates in both for the overlay to lie exactly over the plain picture. A shape name
  // without a branch draws nothing.
  const Rgb roof = overlay ? kSideBlue : kRoofGrey;
  const Rgb roofDark = overlay ? kSideBlueDark : kOutline;
  // In the plain pass this does nothing, so flags appear in the overlay alone.
  auto flag = [&](double x, double y, double s) {
    if (overlay) Flag(p, x, y, s);
  };
  if (shape == "village") {
    for (auto [hx, hy] : {std::pair{10.0, 14.0}, {21.0, 12.0}, {15.0, 22.0}}) {
      p.Box(hx - 4, hy - 1, hx + 4, hy + 5, kWallLight);
      p.Poly({{hx - 5, hy - 1}, {hx, hy - 5}, {hx + 5, hy - 1}}, roof, roofDark);
    }
  } else if (shape == "capital") {
    p.Box(6, 14, 26, 25, kWallLight);
    for (int k = 0; k < 5; ++k) p.Box(8 + k * 4, 16, 9.5 + k * 4, 24, kWallShade, kWallShade);
    p.Box(5, 24, 27, 26, kWallShade);
    // The dome is a full oval; the wall drawn next covers its lower part and leaves the upper part
    // showing.
    p.Oval(11, 6, 21, 16, roof, roofDark);
    p.Box(10, 12, 22, 15, kWallLight);
    flag(16, 6, 2.2);
  } else if (shape == "bigcity" || shape == "midcity" || shape == "smallcity") {
    // Smaller towns use the first 3 or 4 towers of the same table and scale their heights. Tower 1
    // of a middle city is 20 * 0.8 = 16 high, so its wall starts at y 8 and its roof at y 6.
    const int count = shape == "bigcity" ? 5 : shape == "midcity" ? 4 : 3;
    static const double kX[5] = {5, 11, 17, 22, 13};
    static const double kH[5] = {14, 20, 16, 11, 9};
    for (int k = 0; k < count; ++k) {
      const double h = kH[k] * (shape == "smallcity" ? 0.6 : shape == "midcity" ? 0.8 : 1.0);
      // The fifth tower stands 3 units lower than the others and is painted last, so it appears in
      // front of them.
      const double bx = kX[k], by = k == 4 ? 27 : 24;
      p.Box(bx, by - h, bx + 6, by, k % 2 ? kWallShade : kWallLight);
      p.Box(bx, by - h - 2, bx + 6, by - h, roof, roofDark);
      // Window rows start 2 units below the top and repeat every 3 units down to just above the
      // ground, so taller towers get more of them.
      for (double wy = by - h + 2; wy < by - 1; wy += 3) p.Seg(bx + 1.5, wy, bx + 4.5, wy, MakeRgb(90, 110, 140), 0.6);
    }
    flag(25, 10, 1.8);
  } else if (shape == "airport" || shape == "airfield") {
    p.Poly({{3, 20}, {27, 9}, {29, 13}, {5, 24}}, kAsphalt, kOutline);
    for (int k = 0; k < 5; ++k) p.Seg(7 + k * 4.5, 20 - k * 2.1, 9 + k * 4.5, 19 - k * 2.1, MakeRgb(240, 240, 240), 0.7);
    // The larger airport gets a second runway crossing the first.
    if (shape == "airport") p.Poly({{10, 8}, {24, 22}, {21, 24}, {7, 10}}, kAsphalt, kOutline);
    p.Box(20, 18, 28, 25, kWallLight);
    p.Box(20, 16, 28, 18, roof, roofDark);
    flag(24, 16, 1.6);
  } else if (shape == "factory" || shape == "armsfactory") {
    p.Box(5, 14, 25, 25, kWallLight);
    // Four saw-tooth roofs of 5 units each cover the hall's width from 5 to 25 exactly.
    for (int k = 0; k < 4; ++k) p.Poly({{5.0 + k * 5, 14}, {5.0 + k * 5, 9}, {10.0 + k * 5, 14}}, roof, roofDark);
    p.Box(24, 5, 27, 25, kWallShade);
    p.Oval(23, 1, 29, 5, MakeRgb(200, 200, 200), MakeRgb(200, 200, 200), false);
    if (shape == "armsfactory") {
      p.Box(8, 19, 18, 23, overlay ? kSideBlueLight : kWallShade);
      p.Seg(18, 20, 23, 19, kOutline, 1.2);
    }
  } else if (shape == "port" || shape == "navalport") {
    // The water covers the lower part of the ground first, and the quay is laid over its upper
    // edge. Changing the order would put the quay under water.
    p.Poly({{0, 20}, {32, 20}, {32, 32}, {0, 32}}, kWater, kWater, false);
    p.Box(4, 16, 28, 21, kConcrete);
    p.Box(8, 9, 16, 16, kWallLight);
    p.Box(8, 7, 16, 9, roof, roofDark);
    p.Seg(21, 16, 21, 5, kOutline, 1);
    p.Seg(21, 5, 27, 8, kOutline, 1);
    if (shape == "navalport") p.Poly({{9, 23}, {25, 23}, {22, 27}, {12, 27}}, overlay ? kSideBlueLight : kRoofGrey);
    flag(12, 7, 1.6);
  } else if (shape == "base") {
    p.Box(5, 8, 27, 26, Mix(kBuildGround, kConcrete, 0.6));
    p.Box(5, 8, 27, 10, kWallShade);
    p.Box(5, 24, 27, 26, kWallShade);
    p.Box(5, 8, 7, 26, kWallShade);
    p.Box(25, 8, 27, 26, kWallShade);
    p.Box(10, 14, 20, 21, kWallLight);
    p.Box(10, 12, 20, 14, roof, roofDark);
    flag(23, 21, 2);
  } else if (shape == "oilfield") {
    p.Poly({{11, 26}, {16, 5}, {21, 26}}, kWallShade, kOutline);
    p.Seg(13, 18, 19, 18, kOutline, 0.8);
    p.Seg(14, 12, 18, 12, kOutline, 0.8);
    p.Oval(20, 18, 29, 26, roof, roofDark);
    flag(7, 25, 1.6);
  } else if (shape == "powerplant") {
    p.Poly({{6, 26}, {8, 9}, {16, 9}, {18, 26}}, kWallLight);
    p.Oval(18, 12, 29, 24, roof, roofDark);
    p.Box(18, 18, 29, 26, kWallShade);
    p.Oval(6, 3, 14, 9, MakeRgb(230, 230, 235), MakeRgb(230, 230, 235), false);
  } else if (shape == "missilebase") {
    p.Box(5, 20, 27, 26, kConcrete);
    p.Poly({{14, 20}, {14, 8}, {16, 4}, {18, 8}, {18, 20}}, kWallLight);
    p.Poly({{14, 20}, {11, 22}, {14, 16}}, roof, roofDark);
    p.Poly({{18, 20}, {21, 22}, {18, 16}}, roof, roofDark);
    flag(25, 20, 1.6);
  } else if (shape == "fortress") {
    p.Poly({{16, 4}, {22, 10}, {28, 10}, {26, 17}, {28, 25}, {16, 22}, {4, 25}, {6, 17}, {4, 10}, {10, 10}},
           kWallShade);
    p.Box(11, 11, 21, 20, kWallLight);
    p.Box(11, 11, 21, 13, roof, roofDark);
    flag(16, 11, 2);
  } else if (shape == "dam") {
    p.Poly({{0, 0}, {32, 0}, {32, 13}, {0, 15}}, kWater, kWater, false);
    p.Poly({{2, 14}, {16, 11}, {30, 13}, {30, 18}, {16, 16}, {2, 19}}, kConcrete);
    for (int k = 0; k < 3; ++k) p.Seg(9 + k * 7, 17, 9 + k * 7, 24, MakeRgb(200, 230, 255), 1.2);
    p.Box(13, 20, 19, 25, roof, roofDark);
  } else if (shape == "tunnel") {
    // The mouth is an oval with a rectangle over its lower half, which gives it a wider, squarer
    // foot. Both come after the mountain so that they cut into it.
    Mountain(p, 16, 26, 20, 15, MakeRgb(150, 130, 96), 0);
    p.Oval(11, 16, 21, 30, MakeRgb(30, 28, 26), kOutline);
    p.Poly({{10, 23}, {22, 23}, {22, 27}, {10, 27}}, MakeRgb(30, 28, 26), MakeRgb(30, 28, 26), false);
    p.Seg(10, 17, 22, 17, roof, 1.6);
  } else if (shape == "bridge") {
    // Water with a strip of land at the top and bottom. No side colour is used, and the deck
    // itself comes from the bridge sheet's pieces.
    p.Poly({{0, 0}, {32, 0}, {32, 32}, {0, 32}}, kWater, kWater, false);
    p.Seg(0, 5, 32, 5, kBuildGround, 6);
    p.Seg(0, 28, 32, 28, kBuildGround, 6);
  }
}

// The overlay of a ruin is nothing but the owner's flag; the rubble belongs to the plain pass.
void PaintRuins(Pen& p, bool overlay) {
  if (overlay) {
    Flag(p, 24, 25, 1.8);
    return;
  }
  p.Oval(6, 21, 26, 29, MakeRgb(110, 100, 90), kOutline);
  p.Poly({{8, 26}, {11, 21}, {14, 24}, {17, 19}, {20, 23}, {24, 21}, {25, 26}}, MakeRgb(150, 142, 130), kOutline);
  p.Seg(9, 27, 14, 24, MakeRgb(70, 60, 52), 1);
  p.Seg(17, 28, 23, 24, MakeRgb(70, 60, 52), 1);
}

}  // namespace

void PaintBuildingTile(PictureCanvas& target, int tx, int ty, int c, const BuildingRecipe& b, int row) {
  // Drawn on a cell of its own so that no stroke reaches a neighbour.
  PictureCanvas sheet(c, c);
  const int x = 0, y = 0;
  // The ground has tile 0, so its speckles depend on the cell size alone and are the same under
  // all buildings.
  static const TerrainRecipe kGround{0, "", kBuildGround, Shade(kBuildGround, 0.9), "flat"};
  // Rows 1 and 3 are overlays. They get no ground, so whatever the building does not cover stays
  // in the key colour and lets the plain picture show through.
  const bool overlay = row == 1 || row == 3;
  if (!overlay) PaintTexture(sheet, x, y, c, kGround);
  Pen p{sheet, x, y, c};
  // A bridge has no ruined form, so its rows 2 and 3 come here as well and are drawn as plain
  // water. The overlay rows are emptied again further down.
  if (row < 2 || b.shape == "bridge") {
    PaintBuilding(p, b.shape, overlay && row < 2);
  } else if (overlay) {
    PaintRuins(p, true);
  } else {
    // The burnt-out shell of the building, its top broken off, over a heap
    // of rubble: still recognisable, plainly destroyed.
    PictureCanvas shell(c, c);
    // The building is painted on an empty canvas so that its pixels can be told from the ground:
    // what is still key there is not part of it and is skipped below.
    Pen q{shell, 0, 0, c};
    PaintBuilding(q, b.shape, false);
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < c; ++i) {
        const Rgb v = shell.Get(i, j);
        // The height of the break varies by column between 0.22 and 0.54 of the cell, so on a
        // 48-pixel cell it lies between rows 10.6 and 25.9, and at 18.2 in column 0. The waves run
        // by pixel, not by design unit, so the teeth differ between the zooms.
        const double brokenTop = c * (0.38 + 0.1 * std::sin(i * 1.7) + 0.06 * std::sin(i * 0.6));
        if (v == kKeyRgb || j < brokenTop) continue;
        // The remaining wall is darkened and then mixed with a sooty brown. The rubble is painted
        // after this and hides the foot of the shell.
        sheet.Set(x + i, y + j, Mix(Shade(v, 0.55), MakeRgb(58, 50, 44), 0.3));
      }
    PaintRuins(p, false);
  }
  // The bridge tile is the water under the piece; its overlay is empty.
  if (b.shape == "bridge" && overlay) sheet.Fill(x, y, x + c, y + c, kKeyRgb);
  // Clipping comes last so that all strokes of ground, building and rubble end at the hex edge.
  // The copy then replaces the whole target cell.
  ClipToHex(sheet, x, y, c);
  target.Blit(tx, ty, sheet, RECT{0, 0, c, c});
}

namespace {

// The building sheet of one cell size: rows intact plain, intact overlay,
// destroyed plain, destroyed overlay.
void MakeBuildingSheet(const PictureRecipes& r, const PictureTargets& out, int c) {
  PictureCanvas sheet(kBuildingColumns * c, 4 * c);
  // A column without a recipe stays as the new sheet began.
  for (const BuildingRecipe& b : r.buildings)
    for (int row = 0; row < 4; ++row) PaintBuildingTile(sheet, b.tile * c, row * c, c, b, row);
  SaveWithVariants(sheet, out.bitmapFolder, "land" + std::to_string(c) + "_build", true);
}

// ---- Bridges, roads, rivers, coasts ----

void SegmentsFromCenter(PictureCanvas& canvas, int x, int y, int c, int mask, Rgb color, double width) {
  // Draws a stroke from the centre towards each edge whose bit is set in mask. An empty mask draws
  // nothing at all, not even the disc in the middle.
  const double cx = x + c / 2.0, cy = y + c / 2.0;
  for (int d = 0; d < 6; ++d) {
    if (!(mask & (1 << d))) continue;
    double dx, dy;
    EdgeMiddle(d, c, &dx, &dy);
    // The strokes go 5 percent past the edge middle so that no gap opens at the border to the next
    // hex. Callers that need a clean hex clip afterwards. The width is rounded and never falls
    // below 1.
    canvas.Line(int(cx), int(cy), int(std::lround(cx + dx * 1.05)), int(std::lround(cy + dy * 1.05)), color,
                std::max(1, int(std::lround(width))));
  }
  if (mask) {
    // A disc as wide as the strokes rounds off the joint in the centre, where strokes in different
    // directions would leave notches.
    const int r = std::max(1, int(width / 2));
    canvas.Ellipse(int(cx) - r, int(cy) - r, int(cx) + r + 1, int(cy) + r + 1, color, color, 0);
  }
}

// One column per bridge piece and six rows. In each row a wider dark stroke goes down first and
// the deck is laid over it, so the difference in width becomes the outline or the rail.
void MakeBridgeSheet(const PictureTargets& out, int c) {
  PictureCanvas sheet(kBridgePieces * c, 6 * c);
  for (int piece = 0; piece < kBridgePieces; ++piece) {
    const int x = piece * c, m = kBridgeMasks[piece];
    // At 48 pixels w is 13.44: the outline is drawn 15 wide and the deck 13. In the rail row the
    // deck is w - 2, or 11, which leaves 2 pixels of side colour on either side.
    const double w = c * 0.28;
    // 0 plain, 1 side-coloured rails, 2-3 broken, 4-5 pontoons (plain, framed).
    SegmentsFromCenter(sheet, x, 0, c, m, kOutline, w + 2);
    SegmentsFromCenter(sheet, x, 0, c, m, kConcrete, w);
    SegmentsFromCenter(sheet, x, c, c, m, kSideBlueDark, w + 2);
    SegmentsFromCenter(sheet, x, c, c, m, kConcrete, w - 2);
    SegmentsFromCenter(sheet, x, 2 * c, c, m, kOutline, w + 2);
    SegmentsFromCenter(sheet, x, 2 * c, c, m, MakeRgb(140, 132, 120), w);
    // A broken bridge has a disc of water over its middle third.
    sheet.Ellipse(x + c / 3, 2 * c + c / 3, x + 2 * c / 3, 2 * c + 2 * c / 3, kWater, kWater, 0);
    SegmentsFromCenter(sheet, x, 3 * c, c, m, kSideBlueDark, std::max(1.0, w / 3));
    // The same disc in the key colour opens the gap in the side-coloured overlay too, so the water
    // of the row above stays visible through it.
    sheet.Ellipse(x + c / 3, 3 * c + c / 3, x + 2 * c / 3, 3 * c + 2 * c / 3, kKeyRgb, kKeyRgb, 0);
    for (int f = 0; f < 2; ++f) {
      const int y = (4 + f) * c;
      SegmentsFromCenter(sheet, x, y, c, m, MakeRgb(110, 90, 60), w + 2);
      SegmentsFromCenter(sheet, x, y, c, m, MakeRgb(170, 140, 96), w);
      if (f) FrameHex(sheet, x, y, c, MakeRgb(40, 60, 40), false);
    }
    // Clipping waits until all six rows are drawn. The frame lies inside the hex and is not
    // touched by it.
    for (int row = 0; row < 6; ++row) ClipToHex(sheet, x, row * c, c);
  }
  SaveWithVariants(sheet, out.bitmapFolder, "bridge" + std::to_string(c), true);
}

}  // namespace

namespace {
// Roads, rivers, deep rivers and frozen rivers: fill, edge, width (of c).
constexpr Rgb kLinkColors[4] = {kRoad, kWater, kWaterDeep, kIce};
// The edge colour must differ from the fill of the same kind, since the road sheet finds the fill
// pixels by comparing colours.
constexpr Rgb kLinkEdges[4] = {kRoadEdge, MakeRgb(40, 90, 160), MakeRgb(26, 60, 130), MakeRgb(150, 180, 200)};
// The width is a share of the cell, and the edge adds 2 pixels in all. A road at 48 pixels is
// 7.68, drawn as 8, with an edge of 10; at 16 pixels it is 3 with an edge of 5.
constexpr double kLinkWidths[4] = {0.16, 0.22, 0.3, 0.22};
}  // namespace

// Draws one piece straight onto the canvas. All edge strokes come before all fills, so the fills
// join in the middle without an edge line across them. It also sets the corners of the cell to the
// key colour, so it suits an empty cell, not one with a finished picture. The kind must be 0-3.
void PaintLinkPiece(PictureCanvas& canvas, int x, int y, int c, int mask, int kind) {
  SegmentsFromCenter(canvas, x, y, c, mask, kLinkEdges[kind], c * kLinkWidths[kind] + 2);
  SegmentsFromCenter(canvas, x, y, c, mask, kLinkColors[kind], c * kLinkWidths[kind]);
  ClipToHex(canvas, x, y, c);
}

namespace {

// Road and river pieces by 6-bit direction mask: row 0 roads, 1-3 river,
// deep river, frozen river; rows 4-7 the same framed; rows 8-15 darkened.
void MakeRoadSheet(const PictureTargets& out, int c) {
  PictureCanvas sheet(64 * c, 16 * c);
  // Each direction's piece is drawn once (edges and fill apart, so the
  // fills of all directions lie over all edges) and the 63 masks are put
  // together from them.
  for (int kind = 0; kind < 4; ++kind) {
    // The upper row holds the six complete pieces and the lower row just their fills.
    PictureCanvas layers(6 * c, 2 * c);
    for (int d = 0; d < 6; ++d) {
      PictureCanvas one(c, c);
      PaintLinkPiece(one, 0, 0, c, 1 << d, kind);
      layers.Blit(d * c, 0, one, RECT{0, 0, c, c});
      // Picks out the fill by exact colour, so a blended or smoothed colour along the stroke would
      // be left out.
      for (int j = 0; j < c; ++j)
        for (int i = 0; i < c; ++i)
          if (one.Get(i, j) == kLinkColors[kind]) layers.Set(d * c + i, c + j, kLinkColors[kind]);
    }
    // Column 0 is the empty mask and stays empty.
    for (int m = 1; m < 64; ++m) {
      const int x = m * c, y = kind * c;
      // Mask 5, for example, lays pieces 0 and 2 over each other, and the edge of piece 2 crosses
      // the fill of piece 0 near the centre. The second pass puts both fills on top again, so the
      // roads join openly.
      for (int d = 0; d < 6; ++d)
        if (m & (1 << d)) sheet.Blit(x, y, layers, RECT{d * c, 0, d * c + c, c}, true);
      for (int d = 0; d < 6; ++d)
        if (m & (1 << d)) sheet.Blit(x, y, layers, RECT{d * c, c, d * c + c, 2 * c}, true);
      sheet.Blit(x, y + 4 * c, sheet, RECT{x, y, x + c, y + c});
      // Road pixels on the ring are darkened, while the empty ones turn black, so a framed piece
      // carries the whole hex outline.
      FrameHex(sheet, x, y + 4 * c, c, 0, true);
    }
  }
  sheet.Blit(0, 8 * c, sheet, RECT{0, 0, 64 * c, 8 * c});
  // The copied rows are dimmed in place. Key pixels are left alone, as a dimmed key would no
  // longer count as transparent.
  for (int y = 8 * c; y < 16 * c; ++y)
    for (int x = 0; x < 64 * c; ++x)
      if (sheet.Get(x, y) != kKeyRgb) sheet.Set(x, y, DimColor(sheet.Get(x, y)));
  SaveWithVariants(sheet, out.bitmapFolder, "road_" + std::to_string(c), false);
}

// Coast pieces: a sand band along edge d of a sea hex, plain and framed.
void MakeBeachSheet(const PictureTargets& out, int c) {
  PictureCanvas sheet(6 * c, 2 * c);
  const Rgb sand = MakeRgb(226, 208, 150), foam = MakeRgb(236, 244, 250);
  for (int f = 0; f < 2; ++f)
    for (int d = 0; d < 6; ++d) {
      for (int j = 0; j < c; ++j)
        for (int i = 0; i < c; ++i) {
          if (!InsideHex(i, j, c)) continue;
          // The band follows the depth from edge d: sand up to 0.12 of the cell, then 1.5 pixels
          // of foam. At 48 pixels the sand ends at depth 5.76 and the foam at 7.26; the rest of
          // the hex stays empty.
          const double depth = EdgeDepth(i, j, c, d);
          if (depth < c * 0.12)
            sheet.Set(d * c + i, f * c + j, sand);
          else if (depth < c * 0.12 + 1.5)
            sheet.Set(d * c + i, f * c + j, foam);
        }
      if (f) FrameHex(sheet, d * c, c, c, 0, true);
    }
  SaveWithVariants(sheet, out.bitmapFolder, "beach" + std::to_string(c), true);
}

// Blend masks of the 48-pixel zoom: the neighbour's texture fading in along
// the edge toward it, by tile (x) and direction (y 48·d, framed 6 rows down).
void MakeBlendMasks(const PictureRecipes& r, const PictureTargets& out) {
  constexpr int c = 48;
  const int tiles = int(r.terrain.size());
  // Twelve rows: six directions plain, then the same six framed. A terrain's tile number is its
  // column, so it must be below the number of recipes.
  PictureCanvas sheet(tiles * c, 12 * c);
  PictureCanvas tile(c, c);
  // Which pixels of each direction's band take the neighbour's texture:
  // solid at the edge, a thinning checker further in.
  std::vector<bool> band(size_t(6) * c * c);
  // Marks the outermost ring of the hex. It does not depend on the direction, so the loop below
  // simply stores the same values six times.
  std::vector<bool> frame(size_t(c) * c);
  for (int d = 0; d < 6; ++d)
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < c; ++i) {
        if (!InsideHex(i, j, c)) continue;
        const double depth = EdgeDepth(i, j, c, d);
        // All pixels are taken up to depth 2, every second one up to 4 and every fourth one up to
        // 6. Pixel (5, 7) is taken at depth 3, as 5 + 7 is even, but not at depth 5, as its column
        // is odd.
        band[(size_t(d) * c + j) * c + i] =
            depth < 2 || (depth < 4 && (i + j) % 2 == 0) || (depth < 6 && i % 2 == 0 && j % 2 == 0);
        frame[size_t(j) * c + i] = !InsideHex(i - 1, j, c) || !InsideHex(i + 1, j, c) || !InsideHex(i, j - 1, c) ||
                                   !InsideHex(i, j + 1, c);
      }
  for (const TerrainRecipe& t : r.terrain) {
    tile.Fill(0, 0, c, c, kKeyRgb);
    PaintTexture(tile, 0, 0, c, t);
    for (int f = 0; f < 2; ++f)
      for (int d = 0; d < 6; ++d)
        for (int j = 0; j < c; ++j)
          for (int i = 0; i < c; ++i) {
            // The bands are set inside the hex alone, so no clipping is needed here although the
            // texture fills the whole square.
            if (!band[(size_t(d) * c + j) * c + i]) continue;
            const Rgb v = tile.Get(i, j);
            sheet.Set(t.tile * c + i, (f * 6 + d) * c + j, f && frame[size_t(j) * c + i] ? Shade(v, 0.55) : v);
          }
  }
  SaveWithVariants(sheet, out.bitmapFolder, "hex_mask", true);
}

// Hex outline and shape mask: 16 px at y 0, 32 at y 16, 48 at y 48.
void MakeHexFrames(const PictureTargets& out) {
  PictureCanvas frame(48, 96), mask(48, 96, 0);
  // The start rows add up the sizes in kCellSizes: 16, then 16 + 32 = 48, then 48 + 48 = 96, the
  // height of the canvas. Both tables must keep the same order.
  const int ys[3] = {0, 16, 48};
  for (int k = 0; k < 3; ++k) {
    const int c = kCellSizes[k];
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < c; ++i)
        if (InsideHex(i, j, c)) mask.Set(i, ys[k] + j, MakeRgb(255, 255, 255));
    FrameHex(frame, 0, ys[k], c, MakeRgb(40, 52, 40), false);
  }
  frame.SaveIndexedBmp(out.bitmapFolder + "hexframe.bmp");
  mask.SaveIndexedBmp(out.bitmapFolder + "hexmask.bmp");
}

// ---- Overlays and marks ----

void HexDither(PictureCanvas& s, int x, int y, int c, Rgb color, int phase) {
  // Sets every second pixel in a checkerboard counted from the cell's own corner, so the pattern
  // is alike in every cell. An odd phase would take the other half.
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < c; ++i)
      if (InsideHex(i, j, c) && (i + j + phase) % 2 == 0) s.Set(x + i, y + j, color);
}

// Like FrameHex but of any width: a pixel counts when a step of 1 to width pixels in one of the
// four directions leaves the hex. Width 1 gives the same ring as FrameHex.
void HexRing(PictureCanvas& s, int x, int y, int c, Rgb color, int width) {
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < c; ++i) {
      if (!InsideHex(i, j, c)) continue;
      bool edge = false;
      for (int k = 1; k <= width && !edge; ++k)
        edge = !InsideHex(i - k, j, c) || !InsideHex(i + k, j, c) || !InsideHex(i, j - k, c) || !InsideHex(i, j + k, c);
      if (edge) s.Set(x + i, y + j, color);
    }
}

void MakeEffectSheet(const PictureTargets& out, int c) {
  PictureCanvas s(10 * c, 4 * c);
  // Ring width by zoom: 1, 2 and 3 pixels for 16, 32 and 48.
  const int w = std::max(1, c / 16);
  HexDither(s, 0, 0, c, MakeRgb(120, 220, 255), 0);        // reachable
  HexDither(s, c, 0, c, MakeRgb(250, 230, 90), 0);         // second move
  HexRing(s, 2 * c, 0, c, MakeRgb(230, 30, 30), w + 1);    // target
  Pen t{s, 2 * c, 0, c};
  t.Seg(16, 9, 16, 23, MakeRgb(230, 30, 30), 1.5);
  t.Seg(9, 16, 23, 16, MakeRgb(230, 30, 30), 1.5);
  HexRing(s, 3 * c, 0, c, MakeRgb(250, 150, 30), w + 1);   // allied target
  HexRing(s, 4 * c, 0, c, MakeRgb(255, 255, 255), w + 1);  // cursor
  // The narrower yellow ring covers the outer part of the white one, so one pixel of white is left
  // along the inside. Drawn the other way round, the yellow would be hidden.
  HexRing(s, 4 * c, 0, c, MakeRgb(250, 220, 40), w);
  Pen x5{s, 5 * c, 0, c};                                  // destroyed
  // The dark strokes are twice as wide as the red ones that follow and remain visible as their
  // border.
  x5.Seg(8, 8, 24, 24, MakeRgb(20, 20, 20), 4);
  x5.Seg(24, 8, 8, 24, MakeRgb(20, 20, 20), 4);
  x5.Seg(8, 8, 24, 24, MakeRgb(220, 40, 30), 2);
  x5.Seg(24, 8, 8, 24, MakeRgb(220, 40, 30), 2);
  HexDither(s, 6 * c, 0, c, MakeRgb(200, 200, 200), 0);    // further reach
  HexRing(s, 8 * c, 0, c, MakeRgb(60, 230, 90), w + 1);    // auto-move selection
  for (int k = 0; k < 2; ++k) {                            // way points
    Pen f{s, 9 * c, k * c, c};
    f.Seg(12, 26, 12, 6, kOutline, 1.2);
    f.Poly({{12, 6}, {24, 10}, {12, 14}}, k ? MakeRgb(250, 150, 30) : MakeRgb(230, 40, 40));
  }
  // Two of every three pixels along the ring are set, counted by i + j.
  for (int j = 0; j < c; ++j)  // choice: dotted outline
    for (int i = 0; i < c; ++i)
      if (InsideHex(i, j, c) && (!InsideHex(i - 1, j, c) || !InsideHex(i + 1, j, c) || !InsideHex(i, j - 1, c) ||
                                 !InsideHex(i, j + 1, c)) && (i + j) % 3 != 0)
        s.Set(i, 3 * c + j, MakeRgb(255, 255, 255));
  Pen g{s, c, 3 * c, c};                                   // merge, repair target
  g.Seg(16, 8, 16, 24, MakeRgb(40, 200, 80), 3);
  g.Seg(8, 16, 24, 16, MakeRgb(40, 200, 80), 3);
  // Blocks of 2 by 2 pixels alternate between two dark tones.
  for (int j = 0; j < c; ++j)                              // outside the map
    for (int i = 0; i < c; ++i)
      if (InsideHex(i, j, c)) s.Set(8 * c + i, 2 * c + j, (i / 2 + j / 2) % 2 ? MakeRgb(36, 40, 48) : MakeRgb(44, 48, 58));
  s.SaveIndexedBmp(out.bitmapFolder + "effect_" + std::to_string(c) + ".bmp");
}

// Four rings in white, yellow, red and green, then two dark dithers, side by side. The rings stay
// one pixel wide at all zooms, unlike those of the effect sheet.
void MakeMarkHexSheet(const PictureTargets& out, int c) {
  PictureCanvas s(6 * c, c);
  HexRing(s, 0, 0, c, MakeRgb(255, 255, 255), 1);
  HexRing(s, c, 0, c, MakeRgb(250, 220, 40), 1);
  HexRing(s, 2 * c, 0, c, MakeRgb(230, 40, 40), 1);
  HexRing(s, 3 * c, 0, c, MakeRgb(60, 230, 90), 1);
  HexDither(s, 4 * c, 0, c, MakeRgb(24, 24, 28), 0);
  HexDither(s, 5 * c, 0, c, MakeRgb(10, 14, 40), 0);
  s.SaveIndexedBmp(out.bitmapFolder + "markhex_" + std::to_string(c) + ".bmp");
}

// Visual-map symbols: row 0 neutral discs with the building's letter,
// row 1 the same in the side colour; rows 2-3 bridge symbols and pieces.
void MakeMarkSheet(const PictureRecipes& r, const PictureTargets& out, int c) {
  PictureCanvas s(22 * c, 4 * c);
  // Column of each terrain index 31-48 in the sheet (the painter's table).
  static const int kTerrainOfColumn[19] = {31, 32, 33, 34, 35, 36, 39, 40, 37, 38, 41, -1, 46, 45, 42, 44, 47, 48, 43};
  for (int col = 0; col < 19; ++col) {
    // A building terrain without a recipe shows a question mark. When several recipes share a
    // terrain, the last one gives the letter. Two bytes are taken from the name, which is one
    // character in a double-byte encoding.
    std::string letter = "?";
    for (const BuildingRecipe& b : r.buildings)
      if (b.terrain == kTerrainOfColumn[col]) letter = b.name.substr(0, 2);
    // A column marked -1 has no building and stays empty in both rows.
    if (kTerrainOfColumn[col] < 0) continue;
    for (int row = 0; row < 2; ++row) {
      Pen p{s, col * c, row * c, c};
      p.Oval(5, 5, 27, 27, row ? kSideBlue : MakeRgb(210, 210, 204), row ? kSideBlueDark : kOutline, true);
      // The letter is c * 12 / 32 high but at least 8: 18 at 48 pixels, 12 at 32, and 8 instead of
      // 6 at 16.
      s.Text(RECT{col * c, row * c, col * c + c, row * c + c}, letter.c_str(), std::max(8, c * 12 / 32),
             row ? MakeRgb(255, 255, 255) : kOutline, true);
    }
  }
  // The last three columns have no letter and fill row 0 alone: a yellow disc, a pillbox and a red
  // cross.
  Pen extra0{s, 19 * c, 0, c};
  extra0.Oval(9, 9, 23, 23, MakeRgb(250, 220, 40), kOutline);
  Pen pill{s, 20 * c, 0, c};
  pill.Oval(8, 11, 24, 25, kConcrete, kOutline);
  pill.Box(12, 17, 20, 19, kOutline, kOutline);
  Pen ruin{s, 21 * c, 0, c};
  ruin.Seg(8, 8, 24, 24, MakeRgb(220, 40, 30), 3);
  ruin.Seg(24, 8, 8, 24, MakeRgb(220, 40, 30), 3);
  for (int piece = 0; piece < kBridgePieces; ++piece) {
    // Columns 0-8 hold the bridge pieces with their side-coloured line one row below; columns 9-17
    // hold the same shapes in the light brown of the pontoon decks.
    SegmentsFromCenter(s, piece * c, 2 * c, c, kBridgeMasks[piece], kOutline, c * 0.18 + 2);
    SegmentsFromCenter(s, piece * c, 2 * c, c, kBridgeMasks[piece], kConcrete, c * 0.18);
    SegmentsFromCenter(s, piece * c, 3 * c, c, kBridgeMasks[piece], kSideBlue, std::max(1.0, c * 0.08));
    SegmentsFromCenter(s, (9 + piece) * c, 2 * c, c, kBridgeMasks[piece], MakeRgb(170, 140, 96), c * 0.16);
  }
  s.SaveIndexedBmp(out.bitmapFolder + "land" + std::to_string(c) + "_mark.bmp");
}

// Two sheets in the same yellow: lines by direction mask, as in the road sheet with column 0
// empty, and short links by single direction.
void MakeSupplySheets(const PictureTargets& out, int c) {
  PictureCanvas lines(64 * c, c), links(6 * c, c);
  for (int m = 1; m < 64; ++m) SegmentsFromCenter(lines, m * c, 0, c, m, MakeRgb(250, 210, 40), std::max(1, c / 16));
  for (int d = 0; d < 6; ++d) {
    double ex, ey;
    EdgeMiddle(d, c, &ex, &ey);
    const int cx = d * c + c / 2, cy = c / 2;
    // A link starts 0.4 of the way out and ends at the edge, so the middle of the hex, and a
    // building drawn there, stays free.
    links.Line(int(cx + ex * 0.4), int(cy + ey * 0.4), int(cx + ex), int(cy + ey), MakeRgb(250, 210, 40),
               std::max(1, c / 12));
  }
  lines.SaveIndexedBmp(out.bitmapFolder + "hokyu" + std::to_string(c) + ".bmp");
  links.SaveIndexedBmp(out.bitmapFolder + "hokyu_build" + std::to_string(c) + ".bmp");
}

// Territory borders: 6 direction columns, 4 rows of border styles (plain,
// treaty, closed, open), drawn along the edge in the side colour.
void MakeBorderSheet(const PictureTargets& out, int c) {
  PictureCanvas s(6 * c, 4 * c);
  for (int style = 0; style < 4; ++style)
    for (int d = 0; d < 6; ++d) {
      for (int j = 0; j < c; ++j)
        for (int i = 0; i < c; ++i) {
          if (!InsideHex(i, j, c)) continue;
          const double depth = EdgeDepth(i, j, c, d);
          // At 48 pixels the closed border is 4.8 pixels deep and the others 3.5; at 16 pixels
          // they are almost alike with 1.6 and 1.5, and the darker colour tells them apart.
          const double thick = style == 2 ? c / 10.0 : c / 16.0 + 0.5;
          if (depth >= thick) continue;
          // Leaves out two of every four pixels along i + j; the open border below leaves out one
          // of three.
          if (style == 1 && (i + j) % 4 < 2) continue;  // treaty border dashed
          if (style == 3 && (i + j) % 3 == 0) continue;
          s.Set(d * c + i, style * c + j, style == 2 ? kSideBlueDark : kSideBlue);
        }
    }
  s.SaveIndexedBmp(out.bitmapFolder + "border" + std::to_string(c) + ".bmp");
}

void MakeSmallMapPictures(const PictureTargets& out) {
  // Mines: land tile and sea tile per band; 48 px at x 0, 32 at 96, 16 at 160.
  PictureCanvas mines(192, 48);
  // Listed in the order of kCellSizes, smallest first, though the large band lies leftmost. Two
  // tiles a band fill 96 + 64 + 32 = 192 pixels exactly.
  const int bandX[3] = {160, 96, 0};
  for (int k = 0; k < 3; ++k) {
    const int c = kCellSizes[k];
    for (int sea = 0; sea < 2; ++sea) {
      Pen p{mines, bandX[k] + sea * c, 0, c};
      p.Oval(11, 13, 21, 23, sea ? MakeRgb(40, 40, 48) : MakeRgb(90, 80, 60), MakeRgb(20, 20, 20));
      p.Seg(16, 9, 16, 13, MakeRgb(20, 20, 20), 1);
      p.Seg(10, 12, 12, 14, MakeRgb(20, 20, 20), 1);
      p.Seg(22, 12, 20, 14, MakeRgb(20, 20, 20), 1);
      p.Oval(15, 8, 17, 10, MakeRgb(230, 40, 30), MakeRgb(230, 40, 30), false);
    }
  }
  mines.SaveIndexedBmp(out.bitmapFolder + "jirai.bmp");

  // Pillbox pieces: 48 px at x 0, 32 at 48, 16 at 80; rows of c: plain,
  // framed, dim, dim framed, then the same at night.
  PictureCanvas pill(96, 8 * 48);
  const int pillX[3] = {80, 48, 0};
  for (int k = 0; k < 3; ++k) {
    const int c = kCellSizes[k];
    // All rows are drawn and framed before the next loop recolours them, so the frames are dimmed
    // and darkened together with the picture.
    for (int row = 0; row < 8; ++row) {
      Pen p{pill, pillX[k], row * c, c};
      p.Oval(8, 12, 24, 25, kConcrete, kOutline);
      p.Box(12, 17, 20, 19, kOutline, kOutline);
      if (row % 2) FrameHex(pill, pillX[k], row * c, c, 0, true);
    }
    for (int row = 0; row < 8; ++row)
      for (int j = 0; j < c; ++j)
        for (int i = 0; i < c; ++i) {
          Rgb v = pill.Get(pillX[k] + i, row * c + j);
          if (v == kKeyRgb) continue;
          // The row number is read as three switches: odd rows are framed, rows 2, 3, 6 and 7 are
          // dim, and rows from 4 on are night. Row 7 is therefore framed, dimmed and then turned
          // to night, in that order.
          if ((row / 2) % 2) v = DimColor(v);
          if (row >= 4) v = NightColor(v);
          pill.Set(pillX[k] + i, row * c + j, v);
        }
  }
  pill.SaveIndexedBmp(out.bitmapFolder + "tochika.bmp");

  // Explosion frames: 8 a band; 32 px bands at y 0 and 32, 16 px at
  // (0, 64) and (128, 64), 48 px at y 80 and 128.
  PictureCanvas bomb(384, 176);
  struct Band { int x, y, c; bool large; };
  // The bands must not overlap: eight 16-pixel frames take 128 pixels, so the second small band
  // starts at x 128, and the last large band ends at y 176, the height of the canvas.
  const Band bands[6] = {{0, 0, 32, false}, {0, 32, 32, true}, {0, 64, 16, false},
                         {128, 64, 16, true}, {0, 80, 48, false}, {0, 128, 48, true}};
  for (const Band& b : bands)
    for (int k = 0; k < 8; ++k) {
      Pen p{bomb, b.x + k * b.c, b.y, b.c};
      // The ball grows 3, 6, 9, 12 over the first four frames and then shrinks 12, 10, 8, 6. The
      // large version reaches 12 * 1.2 = 14.4 units, still inside the 16 from centre to border.
      const double grow = k < 4 ? 3 + k * 3.0 : 12 - (k - 4) * 2.0;
      const double r = grow * (b.large ? 1.2 : 0.9);
      // The core turns to smoke at frame 4 and the outer ring one frame later, so the fire dies
      // from the inside.
      const Rgb outer = k < 5 ? MakeRgb(240, 120, 30) : MakeRgb(110, 100, 96);
      const Rgb inner = k < 4 ? MakeRgb(255, 236, 120) : MakeRgb(150, 140, 130);
      p.Oval(16 - r, 16 - r, 16 + r, 16 + r, outer, outer, false);
      p.Oval(16 - r * 0.55, 16 - r * 0.55, 16 + r * 0.55, 16 + r * 0.55, inner, inner, false);
    }
  bomb.SaveIndexedBmp(out.bitmapFolder + "bomb.bmp");

  for (int c : kCellSizes) {
    PictureCanvas blast(8 * c, c);
    for (int k = 0; k < 8; ++k) {
      Pen p{blast, k * c, 0, c};
      // The radius grows steadily from 4 to 15.2 units in the last frame, which still fits the
      // cell.
      const double r = 4 + k * 1.6;
      p.Oval(16 - r, 16 - r, 16 + r, 16 + r, k < 6 ? MakeRgb(250, 150, 40) : MakeRgb(120, 110, 100), 0, false);
      p.Oval(16 - r / 2, 16 - r / 2, 16 + r / 2, 16 + r / 2, MakeRgb(255, 240, 160), 0, false);
    }
    blast.SaveIndexedBmp(out.bitmapFolder + "megabomb_" + std::to_string(c) + ".bmp");

    // Level badges: up (green arrow) at x 0, down (red arrow) at x c.
    PictureCanvas level(2 * c, c);
    Pen up{level, 0, 0, c}, down{level, c, 0, c};
    up.Poly({{16, 3}, {27, 15}, {20, 15}, {20, 28}, {12, 28}, {12, 15}, {5, 15}}, MakeRgb(60, 210, 80), kOutline);
    // The down arrow is the up arrow mirrored, each y replaced by 32 - y.
    down.Poly({{16, 29}, {27, 17}, {20, 17}, {20, 4}, {12, 4}, {12, 17}, {5, 17}}, MakeRgb(230, 60, 50), kOutline);
    level.SaveIndexedBmp(out.bitmapFolder + "Lvicon_" + std::to_string(c) + ".bmp");

    // Range tiles: 28 hex tints in a row, one file per overlay colour row.
    for (int k = 1; k <= 4; ++k) {
      PictureCanvas range(28 * c, c);
      for (int t = 0; t < 28; ++t) {
        // The density cycles with the tile number: every second, third or fourth pixel along i +
        // j, shifted by t. Tile 4 has 2 + 4 % 3 = 3 and so takes every third.
        for (int j = 0; j < c; ++j)
          for (int i = 0; i < c; ++i)
            if (InsideHex(i, j, c) && (i + j + t) % (2 + t % 3) == 0) range.Set(t * c + i, j, kSideBlueLight);
        HexRing(range, t * c, 0, c, kSideBlue, 1);
      }
      range.SaveIndexedBmp(out.bitmapFolder + "ecmint" + std::to_string(c) + "_" + std::to_string(k) + ".bmp");
    }
  }

  // Mask laid over troops in production (red is the key), the layer pips
  // (black key) and the production mark.
  PictureCanvas mask(48, 48, MakeRgb(255, 0, 0));
  for (int j = 0; j < 48; ++j)
    for (int i = 0; i < 48; ++i)
      if ((i + j) % 2 == 0) mask.Set(i, j, MakeRgb(40, 40, 40));
  mask.SaveIndexedBmp(out.bitmapFolder + "bridgemask.bmp");
  PictureCanvas layers(30, 9, 0);
  const Rgb layerColors[6] = {MakeRgb(200, 200, 255), MakeRgb(120, 180, 255), MakeRgb(120, 240, 240),
                              MakeRgb(140, 220, 90), MakeRgb(80, 140, 250), MakeRgb(40, 80, 200)};
  // Each layer has two pips: 3 pixels wide at steps of 4 in the upper row and 4 wide at steps of 5
  // below. The last lower pip ends at 5 * 5 + 4 = 29, inside the width of 30.
  for (int l = 0; l < 6; ++l) {
    layers.Fill(4 * l, 0, 4 * l + 3, 3, layerColors[l]);
    layers.Fill(5 * l, 4, 5 * l + 4, 8, layerColors[l]);
  }
  layers.SaveIndexedBmp(out.bitmapFolder + "maplayer.bmp");
  PictureCanvas seisan(12, 12);
  Pen gear{seisan, 0, 0, 12};
  gear.Oval(2, 2, 30, 30, MakeRgb(250, 200, 40), kOutline, false);
  gear.Oval(11, 11, 21, 21, MakeRgb(120, 90, 20), MakeRgb(120, 90, 20), false);
  seisan.SaveIndexedBmp(out.bitmapFolder + "seisan.bmp");
}

}  // namespace

// Writes the sheets of each zoom first, then the ones that have a single size or hold all zooms in
// one file. File names are appended directly to out.bitmapFolder, so it has to end with a path
// separator.
void GenerateMapPictures(const PictureRecipes& r, const PictureTargets& out) {
  for (int c : kCellSizes) {
    // Row 0 holds the plain tiles and row 1 the framed ones. The width comes from the number of
    // recipes but the column from the tile number, so the tile numbers must run from 0 without
    // gaps for the sheet to be full.
    PictureCanvas base(int(r.terrain.size()) * c, 2 * c);
    for (const TerrainRecipe& t : r.terrain)
      for (int framed = 0; framed < 2; ++framed) PaintTerrainTile(base, t.tile * c, framed * c, c, t, framed == 1);
    SaveWithVariants(base, out.bitmapFolder, "land" + std::to_string(c) + "_base", true);
    MakeBuildingSheet(r, out, c);
    MakeBridgeSheet(out, c);
    MakeRoadSheet(out, c);
    MakeBeachSheet(out, c);
    MakeEffectSheet(out, c);
    MakeMarkHexSheet(out, c);
    MakeMarkSheet(r, out, c);
    MakeSupplySheets(out, c);
    MakeBorderSheet(out, c);
  }
  MakeBlendMasks(r, out);
  MakeHexFrames(out);
  MakeSmallMapPictures(out);
}
