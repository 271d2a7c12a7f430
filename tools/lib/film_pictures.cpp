// The film folder's pictures: weapon pictures (projectiles, flashes),
// effect strips (explosions, smoke, splashes, trails), backgrounds, the
// absent side's frame picture; and the figures of the unit folder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/liveclash/live_clash_constants.h"
#include "game/liveclash/live_clash_tables.h"
#include "tools/lib/film_art.h"
#include "tools/lib/film_set.h"
#include "tools/lib/picture_set.h"

// Generates the film's bitmaps and writes them to the film and unit folders. GenerateFilmPictures
// paints weapons, effects, backgrounds and the absent side's window, then the unit figures from
// their recipes, and last, when a sheet prefix is given, writes the contact sheets and scene
// stills. Weapon pictures are grids whose cells are filled by painter functions on one shared
// canvas, while effect frames get a small canvas each and are copied into a strip. Noise is seeded
// from fixed numbers, so a repeated run draws the same shapes. The scene stills read the finished
// bitmaps back from disk and therefore have to come last.
void PaintFilmFigure(PictureCanvas& c, int x0, int y0, const FilmPictureRecipe& r, int frame);
void WriteFilmScenes(const std::string& filmFolder, const std::string& unitFolder, const std::string& prefix);

namespace {

using liveclash::kDepthPercent;

const Rgb kFire = MakeRgb(255, 170, 60);
const Rgb kHot = MakeRgb(255, 245, 200);
const Rgb kSmoke = MakeRgb(110, 108, 104);
// Shared by the sky and the ground of the land backgrounds; both must use the same value, since
// one stops where the other begins.
constexpr int kGroundHorizon = 66;

// ---- Projectiles, all pointing left (nose at the cell's left) ----

// A missile or rocket of length len along angle a (radians; 0 = left, up
// positive), its nose at (nx, ny), with exhaust flame of `flame` length.
void Missile(PictureCanvas& c, double nx, double ny, double len, double a, double flame, Rgb body, uint32_t seed) {
  // The tail lies at the nose plus (cos a, sin a) times len, as y grows downwards: at a = 0 it is
  // straight to the right, and at 30 degrees with len 40 it is 34.6 to the right and 20 below, so
  // the missile climbs to the left.
  const double dx = std::cos(a), dy = -std::sin(a);  // from tail to nose
  const double tx = nx + dx * len, ty = ny - dy * len;
  // The body is a ninth of the length thick, so 45 long gives 5, but never under 2 pixels, which
  // keeps the smallest depth columns visible.
  const double w = std::max(2.0, len / 9);
  FilmPen p(c, 0, 0, 1, 1, seed);
  const double nxp = -dy, nyp = dx;  // across the body
  // `along` counts from the tail: 0 is the tail and len comes back exactly to the nose.
  auto at = [&](double along, double across) {
    return std::pair<double, double>{tx - dx * along + nxp * across, ty + dy * along + nyp * across};
  };
  // The flame continues the body's line beyond the tail, with centres at 0 to 4/5 of its length
  // and a radius falling from 1.6 to 0.8 of the width. It comes before the body, which then covers
  // the front half of the first glow.
  for (int i = 0; i < 5; ++i)
    FilmGlow(c, tx + dx * flame * i / 5.0, ty - dy * flame * i / 5.0, w * (1.6 - i * 0.2),
             Mix(kHot, kFire, i / 4.0), 1.8);
  p.Poly({at(0, w / 2), at(len * 0.82, w / 2), at(len, 0), at(len * 0.82, -w / 2), at(0, -w / 2)}, body, 1.4, 0.6);
  p.Poly({at(0, w / 2), at(len * 0.18, w / 2), at(0, w * 1.5)}, Shade(body, 0.7));
  p.Poly({at(0, -w / 2), at(len * 0.18, -w / 2), at(0, -w * 1.5)}, Shade(body, 0.7));
  p.Poly({at(len * 0.82, w / 2), at(len, 0), at(len * 0.82, -w / 2)}, MakeRgb(190, 70, 56));
}

// A glowing shell: hot head, orange body fading back.
void Shell(PictureCanvas& c, double nx, double ny, double len, double a, double r) {
  const double dx = std::cos(a), dy = -std::sin(a);
  // Twenty-five overlapping glows make one streak. From head to tail the radius goes from 1.1 r to
  // 0.5 r and the strength from 1.9 to 0.9. The angle works as in Missile, so 0 puts the fading
  // end to the right.
  for (int i = 0; i <= 24; ++i) {
    const double f = i / 24.0;
    FilmGlow(c, nx + dx * len * f, ny - dy * len * f, r * (1.1 - 0.6 * f), Mix(kHot, kFire, f), 1.9 - f);
  }
}

// A muzzle or launch flash of radius r, frame phase 0-1 (grows then dies).
void Flash(PictureCanvas& c, double cx, double cy, double r, double phase, uint32_t seed) {
  PictureNoise n(seed);
  // Brightness climbs from 0 to 1 up to phase 0.3 and then falls back to 0 at phase 1; at 0.25 it
  // is about 0.83. The phase must stay within 0 to 1, or the value turns negative.
  const double life = phase < 0.3 ? phase / 0.3 : 1 - (phase - 0.3) / 0.7;
  // The size grows from half of r to r over the same first 0.3 and then stays, so the flash dies
  // by losing brightness and not by shrinking.
  const double rr = r * (0.5 + 0.5 * std::min(1.0, phase / 0.3));
  for (int i = 0; i < 7; ++i) {
    const double ang = n.Unit() * 6.28;
    const double d = rr * 0.55 * n.Unit();
    FilmGlow(c, cx + std::cos(ang) * d, cy + std::sin(ang) * d, rr * (0.45 + 0.3 * n.Unit()), Mix(kFire, kHot, life),
             1.2 + life);
  }
  // Smoke starts just after the peak. It drifts up with the phase and gets denser as the fire
  // fades: its opacity is 0.5 times (1 - 0.4 life), so 0.5 once the light is gone.
  if (phase > 0.35) {
    for (int i = 0; i < 5; ++i)
      FilmPuff(c, cx + (n.Unit() - 0.5) * rr, cy - phase * rr * 0.5 + (n.Unit() - 0.5) * rr * 0.6,
               rr * 0.35 * (0.6 + phase), Mix(kSmoke, MakeRgb(200, 196, 190), 0.5), 0.5 * (1 - life * 0.4), n);
  }
}

// ---- Explosions, smoke and water ----

// Frame t (0-1) of a fireball turning to smoke, centred at (cx, cy).
void Explosion(PictureCanvas& c, double cx, double cy, double r, double t, uint32_t seed, bool water) {
  PictureNoise n(seed);
  // The square root makes the ball swell fast and then slow down: 0.35 of full size at t = 0,
  // 0.675 at a quarter and 1 at the end.
  const double grow = 0.35 + 0.65 * std::sqrt(t);
  struct Blob { double ang, dist, size; };
  std::vector<Blob> blobs;
  // The clumps are drawn once and used for both smoke and fire, so the two share their places. As
  // they come first from the seed, frames painted with the same seed keep the same clumps and
  // differ just in growth and colour.
  for (int i = 0; i < 14; ++i) blobs.push_back({n.Unit() * 6.28, n.Unit(), 0.35 + 0.35 * n.Unit()});
  const Rgb smoke = water ? MakeRgb(220, 230, 236) : Mix(MakeRgb(70, 66, 62), MakeRgb(150, 146, 140), t);
  // Smoke grows behind the fire and rises.
  for (const Blob& b : blobs) {
    // Smoke spreads wider than the fire below and lifts by up to 0.35 r as t goes on, so it comes
    // out from behind the flames and rises clear of them.
    const double x = cx + std::cos(b.ang) * b.dist * r * 0.7 * grow, y = cy + std::sin(b.ang) * b.dist * r * 0.6 * grow - t * r * 0.35;
    // Opacity grows with t, but past 0.85 it is cut by (1 - t) * 5. In a strip of 8 frames the
    // seventh, at t = 6/7, keeps about 0.71 of it, and the last, at t = 1, has none, so the strip
    // ends empty.
    if (t > 0.15) FilmPuff(c, x, y, r * b.size * grow, smoke, std::min(1.0, 0.5 + t) * (t > 0.85 ? (1 - t) * 5 : 1), n);
  }
  // The fire is out from t of about 0.71 on. The same value also drives the colours and strengths
  // inside the block, which cool as it falls.
  const double fire = std::max(0.0, 1 - t * 1.4);
  if (fire > 0) {
    // Dark red at the rim, orange, then a white-yellow heart.
    for (const Blob& b : blobs) {
      const double x = cx + std::cos(b.ang) * b.dist * r * 0.55 * grow, y = cy + std::sin(b.ang) * b.dist * r * 0.5 * grow;
      FilmGlow(c, x, y, r * b.size * grow * 1.6, Mix(MakeRgb(200, 50, 20), MakeRgb(255, 140, 40), fire), 1.6 + fire);
    }
    for (int i = 0; i < 5; ++i)
      FilmGlow(c, cx + (n.Unit() - 0.5) * r * 0.4 * grow, cy + (n.Unit() - 0.5) * r * 0.3 * grow, r * 0.55 * grow,
               Mix(MakeRgb(255, 190, 70), kHot, fire), 1.4 + fire);
    // The time test sits in the loop condition, so the sparks vanish at half time. They fly near
    // the rim of the ball, and the 0.8 flattens their ring to match the wide shape of the blast.
    for (int i = 0; i < 12 && t < 0.5; ++i) {
      const double ang = n.Unit() * 6.28, d = r * (0.6 + 0.6 * t) * grow * (0.8 + 0.4 * n.Unit());
      FilmGlow(c, cx + std::cos(ang) * d, cy + std::sin(ang) * d * 0.8, 2.5, kHot, 2.5);  // sparks
    }
  }
}

// Frame t of a rising column of smoke with fire at its foot.
void SmokeColumn(PictureCanvas& c, double x, double bottom, double w, double h, double t, uint32_t seed) {
  PictureNoise n(seed);
  for (int i = 0; i < 10; ++i) {
    const double f = i / 10.0;
    // The column starts at 40 percent of its height and reaches all of it at t = 1. Since f stops
    // at 0.9, the topmost puff stays a tenth of h short, apart from the fixed 10 pixels of lift.
    const double y = bottom - f * h * (0.4 + 0.6 * t) - 10;
    const double r = w * (0.18 + 0.22 * f) * (0.7 + 0.3 * t);
    // The sideways bend depends on both height and time, so the column leans differently from
    // frame to frame and appears to wave.
    const double sway = std::sin(f * 3 + t * 2) * w * 0.08;
    FilmPuff(c, x + sway + (n.Unit() - 0.5) * w * 0.1, y, r, Mix(MakeRgb(46, 44, 42), MakeRgb(130, 128, 124), f),
             0.9 - 0.4 * f * t, n);
  }
  // The fire weakens steadily and is dropped at 0.8, when its strength is down to about 0.32. It
  // is painted after the smoke so that it shines through at the foot.
  if (t < 0.8)
    for (int i = 0; i < 4; ++i)
      FilmGlow(c, x + (n.Unit() - 0.5) * w * 0.3, bottom - 12 - n.Unit() * 10, w * 0.14, Mix(kFire, kHot, 0.3), 1.6 * (1 - t));
}

// Frame t of a water column or spray rising and falling back.
void Splash(PictureCanvas& c, double cx, double bottom, double w, double h, double t, uint32_t seed) {
  PictureNoise n(seed);
  // The height follows half a sine wave: nothing at t = 0, the peak near 0.42, and back down at
  // 0.83. The min holds it there, as a larger argument would push the water below its base.
  const double rise = std::sin(std::min(1.0, t * 1.2) * M_PI);
  for (int i = 0; i < 16; ++i) {
    // One random value sets height, size and tint together, so the low puffs are broad and white
    // while the high ones are small and blue.
    const double f = n.Unit();
    const double y = bottom - f * h * rise - 4;
    const double x = cx + (n.Unit() - 0.5) * w * (0.3 + 0.7 * t);
    FilmPuff(c, x, y, w * (0.08 + 0.1 * (1 - f)) * (0.6 + t), Mix(MakeRgb(250, 252, 255), MakeRgb(150, 190, 215), f * 0.6),
             0.95 - 0.5 * t, n);
  }
}

// A horizontal (or vertical) band of thin exhaust smoke.
void TrailBand(PictureCanvas& c, bool vertical, Rgb tint, uint32_t seed) {
  PictureNoise n(seed);
  const int len = vertical ? c.Height() : c.Width(), thick = vertical ? c.Width() : c.Height();
  for (int a = 0; a < len; ++a)
    for (int b = 0; b < thick; ++b) {
      // Distance from the middle line, scaled by half the thickness. In a 40 pixel band the
      // outermost rows come to 0.975 and are skipped, leaving the canvas as it was; in the 13 and
      // 16 pixel bands the edge rows reach 0.92 and 0.94, so those fill completely.
      const double across = std::abs(b - (thick - 1) / 2.0) / (thick / 2.0);
      if (across > 0.95) continue;
      // The brightness is a parabola across the band, rippled by a slow wave about 203 pixels long
      // and a little noise per pixel, so a long trail does not look like a flat bar.
      const double v = (1 - across * across) * (0.92 + 0.04 * std::sin(a * 0.031) + 0.04 * n.Unit());
      const Rgb col = Mix(Shade(tint, 0.75), MakeRgb(248, 246, 240), v);
      if (vertical) c.Set(b, a, col); else c.Set(a, b, col);
    }
}

// ---- The weapon-picture layouts ----

struct Cells {
  // x and y are the group's top left corner on the picture, w and h the size of one cell, across
  // and down the number of cells. Column and row restart at 0 in each group.
  int x, y, w, h, across, down;
  // What one cell shows: column and row inside the group.
  std::function<void(PictureCanvas&, int x, int y, int w, int h, int col, int row)> paint;
};

// Turns the table's percentages into factors. WriteFilmScenes scales the figures from the same
// table, so a shot in column n matches a unit standing in depth row n.
double ColumnScale(int col) { return col < 4 ? kDepthPercent[col] / 100.0 : 1.0; }

auto ShellCells(int launchRows) {
  return [launchRows](PictureCanvas& c, int x, int y, int w, int h, int col, int row) {
    const double s = ColumnScale(col);
    // The first rows show the launch flash and the rest the shell in flight. With four launch rows
    // the phases are 0.25, 0.40, 0.55 and 0.70, so the flash starts near its peak and fades.
    if (row < launchRows) {
      Flash(c, x + w * 0.25, y + h / 2.0, h * 0.45 * s * (1 + row * 0.3), 0.25 + row * 0.15, 11 + row);
      return;
    }
    // Even and odd rows differ in thickness, 0.9 against 1.1, so that switching between them makes
    // the shell flicker.
    Shell(c, x + 4, y + h / 2.0, (w - 12) * s, 0, h * 0.28 * s * (row % 2 ? 1.1 : 0.9));
  };
}
// Where a missile lies in its cell: centred, or with its nose in the
// top-left corner for the frames that are shown growing from that corner as
// the shot leaves the launcher.
enum class MissileAnchor { kCentred, kNoseCorner };

// A sea-skimmer in level flight: its flame ends at the cell's right edge,
// where its trail joins it, on the trail's middle line `centreY`.
auto SkimmerCells(Rgb body, int centreY) {
  return [body, centreY](PictureCanvas& c, int x, int y, int w, int, int, int row) {
    // The flame alternates between 28 and 40 percent of the body length by row, which gives the
    // flicker in flight.
    const double flameShare = row % 2 ? 0.4 : 0.28;
    // Dividing by 1 + flameShare keeps body and flame together at three quarters of the cell's
    // inner width. In an 80 pixel cell that is 57 pixels: 44.5 + 12.5 in even rows and 40.7 + 16.3
    // in odd ones.
    const double len = (w - 4) * 0.75 / (1 + flameShare);
    // The nose is worked out backwards from the right edge, so the flame ends 2 pixels inside the
    // cell whichever length it has; in an 80 pixel cell the nose then stands at x + 21.
    Missile(c, x + w - 2 - len * (1 + flameShare), y + centreY, len, 0, len * flameShare, body, 5 + row);
  };
}

auto MissileCells(double angleDeg, Rgb body, double lengthShare = 0.75,
                  MissileAnchor anchor = MissileAnchor::kCentred) {
  return [angleDeg, body, lengthShare, anchor](PictureCanvas& c, int x, int y, int w, int h, int col, int row) {
    // Columns past the fourth keep the fourth column's scale, so a six-column group does not jump
    // in size.
    const double a = angleDeg * M_PI / 180, s = ColumnScale(std::min(col, 3));
    // The absolute values make the fit below the same for climbing and diving flight, for which
    // just the slope counts.
    const double ca = std::abs(std::cos(a)), sa = std::abs(std::sin(a));
    // The longest line along the flight that fits the cell, with room for
    // the flame, so that no frame spills into its neighbour.
    const double fit = std::min(ca > 1e-3 ? (w - 2) / ca : 1e9, sa > 1e-3 ? (h - 2) / sa : 1e9);
    const double flameShare = row % 2 ? 0.4 : 0.28;
    // As for the skimmer, the total of body and flame stays fixed while the flame flickers. A
    // level missile in a 60 wide cell has a fit of 58; with a share of 0.8 and full scale the
    // total is 46.4, so 36.25 of body and 10.15 of flame.
    const double len = fit * lengthShare / (1 + flameShare) * s;
    const double total = len * (1 + flameShare);
    // Half the body's thickness plus a pixel, used to hold the nose off the corner so that its rim
    // is not cut.
    const double half = std::max(2.0, len / 9) / 2 + 1;
    const bool corner = anchor == MissileAnchor::kNoseCorner;
    // Centring uses the total with flame, not the body alone. With the nose in the corner the body
    // runs right and down, which fits just angles from 0 to 90 degrees; a negative angle would
    // carry the tail out over the cell's top edge.
    const double nx = corner ? x + half : x + w / 2.0 - std::cos(a) * total / 2;
    const double ny = corner ? y + half : y + h / 2.0 - std::sin(a) * total / 2;
    Missile(c, nx, ny, len, a, len * flameShare, body, 5 + row);
  };
}

void WeaponPicture(const std::string& folder, const char* name, int width, int height, const std::vector<Cells>& groups) {
  PictureCanvas c(width, height);
  // Painters get the cell's corner in picture coordinates and draw straight onto the shared
  // canvas. Nothing cuts them off at the cell's edge, so keeping within w × h is their own duty.
  for (const Cells& g : groups)
    for (int j = 0; j < g.down; ++j)
      for (int i = 0; i < g.across; ++i) g.paint(c, g.x + i * g.w, g.y + j * g.h, g.w, g.h, i, j);
  // The cleaning has to come after the last soft shape and before saving, because it is the glows
  // and puffs that leave nearly transparent pixels.
  FilmKeyClean(c);
  FilmSaveBmp(c, folder + name);
}

void WeaponPictures(const std::string& f) {
  const Rgb white = MakeRgb(226, 228, 222), olive = MakeRgb(150, 156, 120), grey = MakeRgb(170, 176, 182);
  // In these layouts the cells must add up to the picture's size: 4 × 60 by 6 × 16 gives 240 × 96.
  // Names listed together get the same picture.
  for (const char* n : {"wp01.bmp", "wp02.bmp", "wp03.bmp"}) WeaponPicture(f, n, 240, 96, {{0, 0, 60, 16, 4, 6, ShellCells(4)}});
  // Six level rows of 56 take 336 pixels, which is the y where the diving group starts, and its
  // two rows fill the rest to 448.
  for (const char* n : {"wp07.bmp", "wp25.bmp"})
    WeaponPicture(f, n, 240, 448,
                  {{0, 0, 60, 56, 4, 6, MissileCells(0, olive, 0.8)},
                   {0, 336, 60, 56, 4, 2, MissileCells(-45, olive, 0.8)}});
  WeaponPicture(f, "wp12.bmp", 240, 140,
                {{0, 0, 60, 16, 4, 4, MissileCells(0, white, 0.85)}, {0, 64, 60, 38, 4, 2, MissileCells(-32, white, 0.8)}});
  WeaponPicture(f, "wp04.bmp", 240, 136, {{0, 0, 60, 16, 4, 3, ShellCells(1)}, {0, 48, 60, 44, 4, 2, [](PictureCanvas& c, int x, int y, int w, int h, int, int) {
                                            Shell(c, x + 8, y + h - 8, w * 0.7, -0.6, 4);
                                          }}});
  auto bomb = [](PictureCanvas& c, int x, int y, int w, int h, int col, int row) {
    // The pen's origin is the middle of the cell, so the shape's points are plain offsets and the
    // bomb turns around its centre.
    FilmPen p(c, x + w / 2.0, y + h / 2.0, 1, 1, row);
    // The rows turn the bomb by 0, 25, 50 and then 80 degrees, the last step breaking the even
    // series. Columns 2 and 3 shorten it by 15 percent, but its half width stays at 5.
    const double a = (row < 3 ? row * 25.0 : 80.0) * M_PI / 180;
    const double len = w * 0.55 * (col < 2 ? 1 : 0.85);
    const double dx = std::cos(a) * len / 2, dy = std::sin(a) * len / 2;
    const double ox = -std::sin(a) * 5, oy = std::cos(a) * 5;
    p.Poly({{-dx + ox, -dy + oy}, {dx * 0.7 + ox, dy * 0.7 + oy}, {dx, dy}, {dx * 0.7 - ox, dy * 0.7 - oy}, {-dx - ox, -dy - oy}},
           MakeRgb(74, 80, 64));
    p.Poly({{dx * 0.7 + ox, dy * 0.7 + oy}, {dx + ox * 1.8, dy + oy * 1.8}, {dx - ox * 1.8, dy - oy * 1.8}, {dx * 0.7 - ox, dy * 0.7 - oy}},
           MakeRgb(60, 64, 52));
    (void)h;
  };
  for (const char* n : {"wp05.bmp", "wp06.bmp"}) WeaponPicture(f, n, 240, 176, {{0, 0, 60, 44, 4, 4, bomb}});
  // Water-column pieces (rows of 40 from the top of the column down) and,
  // below them, the torpedo.
  WeaponPicture(f, "wp16.bmp", 40, 376,
                {{0, 0, 40, 40, 1, 9, [](PictureCanvas& c, int x, int y, int w, int h, int, int row) {
                    // Each piece has its own seed, so the rows differ although they share one
                    // painter. Row 0 gets smaller puffs, which tapers the top of the column.
                    PictureNoise n(row + 3);
                    for (int i = 0; i < 9; ++i)
                      FilmPuff(c, x + w * (0.3 + 0.4 * n.Unit()), y + h * n.Unit(), w * (row == 0 ? 0.22 : 0.3),
                               Mix(MakeRgb(250, 252, 255), MakeRgb(160, 196, 220), n.Unit() * 0.5), 0.95, n);
                  }},
                 {0, 360, 40, 16, 1, 1, MissileCells(0, MakeRgb(70, 76, 80), 0.9)}});
  // The four columns run through phases 0.20 to 0.65, from the growing flash past its peak into
  // the fading, smoking part.
  auto flashes = [](PictureCanvas& c, int x, int y, int w, int h, int col, int row) {
    Flash(c, x + w / 2.0, y + h / 2.0, w * 0.5 * (row ? 1.0 : 0.8), 0.2 + 0.15 * col, 3 + row + col);
  };
  WeaponPicture(f, "wp22.bmp", 48, 24, {{0, 0, 12, 12, 4, 2, flashes}});
  WeaponPicture(f, "wp28.bmp", 48, 24, {{0, 0, 12, 12, 4, 2, flashes}});
  // Eight rows cover the whole life from phase 0 to 1. The first row has a half-size glow in its
  // dullest colour, and in the last the glow is down to that again, with smoke over it.
  auto cannon = [](PictureCanvas& c, int x, int y, int w, int h, int col, int row) {
    Flash(c, x + w * 0.45, y + h / 2.0, std::min(w, h) * 0.48 * ColumnScale(std::min(col, 3)), row / 7.0, 21 + row);
  };
  WeaponPicture(f, "wp29.bmp", 240, 400, {{0, 0, 60, 50, 4, 8, cannon}});
  WeaponPicture(f, "wp23.bmp", 240, 400, {{0, 0, 60, 50, 4, 8, cannon}});
  // Two groups of different cell size share this picture. Each has a single column, so both are
  // painted at the scale of column 0.
  WeaponPicture(f, "wp24.bmp", 118, 400, {{0, 0, 64, 50, 1, 8, cannon}, {64, 0, 54, 42, 1, 8, cannon}});
  WeaponPicture(f, "wp27.bmp", 160, 160,
                {{0, 0, 80, 40, 2, 2, MissileCells(30, white, 0.75, MissileAnchor::kNoseCorner)},
                 {0, 80, 80, 40, 2, 2, MissileCells(30, white)}});
  const struct { const char* n; double a; } climbers[] = {{"wp08.bmp", 34}, {"wp10.bmp", 27}, {"wp09.bmp", 18}, {"wp11.bmp", 18}, {"wp33.bmp", 45}};
  // The upper half shows the missile rising straight up, the lower half the same missile tilted to
  // its own climb angle with its nose in the corner.
  for (const auto& m : climbers)
    WeaponPicture(f, m.n, 160, 320, {{0, 0, 80, 80, 2, 2, MissileCells(90, white, 0.6)}, {0, 160, 80, 80, 2, 2, MissileCells(m.a, white, 0.7, MissileAnchor::kNoseCorner)}});
  WeaponPicture(f, "wp13.bmp", 160, 80, {{0, 0, 80, 40, 2, 2, MissileCells(28, grey, 0.75, MissileAnchor::kNoseCorner)}});
  WeaponPicture(f, "wp14.bmp", 160, 80, {{0, 0, 80, 40, 2, 2, MissileCells(30, olive, 0.75, MissileAnchor::kNoseCorner)}});
  WeaponPicture(f, "wp32.bmp", 480, 160,
                {{0, 0, 80, 80, 2, 2, MissileCells(27, white, 0.7, MissileAnchor::kNoseCorner)},
                 {160, 0, 80, 80, 2, 2, MissileCells(-90, white, 0.7)},
                 {320, 0, 80, 80, 2, 2, MissileCells(90, white, 0.7)}});
  WeaponPicture(f, "wp30.bmp", 160, 480,
                {{0, 0, 80, 80, 2, 2, MissileCells(45, grey, 0.7, MissileAnchor::kNoseCorner)},
                 {0, 160, 80, 80, 2, 2, MissileCells(-27, grey, 0.7)}, {0, 320, 80, 80, 2, 2, SkimmerCells(grey, 14)}});
  WeaponPicture(f, "wp31.bmp", 160, 480,
                {{0, 0, 80, 80, 2, 2, MissileCells(27, white, 0.7, MissileAnchor::kNoseCorner)},
                 {0, 160, 80, 80, 2, 2, MissileCells(-45, white, 0.7)}, {0, 320, 80, 80, 2, 2, SkimmerCells(white, 32)}});
  WeaponPicture(f, "wp26.bmp", 240, 88,
                {{0, 0, 60, 44, 4, 1, MissileCells(45, olive, 0.8, MissileAnchor::kNoseCorner)},
                 {0, 44, 60, 44, 4, 1, MissileCells(-90, olive, 0.8)}});
  for (const char* n : {"wp18.bmp", "wp19.bmp", "wp20.bmp", "wp21.bmp"})
    WeaponPicture(f, n, 360, 44,
                  {{0, 0, 60, 44, 2, 1, MissileCells(90, white, 0.85)}, {120, 0, 60, 44, 2, 1, MissileCells(45, white, 0.85, MissileAnchor::kNoseCorner)},
                   {240, 0, 60, 44, 2, 1, MissileCells(-40, white, 0.85)}});
  // The groups end at x 360 and the last cell starts at 480, so the 120 pixels between them stay
  // undrawn. That cell holds a dark body tipping into spray instead of a missile.
  WeaponPicture(f, "wp37.bmp", 540, 44,
                {{0, 0, 60, 44, 2, 1, MissileCells(90, white, 0.85)}, {120, 0, 60, 44, 2, 1, MissileCells(45, white, 0.85, MissileAnchor::kNoseCorner)},
                 {240, 0, 60, 44, 2, 1, MissileCells(-40, white, 0.85)},
                 {480, 0, 60, 44, 1, 1, [](PictureCanvas& c, int x, int y, int w, int h, int, int) {
                    FilmPen p(c, x, y, 1, 1, 9);
                    p.Poly({{14, 34}, {38, 10}, {50, 18}, {26, 42}}, MakeRgb(60, 66, 70));
                    PictureNoise n(4);
                    for (int i = 0; i < 6; ++i) FilmPuff(c, x + 30 + i * 4, y + 34 + i, 3, MakeRgb(200, 220, 235), 0.8, n);
                    (void)w, (void)h;
                  }}});
  // The left half of the upper row stays undrawn, as the missile group starts at x 120; the
  // torpedo has its own 40 × 16 cell below it at y 60.
  WeaponPicture(f, "wp38.bmp", 240, 76,
                {{120, 0, 60, 60, 2, 1, MissileCells(45, white, 0.85, MissileAnchor::kNoseCorner)}, {0, 60, 40, 16, 1, 1, MissileCells(0, MakeRgb(70, 76, 80), 0.9)}});
  for (const char* n : {"wp15.bmp", "wp17.bmp"}) WeaponPicture(f, n, 160, 16, {{0, 0, 40, 16, 4, 1, MissileCells(0, MakeRgb(72, 78, 84), 0.9)}});
  // Four depth columns of the launch, then the two frames that come in.
  WeaponPicture(f, "wp35.bmp", 360, 44,
                {{0, 0, 60, 44, 6, 1, MissileCells(45, white, 0.85, MissileAnchor::kNoseCorner)}});
  WeaponPicture(f, "wp36.bmp", 480, 8, {{0, 0, 480, 8, 1, 1, [](PictureCanvas& c, int x, int y, int w, int h, int, int) {
                                           for (int i = 0; i < w; ++i)
                                             for (int j = 0; j < h; ++j) {
                                               // The 3.5 is the middle between rows 3 and 4 of 8,
                                               // so the beam is symmetrical. The value runs from
                                               // 0.125 at the centre to 0.875 at the edges, and the
                                               // whole bar is filled.
                                               const double d = std::abs(j - 3.5) / 4;
                                               c.Set(x + i, y + j, Mix(MakeRgb(90, 200, 255), MakeRgb(245, 255, 255), 1 - d));
                                             }
                                         }}});
  WeaponPicture(f, "wp40.bmp", 32, 16, {{0, 0, 16, 16, 2, 1, [](PictureCanvas& c, int x, int y, int, int, int col, int) {
                                          FilmPen p(c, x, y, 1, 1, 2);
                                          // The second cell narrows the box by one pixel on both
                                          // sides, from 10 to 8 wide, around the same centre, so
                                          // it seems to turn.
                                          p.Box(3 + col, 3, 13 - col, 13, MakeRgb(60, 64, 60));
                                          p.Box(3 + col, 6, 13 - col, 8, MakeRgb(170, 150, 60));
                                        }}});
  WeaponPicture(f, "wp34.bmp", 8, 8, {{0, 0, 8, 8, 1, 1, [](PictureCanvas& c, int x, int y, int, int, int, int) {
                                        FilmGlow(c, x + 4, y + 4, 4, kHot, 2.5);
                                      }}});
  // The heavy bomber's fly-over.
  PictureCanvas bomber(404, 149);
  // A recipe built in place lets the unit painter draw this picture too. Its 220 × 160 design is
  // scaled by about 1.84 across and 0.93 down, so the plane comes out longer and flatter than as a
  // unit.
  FilmPictureRecipe big{0, "", "bigplane", 404, 149, MakeRgb(70, 76, 84), 1};
  PaintFilmFigure(bomber, 0, 0, big, 0);
  FilmKeyClean(bomber);
  FilmSaveBmp(bomber, f + "wp39.bmp");
}

// ---- Effect strips: frames one below the other ----

void Strip(const std::string& f, const char* name, int w, int h, int frames,
           const std::function<void(PictureCanvas&, int y, double t, int frame)>& paint, int perRow = 1) {
  // Rounds up, so a last row may be partly empty: 16 frames at 3 per row need 6 rows and leave two
  // cells unused.
  const int rows = (frames + perRow - 1) / perRow;
  PictureCanvas c(w * perRow, h * rows);
  for (int i = 0; i < frames; ++i) {
    PictureCanvas cell(w, h);
    // Each frame has a canvas of its own, so soft shapes that reach over the edge cannot stain the
    // next frame. The time runs from 0 to 1 with both ends included; a single frame gets 0, which
    // avoids dividing 0 by 0.
    paint(cell, 0, frames > 1 ? i / double(frames - 1) : 0, i);
    c.Blit((i % perRow) * w, (i / perRow) * h, cell, RECT{0, 0, w, h});
  }
  FilmKeyClean(c);
  FilmSaveBmp(c, f + name);
}

void EffectPictures(const std::string& f) {
  {
    PictureCanvas t(800, 13);
    // The bands set hard pixels and use no soft drawing, so they are saved without FilmKeyClean.
    TrailBand(t, false, MakeRgb(200, 196, 188), 1);
    FilmSaveBmp(t, f + "ef02a.bmp");
    PictureCanvas v(16, 800);
    TrailBand(v, true, MakeRgb(210, 206, 198), 2);
    FilmSaveBmp(v, f + "ef02b.bmp");
    const struct { const char* n; Rgb tint; } bands[] = {{"ef02c.bmp", MakeRgb(190, 188, 184)},
                                                           {"ef02d.bmp", MakeRgb(215, 210, 200)},
                                                           {"ef02g.bmp", MakeRgb(180, 176, 170)},
                                                           {"ef02e.bmp", MakeRgb(205, 205, 210)},
                                                           {"ef02f.bmp", MakeRgb(196, 190, 180)}};
    // Counts on after the seeds 1 and 2 used above, so no two bands share their noise.
    int seed = 3;
    for (const auto& b : bands) {
      PictureCanvas c(800, 40);
      TrailBand(c, false, b.tint, seed++);
      FilmSaveBmp(c, f + b.n);
    }
  }
  // Returns a painter for Strip that holds a copy of `scale`, as the outer call is over by the
  // time it runs. The seed changes with the frame, so the flash is reshuffled in each one.
  auto flash = [](double scale) {
    return [scale](PictureCanvas& c, int, double t, int frame) {
      Flash(c, c.Width() / 2.0, c.Height() * 0.55, std::min(c.Width(), c.Height()) * 0.5 * scale, t, 40 + frame);
    };
  };
  Strip(f, "ef03a.bmp", 60, 40, 8, flash(0.9));
  Strip(f, "ef03b.bmp", 34, 29, 4, flash(1.0));
  Strip(f, "ef03c.bmp", 60, 40, 8, flash(0.9));
  Strip(f, "ef03d.bmp", 70, 48, 8, flash(1.0));
  Strip(f, "ef03e.bmp", 72, 75, 8, flash(0.95));
  Strip(f, "ef03g.bmp", 58, 60, 8, flash(0.95));
  Strip(f, "ef10b.bmp", 100, 47, 8, [](PictureCanvas& c, int, double t, int frame) {
    Splash(c, 50, 46, 90, 44, t, 60 + frame);
    // With 8 frames this covers the first five, up to t = 4/7; after that just the water is left.
    if (t < 0.6) Flash(c, 50, 32, 26, t, 61 + frame);
  });
  // The seed repeats every third frame, so frames 0, 3 and 6 grow from the same clumps. The
  // smaller side of the picture sets the radius, which keeps the blast inside wide and tall strips
  // alike.
  auto boom = [](double size, bool water) {
    return [size, water](PictureCanvas& c, int, double t, int frame) {
      Explosion(c, c.Width() / 2.0, c.Height() * 0.55, std::min(c.Width(), c.Height()) * 0.45 * size, t, 70 + frame % 3, water);
    };
  };
  auto smoke = [](PictureCanvas& c, int, double t, int frame) {
    SmokeColumn(c, c.Width() / 2.0, c.Height() - 2, c.Width() * 0.8, c.Height() * 0.9, t, 80 + frame % 2);
    // The column opens with a burst in frames 0 to 2 of 8. Doubling t runs it faster, up to 4/7,
    // so it is still burning when it is dropped and the column's own fire carries on.
    if (t < 0.3) Explosion(c, c.Width() / 2.0, c.Height() * 0.8, c.Width() * 0.3, t * 2, 81, false);
  };
  Strip(f, "ef04a.bmp", 140, 160, 8, smoke);
  Strip(f, "ef04b.bmp", 110, 120, 8, smoke);
  Strip(f, "ef04c.bmp", 70, 70, 8, smoke);
  Strip(f, "ef05a.bmp", 156, 88, 8, boom(1.0, false));
  Strip(f, "ef05b.bmp", 156, 88, 8, boom(0.9, false));
  Strip(f, "ef06.bmp", 76, 105, 8, [](PictureCanvas& c, int, double t, int frame) {
    Splash(c, 38, 104, 60, 100, t, 90 + frame);
    // Frames 0 to 2 of 8 get the hit itself at doubled speed; it is painted over the water so that
    // it glows through the spray.
    if (t < 0.4) Explosion(c, 38, 90, 22, t * 2, 91, false);
  });
  Strip(f, "ef07.bmp", 136, 110, 8, [](PictureCanvas& c, int, double t, int frame) {
    PictureNoise n(95 + frame);
    Explosion(c, 68, 60, 40, t, 96, true);
    // Spread and height are multiplied by t, so the drops start in one point at the centre and
    // burst outwards.
    for (int i = 0; i < 20; ++i)
      FilmPuff(c, 68 + (n.Unit() - 0.5) * 100 * t, 60 - n.Unit() * 50 * t, 3 + 3 * n.Unit(), MakeRgb(200, 230, 245), 0.8, n);
  });
  Strip(f, "ef08a.bmp", 200, 120, 8, boom(1.1, false));
  Strip(f, "ef08b.bmp", 152, 95, 8, boom(1.0, false));
  auto blast = [](PictureCanvas& c, int, double t, int frame) {
    // Four bursts stand 32 apart, each 0.08 further on than its left neighbour, so the row goes
    // off from right to left. The min is needed because Explosion's fade-out would turn negative
    // beyond 1.
    for (int i = 0; i < 4; ++i) Explosion(c, 20 + i * 32.0, 30, 16, std::min(1.0, t + i * 0.08), 100 + frame % 2 + i, false);
  };
  Strip(f, "ef09a.bmp", 138, 48, 8, blast);
  Strip(f, "ef09b.bmp", 138, 48, 8, blast);
  Strip(f, "ef11.bmp", 28, 28, 8, [](PictureCanvas& c, int, double t, int frame) { Splash(c, 14, 27, 24, 26, t, 110 + frame); });
  Strip(f, "ef12.bmp", 140, 80, 15, [](PictureCanvas& c, int, double t, int frame) {
    PictureNoise n(120 + frame);
    const Rgb dust = MakeRgb(150, 126, 90);
    // The 0.9 stops the sine short of its end, at about 0.31, so the dust peaks near t = 0.37 and
    // then hangs in the air instead of falling back to the ground.
    for (int i = 0; i < 12; ++i)
      FilmPuff(c, 70 + (n.Unit() - 0.5) * 110 * (0.3 + t), 74 - n.Unit() * 50 * std::sin(std::min(1.0, t * 1.5) * M_PI * 0.9),
               6 + 10 * t, dust, 0.9 - 0.5 * t, n);
  }, 3);
  Strip(f, "ef13.bmp", 140, 80, 16, [](PictureCanvas& c, int, double t, int frame) { Splash(c, 70, 78, 110, 74, t, 130 + frame); }, 3);
}

// ---- Backgrounds ----

struct Sky {
  Rgb top, horizon;
};
void PaintSky(PictureCanvas& c, int x0, int width, int horizon, const Sky& sky, PictureNoise& n, int clouds) {
  // Fills just the rows above the horizon, and the horizon must not be 0, since it divides. The
  // exponent 1.3 holds the upper colour longer and moves the paling towards the horizon.
  for (int y = 0; y < horizon; ++y)
    for (int x = x0; x < x0 + width; ++x) c.Set(x, y, Mix(sky.top, sky.horizon, std::pow(y / double(horizon), 1.3)));
  for (int i = 0; i < clouds; ++i) {
    const double cx = x0 + n.Unit() * width, cy = 20 + n.Unit() * (horizon * 0.7);
    const double r = 14 + 20 * n.Unit();
    // Six puffs lie side by side, centred on cx by the 2.5, with outer centres 3.5 r apart. The
    // sine lifts them unevenly so that the cloud gets a ragged outline.
    for (int k = 0; k < 6; ++k)
      FilmPuff(c, cx + (k - 2.5) * r * 0.7, cy + std::sin(k * 1.7) * r * 0.2, r * (0.6 + 0.4 * n.Unit()),
               Mix(MakeRgb(255, 255, 255), sky.horizon, 0.15), 0.55, n);
  }
}

void PaintGround(PictureCanvas& c, int horizon, const TerrainRecipe& t, PictureNoise& n) {
  const int w = c.Width(), h = c.Height();
  const Rgb haze = MakeRgb(190, 205, 220);
  // Far hills.
  double phase = n.Unit() * 10;
  for (int x = 0; x < w; ++x) {
    // Two waves of different length make the ridge irregular. Its top lies between horizon - 18
    // and horizon + 1; in the latter case the loop below draws nothing and the hills have a gap.
    const int hill = int(horizon - 4 - 9 * (0.5 + 0.5 * std::sin(x * 0.011 + phase)) - 5 * std::sin(x * 0.037 + phase * 2));
    for (int y = hill; y < horizon; ++y) c.Set(x, y, Mix(t.accent, haze, 0.55));
  }
  for (int y = horizon; y < h; ++y) {
    // 0 at the horizon and nearly 1 at the bottom edge. It fades the haze out and brightens the
    // ground towards the viewer.
    const double depth = (y - horizon) / double(h - horizon);
    for (int x = 0; x < w; ++x) {
      Rgb g = Mix(Mix(t.ground, haze, 0.35 * (1 - depth)), t.accent, 0.12 * (n.Unit()));
      g = Shade(g, 0.92 + 0.16 * depth + 0.05 * std::sin(x * 0.05 + y * 0.3));
      c.Set(x, y, g);
    }
  }
  // The pattern picks one kind of scenery. A name that matches none is accepted and leaves plain
  // ground with its detail.
  const std::string& p = t.pattern;
  auto tree = [&](double x, double y, double s, Rgb col) {
    FilmPen pen(c, 0, 0, 1, 1, uint32_t(x));
    pen.Poly({{x, y - 22 * s}, {x + 9 * s, y}, {x - 9 * s, y}}, col, 1.3, 0.6);
  };
  if (p == "forest" || p == "jungle" || p == "sparse" || p == "snowforest") {
    // The trees stand on the first rows below the horizon and reach up over hills and sky, so they
    // have to follow both.
    const int count = p == "sparse" ? 40 : 140;
    for (int i = 0; i < count; ++i) tree(n.Unit() * w, horizon + 2 + n.Unit() * 14, 0.45 + n.Unit() * 0.35, p == "snowforest" ? MakeRgb(60, 96, 76) : t.accent);
  } else if (p == "city" || p == "village" || p == "pillbox" || p == "ruins") {
    for (int x = 0; x < w;) {
      // The height is capped at horizon - 4 so that no roof leaves the top of the picture. The
      // width starts at 20, which also guarantees that the loop moves on.
      const int bw = 20 + n.Below(40), bh = std::min(horizon - 4, (p == "city" ? 20 : 8) + n.Below(p == "city" ? 36 : 12));
      FilmPen pen(c, 0, 0, 1, 1, uint32_t(x));
      pen.Box(x, horizon - bh, x + bw, horizon + 4, Mix(t.accent, haze, 0.3), 1.2, 0.8);
      for (int wy = horizon - bh + 6; wy < horizon - 4; wy += 8)
        for (int wx = x + 4; wx < x + bw - 4; wx += 7) c.Set(wx, wy, MakeRgb(230, 230, 200));
      x += bw + n.Below(10);
    }
  } else if (p == "mountain" || p == "peak" || p == "volcano" || p == "cliff" || p == "glacier") {
    for (int i = 0; i < 6; ++i) {
      // The peak's height is capped so that its top stays at least 6 pixels below the picture's
      // edge. The snow cap is a second triangle from the same summit over the top fifth.
      const double cx = n.Unit() * w, hh = std::min(horizon - 6.0, 30 + n.Unit() * 40), ww = 90 + n.Unit() * 100;
      FilmPen pen(c, 0, 0, 1, 1, uint32_t(i));
      pen.Poly({{cx - ww, double(horizon + 6)}, {cx, horizon - hh}, {cx + ww, double(horizon + 6)}}, Mix(t.accent, haze, 0.2), 1.2, 0.7);
      pen.Poly({{cx - ww * 0.2, horizon - hh * 0.8}, {cx, horizon - hh}, {cx + ww * 0.2, horizon - hh * 0.8}}, MakeRgb(240, 244, 248), 1.1, 0.9);
    }
  } else if (p == "water" || p == "sea" || p == "ocean" || p == "river" || p == "shallows" || p == "marsh") {
    // Starts 20 rows below the horizon and lightens short dashes in every third row. The read is
    // clamped to the last column because a dash begun near the right edge runs up to 9 pixels
    // further.
    for (int y = horizon + 20; y < h; y += 3)
      for (int x = n.Below(30); x < w; x += 20 + n.Below(40))
        for (int k = 0; k < 10; ++k) c.Set(x + k, y, Mix(c.Get(std::min(w - 1, x + k), y), MakeRgb(240, 248, 255), 0.5));
  }
  // Ground detail: tufts, stones, furrows.
  for (int i = 0; i < 500; ++i) {
    const int x = n.Below(w), y = horizon + 4 + n.Below(h - horizon - 4);
    const double depth = (y - horizon) / double(h - horizon);
    // Marks are 1 to 3 pixels wide, growing with nearness, as depth stays under 1.
    const int s = 1 + int(depth * 3);
    // The tone is read from the first pixel each time, which the first step has already darkened.
    // The first pixel therefore ends at 0.8 of the ground's tone and the others at about 0.64.
    for (int k = 0; k < s; ++k) c.Set(x + k, y, Shade(c.Get(x, y), 0.8));
  }
}

void PaintSea(PictureCanvas& c, int x0, int width, int horizon, int frame, Rgb deep, PictureNoise& n, bool night) {
  (void)night;
  for (int y = horizon; y < c.Height(); ++y) {
    const double depth = (y - horizon) / double(c.Height() - horizon);
    for (int x = x0; x < x0 + width; ++x) {
      // Counting from x0 gives each frame of a strip the same pattern at its own place, so just
      // `frame` moves it. The first wave advances a quarter turn per frame and closes after four.
      const double wave = std::sin((x - x0) * (0.05 + 0.02 * depth) * (1 - depth * 0.5) + y * 0.9 + frame * M_PI / 2) *
                          std::sin((x - x0) * 0.013 + y * 0.21 - frame * 0.8);
      // Just crests above 0.72 turn pale. The product of two sines reaches at most 1, so the white
      // share tops out at about 0.62.
      Rgb col = Mix(Mix(MakeRgb(130, 170, 200), deep, std::sqrt(depth)), MakeRgb(240, 250, 255), std::max(0.0, wave - 0.72) * 2.2);
      c.Set(x, y, Shade(col, 0.95 + 0.1 * wave));
    }
  }
  // The spots come from the noise generator, so a caller that reseeds it alike for each frame gets
  // the foam in the same places. Dashes lengthen towards the viewer: 60 rows below the horizon
  // they are 16 pixels long.
  for (int i = 0; i < 60; ++i) {
    const int x = x0 + n.Below(width), y = horizon + 10 + n.Below(c.Height() - horizon - 12);
    const int len = 6 + (y - horizon) / 6;
    for (int k = 0; k < len; ++k) c.Set(x + ((k + frame * 3) % len), y, MakeRgb(236, 246, 252));
  }
}

void Backgrounds(const std::string& dataFolder, const std::string& f) {
  const PictureRecipes recipes = ReadPictureRecipes(dataFolder);
  // Falls back to the second terrain entry when no recipe has the tile, and throws if there are
  // fewer than two. It returns a copy, so the result does not depend on the list.
  auto terrain = [&recipes](int tile) -> TerrainRecipe {
    for (const TerrainRecipe& t : recipes.terrain)
      if (t.tile == tile) return t;
    return recipes.terrain.at(1);
  };
  const Sky day{MakeRgb(70, 120, 196), MakeRgb(196, 218, 238)};
  const Sky high{MakeRgb(30, 70, 150), MakeRgb(150, 190, 230)};
  std::vector<std::string> done;
  for (int number = 0; number < liveclash::kBackgroundCount; ++number) {
    const std::string name = LiveClashBackgroundFile(number);
    // Several numbers may name the same file. The first one decides the scene and the seed, and
    // later ones are skipped so that they do not overwrite it.
    if (std::find(done.begin(), done.end(), name) != done.end()) continue;
    done.push_back(name);
    PictureNoise n(uint32_t(number) * 97 + 5);
    const bool animated = LiveClashIsAnimatedSea(number);
    // An animated sea keeps its frames side by side, each one window wide; the other backgrounds
    // are a single picture.
    PictureCanvas c(animated ? liveclash::kWindowWidth * liveclash::kSeaFrames : liveclash::kBackgroundWidth,
                    liveclash::kWindowHeight, 0);
    // Number 62 is painted as a sea too but stands still, so it becomes one frame over the full
    // width.
    if (animated || number == 62) {
      const Rgb deep = number == 63 ? MakeRgb(10, 40, 70) : number == 57 ? MakeRgb(30, 70, 80) : MakeRgb(16, 56, 100);
      const int frames = animated ? liveclash::kSeaFrames : 1, fw = animated ? liveclash::kWindowWidth : c.Width();
      for (int k = 0; k < frames; ++k) {
        // Made anew inside the loop with the same seed, so clouds and foam keep their places in
        // all frames. A generator shared between the frames would make them jump.
        PictureNoise same(uint32_t(number) * 13);
        PaintSky(c, k * fw, fw, 110, day, same, 5);
        PaintSea(c, k * fw, fw, 110, k, deep, same, false);
      }
    } else if (number == liveclash::kBackgroundUnderWater) {
      for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
          // Two slow waves multiplied give slanting bands of light; their negative parts are cut
          // off, and the last factor fades them out towards row 300.
          const double ray = std::max(0.0, std::sin(x * 0.021 + y * 0.012) * std::sin(x * 0.007)) * (1 - y / 300.0);
          c.Set(x, y, Mix(Mix(MakeRgb(30, 110, 150), MakeRgb(6, 26, 48), y / 300.0), MakeRgb(120, 200, 220), ray * 0.35));
        }
      for (int x = 0; x < c.Width(); ++x)
        for (int y = 280 + int(6 * std::sin(x * 0.02)); y < 300; ++y) c.Set(x, y, MakeRgb(60, 62, 48));
      for (int i = 0; i < 80; ++i) FilmPuff(c, n.Unit() * 960, n.Unit() * 280, 1 + 2 * n.Unit(), MakeRgb(150, 210, 230), 0.6, n);
    } else if (number == liveclash::kBackgroundAir || number == liveclash::kBackgroundAirLow) {
      // The low view puts the horizon at 230 and has land below it, while the high view is sky
      // down to row 300.
      const bool low = number == liveclash::kBackgroundAirLow;
      PaintSky(c, 0, c.Width(), low ? 230 : 300, low ? day : high, n, 18);
      if (low) PaintGround(c, 230, terrain(2), n);
      // The scrolling sky repeats: the right edge meets the left one.
      for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < 40; ++x) c.Set(c.Width() - 40 + x, y, Mix(c.Get(c.Width() - 40 + x, y), c.Get(x, y), x / 40.0));
    } else if (number == liveclash::kBackgroundSecondScene) {
      PaintSky(c, 0, c.Width(), 160, day, n, 8);
      PaintSea(c, 0, c.Width(), 160, 0, MakeRgb(16, 56, 100), n, false);
    } else {
      // The horizon stands high: the figures' depth rows reach up to y 32.
      const TerrainRecipe t = terrain(number + 1);
      // The sky has to come first, because the ground's hills, trees and buildings rise above the
      // horizon and are painted over it.
      PaintSky(c, 0, c.Width(), kGroundHorizon, day, n, 5);
      PaintGround(c, kGroundHorizon, t, n);
    }
    FilmSaveBmp(c, f + name);
  }
}

