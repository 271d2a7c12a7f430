// Alliance blocs, treaties and the civilians' bloc as before/after masks.
#include "game/setup/side_blocs.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Masks = std::array<uint8_t, 8>;

// Bit n stands for side n, so participants 0x07 are sides 0, 1 and 2. Masks not listed are zero.
NRXCSideBlocs Blocs(uint8_t participants, Masks alliance, Masks treaty = {}, uint8_t civilians = 0) {
  NRXCSideBlocs b;
  b.participants = participants;
  b.alliance = alliance;
  b.treaty = treaty;
  b.civilians = civilians;
  return b;
}

struct AllianceCase {
  const char* what;
  uint8_t participants;
  Masks before;
  // The clicked pair. On a clear the order matters, as y is the one that leaves.
  int x, y;
  bool ticked;
  Masks after;
};

// Ticking 3 with 0 over {0x01, 0x0E, 0x0E, 0x0E} would put all four in one bloc, 0x0F. Side 1, the
// lowest that is neither 3 nor 0, is taken out, which leaves 0x0D for sides 0, 2 and 3.
TEST(SideBlocs, AllianceClicksKeepBlocs) {
  const AllianceCase cases[] = {
      {"two alone become a bloc", 0x07, {0x01, 0x02, 0x04}, 0, 1, true, {0x03, 0x03, 0x04}},
      {"joining a bloc takes all of it", 0x0F, {0x03, 0x03, 0x04, 0x08}, 2, 0, true, {0x07, 0x07, 0x07, 0x08}},
      {"B-C with A-B allied splits off A", 0x07, {0x03, 0x03, 0x04}, 1, 2, true, {0x01, 0x06, 0x06}},
      {"the lowest other member leaves, not x or y", 0x0F, {0x01, 0x0E, 0x0E, 0x0E}, 3, 0, true,
       {0x0D, 0x02, 0x0D, 0x0D}},
      {"sides out of the game do not count toward one bloc", 0x0B, {0x01, 0x02, 0x04, 0x08}, 0, 1, true,
       {0x03, 0x03, 0x04, 0x08}},
      {"a clear leaves y alone and keeps the rest together", 0x0F, {0x07, 0x07, 0x07, 0x08}, 0, 2, false,
       {0x03, 0x03, 0x04, 0x08}},
      {"clearing from the other member's side", 0x07, {0x01, 0x06, 0x06}, 2, 1, false, {0x01, 0x02, 0x04}},
  };
  for (const AllianceCase& c : cases) {
    NRXCSideBlocs b = Blocs(c.participants, c.before);
    ClickAlliance(b, c.x, c.y, c.ticked);
    EXPECT_EQ(b.alliance, c.after) << c.what;
  }
}

// Participants 0x06 are sides 1 and 2, both in bloc 0x06, so side 1 is set alone. A single
// participant is not split, as nobody would be left to face it.
TEST(SideBlocs, SplitSingleBlocTakesOutTheLowestParticipant) {
  struct Case {
    uint8_t participants;
    Masks before;
    bool split;
    Masks after;
  } cases[] = {
      {0x06, {0x01, 0x06, 0x06}, true, {0x01, 0x02, 0x04}},
      {0x07, {0x07, 0x07, 0x07}, true, {0x01, 0x06, 0x06}},
      {0x07, {0x03, 0x03, 0x04}, false, {0x03, 0x03, 0x04}},
      {0x02, {0x01, 0x02, 0x04}, false, {0x01, 0x02, 0x04}},
  };
  for (const Case& c : cases) {
    NRXCSideBlocs b = Blocs(c.participants, c.before);
    EXPECT_EQ(SplitSingleBloc(b), c.split);
    EXPECT_EQ(b.alliance, c.after) << int(c.participants);
  }
}

TEST(SideBlocs, TreatiesAreMutualAndEndWithAnAlliance) {
  NRXCSideBlocs b = Blocs(0x07, {0x01, 0x02, 0x04});
  SetTreaty(b, 0, 1, true);
  SetTreaty(b, 1, 2, true);
  // Side 1 has treaties with sides 0 and 2, hence 0x01 | 0x04 = 0x05; each partner holds side 1's
  // bit, 0x02.
  EXPECT_EQ(b.treaty, (Masks{0x02, 0x05, 0x02}));
  SetTreaty(b, 2, 1, false);
  EXPECT_EQ(b.treaty, (Masks{0x02, 0x01, 0x00}));
  // Nobody makes a treaty with itself or with a side out of the game.
  SetTreaty(b, 2, 2, true);
  SetTreaty(b, 2, 5, true);
  EXPECT_EQ(b.treaty, (Masks{0x02, 0x01, 0x00}));
  ClickAlliance(b, 0, 1, true);
  EXPECT_EQ(b.treaty, (Masks{}));
  EXPECT_FALSE(TreatyAllowed(b, 0, 1));
  // Sides 1 and 2 have no treaty now, but they are not allied, so one may be made.
  EXPECT_TRUE(TreatyAllowed(b, 1, 2));
}

// In the last case the participants are 0x0D. Outside side 0's bloc, side 1 is the lowest but is
// not playing, so the civilians go to side 2's bloc, 0x0C.
TEST(SideBlocs, CiviliansStandWithOneBloc) {
  struct Case {
    const char* what;
    uint8_t participants;
    Masks alliance;
    uint8_t civiliansBefore;
    int x;
    bool ticked;
    uint8_t civiliansAfter;
  } cases[] = {
      {"ticked: x's bloc", 0x07, {0x03, 0x03, 0x04}, 0x04, 1, true, 0x03},
      {"cleared: the lowest side outside x's bloc", 0x07, {0x01, 0x06, 0x06}, 0x06, 2, false, 0x01},
      {"cleared with nobody outside: x's own bloc", 0x03, {0x03, 0x03}, 0x03, 0, false, 0x03},
      {"cleared: a side out of the game is passed over", 0x0D, {0x01, 0x02, 0x0C, 0x0C}, 0x01, 0, false, 0x0C},
  };
  for (const Case& c : cases) {
    NRXCSideBlocs b = Blocs(c.participants, c.alliance, {}, c.civiliansBefore);
    ClickCivilians(b, c.x, c.ticked);
    EXPECT_EQ(b.civilians, c.civiliansAfter) << c.what;
  }
  // An alliance change moves them with the bloc of the lowest side they
  // stood with.
  NRXCSideBlocs b = Blocs(0x07, {0x01, 0x02, 0x04}, {}, 0x02);
  ClickAlliance(b, 1, 2, true);
  EXPECT_EQ(b.civilians, 0x06);
  // The civilians stood with 0x06, whose lowest side is 1. Side 1 is alone after the clear, so
  // they end at 0x02.
  ClickAlliance(b, 1, 2, false);
  EXPECT_EQ(b.civilians, 0x02);
  // Starts with no civilians' bloc at all. They are given the lowest participant's, and as side 0
  // is not playing that is side 1's, 0x02.
  NRXCSideBlocs none = Blocs(0x06, {0x01, 0x02, 0x04});
  KeepCivilianBloc(none);
  EXPECT_EQ(none.civilians, 0x02);
}

}  // namespace
