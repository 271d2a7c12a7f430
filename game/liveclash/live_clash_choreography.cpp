#include "game/liveclash/live_clash_choreography.h"

#include <algorithm>
#include <cmath>

#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_sound.h"

using namespace liveclash;

namespace {

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

constexpr int kMaxTrail = 800;
constexpr int kTrailHeight = 13;
constexpr int kRowOffset[kDepthRows][2] = {{0, 0}, {-2, -2}, {-4, -4}, {-8, -7}};

int Scale(int row) { return kDepthPercent[std::clamp(row, 0, kDepthRows - 1)]; }

struct Muzzle {
  int x, y;
};
Muzzle MuzzleOf(const LiveClashCombatantState& s, int x, int y, int row) {
  const int k = Scale(row);
  return {x + (k * s.muzzleX + 50) / 100, y + (k * s.muzzleY + 50) / 100};
}

int FadingLevel(int t) { return t < 16 ? 16 : std::max(0, (15 - t) * 2 / 3 + 12); }
int ShortLevel(int t) { return t <= 16 ? 16 : std::max(0, 27 - t); }

// A straight trail of extra picture 0 behind a shot, `length` long from x.
void Trail(const LiveClashCombatantState& s, int c, int x, int y, int length, int level) {
  length = std::clamp(length, 0, kMaxTrail);
  if (length > 0 && level > 0)
    LiveClashBlendRect(s.extraSprite[0], x, y, length, kTrailHeight, kMaxTrail - length, 0, level, c);
}

// Pieces of extra picture 0 along the climbing path, each a step further
// back and down; `travelled` is how far the shot has gone.
void SteppedTrail(const LiveClashCombatantState& s, int c, int x, int y, int pieceWidth, int pieceHeight, int up,
                  int total, int travelled, int source, int level) {
  if (level <= 0 || pieceWidth <= 0) return;
  const int pieces = std::min(travelled, total) / pieceWidth;
  for (int i = 0; i < pieces; ++i)
    LiveClashBlendRect(s.extraSprite[0], x + i * pieceWidth, y + i * up, pieceWidth, pieceHeight,
                       (source + i * pieceWidth) % kMaxTrail, 0, level, c);
}

void Frame(const LiveClashCombatantState& s, int c, int x, int y, int w, int h, int sx, int sy) {
  LiveClashDrawSpriteRect(s.weaponSprite, x, y, w, h, sx, sy, c);
}

// Accelerating distance after t' frames at speed factor k.
int Accelerated(double k, int t) { return int(std::pow(k * 1.3 * t, 2)); }

struct Climb {
  double dx, dy;
  int pieceWidth, pieceHeight, up, total, behind, off;
  int frameRowBase;
};

void ClimbingMissile(const LiveClashCombatantState& s, int c, Muzzle m, int t, int row, const Climb& k, int source,
                     int level) {
  const int dx = int(1.3 * k.dx * t), dy = int(1.3 * k.dy * t);
  const int w = std::min(dx, 80), h = std::min(std::max(dy, 1), 80);
  const int col = std::min(row, 1);
  Frame(s, c, m.x - dx, m.y - dy - h / 2, w, h, col * 80, (k.frameRowBase + t % 2) * 80);
  SteppedTrail(s, c, m.x - dx + k.behind, m.y - dy + k.off, k.pieceWidth, k.pieceHeight, k.up, k.total, dx, source,
               level);
}

void Flash(int sprite, int c, int x, int y, int w, int h, int frame) {
  if (frame >= 0 && frame < 8) LiveClashDrawSpriteRect(sprite, x, y, w, h, 0, frame * h, c);
}

void SecondStage(LiveClashCombatantState& s, int c, int f, int figure, int rocket, int flash) {
  const int d = int(14.3 * f);
  LiveClashDrawSpriteRect(rocket, 230 - d, 240 - d, std::min(d, 60), std::min(d, 44), f % 2 ? 180 : 120, 0, c);
  Flash(flash, c, 180, 195, 100, 47, f / 3);
  if (!(s.figureFlags[figure] & 2)) {
    s.figureFlags[figure] |= 2;
    LiveClashPlayCue(s, kCueSecondStage);
  }
}

void DrawShot(LiveClashCombatantState& s, const LiveClashCombatantState& o, int c, int t, int x, int y, int row,
              int figure, bool wide) {
  const int kind = s.animationKind;
  const Muzzle m = MuzzleOf(s, x, y, row);
  const int col = row;
  const double k = wide ? 1.95 : 1.3;
  const double rocketK = wide ? 1.5 : 1.0;
  switch (kind) {
    case 1:
    case 2: {
      const int d = Accelerated(k, t);
      Frame(s, c, m.x - d, m.y - 8, 60, 16, col * 60, (4 + t % 2) * 16);
      const int length = s.figureKind == 5 ? d : 2 * d;
      Trail(s, c, m.x - d + 42 * Scale(row) / 100, m.y - 6, length, FadingLevel(t));
      break;
    }
    case 3: {
      const int ox = kRowOffset[row][0], oy = kRowOffset[row][1];
      if (t <= 7) {
        Frame(s, c, m.x + ox, m.y + oy + 5 * t / 8 - 8, 60, 16, col * 60, std::min(5, (3 * t + 12) / 8) * 16);
      } else {
        const int u = t - 8, d = Accelerated(k, u);
        Frame(s, c, m.x + ox - d, m.y + oy - 3, 60, 16, col * 60, (4 + u % 2) * 16);
        Trail(s, c, m.x + ox - d + 42, m.y + oy - 1, 2 * d, FadingLevel(u));
      }
      break;
    }
    case 6:
    case 8: {
      if (t <= 15) {
        Frame(s, c, m.x, m.y + t / 2 - 28, 60, 56, col * 60, std::min(3, (3 * t + 24) / 16) * 56);
      } else {
        const int u = t - 16, d = Accelerated(rocketK, u);
        Frame(s, c, m.x - d, m.y - 20, 60, 56, col * 60, (4 + u % 2) * 56);
        Trail(s, c, m.x - d + 42, m.y, 2 * d, FadingLevel(u + 16));
      }
      break;
    }
    case 7: {
      const int d = Accelerated(rocketK, t);
      Frame(s, c, m.x - d, m.y - 9, 60, 16, col * 60, (2 + t % 2) * 16);
      Trail(s, c, m.x - d + 42, m.y - 7, s.figureKind == 5 ? d : 2 * d, FadingLevel(t));
      break;
    }
    case 9: {
      const int v = wide ? 38 : 32;
      const int d = int(1.3 * v * t);
      Frame(s, c, m.x - d, m.y - 8, std::min(d, 60), 16, col * 60, (1 + t % 2) * 16);
      const int length = 2 * (d - 42 * Scale(row) / 100);
      Trail(s, c, m.x - d + 42, m.y - 6, s.figureKind == 5 ? length / 2 : length, ShortLevel(t));
      if (t < 8) LiveClashDrawSpriteRect(s.extraSprite[1], m.x - 42, m.y - 10, 34, 29, 0, (t / 2) * 29, c);
      break;
    }
    case 11:
    case 12: {
      if (t <= 20) {
        Frame(s, c, m.x, m.y, 60, 44, col * 60, 0);
      } else {
        const int a = t - 20;
        Frame(s, c, m.x + a, m.y + int(0.3 * a * a), 60, 44, col * 60, std::min(a / 10, 2) * 44);
      }
      break;
    }
    case 13: Frame(s, c, m.x, m.y + 10 * t, 40, 16, 0, 360); break;
    case 16:
    case 17:
    case 18:
    case 23:
    case 24:
    case 25:
    case 26: {
      if (t >= 16) break;
      int mx = s.muzzleX, my = s.muzzleY;
      int sourceColumn = 0;
      if (kind == 23) {
        const bool air = o.background == kBackgroundAir;
        mx = air ? int16_t(mx & 0xFFFF) : int16_t(uint32_t(mx) >> 16);
        my = air ? int16_t(my & 0xFFFF) : int16_t(uint32_t(my) >> 16);
        sourceColumn = air ? 12 : 0;
      }
      if (kind == 26) sourceColumn = 12;
      const int sc = Scale(row);
      int fx = x + sc * mx / 100, fy = y + sc * my / 100;
      if (In(kind, {17, 23, 25})) fx += kRowOffset[row][0], fy += kRowOffset[row][1];
      const int frame = kind == 26 ? (t / 3) % 2 : (t / 2) % 2;
      LiveClashDrawSpriteRect(s.weaponSprite, fx - 6, fy - 6, 12, 12, sourceColumn, frame * 12, c);
      break;
    }
    case 19:
    case 21: {
      if (t / 2 < 8) Frame(s, c, m.x - 50 + kRowOffset[std::min(row, 1)][0], m.y - 25, 60, 50, std::min(row, 1) * 60,
                           (t / 2) * 50);
      if (kind == 21) {
        const int d = int(36.4 * t);
        if (d < 600) LiveClashDrawSpriteRect(s.extraSprite[0], m.x - d, m.y - 2, 4, 4, 2, 2, c);
      }
      break;
    }
    case 22:
    case 27:
    case 61:
    case 63: {
      if (t / 2 >= 8) break;
      const bool small = row >= 1 || kind == 61 || kind == 63;
      const int w = small ? 54 : 64, h = small ? 42 : 50;
      Frame(s, c, m.x - w + (small ? -1 : 0), m.y - h / 2 + (small ? 3 : 0), w, h, small ? 64 : 0, (t / 2) * h);
      break;
    }
    case 31: {
      const int d = int(20.8 * t);
      const int frame = t < 4 ? t : 2 + t % 2;
      Frame(s, c, m.x - d, m.y - 8, std::min(d, 60), 16, std::min(row, 1) * 60, frame * 16);
      Trail(s, c, m.x - d + 60, m.y - 6, 16 * t, FadingLevel(t));
      break;
    }
    case 32: {
      const int dx = int(22.1 * t), dy = int(13 * t);
      Frame(s, c, m.x - dx + kRowOffset[std::min(row, 1)][0], m.y - dy - 20, std::min(dx, 80), std::min(dy, 40),
            std::min(row, 1) * 80, (t % 2) * 40);
      SteppedTrail(s, c, m.x - dx + 60, m.y - dy, 17, 25, 10, 640, dx, 663, t < 13 ? 16 : std::max(0, 24 - t));
      break;
    }
    case 36: ClimbingMissile(s, c, m, t, row, {15, 10, 20, 26, 14, 640, 42, -5, 2}, 0, ShortLevel(t)); break;
    case 40: ClimbingMissile(s, c, m, t, row, {16, 8, 20, 24, 10, 700, 46, -10, 2}, 0, ShortLevel(t)); break;
    case 38:
    case 42: ClimbingMissile(s, c, m, t, row, {18, 6, 24, 20, 8, 744, 52, 0, 2}, 0, ShortLevel(t)); break;
    case 44: ClimbingMissile(s, c, m, t, row, {18, 18, 14, 26, 14, 560, 72, -13, 2}, 0, ShortLevel(t)); break;
    case 53:
    case 58: ClimbingMissile(s, c, m, t, row, {16, 8, 20, 24, 10, 700, 80, -1, 0}, 0, ShortLevel(t)); break;
    case 56: ClimbingMissile(s, c, m, t, row, {16, 16, 14, 32, 14, 560, 50, -4, 0}, 0, ShortLevel(t)); break;
    case 51:
    case 52: {
      const int salvo = kind == 52 ? 3 : 1;
      const int late[3] = {0, 9, 15};
      const int off[3][2] = {{0, 0}, {-2, -2}, {2, 2}};
      for (int i = 0; i < salvo; ++i) {
        const int u = t - late[i];
        if (u < 0) continue;
        const int dx = int(22.1 * u), dy = int((kind == 51 ? 11.7 : 13) * u);
        const int mx = m.x + off[i][0], my = m.y + off[i][1];
        Frame(s, c, mx - dx, my - dy - 20, std::min(dx, 80), std::min(std::max(dy, 1), 40), std::min(row, 1) * 80,
              (u % 2) * 40);
        const int level = kind == 52 ? (u < 12 ? 16 : std::max(0, 28 - u)) : ShortLevel(u);
        SteppedTrail(s, c, mx - dx + 60, my - dy, kind == 52 ? 17 : 20, kind == 52 ? 25 : 24, 10, 680, dx, 680, level);
      }
      static constexpr int kFlashOrder[14] = {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7};
      const int step = t / 3;
      const int frame = kind == 52 ? (step < 14 ? kFlashOrder[step] : -1) : step;
      const bool front = row == 0;
      Flash(s.extraSprite[2], c, m.x + (front ? -36 : -43), m.y + (front ? -43 : -50), 58, 60, frame);
      break;
    }
    case 62:
    case 66:
    case 68:
    case 70:
    case 72: {
      if (kind == 72 && t >= 30) break;
      const int d = int(14.3 * t);
      const int mx = x + s.muzzleX, my = y + s.muzzleY;
      Frame(s, c, mx - d, my - d, std::min(d, 60), std::min(d, 44), (t % 2) * 60 + 120, 0);
      SteppedTrail(s, c, mx - d + 40, my - d + 30, 14, 32, 14, 560, d, 546, ShortLevel(t));
      Flash(s.extraSprite[1], c, mx - 36, my - 43, 72, 75, t / 3);
      break;
    }
    case 37:
    case 39:
    case 41:
    case 43:
    case 45:
    case 54: {
      const int d = 26 * t;
      const int h = std::min(d, 80);
      if (kind == 54)
        Frame(s, c, m.x - 40, m.y - d, 80, h, t % 2 ? 400 : 320, 0);
      else
        Frame(s, c, m.x - 40, m.y - d, 80, h, std::min(row, 1) * 80, (t % 2) * 80);
      LiveClashBlendRect(s.extraSprite[0], m.x - 6, m.y - d + 42, kTrailHeight, std::min(d, kMaxTrail), 0, 0,
                         ShortLevel(t), c);
      break;
    }
    case 67:
    case 69:
    case 71:
    case 73: {
      if (kind == 73 && t >= 30) break;
      const int d = int(20.8 * t);
      const int mx = x + s.muzzleX, my = y + s.muzzleY;
      Frame(s, c, mx - 30, my - d, 60, std::min(d, 44), t % 2 ? 60 : 0, 0);
      LiveClashBlendRect(s.extraSprite[0], mx - 6, my - d + 40, kTrailHeight, std::min(d, kMaxTrail), 0, 0,
                         ShortLevel(t), c);
      Flash(s.extraSprite[1], c, mx - 28, my - 40, 70, 48, t / 3);
      break;
    }
    case 57:
    case 59: {
      const int d = int(20.8 * t), up = int(1.3 * t);
      Frame(s, c, m.x - d, m.y - up - 40, 80, 80, 0, (4 + t % 2) * 80);
      Trail(s, c, m.x - d + 80, m.y - up - 40 + (kind == 57 ? 8 : 26), std::min(d, kMaxTrail), FadingLevel(t));
      break;
    }
    case 76:
    case 77:
    case 78:
    case 79: {
      if (t <= 39 || kind == 76 || kind == 77) {
        if (s.background != kBackgroundUnderWater) break;
        const int d = int(10.4 * t);
        Frame(s, c, m.x - d, m.y - 8, std::min(d, 40), 16, 0, 0);
      } else {
        SecondStage(s, c, t - 40, figure, s.extraSprite[0], s.extraSprite[1]);
      }
      break;
    }
    case 74: {
      if (t <= 39) {
        if (s.background != kBackgroundUnderWater) break;
        const int d = int(10.4 * t);
        const int mx = x + s.muzzleX - 60, my = y + s.muzzleY;
        Frame(s, c, mx - d, my - d, std::min(d, 60), std::min(d, 44), 480, 0);
      } else {
        SecondStage(s, c, t - 40, figure, s.extraSprite[0], s.extraSprite[1]);
      }
      break;
    }
    case 75: {
      if (t <= 21) {
        const int d = int(15.6 * t);
        Frame(s, c, m.x - d, m.y - 8, std::min(d, 40), 16, 0, 60);
      } else if (t <= 44) {
        const int f = t - 22, d = 14 * f;
        const int side = std::min(d, 60);
        Frame(s, c, 230 - d, 240 - d, side, side, f % 2 ? 180 : 120, 0);
        Flash(s.extraSprite[1], c, 180, 195, 100, 47, f / 3);
        if (!(s.figureFlags[figure] & 2)) {
          s.figureFlags[figure] |= 2;
          LiveClashPlayCue(s, kCueSecondStage);
        }
      }
      break;
    }
    case 80: {
      if (t <= 39) {
        const int d = int(9.1 * t);
        Frame(s, c, m.x - d, m.y - d, std::min(d, 60), std::min(d, 44), 0, 0);
      } else {
        SecondStage(s, c, t - 40, figure, s.weaponSprite, s.extraSprite[0]);
      }
      break;
    }
    case 82: {
      if (t > 31) break;
      static constexpr int kBeamOffset[kDepthRows][2] = {{0, 0}, {-1, -2}, {-1, -5}, {0, -6}};
      const int phase = t % 32;
      const int level = phase <= 16 ? phase : 32 - phase;
      const int my = m.y + kBeamOffset[row][1];
      LiveClashBlendRect(s.weaponSprite, 0, my - 1, std::max(0, m.x + kBeamOffset[row][0]), 3, 0, 0, level, c);
      break;
    }
    default: break;
  }
}

// A shot flying in from the left: front at F, drawn from F - length to F.
// Arrival: a hit whose front has passed the aim. Drawn while its tail has
// not passed the aim (or, for a miss, while it is in the window).
bool FlyIn(int front, int length, int aimX, int fires, bool* draw) {
  const bool arrived = fires == 1 && front >= aimX;
  *draw = fires == 1 ? front - length < aimX : front - length < 560;
  return arrived;
}

}  // namespace

