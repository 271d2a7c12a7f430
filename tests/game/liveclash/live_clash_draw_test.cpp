// The film's drawing into its 16-bit buffers, on pictures made for the
// check: blends at their levels, the colour key, mirroring for the
// attacker, clipping on every side, the skies, the sea and the effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "classlib/bmp_builder.h"
#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_tables.h"
#include "game/support/settings_sandbox.h"

using namespace liveclash;

namespace {

// Five bits each for red, green and blue from the top down, so a full channel is 31.
constexpr uint16_t kRed = 0x7C00, kBlue = 0x001F, kWhite = 0x7FFF;

// Asks colour for each pixel, row by row from y = 0, as 0xRRGGBB, and returns the bytes of a
// bitmap file ready for Put().
std::string Picture(int w, int h, const std::function<uint32_t(int, int)>& colour) {
  bmp_test::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(colour(x, y));
  return bmp_test::Build(p);
}

// The column number in red (high) and blue (low), 5 bits each, as 24-bit
// colour that converts to RGB555 exactly.
uint32_t ColumnCode(int x) { return uint32_t((x / 32) * 8) << 16 | uint32_t((x % 32) * 8); }
// The same code as the buffers hold it: column 940 gives red 29 and blue 12, since 29 * 32 + 12 =
// 940. A single pixel thus tells which picture column was drawn there.
uint16_t ColumnCode555(int x) { return static_cast<uint16_t>((x / 32) << 10 | (x % 32)); }

// Sets up by hand the parts of the shared module that drawing needs: cache, buffers, wide flags
// and combatant states. The pictures come from the sandbox, so the expected pixels follow from the
// formulas in SetUp().
class FilmDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module is one object for the whole process; a film already initialised would have its
    // cache and buffers replaced below.
    ASSERT_FALSE(LiveClash().initialised.load());
    std::filesystem::create_directories(box.Dir() / "qplc");
    // A 20 × 10 red sprite whose top-left pixel is the key.
    Put("ef02a.bmp", Picture(20, 10, [](int x, int y) { return x == 0 && y == 0 ? 0xFF00FFu : 0xFF0000u; }));
    Put(LiveClashBackgroundFile(kBackgroundAir), Picture(960, 300, [](int x, int) { return ColumnCode(x); }));
    // Four pictures of 500 columns side by side; the green level is the picture's number, 0 to 3,
    // so one pixel shows which sea frame is up.
    Put(LiveClashBackgroundFile(53), Picture(2000, 300, [](int x, int) { return uint32_t(x / 500 * 8) << 8; }));
    Put(LiveClashBackgroundFile(11), Picture(960, 300, [](int x, int) { return ColumnCode(x); }));
    LiveClashModule& m = LiveClash();
    m.cache = std::make_unique<LiveClashSpriteCache>();
    ASSERT_TRUE(m.buffers[0].Create(kWindowWidth, kWindowHeight, nullptr));
    ASSERT_TRUE(m.buffers[1].Create(kWindowWidth, kWindowHeight, nullptr));
    ASSERT_TRUE(m.wideBuffer.Create(kWideWidth, kWindowHeight, nullptr));
    m.wide[0] = m.wide[1] = 0;
    for (auto& s : m.states) s = LiveClashCombatantState{};
  }
  // The module outlives the fixture, so buffers, cache, wide flags and states are put back here;
  // otherwise the next test would start from this one's.
  void TearDown() override {
    LiveClashModule& m = LiveClash();
    for (auto& b : m.buffers) b.Free();
    m.wideBuffer.Free();
    m.cache.reset();
    m.wide[0] = m.wide[1] = 0;
    for (auto& s : m.states) s = LiveClashCombatantState{};
  }
  void Put(const std::string& name, const std::string& bytes) {
    // Binary mode keeps line-feed bytes in the picture data from being expanded. The temporary
    // stream closes at the end of the statement, so the file is complete before anything loads it.
    std::ofstream(box.Dir() / "qplc" / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  // Fill, Count and At go through Target(), so they work on the wide buffer while the combatant's
  // wide flag is set.
  static void Fill(int c, uint16_t v) {
    LiveClashBuffer& b = LiveClash().Target(c);
    std::fill_n(b.pixels, size_t(b.width) * b.height, v);
  }
  static int Count(int c, uint16_t v) {
    const LiveClashBuffer& b = LiveClash().Target(c);
    return int(std::count(b.pixels, b.pixels + size_t(b.width) * b.height, v));
  }
  static uint16_t At(int c, int x, int y) { return LiveClash().Target(c).Row(y)[x]; }
  int Sprite(int type, int number, int combatant) {
    return LiveClash().cache->GetOrLoad(type, number, false, combatant, 0);
  }

  SettingsSandbox box;
};

}  // namespace

