#include "classlib/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "bmp_builder.h"
#include "classlib/bitmap_error.h"
#include "classlib/dib.h"
#include "classlib/file.h"
#include "testing.h"
#include "tests/support/expect_error.h"

using bmp_test::Picture;

namespace {

// The bitmap's pixels as 0x00RRGGBB, row by row.
std::vector<uint32_t> Pixels(HBITMAP bitmap) {
  plat::Surface s = plat::testing::BitmapPixels(bitmap);
  return s.pixels;
}

HBITMAP Load(const Picture& p, const std::string& name, int flags = 0) {
  ktCBitmap b;
  b.LoadFile(bmp_test::WriteTemp(name, bmp_test::Build(p)).c_str(), flags);
  return b.Handle();
}

// A 3 x 2 picture of a format: raw pixel values and the colours they show.
struct FormatCase {
  const char* name;
  Picture picture;
  std::vector<uint32_t> want;
};

std::vector<FormatCase> Formats() {
  std::vector<FormatCase> cases;
  const std::vector<uint32_t> want = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
  std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
  const std::vector<uint32_t> indexes = {0, 1, 2, 3, 4, 5};
  for (int bits : {4, 8}) {
    Picture p;
    p.bits = bits;
    p.width = 3;
    p.height = 2;
    p.colors = palette;
    p.colors.resize(size_t(1) << bits, 0);
    p.pixels = indexes;
    cases.push_back({bits == 4 ? "info4" : "info8", p, want});
    p.core = true;
    cases.push_back({bits == 4 ? "core4" : "core8", p, want});
    // Stream at the header: the colour table and pixels follow it directly.
    p.fileHeader = false;
    cases.push_back({bits == 4 ? "barecore4" : "barecore8", p, want});
    p.core = false;
    cases.push_back({bits == 4 ? "bare4" : "bare8", p, want});
  }
  {
    Picture p;
    p.bits = 1;
    p.width = 3;
    p.height = 2;
    p.colors = {0x102030, 0xF0E0D0};
    p.pixels = {1, 0, 1, 0, 1, 1};
    const std::vector<uint32_t> mono = {0xF0E0D0, 0x102030, 0xF0E0D0, 0x102030, 0xF0E0D0, 0xF0E0D0};
    cases.push_back({"info1", p, mono});
    p.core = true;
    cases.push_back({"core1", p, mono});
    p.core = false;
    p.fileHeader = false;
    cases.push_back({"bare1", p, mono});
  }
  for (int bits : {24, 32}) {
    Picture p;
    p.bits = bits;
    p.width = 3;
    p.height = 2;
    p.pixels = want;
    cases.push_back({bits == 24 ? "info24" : "info32", p, want});
    p.fileHeader = false;
    cases.push_back({bits == 24 ? "bare24" : "bare32", p, want});
    p.fileHeader = true;
    p.height = -2;
    cases.push_back({bits == 24 ? "topdown24" : "topdown32", p, want});
    if (bits == 24) {
      p.height = 2;
      p.core = true;
      cases.push_back({"core24", p, want});
    }
  }
  {
    Picture p;
    p.bits = 16;
    p.width = 3;
    p.height = 2;
    p.pixels = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210};
    cases.push_back({"info16", p, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848484}});
    p.fileHeader = false;
    cases.push_back({"bare16", p, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848484}});
    p.fileHeader = true;
    p.compression = BI_BITFIELDS;
    p.masks = {0xF800, 0x07E0, 0x001F};
    p.pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    cases.push_back({"bitfields565", p, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848284}});
    p.fileHeader = false;
    cases.push_back({"barebitfields565", p, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848284}});
  }
  return cases;
}

}  // namespace

TEST(BitmapRead, EveryFormatWithAndWithoutFileHeader) {
  for (const FormatCase& c : Formats()) {
    HBITMAP h = Load(c.picture, c.name);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(Pixels(h), c.want) << c.name;
    BITMAP bm{};
    GetObjectA(h, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 3) << c.name;
    EXPECT_EQ(bm.bmHeight, 2) << c.name;
    DeleteObject(h);
  }
}

