/*
 * Exercises the DirectDraw 7 interfaces through their public calls: creation, surface formats,
 * locks, fills, keyed and stretched copies, palettes, clippers and writes to the primary surface.
 * The fixture opens one IDirectDraw7 per test; the tests make surfaces from it, paint them with
 * colour fills or GDI, copy between them and read single pixels back through a lock. Hooks in the
 * testing namespace inject results, lose surfaces, change the display format and record primary
 * writes. Their state lies outside the fixture, so teardown clears injections and resets the
 * display, then expects no live surface. A test must therefore release what it made before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "ddraw.h"
#include "testing.h"

namespace {

namespace dt = plat::ddraw::testing;
using plat::ddraw::FaultOp;

// The masks stand at their places inside a pixel, and bits is the whole pixel size, unused bits
// included: 555 takes 16 bits though its masks cover 15. Colours built from the masks are thus raw
// pixel values, 0xF800 being full red in 565.
struct Format {
  const char* name;
  DWORD bits, r, g, b;
};
// Tests pick entries 0 (565) and 3 (8888) by position, so a new format belongs at the end.
const Format kFormats[] = {
    {"565", 16, 0xF800, 0x07E0, 0x001F},
    {"555", 16, 0x7C00, 0x03E0, 0x001F},
    {"888", 24, 0xFF0000, 0xFF00, 0xFF},
    {"8888", 32, 0xFF0000, 0xFF00, 0xFF},
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Format.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

class DirectDrawTest : public testing::Test {
 protected:
  // The cooperative level has to come before any surface: CreateSurface answers
  // DDERR_NOCOOPERATIVELEVELSET without one. A fatal failure here keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), IID_IDirectDraw7, nullptr), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  // An injection that a test did not use up would hit the next test's calls, so it is cleared
  // here. The count comes last, which makes a forgotten Release fail the test that forgot it.
  void TearDown() override {
    dd_->Release();
    dt::ClearInjections();
    dt::ResetDisplay();
    EXPECT_EQ(dt::LiveSurfaceCount(), 0);
  }

  // Makes a w by h surface and passes its reference to the caller, who must release it. With a
  // null f no pixel format is given, and the surface takes the format of the display. The check is
  // an EXPECT because ASSERT macros cannot be used in a function that returns a value.
  IDirectDrawSurface7* Make(int w, int h, const Format* f = nullptr, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = caps;
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    if (f) {
      // CreateSurface heeds ddpfPixelFormat only when this flag is set.
      d.dwFlags |= DDSD_PIXELFORMAT;
      d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
      d.ddpfPixelFormat.dwFlags = DDPF_RGB;
      d.ddpfPixelFormat.dwRGBBitCount = f->bits;
      d.ddpfPixelFormat.dwRBitMask = f->r;
      d.ddpfPixelFormat.dwGBitMask = f->g;
      d.ddpfPixelFormat.dwBBitMask = f->b;
    }
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // Reads one pixel as the raw value in the surface's own format, with no conversion. It locks the
  // whole surface, so it fails while the caller still holds a lock or a DC on it.
  static uint32_t Get(IDirectDrawSurface7* s, int x, int y) {
    DDSURFACEDESC2 d = {};
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = int(d.ddpfPixelFormat.dwRGBBitCount / 8);
    // Rows are stepped by lPitch, not by width times pixel size, because they may be padded: five
    // 24-bit pixels take 15 bytes, but the pitch is a multiple of four and so at least 16.
    const uint8_t* p = static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * bytes;
    uint32_t v = 0;
    // Copies just the 2, 3 or 4 bytes of the pixel. The low bytes come first in memory, so the
    // rest of v stays zero and a 24-bit pixel compares equal to a 0xRRGGBB value.
    std::memcpy(&v, p, size_t(bytes));
    s->Unlock(nullptr);
    return v;
  }

  // The value is a raw pixel in the format of s, or a palette index on an 8-bit surface. A null r
  // fills the whole surface; otherwise right and bottom are exclusive.
  static void Fill(IDirectDrawSurface7* s, uint32_t value, RECT* r = nullptr) {
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = value;
    EXPECT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  IDirectDraw7* dd_ = nullptr;
};

// An object from CoCreateInstance is not ready until Initialize has run, unlike the one the
// fixture gets from DirectDrawCreateEx. This test stands outside the fixture and so does its own
// cleanup.
TEST(DirectDrawCreation, CoCreateInstanceNeedsInitialize) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_ALL, IID_IDirectDraw7, reinterpret_cast<void**>(&dd)),
            S_OK);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DDERR_NOTINITIALIZED);
  // DDCREATE_EMULATIONONLY is a small number carried in the pointer argument, not the address of a
  // GUID.
  EXPECT_EQ(dd->Initialize(reinterpret_cast<GUID*>(DDCREATE_EMULATIONONLY)), DD_OK);
  EXPECT_EQ(dd->Initialize(nullptr), DDERR_ALREADYINITIALIZED);
  // The desktop is shared: full-screen exclusive use is refused.
  EXPECT_NE(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE), DD_OK);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* s = nullptr;
  // The refused exclusive request above must not count as a cooperative level, so the primary
  // surface still cannot be made until DDSCL_NORMAL succeeds.
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
  DDSURFACEDESC2 got = {};
  got.dwSize = sizeof got;
  EXPECT_EQ(s->GetSurfaceDesc(&got), DD_OK);
  EXPECT_EQ(got.dwWidth, 1280u);
  EXPECT_EQ(got.dwHeight, 960u);
  EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, 32u);
  // A primary surface is the screen: it cannot be locked.
  EXPECT_EQ(s->Lock(nullptr, &got, 0, nullptr), DDERR_CANTLOCKSURFACE);
  // The surface goes before its DirectDraw object, and COM is closed last because both are COM
  // objects.
  s->Release();
  dd->Release();
  CoUninitialize();
}

// The injected result is used up by the one creation below. That matters here, because without the
// fixture nothing clears what is left over. A failed creation must also leave the out pointer
// null.
TEST(DirectDrawCreation, InjectedCreateFailureGivesNoObject) {
  dt::InjectResult(FaultOp::Create, E_FAIL);
  IDirectDraw7* dd = nullptr;
  EXPECT_NE(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_ALL, IID_IDirectDraw7, reinterpret_cast<void**>(&dd)),
            S_OK);
  EXPECT_EQ(dd, nullptr);
}

// Joins the fixture to a Format parameter, so each TEST_P body below runs once for each entry of
// kFormats.
class DirectDrawFormatTest : public DirectDrawTest, public testing::WithParamInterface<Format> {};

TEST_P(DirectDrawFormatTest, DescribesItsFormatAndPitch) {
  const Format& f = GetParam();
  // The odd width makes the pitch checks count: five pixels take 10 bytes at 16 bits and 15 at 24,
  // so a tightly packed row would break the multiple of four.
  IDirectDrawSurface7* s = Make(5, 3, &f, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  DDPIXELFORMAT pf = {};
  pf.dwSize = sizeof pf;
  ASSERT_EQ(s->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwRGBBitCount, f.bits);
  EXPECT_EQ(pf.dwRBitMask, f.r);
  EXPECT_EQ(pf.dwGBitMask, f.g);
  EXPECT_EQ(pf.dwBBitMask, f.b);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 5u);
  EXPECT_EQ(d.dwHeight, 3u);
  EXPECT_EQ(d.lPitch % 4, 0);
  EXPECT_GE(d.lPitch, LONG(5 * f.bits / 8));
  EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  s->Release();
}

// Keyed and unkeyed copies: the key colour of the source leaves the
// destination as it was only with the key flag.
TEST_P(DirectDrawFormatTest, BltFastCopiesWithAndWithoutSourceKey) {
  const Format& f = GetParam();
  // Built from the masks, the three colours are exact in each format and cannot round into one
  // another. In 565 the key is 0xF81F, the ink 0x07E0 and the background 0x001F.
  const uint32_t key = f.r | f.b;  // magenta
  const uint32_t ink = f.g;
  const uint32_t back = f.b;
  IDirectDrawSurface7* src = Make(4, 2, &f);
  IDirectDrawSurface7* dst = Make(8, 4, &f);
  Fill(src, key);
  RECT dot = {1, 0, 2, 1};
  Fill(src, ink, &dot);
  // A colour key is a range from low to high; equal ends make it a single colour.
  DDCOLORKEY ck = {key, key};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);

  Fill(dst, back);
  // The 4 by 2 source lands on x 2 to 5 and y 1 to 2. Its ink dot at (1, 0) arrives at (3, 1),
  // while (2, 1) and (5, 2) are opposite corners that hold the key colour.
  ASSERT_EQ(dst->BltFast(2, 1, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Get(dst, 3, 1), ink);
  EXPECT_EQ(Get(dst, 2, 1), back);
  EXPECT_EQ(Get(dst, 5, 2), back);

  Fill(dst, back);
  ASSERT_EQ(dst->BltFast(2, 1, src, nullptr, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Get(dst, 3, 1), ink);
  EXPECT_EQ(Get(dst, 2, 1), key);
  EXPECT_EQ(Get(dst, 5, 2), key);
  // Column 6 is the first one right of the copy, so it must keep the background.
  EXPECT_EQ(Get(dst, 6, 1), back);
  src->Release();
  dst->Release();
}

// Each source pixel becomes a 2 by 2 block: the first covers columns 0 and 1, the second columns 2
// and 3. Full channels must widen to 0xFF, so red 0xF800 in 565 has to arrive as 0xFF0000 and not
// as 0xF80000.
TEST_P(DirectDrawFormatTest, BltStretchesAndConvertsToThirtyTwoBits) {
  const Format& f = GetParam();
  IDirectDrawSurface7* src = Make(2, 1, &f);
  RECT right = {1, 0, 2, 1};
  Fill(src, f.r);
  Fill(src, f.g | f.b, &right);
  IDirectDrawSurface7* dst = Make(4, 2, &kFormats[3]);
  RECT all = {0, 0, 4, 2};
  ASSERT_EQ(dst->Blt(&all, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Get(dst, 0, 0), 0xFF0000u);
  EXPECT_EQ(Get(dst, 1, 1), 0xFF0000u);
  EXPECT_EQ(Get(dst, 2, 0), 0x00FFFFu);
  EXPECT_EQ(Get(dst, 3, 1), 0x00FFFFu);
  src->Release();
  dst->Release();
}

// GDI draws straight into the surface's memory through its DC.
TEST_P(DirectDrawFormatTest, GdiDrawsThroughTheSurfaceDC) {
  const Format& f = GetParam();
  IDirectDrawSurface7* s = Make(6, 4, &f);
  Fill(s, 0);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  ASSERT_NE(dc, nullptr);
  HDC second = nullptr;
  // While one DC is out the surface gives neither a second DC nor a lock.
  EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
  // Magenta in the palette-relative form, as the game writes its colours.
  SetPixel(dc, 4, 2, 0x02FF00FF);
  // The top byte is masked off so that just the colour is compared. Magenta reads the same in
  // COLORREF order and in 0xRRGGBB order, since its red and blue are equal.
  EXPECT_EQ(GetPixel(dc, 4, 2) & 0xFFFFFF, 0xFF00FFu);
  RECT box = {0, 0, 2, 2};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &box, green);
  DeleteObject(green);
  // The DC has to be returned before the Get calls below, which lock the surface and would find it
  // busy.
  EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_NODC);
  // GDI colours end up in the surface's own format. Pixel (1, 1) is the last one inside the 2 by 2
  // box, because FillRect leaves out the right and bottom edges, and (3, 3) was not touched.
  EXPECT_EQ(Get(s, 4, 2), f.r | f.b);
  EXPECT_EQ(Get(s, 1, 1), f.g);
  EXPECT_EQ(Get(s, 3, 3), 0u);
  s->Release();
}

// The format's name becomes part of the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, DirectDrawFormatTest, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

TEST_F(DirectDrawTest, SurfacesTakeTheDisplayFormat) {
  // Set before Make, which passes no format and so depends on the display. The green mask tells
  // 565 from 555, as both have 16 bits.
  dt::SetDisplayFormat(16);
  IDirectDrawSurface7* s = Make(3, 3);
  DDPIXELFORMAT pf = {};
  pf.dwSize = sizeof pf;
  ASSERT_EQ(s->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwRGBBitCount, 16u);
  EXPECT_EQ(pf.dwGBitMask, 0x07E0u);
  s->Release();
}

TEST_F(DirectDrawTest, RectanglesOutsideTheSurfacesAreRefused) {
  IDirectDrawSurface7* src = Make(4, 4);
  IDirectDrawSurface7* dst = Make(8, 8);
  RECT inside = {0, 0, 4, 4};
  RECT outside = {2, 2, 6, 6};
  RECT empty = {2, 2, 2, 3};
  // Placed at (5, 5), a 4 by 4 copy would end at 9 on an 8 by 8 surface. Placed at (4, 4), as in
  // the last BltFast below, it ends exactly at 8 and fits.
  EXPECT_EQ(dst->BltFast(5, 5, src, &inside, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(0, 0, src, &outside, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(0, 0, src, &empty, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(4, 4, src, &inside, 0), DD_OK);
  RECT far = {6, 6, 10, 10};
  // With no clipper attached Blt refuses to cross the edge too; the clipper test further down uses
  // the same rectangle and succeeds.
  EXPECT_EQ(dst->Blt(&far, src, nullptr, 0, nullptr), DDERR_INVALIDRECT);
  src->Release();
  dst->Release();
}

TEST_F(DirectDrawTest, LockedSurfacesAreBusy) {
  IDirectDrawSurface7* src = Make(4, 4);
  IDirectDrawSurface7* dst = Make(8, 8);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  RECT top = {0, 0, 8, 4}, bottom = {0, 4, 8, 8};
  // Locks are held by rectangle: the same half cannot be locked twice, but the bottom half, which
  // shares no pixel with it, can be locked meanwhile.
  ASSERT_EQ(dst->Lock(&top, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(dst->Lock(&top, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(dst->Lock(&bottom, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(dst->Unlock(&bottom), DD_OK);
  // With the bottom lock gone, a null rectangle gives up the remaining one on the top half, and
  // the next Unlock finds nothing to release.
  EXPECT_EQ(dst->Unlock(nullptr), DD_OK);
  EXPECT_EQ(dst->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DD_OK);
  src->Release();
  dst->Release();
}

TEST_F(DirectDrawTest, InjectedResultsComeBackInOrder) {
  IDirectDrawSurface7* src = Make(4, 4);
  IDirectDrawSurface7* dst = Make(8, 8);
  // The last argument is how many calls get the result. Injections queue up, so two calls see the
  // first, one sees the second, and the fourth does the real copy.
  dt::InjectResult(FaultOp::BltFast, DDERR_WASSTILLDRAWING, 2);
  dt::InjectResult(FaultOp::BltFast, DDERR_SURFACEBUSY, 1);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DD_OK);
  src->Release();
  dst->Release();
}

TEST_F(DirectDrawTest, ALostSurfaceStaysLostUntilRestoredAndComesBackEmpty) {
  IDirectDrawSurface7* src = Make(4, 4);
  IDirectDrawSurface7* dst = Make(8, 8);
  Fill(src, 0x123456);
  // Injecting DDERR_SURFACELOST does more than fail one call: it marks the destination as lost, so
  // the next BltFast fails as well although the injection is used up.
  dt::InjectResult(FaultOp::BltFast, DDERR_SURFACELOST);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(dst->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(dst->Restore(), DD_OK);
  EXPECT_EQ(dst->IsLost(), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DD_OK);

  dt::LoseAllSurfaces();
  EXPECT_EQ(src->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(dst->Restore(), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_SURFACELOST);  // the source is still lost
  EXPECT_EQ(src->Restore(), DD_OK);
  // Restore gives the surface back without its old contents, so a caller has to draw them again.
  EXPECT_NE(Get(src, 0, 0), 0x123456u);
  src->Release();
  dst->Release();
}

TEST_F(DirectDrawTest, BltFastRefusesSurfacesWithAClipper) {
  IDirectDrawSurface7* src = Make(4, 4);
  IDirectDrawSurface7* dst = Make(8, 8);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_UNSUPPORTED);
  // Blt clips instead of refusing.
  RECT over = {6, 6, 10, 10};
  // The rectangle runs from 6 to 10 on an 8 by 8 surface; with a clipper attached the part past
  // the edge is cut off.
  EXPECT_EQ(dst->Blt(&over, src, nullptr, 0, nullptr), DD_OK);
  clipper->Release();
  src->Release();
  dst->Release();
}

TEST_F(DirectDrawTest, PrimaryWritesGoToTheClippersWindow) {
  dt::RecordPrimaryWrites(true);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&d, &primary, nullptr), DD_OK);
  IDirectDrawSurface7* second = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&d, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  // An invented handle is enough here, since the test just compares it with the one in the
  // recorded write.
  HWND window = reinterpret_cast<HWND>(0x1234);
  ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);

  IDirectDrawSurface7* back = Make(2, 2);
  Fill(back, 0x00FF00);
  // Makes the lower right pixel of the 2 by 2 frame blue and leaves the other three green.
  RECT corner = {1, 1, 2, 2};
  Fill(back, 0x0000FF, &corner);
  RECT onScreen = {100, 50, 104, 54};
  ASSERT_EQ(primary->Blt(&onScreen, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  auto writes = dt::TakePrimaryWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].window, window);
  EXPECT_EQ(writes[0].screenRect.left, 100);
  EXPECT_EQ(writes[0].screenRect.bottom, 54);
  // The recorded pixels are those after stretching, row by row, four to a row. The blue source
  // pixel covers columns and rows 2 and 3, so index 2 * 4 + 2 is its first pixel and index 1 * 4 +
  // 2, one row higher, is still green.
  ASSERT_EQ(writes[0].pixels.size(), 16u);
  EXPECT_EQ(writes[0].pixels[0], 0x00FF00u);
  EXPECT_EQ(writes[0].pixels[15], 0x0000FFu);
  EXPECT_EQ(writes[0].pixels[2 * 4 + 2], 0x0000FFu);
  EXPECT_EQ(writes[0].pixels[1 * 4 + 2], 0x00FF00u);
  clipper->Release();
  back->Release();
  primary->Release();
}

TEST_F(DirectDrawTest, PalettizedSurfacesConvertThroughTheirPalette) {
  BYTE entries[256 * 4] = {};
  // Entries are four bytes each: red, green, blue and flags. Entry 7 therefore starts at byte 28
  // and holds the colour 0x112233.
  entries[4 * 7 + 0] = 0x11, entries[4 * 7 + 1] = 0x22, entries[4 * 7 + 2] = 0x33;
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, reinterpret_cast<LPPALETTEENTRY>(entries), &palette,
                               nullptr),
            DD_OK);
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  d.dwWidth = d.dwHeight = 2;
  d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  d.ddpfPixelFormat.dwRGBBitCount = 8;
  IDirectDrawSurface7* indexed = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&d, &indexed, nullptr), DD_OK);
  ASSERT_EQ(indexed->SetPalette(palette), DD_OK);
  // On this surface the fill value is palette index 7, which the copy below must turn into the
  // entry's colour.
  Fill(indexed, 7);
  IDirectDrawSurface7* rgb = Make(2, 2, &kFormats[3]);
  EXPECT_EQ(rgb->SetPalette(palette), DDERR_NOTPALETTIZED);
  ASSERT_EQ(rgb->BltFast(0, 0, indexed, nullptr, 0), DD_OK);
  EXPECT_EQ(Get(rgb, 1, 1), 0x112233u);
  palette->Release();
  indexed->Release();
  rgb->Release();
}

}  // namespace

namespace {

// A frame presented to a real window lands in its client area, stretched and
// converted, and never over the window above it or outside the client area.
TEST_F(DirectDrawTest, PresentedFramesStayInTheVisiblePartOfTheClientArea) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  // A system colour number plus one stands for its brush. The check at (350, 250) relies on this
  // background.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "PresentTarget";
  RegisterClassA(&wc);
  // The target spans x 100 to 400 and y 100 to 300, the popup x 300 to 500 and y 200 to 400. They
  // overlap in x 300 to 400 and y 200 to 300, which holds the point (350, 250).
  HWND target = CreateWindowExA(0, "PresentTarget", "target", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
  HWND above = CreateWindowExA(0, "PresentTarget", "", WS_POPUP | WS_VISIBLE, 300, 200, 200, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(target && above);
  plat::testing::PumpMessages();

  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&d, &primary, nullptr), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, target), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);

  // A 16-bit frame of two halves, shown twice its size over the whole client area and beyond it.
  const Format& rgb565 = kFormats[0];
  IDirectDrawSurface7* back = Make(200, 150, &rgb565);
  Fill(back, 0xF800);
  RECT right = {100, 0, 200, 150};
  Fill(back, 0x001F, &right);
  RECT client;
  GetClientRect(target, &client);
  // The primary surface is addressed in screen coordinates, so the client area's corner has to be
  // converted first.
  POINT origin = {0, 0};
  ClientToScreen(target, &origin);
  RECT onScreen = {origin.x, origin.y, origin.x + 400, origin.y + 300};
  ASSERT_EQ(primary->Blt(&onScreen, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  plat::testing::PumpMessages();

  const auto dir = std::filesystem::path(WG_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(plat::testing::SaveDesktopPng((dir / "ddraw_present_clipped.png").string()));
  const plat::Surface s = plat::testing::DesktopPixels();
  auto at = [&](int x, int y) { return s.Row(y)[x]; };
  EXPECT_EQ(at(origin.x + 10, origin.y + 10), 0xFF0000u);    // the left half, stretched
  EXPECT_EQ(at(origin.x + 190, origin.y + 10), 0xFF0000u);   // still left: the halves meet at 200
  EXPECT_EQ(at(origin.x + 195, origin.y + 20), 0xFF0000u);
  EXPECT_EQ(at(origin.x + 201, origin.y + 20), 0x0000FFu);   // the right half
  // GetSysColor keeps red in the lowest byte while desktop pixels keep it in the third, so red and
  // blue change places: RGB(1, 2, 3) is 0x030201 there and becomes 0x010203.
  const uint32_t window = (uint32_t(GetRValue(GetSysColor(COLOR_WINDOW))) << 16) |
                          (uint32_t(GetGValue(GetSysColor(COLOR_WINDOW))) << 8) | GetBValue(GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(at(350, 250), window);                            // the window above keeps its own pixels
  EXPECT_NE(at(origin.x + 5, origin.y - 5), 0xFF0000u);       // the caption is not drawn over
  // This point is right of the target and above the popup. Without clipping, the blue half of the
  // picture would cover it.
  EXPECT_NE(at(450, 150), 0x0000FFu);                          // nothing beyond the target's frame

  clipper->Release();
  back->Release();
  primary->Release();
  DestroyWindow(above);
  DestroyWindow(target);
}

}  // namespace
