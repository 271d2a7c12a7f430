// The generator's writer and the pictures the build writes into the
// program folder: every file the programs load, at its sheet size, as an
// 8-bit picture with an exact magenta key entry.
#include "tools/lib/picture_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;

namespace {

struct Bmp {
  bool ok = false;
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indexes;  // top-down
};

uint32_t Le32(const std::string& b, size_t at) {
  return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

Bmp ReadBmp(const fs::path& path) {
  Bmp bmp;
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bmp;
  const uint32_t offset = Le32(b, 10);
  bmp.width = int(Le32(b, 18));
  bmp.height = int(int32_t(Le32(b, 22)));
  bmp.bits = uint8_t(b[28]) | uint8_t(b[29]) << 8;
  if (bmp.bits != 8 || bmp.height <= 0) return bmp;
  for (int i = 0; i < 256; ++i) bmp.palette.push_back(Le32(b, 54 + 4 * size_t(i)) & 0xFFFFFF);
  const int stride = (bmp.width + 3) & ~3;
  if (b.size() < offset + size_t(stride) * bmp.height) return bmp;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x)
      bmp.indexes.push_back(uint8_t(b[offset + size_t(bmp.height - 1 - y) * stride + x]));
  bmp.ok = true;
  return bmp;
}

constexpr uint32_t kMagenta = 0xFF00FF;

}  // namespace

TEST(PictureCanvas, IndexedWriterKeepsTheKeyExact) {
  const fs::path file = fs::temp_directory_path() / ("wg_canvas_" + std::to_string(::getpid()) + ".bmp");
  // 64 × 64 pixels of 4096 colours, a magenta border and near-magenta
  // pixels that must not turn into the key.
  PictureCanvas c(66, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 1; x < 65; ++x) c.Set(x, y, MakeRgb(x * 4, y * 4, (x * y) & 255));
  c.Set(10, 10, MakeRgb(254, 1, 254));
  c.Set(11, 10, MakeRgb(255, 0, 254));
  c.SaveIndexedBmp(file.string());
  const Bmp bmp = ReadBmp(file);
  fs::remove(file);
  ASSERT_TRUE(bmp.ok);
  EXPECT_EQ(bmp.width, 66);
  EXPECT_EQ(bmp.height, 64);
  double error = 0;
  for (int y = 0; y < 64; ++y) {
    EXPECT_EQ(bmp.palette[bmp.indexes[size_t(y) * 66]], kMagenta);
    EXPECT_EQ(bmp.palette[bmp.indexes[size_t(y) * 66 + 65]], kMagenta);
    for (int x = 1; x < 65; ++x) {
      const uint32_t p = bmp.palette[bmp.indexes[size_t(y) * 66 + x]];
      ASSERT_NE(p, kMagenta) << x << "," << y;
      // Reduced colours stay near the drawn ones.
      const uint32_t want = c.Get(x, y);
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(int(p >> shift & 255) - int(want >> shift & 255));
        EXPECT_LE(d, 48);
        error += d;
      }
    }
  }
  EXPECT_LT(error / (64 * 64 * 3), 12.0);  // a uniform cut to 2 bits would give about 16
}

TEST(PictureRecipes, BadLinesNameTheFile) {
  const fs::path root = fs::temp_directory_path() / ("wg_recipes_" + std::to_string(::getpid()));
  fs::create_directories(root / "pictures");
  for (const char* f : {"terrain.csv", "buildings.csv", "unit_symbols.csv", "slot_lists.csv", "product_type_windows.csv"})
    fs::copy_file(fs::path(WG_SOURCE_DIR) / "data" / "pictures" / f, root / "pictures" / f,
                  fs::copy_options::overwrite_existing);
  EXPECT_NO_THROW(ReadPictureRecipes(root.string()));
  std::ofstream(root / "pictures" / "terrain.csv", std::ios::app) << "56,x,#12345,#000000,flat\n";
  try {
    ReadPictureRecipes(root.string());
    ADD_FAILURE() << "a bad colour was taken";
  } catch (const DataSourceError& e) {
    EXPECT_NE(std::string(e.what()).find("terrain.csv"), std::string::npos) << e.what();
  }
  fs::copy_file(fs::path(WG_SOURCE_DIR) / "data" / "pictures" / "terrain.csv", root / "pictures" / "terrain.csv",
                fs::copy_options::overwrite_existing);
  // A window part of no known kind, or without its size.
  for (const char* line : {"slot_type.bmp,shadow,0,0,4,4,#000000,\n", "slot_type.bmp,frame,0,0,0,4,#000000,\n"}) {
    fs::copy_file(fs::path(WG_SOURCE_DIR) / "data" / "pictures" / "product_type_windows.csv",
                  root / "pictures" / "product_type_windows.csv", fs::copy_options::overwrite_existing);
    std::ofstream(root / "pictures" / "product_type_windows.csv", std::ios::app) << line;
    try {
      ReadPictureRecipes(root.string());
      ADD_FAILURE() << "a bad part was taken: " << line;
    } catch (const DataSourceError& e) {
      EXPECT_NE(std::string(e.what()).find("product_type_windows.csv"), std::string::npos) << e.what();
    }
  }
  fs::remove_all(root);
}