TEST(BitmapRead, CoreColourEntriesComeOutAsInfoEntries) {
  Picture p;
  p.core = true;
  p.bits = 8;
  p.width = 1;
  p.height = 1;
  p.colors.assign(256, 0);
  p.colors[0] = 0x112233;
  ktCFile file(bmp_test::WriteTemp("core_entries", bmp_test::Build(p)).c_str(), ktCFile::kRead);
  BITMAPINFO* dib = ktCBitmap::ReadDib(file);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->bmiHeader.biSize, 40u);
  EXPECT_EQ(dib->bmiHeader.biClrUsed, 256u);
  EXPECT_EQ(DibColorCount(&dib->bmiHeader), 256);
  EXPECT_EQ(dib->bmiColors[0].rgbBlue, 0x33);
  EXPECT_EQ(dib->bmiColors[0].rgbGreen, 0x22);
  EXPECT_EQ(dib->bmiColors[0].rgbRed, 0x11);
  EXPECT_EQ(dib->bmiColors[0].rgbReserved, 0);
  std::free(dib);
}

TEST(BitmapRead, WrongOrZeroImageSizeStillLoads) {
  for (uint32_t claimed : {0u, 7u, 1000000u}) {
    Picture p;
    p.width = 2;
    p.height = 2;
    p.pixels = {1, 2, 3, 4};
    p.sizeImage = claimed;
    HBITMAP h = Load(p, "size" + std::to_string(claimed));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Pixels(h), (std::vector<uint32_t>{1, 2, 3, 4}));
    DeleteObject(h);
  }
}

TEST(BitmapRead, DamagedFilesAreRefusedWithTheBitmapError) {
  Picture good;
  good.bits = 8;
  good.width = 4;
  good.height = 4;
  good.colors.assign(256, 0x123456);
  const std::string bytes = bmp_test::Build(good);
  struct Case {
    const char* name;
    std::string data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"short_file_header", bytes.substr(0, 10)});
  cases.push_back({"short_info_header", bytes.substr(0, 30)});
  cases.push_back({"short_colour_table", bytes.substr(0, 14 + 40 + 100)});
  cases.push_back({"short_pixels", bytes.substr(0, bytes.size() - 1)});
  auto patched = [&](size_t offset, uint32_t value, int width) {
    std::string s = bytes;
    for (int i = 0; i < width; ++i) s[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    return s;
  };
  cases.push_back({"rle8", patched(14 + 16, BI_RLE8, 4)});
  cases.push_back({"bit_count_7", patched(14 + 14, 7, 2)});
  cases.push_back({"zero_width", patched(14 + 4, 0, 4)});
  cases.push_back({"negative_width", patched(14 + 4, uint32_t(-4), 4)});
  cases.push_back({"huge_height", patched(14 + 8, 0x7FFFFFFF, 4)});
  cases.push_back({"too_many_colours", patched(14 + 32, 100000, 4)});
  cases.push_back({"pixels_past_end", patched(10, 5000, 4)});
  cases.push_back({"pixels_inside_header", patched(10, 20, 4)});
  cases.push_back({"bitfields_on_8_bits", patched(14 + 16, BI_BITFIELDS, 4)});
  for (const Case& c : cases) {
    const std::string path = bmp_test::WriteTemp(c.name, c.data);
    ktCBitmap b;
    const ktCErrorPtr e = wgtest::TryError([&] { b.LoadFile(path.c_str(), 0); });
    if (!e)
      ADD_FAILURE() << c.name << " loaded";
    else if (!dynamic_cast<ktCBitmapError*>(e.get()))
      ADD_FAILURE() << c.name << " threw another error";
    else
      EXPECT_EQ(e->Code(), 0) << c.name;
    EXPECT_EQ(b.Handle(), nullptr) << c.name;
  }
}

