/*
 * Works out what a shot looks like at a given frame, in the window it leaves and in the one it
 * reaches, and draws it. The planners switch on the shooter's animation kind and return a list of
 * picture pieces without drawing or changing any state. The step functions draw that list and play
 * each cue once for a figure, marked by bits in the shooter's figure flags. A shot typically
 * leaves leftwards from the muzzle and comes in from the left edge of the other window. The
 * remaining functions draw bursts, splashes and one large overflight.
 */
#include "game/liveclash/live_clash_choreography.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_sound.h"

using namespace liveclash;

// Pieces without width or height are dropped, and so are those that come when the list is full.
// Callers rely on the first: a shot clipped to the distance flown, such as min(d, 60) at d = 0,
// adds nothing.
void LiveClashShot::Sprite(LiveClashShotPicture picture, int x, int y, int width, int height, int sourceX,
                           int sourceY) {
  if (width <= 0 || height <= 0 || count >= kMaxPieces) return;
  pieces[count++] = {picture, false, x, y, width, height, sourceX, sourceY, 16, 0};
}

// The level runs from 1 to 16. At 0 or less nothing is added, which is how a faded trail
// disappears, and more than 16 is cut to 16.
void LiveClashShot::Blend(LiveClashShotPicture picture, int x, int y, int width, int height, int sourceX,
                          int sourceY, int level) {
  if (width <= 0 || height <= 0 || level <= 0 || count >= kMaxPieces) return;
  pieces[count++] = {picture, true, x, y, width, height, sourceX, sourceY, std::min(level, 16), 0};
}

void LiveClashShot::Fill(int x, int y, int width, int height, uint16_t colour) {
  if (width <= 0 || height <= 0 || count >= kMaxPieces) return;
  pieces[count++] = {kShotFill, false, x, y, width, height, 0, 0, 16, colour};
}