// The absent side's window: a dark plotting screen with nothing on it.
void FramePicture(const std::string& f) {
  PictureCanvas c(liveclash::kWindowWidth, liveclash::kWindowHeight, MakeRgb(12, 22, 18));
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      // Distance from the centre at (250, 150), scaled so that the corners, 291.5 away, come out
      // at about 1 and get the darkest tone.
      const double d = std::hypot(x - 250.0, y - 150.0) / 290;
      c.Set(x, y, Mix(MakeRgb(20, 52, 36), MakeRgb(4, 10, 8), d));
      if ((x % 50 == 0 || y % 50 == 0)) c.Set(x, y, MakeRgb(40, 90, 60));
    }
  // Half-degree steps suit these radii: the largest ring is about 754 pixels around, so 720 points
  // lie barely a pixel apart and the line looks closed.
  for (int r : {40, 80, 120})
    for (int i = 0; i < 720; ++i)
      c.Set(int(250 + r * std::cos(i * M_PI / 360)), int(150 + r * std::sin(i * M_PI / 360)), MakeRgb(60, 140, 90));
  // Six rows from y 6 down, each a pixel shorter at both ends and 10 percent darker than the one
  // before, shade the upper edge like a bevel.
  for (int i = 0; i < 6; ++i) c.Fill(6 + i, 6 + i, 494 - i, 7 + i, Shade(MakeRgb(120, 130, 124), 1.0 - i * 0.1));
  RECT box{0, 120, 500, 180};
  c.Text(box, "識別不能", 28, MakeRgb(120, 220, 150), true, MakeRgb(10, 30, 20));
  FilmSaveBmp(c, f + "frame2.bmp");
}

}  // namespace

