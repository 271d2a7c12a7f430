// The draw thread's frame: each combatant's figures by their kind, the
// captions, the whiteout, and the thread that turns the layer's clock into
// frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/liveclash/live_clash_choreography.h"
#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_figures.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_sound.h"

using namespace liveclash;

namespace {

struct Point {
  int x, y;
};

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

constexpr int kGroundRow[kFigures] = {0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
// Ground layouts: normal, wide start, wide end (layout B's normal place is
// its wide end).
constexpr Point kLayoutA[kFigures] = {{20, 162}, {252, 146}, {92, 144}, {122, 129}, {348, 128},
                                      {378, 113}, {52, 62},   {116, 48},  {284, 46},  {348, 32}};
constexpr Point kLayoutAStart[kFigures] = {{1316, 162}, {1084, 146}, {1268, 144}, {1238, 129}, {1036, 128},
                                           {1000, 113}, {1352, 62},  {1288, 48},  {1056, 46},  {992, 32}};
constexpr Point kLayoutAEnd[kFigures] = {{-160, 162}, {-400, 146}, {-130, 144}, {-160, 129}, {-360, 128},
                                         {-390, 113}, {-88, 62},   {-160, 48},  {-380, 46},  {-440, 32}};
constexpr Point kLayoutB[kFigures] = {{440, 162}, {652, 146}, {436, 144}, {466, 129}, {634, 128},
                                      {654, 113}, {282, 62},  {346, 48},  {514, 46},  {578, 32}};
constexpr Point kLayoutBStart[kFigures] = {{776, 162}, {564, 146}, {748, 144}, {718, 129}, {516, 128},
                                           {496, 113}, {836, 62},  {772, 48},  {604, 46},  {540, 32}};
constexpr Point kGroundSmoke[kDepthRows] = {{28, -32}, {18, -42}, {-2, -50}, {0, -40}};

constexpr Point kMarch[kFigures] = {{20, 150}, {252, 134}, {68, 118}, {108, 104}, {324, 102},
                                    {364, 88}, {36, 77},   {92, 69},  {292, 66},  {348, 58}};
constexpr int kMarchRow[kFigures] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3};
constexpr Point kMarchSmoke[kDepthRows] = {{28, -15}, {18, -24}, {20, -6}, {12, -19}};

constexpr int kAirRow[kFigures] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
struct AirLayout {
  Point place[kFigures];
  Point smoke[2];
};
constexpr AirLayout kAirA = {{{324, 186}, {20, 186}, {164, 180}, {60, 168}, {316, 162},
                              {180, 152}, {34, 138}, {340, 135}, {228, 127}, {84, 120}},
                             {{0, -40}, {0, -27}}};
constexpr AirLayout kAirB = {{{324, 112}, {164, 108}, {4, 104}, {304, 100}, {60, 100},
                              {180, 100}, {4, 88}, {340, 80}, {228, 72}, {84, 64}},
                             {{0, 40}, {0, 30}}};
constexpr AirLayout kAirC = {{{290, 186}, {-14, 186}, {130, 180}, {34, 168}, {290, 162},
                              {154, 152}, {8, 138}, {314, 135}, {202, 127}, {58, 120}},
                             {{30, -40}, {26, -27}}};
constexpr AirLayout kAirD = {{{280, 112}, {120, 108}, {-40, 104}, {268, 100}, {24, 100},
                              {144, 100}, {-32, 88}, {304, 80}, {192, 72}, {48, 64}},
                             {{30, 40}, {26, 30}}};

constexpr Point kSalvo[kFigures] = {{360, 0}, {280, 0}, {320, 0}, {240, 0}, {420, 0},
                                    {200, 0}, {480, 0}, {120, 0}, {160, 0}, {480, 60}};

struct Scene {
  LiveClashModule& m;
  int c;
  int frame;
  int phase;
  LiveClashCombatantState& s;
  LiveClashCombatantState& o;
  int action;
  int local;  // frame - 75 × phase
  Scene(int combatant, int f, int p)
      : m(LiveClash()),
        c(combatant),
        frame(f),
        phase(p),
        s(m.states[combatant]),
        o(m.states[1 - combatant]),
        action(m.schedule.At(combatant, f)),
        local(f - kPhaseFrames * p) {}
  bool Struck() const { return action == kActionStruck && o.animationKind != 0; }
  bool OpponentPrelude() const { return m.schedule.action[1 - c][0] == kActionPrelude; }
  // The frame the wide movements count from.
  int MoveFrame() const { return OpponentPrelude() ? frame - kPhaseFrames : frame; }
  Point Size(int row) const {
    const LiveClashSprite* u = m.Sprite(s.unitSprite);
    if (!u || !u->Loaded()) return {0, 0};
    const RECT r = u->FrameSource(row, 0);
    return {int(r.right - r.left), int(r.bottom - r.top)};
  }
};

bool HiddenByWhiteout(const Scene& sc) { return sc.c == 0 && sc.s.animationKind == 33 && sc.frame > 74; }

void Whiteout(const Scene& sc) {
  if (sc.c != 0 || sc.s.animationKind != 33) return;
  int pct = 0;
  if (sc.frame >= 19 && sc.frame <= 74) pct = (sc.frame - 18) * 100 / 57;
  else if (sc.frame >= 75) pct = (75 - sc.frame) * 100 / 57 + 100;
  if (pct > 0) LiveClashBrighten(pct, 0);
}

// A hit of the opponent's figure j on figure i, registered once per j.
// perShot: routines with one figure keep the hit frame per shot.
void RegisterHit(Scene& sc, int i, int j, bool perShot) {
  LiveClashCombatantState& s = sc.s;
  if (j < 0 || j >= kFigures || s.impactDone[j]) return;
  LiveClashMarkHit(1 - sc.c, sc.frame);
  s.impactDone[j] = 1;
  if (s.count[i] > 0) {
    s.count[i] -= sc.o.fires[j];
    s.lastHit[perShot ? j : i] = sc.frame;
    LiveClashPlayCue(s, kCueExplosion);
  }
}

int LatestHit(const LiveClashCombatantState& s) { return *std::max_element(std::begin(s.lastHit), std::end(s.lastHit)); }

void Wreck(const Scene& sc, int sprite, int x, int y, int row, int frame, int lastHit, bool lowered = false) {
  const int level = lastHit + 16 - sc.frame;
  if (lastHit >= 0 && level > 0) LiveClashDrawSpriteFaded(sprite, x, y, row, frame, sc.c, level, lowered);
}

void StruckBy(Scene& sc, int i, int aimX, int aimY, int row, bool perShot) {
  for (int j = 0; j < kFigures; ++j) {
    if (sc.o.target[j] != i) continue;
    const int t = sc.local - sc.s.randA[j] % 30;
    if (LiveClashHitStep(t, sc.c, aimX, aimY, row, sc.o.fires[j], j, 0)) RegisterHit(sc, i, j, perShot);
  }
}

void GroundGroup(Scene& sc, const Point* normal, const Point* wideStart, const Point* wideEnd) {
  LiveClashDrawBackground(sc.frame, sc.c, true, false, 0);
  if (!HiddenByWhiteout(sc)) {
    const int g = sc.MoveFrame();
    for (int i = kFigures - 1; i >= 0; --i) {
      const int row = kGroundRow[i];
      int x = normal[i].x, y = normal[i].y;
      if (sc.m.wide[sc.c] && g >= 0) {
        x = wideStart[i].x + (wideEnd[i].x - wideStart[i].x) * (g % 150) / 150;
        y = wideStart[i].y + (wideEnd[i].y - wideStart[i].y) * (g % 150) / 150;
      } else if (sc.m.wide[sc.c]) {
        x = wideStart[i].x, y = wideStart[i].y;
      }
      y += LiveClashSway(sc.s, i, sc.frame);
      if (sc.s.count[i] > 0) LiveClashDrawSprite(sc.s.unitSprite, x, y, row, 0, sc.c, false);
      if (sc.action == kActionFire && sc.s.count[i] > 0 && sc.s.animationKind != 0)
        LiveClashFireStep(sc.local - sc.s.randA[i] % 30, sc.c, x, y, row, i);
      const Point size = sc.Size(row);
      if (sc.Struck()) StruckBy(sc, i, x + size.x / 2, y + size.y / 2, row, false);
      const int hit = sc.s.lastHit[i];
      if (hit == -1) continue;
      if (sc.s.count[i] <= 0) {
        const int t = sc.frame - hit - 8;
        if (t >= 0) x += 8 * t, y += 4 * t;
        Wreck(sc, sc.s.unitSprite, x, y, row, 0, hit);
      }
      LiveClashStrip(kStripSmokeA, row < 3 ? 0 : 1, sc.frame - hit, sc.c, x + kGroundSmoke[row].x,
                     y + kGroundSmoke[row].y);
    }
  }
  Whiteout(sc);
}

void MarchingGroup(Scene& sc) {
  LiveClashDrawBackground(sc.frame, sc.c, false, false, 0);
  if (!HiddenByWhiteout(sc)) {
    for (int i = kFigures - 1; i >= 0; --i) {
      const int row = kMarchRow[i];
      const int x = kMarch[i].x;
      const int y = kMarch[i].y + LiveClashMarchSway(sc.s, i, sc.frame);
      const int picture = (sc.frame + sc.s.randA[i]) % 4;
      if (sc.s.count[i] > 0) LiveClashDrawSprite(sc.s.unitSprite, x, y, row, picture, sc.c, false);
      if (sc.action == kActionFire && sc.s.count[i] > 0 && sc.s.animationKind != 0)
        LiveClashFireStep(sc.local - sc.s.randA[i] % 30, sc.c, x, y, row, i);
      const Point size = sc.Size(row);
      if (sc.Struck()) StruckBy(sc, i, x + size.x / 2, y + size.y / 2, row, false);
      const int hit = sc.s.lastHit[i];
      if (hit == -1) continue;
      if (sc.s.count[i] <= 0) Wreck(sc, sc.s.unitSprite, x, y, row, picture, hit);
      LiveClashStrip(kStripSmokeB, row / 2, sc.frame - hit, sc.c, x + kMarchSmoke[row].x, y + kMarchSmoke[row].y);
    }
  }
  Whiteout(sc);
}

void SingleFigure(Scene& sc) {
  LiveClashDrawBackground(sc.frame, sc.c, true, false, 0);
  LiveClashCombatantState& s = sc.s;
  const int g = sc.MoveFrame();
  int x = 100;
  const int y = 75 + LiveClashSway(s, 0, sc.frame);
  if (sc.m.wide[sc.c] && g >= 0) x = 1000 - (g % 150) * 1320 / 150;
  if (s.animationKind == 83) {
    if (sc.action != kActionFire) {
      Whiteout(sc);
      return;
    }
    x = 500 - sc.local * 820 / 75;
  }
  const bool beamed = sc.o.animationKind == 82 && s.figureKind == 8;
  if (!HiddenByWhiteout(sc)) {
    if (s.count[0] > 0) LiveClashDrawSprite(s.unitSprite, x, y, 0, 0, sc.c, false);
    if (sc.action == kActionFire && s.count[0] > 0 && s.animationKind != 0) {
      const bool together = In(s.animationKind, {16, 17, 82});
      for (int i = 0; i < kFigures; ++i) {
        const int fx = together ? x : x + s.randB[i] % 10 - 5;
        const int fy = together ? y : y - 5 + s.randC[i] % 10;
        LiveClashFireStep(sc.local - s.randA[i] % 30, sc.c, fx, fy, 0, 0);
      }
    }
    if (sc.Struck())
      for (int j = 0; j < kFigures; ++j) {
        if (sc.o.target[j] != 0) continue;
        const int ax = x + 150 + s.randB[j] % 20;
        const int ay = beamed ? y + 60 + s.randC[j] % 30 : y + 50 + s.randC[j] % 20;
        if (LiveClashHitStep(sc.local - s.randA[j] % 30, sc.c, ax, ay, 0, sc.o.fires[j], j, 0))
          RegisterHit(sc, 0, j, beamed);
      }
    if (beamed) {
      for (int j = 0; j < kFigures; ++j)
        if (s.lastHit[j] >= 0)
          LiveClashStrip(kStripSmokeA, 0, sc.frame - s.lastHit[j], sc.c, x + 80 + s.randB[j] % 50,
                         y - 10 + s.randC[j] % 20);
      if (s.count[0] <= 0) Wreck(sc, s.unitSprite, x, y, 0, 0, LatestHit(s));
    } else if (s.lastHit[0] >= 0) {
      int wx = x, wy = y;
      const int t = sc.frame - s.lastHit[0] - 8;
      if (s.count[0] <= 0 && t >= 0) wx += 6 * t, wy += t;
      if (s.count[0] <= 0) Wreck(sc, s.unitSprite, wx, wy, 0, 0, s.lastHit[0]);
      LiveClashStrip(kStripSmokeA, 0, sc.frame - s.lastHit[0], sc.c, wx + 105, wy);
    }
  }
  Whiteout(sc);
}

void AirGroup(Scene& sc, const AirLayout& layout) {
  LiveClashDrawBackground(sc.frame, sc.c, false, false, 0);
  LiveClashCombatantState& s = sc.s;
  const bool low = s.background == 28 || s.background == 29;
  const bool flash = sc.action == kActionFire &&
                     ((s.figureKind == 12 && (In(s.animationKind, {23, 27}) || (s.animationKind >= 36 && s.animationKind <= 45)) &&
                       sc.o.background == kBackgroundAir) ||
                      (In(s.figureKind, {13, 15}) && In(s.animationKind, {22, 31, 32, 51, 52})));
  const int picture = flash ? 1 : 0;
  const bool struck = sc.action == kActionStruck && (sc.o.animationKind != 0 || s.animationKind == 33);
  if (!HiddenByWhiteout(sc)) {
    for (int i = kFigures - 1; i >= 0; --i) {
      const int row = kAirRow[i];
      const int x0 = layout.place[i].x, y = layout.place[i].y;
      int x = x0;
      if (!low) {
        if (sc.action == kActionPrelude) x += (37500 - sc.frame * 500) / 75;
        if (sc.c == 0 && s.animationKind == 33) {
          if (sc.frame >= 19 && sc.frame <= 75) x += (1800 - sc.frame * 100) / 57;
          else if (sc.frame > 75) x -= 100;
        }
      }
      if (s.count[i] > 0) LiveClashDrawSprite(s.unitSprite, x, y, row, picture, sc.c, low);
      if (sc.action == kActionFire && s.count[i] > 0 && s.animationKind != 0)
        LiveClashFireStep(sc.local - s.randA[i] % 30, sc.c, x0, y, row, i);
      const Point size = sc.Size(row);
      if (struck) StruckBy(sc, i, x + size.x / 2, y + size.y / 2, row, false);
      const int hit = s.lastHit[i];
      if (hit == -1) continue;
      if (s.count[i] <= 0) Wreck(sc, s.unitSprite, x, y, row, picture, hit, low);
      LiveClashStrip(kStripSmokeC, row, sc.frame - hit, sc.c, x + layout.smoke[row].x, y + layout.smoke[row].y);
    }
  }
  Whiteout(sc);
}

int DriftLeft(const Scene& sc) {
  const int t = sc.m.length <= 150 ? sc.frame + kPhaseFrames : sc.frame;
  return 140 - t * 140 / 300;
}

void Ship(Scene& sc) {
  LiveClashDrawBackground(sc.frame, sc.c, false, true, 0);
  LiveClashCombatantState& s = sc.s;
  const int d = s.figureKind == 22 ? 80 : DriftLeft(sc);
  if (s.count[0] > 0) LiveClashDrawSprite(s.unitSprite, d, 100, 0, 0, sc.c, false);
  else Wreck(sc, s.unitSprite, d, 100, 0, 0, LatestHit(s));
  if (sc.action == kActionFire && s.count[0] > 0 && s.animationKind != 0)
    LiveClashFireStep(sc.local, sc.c, d, 100, 0, 0);
  if (sc.Struck())
    for (int j = 0; j < kFigures; ++j) {
      if (sc.o.target[j] != 0) continue;
      if (LiveClashHitStep(sc.local - s.randA[j] % 30, sc.c, d + 12 + 2 * s.randB[j], 206, 0, sc.o.fires[j], j, 0) &&
          sc.o.fires[j])
        RegisterHit(sc, 0, j, true);
    }
  const bool deep = In(sc.o.animationKind, {13, 72, 73, 76, 77}) && s.figureKind != 22;
  for (int i = 0; i < kFigures; ++i) {
    if (s.lastHit[i] < 0) continue;
    if (deep)
      LiveClashStrip(kStripExplosionD, 0, sc.frame - s.lastHit[i], sc.c, d + 68 + 2 * s.randB[i], 154);
    else
      LiveClashStrip(kStripExplosionE, 0, sc.frame - s.lastHit[i], sc.c, d - 60 + 2 * s.randB[i], 160);
  }
}

void Submarine(Scene& sc) {
  LiveClashCombatantState& s = sc.s;
  const int x = DriftLeft(sc);
  int variant = 0;
  bool hidden = false;
  if (sc.action == kActionFire) {
    if ((In(s.animationKind, {74, 78, 79, 80}) && sc.local >= 40) || (s.animationKind == 75 && sc.local >= 22))
      variant = 1, hidden = true;
    if (s.animationKind == 75 && sc.local >= 45) variant = 2;
  }
  const bool deepShot = In(sc.o.animationKind, {72, 73, 75});
  const bool surfaceView = (sc.action == kActionStruck || sc.action == kActionHold) && deepShot && sc.local < 30;
  LiveClashDrawBackground(sc.frame, sc.c, false, false, surfaceView ? -1 : variant);
  if (surfaceView) {
    LiveClashDrawColumn(sc.local, sc.c, 220, sc.o.animationKind == 75);
    if (!(s.figureFlags[0] & 2)) {
      s.figureFlags[0] |= 2;
      LiveClashPlayCue(s, kCueSecondStage);
    }
  }
  const int picture = s.animationKind == 63 ? 2 : 1;
  if (!hidden && !surfaceView) {
    if (s.count[0] > 0) LiveClashDrawSprite(s.unitSprite, x, 80, 0, picture, sc.c, false);
    else Wreck(sc, s.unitSprite, x, 80, 0, picture, LatestHit(s));
  }
  if (sc.action == kActionFire && s.count[0] > 0 && s.animationKind != 0) LiveClashFireStep(sc.local, sc.c, x, 80, 0, 0);
  if (sc.action == kActionStruck)
    for (int j = 0; j < kFigures; ++j) {
      if (sc.o.target[j] != 0) continue;
      const int t = sc.local - (deepShot ? 30 : 0);
      const int ax = x - 8 + 4 * (sc.o.randB[j] % 40), ay = 3 * (57 + sc.o.randC[j] % 10);
      if (LiveClashHitStep(t, sc.c, ax, ay, 0, sc.o.fires[j], j, 0)) RegisterHit(sc, 0, j, true);
    }
  for (int j = 0; j < kFigures; ++j) {
    if (s.lastHit[j] < 0) continue;
    const int r = sc.o.randB[j] % 40;
    LiveClashStrip(kStripBurst, 0, sc.frame - s.lastHit[j], sc.c, x - 8 + 4 * r, 136 + r);
  }
  if (s.count[0] <= 0 && LatestHit(s) >= 0) LiveClashScatteredBurst(sc.frame - LatestHit(s), sc.c, x + 112, 180);
}

void FixedFigure(Scene& sc) {
  LiveClashDrawBackground(sc.frame, sc.c, false, false, 0);
  LiveClashCombatantState& s = sc.s;
  if (!HiddenByWhiteout(sc)) {
    if (s.count[0] > 0) LiveClashDrawSprite(s.unitSprite, 80, 62, 0, 0, sc.c, false);
    else Wreck(sc, s.unitSprite, 80, 62, 0, 0, LatestHit(s));
    if (sc.action == kActionFire && s.count[0] > 0 && s.animationKind != 0) LiveClashFireStep(sc.local, sc.c, 80, 62, 0, 0);
    if (sc.Struck())
      for (int j = 0; j < kFigures; ++j)
        if (sc.o.target[j] == 0 &&
            LiveClashHitStep(sc.local - s.randA[j] % 30, sc.c, 92 + 2 * s.randB[j], 168, 0, sc.o.fires[j], j, 0))
          RegisterHit(sc, 0, j, true);
    for (int i = 0; i < kFigures; ++i)
      if (s.lastHit[i] >= 0) LiveClashStrip(kStripExplosionE, 0, sc.frame - s.lastHit[i], sc.c, 20 + 2 * s.randB[i], 134);
  }
  Whiteout(sc);
}

void MissileSalvo(Scene& sc) {
  LiveClashDrawBackground(sc.frame, sc.c, true, false, 0);
  LiveClashCombatantState& s = sc.s;
  const bool moving = sc.action == kActionFire || sc.action == kActionStruck;
  // Against a beam the missiles come in head-on along the same diagonals.
  const int variant = sc.o.animationKind == 82 ? 1 : 0;
  for (int i = kFigures - 1; i >= 0; --i) {
    if (!s.visible[i]) continue;
    const int u = moving ? std::max(0, sc.local - s.randA[i] % 30) : 0;
    int x = kSalvo[i].x - 24 * u, y = kSalvo[i].y + 24 * u;
    const int hit = s.lastHit[i];
    if (hit >= 0 && s.count[i] <= 0) {
      // Knocked off its path: it tumbles away and fades.
      const int h = std::max(0, hit - kPhaseFrames * sc.phase - s.randA[i] % 30);
      const int t = sc.frame - hit;
      x = kSalvo[i].x - 24 * h + (s.randB[i] % 6 + 2) * 3 * t;
      y = kSalvo[i].y + 24 * h + (s.randC[i] % 4 + 4) * 3 * t;
      Wreck(sc, s.unitSprite, x, y, 0, 0, hit);
    } else if (s.count[i] > 0) {
      LiveClashDrawSprite(s.unitSprite, x, y, 0, 0, sc.c, false);
    }
    if (sc.action == kActionStruck && s.count[i] > 0)
      for (int j = 0; j < kFigures; ++j)
        if (sc.o.target[j] == i &&
            LiveClashHitStep(sc.local - s.randA[j] % 30, sc.c, x, y, 0, sc.o.fires[j], j, variant))
          RegisterHit(sc, i, j, false);
    if (hit >= 0) LiveClashStrip(kStripSmokeA, 1, sc.frame - hit, sc.c, x - 30, y - 40);
  }
}

void CaptionsOnly(Scene& sc) { LiveClashDrawBackground(sc.frame, sc.c, false, true, 0); }

}  // namespace