TEST(GeneratedPictures, EveryPictureAtItsSheetSize) {
  const fs::path bmp = fs::path(WG_PROGRAM_DIR) / "qpbmp";
  struct Want {
    std::string name;
    int width, height;
  };
  std::vector<Want> want = {
      {"land32_base.bmp", 56 * 32, 64},  {"land16_base.bmp", 56 * 16, 32}, {"land48_base.bmp", 56 * 48, 96},
      {"land16_build.bmp", 432, 64},     {"land32_build.bmp", 864, 128},   {"land48_build.bmp", 1296, 192},
      {"bridge16.bmp", 144, 96},         {"bridge32.bmp", 288, 192},       {"bridge48.bmp", 432, 288},
      {"unit16.bmp", 64, 256},           {"unit16_e.bmp", 64, 256},        {"unit32.bmp", 128, 512},
      {"unit48.bmp", 192, 768},          {"minkan32.bmp", 128, 64},        {"minkan16_e.bmp", 64, 32},
      {"category.bmp", 1024, 144},       {"hq1.bmp", 56, 2},               {"hq2.bmp", 112, 4},
      {"hqc1.bmp", 9, 1},                {"hqc2.bmp", 18, 2},              {"exnum.bmp", 150, 22},
      {"effect_32.bmp", 320, 128},       {"effect_16.bmp", 160, 64},       {"hexframe.bmp", 48, 96},
      {"hexmask.bmp", 48, 96},           {"hex_mask.bmp", 56 * 48, 576},   {"road_32.bmp", 2048, 512},
      {"beach16.bmp", 96, 32},           {"hokyu32.bmp", 2048, 32},        {"hokyu_build48.bmp", 288, 48},
      {"border16.bmp", 96, 64},          {"jirai.bmp", 192, 48},           {"tochika.bmp", 96, 384},
      {"bomb.bmp", 384, 176},            {"megabomb_48.bmp", 384, 48},     {"Lvicon_32.bmp", 64, 32},
      {"ecmint32_4.bmp", 896, 32},       {"land48_mark.bmp", 1056, 192},   {"markhex_16.bmp", 96, 16},
      {"maplayer.bmp", 30, 9},           {"seisan.bmp", 12, 12},           {"bridgemask.bmp", 48, 48},
      {"stparrow.bmp", 16, 16},          {"panel_btn.bmp", 720, 504},      {"info_btn.bmp", 720, 460},
      {"quicktroopland.bmp", 280, 190},  {"quicklabel.bmp", 280, 208},     {"bg.bmp", 64, 64},
      // Detail pages, list sheets and side tables.
      {"info_butai.bmp", 720, 608},      {"info_heiki.bmp", 720, 608},     {"info_weapon.bmp", 720, 608},    {"info_carry.bmp", 272, 256},
      {"info_heiki2.bmp", 360, 150},
      {"info_move.bmp", 432, 104},       {"info_no.bmp", 280, 208},        {"weapon_btn.bmp", 60, 24},
      {"jinei.bmp", 603, 513},           {"jineis.bmp", 603, 471},         {"changeplayer.bmp", 603, 169},
      {"cmark18_14.bmp", 162, 28},       {"list_weap.bmp", 472, 66},       {"list_land.bmp", 820, 38},
      {"list_move.bmp", 84, 116},        {"list_avoid.bmp", 84, 116},      {"list_carry.bmp", 84, 116},
      {"btn24x20.bmp", 96, 40},          {"btn48x20.bmp", 384, 60},        {"btn228x20.bmp", 456, 40},
      {"btn96x20.bmp", 96, 40},          {"btn272x20.bmp", 272, 40},       {"btn68x20.bmp", 68, 40},
      {"btn28x20.bmp", 28, 40},          {"btn32x20.bmp", 96, 40},         {"btn48x16.bmp", 192, 48},
      // The slot lists.
      {"slot_think.bmp", 248, 480},      {"slot_rule.bmp", 248, 480},
      // The windows of play.
      {"senka.bmp", 216, 376},
      {"panel_fig1.bmp", 600, 400},      {"panel_fig2.bmp", 600, 300},     {"event_s.bmp", 284, 56},         {"occu_back.bmp", 1120, 252},
      {"occupation.bmp", 264, 3360},     {"end_s.bmp", 336, 1340},         {"filltroop.bmp", 496, 264},
      {"supplytroop.bmp", 496, 232},     {"income.bmp", 376, 168},         {"change_bg.bmp", 632, 464},
      {"change_btn.bmp", 1056, 400},     {"merge.bmp", 438, 127},          {"btn_merge.bmp", 216, 48},
      {"think.bmp", 680, 248},          {"automove.bmp", 296, 100},       {"automove_sub.bmp", 368, 48},
      // The closing news and the end screen.
      {"news.bmp", 640, 512},            {"news2.bmp", 608, 92},           {"btn_news.bmp", 672, 128},
      {"end_btn.bmp", 264, 96},          {"ejinei.bmp", 603, 476},         {"sejinei.bmp", 603, 434},
      {"end1_bg1.bmp", 640, 520},        {"end2_bg1.bmp", 640, 520},       {"end3_bg1.bmp", 640, 520},
      {"end1_bg2.bmp", 640, 520},        {"end2_bg2.bmp", 640, 520},       {"end3_bg2.bmp", 640, 520},
      {"evaluation.bmp", 320, 64},       {"emblem.bmp", 320, 6 * 240},     {"rank.bmp", 64, 6 * 64},
      {"end_campt.bmp", 150, 6 * 43},    {"end_camptitle.bmp", 480, 56},   {"end.bmp", 320, 120},
      // The ending's roll: its whole height scrolls by.
      {"end_roll.bmp", 480, 3000},
      // The product-type list and editor.
      {"slot_type.bmp", 500, 480},       {"edit_bg.bmp", 784, 544},        {"edit_btn.bmp", 784, 520},
  };
  // The night and darkened forms of the terrain sheets.
  for (const char* n : {"land16_base", "land32_build", "bridge48", "beach32", "hex_mask"})
    for (const char* suffix : {"n", "_d", "_dn"}) want.push_back({std::string(n) + suffix + ".bmp", -1, -1});
  want.push_back({"road_48n.bmp", 3072, 768});
  for (const Want& w : want) {
    const Bmp b = ReadBmp(bmp / w.name);
    ASSERT_TRUE(b.ok) << w.name;
    if (w.width >= 0) {
      EXPECT_EQ(b.width, w.width) << w.name;
      EXPECT_EQ(b.height, w.height) << w.name;
    }
    // Exactly one palette entry is the key, and it is entry 0.
    EXPECT_EQ(b.palette[0], kMagenta) << w.name;
    for (size_t i = 1; i < 256; ++i)
      if (b.palette[i] == kMagenta) ADD_FAILURE() << w.name << " has a second key entry " << i;
  }
  for (int k = 1; k <= 4; ++k)
    for (int size : {1, 2}) {
      const Bmp b = ReadBmp(fs::path(WG_PROGRAM_DIR) / "qpmunit" / ("unit0" + std::to_string(k) + "_" + std::to_string(size) + ".bmp"));
      ASSERT_TRUE(b.ok) << k << "_" << size;
      EXPECT_EQ(b.height, size == 1 ? 32 : 48);
      EXPECT_EQ(b.width, 16 * b.height);
    }
}

