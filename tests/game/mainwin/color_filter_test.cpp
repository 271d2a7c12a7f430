/*
 * Checks how the colour filter rewrites pixels, first on single palette entries in each mode, then
 * on whole pictures. Single entries go through one helper that filters a lone colour and another
 * that compares channels. The unit sheet is loaded twice from the same file, plain and filtered,
 * and both copies are read back as 32-bit pixels so that they can be compared index by index.
 */
#include "game/mainwin/color_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/file.h"
#include "game/state/master/custom_colors.h"
#include "game/state/sides/side_colors.h"
#include "testing.h"

namespace {

struct Entry {
  int r, g, b;
};

// The meaning of the three colour arguments depends on the mode: modes 0 and 1 take them as a
// colour, while in modes 2 and 3 the first one is a hue turn in degrees, so 120 takes red to
// green.
Entry Filtered(int mode, int red, int green, int blue, Entry in) {
  NRXCColorFilter f(red, green, blue, mode);
  // RGBQUAD stores blue first, so the channels go in reversed and are read back by name.
  RGBQUAD q{BYTE(in.b), BYTE(in.g), BYTE(in.r), 0};
  f.FilterEntry(&q);
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

void ExpectEntry(Entry got, Entry want, const char* what) {
  EXPECT_EQ(got.r, want.r) << what;
  EXPECT_EQ(got.g, want.g) << what;
  EXPECT_EQ(got.b, want.b) << what;
}

// The 32-bit pixels of a bitmap, read through GetDIBits.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int* width, int* height) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  *width = info.bmWidth;
  *height = info.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for top-down rows, so pixel (x, y) is at index y * width + x; with a
  // positive height the rows would come bottom first.
  bi.bmiHeader.biHeight = -info.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // Rows of 32-bit pixels need no padding, so width times height entries hold the whole picture.
  std::vector<uint32_t> pixels(size_t(info.bmWidth) * info.bmHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return pixels;
}

}  // namespace

TEST(ColorFilter, EntriesByMode) {
  ExpectEntry(Filtered(0, 255, 0, 0, {128, 128, 128}), {128, 0, 0}, "greys to colour");
  ExpectEntry(Filtered(0, 255, 0, 0, {20, 20, 20}), {32, 32, 32}, "dark floor");
  ExpectEntry(Filtered(0, 255, 0, 0, {0, 0, 0}), {0, 0, 0}, "black stays in mode 0");
  ExpectEntry(Filtered(0, 255, 0, 0, {10, 200, 30}), {10, 200, 30}, "colours stay in mode 0");
  ExpectEntry(Filtered(1, 0, 255, 0, {100, 100, 100}), {100, 100, 100}, "greys stay in mode 1");
  ExpectEntry(Filtered(1, 0, 255, 0, {10, 20, 128}), {0, 128, 0}, "colours by their blue in mode 1");
  ExpectEntry(Filtered(2, 120, 0, 0, {0, 0, 0}), {0, 0, 0}, "black stays in mode 2");
  // Without the floor the turn would give {0, 20, 0}, as mode 3 does below; here a colour this
  // dark becomes grey 32 instead.
  ExpectEntry(Filtered(2, 120, 0, 0, {20, 0, 0}), {32, 32, 32}, "mode 2 floors");
  ExpectEntry(Filtered(3, 120, 0, 0, {255, 0, 255}), {255, 0, 255}, "key stays in mode 3");
  ExpectEntry(Filtered(3, 120, 0, 0, {255, 0, 0}), {0, 255, 0}, "mode 3 rotates");
  ExpectEntry(Filtered(3, 120, 0, 0, {20, 0, 0}), {0, 20, 0}, "no floor in mode 3");
  ExpectEntry(Filtered(4, 0, 0, 0, {255, 0, 255}), {255, 0, 255}, "key stays in mode 4");
  // Red and green shrink by the same factor: 200 becomes 125, and 100 becomes 62.5, cut to 62.
  ExpectEntry(Filtered(4, 0, 255, 0, {200, 100, 0}), {125, 62, 0}, "mode 4 tints");
  ExpectEntry(Filtered(9, 120, 0, 0, {255, 0, 0}), {255, 0, 0}, "other modes change nothing");
}

TEST(ColorFilter, TrueColourPicturesPassUnchanged) {
  // One 24-bit pixel takes three bytes, and DIB rows are padded to a multiple of four, hence the 4
  // after the header.
  std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 4, 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = 1;
  info->bmiHeader.biHeight = 1;
  info->bmiHeader.biBitCount = 24;
  block[sizeof(BITMAPINFOHEADER) + 2] = 200;  // the pixel's red
  const std::vector<uint8_t> before = block;
  for (int mode = 0; mode < 5; ++mode) NRXCColorFilter(90, 90, 90, mode).FilterDib(info);
  // Comparing the whole block also catches a change to the header or the padding byte.
  EXPECT_EQ(block, before);
}

// The unit sheet the build draws, loaded in each side's default colour:
// the frame takes the side's hue, the white marks and the key stay.
TEST(ColorFilter, UnitSheetInEverySideColour) {
  const std::string path = std::string(WG_PROGRAM_DIR) + "/qpbmp/unit32.bmp";
  ktCBitmap plain;
  plain.LoadFile(path.c_str(), 0);
  int w = 0, h = 0;
  const std::vector<uint32_t> base = Pixels(plain.Handle(), &w, &h);
  plain.Delete();
  ASSERT_EQ(w, 128);
  ASSERT_EQ(h, 512);
  // Symbol 0 (an air frame): frame fill at (4, 18), key at (0, 0).
  const uint32_t fill = base[18 * w + 4] & 0xFFFFFF;
  // The top byte of a 32-bit DIB pixel carries no colour, so it is masked off before each
  // comparison.
  const uint32_t key = base[0] & 0xFFFFFF;
  ASSERT_EQ(key, 0xFF00FFu);
  struct Dominant {
    const char* name;
    bool (*test)(int r, int g, int b);
  };
  // The order must follow the side rows, since entry s is tested against row kFirstSideRow + s.
  // The tests judge the hue independently of HueShiftColor, which also supplies the expected pixel
  // and so could not reveal its own mistake.
  const Dominant want[8] = {
      {"blue", [](int r, int g, int b) { return b > r && b > g; }},
      {"red", [](int r, int g, int b) { return r > g + 60 && r > b + 60; }},
      {"green", [](int r, int g, int b) { return g > r + 60 && g > b + 60; }},
      {"yellow", [](int r, int g, int b) { return r > b + 60 && g > b + 60; }},
      {"purple", [](int r, int g, int b) { return r > g + 60 && b > g + 60; }},
      {"cyan", [](int r, int g, int b) { return g > r + 60 && b > r + 60; }},
      {"orange", [](int r, int g, int b) { return r > g && g > b; }},
      {"magenta", [](int r, int g, int b) { return r > b && b > g; }},
  };
  for (int s = 0; s < 8; ++s) {
    const NRXCCustomColorRow& row = NRXCCustomColors::DefaultRow(NRXCCustomColors::kFirstSideRow + s);
    NRXCColorFilter colored(row.hue, row.value1, row.value2, NRXCColorFilter::kHueRotateKeyed);
    colored.LoadFile(path.c_str(), 0);
    const std::vector<uint32_t> px = Pixels(colored.Handle(), &w, &h);
    colored.Delete();
    int r = int(fill >> 16) & 255, g = int(fill >> 8) & 255, b = int(fill) & 255;
    // Shifts the plain sheet's fill in place; from here on r, g and b hold the expected colour of
    // this side.
    HueShiftColor(row.hue, &r, &g, &b);
    const uint32_t got = px[18 * w + 4] & 0xFFFFFF;
    EXPECT_EQ(got, uint32_t(r << 16 | g << 8 | b)) << "side " << s;
    EXPECT_TRUE(want[s].test(r, g, b)) << "side " << s << " is not " << want[s].name;
    EXPECT_EQ(px[0] & 0xFFFFFF, key) << "side " << s;
    // Every white pixel of the marks stays white.
    for (size_t i = 0; i < base.size(); ++i)
      if ((base[i] & 0xFFFFFF) == 0xFFFFFF) {
        ASSERT_EQ(px[i] & 0xFFFFFF, 0xFFFFFFu) << "side " << s << " pixel " << i;
      }
  }
}