void LiveClashFireStep(int t, int combatant, int x, int y, int row, int figure) {
  if (t < 0) return;
  LiveClashModule& m = LiveClash();
  LiveClashCombatantState& s = m.states[combatant];
  const int r = std::clamp(row, 0, kDepthRows - 1);
  DrawShot(s, m.states[1 - combatant], combatant, t, x, y, r, figure, m.wide[combatant] != 0);
  const int f = std::clamp(figure, 0, kFigures - 1);
  if (!(s.figureFlags[f] & 1) && !(s.animationKind == 33 && t < 15)) {
    LiveClashPlayCue(s, kCueFiring);
    s.figureFlags[f] |= 1;
  }
}

bool LiveClashHitStep(int t, int combatant, int aimX, int aimY, int row, int fires, int j, int variant) {
  if (t < 0) return false;
  LiveClashModule& m = LiveClash();
  const int c = combatant;
  LiveClashCombatantState& shooter = m.states[1 - c];
  const LiveClashCombatantState& struck = m.states[c];
  const int kind = shooter.animationKind;
  const bool underWater = struck.background == kBackgroundUnderWater;
  const int w = shooter.weaponSprite;
  const int col = std::clamp(row, 0, kDepthRows - 1);
  bool arrived = false, draw = false;
  switch (kind) {
    case 1: case 2: case 3: {
      const int F = int(31.2 * t);
      arrived = FlyIn(F, 60, aimX, fires, &draw);
      if (draw && aimX <= 500) LiveClashDrawSpriteRect(w, F - 60, aimY + 8 - 8, 60, 16, col * 60, (4 + t % 2) * 16, c);
      break;
    }
    case 6: case 7: case 8: case 9: {
      const int F = int(18.2 * t);
      const int h = kind == 7 ? 38 : kind == 9 ? 44 : 56;
      const int base = kind == 7 ? 64 : kind == 9 ? 48 : 336;
      const int y = aimY - aimX + F - 60 + h / 2;
      arrived = fires == 1 && F >= aimX;
      draw = F < 561 && (fires != 1 || F < aimX);
      if (draw) LiveClashDrawSpriteRect(w, F - 60, y - h / 2, 60, h, col * 60, base + (t % 2) * h, c);
      break;
    }
    case 11: case 12: {
      const int top = 13 * t - 22;
      const int x = aimX - 30 + 4 * (t - (aimY + 44) / 13);
      const int h = std::min(44, aimY + 22 - top);
      arrived = fires == 1 && top + 44 >= aimY + 22;
      if (h > 0) LiveClashDrawSpriteRect(w, x, top, 60, h, row == 0 ? 120 : 180, 132, c);
      break;
    }
    case 36: case 37: case 40: case 41: case 38: case 39: case 42: case 43: case 44: case 45: case 56: case 57:
    case 58: case 59: {
      double vx = 15, vy = 10;
      if (In(kind, {40, 41})) vx = 16, vy = 8;
      if (In(kind, {38, 39, 42, 43})) vx = 18, vy = 6;
      if (In(kind, {44, 45})) vx = 18, vy = 18;
      if (In(kind, {56, 57})) vx = 20, vy = 10;
      if (In(kind, {58, 59})) vx = 16, vy = 16;
      const int dx = int(1.3 * vx * t), dy = int(1.3 * vy * t);
      const int travel = variant == 1 ? aimX : aimX - 80 + 80;
      const int left = aimX - travel - 80 + dx;  // its left edge, ending at the aim
      const int totalFrames = std::max(1, int(travel / (1.3 * vx)));
      const int y = aimY - 40 - int(1.3 * vy * (totalFrames - t)) - (In(kind, {58, 59}) ? 40 : 0);
      arrived = fires == 1 && left + 80 >= aimX;
      draw = fires == 1 ? left < aimX : left < 560;
      (void)dy;
      if (draw) LiveClashDrawSpriteRect(w, left, y, 80, 80, std::min(col, 1) * 80 / 2 * 2, (2 + t % 2) * 80, c);
      break;
    }
    case 31: {
      const int F = 26 * t;
      arrived = FlyIn(F, 60, aimX, fires, &draw);
      if (draw) LiveClashDrawSpriteRect(w, F - 60, aimY, 60, 16, 0, (2 + t % 2) * 16, c);
      break;
    }
    case 32: {
      const int F = int(22.1 * t);
      const int y = aimY + 13 * t - (10 * aimX + 800) / 17;
      arrived = FlyIn(F, 80, aimX, fires, &draw);
      if (draw) LiveClashDrawSpriteRect(w, F - 80, y - 20, 80, 40, 0, (2 + t % 2) * 40, c);
      break;
    }
    case 13: case 72: case 73: case 75: case 76: case 77: {
      if (!underWater) {
        arrived = fires == 1 && t >= 10;
        break;
      }
      const int F = int(10.4 * t);
      arrived = FlyIn(F, 40, aimX, fires, &draw);
      const int sprite = In(kind, {72, 73, 75}) ? shooter.extraSprite[3] : w;
      if (draw) LiveClashDrawSpriteRect(sprite, F - 40, aimY + 8 - 8, 40, 16, 0, In(kind, {76, 77}) ? 0 : 360, c);
      break;
    }
    case 66: case 67: case 68: case 69: case 70: case 71: case 74: case 78: case 79: case 80: {
      const int F = 13 * t;
      const int y = aimY + F - aimX - 60;
      arrived = FlyIn(F, 60, aimX, fires, &draw);
      const bool early = kind == 66 || kind == 67;
      const int sprite = In(kind, {78, 79}) ? shooter.extraSprite[0] : w;
      if (draw)
        LiveClashDrawSpriteRect(sprite, F - 60, y - 22, 60, 44, early ? (t % 2 ? 180 : 120) : (t % 2 ? 300 : 240), 0, c);
      break;
    }
    case 51: case 52: {
      static constexpr int kLag[10] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
      for (int i = 0; i < 30; ++i) {
        const int e = t - (i % 10) * kLag[i / 3];
        if (e < 0 || e > 20) continue;
        const int r = struck.randA[i / 3] % 10;
        const int fx = aimX - 180 + int(1.3 * e * (r + 4)), fy = aimY - 400 + int(1.3 * e * (25 - r));
        LiveClashFillRect(fx, fy, fx + 2, fy + 2, 0x6318, c);
      }
      if (t >= 20) {
        const int frame = (t - 20) / 3;
        Flash(shooter.extraSprite[1], c, aimX + (row == 0 ? -80 : -55), aimY + (row == 0 ? -10 : -40), 138, 48, frame);
        arrived = fires == 1 && frame >= 3;
      }
      break;
    }
    case 53: case 54: {
      const int top = 26 * t - 80;
      arrived = fires == 1 && top >= aimY - 80;
      if (!arrived || top < aimY) LiveClashDrawSpriteRect(w, aimX - 40, top, 80, 80, t % 2 ? 240 : 160, 0, c);
      break;
    }
    case 81: {
      const int F = 24 * t;
      arrived = fires == 1 && F >= aimX;
      if (!arrived) LiveClashDrawSprite(shooter.unitSprite, F - 160, aimY - 80 + F / 2 - aimX / 2, 0, 0, c, false);
      break;
    }
    case 82: {
      if (t <= 31) {
        const int phase = t % 32, level = phase <= 16 ? phase : 32 - phase;
        LiveClashBlendRect(w, 0, aimY - 1, 480, 3, 0, 0, level, c);
      }
      arrived = fires == 1 && t > 15;
      break;
    }
    case 83: arrived = fires == 1 && t > 29; break;
    case 16: case 17: case 18:
      LiveClashSplash(t, c, aimX, aimY);
      arrived = fires == 1 && t >= 10;
      break;
    case 19: case 22: case 23: case 24: case 25: case 26: case 27: case 61: case 63: arrived = fires == 1 && t >= 10; break;
    case 21: {
      const int F = int(36.4 * t);
      arrived = FlyIn(F, 4, aimX, fires, &draw);
      if (draw) LiveClashDrawSpriteRect(shooter.extraSprite[0], F - 4, aimY + 2, 4, 4, 2, 2, c);
      break;
    }
    case 62: {
      if (underWater) {
        const int y = int(7.8 * t) - 44;
        if (y < aimY) LiveClashDrawSpriteRect(w, aimX - 30, y, 60, 44, 0, 0, c);
        const int since = y >= aimY ? t - int(std::ceil((aimY + 44) / 7.8)) : -1;
        if (since >= 0) Flash(shooter.extraSprite[2], c, aimX - 68, aimY - 55, 136, 110, since / 2);
        arrived = fires == 1 && since / 2 > 7;
      } else {
        for (int i = 0; i < 3; ++i) {
          const int e = t - 20 - 2 * i;
          if (e >= 0 && e / 2 < 8) LiveClashDrawSpriteRect(shooter.extraSprite[2], aimX - 40 + 30 * i, 240, 28, 28, 0, (e / 2) * 28, c);
        }
        arrived = fires == 1 && (t - 24) / 2 > 2;
      }
      break;
    }
    case 64: {
      if (!underWater) break;
      const int y = int(5.2 * t);
      if (y < aimY) LiveClashDrawSpriteRect(w, aimX - 8, y, 16, 16, 0, 0, c);
      arrived = fires == 1 && y >= aimY && t - int(std::ceil(aimY / 5.2)) >= 16;
      break;
    }
    case 33: arrived = true; break;
    default: break;
  }
  if (!(shooter.figureFlags[std::clamp(j, 0, kFigures - 1)] & 4)) {
    shooter.figureFlags[std::clamp(j, 0, kFigures - 1)] |= 4;
    LiveClashPlayCue(shooter, kCueImpact);
  }
  return arrived;
}