void LiveClashMarkHit(int combatant, int frame) {
  LiveClashCombatantState& s = LiveClash().states[combatant];
  if (s.markFrame == 0) s.markFrame = frame + 1;
}

int LiveClashSway(const LiveClashCombatantState& s, int i, int frame) {
  const int h = (s.count[i] < 1 ? s.lastHit[i] + s.randB[i] : frame - 2 * s.randB[i]) % 270;
  if (h < 1 || h > 149) return 0;
  const int q = (h % 150) * 4 / 150;
  const double theta = (h % 150) * 2 * M_PI / 150;
  int v = 0;
  switch (q) {
    case 0: v = int(6 * std::sin(theta)); break;
    case 1: v = 6; break;
    case 2: v = int(-6 * std::cos(theta)); break;
    default: v = 0; break;
  }
  return s.randC[i] % 2 == 0 ? -v : v;
}

int LiveClashMarchSway(const LiveClashCombatantState& s, int i, int frame) {
  const int g = s.count[i] <= 0 && s.lastHit[i] >= 0 ? s.lastHit[i] : frame;
  const int n = (g + s.randB[i]) % 120;
  if (n <= 60 || n > 105) return 0;
  const int v = int(3 * std::sin((n - 60) * 2 * M_PI / 45));
  return s.randC[i] % 2 == 0 ? -v : v;
}