namespace {

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

constexpr int kTrailHeight = 13;
// A further shift in pixels for each depth row, which certain kinds add to the scaled muzzle; row
// 3 moves by (-8, -7).
constexpr int kRowOffset[kDepthRows][2] = {{0, 0}, {-2, -2}, {-4, -4}, {-8, -7}};
// The water backgrounds, where shells throw up water instead of dust.
constexpr std::initializer_list<int> kWaterBackgrounds = {13, 14, 15, 28, 29, 53, 54, 55, 56, 57, 58, 62, 63};

int Scale(int row) { return kDepthPercent[std::clamp(row, 0, kDepthRows - 1)]; }
// Cuts towards zero, while MuzzleOf adds 50 to round: 30 at 85 percent is 25 here and 26 there.
int Scaled(int v, int row) { return v * Scale(row) / 100; }

struct Point {
  int x, y;
};
Point MuzzleOf(const LiveClashCombatantState& s, int x, int y, int row) {
  const int k = Scale(row);
  return {x + (k * s.muzzleX + 50) / 100, y + (k * s.muzzleY + 50) / 100};
}

// Levels of a trail t' frames after launch.
int FadingLevel(int t) { return t < 16 ? 16 : std::max(0, (15 - t) * 2 / 3 + 12); }
// Holds 16 up to frame 16, drops to 10 at 17 and reaches 0 at 27. FadingLevel drops to 12 at 16,
// loses two levels every three frames and reaches 0 at 33.
int ShortLevel(int t) { return t <= 16 ? 16 : std::max(0, 27 - t); }

// A straight trail behind a shot, `length` long from x, its far end read
// from the right of the trail picture.
void Trail(LiveClashShot& p, int x, int y, int length, int level) {
  // Reading from kLiveClashMaxTrail - length keeps the right end of the picture at the trail's far
  // end while it grows. A negative length becomes 0 and draws nothing.
  length = std::clamp(length, 0, kLiveClashMaxTrail);
  p.Blend(kShotExtra0, x, y, length, kTrailHeight, kLiveClashMaxTrail - length, 0, level);
}

// The same standing upright under a rising shot, from its nose down.
void VerticalTrail(LiveClashShot& p, int x, int y, int length, int level) {
  p.Blend(kShotExtra0, x, y, kTrailHeight, std::clamp(length, 0, kLiveClashMaxTrail), 0, 0, level);
}

// Pieces along the climbing path, each a step further back and down, as
// many as the shot has travelled (at most `total` pixels).
void SteppedTrail(LiveClashShot& p, int x, int y, int pieceWidth, int pieceHeight, int up, int total, int travelled,
                  int source, int level) {
  if (level <= 0 || pieceWidth <= 0) return;
  // Whole pieces only: 195 pixels travelled in pieces of 20 give 9, as long as neither cap is
  // reached. The source column is held back below so that the last pieces still read inside the
  // trail picture.
  const int pieces = std::clamp(travelled, 0, std::min(total, kLiveClashMaxTrail)) / pieceWidth;
  for (int i = 0; i < pieces; ++i)
    p.Blend(kShotExtra0, x + i * pieceWidth, y + i * up, pieceWidth, pieceHeight,
            std::min(source + i * pieceWidth, kLiveClashMaxTrail - pieceWidth), 0, level);
}

void Frame(LiveClashShot& p, int x, int y, int w, int h, int sx, int sy) { p.Sprite(kShotWeapon, x, y, w, h, sx, sy); }

// A strip of eight flash frames, one below the other, three local frames
// each.
void Flash(LiveClashShot& p, LiveClashShotPicture picture, int x, int y, int w, int h, int frame) {
  // A frame outside 0 to 7 draws nothing, so callers can pass t / 3 without an end test; the flash
  // is then over at t = 24.
  if (frame >= 0 && frame < 8) p.Sprite(picture, x, y, w, h, 0, frame * h);
}

// Accelerating distance after t' frames at speed factor k.
int Accelerated(double k, int t) { return int(std::pow(k * 1.3 * t, 2)); }

// One climbing kind's numbers. dx and dy are pixels a frame before the factor 1.3; behind and off
// place the trail's first piece relative to the missile's corner; up is the step down from piece
// to piece; frameRowBase is the first of the two picture rows that alternate.
struct Climb {
  double dx, dy;
  int pieceWidth, pieceHeight, up, total, behind, off;
  int frameRowBase;
};

// Moves the missile left and up in a straight line, showing no more of it than the distance
// covered. With dx 15 and dy 10, t = 4 gives 78 and 52 pixels, so a 78 by 52 part is drawn with
// three trail pieces of width 20. Rows above 0 share the second picture column.
void ClimbingMissile(LiveClashShot& p, Point m, int t, int row, const Climb& k) {
  const int dx = int(1.3 * k.dx * t), dy = int(1.3 * k.dy * t);
  const int w = std::min(dx, 80), h = std::min(std::max(dy, 1), 80);
  const int col = std::min(row, 1);
  Frame(p, m.x - dx, m.y - dy - h / 2, w, h, col * 80, (k.frameRowBase + t % 2) * 80);
  SteppedTrail(p, m.x - dx + k.behind, m.y - dy + k.off, k.pieceWidth, k.pieceHeight, k.up, k.total, dx, 0,
               ShortLevel(t));
}

// The rocket of a submerged or surface launch breaking out and rising.
void SecondStage(LiveClashShot& p, int f, LiveClashShotPicture rocket, LiveClashShotPicture flash) {
  // Starts at the fixed point (230, 240), whichever figure fired. At f = 3 the rocket has moved 42
  // pixels each way and shows 42 by 42 of its picture. The flag set at the end makes
  // LiveClashFireStep play the second cue.
  const int d = int(14.3 * f);
  p.Sprite(rocket, 230 - d, 240 - d, std::min(d, 60), std::min(d, 44), f % 2 ? 180 : 120, 0);
  Flash(p, flash, 180, 195, 100, 47, f / 3);
  p.secondStage = true;
}

// The muzzle offsets of kinds whose record carries two: the low halves
// against an opponent in the air, the high halves otherwise.
Point SplitMuzzle(const LiveClashCombatantState& s, const LiveClashCombatantState& o) {
  const bool air = o.background == kBackgroundAir;
  // Unsigned copies make the shift plain, and the int16_t casts below bring the sign back:
  // 0x0014FFF6 holds -10 in its low half and 20 in its high half.
  const uint32_t mx = uint32_t(s.muzzleX), my = uint32_t(s.muzzleY);
  if (air) return {int16_t(mx & 0xFFFF), int16_t(my & 0xFFFF)};
  return {int16_t(mx >> 16), int16_t(my >> 16)};
}

// Adds the pieces of a fired shot at frame t. The row indexes kRowOffset, so it must already be
// clamped, as LiveClashPlanFire does. Where a width is min(d, 60) or similar, the shot slides out
// of the muzzle nose first: at d = 41 it covers the 41 pixels left of it, and from 60 on it is
// whole.
void PlanShot(LiveClashShot& p, const LiveClashCombatantState& s, const LiveClashCombatantState& o, int attackerKind,
              int t, int x, int y, int row, bool wide) {
  const int kind = s.animationKind;
  const Point m = MuzzleOf(s, x, y, row);
  const int col = row;
  const int near = std::min(row, 1);  // routines that know only rows 0 and 1
  // Accelerated squares this factor, so one and a half times as much in the wide window gives 2.25
  // times the distance: 160 pixels instead of 71 at t = 5.
  const double k = wide ? 1.95 : 1.3;
  const double rocketK = wide ? 1.5 : 1.0;
  switch (kind) {
    case 1:
    case 2: {
      const int d = Accelerated(k, t);
      Frame(p, m.x - d, m.y - 8, 60, 16, col * 60, (4 + t % 2) * 16);
      // A trail of twice the distance runs on past the muzzle. Figure kind 5 gets the single
      // distance, so its trail ends within the scaled 42 pixels of the muzzle.
      Trail(p, m.x - d + Scaled(42, row), m.y - 6, s.figureKind == 5 ? d : 2 * d, FadingLevel(t));
      break;
    }
    case 3: {
      const int ox = kRowOffset[row][0], oy = kRowOffset[row][1];
      // For eight frames the shot drops from 0 to 4 pixels while its picture goes from frame 1 to
      // 4. The flight then counts from u = 0, so the acceleration and the trail start there.
      if (t <= 7) {
        Frame(p, m.x + ox, m.y + oy + 5 * t / 8 - 8, 60, 16, col * 60, (3 * t + 12) / 8 * 16);
      } else {
        const int u = t - 8, d = Accelerated(k, u);
        Frame(p, m.x + ox - d, m.y + oy - 3, 60, 16, col * 60, (4 + u % 2) * 16);
        Trail(p, m.x + ox - d + 42, m.y + oy - 1, 2 * d, FadingLevel(u));
      }
      break;
    }
    case 6:
    case 8: {
      // The same drop and turn over sixteen frames: the top goes from 28 to 21 pixels above the
      // muzzle, picture frames 1 to 4, and the flight goes on at 20 above.
      if (t <= 15) {
        Frame(p, m.x, m.y + t / 2 - 28, 60, 56, col * 60, (3 * t + 24) / 16 * 56);
      } else {
        const int u = t - 16, d = Accelerated(rocketK, u);
        Frame(p, m.x - d, m.y - 20, 60, 56, col * 60, (4 + u % 2) * 56);
        Trail(p, m.x - d + 42, m.y, 2 * d, FadingLevel(u));
      }
      break;
    }
    case 7: {
      const int d = Accelerated(rocketK, t);
      Frame(p, m.x - d, m.y - 9, 60, 16, col * 60, (2 + t % 2) * 16);
      Trail(p, m.x - d + 42, m.y - 7, s.figureKind == 5 ? d : 2 * d, FadingLevel(t));
      break;
    }
    case 9: {
      const int v = wide ? 38 : 32;
      const int d = int(1.3 * v * t);
      Frame(p, m.x - d, m.y - 8, std::min(d, 60), 16, col * 60, (1 + t % 2) * 16);
      // Negative until the shot has flown further than the scaled 42 pixels; Trail turns that into
      // 0, so no trail shows before then.
      const int single = d - Scaled(42, row);
      Trail(p, m.x - d + Scaled(42, row), m.y - 6, s.figureKind == 5 ? single : 2 * single, ShortLevel(t));
      Flash(p, kShotExtra1, m.x - 42, m.y - 10, 34, 29, t / 3);
      break;
    }
    case 11:
    case 12: {
      // Stays in place up to frame 20, then falls with growing speed while drifting right. Ten
      // frames later it is 10 pixels across, 30 down and on the second picture.
      if (t <= 20) {
        Frame(p, m.x, m.y, 60, 44, col * 60, 0);
      } else {
        const int a = t - 20;
        Frame(p, m.x + a, m.y + int(0.3 * a * a), 60, 44, col * 60, std::min(a / 10, 2) * 44);
      }
      break;
    }
    case 13: Frame(p, m.x, m.y + 10 * t, 40, 16, 0, 360); break;
    case 16:
    case 17:
    case 18:
    case 23:
    case 24:
    case 25:
    case 26: {
      // Just a muzzle flash: 16 frames switching between two pictures every other frame, or 6
      // frames for kind 26, three on each picture. Kind 23 takes its muzzle and its picture column
      // by whether the opponent is in the air.
      if (kind == 26 ? t >= 6 : t >= 16) break;
      Point mo{s.muzzleX, s.muzzleY};
      int sourceColumn = kind == 26 ? 12 : 0;
      if (kind == 23) {
        mo = SplitMuzzle(s, o);
        if (o.background == kBackgroundAir) sourceColumn = 12;
      }
      int fx = x + Scaled(mo.x, row), fy = y + Scaled(mo.y, row);
      if (In(kind, {17, 23, 25})) fx += kRowOffset[row][0], fy += kRowOffset[row][1];
      const int frame = kind == 26 ? t / 3 : (t / 2) % 2;
      p.Sprite(kShotWeapon, fx - 6, fy - 6, 12, 12, sourceColumn, frame * 12);
      break;
    }
    case 19:
    case 21: {
      if (t / 2 < 8) Frame(p, m.x - 50 + kRowOffset[near][0], m.y - 25 + kRowOffset[near][1], 60, 50, near * 60, (t / 2) * 50);
      if (kind == 21) {
        const int d = int(36.4 * t);
        // The dot covers 36.4 pixels a frame and is last drawn at t = 16, at 582 pixels.
        if (d < 600) p.Sprite(kShotExtra0, m.x - d, m.y - 2, 4, 4, 2, 2);
      }
      break;
    }
    case 22:
    case 27:
    case 61:
    case 63: {
      if (t / 2 >= 8) break;
      Point at = m;
      if (kind == 27) {
        const Point mo = SplitMuzzle(s, o);
        at = {x + (Scale(row) * mo.x + 50) / 100, y + (Scale(row) * mo.y + 50) / 100};
      }
      // The smaller flash serves the rows behind the first and the kinds 61 and 63. An attacker of
      // kind 63 brings it to the defender's flash as well, which is why attackerKind is passed in.
      const bool small = row >= 1 || kind == 61 || kind == 63 || attackerKind == 63;
      const int w = small ? 54 : 64, h = small ? 42 : 50;
      const int sx = row >= 1 ? -1 : 0, sy = row >= 1 ? 3 : 0;
      Frame(p, at.x - w + sx, at.y - h / 2 + sy, w, h, small ? 64 : 0, (t / 2) * h);
      break;
    }
    case 31: {
      const int d = int(20.8 * t);
      // Pictures 0 to 3 once in order, then 2 and 3 in turn.
      const int frame = t < 4 ? t : 2 + t % 2;
      Frame(p, m.x - d, m.y - 8, std::min(d, 60), 16, near * 60, frame * 16);
      Trail(p, m.x - d + 60, m.y - 6, 16 * t, FadingLevel(t));
      break;
    }
    case 32: {
      static constexpr int kOffset[2][2] = {{0, 0}, {-3, -2}};
      const int dx = int(22.1 * t), dy = int(13 * t);
      const int mx = m.x + kOffset[near][0], my = m.y + kOffset[near][1];
      Frame(p, mx - dx, my - dy - 20, std::min(dx, 80), std::min(dy, 40), near * 80, (t % 2) * 40);
      SteppedTrail(p, mx - dx + 60, my - dy, 17, 25, 10, 640, dx, 663, t < 13 ? 16 : 24 - t);
      break;
    }
    case 36: ClimbingMissile(p, m, t, row, {15, 10, 20, 26, 14, 640, 42, -5, 2}); break;
    case 40: ClimbingMissile(p, m, t, row, {16, 8, 20, 24, 10, 700, 46, -10, 2}); break;
    case 38:
    case 42: ClimbingMissile(p, m, t, row, {18, 6, 24, 20, 8, 744, 52, 0, 2}); break;
    case 44: ClimbingMissile(p, m, t, row, {18, 18, 14, 26, 14, 560, 72, -13, 2}); break;
    case 53:
    case 58: ClimbingMissile(p, m, t, row, {16, 8, 20, 24, 10, 700, 80, -1, 0}); break;
    case 56: ClimbingMissile(p, m, t, row, {16, 16, 14, 32, 14, 560, 50, -4, 0}); break;
    case 51:
    case 52: {
      const bool salvo = kind == 52;
      // Start frames of the three rounds of kind 52. Each round's flight counts from its own
      // start, and a round not yet due is skipped; kind 51 uses the first entry alone.
      static constexpr int kLate[3] = {0, 9, 15};
      static constexpr int kOffset[3][2] = {{0, 0}, {-2, -2}, {2, 2}};
      for (int i = 0; i < (salvo ? 3 : 1); ++i) {
        const int u = t - kLate[i];
        if (u < 0) continue;
        const int dx = int(22.1 * u), dy = int((salvo ? 13 : 11.7) * u);
        const int mx = m.x + kOffset[i][0], my = m.y + kOffset[i][1];
        Frame(p, mx - dx, my - dy - 20, std::min(dx, 80), std::min(std::max(dy, 1), 40), near * 80, (u % 2) * 40);
        const int level = salvo ? (u <= 12 ? 16 : 28 - u) : ShortLevel(u);
        SteppedTrail(p, mx - dx + 60, my - dy, salvo ? 17 : 20, salvo ? 25 : 24, 10, 680, dx, 680, level);
      }
      // Flash picture for each step of three frames. It starts over from picture 1 at frames 12
      // and 21 and runs to its end the third time; after frame 41 nothing is drawn.
      static constexpr int kSalvoFlash[14] = {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7};
      const int step = t / 3;
      const int frame = salvo ? (step < 14 ? kSalvoFlash[step] : -1) : step;
      const bool front = row == 0;
      Flash(p, kShotExtra2, m.x + (front ? -36 : -43), m.y + (front ? -43 : -50), 58, 60, frame);
      break;
    }
    case 62:
    case 66:
    case 68:
    case 70:
    case 72: {
      // Kind 72 ends its launch picture at frame 30; the others fly on. The muzzle is added
      // unscaled in this group, whatever the row.
      if (kind == 72 && t >= 30) break;
      const int d = int(14.3 * t);
      const int mx = x + s.muzzleX, my = y + s.muzzleY;
      Frame(p, mx - d, my - d, std::min(d, 60), std::min(d, 44), (t % 2) * 60 + 120, 0);
      SteppedTrail(p, mx - d + 40, my - d + 30, 14, 32, 14, 560, d, 546, ShortLevel(t));
      Flash(p, kShotExtra1, mx - 36, my - 43, 72, 75, t / 3);
      break;
    }
    case 37:
    case 39:
    case 41:
    case 43:
    case 45:
    case 54: {
      // Rises straight up by 26 pixels a frame. The height is clipped to the distance, so the
      // missile grows out of the muzzle, whole from the fourth frame after t = 0.
      const int d = 26 * t;
      const int h = std::min(d, 80);
      if (kind == 54)
        Frame(p, m.x - 40, m.y - d, 80, h, t % 2 ? 400 : 320, 0);
      else
        Frame(p, m.x - 40, m.y - d, 80, h, near * 80, (t % 2) * 80);
      VerticalTrail(p, m.x - 6, m.y - d + 42, d, ShortLevel(t));
      break;
    }
    case 67:
    case 69:
    case 71:
    case 73: {
      if (kind == 73 && t >= 30) break;
      const int d = int(20.8 * t);
      const int mx = x + s.muzzleX, my = y + s.muzzleY;
      Frame(p, mx - 30, my - d, 60, std::min(d, 44), t % 2 ? 60 : 0, 0);
      VerticalTrail(p, mx - 6, my - d + 40, d, ShortLevel(t));
      Flash(p, kShotExtra1, mx - 28, my - 40, 70, 48, t / 3);
      break;
    }
    case 57:
    case 59: {
      // Flies almost level, 20.8 pixels left and 1.3 up a frame. Its size is not clipped to the
      // distance, so it is drawn whole from the first frame.
      const int d = int(20.8 * t), up = int(1.3 * t);
      Frame(p, m.x - d, m.y - up - 40, 80, 80, 0, (4 + t % 2) * 80);
      Trail(p, m.x - d + 80, m.y - up - 40 + (kind == 57 ? 8 : 26), d, FadingLevel(t));
      break;
    }
    case 76:
    case 77:
    case 78:
    case 79: {
      // Kinds 76 and 77 stay in this first stage throughout, while 78 and 79 go over to the second
      // at t = 40. The first stage shows just for a shooter under water; the second shows for any
      // background.
      if (t <= 39 || kind == 76 || kind == 77) {
        if (s.background != kBackgroundUnderWater) break;
        const int d = int(10.4 * t);
        Frame(p, m.x - d, m.y - 8, std::min(d, 40), 16, 0, 0);
      } else {
        SecondStage(p, t - 40, kShotExtra0, kShotExtra1);
      }
      break;
    }
    case 74: {
      if (t <= 39) {
        if (s.background != kBackgroundUnderWater) break;
        const int d = int(10.4 * t);
        const int mx = x + s.muzzleX - 60, my = y + s.muzzleY;
        Frame(p, mx - d, my - d, std::min(d, 60), std::min(d, 44), 480, 0);
      } else {
        SecondStage(p, t - 40, kShotExtra0, kShotExtra1);
      }
      break;
    }
    case 75: {
      // Runs level up to frame 21, breaks out and climbs from 22 to 44, and draws nothing
      // afterwards. The second stage is written out here because it differs from SecondStage in
      // speed and in its 60 by 60 picture.
      if (t <= 21) {
        const int d = int(15.6 * t);
        Frame(p, m.x - d, m.y - 8, std::min(d, 40), 16, 0, 60);
      } else if (t <= 44) {
        const int f = t - 22, d = 14 * f;
        const int side = std::min(d, 60);
        Frame(p, 230 - d, 240 - d, side, side, f % 2 ? 180 : 120, 0);
        Flash(p, kShotExtra1, 180, 195, 100, 47, f / 3);
        p.secondStage = true;
      }
      break;
    }
    case 80: {
      // Unlike in kinds 74, 78 and 79, the first stage is drawn whatever the shooter's background.
      if (t <= 39) {
        const int d = int(9.1 * t);
        Frame(p, m.x - d, m.y - d, std::min(d, 60), std::min(d, 44), 0, 0);
      } else {
        SecondStage(p, t - 40, kShotWeapon, kShotExtra0);
      }
      break;
    }
    case 82: {
      // The beam reaches from the window's left edge to the muzzle. Its level climbs by one a
      // frame to 16 at t = 16 and falls back to 1 at t = 31; at level 0 Blend adds nothing.
      if (t > 31) break;
      static constexpr int kBeamOffset[kDepthRows][2] = {{0, 0}, {-1, -2}, {-1, -5}, {0, -6}};
      const int phase = t % 32;
      const int level = phase <= 16 ? phase : 32 - phase;
      p.Blend(kShotWeapon, 0, m.y + kBeamOffset[row][1] - 1, m.x + kBeamOffset[row][0], 3, 0, 0, level);
      break;
    }
    default: break;  // 33, 64, 81, 83 and the kinds without a shot
  }
}

// A shot flying in from the left, front at F and drawn from F - length to
// F: a hit arrives once its front has passed the aim and is drawn until its
// tail has; a miss flies on across the window.
bool FlyIn(int front, int length, int aimX, int fires, bool* draw) {
  *draw = fires == 1 ? front - length < aimX : front - length < kWideWidth;
  // With the aim at 240, length 60 and 31.2 pixels a frame, the front is at 249 at t = 8, so the
  // shot arrives there. It is still drawn at t = 9 and gone at t = 10, when the tail has passed.
  return fires == 1 && front >= aimX;
}

// Thirty grey fragments raining onto the aim.
void Fragments(LiveClashShot& p, const LiveClashCombatantState& struck, int t, int aimX, int aimY) {
  static constexpr int kLag[10] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
  for (int i = 0; i < 30; ++i) {
    // A fragment waits its last digit times the lag of its group of three: number 17 waits 7 * 5 =
    // 35 frames. It then shows for 21 frames, and r, shared by the group, sets its slant.
    const int e = t - (i % 10) * kLag[i / 3];
    if (e < 0 || e > 20) continue;
    const int r = struck.randA[i / 3] % 10;
    p.Fill(aimX - 180 + int(1.3 * e * (r + 4)), aimY - 400 + int(1.3 * e * (25 - r)), 2, 2, 0x6318);
  }
}

// First whole frame at which a shot sinking `speed` pixels a frame from
// above the window (its top at `start`) has its top at `top` or below.
int SinkFrame(double speed, int start, int top) { return std::max(0, int(std::ceil((top - start) / speed))); }

// Adds the pieces of the shot as seen in the struck combatant's window. Only fires == 1, a hit,
// can set arrived. The variant matters just to the kinds 36 to 45 and 56 to 59, where 1 means
// head-on.
void PlanIncoming(LiveClashShot& p, const LiveClashCombatantState& shooter, const LiveClashCombatantState& struck,
                  int t, int aimX, int aimY, int row, int fires, int variant) {
  const int kind = shooter.animationKind;
  const bool underWater = struck.background == kBackgroundUnderWater;
  const int col = std::clamp(row, 0, kDepthRows - 1);
  bool draw = false;
  switch (kind) {
    case 1:
    case 2:
    case 3: {
      const int F = int(31.2 * t);
      p.arrived = FlyIn(F, 60, aimX, fires, &draw);
      // An aim beyond 500 hides the shot but leaves its arrival as it is.
      if (draw && aimX <= 500) Frame(p, F - 60, aimY + 8, 60, 16, col * 60, (4 + t % 2) * 16);
      break;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
      const int F = int(18.2 * t);
      const int h = kind == 7 ? 38 : kind == 9 ? 44 : 56;
      // The source row where the launch pictures end: 4 * 16 = 64 for kind 7, 3 * 16 = 48 for kind
      // 9 and 6 * 56 = 336 for the others.
      const int base = kind == 7 ? 64 : kind == 9 ? 48 : 336;
      // Comes down at 45 degrees, one pixel lower for each pixel further right, and is no longer
      // drawn once its top is below the aim.
      const int y = aimY - aimX + F - 60 + h / 2;
      p.arrived = fires == 1 && F >= aimX;
      if (F < 561 && y <= aimY) Frame(p, F - 60, y, 60, h, col * 60, base + (t % 2) * h);
      break;
    }
    case 11:
    case 12: {
      const int top = 13 * t - 22;
      const int x = aimX - 30 + 4 * (t - (aimY + 44) / 13);
      // Cuts the picture off 22 pixels below the aim, so it seems to sink in. At aimY 130 it
      // arrives at t = 10 with its full 44 pixels, shows 31 at t = 11 and is gone at t = 14.
      const int h = std::min(44, aimY + 22 - top);
      p.arrived = fires == 1 && top + 44 >= aimY + 22;
      Frame(p, x, top, 60, h, row == 0 ? 120 : 180, 132);
      break;
    }
    case 36: case 37: case 40: case 41: case 38: case 39: case 42: case 43: case 44: case 45:
    case 56: case 57: case 58: case 59: {
      double vx = 15, vy = 10;
      if (In(kind, {40, 41})) vx = 16, vy = 8;
      if (In(kind, {38, 39, 42, 43})) vx = 18, vy = 6;
      if (In(kind, {44, 45})) vx = 18, vy = 18;
      if (In(kind, {56, 57})) vx = 20, vy = 10;
      if (In(kind, {58, 59})) vx = 16, vy = 16;
      vx *= 1.3, vy *= 1.3;
      // Its front starts at the window's edge (head-on: at the aim) and the
      // line ends with the missile centred on the target.
      const int startFront = variant == 1 ? aimX : 0;
      // Frames from the start to the aim, from which the height is counted backwards. With the
      // default speeds and an aim at 195 that is 10 frames, so the missile starts 130 pixels above
      // its final height. Head-on it is 0: a hit arrives at once and the picture sinks on from
      // there.
      const double arrival = (aimX - startFront) / vx;
      const int front = startFront + int(vx * t);
      const int top = aimY - 40 - int(vy * (arrival - t)) - (In(kind, {58, 59}) ? 40 : 0);
      p.arrived = FlyIn(front, 80, aimX, fires, &draw);
      if (draw) Frame(p, front - 80, top, 80, 80, (col / 2) * 80, (2 + t % 2) * 80);
      break;
    }
    case 31: {
      const int F = 26 * t;
      p.arrived = FlyIn(F, 60, aimX, fires, &draw);
      if (draw) Frame(p, F - 60, aimY + 8, 60, 16, 0, (2 + t % 2) * 16);
      break;
    }
    case 32: {
      const int F = int(22.1 * t);
      // Moving 13 down for 22.1 across is a slope of 10/17, so the top reaches aimY when the front
      // is 80 pixels past the aim, that is, when the tail gets there.
      const int y = aimY + 13 * t - (10 * aimX + 800) / 17;
      p.arrived = FlyIn(F, 80, aimX, fires, &draw);
      if (draw) Frame(p, F - 80, y, 80, 40, 0, (2 + t % 2) * 40);
      break;
    }
    case 13:
    case 72:
    case 73:
    case 75:
    case 76:
    case 77: {
      // Above water no shot is drawn, and a hit simply counts as arrived from frame 10.
      if (!underWater) {
        p.arrived = fires == 1 && t >= 10;
        break;
      }
      const int F = int(10.4 * t);
      p.arrived = FlyIn(F, 40, aimX, fires, &draw);
      const LiveClashShotPicture picture = In(kind, {72, 73, 75}) ? kShotExtra3 : kShotWeapon;
      if (draw) p.Sprite(picture, F - 40, aimY + 8, 40, 16, 0, In(kind, {76, 77}) ? 0 : 360);
      break;
    }
    case 66: case 67: case 68: case 69: case 70: case 71: case 74: case 78: case 79: case 80: {
      const int F = 13 * t;
      // Falls at 45 degrees, with its top level with the aim when the tail of the 60 pixel picture
      // reaches it.
      const int y = aimY + F - aimX - 60;
      p.arrived = FlyIn(F, 60, aimX, fires, &draw);
      const bool early = kind == 66 || kind == 67;
      const LiveClashShotPicture picture = In(kind, {78, 79}) ? kShotExtra0 : kShotWeapon;
      if (draw) p.Sprite(picture, F - 60, y, 60, 44, early ? (t % 2 ? 180 : 120) : (t % 2 ? 300 : 240), 0);
      break;
    }
    case 51:
    case 52: {
      Fragments(p, struck, t, aimX, aimY);
      // The fragments fall alone for 20 frames. The flash then starts, and the hit counts from its
      // fourth picture on, at t = 29.
      if (t >= 20) {
        const int frame = (t - 20) / 3;
        Flash(p, kShotExtra1, aimX + (row == 0 ? -80 : -55), aimY + (row == 0 ? -10 : -40), 138, 48, frame);
        p.arrived = fires == 1 && frame >= 3;
      }
      break;
    }
    case 62: {
      if (underWater) {
        // Frame at which the sinking picture gives way to the burst. For an aim at 100 the top has
        // to reach 78, so (78 + 44) / 7.8 rounds up to 16; the burst runs 16 frames and the hit
        // arrives after it.
        const int top = int(7.8 * t) - 44, reach = SinkFrame(7.8, -44, aimY - 22);
        if (t < reach) Frame(p, aimX - 30, top, 60, 44, 0, 0);
        const int since = t - reach;
        if (since >= 0) Flash(p, kShotExtra2, aimX - 68, aimY - 55, 136, 110, since / 2);
        p.arrived = fires == 1 && since >= 0 && since / 2 > 7;
      } else {
        Fragments(p, struck, t, aimX, aimY);
        for (int i = 0; i < 3; ++i) {
          // Three small bursts 30 pixels apart, starting at frames 20, 22 and 24. The arrival is
          // timed from the last one and comes at t = 30.
          const int e = t - 20 - 2 * i;
          if (e >= 0 && e / 2 < 8) p.Sprite(kShotExtra2, aimX - 40 + 30 * i, 240, 28, 28, 0, (e / 2) * 28);
        }
        p.arrived = fires == 1 && t >= 24 && (t - 24) / 2 > 2;
      }
      break;
    }
    case 64: {
      // For a target that is not under water this kind draws nothing and arrived stays false.
      if (!underWater) break;
      const int top = int(5.2 * t) - 16, reach = SinkFrame(5.2, -16, aimY - 8);
      if (t < reach) Frame(p, aimX - 8, top, 16, 16, 0, 0);
      p.arrived = fires == 1 && t - reach >= 16;
      break;
    }
    case 53:
    case 54: {
      const int top = 26 * t - 80;
      p.arrived = fires == 1 && top >= aimY - 80;
      // A hit goes on for 40 pixels after it has arrived: with aimY 104 it arrives at t = 4 and is
      // last drawn at t = 5. A miss falls on until it leaves the bottom of the window.
      if (fires == 1 ? top < aimY - 40 : top < kWindowHeight) Frame(p, aimX - 40, top, 80, 80, t % 2 ? 240 : 160, 0);
      break;
    }
    case 81: {
      const int F = 24 * t;
      p.arrived = fires == 1 && F >= aimX;
      // The shooter's own unit picture is what flies in here. Draw ignores the size of such a
      // piece, and 1 by 1 just gets it past the size test in Sprite.
      if (fires == 1 ? !p.arrived : F - 160 < kWideWidth)
        p.Sprite(kShotUnit, F - 160, aimY - 80 + (F - aimX) / 2, 1, 1, 0, 0);
      break;
    }
    case 82: {
      if (t <= 31) {
        const int phase = t % 32, level = phase <= 16 ? phase : 32 - phase;
        p.Blend(kShotWeapon, 0, aimY - 1, 480, 3, 0, 0, level);
      }
      // The hit arrives at frame 16, when the beam is at its strongest.
      p.arrived = fires == 1 && t > 15;
      break;
    }
    case 83: p.arrived = fires == 1 && t > 29; break;
    case 16:
    case 17:
    case 18: p.arrived = fires == 1 && t >= 10; break;  // the splash is drawn by the step
    case 19: case 22: case 23: case 24: case 25: case 26: case 27: case 61: case 63:
      p.arrived = fires == 1 && t >= 10;
      break;
    case 21: {
      const int F = int(36.4 * t);
      p.arrived = FlyIn(F, 4, aimX, fires, &draw);
      if (draw) p.Sprite(kShotExtra0, F - 4, aimY + 2, 4, 4, 2, 2);
      break;
    }
    case 33: p.arrived = fires == 1; break;
    default: break;
  }
}

// The extra pictures are indexed by their distance from kShotExtra0, so those four enumerators
// must stay consecutive and in order. A fill has no sprite and gives -1.
int SpriteOf(const LiveClashCombatantState& s, LiveClashShotPicture picture) {
  switch (picture) {
    case kShotWeapon: return s.weaponSprite;
    case kShotExtra0:
    case kShotExtra1:
    case kShotExtra2:
    case kShotExtra3: return s.extraSprite[picture - kShotExtra0];
    case kShotUnit: return s.unitSprite;
    case kShotFill: break;
  }
  return -1;
}

// Draws the pieces of a shot of `owner`'s pictures into `combatant`'s window.
void Draw(const LiveClashShot& p, const LiveClashCombatantState& owner, int combatant) {
  // Pieces are painted in the order they were planned, so a later one covers an earlier one. The
  // pictures come from the owner even when the window is the opponent's, as with an incoming shot.
  for (int i = 0; i < p.count; ++i) {
    const LiveClashShotPiece& q = p.pieces[i];
    const int sprite = SpriteOf(owner, q.picture);
    if (q.picture == kShotFill)
      LiveClashFillRect(q.x, q.y, q.x + q.width, q.y + q.height, q.colour, combatant);
    else if (q.picture == kShotUnit)
      LiveClashDrawSprite(sprite, q.x, q.y, 0, 0, combatant, false);
    else if (q.blended)
      LiveClashBlendRect(sprite, q.x, q.y, q.width, q.height, q.sourceX, q.sourceY, q.level, combatant);
    else
      LiveClashDrawSpriteRect(sprite, q.x, q.y, q.width, q.height, q.sourceX, q.sourceY, combatant);
  }
}

}  // namespace

