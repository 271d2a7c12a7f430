// The game object's pictures drawn from the program folder the build fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/bitmap_error.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "classlib/file_error.h"
#include "game/mainwin/color_filter.h"
#include "game/state/game.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/pictures/picture_cells.h"
#include "game/support/settings_sandbox.h"
#include "platform/testing/dialog_testing.h"
#include "tests/support/expect_error.h"

namespace {

// A 32-bit top-down drawing target with its pixels in reach.
class Target {
 public:
  Target(int w, int h) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    Clear(0x123456);
  }
  ~Target() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const {
    GdiFlush();
    return bits_[y * w_ + x] & 0xFFFFFF;
  }
  std::vector<uint32_t> All() const {
    GdiFlush();
    std::vector<uint32_t> v(bits_, bits_ + w_ * h_);
    for (auto& p : v) p &= 0xFFFFFF;
    return v;
  }
  void Clear(uint32_t c) { std::fill(bits_, bits_ + w_ * h_, c); }

 private:
  int w_, h_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HDC dc_ = nullptr;
  uint32_t* bits_ = nullptr;
};

class GamePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = std::make_unique<ProgramSandbox>(WG_PROGRAM_DIR);
    game_ = std::make_unique<NRXCGame>();
    ASSERT_TRUE(wgtest::ExpectNoError([&] { game_->Init(); }));
  }
  // A weapon of the data set that stands for a symbol below 64.
  int SomeWeapon() const { return game_->Master().weapons.front().id; }

  std::vector<uint32_t> Icon(int side, int weapon, int keep = 0) {
    Target t(32, 32);
    game_->Pictures().DrawUnitIcon(t.dc(), 0, 0, side, weapon, keep);
    return t.All();
  }

  std::unique_ptr<ProgramSandbox> box_;
  std::unique_ptr<NRXCGame> game_;
};

}  // namespace

TEST_F(GamePictures, EverySlotIsReadAtItsFirstUseAndKept) {
  NRXCGamePictures& pictures = game_->Pictures();
  plat::testing::ClearMessageBoxCalls();
  for (int i = 0; i < NRXCGamePictures::kPictureCount; ++i) EXPECT_FALSE(pictures.IsLoaded(i)) << i;
  for (int i = 0; i < NRXCGamePictures::kPictureCount; ++i) {
    ktCBitmap* first = pictures.Get(i);
    ASSERT_NE(first, nullptr) << i;
    EXPECT_NE(first->Handle(), nullptr) << i;
    EXPECT_TRUE(pictures.IsLoaded(i)) << i;
    EXPECT_EQ(pictures.Get(i), first) << i;
  }
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  EXPECT_EQ(pictures.Get(-1), nullptr);
  EXPECT_EQ(pictures.Get(NRXCGamePictures::kPictureCount), nullptr);
  int size[2] = {};
  pictures.Get(NRXCGamePictures::kPictureBuildingSheet16)->GetSize(size);
  EXPECT_EQ(size[0], 432);
  EXPECT_EQ(size[1], 144);
  pictures.Get(NRXCGamePictures::kPictureUnitSheet)->GetSize(size);
  EXPECT_EQ(size[0], 1024);
  EXPECT_EQ(size[1], 512);
}

// A game that never ran Init reads no file: its slots hold what was put in.
TEST_F(GamePictures, AGameWithoutInitHasOnlyThePicturesGivenIt) {
  NRXCGame bare;
  EXPECT_EQ(bare.Pictures().Get(NRXCGamePictures::kPictureCategory), nullptr);
  EXPECT_FALSE(bare.Pictures().IsLoaded(NRXCGamePictures::kPictureCategory));
  ktCBitmapPtr own(new ktCBitmap);
  ktCBitmap* given = own.get();
  bare.Pictures().Set(NRXCGamePictures::kPictureCategory, std::move(own));
  EXPECT_EQ(bare.Pictures().Get(NRXCGamePictures::kPictureCategory), given);
}

TEST_F(GamePictures, MissileSidesDrawLikeTheirSide) {
  game_->environment.showUnitIcon = 0;
  const int w = SomeWeapon();
  EXPECT_EQ(Icon(101, w), Icon(1, w));
  EXPECT_NE(Icon(1, w), Icon(2, w));
  // Outside 0-7 the symbol comes uncoloured: greys only.
  for (uint32_t p : Icon(9, w)) {
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    EXPECT_TRUE(r == g && g == b) << std::hex << p;
  }
  // Without keep background the square is black where the symbol is keyed.
  EXPECT_EQ(Icon(0, w)[0], 0u);
  EXPECT_EQ(Icon(0, w, 1)[0], 0x123456u);
}

