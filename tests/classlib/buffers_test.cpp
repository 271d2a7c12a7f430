/*
 * Checks a text buffer, a bit array and a rectangle as plain values, with no window involved. Each
 * test changes its objects step by step and compares after each stage, so later expectations rest
 * on the calls before them.
 */
#include <gtest/gtest.h>

#include "classlib/bit_array.h"
#include "classlib/char_buffer.h"
#include "classlib/rect.h"

namespace {

TEST(CharBuffer, HoldsACopyWithItsLength) {
  ktCCharBuffer empty;
  EXPECT_STREQ(empty.Text(), "");
  EXPECT_EQ(empty.Length(), 0);
  ktCCharBuffer null(static_cast<const char*>(nullptr));
  EXPECT_STREQ(null.Text(), "");
  char source[] = "caption";
  ktCCharBuffer copy(source);
  source[0] = 'X';
  EXPECT_STREQ(copy.Text(), "caption");
  EXPECT_EQ(copy.Length(), 7);
  ktCCharBuffer other = copy;
  // Emptying the original after copying shows that the two buffers do not share storage.
  copy.Resize(0);
  EXPECT_STREQ(other.Text(), "caption");
  EXPECT_STREQ(copy.Text(), "");
  ktCCharBuffer sized(3);
  EXPECT_EQ(sized.Length(), 3);
  // Index 3 lies one past the length: the buffer keeps room for a terminator.
  EXPECT_EQ(sized.Data()[3], '\0');
}

TEST(BitArray, NineBitsTakeTwoBytesAndBitEightIsTheSecondBytesFirst) {
  ktCBitArray bits(9);
  EXPECT_TRUE(bits.IsValid());
  EXPECT_EQ(bits.ByteCount(), 2);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(bits.Test(i));
  // Bit 8 falls in byte 8 / 8 = 1 at position 8 % 8 = 0, giving 1; bit 3 gives 1 << 3 = 8.
  bits.Set(8);
  EXPECT_EQ(bits.Bytes()[0], 0);
  EXPECT_EQ(bits.Bytes()[1], 1);
  bits.Set(3);
  EXPECT_EQ(bits.Bytes()[0], 8);
  EXPECT_TRUE(bits.Test(3));
  EXPECT_TRUE(bits.Test(8));
  EXPECT_FALSE(bits.Test(7));
  bits.ClearAll();
  EXPECT_FALSE(bits.Test(8));
  bits.Set(0);
  bits.Resize(16);
  EXPECT_FALSE(bits.Test(0)) << "resizing clears every bit";
  EXPECT_EQ(bits.Count(), 16);
  ktCBitArray none(0);
  EXPECT_TRUE(none.IsValid());
  EXPECT_EQ(none.ByteCount(), 0);
}

TEST(Rect, DeflateAndOffsets) {
  ktCRect r(10, 20, 110, 220);
  r.Deflate(5);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.right, 105);
  EXPECT_EQ(r.bottom, 215);
  // Both vertical edges move together: 15 - 15 = 0 and 105 - 15 = 90.
  r.OffsetX(-15);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 90);
  EXPECT_EQ(r.top, 25);
  r.OffsetY(5);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 220);
  EXPECT_EQ(r.Width(), 90);
  RECT* asRect = &r;  // passes where a RECT is wanted
  EXPECT_EQ(asRect->left, 0);
}

}  // namespace