TEST(LiveClashBlend, LevelsAndTheKey) {
  // Each channel is (source * level + destination * (16 - level)) / 16, with the sum cut down
  // once. Red over blue at 9 gives red 31 * 9 / 16 = 17 and blue 31 * 7 / 16 = 13. Cutting the two
  // products separately would turn the 25 of the level 4 case into 2 + 22 = 24. A key source
  // leaves the destination alone at any level.
  struct Case {
    uint16_t source, destination;
    int level;
    uint16_t result;
  } cases[] = {
      {kWhite, 0, 0, 0},
      {kWhite, 0, 8, LiveClashRgb555(15, 15, 15)},
      {kWhite, 0, 9, LiveClashRgb555(17, 17, 17)},
      {kWhite, 0, 16, kWhite},
      {kRed, kBlue, 8, LiveClashRgb555(15, 0, 15)},
      {kRed, kBlue, 9, LiveClashRgb555(17, 0, 13)},
      {LiveClashRgb555(10, 20, 30), LiveClashRgb555(30, 20, 10), 4, LiveClashRgb555(25, 20, 15)},
      {LiveClashRgb555(1, 1, 1), LiveClashRgb555(0, 0, 0), 15, LiveClashRgb555(0, 0, 0)},
      {kColourKey, kBlue, 16, kBlue},
      {kColourKey, kBlue, 8, kBlue},
  };
  for (const Case& c : cases) {
    uint16_t d = c.destination;
    LiveClashBlend16(&d, &c.source, 1, c.level);
    EXPECT_EQ(d, c.result) << std::hex << c.source << " over " << c.destination << " at " << std::dec << c.level;
  }
}

// Cut, never wrapped, on each side; the attacker's x is mirrored; the key
// pixel is never written.
TEST_F(FilmDrawing, SpritesAreClippedOnEverySideAndMirroredForTheAttacker) {
  // The whole sprite paints 20 * 10 - 1 = 199 pixels. At x = -5 the cut takes the key column too,
  // leaving 15 * 10 = 150; at x = 495 the key stays in view, 5 * 10 - 1 = 49. The attacker's
  // sprite at x lands at 500 - x - 20 and is itself flipped: at 495 its visible columns are 0 to 4
  // and still hold the key, hence 49 and not 50.
  struct Case {
    int combatant, x, y;
    int painted;
    int probeX, probeY;  // a pixel that must be red
  } cases[] = {
      {1, 100, 100, 199, 101, 100}, {1, -5, 50, 150, 0, 51},  {1, 495, 50, 49, 499, 50}, {1, 40, -3, 140, 45, 0},
      {1, 40, 295, 99, 41, 299},    {1, -30, 50, 0, -1, -1},  {1, 500, 50, 0, -1, -1},   {0, 0, 100, 199, 499, 101},
      {0, 495, 100, 49, 0, 101},    {0, -5, 100, 150, 499, 101},
  };
  for (const Case& c : cases) {
    Fill(c.combatant, kBlue);
    const int id = Sprite(kSpriteEffect, 0, c.combatant);
    LiveClashDrawSpriteRect(id, c.x, c.y, 20, 10, 0, 0, c.combatant);
    EXPECT_EQ(Count(c.combatant, kRed), c.painted) << c.combatant << " " << c.x << "," << c.y;
    // A negative probe marks a sprite wholly outside, where the count of 0 is the whole check.
    if (c.probeX >= 0) {
      EXPECT_EQ(At(c.combatant, c.probeX, c.probeY), kRed) << c.x << "," << c.y;
    }
  }
  // The key stays the background: the sprite's corner pixel at (100, 100).
  Fill(1, kBlue);
  LiveClashDrawSpriteRect(Sprite(kSpriteEffect, 0, 1), 100, 100, 20, 10, 0, 0, 1);
  EXPECT_EQ(At(1, 100, 100), kBlue);
  EXPECT_EQ(At(1, 101, 100), kRed);
}