TEST(BitmapRead, UnknownHeaderSizeGivesNoBitmapWithoutError) {
  std::string bytes = bmp_test::Build(Picture{});
  bytes[14] = 64;  // a header size of neither 12 nor 40
  ktCBitmap b;
  b.LoadFile(bmp_test::WriteTemp("header64", bytes).c_str(), 0);
  EXPECT_EQ(b.Handle(), nullptr);
}

TEST(BitmapRead, MissingFileThrowsTheFileError) {
  ktCBitmap b;
  const ktCErrorPtr e = wgtest::TryError([&] { b.LoadFile("/nonexistent/folder/none.bmp", 0); });
  if (!e)
    ADD_FAILURE() << "loaded";
  else if (dynamic_cast<ktCBitmapError*>(e.get()))
    ADD_FAILURE() << "bitmap error instead of file error";
}

TEST(BitmapConvert, MirrorAndFlip) {
  Picture p;
  p.width = 3;
  p.height = 2;
  p.pixels = {1, 2, 3, 4, 5, 6};
  struct {
    int flags;
    std::vector<uint32_t> want;
  } table[] = {
      {0, {1, 2, 3, 4, 5, 6}},
      {ktCBitmap::kMirror, {3, 2, 1, 6, 5, 4}},
      {ktCBitmap::kFlip, {4, 5, 6, 1, 2, 3}},
      {ktCBitmap::kMirror | ktCBitmap::kFlip, {6, 5, 4, 3, 2, 1}},
  };
  for (const auto& row : table) {
    HBITMAP h = Load(p, "mirror" + std::to_string(row.flags), row.flags);
    EXPECT_EQ(Pixels(h), row.want) << row.flags;
    DeleteObject(h);
  }
  // Mirroring 4-bit and 1-bit pictures works pixel by pixel too.
  Picture q;
  q.bits = 4;
  q.width = 3;
  q.height = 1;
  q.colors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  q.colors.resize(16);
  q.pixels = {1, 2, 3};
  HBITMAP h4 = Load(q, "mirror4", ktCBitmap::kMirror);
  EXPECT_EQ(Pixels(h4), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}));
  DeleteObject(h4);
  q.bits = 1;
  q.colors = {0x000000, 0xFFFFFF};
  q.pixels = {1, 0, 0};
  HBITMAP h1 = Load(q, "mirror1", ktCBitmap::kMirror);
  EXPECT_EQ(Pixels(h1), (std::vector<uint32_t>{0, 0, 0xFFFFFF}));
  DeleteObject(h1);
}

TEST(BitmapConvert, LoadFilePartWithMirror) {
  Picture p;
  p.width = 100;
  p.height = 20;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) p.pixels.push_back(uint32_t(x << 8 | y));
  const std::string path = bmp_test::WriteTemp("part", bmp_test::Build(p));
  ktCBitmap b;
  b.LoadFilePart(path.c_str(), RECT{10, 0, 30, 20}, ktCBitmap::kMirror);
  plat::Surface s = plat::testing::BitmapPixels(b.Handle());
  ASSERT_EQ(s.width, 20);
  ASSERT_EQ(s.height, 20);
  // The mirror image of columns 10-29: column 0 shows file column 29.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(s.Row(3)[x], uint32_t((29 - x) << 8 | 3)) << x;
  b.Delete();
  ktCBitmap plain;
  plain.LoadFilePart(path.c_str(), RECT{10, 5, 30, 15}, ktCBitmap::kFlip);
  s = plat::testing::BitmapPixels(plain.Handle());
  ASSERT_EQ(s.height, 10);
  EXPECT_EQ(s.Row(0)[0], uint32_t(10 << 8 | 14));  // flipped: the part's bottom row on top
  plain.Delete();
}

