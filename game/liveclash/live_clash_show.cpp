// What the film decides once per show: who is on stage, who shoots at whom
// and which shots destroy, the order of firing and the show's length, and
// where the two windows stand.
#include <algorithm>
#include <cstring>

#include "classlib/error.h"
#include "classlib/file.h"
#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_unit_data.h"

using namespace liveclash;

namespace {

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

bool IsWideCandidate(int kind) { return (kind >= 0 && kind <= 9) || kind == 31 || (kind >= 36 && kind <= 39); }
// These kinds get the 960-wide picture themselves; the five excluded ones only stop the opponent
// from getting it, because LiveClashDecideWide needs an opponent outside the candidates.
bool WideCandidateOnTop(int kind) { return IsWideCandidate(kind) && !In(kind, {5, 8, 31, 38, 39}); }

int FigureKindOf(const NRXCLiveClashUnitRecord* r) {
  return r && r->figureKind < kFigureKindCount ? r->figureKind : 0;
}

// Zero means nothing to animate: no record, a slot outside the armament table or an unknown kind.
// The planner reads it as a combatant that does not fire.
int AnimationKindOf(const LiveClashCombatantDesc& d) {
  if (!d.unitRecord || d.armamentSlot < 0 || d.armamentSlot >= kArmamentSlots) return 0;
  const int k = d.unitRecord->arms[d.armamentSlot].kind;
  return k < kAnimationKindCount ? k : 0;
}

// Takes the zero-based terrain, so terrain 15 arrives as 14 and gives 53.
int SeaBackground(int b) {
  switch (b) {
    case 14: return 53;
    case 15: return 62;
    case 27: return 54;
    case 28: return 63;
    case 38: return 56;
    case 39: return 57;
    default: return 55;
  }
}

// The layer decides before the terrain: layers 0 to 2 ignore the terrain, and layer 5 looks at it
// only for animation kind 63.
int BackgroundFor(int terrain, int layer, int animationKind) {
  const int b = terrain - 1;
  if (layer >= 0 && layer <= 2) return kBackgroundAir;
  if (layer == 4) return SeaBackground(b);
  if (layer == 5) return animationKind == 63 ? SeaBackground(b) : kBackgroundUnderWater;
  return b;
}

// The zero fill supplies the terminator, since strncpy writes none when it cuts a name at size -
// 1. A null name becomes an empty one.
void CopyName(char* to, size_t size, const char* from) {
  std::memset(to, 0, size);
  if (from) std::strncpy(to, from, size - 1);
}

// Clearing the row first lets a later call replace an earlier schedule whole. The list may hold at
// most kSchedulePhases actions.
void SetActions(int32_t (&row)[kSchedulePhases], std::initializer_list<int> actions) {
  std::fill(std::begin(row), std::end(row), kActionIdle);
  int i = 0;
  for (int a : actions) row[i++] = a;
}

// Draws from the shared generator in a fixed order, three numbers per figure and then the shuffle,
// so a reordered or added draw changes every later choice for the same seed.
void FillState(const LiveClashCombatantDesc& d, const LiveClashCombatantDesc& o, LiveClashRandom& random,
               LiveClashCombatantState& s) {
  s = LiveClashCombatantState{};
  s.side = d.side;
  s.layer = d.layer;
  s.iconIndex = d.iconIndex;
  s.unitRecord = d.unitRecord;
  s.figureKind = FigureKindOf(d.unitRecord);
  s.animationKind = AnimationKindOf(d);
  // A nonzero kind implies that AnimationKindOf found a record and a valid slot, so both can be
  // used here without another test.
  if (s.animationKind != 0) {
    s.muzzleX = d.unitRecord->arms[d.armamentSlot].muzzleX;
    s.muzzleY = d.unitRecord->arms[d.armamentSlot].muzzleY;
  }
  s.background = BackgroundFor(d.terrain, d.layer, s.animationKind);
  CopyName(s.weaponName, sizeof s.weaponName, d.weaponName);
  CopyName(s.armamentName, sizeof s.armamentName, d.armamentName);
  CopyName(s.troopName, sizeof s.troopName, d.troopName);
  CopyName(s.typeName, sizeof s.typeName, d.typeName);
  for (int i = 0; i < kFigures; ++i) {
    s.target[i] = -1;
    s.lastHit[i] = -1;
    s.randA[i] = random.Next() % 100;
    s.randB[i] = random.Next() % 100;
    s.randC[i] = random.Next() % 100;
  }
  const int opponentKind = AnimationKindOf(o);
  int n = d.unitsBefore;
  // Against kind 64 the real unit count is replaced: ten when anything survives, one when nothing
  // does.
  if (opponentKind == 64) n = d.unitsAfter != 0 ? 10 : 1;
  // A single figure carries the whole unit count in slot 0; other kinds spread it, one per slot.
  if (LiveClashIsSingleFigureKind(s.figureKind))
    s.count[0] = n;
  else
    for (int i = 0; i < std::min(n, kFigures); ++i) s.count[i] = 1;

  // The opponent's figures this one may shoot at, shuffled; never more than
  // the ten slots whatever the opponent's unit count.
  const int f = std::clamp(s.animationKind == 64 ? 5 : o.unitsBefore, 1, kFigures);
  int list[kFigures];
  for (int i = 0; i < kFigures; ++i) list[i] = i;
  // Only the first f entries are mixed, and f = 1 draws nothing.
  for (int i = f - 1; i >= 1; --i) std::swap(list[i], list[random.Next() % f]);
  const bool opponentSingle = LiveClashIsSingleFigureKind(FigureKindOf(o.unitRecord));
  // The shuffled list repeats when it is shorter than the slots: f = 3 with list 2, 0, 1 gives
  // targets 2, 0, 1, 2, 0 and so on. A single opponent is only ever aimed at as figure 0.
  for (int i = 0; i < kFigures; ++i) s.target[i] = opponentSingle ? 0 : list[i % f];
  s.markFrame = d.critical ? 0 : -1;
}

// Marks which of s's figures score, and adds to o's counts, so both states must be filled first.
// With the opponent falling from 10 to 7 and 5 hits, figures 0 to 2 fire for the losses; figures 3
// and 4 also fire, and each raises its target's count by one.
void PlaceHits(const LiveClashCombatantDesc& d, const LiveClashCombatantDesc& od, LiveClashCombatantState& s,
               LiveClashCombatantState& o) {
  int opponentBefore = od.unitsBefore, opponentAfter = od.unitsAfter, ownBefore = d.unitsBefore;
  // Five matches the target range FillState uses for kind 64. Capping the survivors at two makes
  // at least three figures fire: 8 left becomes 2, so k = 3.
  if (s.animationKind == 64) {
    opponentBefore = 5;
    opponentAfter = std::min(opponentAfter, 2);
    ownBefore = 5;
  }
  const int k = opponentBefore - opponentAfter;
  for (int i = 0; i < std::min(k, kFigures); ++i) s.fires[i] = 1;
  for (int i = std::max(k, 0); i < d.hits && i < kFigures; ++i) {
    s.fires[i] = 1;
    if (s.target[i] >= 0 && s.target[i] < kFigures) ++o.count[s.target[i]];
  }
  // Slots beyond the combatant's own strength stop aiming, unless a hit was already assigned to
  // them above.
  for (int i = std::max(ownBefore, 0); i < kFigures; ++i)
    if (s.fires[i] == 0) s.target[i] = -1;
}

}  // namespace

