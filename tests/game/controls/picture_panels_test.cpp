// The picture panels: the map thumbnail's scale by source, the building
// table's counts with its cap, the caption plate's font and text cut.
#include "game/controls/picture_panels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/state/loaded_game_fixture.h"
#include "testing.h"

namespace {

// `pixels` is the size of a map cell on the screen, `step` the distance between the cells taken,
// and width and height the count of cells left. The positions in the rows centre the result in a
// square of 144: 60 cells at 2 pixels are 120, and (144 − 120) / 2 = 12. For 140 × 100 the order
// matters: the game settles on 1 pixel and then halves to 70 × 50, while a file halves first and
// then has room for 2 pixels.
TEST(PicturePanelScale, GameAndFileThumbnailsBySize) {
  struct Case {
    bool fromGame;
    int w, h;
    int pixels, step, width, height;
  };
  static constexpr Case kCases[] = {
      {true, 60, 40, 2, 1, 60, 40},     // 120 × 80 at (12, 32)
      {true, 100, 100, 1, 1, 100, 100}, // at (22, 22)
      {true, 200, 150, 1, 2, 100, 75},  // at (22, 34)
      {true, 140, 100, 1, 2, 70, 50},   // the game decides the pixels first
      {false, 140, 100, 2, 2, 70, 50},  // a file halves first
      {false, 72, 72, 2, 1, 72, 72},
  };
  for (const Case& c : kCases) {
    const NRXCPreviewScale s = c.fromGame ? PreviewScaleOfGame(c.w, c.h) : PreviewScaleOfFile(c.w, c.h);
    EXPECT_EQ(s.pixels, c.pixels) << c.w << "x" << c.h << " " << c.fromGame;
    EXPECT_EQ(s.step, c.step) << c.w << "x" << c.h << " " << c.fromGame;
    EXPECT_EQ(s.width, c.width) << c.w << "x" << c.h << " " << c.fromGame;
    EXPECT_EQ(s.height, c.height) << c.w << "x" << c.h << " " << c.fromGame;
  }
}

class Host : public ktCWindow {
 public:
  Host() : ktCWindow("NRXC_PICTURE_PANEL_HOST", nullptr, 0) {
    x = 0, y = 0, width = 400, height = 300;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
};

class PicturePanelTest : public LoadedGameTest {
 protected:
  void SetUp() override {
    LoadedGameTest::SetUp();
    game_ = NewGame();
    theApp.dataObject = game_.get();
    host_ = new Host;
  }
  // The first child is asked for again in each round, because a destroyed window can no longer
  // lead to its sibling.
  void TearDown() override {
    // The controls first: they reach their parent while they go.
    for (HWND child = GetWindow(host_->GetHandle(), GW_CHILD); child; child = GetWindow(host_->GetHandle(), GW_CHILD))
      DestroyWindow(child);
    if (host_ && host_->GetHandle()) DestroyWindow(host_->GetHandle());
    // Cleared before the game is freed, so the global pointer does not outlive its object.
    theApp.dataObject = nullptr;
    game_.reset();
  }
  // A header of w × h and the cells, all of one terrain and owner.
  void FileMap(int w, int h, int terrain, int owner) {
    header_.assign(598, 0);
    // Both sizes are 16-bit with the low byte first: a width of 300 is stored as 0x2C at 580 and
    // 0x01 at 581.
    header_[580] = uint8_t(w), header_[581] = uint8_t(w >> 8);
    header_[582] = uint8_t(h), header_[583] = uint8_t(h >> 8);
    NRXCMapFileCell cell{};
    cell[0] = uint8_t(terrain);
    cell[1] = uint8_t(owner);
    cells_.assign(size_t(w) * size_t(h), cell);
  }
  // Reads the panel's own bitmap, not the desktop, so Draw() is enough and no messages are pumped.
  // The top byte is masked off to compare plain 0xRRGGBB values. The position is not checked
  // against the bitmap's size.
  static uint32_t Pixel(const ktCBitmap* b, int x, int y) {
    const plat::Surface s = plat::testing::BitmapPixels(b->Handle());
    return s.pixels[size_t(y) * size_t(s.width) + size_t(x)] & 0xFFFFFF;
  }