void GenerateFilmPictures(const std::string& dataFolder, const FilmRecipes& recipes, const std::string& filmFolder,
                          const std::string& unitFolder, const std::string& sheet) {
  if (!sheet.empty()) FilmSheetBegin(1);
  // The groups are named even without a sheet. Each call has to come before the pictures that
  // belong to it, as saving a picture is what files it under the current group.
  FilmSheetGroup("weapons", 1);
  WeaponPictures(filmFolder);
  FilmSheetGroup("effects", 1);
  EffectPictures(filmFolder);
  // Backgrounds go onto the sheet at a third of their size, since they are far wider than the
  // other pictures.
  FilmSheetGroup("backgrounds", 3);
  Backgrounds(dataFolder, filmFolder);
  FramePicture(filmFolder);
  FilmSheetGroup("figures", 1);
  for (const FilmPictureRecipe& r : recipes.pictures) {
    // The suffix decides how many frames are stacked: h gives 4, p and a give 2, s gives 3, and
    // the rest give 1. A painter with more phases than this would have them left out.
    const int frames = r.suffix == "h" ? 4 : r.suffix == "p" || r.suffix == "a" ? 2 : r.suffix == "s" ? 3 : 1;
    PictureCanvas c(r.width, r.height * frames);
    // The frames are painted from 0 upwards, which the submarine painter needs, since its tint for
    // frame 0 covers the whole canvas.
    for (int i = 0; i < frames; ++i) PaintFilmFigure(c, 0, i * r.height, r, i);
    FilmKeyClean(c);
    char name[32];
    // Number 9001 with suffix p becomes 9001p.bmp. WriteFilmScenes opens its figures by such fixed
    // names, so a change of the pattern has to be made there as well.
    std::snprintf(name, sizeof name, "%04d%s.bmp", r.number, r.suffix.c_str());
    FilmSaveBmp(c, unitFolder + name);
  }
  // The stills are built from files written above, so they come after all painting is done.
  if (!sheet.empty()) {
    FilmSheetWrite(sheet);
    WriteFilmScenes(filmFolder, unitFolder, sheet);
  }
}