// Before the shot's first frame, at a negative t, the list is empty. The row is clamped here
// because PlanShot uses it as an index.
LiveClashShot LiveClashPlanFire(int t, const LiveClashCombatantState& s, const LiveClashCombatantState& o,
                                int attackerKind, bool wide, int x, int y, int row) {
  LiveClashShot p;
  if (t >= 0) PlanShot(p, s, o, attackerKind, t, x, y, std::clamp(row, 0, kDepthRows - 1), wide);
  return p;
}

// Gives an empty list, not arrived, while t is negative, so a caller can pass a time that still
// lies ahead.
LiveClashShot LiveClashPlanHit(int t, const LiveClashCombatantState& shooter, const LiveClashCombatantState& struck,
                               int aimX, int aimY, int row, int fires, int variant) {
  LiveClashShot p;
  if (t >= 0) PlanIncoming(p, shooter, struck, t, aimX, aimY, row, fires, variant);
  return p;
}

// Draws one figure's shot in its own window and plays its cues. Bit 1 of the figure's flags marks
// the firing cue as played and bit 2 the second stage, so calling this for every frame does not
// repeat them.
void LiveClashFireStep(int t, int combatant, int x, int y, int row, int figure) {
  if (t < 0) return;
  LiveClashModule& m = LiveClash();
  LiveClashCombatantState& s = m.states[combatant];
  const LiveClashShot shot =
      LiveClashPlanFire(t, s, m.states[1 - combatant], m.states[0].animationKind, m.wide[combatant] != 0, x, y, row);
  Draw(shot, s, combatant);
  const int f = std::clamp(figure, 0, kFigures - 1);
  if (shot.secondStage && !(s.figureFlags[f] & 2)) {
    s.figureFlags[f] |= 2;
    LiveClashPlayCue(s, kCueSecondStage);
  }
  // Kind 33 holds its firing cue back until frame 15; the other kinds play it at the first frame
  // drawn.
  if (!(s.figureFlags[f] & 1) && !(s.animationKind == 33 && t < 15)) {
    LiveClashPlayCue(s, kCueFiring);
    s.figureFlags[f] |= 1;
  }
}

