// Frames of the film drawn one at a time, without the draw thread, on our
// data set's pictures and unit records: every figure family draws its
// figures, hits register and wrecks fade, captions blink after a critical
// hit, an absent side shows the frame picture, the whiteout brightens.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "classlib/error.h"
#include "game/liveclash/film_fixture.h"
#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_figures.h"
#include "game/liveclash/live_clash_module.h"
#include "game/state/game.h"
#include "game/support/settings_sandbox.h"

using namespace liveclash;

namespace {

class FilmFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LiveClash().initialised.load());
    try {
      game.Init();
    } catch (ktCError* e) {
      const auto owned = ktCError::Take(e);
      FAIL() << "the game's master data did not load";
    }
    units.Load(game);
    LiveClashModule& m = LiveClash();
    font = CreateFontA(18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    m.cache = std::make_unique<LiveClashSpriteCache>();
    ASSERT_TRUE(m.buffers[0].Create(kWindowWidth, kWindowHeight, font));
    ASSERT_TRUE(m.buffers[1].Create(kWindowWidth, kWindowHeight, font));
    ASSERT_TRUE(m.wideBuffer.Create(kWideWidth, kWindowHeight, font));
    m.random.Seed(2024);
  }
  void TearDown() override {
    LiveClashModule& m = LiveClash();
    for (auto& b : m.buffers) b.Free();
    m.wideBuffer.Free();
    m.cache.reset();
    m.wide[0] = m.wide[1] = 0;
    for (auto& s : m.states) s = LiveClashCombatantState{};
    m.frame = m.lastFrame = -1;
    if (font) DeleteObject(font);
  }
  // The first record of our data whose figure kind is in the family, with
  // the slot that fires (-1 for a family that never fires); false when none.
  bool RecordOf(LiveClashFigureFamily family, const NRXCLiveClashUnitRecord** record, int* slot) {
    *record = nullptr;
    for (int n = 0; n < NRXCLiveClashUnitData::kIndexSize; ++n) {
      const NRXCLiveClashUnitRecord* r = units.Find(n);
      if (!r || LiveClashFamilyOf(r->figureKind) != family) continue;
      for (int s = 0; s < 5; ++s)
        if (r->arms[s].kind != 0) {
          *record = r;
          *slot = s;
          return true;
        }
      if (!*record) *record = r, *slot = -1;
    }
    return *record != nullptr;
  }
  void Prepare(LiveClashCombatantDesc d[2]) {
    const int types[2] = {-1, -1};
    LiveClashPrepareShow(d, types, false, 0);
  }
  // Pixels that differ from the background alone.
  static int FigurePixels(int c, int frame) {
    LiveClashModule& m = LiveClash();
    LiveClashBuffer& b = m.Target(c);
    const LiveClashSchedule saved = m.schedule;
    const LiveClashCombatantState states[2] = {m.states[0], m.states[1]};
    LiveClashDrawFigures(c, frame, frame / kPhaseFrames);
    std::vector<uint16_t> withFigures(b.pixels, b.pixels + size_t(b.width) * b.height);
    m.states[0] = states[0];
    m.states[1] = states[1];
    m.schedule = saved;
    // The background as the family draws it.
    const LiveClashFigureFamily family = LiveClashFamilyOf(states[c].figureKind);
    const bool scroll = family == kFamilyGroundA || family == kFamilyGroundB || family == kFamilySingle ||
                        family == kFamilySalvo;
    const bool water = family == kFamilyShip || family == kFamilyCaptionsOnly;
    LiveClashDrawBackground(frame, c, scroll, water, 0);
    int n = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) n += withFigures[size_t(b.height - 1 - y) * b.width + x] != b.Row(y)[x];
    return n;
  }

  ProgramSandbox box{WG_PROGRAM_DIR};
  NRXCGame game;
  NRXCLiveClashUnitData units;
  HFONT font = nullptr;
};

}  // namespace

