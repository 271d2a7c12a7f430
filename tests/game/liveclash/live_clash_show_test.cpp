// What the film decides once per show, from the two combatants and its own
// seeded generator: the schedule and length, the targets and fatal shots,
// the wide window, and where the windows stand.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "game/liveclash/film_fixture.h"
#include "game/liveclash/live_clash_module.h"
#include "game/support/settings_sandbox.h"

using namespace liveclash;

namespace {

// Copies one side's six actions into a vector, so that a single comparison covers the whole row
// and a failure prints it.
std::vector<int> Row(const LiveClashShowPlan& p, int c) {
  return std::vector<int>(std::begin(p.schedule.action[c]), std::end(p.schedule.action[c]));
}

}  // namespace

// The generator is the classic one: seed 1 gives 41, 18467, 6334, 26500.
TEST(LiveClashRandom, FifteenBitLinearCongruence) {
  LiveClashRandom r;
  r.Seed(1);
  // By hand: 1 * 214013 + 2531011 = 2745024, and dropping the low 16 bits leaves 41. The state
  // carries over between calls, so the order of these four checks matters.
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  EXPECT_EQ(r.Next(), 26500);
  // A seed with all bits set would show a sign error in the shift or a missing mask as a value
  // outside 0 to 32767.
  r.Seed(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    const int v = r.Next();
    ASSERT_TRUE(v >= 0 && v <= 32767);
  }
}

