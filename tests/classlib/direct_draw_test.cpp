/*
 * Drives the DirectDraw manager through blends, blits, presenting, lost surfaces and injected
 * failures, and checks the resulting pixels or error codes. Tests fill numbered surfaces through a
 * small locking helper, call the manager, then lock again to read the outcome. A lock lasts as
 * long as its helper object, so helpers are kept as temporaries or in inner blocks wherever the
 * manager must use the surface next. Faults, recording and display format are process-wide and are
 * reset after each test.
 */
#include "classlib/direct_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "testing.h"
#include "tests/support/expect_error.h"

namespace {

namespace dt = plat::ddraw::testing;
using plat::ddraw::FaultOp;

// Pixel access to a numbered surface (or the back buffer for -1) through
// the manager's own locks.
class Pixels {
 public:
  // A number without a surface leads to the back buffer of the first screen, so -1 works only as
  // long as no surface carries it. AddScreen must have run before.
  Pixels(ktCDirectDraw& dd, int id) {
    ktCDDSurface* s = dd.SurfaceById(id);
    if (s) {
      surface_ = s;
      ok_ = SUCCEEDED(s->Lock(nullptr, &desc_));
    } else {
      screen_ = dd.FirstScreen();
      ok_ = SUCCEEDED(screen_->Lock(nullptr, &desc_));
    }
  }
  ~Pixels() {
    // A failed lock must not be paired with an unlock.
    if (!ok_) return;
    surface_ ? surface_->Unlock() : screen_->Unlock();
  }
  bool ok() const { return ok_; }
  int bytes() const { return int(desc_.ddpfPixelFormat.dwRGBBitCount / 8); }
  uint32_t Get(int x, int y) const {
    // Formats of two or three bytes fill only the low part, so the rest has to be zero for
    // comparisons with plain constants.
    uint32_t v = 0;
    std::memcpy(&v, At(x, y), size_t(bytes()));
    return v;
  }
  // Writes only as many low bytes as a pixel has; higher bits of the value are dropped, so it must
  // already be in the surface's format.
  void Set(int x, int y, uint32_t v) { std::memcpy(At(x, y), &v, size_t(bytes())); }
  void Fill(uint32_t v) {
    for (DWORD y = 0; y < desc_.dwHeight; ++y)
      for (DWORD x = 0; x < desc_.dwWidth; ++x) Set(int(x), int(y), v);
  }
  const DDPIXELFORMAT& format() const { return desc_.ddpfPixelFormat; }

 private:
  BYTE* At(int x, int y) const {
    // Rows are lPitch bytes apart, which may be more than the width times the pixel size.
    return static_cast<BYTE*>(desc_.lpSurface) + ptrdiff_t(y) * desc_.lPitch + ptrdiff_t(x) * bytes();
  }
  // At most one of the two pointers is set, and the destructor unlocks through that one.
  ktCDDSurface* surface_ = nullptr;
  ktCDDScreen* screen_ = nullptr;
  DDSURFACEDESC2 desc_ = {};
  bool ok_ = false;
};

class DirectDrawManagerTest : public testing::Test {
 protected:
  // Resets what a test may have changed globally, also when one of its assertions ended it early.
  void TearDown() override {
    dt::ClearInjections();
    dt::RecordPrimaryWrites(false);
    dt::ResetDisplay();
  }
};

struct BlendFormat {
  int displayBits;
  uint32_t a, b;  // two source pixels
  uint32_t half;  // their blend at weight 8
};
// Found by GoogleTest through the argument type, so failures show the depth instead of raw bytes.
void PrintTo(const BlendFormat& f, std::ostream* os) { *os << f.displayBits << " bits"; }

class BlendTest : public DirectDrawManagerTest, public testing::WithParamInterface<BlendFormat> {};

TEST_P(BlendTest, WeightsZeroEightAndSixteen) {
  const BlendFormat& f = GetParam();
  dt::SetDisplayFormat(f.displayBits);
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 4, -1, -1);
  ASSERT_TRUE(dd.UsesDirectDraw());
  dd.CreateSurface(1, 8, 4);
  dd.CreateSurface(2, 8, 4);
  dd.CreateSurface(3, 8, 4);
  // The temporary unlocks at the end of the statement, so the surface is free again when the blend
  // needs it.
  Pixels(dd, 1).Fill(f.a);
  Pixels(dd, 2).Fill(f.b);
  RECT r = {0, 0, 8, 4};
  const struct {
    int weight;
    uint32_t expected;
  } cases[] = {{0, f.a}, {8, f.half}, {16, f.b}};
  for (const auto& c : cases) {
    // Clearing the target keeps the result of the previous weight from passing as the new one.
    Pixels(dd, 3).Fill(0);
    dd.BlendSurfaces(3, &r, 1, &r, 2, &r, c.weight, false);
    Pixels p(dd, 3);
    ASSERT_TRUE(p.ok());
    // The first and the last pixel of the 8 by 4 area are checked, so a blend that stops short is
    // noticed.
    EXPECT_EQ(p.Get(0, 0), c.expected) << "weight " << c.weight;
    EXPECT_EQ(p.Get(7, 3), c.expected) << "weight " << c.weight;
  }
}