// Every ability badge a weapon page can show has its cell painted in
// "info_btn.bmp": night sight 10-100% (cells 72-81), the four graded
// abilities 1-9 and the single badges. A cell left as the sheet's plain
// face shows as an empty box beside the others.
TEST(GeneratedPictures, EveryAbilityBadgeCellIsPainted) {
  const Bmp b = ReadBmp(fs::path(WG_PROGRAM_DIR) / "qpbmp" / "info_btn.bmp");
  ASSERT_TRUE(b.ok);
  std::vector<int> cells;
  for (int n = 72; n <= 81; ++n) cells.push_back(n);
  for (int base : {81, 90, 99, 113})
    for (int v = 1; v <= 9; ++v) cells.push_back(base + v);
  for (int n : {45, 46, 47, 57, 58, 59, 69, 70, 71, 109, 110, 111, 112, 113, 123, 124, 125, 126, 127, 128, 129, 130, 131})
    cells.push_back(n);
  for (int n : cells) {
    const int x0 = 60 * (n % 12), y0 = 24 * (n / 12);
    // A painted badge has a frame and a label: several colours inside.
    std::vector<uint8_t> seen;
    for (int y = y0; y < y0 + 24; ++y)
      for (int x = x0; x < x0 + 60; ++x) {
        const uint8_t i = b.indexes[size_t(y) * b.width + x];
        if (std::find(seen.begin(), seen.end(), i) == seen.end()) seen.push_back(i);
      }
    EXPECT_GE(seen.size(), 3u) << "badge cell " << n << " is blank";
  }
}