TEST_F(FilmDrawing, BlendedRectanglesAreCutAndLevelsMatchTheirCopies) {
  const int id = Sprite(kSpriteEffect, 0, 1);
  Fill(1, 0);
  // 8 columns and 4 rows are cut, the key pixel among them, so nothing is subtracted from 12 * 6.
  // The next rectangle keeps its top-left corner and loses one pixel to the key.
  LiveClashBlendRect(id, -8, -4, 20, 10, 0, 0, 16, 1);
  EXPECT_EQ(Count(1, kRed), 12 * 6);
  Fill(1, 0);
  LiveClashBlendRect(id, 490, 295, 20, 10, 0, 0, 8, 1);
  EXPECT_EQ(Count(1, LiveClashRgb555(15, 0, 0)), 10 * 5 - 1);
  // Level 0 draws nothing; level 16 equals the keyed copy.
  Fill(1, 0);
  LiveClashBlendRect(id, 10, 10, 20, 10, 0, 0, 0, 1);
  EXPECT_EQ(Count(1, 0), kWindowWidth * kWindowHeight);
  Fill(1, kBlue);
  LiveClashBlendRect(id, 10, 10, 20, 10, 0, 0, 16, 1);
  // A copy, because the next Fill() overwrites the buffer that the keyed drawing is compared in.
  std::vector<uint16_t> blended(LiveClash().buffers[1].pixels, LiveClash().buffers[1].pixels + 500 * 300);
  Fill(1, kBlue);
  LiveClashDrawSpriteRect(id, 10, 10, 20, 10, 0, 0, 1);
  EXPECT_TRUE(std::equal(blended.begin(), blended.end(), LiveClash().buffers[1].pixels));
}

TEST_F(FilmDrawing, SolidRectanglesAndWholeBufferEffects) {
  Fill(0, 0);
  LiveClashFillRect(0, 0, 10, 300, kRed, 0);  // the attacker's columns are mirrored
  EXPECT_EQ(At(0, 499, 0), kRed);
  EXPECT_EQ(At(0, 490, 299), kRed);
  EXPECT_EQ(At(0, 489, 0), 0);
  EXPECT_EQ(Count(0, kRed), 3000);
  Fill(1, 0);
  // The third and fourth numbers are right and bottom edges, not sizes: columns 0 to 4 and rows
  // 290 to 299 remain after the cut. Taken as a width, 5 would end left of the window.
  LiveClashFillRect(-20, 290, 5, 400, kRed, 1);
  EXPECT_EQ(Count(1, kRed), 5 * 10);

  Fill(1, LiveClashRgb555(0, 10, 31));
  // Each channel moves that percentage of its distance to 31: 10 + 21 * 50 / 100 = 20, while 31
  // stays. Adding a flat 15 would give 25.
  LiveClashBrighten(50, 1);
  EXPECT_EQ(At(1, 7, 7), LiveClashRgb555(15, 20, 31));
  LiveClashBrighten(100, 1);
  EXPECT_EQ(Count(1, kWhite), kWindowWidth * kWindowHeight);

  uint16_t row[3] = {LiveClashRgb555(30, 0, 5), LiveClashRgb555(0, 31, 0), 0};
  // Channels add separately and stop at 31; without the stop, 30 + 4 in red or 31 + 4 in green
  // would spill into the neighbouring bits.
  LiveClashAddColour(row, LiveClashRgb555(4, 4, 4), 3);
  EXPECT_EQ(row[0], LiveClashRgb555(31, 4, 9));
  EXPECT_EQ(row[1], LiveClashRgb555(4, 31, 4));
  EXPECT_EQ(row[2], LiveClashRgb555(4, 4, 4));
}

