/*
 * Checks how the random pool turns its bytes into draws, when its cursor moves, and how it passes
 * through Save and Load. Counting builds a pool with a known byte pattern, so the expected draws
 * can be worked out from the bytes. The cursor is the pair of group and permutation: group steps
 * with a draw, and permutation steps when group wraps to 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/state/files/byte_stream.h"
#include "game/state/random_pool.h"
#include "support/expect_error.h"

namespace {

NRXCRandomPool Counting() {
  NRXCRandomPool pool;
  pool.Fill();
  // Overwrites what Fill put in. The cast wraps at 256, so the bytes run 3, 10, 17, 24 and on.
  for (int i = 0; i < NRXCRandomPool::kByteCount; ++i) pool.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return pool;
}

TEST(RandomPool, DrawsReadGroupsInTheOrdersOfThePermutationTable) {
  NRXCRandomPool pool = Counting();
  const uint32_t b0 = pool.bytes[0], b1 = pool.bytes[1], b2 = pool.bytes[2], b3 = pool.bytes[3];
  // Span 0 stands for 65535; a range of the whole word would hide the order.
  EXPECT_EQ(pool.Draw(0, -1), ((b0 << 24) | (b1 << 16) | (b2 << 8) | b3) % 65535u);
  // Starts at 1 because the draw above has already used group 0; together they make one full pass.
  for (int i = 1; i < NRXCRandomPool::kGroupCount; ++i) pool.Draw(0, 10);
  EXPECT_EQ(pool.group, 0);
  EXPECT_EQ(pool.permutation, 1);
  EXPECT_EQ(pool.Draw(0, -1), ((b0 << 24) | (b1 << 16) | (b3 << 8) | b2) % 65535u);
}

TEST(RandomPool, TheSequenceRepeatsAfterEveryGroupInEveryOrder) {
  NRXCRandomPool pool = Counting();
  const uint32_t first = pool.Draw(0, 1000000);
  for (int i = 1; i < NRXCRandomPool::kGroupCount * NRXCRandomPool::kOrderCount; ++i) pool.Draw(0, 1000000);
  EXPECT_EQ(pool.Draw(0, 1000000), first);
}

TEST(RandomPool, ASingleValueRangeStillMovesTheCursor) {
  NRXCRandomPool pool = Counting();
  EXPECT_EQ(pool.Draw(5, 5), 5u);
  EXPECT_EQ(pool.group, 1);
  EXPECT_EQ(static_cast<int>(pool.Draw(-3, -3)), -3);
}

TEST(RandomPool, OffDrawsComeFromTheRuntimeAndDoNotMove) {
  NRXCRandomPool pool;
  std::srand(11);
  for (int i = 0; i < 50; ++i) {
    const int v = static_cast<int>(pool.Draw(3, 8));
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 8);
  }
  EXPECT_EQ(pool.group, 0);
}

TEST(RandomPool, SavedAfterNDrawsAndLoadedItGoesOnWithDrawNPlusOne) {
  NRXCRandomPool pool = Counting();
  for (int i = 0; i < 4321; ++i) pool.Draw(1, 6);
  nrxc::ByteWriter out;
  pool.Save(out);
  EXPECT_EQ(out.Data().size(), 1u + NRXCRandomPool::kByteCount + NRXCRandomPool::kStateSize);
  NRXCRandomPool loaded;
  nrxc::ByteReader in(out.Data());
  loaded.Load(in);
  EXPECT_EQ(loaded, pool);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(loaded.Draw(0, 99999), pool.Draw(0, 99999));

  // Off: only the flag is written, and it loads off.
  NRXCRandomPool off;
  nrxc::ByteWriter offOut;
  off.Save(offOut);
  EXPECT_EQ(offOut.Data().size(), 1u);
  nrxc::ByteReader offIn(offOut.Data());
  loaded.Load(offIn);
  EXPECT_NE(loaded.on, 1);
  EXPECT_EQ(loaded.group, 0);
}

TEST(RandomPool, ADamagedCursorIsRefusedBeforeThePoolChanges) {
  NRXCRandomPool pool = Counting();
  nrxc::ByteWriter out;
  pool.Save(out);
  std::vector<uint8_t> bad = out.Data();
  // Skips the flag byte and the pool bytes to land 4 bytes into the state. Four bytes have 24
  // orders, so the valid rows are 0 to 23.
  bad[1 + NRXCRandomPool::kByteCount + 4] = 24;  // permutation row 24
  NRXCRandomPool target = Counting();
  // Moves the cursor off its start, so a load that reset it before failing would show in the
  // comparison.
  target.Draw(0, 1);
  const NRXCRandomPool before = target;
  nrxc::ByteReader in(bad);
  wgtest::CatchError([&] { target.Load(in); });
  EXPECT_EQ(target, before);
}

}  // namespace