// Weight 5 with scan lines starts at phase 1: rows 3, 7, 11 are blended.
TEST_P(BlendTest, ScanLinesBlendEveryFourthRowUnlessWeightIsSixteen) {
  const BlendFormat& f = GetParam();
  dt::SetDisplayFormat(f.displayBits);
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 4, 12, -1, -1);
  dd.CreateSurface(1, 4, 12);
  dd.CreateSurface(2, 4, 12);
  Pixels(dd, 1).Fill(f.a);
  Pixels(dd, 2).Fill(f.b);
  // The filler must differ from both sources and from their blend, or a written row would look
  // untouched. For 16 bits it is 0xF803 ^ 0x07E8 = 0xFFEB.
  const uint32_t untouched = f.a ^ f.b;
  Pixels(dd, -1).Fill(untouched);
  RECT r = {0, 0, 4, 12};
  dd.BlendSurfaces(-1, &r, 1, &r, 2, &r, 5, true);
  {
    Pixels back(dd, -1);
    for (int y = 0; y < 12; ++y) {
      const bool blended = y % 4 == 3;
      EXPECT_EQ(back.Get(2, y) == untouched, !blended) << "row " << y;
    }
  }
  // At weight 16 the scan-line flag has no effect: every row becomes the second source.
  dd.BlendSurfaces(-1, &r, 1, &r, 2, &r, 16, true);
  Pixels back(dd, -1);
  for (int y = 0; y < 12; ++y) EXPECT_EQ(back.Get(1, y), f.b) << "row " << y;
}

// The halves are taken channel by channel and truncated. In 5-6-5, red 31 gives 15, green 63 gives
// 31, and blue 3 + 8 = 11 gives 5. In the wider formats, 0x10 and 0x20 give 0x18, 0xFF and 0 give
// 0x7F, and 1 and 0xFF give 0x80.
INSTANTIATE_TEST_SUITE_P(Formats, BlendTest,
                         testing::Values(
                             // 5-6-5: red 31 and 0, green 0 and 63, blue 3 and 8.
                             BlendFormat{16, 0xF803, 0x07E8, (0x7800) | (0x1F << 5) | 0x05},
                             BlendFormat{24, 0x10FF01, 0x2000FF, 0x187F80},
                             BlendFormat{32, 0x10FF01, 0x2000FF, 0x187F80}));