LiveClashFigureFamily LiveClashFamilyOf(int k) {
  if (In(k, {0, 4, 6})) return kFamilyGroundA;
  if (k == 3) return kFamilyGroundB;
  if (k == 5) return kFamilyMarching;
  if (In(k, {1, 2, 7, 8, 9, 36, 37})) return kFamilySingle;
  if (In(k, {10, 12, 13})) return kFamilyAirA;
  if (k == 11) return kFamilyAirB;
  if (In(k, {14, 15})) return kFamilyAirC;
  if (k == 16) return kFamilyAirD;
  if (In(k, {20, 22, 23, 24, 25, 26})) return kFamilyShip;
  if (In(k, {21, 27, 28, 29})) return kFamilySubmarine;
  if (In(k, {30, 32})) return kFamilyFixed;
  if (k == 31) return kFamilySalvo;
  return kFamilyCaptionsOnly;
}

void LiveClashDrawFigures(int combatant, int frame, int phase) {
  Scene sc(combatant, frame, phase);
  switch (LiveClashFamilyOf(sc.s.figureKind)) {
    case kFamilyGroundA: GroundGroup(sc, kLayoutA, kLayoutAStart, kLayoutAEnd); break;
    case kFamilyGroundB: GroundGroup(sc, kLayoutB, kLayoutBStart, kLayoutB); break;
    case kFamilyMarching: MarchingGroup(sc); break;
    case kFamilySingle: SingleFigure(sc); break;
    case kFamilyAirA: AirGroup(sc, kAirA); break;
    case kFamilyAirB: AirGroup(sc, kAirB); break;
    case kFamilyAirC: AirGroup(sc, kAirC); break;
    case kFamilyAirD: AirGroup(sc, kAirD); break;
    case kFamilyShip: Ship(sc); break;
    case kFamilySubmarine: Submarine(sc); break;
    case kFamilyFixed: FixedFigure(sc); break;
    case kFamilySalvo: MissileSalvo(sc); break;
    case kFamilyCaptionsOnly: CaptionsOnly(sc); break;
  }
}