TEST_F(GamePictures, UnitPictureNumberNamesFileAndCell) {
  // unit12_1.bmp: a copy of the first picture file in a unit folder of the
  // sandbox's own.
  const auto units = box_->Dir() / "qpmunit";
  std::filesystem::remove(units);
  std::filesystem::create_directories(units);
  std::filesystem::copy_file(std::filesystem::path(WG_PROGRAM_DIR) / "qpmunit" / "unit01_1.bmp", units / "unit12_1.bmp");
  NRXCWeapon* weapon = game_->Master().WeaponById(SomeWeapon());
  weapon->displayIds[1] = 5;
  weapon->displayIds[3] = 1207;
  game_->environment.showUnitIcon = 1;
  const std::vector<uint32_t> drawn = Icon(3, weapon->id);

  Target expected(32, 32);
  expected.Clear(0);
  const NRXCCustomColorRow& row = game_->Master().customColors.SideRow(3);
  NRXCColorFilter file(row.hue, row.value1, row.value2, NRXCColorFilter::kHueRotateKeyed);
  file.LoadFile((units / "unit12_1.bmp").string().c_str(), 0);
  const RECT cell7 = {192, 0, 224, 32};
  ktCDC(expected.dc()).DrawBitmapKeyed(0, 0, file.Handle(), &cell7, nrxc::kPictureKey);
  file.Delete();
  EXPECT_EQ(drawn, expected.All());
  EXPECT_NE(drawn, std::vector<uint32_t>(32 * 32, 0));

  // Picture numbers of 20000 and above draw nothing but the black square.
  weapon->displayIds[3] = 20000;
  EXPECT_EQ(Icon(3, weapon->id), std::vector<uint32_t>(32 * 32, 0));
}

TEST_F(GamePictures, RebuiltSheetsTakeTheNewColoursInTheSameBitmap) {
  game_->environment.showUnitIcon = 0;
  const int w = SomeWeapon();
  const std::vector<uint32_t> side1 = Icon(1, w);
  ktCBitmap* sheet = game_->Pictures().Get(NRXCGamePictures::kPictureUnitSheet);
  NRXCCustomColorRow row = game_->Master().customColors.SideRow(1);
  game_->Master().customColors.SetRow(NRXCCustomColors::kFirstSideRow + 0, row);
  game_->Pictures().BuildSideUnitBitmaps();
  game_->Pictures().BuildBuildingSheet16();
  EXPECT_EQ(game_->Pictures().Get(NRXCGamePictures::kPictureUnitSheet), sheet);
  EXPECT_EQ(Icon(0, w), side1);
}

TEST_F(GamePictures, TerrainIconsComeFromTheBaseTilesOrTheBuildingSheet) {
  auto icon = [&](int terrain, int row, int second, int width = 16) {
    Target t(16, 16);
    game_->Pictures().DrawTerrainIcon16(t.dc(), 0, 0, terrain, row, second, width);
    return t.All();
  };
  int city = -1;
  for (size_t i = 0; i < game_->Master().landTypes.size(); ++i)
    if (game_->Master().landTypes[i].kind == kTerrainMiddleCity) city = int(i);
  ASSERT_GE(city, 0);
  // Rows 1 and 2 of the building sheet: sides 0 and 1.
  EXPECT_NE(icon(city, 1, 0), icon(city, 2, 0));
  EXPECT_NE(icon(city, 0, 0), icon(city, 1, 0));
  // Base terrain: the second row is the framed tile.
  EXPECT_NE(icon(2, 0, 0), icon(2, 0, 1));
  EXPECT_EQ(icon(2, 5, 0), icon(2, 0, 0));  // the row applies to buildings only
  // A narrower icon leaves the rest of the square alone.
  EXPECT_EQ(icon(2, 0, 0, 8)[15], 0x123456u);
}

TEST_F(GamePictures, DestroyedBuildingWithoutOwnerShowsTheRuinAndTheMark) {
  ASSERT_TRUE(game_->Map().SetMapSize(4, 4));
  int city = -1;
  for (size_t i = 0; i < game_->Master().landTypes.size(); ++i)
    if (game_->Master().landTypes[i].kind == kTerrainMiddleCity) city = int(i);
  game_->Map().MapCell(1, 1)->terrain = uint8_t(city);
  NRXCBuilding b{};
  b.terrainType = uint8_t(city);
  b.col = 1;
  b.row = 1;
  game_->Buildings().push_back(b);
  game_->Map().HexOccupancy(1, 1)->building = uint16_t(game_->Buildings().size());

  Target intact(32, 32), destroyed(32, 32);
  game_->Pictures().DrawTerrainTile32(intact.dc(), 0, 0, 1, 1);
  game_->Buildings().back().ruined = 1;
  game_->Pictures().DrawTerrainTile32(destroyed.dc(), 0, 0, 1, 1);
  // The destroyed mark's red cross lies over the middle of the hex.
  const uint32_t middle = destroyed.At(16, 16);
  EXPECT_GT(int(middle >> 16 & 255), 150) << std::hex << middle;
  EXPECT_LT(int(middle >> 8 & 255), 100) << std::hex << middle;
  EXPECT_NE(intact.All(), destroyed.All());
  // The corners lie outside the hex and keep the background.
  EXPECT_EQ(destroyed.At(0, 0), 0x123456u);
  // A hex off the map draws nothing.
  Target off(32, 32);
  game_->Pictures().DrawTerrainTile32(off.dc(), 0, 0, 9, 9);
  EXPECT_EQ(off.At(16, 16), 0x123456u);
}