int LiveClashSchedule::At(int combatant, int frame) const {
  // Frame 149 falls in phase 1 and frame 150 in phase 2; from frame 450 on the answer is idle.
  const int p = frame / kPhaseFrames;
  if (combatant < 0 || combatant >= kCombatants || p < 0 || p >= kSchedulePhases) return kActionIdle;
  return action[combatant][p];
}

bool LiveClashIsSingleFigureKind(int k) { return In(k, {1, 7, 8, 9, 32, 36, 37}) || (k >= 20 && k <= 30); }

// At most one side becomes wide, which matters because both combatants would share the module's
// single wide buffer. Kinds 2 and 12 widen side 0; 2 and 3, or 5 and 12, widen neither.
void LiveClashDecideWide(int k0, int k1, int side0, int side1, bool wide[2]) {
  wide[0] = wide[1] = false;
  if (side0 == 9 || side1 == 9) return;
  if (!IsWideCandidate(k1) && WideCandidateOnTop(k0))
    wide[0] = true;
  else if (!IsWideCandidate(k0) && WideCandidateOnTop(k1))
    wide[1] = true;
}

void LiveClashPlanShow(const LiveClashCombatantDesc d[2], const int weaponType[2], LiveClashRandom& random,
                       LiveClashShowPlan* plan) {
  LiveClashCombatantState* s = plan->states;
  LiveClashDecideWide(FigureKindOf(d[0].unitRecord), FigureKindOf(d[1].unitRecord), d[0].side, d[1].side, plan->wide);
  for (int c = 0; c < kCombatants; ++c) {
    FillState(d[c], d[1 - c], random, s[c]);
    // The default exchange: both fire in phase 0 and are struck in phase 1, which fills the 150
    // frames. The branches below replace it where needed.
    SetActions(plan->schedule.action[c], {kActionFire, kActionStruck});
  }
  LiveClashCombatantState &a = s[0], &b = s[1];
  if (a.animationKind == 82 || b.animationKind == 82) plan->wide[0] = plan->wide[1] = false;
  // Runs after both FillState calls, since each call raises the other side's counts and FillState
  // would reset them. Visibility is taken afterwards because an extra hit can lift a count from
  // zero.
  PlaceHits(d[0], d[1], a, b);
  PlaceHits(d[1], d[0], b, a);
  for (int c = 0; c < kCombatants; ++c)
    for (int i = 0; i < kFigures; ++i) s[c].visible[i] = s[c].count[i] > 0 ? 1 : 0;

  int32_t(&sa)[kSchedulePhases] = plan->schedule.action[0];
  int32_t(&sb)[kSchedulePhases] = plan->schedule.action[1];
  int length = 150;
  if ((a.animationKind == 82 && In(b.figureKind, {31, 8})) || (b.animationKind == 82 && In(a.figureKind, {31, 8}))) {
    length = 75;
  } else if (a.side == 9) {
    // Side 9 is kept absent throughout. The other side fires and is then struck over two phases,
    // or, with no animation, is only struck, in one.
    if (b.side != 9 && b.animationKind > 0) {
      SetActions(sb, {kActionFire, kActionStruck, kActionIdle, kActionIdle});
      SetActions(sa, {kActionAbsent, kActionAbsent, kActionAbsent, kActionAbsent});
    } else {
      SetActions(sb, {kActionStruck, kActionIdle, kActionIdle});
      SetActions(sa, {kActionAbsent, kActionAbsent, kActionAbsent});
      length = 75;
    }
  } else if (b.side == 9) {
    if (a.animationKind > 0) {
      SetActions(sa, {kActionFire, kActionStruck, kActionIdle});
    } else {
      SetActions(sa, {kActionStruck, kActionIdle, kActionIdle});
      length = 75;
    }
    SetActions(sb, {kActionAbsent, kActionAbsent, kActionAbsent});
  } else if (d[0].counterAfter) {
    // The exchange runs in turn: attacker fires, defender is struck, defender fires, attacker is
    // struck.
    SetActions(sa, {kActionFire, kActionIdle, kActionIdle, kActionStruck, kActionIdle});
    SetActions(sb, {kActionIdle, kActionStruck, kActionFire, kActionIdle, kActionIdle});
    // Without surviving defenders or a defender's animation the show stops after 150 frames, so
    // the scheduled return fire lies past its end.
    length = d[1].unitsAfter != 0 && b.animationKind != 0 ? 300 : 150;
    // Only the defender's survivors fire back.
    for (int i = std::max(d[1].unitsAfter, 0); i < kFigures; ++i)
      if (b.fires[i] == 0) b.target[i] = -1;
  }

  // A kind-64 opponent: the first idle phase becomes a hold.
  for (int c = 0; c < kCombatants; ++c) {
    if (s[1 - c].animationKind != 64) continue;
    int32_t(&row)[kSchedulePhases] = plan->schedule.action[c];
    // Fire, struck, idle becomes fire, struck, hold. Stopping at phase 3 keeps row[p + 1] inside
    // the row. This must precede the prelude shift, whose inserted idle phase would otherwise be
    // taken for the hold.
    for (int p = 0; p < 4; ++p)
      if (row[p] == kActionIdle) {
        row[p] = kActionHold;
        row[p + 1] = kActionIdle;
        break;
      }
  }
  // One phase is added even when both sides have kind 64.
  if (a.animationKind == 64 || b.animationKind == 64) length += kPhaseFrames;

  // Main battle tanks and tank destroyers (weapon types 19, 23) open with
  // a phase of their own: every action one phase later.
  bool prelude[kCombatants] = {};
  // Kind 33 on either side cancels the prelude for both.
  if (a.animationKind != 33 && b.animationKind != 33)
    for (int c = 0; c < kCombatants; ++c)
      prelude[c] = s[c].animationKind > 0 && (weaponType[c] == 19 || weaponType[c] == 23);
  if (prelude[0] || prelude[1]) {
    // Both rows shift even if one side alone has a prelude, keeping shots and impacts in step:
    // fire, struck becomes prelude, fire, struck on one side and idle, fire, struck on the other.
    for (int c = 0; c < kCombatants; ++c) {
      int32_t(&row)[kSchedulePhases] = plan->schedule.action[c];
      // Copying from the end backwards keeps each action from being overwritten before it moves;
      // the last phase drops out.
      for (int k = kSchedulePhases - 1; k >= 1; --k) row[k] = row[k - 1];
      // row[1] now holds the former first action, so an absent combatant stays absent from frame
      // 0.
      row[0] = row[1] == kActionAbsent ? kActionAbsent : prelude[c] ? kActionPrelude : kActionIdle;
    }
    // The longest case, 300 + 75 + 75 = 450 frames, exactly fills the six phases.
    length += kPhaseFrames;
  }
  plan->length = length;
}