// Draws the shot of the opponent in this combatant's window and tells whether it has arrived. The
// shooter is taken as 1 - combatant, so its pictures, kind and flags are used here.
bool LiveClashHitStep(int t, int combatant, int aimX, int aimY, int row, int fires, int j, int variant) {
  if (t < 0) return false;
  LiveClashModule& m = LiveClash();
  LiveClashCombatantState& shooter = m.states[1 - combatant];
  const LiveClashShot shot = LiveClashPlanHit(t, shooter, m.states[combatant], aimX, aimY, row, fires, variant);
  Draw(shot, shooter, combatant);
  if (In(shooter.animationKind, {16, 17, 18})) LiveClashSplash(t, combatant, aimX, aimY);
  const int f = std::clamp(j, 0, kFigures - 1);
  // Bit 4 in the shooter's flags marks the impact cue. It sounds at the first step with t at 0 or
  // more, not at the arrival.
  if (!(shooter.figureFlags[f] & 4)) {
    shooter.figureFlags[f] |= 4;
    LiveClashPlayCue(shooter, kCueImpact);
  }
  return shot.arrived;
}

int LiveClashStripFrame(LiveClashStripKind kind, int t) {
  if (t < 0) return -1;
  switch (kind) {
    case kStripBurst: return t / 4 < 8 ? t / 4 : -1;
    case kStripExplosionD: {
      // The frame at which each picture ends: the first four last 4 frames, the rest 5. At t = 18
      // picture 4 shows, since 18 is past 16 but below 21; from 36 on the strip is over.
      static constexpr int kEnds[8] = {4, 8, 12, 16, 21, 26, 31, 36};
      for (int k = 0; k < 8; ++k)
        if (t < kEnds[k]) return k;
      return -1;
    }
    default: return t / 3 < 8 ? t / 3 : -1;
  }
}