int LiveClashStripFrame(LiveClashStripKind kind, int t) {
  if (t < 0) return -1;
  switch (kind) {
    case kStripBurst: return t / 4 < 8 ? t / 4 : -1;
    case kStripExplosionD: {
      static constexpr int kEnds[8] = {4, 8, 12, 16, 21, 26, 31, 36};
      for (int k = 0; k < 8; ++k)
        if (t < kEnds[k]) return k;
      return -1;
    }
    default: return t / 3 < 8 ? t / 3 : -1;
  }
}

void LiveClashStrip(LiveClashStripKind kind, int index, int t, int combatant, int x, int y) {
  const int frame = LiveClashStripFrame(kind, t);
  if (frame < 0) return;
  static constexpr int kSize[6][2][2] = {{{136, 110}, {136, 110}}, {{76, 105}, {76, 105}}, {{156, 88}, {156, 88}},
                                         {{140, 160}, {110, 120}}, {{110, 120}, {70, 70}},  {{200, 120}, {152, 95}}};
  const int i = std::clamp(index, 0, 1);
  const int w = kSize[kind][i][0], h = kSize[kind][i][1];
  const LiveClashCombatantState& s = LiveClash().states[combatant];
  LiveClashDrawSpriteRect(s.hitStrip[i], x, y, w, h, 0, frame * h, combatant);
}

