// The manager with pictures, device contexts and the GDI fall-back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/dc.h"
#include "classlib/direct_draw.h"
#include "classlib/gdi_object.h"
#include "testing.h"

namespace {

namespace dt = plat::ddraw::testing;
using plat::ddraw::FaultOp;

// The high byte 2 is the PALETTERGB marker; the colour below it has red and blue at 255, so it
// reads the same in RGB and BGR order.
constexpr COLORREF kMagentaKey = 0x02FF00FF;

// A 24-bit bottom-up .bmp file of 0x00RRGGBB pixels given top row first.
std::vector<BYTE> BmpFile(int w, int h, const std::vector<uint32_t>& pixels) {
  // Rows of a .bmp file are padded to a multiple of four bytes: 4 pixels take 12 bytes and need no
  // padding, 5 pixels take 15 and are padded to 16.
  const int stride = (w * 3 + 3) & ~3;
  // The pixels follow a 14-byte file header and a 40-byte info header, so a 4 by 4 picture makes
  // 54 + 48 = 102 bytes.
  const uint32_t size = 54 + uint32_t(stride * h);
  std::vector<BYTE> b(size, 0);
  // Writes the value low byte first, as the format requires, whatever the byte order of the
  // machine.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  // A positive height declares the rows bottom-up, which the row order written below must match.
  put32(22, uint32_t(h));
  b[26] = 1;
  b[28] = 24;
  put32(34, uint32_t(stride * h));
  for (int y = 0; y < h; ++y) {
    // The top row goes last in the file: with four rows of 12 bytes, y = 0 starts at 54 + 36 = 90.
    BYTE* row = &b[54 + size_t(stride) * size_t(h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixels[size_t(y * w + x)];
      // Each pixel is stored as blue, green, red.
      row[3 * x] = BYTE(p), row[3 * x + 1] = BYTE(p >> 8), row[3 * x + 2] = BYTE(p >> 16);
    }
  }
  return b;
}

class DirectDrawGdiTest : public testing::TestWithParam<int> {
 protected:
  // The process id and the test name keep the files of parallel runs apart. The display format is
  // set here, before a test creates its manager.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("ddgdi_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    dt::SetDisplayFormat(GetParam());
    // Magenta everywhere but one green pixel at (1, 1) and a red one at (2, 1).
    std::vector<uint32_t> p(16, 0xFF00FF);
    // The index is y * 4 + x, so (1, 1) is 5 and (2, 1) is 6.
    p[5] = 0x00FF00;
    p[6] = 0xFF0000;
    picture_ = Write("tile.bmp", BmpFile(4, 4, p));
  }
  // Injected faults and the display format are global to the process, so they are reset to keep
  // one test from influencing the next.
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    dt::ClearInjections();
    dt::ResetDisplay();
  }
  std::string Write(const char* name, const std::vector<BYTE>& bytes) {
    std::filesystem::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
  // The back buffer's pixel as a colour, through its device context.
  static COLORREF BackPixel(ktCDirectDraw& dd, int x, int y) {
    HDC dc = dd.GetScreenDC(0);
    EXPECT_NE(dc, nullptr);
    COLORREF c = GetPixel(dc, x, y);
    dd.ReleaseScreenDC(0, dc);
    // The mask would turn a failed read, CLR_INVALID, into white, a colour that none of these
    // tests expects from the back buffer.
    return c & 0xFFFFFF;
  }
  static void FillBack(ktCDirectDraw& dd, COLORREF colour) {
    HDC dc = dd.GetScreenDC(0);
    HBRUSH brush = CreateSolidBrush(colour);
    int size[2] = {};
    dd.GetScreenSize(0, size);
    RECT all = {0, 0, size[0], size[1]};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    dd.ReleaseScreenDC(0, dc);
  }
  // Makes the next creation of a primary surface fail, once. It must therefore come before
  // AddScreen, and again for each manager that is to use GDI.
  void ForceFallBack() { dt::InjectResult(FaultOp::CreateSurface, DDERR_OUTOFVIDEOMEMORY, 1, DDSCAPS_PRIMARYSURFACE); }

  std::filesystem::path dir_;
  std::string picture_;
};

// The same calls and expectations run first with DirectDraw and then with GDI, so both paths must
// give equal pixels.
TEST_P(DirectDrawGdiTest, KeyedAndUnkeyedPicturesOnBothPaths) {
  for (bool fallBack : {false, true}) {
    if (fallBack) ForceFallBack();
    ktCDirectDraw dd(nullptr, false, false);
    dd.AddScreen(nullptr, 0, 16, 8, -1, -1);
    ASSERT_EQ(dd.UsesDirectDraw(), !fallBack);
    dd.LoadKeyedSurface(picture_.c_str(), 1, kMagentaKey);
    dd.LoadSurface(picture_.c_str(), 2);
    int size[2] = {};
    dd.GetSurfaceSize(1, size);
    EXPECT_EQ(size[0], 4);
    FillBack(dd, RGB(0, 0, 255));
    // The unkeyed copy starts at x = 8, so its green pixel from (1, 1) is looked for at (9, 1).
    POINT left = {0, 0}, right = {8, 0};
    dd.BltToScreen(0, &left, 1, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    dd.BltToScreen(0, &right, 2, nullptr, DDBLTFAST_WAIT);
    EXPECT_EQ(BackPixel(dd, 1, 1), RGB(0, 255, 0)) << fallBack;
    EXPECT_EQ(BackPixel(dd, 2, 1), RGB(255, 0, 0)) << fallBack;
    EXPECT_EQ(BackPixel(dd, 0, 0), RGB(0, 0, 255)) << fallBack;   // key: the blue stays
    EXPECT_EQ(BackPixel(dd, 8, 0), RGB(255, 0, 255)) << fallBack;  // no key: magenta copied
    EXPECT_EQ(BackPixel(dd, 9, 1), RGB(0, 255, 0)) << fallBack;
  }
}

TEST_P(DirectDrawGdiTest, GdiTextThroughASurfaceDCLandsOnTheSurface) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 64, 32, -1, -1);
  dd.CreateSurface(3, 64, 32);
  HDC dc = dd.GetSurfaceDC(3);
  ASSERT_NE(dc, nullptr);
  RECT all = {0, 0, 64, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 2, 2, "WAR", 3);
  // The device context has to be released before the Lock below, because a DirectDraw surface
  // stays locked while its context is out.
  dd.ReleaseSurfaceDC(3, dc);
  // Count dark pixels through the surface memory itself.
  ktCDDSurface* s = dd.SurfaceById(3);
  DDSURFACEDESC2 desc = {};
  ASSERT_EQ(s->Lock(nullptr, &desc), DD_OK);
  const int bytes = int(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  // Green alone is enough to tell the extremes apart in every format: black has none of its bits
  // and white has all of them. Smoothed edge pixels in between count as neither.
  const DWORD green = desc.ddpfPixelFormat.dwGBitMask;
  int dark = 0, white = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // Starting from zero keeps the upper bytes clear when a pixel fills only two or three of the
      // four.
      uint32_t v = 0;
      std::memcpy(&v, static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes, size_t(bytes));
      if ((v & green) == 0) ++dark;
      if ((v & green) == green) ++white;
    }
  s->Unlock();
  // The bounds are loose so that they hold for different fonts: a few dark pixels of text, and
  // more than 1024 of the 2048 pixels still white.
  EXPECT_GT(dark, 10);
  EXPECT_GT(white, 64 * 32 / 2);
}