LiveClashPlacement LiveClashPlaceWindows(int W, int H, const bool wide[2], int side0, int side1, int b0, int b1) {
  LiveClashPlacement p{};
  auto put = [&p](int c, int x, int y, int width) { p.window[c] = RECT{x, y, x + width, y + kWindowHeight}; };
  if (wide[0] || wide[1]) {
    // T is half the spare height of each screen half, which centres one window in the upper half
    // and one in the lower. The wide window is on top; the other lines up with its right edge for
    // a wide attacker, its left edge for a wide defender.
    const int L = (W - kWideWidth) / 2, T = (H - 2 * kWindowHeight) / 4;
    if (wide[0]) {
      put(0, L, T, kWideWidth);
      put(1, L + kWideWidth - kWindowWidth, H / 2 + T, kWindowWidth);
    } else {
      put(1, L, T, kWideWidth);
      put(0, L, H / 2 + T, kWindowWidth);
    }
    return p;
  }
  const int y = H / 2 - kWindowHeight / 2;
  // Side by side, the windows keep 8 pixels each side of the centre line. A desktop too narrow for
  // that pins them to its edges, where they may overlap.
  const bool narrow = W < 2 * kWindowWidth + 16;
  int y0 = y, y1 = y;
  // Air ranks above other backgrounds and those above under water; the higher combatant moves up
  // an eighth of a window height and the lower one down as much. Equal ranks, or an absent side,
  // stay level.
  if (side0 != 9 && side1 != 9) {
    const int shift = kWindowHeight / 8;
    const bool attackerUp = (b0 == kBackgroundAir && b1 != kBackgroundAir) ||
                            (b0 != kBackgroundAir && b0 != kBackgroundUnderWater && b1 == kBackgroundUnderWater);
    const bool attackerDown = b0 != kBackgroundAir && (b1 == kBackgroundAir ||
                                                       (b0 == kBackgroundUnderWater && b1 != kBackgroundUnderWater));
    if (attackerUp) y0 -= shift, y1 += shift;
    else if (attackerDown) y0 += shift, y1 -= shift;
  }
  put(0, narrow ? 0 : W / 2 - kWindowWidth - 8, y0, kWindowWidth);
  put(1, narrow ? W - kWindowWidth : W / 2 + 8, y1, kWindowWidth);
  return p;
}

