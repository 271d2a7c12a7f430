#include "classlib/surface_blend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

DDPIXELFORMAT Format(DWORD bits, DWORD r, DWORD g, DWORD b) {
  DDPIXELFORMAT f = {};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  return f;
}

// One-pixel-wide columns of `rows` rows, each row its own pitch apart.
struct Column {
  explicit Column(int rows, int bytes, uint32_t value) : bytes(bytes), data(size_t(rows) * 8, 0) {
    for (int y = 0; y < rows; ++y) std::memcpy(&data[size_t(y) * 8], &value, size_t(bytes));
  }
  uint32_t At(int y) const {
    uint32_t v = 0;
    std::memcpy(&v, &data[size_t(y) * 8], size_t(bytes));
    return v;
  }
  int bytes;
  std::vector<BYTE> data;
};

uint32_t Blend1(const DDPIXELFORMAT& f, uint32_t a, uint32_t b, int weight, bool scanLines = false, int rowsWanted = 1,
                int row = 0, uint32_t start = 0) {
  const int bytes = int(f.dwRGBBitCount / 8);
  Column d(rowsWanted, bytes, start), s1(rowsWanted, bytes, a), s2(rowsWanted, bytes, b);
  ktSBlendRows rows{d.data.data(), 8, s1.data.data(), 8, s2.data.data(), 8, rowsWanted, 1};
  BlendPixelRows(rows, f, weight, scanLines);
  return d.At(row);
}

TEST(SurfaceBlend, ChannelsStayInsideTheirMasks) {
  const DDPIXELFORMAT f565 = Format(16, 0xF800, 0x07E0, 0x001F);
  const DDPIXELFORMAT f555 = Format(16, 0x7C00, 0x03E0, 0x001F);
  const DDPIXELFORMAT f32 = Format(32, 0xFF0000, 0xFF00, 0xFF);
  const DDPIXELFORMAT f24 = Format(24, 0xFF0000, 0xFF00, 0xFF);
  // Full red against full blue: no carry from one channel into another.
  EXPECT_EQ(Blend1(f565, 0xF800, 0x001F, 8), 0x7800u | 0x000Fu);
  EXPECT_EQ(Blend1(f555, 0x7C00, 0x001F, 8), 0x3C00u | 0x000Fu);
  EXPECT_EQ(Blend1(f32, 0xFFFF0000, 0x000000FF, 8), 0x007F007Fu);  // the fourth byte becomes 0
  EXPECT_EQ(Blend1(f24, 0xFF0000, 0x0000FF, 8), 0x7F007Fu);
  // Weight 4: three quarters of source 1.
  EXPECT_EQ(Blend1(f32, 0x000080, 0x000000, 4), 0x000060u);
  EXPECT_EQ(Blend1(f24, 0x000080, 0x000000, 4), 0x000060u);
  // Weights outside 0-16 act as the nearest end.
  EXPECT_EQ(Blend1(f32, 0x102030, 0x405060, -3), 0x102030u);
  EXPECT_EQ(Blend1(f32, 0x102030, 0x405060, 40), 0x405060u);
  // Other pixel sizes are left alone.
  EXPECT_EQ(Blend1(Format(8, 0, 0, 0), 1, 2, 8, false, 1, 0, 9), 9u);
}

// The first blended row with scan lines is (4 - w mod 4) mod 4, then every
// fourth; weight 16 blends every row.
TEST(SurfaceBlend, ScanLineRowsForEveryWeight) {
  const DDPIXELFORMAT f = Format(32, 0xFF0000, 0xFF00, 0xFF);
  for (int w = 0; w <= 16; ++w) {
    for (int y = 0; y < 9; ++y) {
      const bool blended = w == 16 || (y + w) % 4 == 0;
      const uint32_t got = Blend1(f, 0x000010, 0x000010, w, true, 9, y, 0xABCDEF);
      EXPECT_EQ(got == 0x000010u, blended) << "weight " << w << " row " << y;
    }
  }
}

}  // namespace