// A lost picture surface is restored and refilled from its file before the
// blit is repeated.
TEST_P(DirectDrawGdiTest, ALostSurfaceIsRefilledFromItsFileAndTheBlitRetried) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  dd.LoadSurface(picture_.c_str(), 1);
  FillBack(dd, RGB(0, 0, 0));
  dt::LoseAllSurfaces();
  // Counting starts after the setup, so the expected 2 is the blit that finds the surface lost
  // plus its repetition.
  dt::ResetCallCounts();
  POINT at = {0, 0};
  dd.BltToScreen(0, &at, 1, nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(dt::CallCount(FaultOp::BltFast), 2);
  EXPECT_EQ(BackPixel(dd, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(BackPixel(dd, 3, 3), RGB(255, 0, 255));
}

TEST_P(DirectDrawGdiTest, ALostSurfaceNamingAnArchiveEntryIsRefilledFromIt) {
  std::vector<uint32_t> p(16, 0x0000FF);
  std::vector<BYTE> image = BmpFile(4, 4, p);
  // "FLINK Ver1.00" archive with the picture stored as entry 0.
  std::vector<BYTE> archive(16, 0);
  std::memcpy(archive.data(), "FLINK Ver1.00", 13);
  // The head takes 36 bytes, 16 for the signature part and 20 for the single entry. The picture is
  // appended right behind it, which is why 36 is written as its offset.
  archive.resize(36, 0);
  archive[16] = 1;
  archive[20] = 9;  // stored
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) archive[at + i] = BYTE(v >> (8 * i));
  };
  put32(24, uint32_t(image.size()));
  put32(28, uint32_t(image.size()));
  put32(32, 36);
  archive.insert(archive.end(), image.begin(), image.end());
  std::string archivePath = Write("pictures.lnk", archive);

  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  dd.LoadSurface(picture_.c_str(), 1);
  ktCDDSurface* s = dd.SurfaceById(1);
  // The surface was loaded from the magenta and green picture and is now pointed at the blue one.
  // Blue at (1, 1), where the first file has green, proves that the refill read the archive.
  s->fileName = archivePath;
  s->archiveEntry = 0;
  dt::LoseSurface(s->surface);
  POINT at = {0, 0};
  dd.BltToScreen(0, &at, 1, nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(BackPixel(dd, 1, 1), RGB(0, 0, 255));
}

TEST_P(DirectDrawGdiTest, ColourKeyMatchLeavesThePixelAsItWas) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  dd.LoadSurface(picture_.c_str(), 1);
  IDirectDrawSurface7* surface = dd.SurfaceById(1)->surface;
  DWORD magenta = MatchSurfaceColor(surface, kMagentaKey);
  DWORD green = MatchSurfaceColor(surface, RGB(0, 255, 0));
  EXPECT_NE(magenta, green);
  EXPECT_NE(magenta, DWORD(-1));
  // (0, 0) is magenta in the file and still is.
  EXPECT_EQ(MatchSurfaceColor(surface, COLORREF(-1)), magenta);
}