void LiveClashDrawCaptions(int combatant, int frame) {
  LiveClashModule& m = LiveClash();
  LiveClashBuffer& b = m.Target(combatant);
  if (!b.dc) return;
  const LiveClashCombatantState& s = m.states[combatant];
  const LiveClashCombatantState& o = m.states[1 - combatant];
  const int base = m.wide[combatant] ? 190 : 0;
  auto text = [&b](int x, int y, const char* t) { TextOutA(b.dc, x, y, t, int(std::strlen(t))); };
  SetBkMode(b.dc, TRANSPARENT);
  SetTextColor(b.dc, RGB(16, 16, 16));
  text(base + 151, 257, s.weaponName);
  text(base + 152, 258, s.weaponName);
  text(base + 151, 26, s.troopName);
  text(base + 152, 27, s.troopName);
  bool red = false;
  if (o.markFrame > 0) {
    const int t = (frame - o.markFrame) / 2;
    red = t >= 0 && t < 16 && t % 2 == 0;
  }
  SetTextColor(b.dc, red ? RGB(255, 0, 0) : RGB(255, 255, 255));
  text(base + 150, 256, s.weaponName);
  text(base + 150, 25, s.troopName);
  GdiFlush();
  // The category icon, opaque.
  const LiveClashBuffer& icons = m.category;
  const int sx = s.iconIndex * 16, sy = (s.side + 1) * 16;
  if (!icons.pixels || s.iconIndex < 0 || sx + 16 > icons.width || sy < 0 || sy + 16 > icons.height) return;
  for (int y = 0; y < 16; ++y) {
    const int ty = 26 + y, tx = base + 130;
    if (ty >= b.height || tx + 16 > b.width) break;
    std::copy_n(icons.Row(sy + y) + sx, 16, b.Row(ty) + tx);
  }
}