// On false, rects may still hold the rectangles read before the failure, so callers must check the
// result. An empty file succeeds with no rectangles.
bool LiveClashReadMask(const std::string& path, int windowWidth, std::vector<RECT>* rects) {
  // One rectangle per pixel of the window is more than any shape needs.
  const size_t most = size_t(windowWidth) * kWindowHeight;
  rects->clear();
  try {
    ktCFile file(path.c_str(), ktCFile::kRead);
    // Trailing bytes too few for a whole record are ignored.
    const size_t count = file.GetSize() / kMaskRectBytes;
    // Checked before reserve, so an oversized file cannot demand a huge allocation.
    if (count > most) return false;
    rects->reserve(count);
    for (size_t i = 0; i < count; ++i) {
      uint8_t b[kMaskRectBytes];
      if (file.Read(b, sizeof b) != sizeof b) return false;
      auto field = [&b](int at) {
        // Little-endian bytes are joined unsigned, then converted to signed so that negative
        // coordinates reach the range check.
        return static_cast<LONG>(int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                         uint32_t(b[at + 3]) << 24));
      };
      const RECT r{field(0), field(4), field(8), field(12)};
      // Right and bottom are exclusive edges, so they may equal the window's size; an empty
      // rectangle also passes.
      if (r.left < 0 || r.top < 0 || r.right > windowWidth || r.bottom > kWindowHeight || r.left > r.right ||
          r.top > r.bottom)
        return false;
      rects->push_back(r);
    }
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
  return true;
}