TEST_F(DirectDrawManagerTest, BlendNeedsBothSources) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 4, 4, -1, -1);
  dd.CreateSurface(1, 4, 4);
  Pixels(dd, 1).Fill(0x123456);
  Pixels(dd, -1).Fill(0x654321);
  RECT r = {0, 0, 4, 4};
  // Number 9 was never created, so the call must leave the back buffer alone instead of blending
  // with a single source.
  dd.BlendSurfaces(-1, &r, 1, &r, 9, &r, 16, false);
  EXPECT_EQ(Pixels(dd, -1).Get(0, 0), 0x654321u);
}

TEST_F(DirectDrawManagerTest, BlitsBetweenNumberedSurfacesActOnTheFirstOfANumber) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 16, 16, -1, -1);
  dd.CreateSurface(5, 4, 4);
  // A number may be given twice; lookups then find the 4 by 4 surface made first, not this one.
  dd.CreateSurface(5, 2, 2);
  dd.CreateSurface(6, 8, 8);
  int size[2] = {};
  dd.GetSurfaceSize(5, size);
  EXPECT_EQ(size[0], 4);
  Pixels(dd, 5).Fill(0xABCDEF);
  Pixels(dd, 6).Fill(0);
  POINT at = {2, 3};
  // The right and bottom edges are exclusive, so this is a 2 by 2 part. Placed at (2, 3) it covers
  // x 2 to 3 and y 3 to 4; (4, 4) and (1, 3) lie just outside.
  RECT part = {1, 1, 3, 3};
  dd.BltSurfaceToSurface(6, &at, 5, &part, DDBLTFAST_WAIT);
  Pixels p(dd, 6);
  EXPECT_EQ(p.Get(2, 3), 0xABCDEFu);
  EXPECT_EQ(p.Get(3, 4), 0xABCDEFu);
  EXPECT_EQ(p.Get(4, 4), 0u);
  EXPECT_EQ(p.Get(1, 3), 0u);
}

TEST_F(DirectDrawManagerTest, UnknownNumbersDoNothing) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 16, 16, -1, -1);
  POINT at = {0, 0};
  dd.BltToScreen(0, &at, 42, nullptr, 0);
  dd.BltSurfaceToSurface(42, &at, 43, nullptr, 0);
  dd.DeleteSurface(42);
  // The odd starting values show that an unknown number leaves the caller's array as it was.
  int size[2] = {7, 9};
  dd.GetSurfaceSize(42, size);
  EXPECT_EQ(size[0], 7);
  EXPECT_EQ(dd.GetSurfaceDC(42), nullptr);
  EXPECT_EQ(dd.FindSurface(42), -1);
  dd.ReleaseScreenDC(0, nullptr);
}

TEST_F(DirectDrawManagerTest, BusyBlitsAreSkippedAndStillDrawingRepeats) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  dd.CreateSurface(1, 2, 2);
  Pixels(dd, 1).Fill(0x111111);
  Pixels(dd, -1).Fill(0);
  POINT at = {0, 0};
  // A busy surface means the blit is dropped without an error, so the pixel stays 0.
  dt::InjectResult(FaultOp::BltFast, DDERR_SURFACEBUSY);
  dd.BltToScreen(0, &at, 1, nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(Pixels(dd, -1).Get(0, 0), 0u);
  // Three refusals followed by one success make the four calls expected below: this result is
  // retried until the blit goes through.
  dt::InjectResult(FaultOp::BltFast, DDERR_WASSTILLDRAWING, 3);
  dt::ResetCallCounts();
  dd.BltToScreen(0, &at, 1, nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(dt::CallCount(FaultOp::BltFast), 4);
  EXPECT_EQ(Pixels(dd, -1).Get(1, 1), 0x111111u);
}

TEST_F(DirectDrawManagerTest, OtherBlitErrorsThrowCodeSeven) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  dd.CreateSurface(1, 2, 2);
  // A 2 by 2 surface at (7, 7) would reach to 9 on an 8 by 8 back buffer, and BltFast does not
  // clip but fails.
  POINT outside = {7, 7};
  const ktCErrorPtr e = wgtest::CatchError([&] { dd.BltToScreen(0, &outside, 1, nullptr, 0); });
  ASSERT_NE(e, nullptr);
  EXPECT_NE(dynamic_cast<ktCDirectDrawError*>(e.get()), nullptr);
  EXPECT_EQ(e->Code(), kDDErrorCall);
}