LiveClashStripSize LiveClashStripFrameSize(LiveClashStripKind kind, int index) {
  // Indexed by strip kind, then by which of its two pictures is used; in the last three kinds the
  // second is smaller. Both indices are clamped below.
  static constexpr LiveClashStripSize kSize[6][2] = {{{136, 110}, {136, 110}}, {{76, 105}, {76, 105}},
                                                     {{156, 88}, {156, 88}},   {{140, 160}, {110, 120}},
                                                     {{110, 120}, {70, 70}},   {{200, 120}, {152, 95}}};
  return kSize[std::clamp(int(kind), 0, 5)][std::clamp(index, 0, 1)];
}

// The strip's pictures lie one below the other, so the frame number times the height gives the
// source row. Nothing is drawn before the strip starts or after it ends.
void LiveClashStrip(LiveClashStripKind kind, int index, int t, int combatant, int x, int y) {
  const int frame = LiveClashStripFrame(kind, t);
  if (frame < 0) return;
  const int i = std::clamp(index, 0, 1);
  const LiveClashStripSize size = LiveClashStripFrameSize(kind, i);
  const LiveClashCombatantState& s = LiveClash().states[combatant];
  LiveClashDrawSpriteRect(s.hitStrip[i], x, y, size.width, size.height, 0, frame * size.height, combatant);
}