  std::unique_ptr<NRXCGame> game_;
  Host* host_ = nullptr;
  // The panels get raw pointers into these two vectors. Another FileMap() call may move the data,
  // so the panel's pointers must then be set again.
  std::vector<uint8_t> header_;
  std::vector<NRXCMapFileCell> cells_;
};

TEST_F(PicturePanelTest, BuildingTableCountsAndCapsAtNineNineNine) {
  auto* table = new NRXCBuildingCountPanel(host_, 10, 0, 0, BS_OWNERDRAW);
  FileMap(50, 20, 31, 2);  // 1,000 capitals of side 1
  table->mapHeader = header_.data();
  table->mapCells = cells_.data();
  table->mapCellCount = cells_.size();
  table->Draw();
  // The stored count is not capped: 50 × 20 cells stay 1,000. The cap shows in the drawing, where
  // the table's cell has to contain pure red.
  EXPECT_EQ(table->counts[2][0], 1000);
  bool red = false;
  for (int y = 16; y < 30; ++y)
    for (int x = 57; x < 75; ++x) red = red || Pixel(table->picture, x, y) == 0xFF0000u;
  EXPECT_TRUE(red);
  // Fewer cells than the header promises: nothing is read or counted.
  table->mapCellCount = cells_.size() - 1;
  table->Draw();
  // The 1,000 of the first Draw() must be gone, so the counts are cleared even when the map is
  // refused.
  EXPECT_EQ(table->counts[2][0], 0);
}

TEST_F(PicturePanelTest, PreviewDrawsOnlyWhenDrawableAndCentresTheMap) {
  auto* preview = new NRXCMapPreviewPanel(host_, 11, 0, 0, BS_OWNERDRAW);
  FileMap(60, 40, 1, 0);
  preview->mapHeader = header_.data();
  preview->mapCells = cells_.data();
  preview->mapCellCount = cells_.size();
  preview->Draw();
  // Until `drawable` is set, the middle of the panel stays black although a complete map is
  // attached.
  EXPECT_EQ(Pixel(preview->picture, 72, 72), 0u);
  preview->drawable = true;
  preview->Draw();
  EXPECT_NE(Pixel(preview->picture, 72, 72), 0u);
  EXPECT_EQ(Pixel(preview->picture, 11, 72), 0u);   // left of (12, 32)
  EXPECT_NE(Pixel(preview->picture, 12, 32), 0u);
  EXPECT_EQ(Pixel(preview->picture, 12, 112), 0u);  // below 32 + 80
}

TEST_F(PicturePanelTest, TitleTextIsCutWholeAndALongTextTakesASmallerFont) {
  auto* title = new NRXCTitlePanel(host_, 12, 0, 0, BS_OWNERDRAW);
  // 38 + 2 = 40 bytes, one more than fits. Cutting at 39 would leave the first half of the last
  // character, so the whole character has to go and 38 remain.
  std::string text(38, 'A');
  text += "\x82\xa0";  // a double-byte character across the 39-byte limit
  title->SetText(text.c_str());
  EXPECT_EQ(std::string(title->text), std::string(38, 'A'));
  title->SetText("\x8c\x52\x8e\x96\x89\x89\x8f\x4b");
  title->Draw();
  EXPECT_EQ(title->fontChoice, 0);
  std::string wide;
  // 19 characters are 38 bytes, within the limit, so nothing is cut. At 19 × 16 = 304 pixels it is
  // the width alone that asks for the smaller font.
  for (int i = 0; i < 19; ++i) wide += "\x82\x76";  // full-width W, 16 pixels each
  title->SetText(wide.c_str());
  title->Draw();
  EXPECT_EQ(title->fontChoice, 1);
}

TEST_F(PicturePanelTest, PicturesOfAShippedScenario) {
  // The panels below read from the loaded game, so the test stops if the map cannot be loaded.
  ASSERT_TRUE(game_->LoadMap(Shipped("qpVmap/Heigen.n5s").c_str()));
  auto* preview = new NRXCMapPreviewPanel(host_, 11, 0, 0, BS_OWNERDRAW);
  preview->fromGame = true;
  preview->drawable = true;
  preview->Draw();
  auto* table = new NRXCBuildingCountPanel(host_, 10, 150, 0, BS_OWNERDRAW);
  table->fromGame = true;
  table->Draw();
  int capitals = 0;
  // Adds up the first building column over the nine owner rows, 0 to 8.
  for (int owner = 0; owner <= 8; ++owner) capitals += table->counts[owner][0];
  EXPECT_GE(capitals, 1);
  auto* title = new NRXCTitlePanel(host_, 12, 0, 200, BS_OWNERDRAW);
  title->SetStyle(1, 3);
  title->SetText("\x95\xbd\x8c\xb4\x82\xcc\x90\xed\x82\xa2");
  title->Draw();
  // The pictures are not compared with anything; the test checks that they can be saved. They stay
  // in the temporary folder afterwards.
  const auto folder = std::filesystem::temp_directory_path() / "wg_panel_pictures";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(plat::testing::SaveBitmapPng(preview->picture->Handle(), (folder / "map_preview.png").string()));
  EXPECT_TRUE(plat::testing::SaveBitmapPng(table->picture->Handle(), (folder / "building_table.png").string()));
  EXPECT_TRUE(plat::testing::SaveBitmapPng(title->picture->Handle(), (folder / "title_plate.png").string()));
}

}  // namespace