// Covers what the GDI path does differently or has to reproduce: keyed copies between surfaces, no
// surface contexts, and blending onto the back buffer, which is addressed as -1.
TEST_P(DirectDrawGdiTest, FallBackCopiesSurfacesAndBlendsTheBackBuffer) {
  ForceFallBack();
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  ASSERT_FALSE(dd.UsesDirectDraw());
  dd.LoadKeyedSurface(picture_.c_str(), 1, kMagentaKey);
  dd.CreateKeyedSurface(2, 4, 4, kMagentaKey);
  // The fall-back copies keyed on bit 15 (the Blt flag) too.
  POINT at = {0, 0};
  dd.BltSurfaceToSurface(2, &at, 1, nullptr, DDBLT_KEYSRC);
  dd.BltToScreen(0, &at, 2, nullptr, 0);
  EXPECT_EQ(BackPixel(dd, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(dd.GetSurfaceDC(2), nullptr);  // no surface DC without DirectDraw

  std::string red = Write("red.bmp", BmpFile(4, 4, std::vector<uint32_t>(16, 0xFF0000)));
  std::string blue = Write("blue.bmp", BmpFile(4, 4, std::vector<uint32_t>(16, 0x0000FF)));
  dd.LoadSurface(red.c_str(), 3);
  dd.LoadSurface(blue.c_str(), 4);
  RECT r = {0, 0, 4, 4};
  // Weight 8 takes half of each source: 255 * 8 / 16 is 127 after truncation, so red and blue both
  // become 0x7F.
  dd.BlendSurfaces(-1, &r, 3, &r, 4, &r, 8, false);
  EXPECT_EQ(BackPixel(dd, 3, 3), RGB(0x7F, 0, 0x7F));
  // At weight 16 only the second source remains, here pure blue.
  dd.BlendSurfaces(-1, &r, 3, &r, 4, &r, 16, false);
  EXPECT_EQ(BackPixel(dd, 0, 0), RGB(0, 0, 255));
}

// In palette mode the screen gets an 8-bit palette of the application's
// entries; a display that takes none makes the screen fall back to GDI.
TEST_P(DirectDrawGdiTest, PaletteModeGivesThePrimaryThePalette) {
  // LOGPALETTE already contains one entry, so this block is slightly larger than the 256 entries
  // need.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY), 0);
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  // Red rises while green falls, so a shifted or swapped entry shows: entry 10 must read back as
  // red 10 and green 245.
  for (int i = 0; i < 256; ++i) logical->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), 7, 0};
  ktCGdiObject palette(CreatePalette(logical));
  // The mode has to be set before AddScreen, which is where the screen gets its palette or falls
  // back.
  ktCDC::SetPaletteMode(1, &palette);
  dt::SetDisplayFormat(8);
  {
    ktCDirectDraw dd(nullptr, false, false);
    dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
    ASSERT_TRUE(dd.UsesDirectDraw());
    ASSERT_NE(dd.FirstScreen()->palette, nullptr);
    PALETTEENTRY got[256] = {};
    ASSERT_EQ(dd.FirstScreen()->palette->GetEntries(0, 0, 256, got), DD_OK);
    EXPECT_EQ(got[10].peRed, 10);
    EXPECT_EQ(got[10].peGreen, 245);
  }
  // The palette mode stays on while the display returns to 16, 24 or 32 bits, which is the case
  // that must fall back.
  dt::SetDisplayFormat(GetParam());
  {
    ktCDirectDraw dd(nullptr, false, false);
    dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
    EXPECT_FALSE(dd.UsesDirectDraw());
  }
  // The mode is shared by the whole class, so it is switched off for the tests that follow, and
  // before the palette object goes out of scope.
  ktCDC::SetPaletteMode(0, nullptr);
}

