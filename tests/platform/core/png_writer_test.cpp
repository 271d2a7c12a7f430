/*
 * Saves a small surface as PNG, reads it back with libpng to compare the pixels, and checks that
 * unusable input is refused.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/surface.h"

TEST(PngWriter, WritesPixelsThatReadBackExactly) {
  plat::Surface s(3, 2, 0x000000);
  s.Row(0)[0] = 0xFF0000;
  s.Row(0)[2] = 0x00FF00;
  s.Row(1)[1] = 0x0000FF;
  const auto path = std::filesystem::temp_directory_path() / "wg_png_writer_test.png";
  ASSERT_TRUE(plat::SavePng(s, path.string()));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Set after the begin call, which fills in the file's own format.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> back(6);
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 12, nullptr));
  // The stride of 12 is 3 pixels of 4 bytes; the mask drops alpha.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i] & 0xFFFFFF, s.pixels[i]) << i;
  std::filesystem::remove(path);
}

TEST(PngWriter, RefusesEmptySurfaceAndBadPath) {
  EXPECT_FALSE(plat::SavePng(plat::Surface(), "/tmp/wg_never.png"));
  EXPECT_FALSE(plat::SavePng(plat::Surface(2, 2), "/nonexistent-dir/x.png"));
}