void LiveClashScatteredBurst(int t, int combatant, int x, int y) {
  const LiveClashCombatantState& s = LiveClash().states[combatant];
  for (int i = 0; i < kFigures; ++i)
    LiveClashStrip(kStripBurst, 0, t - (i + s.randA[i] % 15), combatant, x + 2 * s.randB[i] - 100,
                   y + s.randC[i] - 50);
}

void LiveClashSplash(int t, int combatant, int x, int y) {
  if (t < 0) return;
  LiveClashModule& m = LiveClash();
  const LiveClashCombatantState& s = m.states[combatant];
  const LiveClashCombatantState& shooter = m.states[1 - combatant];
  if (s.layer < 3 || s.background == kBackgroundUnderWater) return;
  const bool water = In(s.background, {13, 14, 15, 28, 29, 53, 54, 55, 56, 57, 58, 62, 63});
  const int frames = water ? 16 : 15;
  if (t / 2 >= frames) return;
  const int f = t / 2;
  const bool sea = s.layer >= 4;
  LiveClashDrawSpriteRect(shooter.extraSprite[water ? 1 : 0], x - 70, y - (sea ? 20 : 30), 140, 80, (f % 3) * 140,
                          (f / 3) * 80, combatant);
}

void LiveClashBigBomber(int t, int combatant) {
  if (t < 0) return;
  LiveClashModule& m = LiveClash();
  const LiveClashCombatantState& shooter = m.states[1 - combatant];
  if (t <= 34)
    LiveClashDrawSpriteRect(shooter.weaponSprite, t * 404 / 35 - 404, t * 270 / 35 - 149, 404, 149, 0, 0, combatant);
  else if (t < 50)
    LiveClashDrawSpriteRect(shooter.weaponSprite, 0, 121, 404, 149, 0, 0, combatant);
  int grey = 0;
  if (t >= 39 && t < 50) grey = std::min(31, (t - 38) * 31 / 12);
  else if (t >= 50) grey = std::max(0, 31 - (t - 50) * 31 / 24);
  LiveClashBuffer& b = m.Target(combatant);
  if (grey > 0 && b.pixels) LiveClashAddColour(b.pixels, LiveClashRgb555(grey, grey, grey), b.width * b.height);
}
