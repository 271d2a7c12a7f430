// Textures from bitmap files: the picture reader on every kind of bitmap
// the formats allow, refusals of damaged files, and the texture's size,
// levels, format and colour key.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "d3dx8.h"
#include "platform/d3dx8/picture_file.h"
#include "tests/platform/d3d8/device_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Appends the low `bytes` bytes of v, lowest first, as bitmap files store numbers. A height of -2
// arrives as 0xFFFFFFFE and is written FE FF FF FF, which reads back as a negative height.
void Put(std::string* b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b->push_back(char((v >> (8 * i)) & 0xFF));
}

// A bitmap file: the file header, an info header of `headerSize` bytes
// (12 for the core form), then `extra` (masks, colour table) and `rows`.
std::string Bitmap(int headerSize, int width, int height, int bits, uint32_t compression, const std::string& extra,
                   const std::string& rows, uint32_t coloursUsed = 0) {
  std::string b = "BM";
  // The whole file's length, where 14 is the size of the file header. A 40-byte header with a
  // table of 16 and rows of 8 gives 78, and the pixel offset two fields on is 70.
  Put(&b, uint32_t(14 + headerSize + extra.size() + rows.size()), 4);
  Put(&b, 0, 4);
  Put(&b, uint32_t(14 + headerSize + extra.size()), 4);
  Put(&b, uint32_t(headerSize), 4);
  // The core form has 16-bit sizes and ends after the bit count, so compression and coloursUsed
  // are ignored here.
  if (headerSize == 12) {
    Put(&b, uint32_t(width), 2), Put(&b, uint32_t(height), 2), Put(&b, 1, 2), Put(&b, uint32_t(bits), 2);
  } else {
    Put(&b, uint32_t(width), 4), Put(&b, uint32_t(height), 4), Put(&b, 1, 2), Put(&b, uint32_t(bits), 2);
    Put(&b, compression, 4), Put(&b, uint32_t(rows.size()), 4), Put(&b, 2835, 4), Put(&b, 2835, 4);
    Put(&b, coloursUsed, 4), Put(&b, 0, 4);
    // Fills a longer header with zeros: 108 leaves 68 bytes, where a caller can then write its
    // masks. Apart from 12, headerSize must be at least 40, or the difference turns into a huge
    // length.
    b.append(size_t(headerSize - 40), '\0');
  }
  return b + extra + rows;
}

// Builds the string byte by byte, so zeros inside it do not end it and values up to 255 can be
// given as plain numbers.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(char(x));
  return s;
}

// Four colours: red, green, blue, white (BGRx entries).
const std::string kTable = Bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
// Expected pixels are alpha, red, green, blue from the top byte down. The table above stores blue
// first, so its entry 0, 0, 255, 0 is kRed.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

struct Case {
  const char* name;
  std::string file;
  std::vector<uint32_t> pixels;  // 2 x 2, top row first
  bool alpha;
};

