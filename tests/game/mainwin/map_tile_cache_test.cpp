#include "game/mainwin/map_tile_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "classlib/direct_draw.h"
#include "testing.h"

namespace {

namespace dt = plat::ddraw::testing;

constexpr uint32_t kMagenta = 0xFF00FF;  // RGB(255, 0, 255) as a 32-bit pixel

// Every pixel of a sheet (or the back buffer for -1) through a function of
// its position, or all of them read out.
void Fill(ktCDirectDraw& dd, int id, const std::function<uint32_t(int, int)>& pixel) {
  DDSURFACEDESC2 desc;
  ktCDDSurface* sheet = dd.SurfaceById(id);
  ASSERT_TRUE(SUCCEEDED(sheet ? sheet->Lock(nullptr, &desc) : dd.FirstScreen()->Lock(nullptr, &desc)));
  ASSERT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] = pixel(int(x), int(y));
  sheet ? sheet->Unlock() : dd.FirstScreen()->Unlock();
}

std::vector<uint32_t> Back(ktCDirectDraw& dd) {
  DDSURFACEDESC2 desc;
  std::vector<uint32_t> out;
  if (FAILED(dd.FirstScreen()->Lock(nullptr, &desc))) return out;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    out.insert(out.end(), row, row + desc.dwWidth);
  }
  dd.FirstScreen()->Unlock();
  return out;
}

uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352d;
  v ^= v >> 15;
  return v & 0xFFFFFF;
}

// One step of a hex's drawing: a keyed copy, a copy through the hatch
// sheet, or a pause of the direct drawing (as text or a plain blit makes).
struct Step {
  enum Kind { kDraw, kMasked, kSuspend } kind;
  int id;
  int dx, dy;  // from the hex's corner
  RECT source;
};

class MapTileCacheTest : public testing::Test {
 protected:
  void TearDown() override { dt::ResetDisplay(); }
};

// Laying a hex's draws down as one picture gives the back buffer exactly
// what drawing them one by one gives: where hexes overlap, across pauses and
// hatched copies, when the pictures are made and when they are reused, and
// after the sheets changed and were handed over again.
TEST_F(MapTileCacheTest, AHexLaidDownAsOnePictureEqualsItsDrawsOneByOne) {
  dt::SetDisplayFormat(32);
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 260, 150, -1, -1);
  for (int id : {1, 2, 3}) dd.CreateKeyedSurface(id, 128, 64, RGB(255, 0, 255));
  auto paint = [&](uint32_t seed) {
    // 1: blocks with holes; 2: a fine hatch; 3: outlines (also the hatch sheet).
    Fill(dd, 1, [&](int x, int y) { return (x % 11 == 3 || y % 7 == 5) ? kMagenta : Mix(seed + x * 131 + y); });
    Fill(dd, 2, [&](int x, int y) { return ((x + y) & 1) ? kMagenta : Mix(seed * 3 + x + y * 977); });
    Fill(dd, 3, [&](int x, int y) {
      const int ex = x % 32, ey = y % 32;
      return (ex < 2 || ex > 29 || ey < 2 || ey > 29) ? Mix(seed * 7 + x * y) : kMagenta;
    });
  };
  paint(1);
  NRXCMapTileCache cache;
  cache.Reindex(&dd, {1, 2, 3});

  const std::vector<std::vector<Step>> kinds = {
      {{Step::kDraw, 1, 0, 0, {0, 0, 32, 32}}, {Step::kDraw, 2, 0, 0, {32, 0, 64, 32}}, {Step::kDraw, 3, 0, 0, {0, 32, 32, 64}}},
      {{Step::kDraw, 1, 0, 0, {64, 32, 96, 64}}, {Step::kDraw, 3, 4, 6, {40, 10, 50, 20}}},
      {{Step::kDraw, 2, 0, 0, {0, 0, 32, 32}}, {Step::kSuspend, 0, 0, 0, {}}, {Step::kDraw, 1, 0, 0, {96, 0, 128, 32}},
       {Step::kDraw, 3, 0, 0, {32, 32, 64, 64}}},
      {{Step::kDraw, 1, 0, 0, {32, 0, 64, 32}}, {Step::kMasked, 1, 0, 0, {0, 32, 32, 64}}, {Step::kDraw, 2, 8, 8, {8, 8, 24, 24}}},
      {{Step::kDraw, 3, 0, 0, {64, 0, 96, 32}}, {Step::kDraw, 3, -4, 20, {0, 0, 20, 12}}, {Step::kDraw, 2, 0, 0, {96, 32, 128, 64}}},
  };
  auto run = [&](bool asPictures) {
    Fill(dd, -1, [](int x, int y) { return Mix(uint32_t(x * 7919 + y)); });
    cache.BeginFrame(&dd);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 7; ++col) {
        const int x = 4 + 32 * col + 16 * (row & 1), y = 24 * row;
        if (asPictures) cache.BeginHex(x, y);
        for (const Step& s : kinds[size_t((col * 3 + row * 5) % int(kinds.size()))]) {
          switch (s.kind) {
            case Step::kDraw: EXPECT_TRUE(cache.Draw(s.id, x + s.dx, y + s.dy, s.source)); break;
            case Step::kMasked: EXPECT_TRUE(cache.DrawMasked(s.id, x + s.dx, y + s.dy, s.source, 3)); break;
            case Step::kSuspend: cache.Suspend(); break;
          }
        }
        if (asPictures) cache.EndHex();
      }
    cache.EndFrame();
    return Back(dd);
  };
  const std::vector<uint32_t> oneByOne = run(false);
  EXPECT_EQ(run(true), oneByOne) << "pictures made";
  EXPECT_EQ(run(true), oneByOne) << "pictures reused";
  paint(2);
  cache.Reindex(&dd, {1, 2, 3});
  const std::vector<uint32_t> changed = run(false);
  EXPECT_NE(changed, oneByOne);
  EXPECT_EQ(run(true), changed) << "after new sheets";
}

}  // namespace