TEST(LiveClashFigureKinds, FamilyOfEveryKind) {
  const std::map<LiveClashFigureFamily, std::vector<int>> families = {
      {kFamilyGroundA, {0, 4, 6}},         {kFamilyGroundB, {3}},
      {kFamilyMarching, {5}},              {kFamilySingle, {1, 2, 7, 8, 9, 36, 37}},
      {kFamilyAirA, {10, 12, 13}},         {kFamilyAirB, {11}},
      {kFamilyAirC, {14, 15}},             {kFamilyAirD, {16}},
      {kFamilyShip, {20, 22, 23, 24, 25, 26}}, {kFamilySubmarine, {21, 27, 28, 29}},
      {kFamilyFixed, {30, 32}},            {kFamilySalvo, {31}},
      {kFamilyCaptionsOnly, {17, 18, 19, 33, 34, 35, 38, 39, 40, 255}}};
  for (const auto& [family, kinds] : families)
    for (int k : kinds) EXPECT_EQ(LiveClashFamilyOf(k), family) << k;
}

// Each family with our data's pictures puts its figures on stage, in the
// fire phase and idle; the captions-only kinds draw only the background.
TEST_F(FilmFrames, EveryFigureFamilyDrawsItsFigures) {
  const NRXCLiveClashUnitRecord* target = nullptr;
  int targetSlot = 0;
  ASSERT_TRUE(RecordOf(kFamilyGroundA, &target, &targetSlot));
  for (int f = kFamilyGroundA; f <= kFamilyCaptionsOnly; ++f) {
    const auto family = static_cast<LiveClashFigureFamily>(f);
    const NRXCLiveClashUnitRecord* record = nullptr;
    int slot = 0;
    if (!RecordOf(family, &record, &slot)) {
      ADD_FAILURE() << "no weapon of ours has a figure kind of family " << f;
      continue;
    }
    const bool air = f >= kFamilyAirA && f <= kFamilyAirD;
    const bool sea = f == kFamilyShip || f == kFamilySubmarine;
    LiveClashCombatantDesc d[2] = {FilmCombatant(0, target, 6, 4, 2),
                                   FilmCombatant(1, record, 6, 5, 1, air ? 1 : sea ? (f == kFamilyShip ? 4 : 5) : 3, 5)};
    d[0].armamentSlot = targetSlot;
    d[1].armamentSlot = slot;
    Prepare(d);
    const LiveClashCombatantState& s = LiveClash().states[1];
    ASSERT_NE(LiveClash().Sprite(s.unitSprite), nullptr) << f;
    for (int frame : {10, 160}) {
      const int n = FigurePixels(1, frame);
      if (family == kFamilyCaptionsOnly)
        EXPECT_EQ(n, 0) << "family " << f << " frame " << frame;
      else
        EXPECT_GT(n, 800) << "family " << f << " kind " << int(record->figureKind) << " frame " << frame;
    }
  }
}