void LiveClashScatteredBurst(int t, int combatant, int x, int y) {
  const LiveClashCombatantState& s = LiveClash().states[combatant];
  // Each burst waits its index plus randA % 15 frames, so number 3 with a randA of 20 starts at
  // frame 8. Until then its time is negative and LiveClashStrip draws nothing.
  for (int i = 0; i < kFigures; ++i)
    LiveClashStrip(kStripBurst, 0, t - (i + s.randA[i] % 15), combatant, x + 2 * s.randB[i] - 100,
                   y + s.randC[i] - 50);
}

// Picks the splash picture cell for frame t, or extra -1 when there is none: outside layers 3 to
// 5, under water, or once the pictures have run out. A water background takes extra picture 1 with
// 16 cells, others picture 0 with 15.
LiveClashSplashCell LiveClashSplashAt(int t, const LiveClashCombatantState& struck, int x, int y) {
  LiveClashSplashCell none{-1, 0, 0, 0, 0};
  if (t < 0 || struck.layer < 3 || struck.layer > 5 || struck.background == kBackgroundUnderWater) return none;
  const bool water = In(struck.background, kWaterBackgrounds);
  const int f = t / 2;
  if (f >= (water ? 16 : 15)) return none;
  const bool sea = struck.layer >= 4;
  // Cells of 140 by 80 lie three to a row and last two frames each: t = 9 is cell 4, read from
  // (140, 80).
  return {water ? 1 : 0, x - 70, y - (sea ? 20 : 30), (f % 3) * 140, (f / 3) * 80};
}