// A part cut from the file is the same as that part of the whole picture
// converted with the same flags (the rectangle mirrored and flipped with
// it), for every pixel format and row order, inside and at the edges.
TEST(BitmapConvert, APartIsThatPartOfTheWholeConvertedPicture) {
  const RECT parts[] = {{3, 2, 17, 9}, {0, 0, 21, 13}, {13, 5, 21, 13}, {0, 12, 1, 13}, {7, 0, 8, 1}};
  const int flagSets[] = {0, ktCBitmap::kMirror, ktCBitmap::kFlip, ktCBitmap::kMirror | ktCBitmap::kFlip};
  for (int bits : {1, 4, 8, 16, 24, 32})
    for (int sign : {1, -1}) {
      Picture p;
      p.bits = bits;
      p.width = 21;
      p.height = 13 * sign;
      if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i) p.colors.push_back(uint32_t(i * 0x0F1D27) & 0xFFFFFF);
      uint32_t x = 977;
      for (int i = 0; i < 21 * 13; ++i) {
        x = x * 1103515245u + 12345u;
        p.pixels.push_back(bits <= 8 ? (x >> 16) % (1u << bits) : bits == 16 ? (x >> 9) & 0x7FFF : (x >> 8) & 0xFFFFFF);
      }
      const std::string path = bmp_test::WriteTemp("cut" + std::to_string(bits) + (sign > 0 ? "b" : "t"),
                                                   bmp_test::Build(p));
      for (int flags : flagSets) {
        ktCBitmap whole;
        whole.LoadFile(path.c_str(), flags);
        const plat::Surface all = plat::testing::BitmapPixels(whole.Handle());
        whole.Delete();
        for (const RECT& part : parts) {
          const std::string what = std::to_string(bits) + " bits, " + (sign > 0 ? "bottom-up" : "top-down") +
                                   ", flags " + std::to_string(flags) + ", part at " + std::to_string(part.left) +
                                   "," + std::to_string(part.top);
          RECT at = part;
          if (flags & ktCBitmap::kMirror) at.left = 21 - part.right, at.right = 21 - part.left;
          if (flags & ktCBitmap::kFlip) at.top = 13 - part.bottom, at.bottom = 13 - part.top;
          ktCBitmap cut;
          cut.LoadFilePart(path.c_str(), part, flags);
          const plat::Surface got = plat::testing::BitmapPixels(cut.Handle());
          cut.Delete();
          ASSERT_EQ(got.width, part.right - part.left) << what;
          ASSERT_EQ(got.height, part.bottom - part.top) << what;
          for (int yy = 0; yy < got.height; ++yy)
            for (int xx = 0; xx < got.width; ++xx)
              ASSERT_EQ(got.Row(yy)[xx] & 0xFFFFFF, all.Row(at.top + yy)[at.left + xx] & 0xFFFFFF)
                  << what << " at " << xx << "," << yy;
        }
      }
      std::remove(path.c_str());
    }
}

// While the parts are being cut, a strip picture is read once: a later
// change of the file shows only when the outermost holder has gone.
TEST(BitmapConvert, PartFilesKeepEachFileUntilTheOutermostEnds) {
  auto picture = [](uint32_t colour) {
    Picture p;
    p.width = 4;
    p.height = 2;
    p.pixels.assign(8, colour);
    return bmp_test::Build(p);
  };
  const std::string path = bmp_test::WriteTemp("kept", picture(0x112233));
  auto cutColour = [&] {
    ktCBitmap b;
    b.LoadFilePart(path.c_str(), RECT{1, 0, 3, 2}, 0);
    const uint32_t colour = plat::testing::BitmapPixels(b.Handle()).Row(1)[1] & 0xFFFFFF;
    b.Delete();
    return colour;
  };
  {
    ktCBitmap::PartFiles outer;
    EXPECT_EQ(cutColour(), 0x112233u);
    bmp_test::WriteTemp("kept", picture(0x445566));
    {
      ktCBitmap::PartFiles inner;
      EXPECT_EQ(cutColour(), 0x112233u);
    }
    // The inner holder's end frees nothing.
    EXPECT_EQ(cutColour(), 0x112233u);
    std::remove(path.c_str());
    EXPECT_EQ(cutColour(), 0x112233u);
  }
  // Without a holder every cut reads the file: a missing one is an error.
  EXPECT_NE(wgtest::TryError([&] { cutColour(); }), nullptr);
  bmp_test::WriteTemp("kept", picture(0x778899));
  EXPECT_EQ(cutColour(), 0x778899u);
  std::remove(path.c_str());
}