// The attacker's shots that destroy: their targets are hit once each, fall
// to 0 and fade within 16 frames; the other figures stay on stage. The
// attacker's critical hit makes the defender's captions blink.
TEST_F(FilmFrames, HitsRegisterAndWrecksFade) {
  const NRXCLiveClashUnitRecord* tank = nullptr;
  int slot = 0;
  ASSERT_TRUE(RecordOf(kFamilyGroundA, &tank, &slot));
  LiveClashCombatantDesc d[2] = {FilmCombatant(0, tank, 4, 4, 2), FilmCombatant(1, tank, 5, 3, 0)};
  d[0].armamentSlot = d[1].armamentSlot = slot;
  d[0].critical = 1;
  Prepare(d);
  LiveClashModule& m = LiveClash();
  const LiveClashCombatantState before = m.states[1];
  for (int f = 0; f < m.length; ++f) LiveClashDrawFrame(f);
  const LiveClashCombatantState& a = m.states[0];
  const LiveClashCombatantState& o = m.states[1];
  int destroyed = 0;
  for (int i = 0; i < 10; ++i) {
    if (before.count[i] == 0) continue;
    bool targeted = false;
    for (int j = 0; j < 10; ++j) targeted |= a.target[j] == i && a.fires[j] == 1;
    if (targeted) {
      EXPECT_EQ(o.count[i], 0) << i;
      EXPECT_GE(o.lastHit[i], kPhaseFrames) << i;  // struck in the second phase
      ++destroyed;
    } else {
      EXPECT_EQ(o.count[i], 1) << i;
      EXPECT_EQ(o.lastHit[i], -1) << i;
    }
  }
  EXPECT_EQ(destroyed, 2);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(o.impactDone[j], a.target[j] >= 0 && a.fires[j] ? 1 : 0) << j;
  // The blink: red while (frame - mark) / 2 is even and below 16.
  ASSERT_GT(a.markFrame, 0);
  auto redCaption = [&m](int frame) {
    LiveClashDrawCaptions(1, frame);
    int red = 0;
    for (int y = 20; y < 50; ++y)
      for (int x = 140; x < 400; ++x) red += m.Target(1).Row(y)[x] == 0x7C00;
    LiveClashDrawBackground(frame, 1, true, true, 0);
    return red;
  };
  LiveClashDrawBackground(a.markFrame, 1, true, true, 0);
  EXPECT_GT(redCaption(a.markFrame), 20);
  EXPECT_EQ(redCaption(a.markFrame + 2), 0);
  EXPECT_GT(redCaption(a.markFrame + 4), 20);
  EXPECT_EQ(redCaption(a.markFrame + 32), 0);
}

TEST_F(FilmFrames, AnAbsentSideShowsTheFramePictureWithoutCaptions) {
  const NRXCLiveClashUnitRecord* tank = nullptr;
  int slot = 0;
  ASSERT_TRUE(RecordOf(kFamilyGroundA, &tank, &slot));
  LiveClashCombatantDesc d[2] = {FilmCombatant(0, tank, 3, 3, 0), FilmCombatant(9, tank, 3, 3, 0)};
  d[0].armamentSlot = slot;
  Prepare(d);
  LiveClashModule& m = LiveClash();
  ASSERT_EQ(m.schedule.At(1, 0), kActionAbsent);
  const LiveClashSprite* frame = m.Sprite(m.frameSprite);
  ASSERT_TRUE(frame && frame->Loaded());
  LiveClashDrawFrame(40);
  int same = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 500; ++x)
      same += frame->PixelAt(x, y) == kColourKey || m.buffers[1].Row(y)[x] == frame->PixelAt(x, y);
  EXPECT_EQ(same, 500 * 300);
}

// Animation kind 33: the attacker's window whitens up to frame 74, its
// figures are gone from 75, and the white fades by frame 132.
TEST_F(FilmFrames, Whiteout) {
  const NRXCLiveClashUnitRecord* jet = nullptr;
  int slot = 0;
  ASSERT_TRUE(RecordOf(kFamilyAirA, &jet, &slot));
  NRXCLiveClashUnitRecord bomb = *jet;
  bomb.arms[0].kind = 33;
  const NRXCLiveClashUnitRecord* tank = nullptr;
  ASSERT_TRUE(RecordOf(kFamilyGroundA, &tank, &slot));
  LiveClashCombatantDesc d[2] = {FilmCombatant(0, &bomb, 3, 3, 3, 1), FilmCombatant(1, tank, 3, 0, 0)};
  d[1].armamentSlot = slot;
  Prepare(d);
  LiveClashModule& m = LiveClash();
  auto darkest = [&m] {
    int low = 31;
    for (int i = 0; i < 500 * 300; ++i) {
      const uint16_t p = m.buffers[0].pixels[i];
      low = std::min({low, p >> 10 & 31, p >> 5 & 31, p & 31});
    }
    return low;
  };
  LiveClashDrawFigures(0, 10, 0);
  const int plain = darkest();
  LiveClashDrawFigures(0, 74, 0);
  EXPECT_GE(darkest(), 30);
  LiveClashDrawFigures(0, 100, 1);
  EXPECT_GT(darkest(), plain);
  EXPECT_EQ(FigurePixels(0, 140), 0);  // figures gone, white faded
}