void LiveClashDrawFrame(int f) {
  LiveClashModule& m = LiveClash();
  const int p = f / kPhaseFrames;
  for (int c = 0; c < kCombatants; ++c) {
    if (m.schedule.At(c, f) == kActionAbsent) {
      LiveClashDrawAbsent(c);
      continue;
    }
    LiveClashDrawFigures(c, f, p);
    LiveClashDrawCaptions(c, f);
    if (m.states[1 - c].animationKind == 83 && m.schedule.At(c, f) == kActionStruck)
      LiveClashBigBomber(f - kPhaseFrames * p, c);
  }
}

DWORD LiveClashDrawTurn() {
  LiveClashModule& m = LiveClash();
  bool first = false, ended = false, drawn = false;
  bool sleeps = false;
  uint32_t due = 0;
  EnterCriticalSection(&m.lock);
  if (m.frame >= 0) {
    const uint32_t now = timeGetTime();
    if (!m.started) {
      m.started = true;
      m.startTime = now;
      char line[32];
      std::snprintf(line, sizeof line, "DrawThread:%d\r\n", m.frame);
      OutputDebugStringA(line);
      first = true;
    }
    const uint32_t elapsed = now - m.startTime;
    m.frame = static_cast<int>(uint64_t(elapsed) * kFramesPerSecond / 1000);
    if (m.frame != m.lastFrame && m.lastFrame < m.length - 1) {
      const int f = std::min(m.frame, m.length - 1);
      LiveClashDrawFrame(f);
      m.lastFrame = f;
      drawn = true;
    }
    if (first) {
      LiveClashPlayCue(m.states[0], kCueOpening);
      LiveClashPlayCue(m.states[1], kCueOpening);
    }
    ended = m.frame >= m.length;
    if (ended && m.endPosted) ended = false;
    if (m.frame >= m.length) {
      m.endPosted = true;
    } else {
      // The next frame is due at this time of the layer's clock.
      due = m.startTime + static_cast<uint32_t>((uint64_t(m.frame) + 1) * 1000 / kFramesPerSecond + 1);
      sleeps = true;
    }
  }
  HWND windows[2] = {m.windows[0], m.windows[1]};
  LeaveCriticalSection(&m.lock);
  if (drawn)
    for (HWND w : windows)
      if (w) InvalidateRect(w, nullptr, FALSE);
  // Posted, not sent: the user-interface thread may be waiting for this
  // thread to end, and a send would never be answered.
  if (ended)
    for (HWND w : windows)
      if (w) PostMessageA(w, kMsgWindowShowEnd, 0, 0);
  if (!sleeps) return INFINITE;
  // Counted from now, after the drawing, so that the sleep ends on time.
  const int32_t left = static_cast<int32_t>(due - timeGetTime());
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

unsigned LiveClashDrawThread(void*) {
  LiveClashModule& m = LiveClash();
  while (m.running.load()) {
    WaitForSingleObject(m.event, INFINITE);
    if (!m.running.load()) break;
    const DWORD wait = LiveClashDrawTurn();
    WaitForSingleObject(m.wake, wait);
  }
  return 0;
}