TEST(BitmapConvert, TintSparesTheKeyAndEqualKeyAndTintChangeNothing) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } block{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 100, 255, 0}, {255, 0, 255, 0}}};
  TintDibPalette(reinterpret_cast<BITMAPINFO*>(&block), RGB(128, 128, 128), RGB(255, 0, 255));
  EXPECT_EQ(block.c[0].rgbRed, 128);
  EXPECT_EQ(block.c[0].rgbGreen, 50);
  EXPECT_EQ(block.c[0].rgbBlue, 0);
  EXPECT_EQ(block.c[1].rgbRed, 255);
  EXPECT_EQ(block.c[1].rgbBlue, 255);

  // Through the conversion: key == tint leaves the table alone.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
    uint32_t row;
  } dib{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 100, 255, 0}, {0, 0, 0, 0}}, 0};
  ktCBitmap b;
  HBITMAP h = b.CreateFromDib(reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, 0, ktCBitmap::kNoColor,
                              ktCBitmap::kNoColor, 1.0);
  EXPECT_EQ(dib.c[0].rgbGreen, 100);
  EXPECT_EQ(Pixels(h)[0], 0xFF6400u);
  DeleteObject(h);
  h = b.CreateFromDib(reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, 0, RGB(0, 0, 0), RGB(128, 128, 128), 1.0);
  EXPECT_EQ(Pixels(h)[0], 0x803200u);
  DeleteObject(h);
}

namespace {

// A picture recoloured through its colour table while it is loaded, and the
// order the hooks run in.
class Recolour : public ktCBitmap {
 public:
  std::vector<std::string> calls;
  void FilterDib(BITMAPINFO* dib) override {
    calls.push_back("filter");
    if (dib->bmiHeader.biBitCount == 8) dib->bmiColors[1] = RGBQUAD{255, 0, 0, 0};  // entry 1 becomes blue
    // Mirroring comes after the hooks: pixel 0 is still the file's first.
    firstPixel = reinterpret_cast<BYTE*>(dib)[40 + 4 * 256];
  }
  void AdjustDib(BITMAPINFO*) override { calls.push_back("adjust"); }
  int firstPixel = -1;
};

}  // namespace