namespace {

// A game set up by Init in a sandbox whose picture folder holds the built
// pictures except `name`, which is missing (no content) or replaced by
// `content`. The sandbox lives as long as the game: pictures are read when
// first used.
struct GameWithPicture {
  GameWithPicture(const char* name, const std::string* content) : box(WG_PROGRAM_DIR) {
    const auto pictures = box.Dir() / "qpbmp";
    std::filesystem::remove(pictures);
    std::filesystem::create_directories(pictures);
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(WG_PROGRAM_DIR) / "qpbmp"))
      if (e.path().filename() != name) std::filesystem::create_symlink(e.path(), pictures / e.path().filename());
    if (content) std::ofstream(pictures / name, std::ios::binary) << *content;
    game = std::make_unique<NRXCGame>();
    initError = wgtest::TryError([&] { game->Init(); });
  }
  ProgramSandbox box;
  std::unique_ptr<NRXCGame> game;
  ktCErrorPtr initError;
};

}  // namespace

// The start goes on; the picture's message comes once, when it is first
// needed, and the slot stays empty while the others load.
TEST(GamePicturesInit, AMissingOrDamagedPictureShowsItsMessageOnceAtItsFirstUse) {
  // A header that promises more rows than the file holds.
  auto halved = [](const char* name) {
    std::ifstream in(std::filesystem::path(WG_PROGRAM_DIR) / "qpbmp" / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(bytes.size() / 2);
    return bytes;
  };
  const std::string halfSheet = halved("land16_build.bmp");
  const std::string halfCategory = halved("category.bmp");
  const std::string openFailed = ktCFileError::MessageFor(ktCFileError::kOpen);
  const std::string badPicture = ktCBitmapError::MessageFor(ktCBitmapError::kCreate);
  const struct {
    const char* file;
    const std::string* content;
    int slot;
    const std::string& message;
  } cases[] = {
      {"unit32.bmp", nullptr, NRXCGamePictures::kPictureUnitSheet, openFailed},
      {"land16_build.bmp", &halfSheet, NRXCGamePictures::kPictureBuildingSheet16, badPicture},
      {"category.bmp", &halfCategory, NRXCGamePictures::kPictureCategory, badPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    plat::testing::ClearMessageBoxCalls();
    GameWithPicture run(c.file, c.content);
    EXPECT_EQ(run.initError, nullptr);
    EXPECT_TRUE(run.game->SettingsRead());
    EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());

    NRXCGamePictures& pictures = run.game->Pictures();
    EXPECT_EQ(pictures.Get(c.slot), nullptr);
    std::vector<plat::testing::MessageBoxCall> shown = plat::testing::MessageBoxCalls();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(pictures.Get(c.slot), nullptr);
    EXPECT_FALSE(pictures.IsLoaded(c.slot));
    EXPECT_NE(pictures.Get(NRXCGamePictures::kPictureLand32), nullptr);
    EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  }
}

TEST_F(GamePictures, EveryShippedWeaponHasItsSymbolAndPicture) {
  int civilianWidth[2] = {};
  game_->Pictures().Get(NRXCGamePictures::kPictureCivilian32)->GetSize(civilianWidth);
  for (const NRXCWeapon& w : game_->Master().weapons) {
    const int d1 = w.displayIds[1];
    RECT cell{};
    if (d1 >= nrxc::kCivilianSymbolBase)
      EXPECT_TRUE(CivilianSymbolCell(d1, true, civilianWidth[0], &cell)) << w.id;
    else
      EXPECT_TRUE(UnitSymbolCell(d1, 7, &cell)) << w.id;
    int file = 0;
    if (d1 >= nrxc::kCivilianSymbolBase) continue;
    ASSERT_TRUE(UnitPictureCell(w.displayIds[3], &file, &cell)) << w.id;
    char name[32];
    std::snprintf(name, sizeof name, "unit%02d_1.bmp", file);
    ktCBitmap picture;
    picture.LoadFile((std::string(WG_PROGRAM_DIR) + "/qpmunit/" + name).c_str(), 0);
    int size[2] = {};
    picture.GetSize(size);
    picture.Delete();
    EXPECT_LE(cell.right, size[0]) << w.id;
  }
}