namespace {

// A frame cut into 10 × 6 blocks, each the mean of r + g + b (0-93).
std::vector<int> Signature(const LiveClashBuffer& b) {
  std::vector<int> out;
  const int bw = b.width / 10, bh = b.height / 6;
  for (int by = 0; by < 6; ++by)
    for (int bx = 0; bx < 10; ++bx) {
      int64_t sum = 0;
      for (int y = by * bh; y < (by + 1) * bh; ++y)
        for (int x = bx * bw; x < (bx + 1) * bw; ++x) {
          const uint16_t p = b.Row(y)[x];
          sum += (p >> 10 & 31) + (p >> 5 & 31) + (p & 31);
        }
      out.push_back(int(sum / (bw * bh)));
    }
  return out;
}

}  // namespace

// A ground fight of our data set with a fixed seed, at three moments, both
// windows, against the frames it is known to give (blocks within 3).
TEST_F(FilmFrames, GoldenFrames) {
  const NRXCLiveClashUnitRecord* tank = nullptr;
  int slot = 0;
  ASSERT_TRUE(RecordOf(kFamilyGroundA, &tank, &slot));
  LiveClashCombatantDesc d[2] = {FilmCombatant(0, tank, 5, 4, 2, 3, 1), FilmCombatant(1, tank, 6, 3, 1, 3, 12)};
  d[0].armamentSlot = d[1].armamentSlot = slot;
  Prepare(d);
  LiveClashModule& m = LiveClash();
  std::vector<std::vector<int>> seen;
  for (int f = 0; f < m.length; ++f) {
    LiveClashDrawFrame(f);
    if (f == 10 || f == 100 || f == 140)
      for (int c = 0; c < 2; ++c) seen.push_back(Signature(m.Target(c)));
  }
  // clang-format off
  const std::vector<std::vector<int>> golden = {
      {65,62,68,61,58,61,56,56,56,56,63,62,62,62,62,61,62,63,62,63,60,57,58,60,60,60,59,60,61,60,60,38,31,50,58,42,37,47,55,59,62,62,43,43,49,59,45,32,32,52,64,63,64,61,62,64,63,64,64,63},
      {56,54,42,48,45,55,57,50,50,56,46,38,37,37,37,37,40,37,37,42,47,47,49,49,48,50,57,58,56,57,59,60,50,37,38,51,39,34,38,46,39,28,27,34,43,37,33,33,45,45,44,44,44,46,44,44,44,44,44,44},
      {65,62,68,61,58,61,56,56,56,56,63,62,62,62,62,61,62,63,62,63,60,57,58,60,60,60,60,60,61,60,61,40,28,35,47,32,30,42,55,59,62,63,48,47,52,57,41,29,31,52,64,63,64,61,62,64,63,64,64,63},
      {56,54,42,48,45,55,57,50,50,56,46,38,37,37,37,37,40,37,37,42,47,46,46,46,46,47,46,44,40,44,46,45,32,33,29,37,32,27,34,40,45,45,41,35,42,38,35,35,44,46,44,44,44,35,43,44,44,44,44,44},
      {65,62,68,61,58,61,56,56,56,56,63,62,62,62,62,61,62,63,62,63,60,60,60,61,60,59,59,60,61,60,61,60,41,34,46,32,28,41,56,60,62,62,49,48,53,58,41,27,29,51,64,63,64,61,62,64,63,64,64,63},
      {56,54,42,48,45,55,57,50,50,56,46,38,37,37,37,37,40,37,37,42,47,46,46,47,46,47,46,45,45,46,46,45,34,31,42,40,34,28,32,45,45,45,40,40,43,36,33,33,45,45,44,44,44,46,44,44,44,44,44,44},
  };
  // clang-format on
  ASSERT_EQ(seen.size(), golden.size());
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t k = 0; k < golden[i].size(); ++k)
      EXPECT_NEAR(seen[i][k], golden[i][k], 3) << "frame " << i / 2 << " window " << i % 2 << " block " << k;
}