TEST(BitmapConvert, HooksRecolourAn8BitPictureBeforeItBecomesABitmap) {
  Picture p;
  p.bits = 8;
  p.width = 2;
  p.height = 1;
  p.colors.assign(256, 0);
  p.colors[1] = 0x00FF00;
  p.colors[2] = 0xFF0000;
  p.pixels = {1, 2};
  Recolour r;
  r.LoadFile(bmp_test::WriteTemp("hooks", bmp_test::Build(p)).c_str(), ktCBitmap::kMirror);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"filter", "adjust"}));
  EXPECT_EQ(r.firstPixel, 1);
  EXPECT_EQ(Pixels(r.Handle()), (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
  r.Delete();
}

TEST(BitmapConvert, ScalingNearestAndFilteredStopsAtTheKey) {
  // 24-bit 2 x 1: grey 100 and grey 200; scaled by 2.
  struct {
    BITMAPINFOHEADER h;
    BYTE row[8];
  } dib{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {100, 100, 100, 200, 200, 200, 0, 0}};
  auto convert = [&](int flags, COLORREF key) {
    auto copy = dib;
    ktCBitmap b;
    HBITMAP h = b.CreateFromDib(reinterpret_cast<BITMAPINFO*>(&copy), DIB_RGB_COLORS, flags, key, key, 2.0);
    EXPECT_EQ(copy.h.biWidth, 4);
    EXPECT_EQ(copy.h.biHeight, 2);
    auto px = Pixels(h);
    DeleteObject(h);
    return px;
  };
  // Nearest rounds half up: new column 1 maps to (1 + 1) / 2 = old column 1.
  EXPECT_EQ(convert(0, ktCBitmap::kNoColor),
            (std::vector<uint32_t>{0x646464, 0xC8C8C8, 0xC8C8C8, 0xC8C8C8, 0x646464, 0xC8C8C8, 0xC8C8C8, 0xC8C8C8}));
  // Filtered: neighbours past the picture's edge make a pixel copy its source.
  auto filtered = convert(ktCBitmap::kFilter, RGB(1, 2, 3));
  EXPECT_EQ(filtered[0], 0x646464u);
  EXPECT_EQ(filtered[1], 0x646464u) << "row 1 of the source is outside, so (sx, sy) is copied";
  // With grey 200 as the key, no blending happens next to it.
  auto keyed = convert(ktCBitmap::kFilter, RGB(200, 200, 200));
  EXPECT_EQ(keyed[1], 0x646464u);
  // A scale of 0, negative or 1 changes nothing.
  for (double s : {0.0, -1.0, 1.0}) {
    auto copy = dib;
    ktCBitmap b;
    HBITMAP h = b.CreateFromDib(reinterpret_cast<BITMAPINFO*>(&copy), DIB_RGB_COLORS, 0, 0, 0, s);
    EXPECT_EQ(copy.h.biWidth, 2);
    EXPECT_EQ(Pixels(h).size(), 2u);
    DeleteObject(h);
  }
}

TEST(BitmapConvert, FilteredScalingBlendsInside) {
  // 2 x 2 of 0, 100 / 100, 200 scaled by 2: pixel (1, 1) lies between all four.
  struct {
    BITMAPINFOHEADER h;
    BYTE rows[16];
  } dib{{sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 100, 100, 100, 0, 100, 100, 100, 0, 200, 200, 200, 0}};
  ktCBitmap b;
  HBITMAP h = b.CreateFromDib(reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, ktCBitmap::kFilter,
                              RGB(1, 1, 1), RGB(1, 1, 1), 2.0);
  plat::Surface s = plat::testing::BitmapPixels(h);
  EXPECT_EQ(s.Row(1)[1], 0x646464u);  // (0 + 100 + 100 + 200) / 4
  EXPECT_EQ(s.Row(0)[1], 0x323232u);  // halfway between 0 and 100
  DeleteObject(h);
}

TEST(BitmapConvert, CreateFromImageLeavesTheCallersImage) {
  Picture p;
  p.bits = 8;
  p.width = 1;
  p.height = 1;
  p.colors.assign(256, 0);
  p.colors[0] = 0xFF6400;
  const std::string image = bmp_test::Build(p);
  ktCBitmap b;
  b.CreateFromImage(image.data(), RGB(0, 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(Pixels(b.Handle())[0], 0x803200u);
  EXPECT_EQ(image, bmp_test::Build(p));
  b.Delete();
  EXPECT_EQ(b.Handle(), nullptr);
}

TEST(BitmapError, ShowsItsOwnTextByCode) {
  plat::testing::ClearMessageBoxCalls();
  for (int code : {0, 1, 7}) {
    ktCError* e = new ktCBitmapError(code);
    e->Show(nullptr, "ignored");
    delete e;
  }
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, "ビットマップの作成に失敗しました");
  EXPECT_EQ(calls[1].text, "ビットマップの保存に失敗しました");
  EXPECT_EQ(calls[2].text, "");
  EXPECT_EQ(calls[0].caption, "");
}