// A plain save area takes the screen as it is, black included; a keyed one
// leaves its own pixels under the key colour.
TEST_P(DirectDrawGdiTest, FallBackSaveAreasKeepBlack) {
  ForceFallBack();
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  ASSERT_FALSE(dd.UsesDirectDraw());
  std::string red = Write("red.bmp", BmpFile(4, 4, std::vector<uint32_t>(16, 0xFF0000)));
  dd.LoadSurface(red.c_str(), 1);
  dd.CreateSurface(5, 4, 4);
  dd.CreateKeyedSurface(6, 4, 4, RGB(0, 0, 0));
  POINT origin = {0, 0};
  // Both save areas start out red, so it shows whether the black screen overwrote them. Area 5
  // turns black; area 6 has black as its key and stays red.
  dd.BltSurfaceToSurface(5, &origin, 1, nullptr, 0);
  dd.BltSurfaceToSurface(6, &origin, 1, nullptr, 0);
  FillBack(dd, RGB(0, 0, 0));
  RECT part = {0, 0, 4, 4};
  dd.BltScreenToSurface(0, &origin, 5, &part, 0);
  dd.BltScreenToSurface(0, &origin, 6, &part, 0);
  // The two areas are drawn side by side from y = 4, and the samples (1, 5) and (5, 5) fall inside
  // one each.
  POINT left = {0, 4}, right = {4, 4};
  dd.BltToScreen(0, &left, 5, nullptr, 0);
  dd.BltToScreen(0, &right, 6, nullptr, 0);
  EXPECT_EQ(BackPixel(dd, 1, 5), RGB(0, 0, 0));
  EXPECT_EQ(BackPixel(dd, 5, 5), RGB(255, 0, 0));
}

// Every test runs once per display depth; the generator names the runs by depth, such as 16bit,
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Display, DirectDrawGdiTest, testing::Values(16, 24, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

}  // namespace