TEST_F(DirectDrawManagerTest, ALostBlankSurfaceIsRestoredEmptyAndTheBlitRetried) {
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  dd.CreateSurface(1, 2, 2);
  Pixels(dd, 1).Fill(0x222222);
  // Source and back buffer are lost together, so the manager has to restore both before its second
  // attempt can succeed.
  dt::LoseAllSurfaces();
  POINT at = {0, 0};
  dd.BltToScreen(0, &at, 1, nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(dd.SurfaceById(1)->surface->IsLost(), DD_OK);
  EXPECT_EQ(dd.FirstScreen()->backBuffer->IsLost(), DD_OK);
  // Nothing refills a blank surface: its owner draws it again.
  EXPECT_NE(Pixels(dd, 1).Get(0, 0), 0x222222u);
}

TEST_F(DirectDrawManagerTest, BackBufferSizes) {
  ktCDirectDraw same(nullptr, false, false);
  // A back buffer size of -1 by -1 means the size of the screen.
  same.AddScreen(nullptr, 0, 64, 48, -1, -1);
  DDSURFACEDESC2 d = {};
  // GetSurfaceDesc rejects a structure whose dwSize is not set.
  d.dwSize = sizeof d;
  ASSERT_EQ(same.FirstScreen()->backBuffer->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 64u);
  EXPECT_EQ(d.dwHeight, 48u);

  ktCDirectDraw larger(nullptr, false, false);
  larger.AddScreen(nullptr, 0, 800, 600, 1200, 900);
  ASSERT_EQ(larger.FirstScreen()->backBuffer->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 1200u);
  EXPECT_EQ(d.dwHeight, 900u);
  int size[2] = {};
  // The screen size stays 800 by 600 although the back buffer is larger; callers must not take one
  // for the other.
  larger.GetScreenSize(0, size);
  EXPECT_EQ(size[0], 800);
  EXPECT_EQ(size[1], 600);
}

// Present shows the back buffer's {0, 0, width, height}; PresentRect any
// other part, stretched over the screen rectangle.
TEST_F(DirectDrawManagerTest, PresentShowsTheScreenPartOfALargerBackBuffer) {
  dt::RecordPrimaryWrites(true);
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 4, 2, 8, 4);
  dd.ResizeScreen(4, 2);
  dd.MoveScreen(10, 20);
  {
    Pixels back(dd, -1);
    back.Fill(0x0000FF);
    // Only the upper left 4 by 2 pixels, the part that Present shows, are red; blue in the first
    // result would mean that a wrong part was taken.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) back.Set(x, y, 0xFF0000);
  }
  dd.Present(0);
  auto writes = dt::TakePrimaryWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].screenRect.left, 10);
  EXPECT_EQ(writes[0].screenRect.top, 20);
  EXPECT_EQ(writes[0].screenRect.right, 14);
  ASSERT_EQ(writes[0].pixels.size(), 8u);
  for (uint32_t p : writes[0].pixels) EXPECT_EQ(p, 0xFF0000u);

  // The whole 8 by 4 buffer is squeezed onto the 4 by 2 screen, so the first pixel comes from the
  // red quarter and the last from the blue rest.
  RECT all = {0, 0, 8, 4};
  dd.PresentRect(0, &all);
  writes = dt::TakePrimaryWrites();
  ASSERT_EQ(writes.size(), 1u);
  ASSERT_EQ(writes[0].pixels.size(), 8u);
  EXPECT_EQ(writes[0].pixels[0], 0xFF0000u);
  EXPECT_EQ(writes[0].pixels[7], 0x0000FFu);
}