namespace {

// Reads back one of our own 24-bit pictures (for the scene previews).
std::vector<Rgb> ReadOwnBmp(const std::string& path, int* w, int* h) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string here and is caught by the length test
  // below.
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Puts four bytes together with the lowest first. The casts to uint8_t matter because a plain
  // char may be negative and would fill the upper bits. It does not check its range, so it is
  // called after the length test.
  auto u32 = [&b](size_t at) {
    return uint32_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
  };
  // 54 bytes are the two headers of a plain BMP, 14 and 40, with the pixels directly behind them.
  // Width and height sit at offsets 18 and 22.
  if (b.size() < 54) throw std::runtime_error("cannot read back " + path);
  *w = int(u32(18));
  *h = int(u32(22));
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and occupy 12.
  const int stride = (*w * 3 + 3) & ~3;
  std::vector<Rgb> px(size_t(*w) * *h);
  for (int y = 0; y < *h; ++y)
    for (int x = 0; x < *w; ++x) {
      // The file stores the bottom row first, so rows are turned over here, and its colours come
      // as blue, green, red.
      const size_t at = 54 + size_t(*h - 1 - y) * stride + size_t(x) * 3;
      px[size_t(y) * *w + x] = MakeRgb(uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at]));
    }
  return px;
}

// A picture copied keyed, scaled by percent, mirrored when asked.
void Place(PictureCanvas& c, const std::vector<Rgb>& px, int w, int sx, int sy, int sw, int sh, int x, int y, int percent,
           bool mirror) {
  // Sizes are rounded down, which keeps the source positions computed below inside the sw × sh
  // area.
  const int dw = sw * percent / 100, dh = sh * percent / 100;
  for (int j = 0; j < dh; ++j)
    for (int i = 0; i < dw; ++i) {
      // Takes the nearest source pixel without blending, as blending would mix the key into the
      // edges. Mirrored, the first target column reads the last source one: 160 wide at 50
      // percent, i = 0 reads column 158.
      const int u = sx + (mirror ? dw - 1 - i : i) * 100 / percent, v = sy + j * 100 / percent;
      const Rgb p = px[size_t(v) * w + u];
      // The comparison is exact, so the key has to come back from the file unchanged.
      if (p != kKeyRgb) c.Set(x + i, y + j, p);
    }
}

}  // namespace