TEST(LiveClashPlan, ScheduleAndLength) {
  // FilmRecord takes the figure kind, then the animation kind. The tank and the unarmed record
  // differ only in animation kind, so 0 there is what makes a side unable to fire.
  const NRXCLiveClashUnitRecord tank = FilmRecord(0, 1), unarmed = FilmRecord(0, 0), beam = FilmRecord(9, 82),
                                salvo = FilmRecord(31, 0), tick = FilmRecord(0, 64), whiteout = FilmRecord(12, 33);
  // In the rows, 1 is firing, 2 is being struck, 3 marks an absent side, 4 a side held by kind 64
  // and 5 the prelude. A column lasts 75 frames: {1, 2} against {1, 2} fills two columns and gives
  // 150, while counter-fire reaches the fourth column and gives 300. The length can stop before
  // the rows do: a defender who is wiped out or unarmed keeps its counter-fire row, but the show
  // ends after 150.
  struct Case {
    const char* name;
    const NRXCLiveClashUnitRecord *a, *d;
    // Side 9 is neither of the two sides and stands for a combatant that is not there.
    int sideA, sideD;
    int defenderAfter;
    uint8_t counterAfter;
    // Types 19 and 23 bring a prelude. It shifts both rows by one column, so {1, 2} becomes {5, 1,
    // 2} against {0, 1, 2} and the length grows from 150 to 225.
    int typeA, typeD;
    std::vector<int> rowA, rowD;
    int length;
  } cases[] = {
      {"both fire, both struck", &tank, &tank, 0, 1, 2, 0, 0, 0, {1, 2, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, 150},
      {"counter-fire after", &tank, &tank, 0, 1, 2, 1, 0, 0, {1, 0, 0, 2, 0, 0}, {0, 2, 1, 0, 0, 0}, 300},
      {"counter-fire, defender wiped out", &tank, &tank, 0, 1, 0, 1, 0, 0, {1, 0, 0, 2, 0, 0}, {0, 2, 1, 0, 0, 0}, 150},
      {"counter-fire, defender unarmed", &tank, &unarmed, 0, 1, 2, 1, 0, 0, {1, 0, 0, 2, 0, 0}, {0, 2, 1, 0, 0, 0}, 150},
      {"attacker unseen, defender fires", &tank, &tank, 9, 1, 2, 0, 0, 0, {3, 3, 3, 3, 0, 0}, {1, 2, 0, 0, 0, 0}, 150},
      {"attacker unseen, defender unarmed", &tank, &unarmed, 9, 1, 2, 0, 0, 0, {3, 3, 3, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, 75},
      {"no defender troop", &tank, &tank, 0, 9, 2, 0, 0, 0, {1, 2, 0, 0, 0, 0}, {3, 3, 3, 0, 0, 0}, 150},
      {"no defender, attacker unarmed", &unarmed, &tank, 0, 9, 2, 0, 0, 0, {2, 0, 0, 0, 0, 0}, {3, 3, 3, 0, 0, 0}, 75},
      {"beam against a missile salvo", &beam, &salvo, 0, 1, 2, 0, 0, 0, {1, 2, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, 75},
      {"a tank opens with a prelude", &tank, &tank, 0, 1, 2, 0, 19, 0, {5, 1, 2, 0, 0, 0}, {0, 1, 2, 0, 0, 0}, 225},
      {"a tank destroyer on either side", &tank, &tank, 0, 1, 2, 0, 0, 23, {0, 1, 2, 0, 0, 0}, {5, 1, 2, 0, 0, 0}, 225},
      {"prelude, absent attacker", &tank, &tank, 9, 1, 2, 0, 0, 19, {3, 3, 3, 3, 3, 0}, {5, 1, 2, 0, 0, 0}, 225},
      {"whiteout cancels the prelude", &whiteout, &tank, 0, 1, 2, 0, 19, 19, {1, 2, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, 150},
      {"kind 64 holds its opponent", &tick, &tank, 0, 1, 2, 0, 0, 0, {1, 2, 0, 0, 0, 0}, {1, 2, 4, 0, 0, 0}, 225},
      {"kind 64 with counter-fire", &tick, &tank, 0, 1, 2, 1, 0, 0, {1, 0, 0, 2, 0, 0}, {4, 0, 1, 0, 0, 0}, 375},
  };
  for (const Case& c : cases) {
    LiveClashCombatantDesc d[2] = {FilmCombatant(c.sideA, c.a, 4, 3, 1), FilmCombatant(c.sideD, c.d, 4, c.defenderAfter, 1)};
    // Only the first combatant's description carries the counter-fire flag; the second one's is
    // left as FilmCombatant made it.
    d[0].counterAfter = c.counterAfter;
    const int types[2] = {c.typeA, c.typeD};
    LiveClashRandom r;
    r.Seed(7);
    LiveClashShowPlan plan;
    LiveClashPlanShow(d, types, r, &plan);
    EXPECT_EQ(Row(plan, 0), c.rowA) << c.name;
    EXPECT_EQ(Row(plan, 1), c.rowD) << c.name;
    EXPECT_EQ(plan.length, c.length) << c.name;
  }
}

// Fatal shots are always the first k figures (k = the opponent's losses);
// hits beyond them make their targets take one more hit; figures that do
// not exist and carry no shot do not shoot.
TEST(LiveClashPlan, TargetsFatalShotsAndExtraHits) {
  const NRXCLiveClashUnitRecord tank = FilmRecord(0, 1), ship = FilmRecord(20, 22);
  // Take the first row: the opponent falls from 5 to 2, so k = 3 shots are fatal, and 5 hits make
  // figures 0 to 4 shoot although only 4 figures exist. The 5 - 3 = 2 hits left over raise the
  // opponent's counts from 5 to 7 in all.
  struct Case {
    int before, opponentBefore, opponentAfter, hits;
    const NRXCLiveClashUnitRecord* opponent;
  } cases[] = {{4, 5, 2, 5, &tank}, {10, 10, 0, 10, &tank}, {3, 6, 6, 2, &tank}, {2, 12, 9, 4, &tank},
               {5, 1, 0, 3, &ship}, {1, 3, 3, 0, &tank}};
  // Targets are drawn at random, but the number of shots and the sum of the counts must come out
  // the same for every seed.
  for (uint32_t seed : {1u, 99u, 123456u}) {
    for (const Case& c : cases) {
      LiveClashCombatantDesc d[2] = {FilmCombatant(0, &tank, c.before, c.before, c.hits),
                                     FilmCombatant(1, c.opponent, c.opponentBefore, c.opponentAfter, 0)};
      const int types[2] = {0, 0};
      LiveClashRandom r;
      r.Seed(seed);
      LiveClashShowPlan plan;
      LiveClashPlanShow(d, types, r, &plan);
      const LiveClashCombatantState& a = plan.states[0];
      const LiveClashCombatantState& o = plan.states[1];
      const int k = c.opponentBefore - c.opponentAfter;
      const bool single = c.opponent == &ship;
      // At most ten figures stand on a side, so a strength of 12 still gives targets 0 to 9 only.
      const int f = std::min(c.opponentBefore, 10);
      for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.fires[i], i < std::max(k, std::min(c.hits, 10)) ? 1 : 0) << seed << " " << i;
        // A shot needs a target even when its figure does not exist. In the row with strength 2
        // and 4 hits, figures 2 and 3 still get one, while figures 4 to 9 keep -1.
        if (i < c.before || a.fires[i]) {
          EXPECT_GE(a.target[i], 0);
          EXPECT_LT(a.target[i], single ? 1 : f);
        } else {
          EXPECT_EQ(a.target[i], -1) << i;
        }
        EXPECT_TRUE(a.randA[i] >= 0 && a.randA[i] < 100 && a.randB[i] < 100 && a.randC[i] < 100);
      }
      // Each hit that does not destroy is one more hit its target takes.
      const int extra = std::max(0, std::min(c.hits, 10) - std::max(k, 0));
      const int staged = single ? c.opponentBefore : std::min(c.opponentBefore, 10);
      EXPECT_EQ(std::accumulate(std::begin(o.count), std::end(o.count), 0), staged + extra) << c.before;
      // A figure is shown exactly when it has a count, so the two arrays must not drift apart.
      for (int i = 0; i < 10; ++i) EXPECT_EQ(o.visible[i], o.count[i] > 0 ? 1 : 0);
    }
  }
}

TEST(LiveClashPlan, SameSeedSamePlanAndBackgrounds) {
  const NRXCLiveClashUnitRecord jet = FilmRecord(12, 36), boat = FilmRecord(20, 22);
  LiveClashCombatantDesc d[2] = {FilmCombatant(0, &jet, 3, 3, 2, 1, 5), FilmCombatant(1, &boat, 1, 0, 0, 4, 15)};
  const int types[2] = {0, 0};
  // Two generators with equal seeds, because planning with one generator twice would go on from
  // where the first plan left its state.
  LiveClashRandom r1, r2;
  r1.Seed(42);
  r2.Seed(42);
  LiveClashShowPlan p1, p2;
  LiveClashPlanShow(d, types, r1, &p1);
  LiveClashPlanShow(d, types, r2, &p2);
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(std::equal(std::begin(p1.states[c].target), std::end(p1.states[c].target), p2.states[c].target));
    EXPECT_TRUE(std::equal(std::begin(p1.states[c].randB), std::end(p1.states[c].randB), p2.states[c].randB));
  }
  // The jet is on layer 1 and the boat on layer 4 over terrain 15, so each side's background
  // follows its own position and not its opponent's.
  EXPECT_EQ(p1.states[0].background, kBackgroundAir);
  EXPECT_EQ(p1.states[1].background, 53);
}

TEST(LiveClashPlan, BackgroundByLayer) {
  // Layers 0 and 2 give 60 over either terrain tried. Layer 3 gives the terrain number less one,
  // so 12 gives 11 and terrain 0 gives -1. Layer 4 chooses by terrain, and layer 5 looks at the
  // animation kind too: over terrain 15, kind 76 gives 58, while kind 63 gives 53, the same as on
  // layer 4.
  struct Case {
    int layer, terrain, animationKind, background;
  } cases[] = {{0, 5, 1, 60}, {2, 30, 1, 60}, {3, 12, 1, 11}, {4, 15, 22, 53}, {4, 16, 22, 62}, {4, 28, 22, 54},
               {4, 29, 22, 63}, {4, 39, 22, 56}, {4, 40, 22, 57}, {4, 2, 22, 55}, {5, 15, 76, 58}, {5, 15, 63, 53},
               {3, 0, 1, -1}};
  for (const Case& c : cases) {
    const NRXCLiveClashUnitRecord rec = FilmRecord(20, c.animationKind);
    LiveClashCombatantDesc d[2] = {FilmCombatant(0, &rec, 1, 1, 0, c.layer, c.terrain), FilmCombatant(1, &rec, 1, 1, 0)};
    const int types[2] = {0, 0};
    LiveClashRandom r;
    LiveClashShowPlan plan;
    LiveClashPlanShow(d, types, r, &plan);
    EXPECT_EQ(plan.states[0].background, c.background) << c.layer << " " << c.terrain;
  }
}

TEST(LiveClashPlan, WideWindow) {
  // The order of the two figure kinds decides which window is wide: 0 against 10 widens the first,
  // 10 against 0 the second. The same pair with side 9 in it widens neither, since an absent
  // combatant needs no room.
  struct Case {
    int k0, k1, s0, s1;
    bool w0, w1;
  } cases[] = {{0, 10, 0, 1, true, false}, {10, 0, 0, 1, false, true}, {5, 10, 0, 1, false, false},
               {0, 1, 0, 1, false, false}, {0, 10, 9, 1, false, false}, {36, 20, 0, 1, true, false},
               {31, 20, 0, 1, false, false}, {20, 39, 0, 1, false, false}, {20, 9, 0, 1, false, true}};
  for (const Case& c : cases) {
    // Starts as true on both sides, so a case that expects false fails if the function leaves an
    // entry unwritten.
    bool wide[2] = {true, true};
    LiveClashDecideWide(c.k0, c.k1, c.s0, c.s1, wide);
    EXPECT_EQ(wide[0], c.w0) << c.k0 << "/" << c.k1;
    EXPECT_EQ(wide[1], c.w1) << c.k0 << "/" << c.k1;
  }
  // A beam on either side keeps both windows narrow.
  const NRXCLiveClashUnitRecord tank = FilmRecord(0, 82), jet = FilmRecord(10, 36);
  LiveClashCombatantDesc d[2] = {FilmCombatant(0, &tank, 2, 2, 0), FilmCombatant(1, &jet, 2, 2, 0)};
  const int types[2] = {0, 0};
  LiveClashRandom r;
  LiveClashShowPlan plan;
  LiveClashPlanShow(d, types, r, &plan);
  EXPECT_FALSE(plan.wide[0] || plan.wide[1]);
}

// Two narrow windows of 500 by 300 stand side by side with a gap of 16, centred as a pair. On 1280
// by 960 that is (1280 - 1016) / 2 = 132 for the left edge, 132 + 516 = 648 for the second and
// (960 - 300) / 2 = 330 for the top. At a width of 1015 the pair no longer fits, so the windows
// keep to the desktop's edges and the gap shrinks to 15.
TEST(LiveClashPlacement, DesktopSizesAndLayers) {
  struct Case {
    int W, H;
    // A wide window is 960 across and goes on top, with the narrow one below it, on its own side:
    // flush right for the second combatant, flush left for the first. The heights then ignore the
    // backgrounds. On 960 by 600 the two fill the desktop without a gap.
    bool w0, w1;
    // Between two narrow windows, background 60 stands higher than 11 and 58 lower. The windows
    // move 37 each way from the middle, so 330 becomes 293 and 367. Equal backgrounds or an absent
    // side leave both at 330.
    int side0, side1, b0, b1;
    RECT a, d;
  } cases[] = {
      {1280, 960, false, false, 0, 1, 11, 11, {132, 330, 632, 630}, {648, 330, 1148, 630}},
      {1016, 768, false, false, 0, 1, 11, 11, {0, 234, 500, 534}, {516, 234, 1016, 534}},
      {1015, 768, false, false, 0, 1, 11, 11, {0, 234, 500, 534}, {515, 234, 1015, 534}},
      {1280, 960, false, false, 0, 1, 60, 11, {132, 293, 632, 593}, {648, 367, 1148, 667}},
      {1280, 960, false, false, 0, 1, 11, 60, {132, 367, 632, 667}, {648, 293, 1148, 593}},
      {1280, 960, false, false, 0, 1, 11, 58, {132, 293, 632, 593}, {648, 367, 1148, 667}},
      {1280, 960, false, false, 0, 1, 58, 11, {132, 367, 632, 667}, {648, 293, 1148, 593}},
      {1280, 960, false, false, 0, 1, 60, 60, {132, 330, 632, 630}, {648, 330, 1148, 630}},
      {1280, 960, false, false, 9, 1, 60, 11, {132, 330, 632, 630}, {648, 330, 1148, 630}},
      {1280, 960, true, false, 0, 1, 11, 60, {160, 90, 1120, 390}, {620, 570, 1120, 870}},
      {1280, 960, false, true, 0, 1, 60, 11, {160, 570, 660, 870}, {160, 90, 1120, 390}},
      {960, 600, true, false, 0, 1, 11, 11, {0, 0, 960, 300}, {460, 300, 960, 600}},
  };
  for (const Case& c : cases) {
    const bool wide[2] = {c.w0, c.w1};
    const LiveClashPlacement p = LiveClashPlaceWindows(c.W, c.H, wide, c.side0, c.side1, c.b0, c.b1);
    // RECT has no comparison of its own, so the four edges are compared one by one.
    auto same = [](RECT x, RECT y) {
      return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    EXPECT_TRUE(same(p.window[0], c.a)) << c.W << " " << c.b0 << " " << p.window[0].left << "," << p.window[0].top;
    EXPECT_TRUE(same(p.window[1], c.d)) << c.W << " " << c.b1 << " " << p.window[1].left << "," << p.window[1].top;
  }
}

// A window shape is a run of 16-byte rectangles inside its window; a
// remainder is ignored, a rectangle outside the window or inside out
// refuses the file.
TEST(LiveClashMask, RectanglesAreCheckedAgainstTheWindow) {
  SettingsSandbox box;
  // Writes four 32-bit numbers, low byte first. The cast to unsigned lets -1 come out as four FF
  // bytes, which the reader must take as negative again.
  auto rect = [](int l, int t, int r, int b) {
    std::string s;
    for (int v : {l, t, r, b})
      for (int i = 0; i < 4; ++i) s += char(uint32_t(v) >> (8 * i) & 0xFF);
    return s;
  };
  // The second file has 16 + 16 + 3 bytes, which makes two rectangles and a remainder of three.
  // The right edge may equal the window's width and the bottom edge 300, but 501 in a window of
  // 500 or a bottom of 301 refuses the file. An empty file is a valid shape with no rectangles.
  struct Case {
    std::string bytes;
    int width;
    bool ok;
    size_t count;
  } cases[] = {
      {rect(0, 0, 500, 300), 500, true, 1},
      {rect(0, 0, 500, 150) + rect(10, 150, 490, 300) + "xyz", 500, true, 2},
      {"", 500, true, 0},
      {rect(0, 0, 501, 300), 500, false, 0},
      {rect(-1, 0, 100, 300), 500, false, 0},
      {rect(0, 0, 960, 301), 960, false, 0},
      {rect(50, 0, 40, 300), 500, false, 0},
      {rect(0, 0, 960, 300), 960, true, 1},
  };
  const std::string path = (box.Dir() / "bg_mask1.dat").string();
  for (const Case& c : cases) {
    // The stream is a temporary, so it is closed and its bytes are on disk before the next line
    // reads the file. Truncation matters because all cases share one path.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(c.bytes.data(), std::streamsize(c.bytes.size()));
    std::vector<RECT> rects;
    EXPECT_EQ(LiveClashReadMask(path, c.width, &rects), c.ok) << c.bytes.size();
    // The list is checked only for an accepted file; what a refusal leaves in it is not laid down
    // here.
    if (c.ok) {
      EXPECT_EQ(rects.size(), c.count);
    }
  }
  std::vector<RECT> rects;
  // Unlike an empty file, a missing one is a failure.
  EXPECT_FALSE(LiveClashReadMask((box.Dir() / "missing.dat").string(), 500, &rects));
}