// Most cases hold the same picture, red and green over blue and white. In "8 bits" the first
// stored row, 2 3 0 0, is the bottom one: blue, white and two bytes of padding to a multiple of
// four. "1 bit" keeps only blue and white in its table, so 0x40, bits 0 and 1, is blue then white.
// In the run-length case 1 2 means one pixel of colour 2, 0 0 ends a row and 0 1 ends the picture.
TEST(PictureFile, ReadsEveryKindOfBitmap) {
  // Rows are stored from the bottom unless the height is negative.
  const Case cases[] = {
      {"8 bits", Bitmap(40, 2, 2, 8, BI_RGB, kTable, Bytes({2, 3, 0, 0, 0, 1, 0, 0}), 4),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"8 bits from the top", Bitmap(40, 2, -2, 8, BI_RGB, kTable, Bytes({0, 1, 0, 0, 2, 3, 0, 0}), 4),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"4 bits", Bitmap(40, 2, 2, 4, BI_RGB, kTable, Bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}), 4),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"1 bit", Bitmap(40, 2, 2, 1, BI_RGB, kTable.substr(8), Bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0}), 2),
       {kWhite, kBlue, kBlue, kWhite}, false},
      {"core header", Bitmap(12, 2, 2, 1, 0, Bytes({255, 0, 0, 0, 0, 255}), Bytes({0x80, 0, 0, 0, 0x40, 0, 0, 0})),
       {kBlue, kRed, kRed, kBlue}, false},
      {"24 bits", Bitmap(40, 2, 2, 24, BI_RGB, "", Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"16 bits, 5-5-5", Bitmap(40, 2, 2, 16, BI_RGB, "", Bytes({0x1F, 0, 0xFF, 0x7F, 0, 0x7C, 0xE0, 0x03})),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"16 bits, 5-6-5 fields",
       Bitmap(40, 2, 2, 16, BI_BITFIELDS, Bytes({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}),
              Bytes({0x1F, 0, 0xFF, 0xFF, 0, 0xF8, 0xE0, 0x07})),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"32 bits with alpha in a version 4 header",
       [] {
         // Pixels are stored blue, green, red, alpha, so 255 0 0 0x80 becomes 0x800000FF at the
         // bottom left.
         std::string f = Bitmap(108, 2, 2, 32, BI_BITFIELDS, "",
                                Bytes({255, 0, 0, 0x80, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0x40}));
         // The masks sit in the header: red, green, blue, alpha.
         const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
         // In this header the masks start right after the first 40 bytes, at offset 54 of the
         // file. They are copied as they lie in memory, which matches the file's order on a
         // little-endian machine.
         std::memcpy(&f[14 + 40], masks, 16);
         return f;
       }(),
       {0x00FF0000, 0x4000FF00, 0x800000FF, 0xFFFFFFFF}, true},
      {"8 bits run-length coded",
       Bitmap(40, 2, 2, 8, BI_RLE8, kTable, Bytes({1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}), 4),
       {kRed, kGreen, kBlue, kWhite}, false},
      {"4 bits run-length coded", Bitmap(40, 2, 2, 4, BI_RLE4, kTable, Bytes({2, 0x23, 0, 0, 2, 0x01, 0, 1}), 4),
       {kRed, kGreen, kBlue, kWhite}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::d3dx8::Picture p;
    std::string why;
    ASSERT_TRUE(plat::d3dx8::ReadPicture(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &p, &why))
        << why;
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.height, 2);
    // Compares alpha too: formats without it must come out opaque, while the version 4 case must
    // keep its red pixel at alpha 0.
    EXPECT_EQ(p.pixels, c.pixels);
    EXPECT_EQ(p.hasAlpha, c.alpha);
  }
}

// Starts from a file that the test above shows to be readable and spoils one thing at a time, so a
// refusal can only come from that change. The last three cases are built whole because they need
// another compression.
TEST(PictureFile, RefusesDamagedBitmaps) {
  const std::string good = Bitmap(40, 2, 2, 8, BI_RGB, kTable, Bytes({2, 3, 0, 0, 0, 1, 0, 0}), 4);
  // Overwrites bytes of a copy from offset `at` and keeps the length, so the range must lie inside
  // the file. Offset 10 is the pixel offset, 14 the header size, 18 the width, 22 the height, 28
  // the bit count, 30 the compression and 46 the colours used. The bytes 0x2C 0x01 there make 300,
  // more than the 256 colours that 8 bits can select.
  auto changed = [&](size_t at, std::initializer_list<int> bytes) {
    std::string f = good;
    for (int b : bytes) f[at++] = char(b);
    return f;
  };
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"not a bitmap", changed(0, {'P', 'K'})},
      {"rows cut short", good.substr(0, good.size() - 3)},
      {"header longer than the file", changed(14, {0xFF, 0xFF, 0, 0})},
      {"a width of zero", changed(18, {0, 0, 0, 0})},
      {"a vast height", changed(22, {0, 0, 0, 0x10})},
      {"an unknown bit count", changed(28, {7, 0})},
      {"a colour table of 300", changed(46, {0x2C, 0x01, 0, 0})},
      {"pixels past the end", changed(10, {0xFF, 0xFF, 0, 0})},
      {"an unknown compression", changed(30, {9, 0, 0, 0})},
      {"run-length coding from the top", Bitmap(40, 2, -2, 8, BI_RLE8, kTable, Bytes({2, 1, 0, 1}), 4)},
      {"a run-length copy past the end", Bitmap(40, 2, 2, 8, BI_RLE8, kTable, Bytes({0, 200, 1, 2}), 4)},
      {"bit fields of 8 bits", Bitmap(40, 2, 2, 8, BI_BITFIELDS, kTable, Bytes({0, 0, 0, 0, 0, 0, 0, 0}), 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::d3dx8::Picture p;
    std::string why;
    EXPECT_FALSE(plat::d3dx8::ReadPicture(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &p, &why));
    // A refusal must also give its reason.
    EXPECT_FALSE(why.empty());
  }
}

class TextureFromFileTest : public d3dtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    MakeDevice();
  }
  // Tests run side by side in separate processes: each writes to its own folder.
  std::string Write(const char* name, const std::string& bytes) {
    folder_.Write(name, bytes);
    return folder_ / name;
  }
  // Copies one level into a packed list, top row first, so texel (x, y) is at y * width + x. It
  // reads four bytes a texel and so fits only 32-bit formats.
  static std::vector<uint32_t> Level(IDirect3DTexture8* t, UINT level) {
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> out;
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x) {
        uint32_t v;
        // Rows are stepped by the pitch, which may be larger than the width times four.
        std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + y * UINT(locked.Pitch) + x * 4, 4);
        out.push_back(v);
      }
    t->UnlockRect(level);
    return out;
  }

 private:
  wgtest::TempDir folder_;
};