// Three stills of a show as the film lays it out (defender's window on the
// right, the attacker's mirrored on the left), to look at scale and facing.
void WriteFilmScenes(const std::string& filmFolder, const std::string& unitFolder, const std::string& prefix) {
  struct Scene {
    const char* name;
    const char* background;
    // The attacker's and defender's views wrap within this width, so an animated background
    // contributes its first frame alone.
    int backgroundFrameWidth;
    const char* figure;
    // Just the first frame of the figure's strip is shown, so this is one frame's height and not
    // the file's.
    int frameH;
    // Top left corners in the right-hand window. `rows` gives the depth row for the entry at the
    // same index, so both lists need the same length.
    std::vector<std::pair<int, int>> at;
    std::vector<int> rows;
  };
  const std::vector<Scene> scenes = {
      {"scene_ground", "bg00.bmp", 500, "9020.bmp", 80,
       {{20, 162}, {252, 146}, {92, 144}, {122, 129}, {348, 128}, {378, 113}, {52, 62}, {116, 48}, {284, 46}, {348, 32}},
       {0, 0, 1, 1, 2, 2, 3, 3, 3, 3}},
      {"scene_air", "bg56.bmp", 500, "9001p.bmp", 80,
       {{324, 186}, {20, 186}, {164, 180}, {60, 168}, {316, 162}, {180, 152}, {34, 138}, {340, 135}, {228, 127}, {84, 120}},
       {0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"scene_sea", "bg49.bmp", 500, "9071.bmp", 130, {{140, 100}}, {0}},
  };
  for (const Scene& s : scenes) {
    int bw = 0, bh = 0, fw = 0, fh = 0;
    const std::vector<Rgb> bg = ReadOwnBmp(filmFolder + s.background, &bw, &bh);
    const std::vector<Rgb> fig = ReadOwnBmp(unitFolder + s.figure, &fw, &fh);
    PictureCanvas c(1010, 300, MakeRgb(0, 0, 0));
    for (int side = 0; side < 2; ++side) {
      // Two windows of 500 with a gap of 10 make up the 1010 wide still.
      const int x0 = side == 0 ? 0 : 510;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 500; ++x) c.Set(x0 + x, y, bg[size_t(y) * bw + (side == 0 ? x : (x + 37) % s.backgroundFrameWidth)]);
      // Runs backwards because the lists start with the nearest units, which must be painted last
      // to cover those behind. The cast to int lets the counter go below 0 and end the loop, also
      // for an empty list.
      for (int i = int(s.at.size()) - 1; i >= 0; --i) {
        const int pct = kDepthPercent[s.rows[i]];
        const int w = fw * pct / 100;
        // Mirrors the position about the window's middle, taking the scaled width into account: a
        // figure 160 wide at x 20 moves to 320, leaving the same 20 pixels at the other side.
        const int x = side == 1 ? s.at[i].first : 500 - w - s.at[i].first;  // the attacker's side is mirrored
        Place(c, fig, fw, 0, 0, fw, s.frameH, x0 + x, s.at[i].second, pct, side == 0);
      }
    }
    c.SavePng(prefix + s.name + ".png", kKeyRgb);
  }
}