// Each case lets a first screen succeed and then breaks one step of the second. A single failure
// turns the whole manager to GDI: no exception, a screen without a primary surface, and no
// surfaces left from before.
TEST_F(DirectDrawManagerTest, ScreenCreationFailuresFallBackSilently) {
  const struct {
    const char* step;
    FaultOp op;
    DWORD caps;
    int times;
  } cases[] = {
      {"primary", FaultOp::CreateSurface, DDSCAPS_PRIMARYSURFACE, 1},
      {"back buffer in both memories", FaultOp::CreateSurface, DDSCAPS_OFFSCREENPLAIN, 2},
      {"clipper", FaultOp::CreateClipper, 0, 1},
      {"clipper window", FaultOp::SetHWnd, 0, 1},
      {"clipper on primary", FaultOp::SetClipper, 0, 1},
  };
  for (const auto& c : cases) {
    ktCDirectDraw dd(nullptr, false, false);
    dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
    ASSERT_TRUE(dd.UsesDirectDraw());
    dd.CreateSurface(1, 4, 4);
    // The capability filter limits the fault to the surface kind under test. The back buffer needs
    // two failures, because one alone is answered by trying system memory.
    dt::InjectResult(c.op, DDERR_OUTOFVIDEOMEMORY, c.times, c.caps);
    dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
    EXPECT_FALSE(dd.UsesDirectDraw()) << c.step;
    ASSERT_NE(dd.FirstScreen(), nullptr) << c.step;
    EXPECT_EQ(dd.FirstScreen()->primary, nullptr) << c.step;
    // Surfaces made before are gone.
    EXPECT_EQ(dd.FindSurface(1), -1) << c.step;
    dt::ClearInjections();
  }
  // All managers are gone by now, so a surface still alive would have been leaked on one of the
  // failure paths.
  EXPECT_EQ(dt::LiveSurfaceCount(), 0);
}

TEST_F(DirectDrawManagerTest, BackBufferTriesSystemMemoryAfterVideoMemory) {
  // Only the first attempt fails, so the second one, in system memory, keeps DirectDraw in use.
  dt::InjectResult(FaultOp::CreateSurface, DDERR_OUTOFVIDEOMEMORY, 1, DDSCAPS_OFFSCREENPLAIN);
  ktCDirectDraw dd(nullptr, false, false);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  ASSERT_TRUE(dd.UsesDirectDraw());
  DDSCAPS2 caps = {};
  dd.FirstScreen()->backBuffer->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
}

TEST_F(DirectDrawManagerTest, NoDirectDrawOrCooperativeLevelThrowsCodeZero) {
  for (FaultOp op : {FaultOp::Create, FaultOp::SetCooperativeLevel}) {
    dt::InjectResult(op, E_FAIL);
    // Here the constructor itself throws: without DirectDraw or its cooperative level there is no
    // silent fall-back as there is for a failing screen.
    ExpectThrowsError([] { ktCDirectDraw dd(nullptr, false, false); }, kDDErrorCreate);
  }
  // Full-screen use is refused by the shared desktop.
  ExpectThrowsError([] { ktCDirectDraw dd(nullptr, true, false); }, kDDErrorCreate);
  EXPECT_EQ(dt::LiveSurfaceCount(), 0);
}

TEST_F(DirectDrawManagerTest, EmulationOnlyFallsBackToTheDefaultDriver) {
  dt::ResetCallCounts();
  // The first Initialize, for emulation only, fails once; the second call of the expected two
  // succeeds with the default driver.
  dt::InjectResult(FaultOp::Initialize, E_FAIL);
  ktCDirectDraw dd(nullptr, false, true);
  EXPECT_EQ(dt::CallCount(FaultOp::Initialize), 2);
  dd.AddScreen(nullptr, 0, 8, 8, -1, -1);
  EXPECT_TRUE(dd.UsesDirectDraw());
}

}  // namespace