// A 4 x 4 checker of red and blue in 24 bits.
std::string Checker() {
  std::string rows;
  // Rows of 4 pixels take 12 bytes and need no padding. The first stored row starts with red but
  // is the bottom one; the top row is y = 3, so the picture's top left texel is blue.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rows += (x + y) % 2 ? Bytes({255, 0, 0}) : Bytes({0, 0, 255});
  return Bitmap(40, 4, 4, 24, BI_RGB, "", rows);
}

TEST_F(TextureFromFileTest, PictureSizeWithAFullChainOfAveragedLevels) {
  const std::string path = Write("checker.bmp", Checker());
  IDirect3DTexture8* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(device_, path.c_str(), &t), D3D_OK);
  // 4, 2 and 1 texels wide make three levels. Each block of two by two holds two red and two blue
  // texels, so a channel averages 127.5, rounded up to 0x80, and the last level averages four
  // equal texels.
  EXPECT_EQ(t->GetLevelCount(), 3u);
  D3DSURFACE_DESC desc;
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  const std::vector<uint32_t> top = Level(t, 0);
  // The top byte of an X8R8G8B8 texel has no defined meaning, so it is masked off in each
  // comparison.
  EXPECT_EQ(top[0] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(top[1] & 0xFFFFFF, 0xFF0000u);
  // Each further level averages the one before: purple.
  for (UINT level : {1u, 2u})
    for (uint32_t p : Level(t, level)) EXPECT_EQ(p & 0xFFFFFF, 0x800080u) << level;
  t->Release();
}

TEST_F(TextureFromFileTest, ExtendedFormSizesFiltersAndKeysAColour) {
  const std::string path = Write("checker.bmp", Checker());
  IDirect3DTexture8* t = nullptr;
  D3DXIMAGE_INFO info = {};
  // Twice the size by points: each texel doubled; red keyed out.
  ASSERT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), 8, 8, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                         D3DX_FILTER_POINT, D3DX_FILTER_BOX, 0xFFFF0000, &info, nullptr, &t),
            D3D_OK);
  // The info describes the file, not the texture made from it: 4 wide and 24 bits, though the
  // texture is 8 wide with alpha.
  EXPECT_EQ(info.Width, 4u);
  EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
  EXPECT_EQ(t->GetLevelCount(), 1u);
  D3DSURFACE_DESC desc;
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);  // the key needs alpha
  const std::vector<uint32_t> p = Level(t, 0);
  ASSERT_EQ(p.size(), 64u);
  // With each texel doubled, p[0] and p[1] are both the blue top left texel. p[2] is its red
  // neighbour, which the key turns into transparent black, and p[18], in the third row, is the
  // next blue one on the diagonal.
  EXPECT_EQ(p[0], 0xFF0000FFu);
  EXPECT_EQ(p[1], 0xFF0000FFu);
  EXPECT_EQ(p[2], 0u);
  EXPECT_EQ(p[16 + 2], 0xFF0000FFu);
  t->Release();

  // A 16-bit format and the background's filters as the viewer asks.
  ASSERT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                         D3DFMT_R5G6B5, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                                         D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, nullptr, nullptr, &t),
            D3D_OK);
  t->GetLevelDesc(0, &desc);
  // The colour key of 0 turns keying off, so no alpha is needed and the requested format is kept.
  EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(t->GetLevelCount(), 3u);
  t->Release();

  // D16 is a depth format and cannot hold a picture; the next call fails because 77 names no
  // filter.
  EXPECT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), 0, 0, 0, 0, D3DFMT_D16, D3DPOOL_MANAGED,
                                         D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 77,
                                         D3DX_DEFAULT, 0, nullptr, nullptr, &t),
            D3DERR_INVALIDCALL);
  // 60 bytes keep both headers, 54 bytes, but only 6 of the 48 bytes of pixels. The info call
  // below must refuse it as well, although every field it reports could still be read.
  const std::string damaged = Write("damaged.bmp", Checker().substr(0, 60));
  EXPECT_EQ(D3DXCreateTextureFromFileA(device_, damaged.c_str(), &t), D3DXERR_INVALIDDATA);
  // A failed load must leave null here, not the address of a texture released earlier.
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(D3DXGetImageInfoFromFileA(damaged.c_str(), &info), D3DXERR_INVALIDDATA);
  ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK);
  EXPECT_EQ(info.Height, 4u);
}

}  // namespace