void LiveClashSplash(int t, int combatant, int x, int y) {
  LiveClashModule& m = LiveClash();
  const LiveClashSplashCell cell = LiveClashSplashAt(t, m.states[combatant], x, y);
  if (cell.extra < 0) return;
  // The splash pictures belong to the shooter's weapon set, hence the opponent's sprites.
  LiveClashDrawSpriteRect(m.states[1 - combatant].extraSprite[cell.extra], cell.x, cell.y, 140, 80, cell.sourceX,
                          cell.sourceY, combatant);
}

// Slides a large picture in from beyond the top left corner, then whitens the window and lets it
// clear. The slide is laid out over 35 frames, so at t = 35 it would stand at (0, 121), just where
// the next branch holds it until frame 49.
void LiveClashBigBomber(int t, int combatant) {
  if (t < 0) return;
  LiveClashModule& m = LiveClash();
  const LiveClashCombatantState& shooter = m.states[1 - combatant];
  if (t <= 34)
    LiveClashDrawSpriteRect(shooter.weaponSprite, t * 404 / 35 - 404, t * 270 / 35 - 149, 404, 149, 0, 0, combatant);
  else if (t < 50)
    LiveClashDrawSpriteRect(shooter.weaponSprite, 0, 121, 404, 149, 0, 0, combatant);
  int grey = 0;
  // The grey climbs from 2 at frame 39 to 28 at 49, peaks at 31 at frame 50, where the picture is
  // dropped, and is back to 0 at frame 74.
  if (t >= 39 && t < 50) grey = std::min(31, (t - 38) * 31 / 12);
  else if (t >= 50) grey = std::max(0, 31 - (t - 50) * 31 / 24);
  LiveClashBuffer& b = m.Target(combatant);
  if (grey > 0 && b.pixels) LiveClashAddColour(b.pixels, LiveClashRgb555(grey, grey, grey), b.width * b.height);
}