// The skies move 20 pixels a frame (5 in a wide window), the two windows in
// opposite directions; a fixed background fills a wide window too; the sea
// steps through its frames 0, 1, 2, 1.
TEST_F(FilmDrawing, Backgrounds) {
  LiveClashModule& m = LiveClash();
  m.states[0].backgroundSprite = m.cache->GetOrLoad(kSpriteBackground, kBackgroundAir, false, 0, 0);
  m.states[1].backgroundSprite = m.cache->GetOrLoad(kSpriteBackground, kBackgroundAir, false, 1, 0);
  struct Sky {
    int combatant, frame;
    bool wide;
    // The picture column seen at the window's left edge. Window 1 counts down and wraps, 960 - 20
    // = 940 at frame 1; window 0 counts up and is back at 0 after 48 frames, 48 * 20 = 960.
    int firstColumn;
  } skies[] = {{1, 0, false, 0},  {1, 1, false, 940}, {0, 1, false, 20}, {0, 48, false, 0},
               {1, 3, false, 900}, {1, 1, true, 955},  {0, 2, true, 10}};
  for (const Sky& s : skies) {
    m.wide[s.combatant] = s.wide ? 1 : 0;
    LiveClashDrawBackground(s.frame, s.combatant, true, false, 0);
    EXPECT_EQ(At(s.combatant, 0, 10), ColumnCode555(s.firstColumn)) << s.combatant << " " << s.frame << " " << s.wide;
    const int W = m.Width(s.combatant);
    // The right edge shows that the picture joins on without a gap: from column 940, the last of
    // 500 columns is 1439 % 960 = 479.
    EXPECT_EQ(At(s.combatant, W - 1, 10), ColumnCode555((s.firstColumn + W - 1) % 960));
    // Reset in each round, since the flag decides which buffer and width the later calls use.
    m.wide[s.combatant] = 0;
  }
  // Not scrolled: the left of the picture, over the whole wide window.
  m.wide[1] = 1;
  LiveClashDrawBackground(37, 1, false, false, 0);
  EXPECT_EQ(At(1, 0, 0), ColumnCode555(0));
  EXPECT_EQ(At(1, 959, 299), ColumnCode555(959));
  m.wide[1] = 0;
  m.cache->Clear();
  // The ids taken before Clear() are not used again: state 1 gets a new one here and window 0 is
  // not drawn any more.
  m.states[1].backgroundSprite = m.cache->GetOrLoad(kSpriteBackground, 53, false, 1, 0);
  m.states[1].randA[0] = 0;
  // Each step lasts 12 frames and the round 48. With randA[0] at 0 it begins at picture 1, so
  // frame 36 shows picture 0 and frame 48 picture 1 again.
  const int expected[] = {1, 1, 2, 1, 0, 1};
  const int frames[] = {0, 11, 12, 24, 36, 48};
  for (int i = 0; i < 6; ++i) {
    LiveClashDrawBackground(frames[i], 1, false, true, 0);
    EXPECT_EQ(At(1, 250, 150), LiveClashRgb555(0, expected[i], 0)) << frames[i];
  }
  // A background that is not there gives a plain one, not the last show's.
  Fill(1, kRed);
  // The red fill stands for an earlier show's picture; a count of 0 proves that the whole buffer
  // was overwritten even with no sprite to draw.
  m.states[1].backgroundSprite = -1;
  LiveClashDrawBackground(0, 1, true, true, 0);
  EXPECT_EQ(Count(1, kRed), 0);
}

TEST(LiveClashColumn, RiseAndPieces) {
  // The top starts at -40 and stops at 270. The small column reaches 35 at t = 5, 15 a frame; at t
  // = 40 that pace would give 560, so the stop holds it. The big one first gains 23 a frame, 52 to
  // 75, and later 21, 248 to 269; one more step would pass 270. The pieces at t = 13 and 14 are
  // shorter than the usual 40 rows.
  struct Case {
    int t;
    bool big;
    int top, row, height;
  } cases[] = {{0, true, -40, 0, 40},  {4, true, 52, 1, 40},  {5, true, 75, 1, 40},  {10, true, 185, 4, 40},
               {12, true, 227, 4, 40}, {13, true, 248, 5, 8}, {14, true, 269, 6, 29}, {15, true, 270, 7, 40},
               {0, false, -40, 0, 40}, {5, false, 35, 0, 40}, {40, false, 270, 8, 40}};
  for (const Case& c : cases) {
    const LiveClashColumnPiece p = LiveClashColumnAt(c.t, c.big);
    EXPECT_EQ(p.top, c.top) << c.t << " " << c.big;
    EXPECT_EQ(p.row, c.row) << c.t << " " << c.big;
    EXPECT_EQ(p.height, c.height) << c.t << " " << c.big;
  }
}
