#include "weaponbook/book_data.h"

#include <cmath>
#include <cstring>

#include "classlib/error.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "tests/weaponbook/viewer_fixture.h"
#include "weaponbook/viewer_constants.h"
#include "tests/support/expect_error.h"

namespace {

using BookDataTest = ViewerFolderTest;

std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Paths by kind, with and without the install folder's value: only the
// install folder's two files follow the value.
TEST_F(BookDataTest, PathsByKindWithAndWithoutTheInstallFolder) {
  const std::string program = Dir().string();
  struct Case {
    const char* name;
    int kind;
    const char* below;  // below the program folder
  };
  const Case cases[] = {
      {"land.dat", nrxwb::kPathProgram, "/land.dat"},
      {"category.bmp", nrxwb::kPathBitmap, "/qpbmp/category.bmp"},
      {"unit01_1.bmp", nrxwb::kPathUnitStrip, "/qpmunit/unit01_1.bmp"},
      {"0010.txt", nrxwb::kPathUnit, "/qpunit/0010.txt"},
      {"007.x", nrxwb::kPathModel, "/qpxfile/007.x"},
  };
  std::string path;
  for (const char* value : {"", "/opt/book", "/opt/book\\"}) {
    if (*value) SetInstallFolder(value);
    for (const Case& c : cases) {
      NRXWBCBookData::MakePath(path, c.name, c.kind);
      EXPECT_EQ(Slashed(path), program + c.below) << c.name << " with '" << value << "'";
    }
    NRXWBCBookData::MakePath(path, "warm.dat", nrxwb::kPathInstall);
    // A value that ends in a separator gets no second one.
    EXPECT_EQ(path, *value ? std::string("/opt/book\\warm.dat") : Slashed(program) + "\\warm.dat") << value;
  }
}

// Looking the value up creates nothing; an empty or unreadable value means
// the program's folder.
TEST_F(BookDataTest, ReadingTheInstallFolderCreatesNoKey) {
  std::string path;
  NRXWBCBookData::MakePath(path, "weaponbook.dat", nrxwb::kPathInstall);
  EXPECT_EQ(path, Dir().string() + "\\weaponbook.dat");
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Company\\Application\\1.00.000", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  SetInstallFolder("");
  NRXWBCBookData::MakePath(path, "weaponbook.dat", nrxwb::kPathInstall);
  EXPECT_EQ(path, Dir().string() + "\\weaponbook.dat");
  // A value of another type is no folder name.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Company\\Application\\1.00.000", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExA(key, "dstpath", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  NRXWBCBookData::MakePath(path, "weaponbook.dat", nrxwb::kPathInstall);
  EXPECT_EQ(path, Dir().string() + "\\weaponbook.dat");
}

TEST(WeaponBookFile, RecordsHeadersAndRefusedLines) {
  const std::string text =
      "Xfile\x96\xBC,\x95\xBA\x8A\xED,scale,note\r\n"  // header
      "7,10,1.5,\x8C\x83\x82\xC2\r\n"                   // model 7, Shift-JIS note
      "\r\n"                                            // empty: skipped
      "Xfile\x96\xBC\r\n"                               // a header again
      "8,11,0,zero scale\r\n"
      "9,12,nan\r\n"
      "10,13\r\n"
      "11,14999,1e40,too large for a float\r\n"
      "12,15000,1,id past the index\r\n"
      "-1,15,1,negative model\r\n"
      "40000,16,1,model past 16 bits\r\n"
      "13\r\n"                                          // no weapon id
      "Xfile,17,1,not a header\r\n"
      "14,18,2.25,a,b";                                 // last line without CR LF
  const NRXWBCBookFile file = ParseWeaponBook(text.data(), text.size());
  struct Expected {
    int model, id;
    float scale;
    const char* note;
  };
  const Expected expected[] = {{7, 10, 1.5f, "\x8C\x83\x82\xC2"}, {8, 11, 1.0f, "zero scale"},
                               {9, 12, 1.0f, ""},                 {10, 13, 1.0f, ""},
                               {11, 14999, 1.0f, "too large for a float"},
                               {0, 17, 1.0f, "not a header"},     {14, 18, 2.25f, "a"}};
  ASSERT_EQ(file.records.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(file.records[i].modelNumber, expected[i].model) << i;
    EXPECT_EQ(file.records[i].weaponId, expected[i].id) << i;
    EXPECT_EQ(file.records[i].scale, expected[i].scale) << i;
    EXPECT_EQ(file.records[i].description, expected[i].note) << i;
  }
  EXPECT_EQ(file.refusedLines, (std::vector<int>{9, 10, 11, 12}));
}

// A NUL ends a line as LF does: what follows it is the next line, and the
// refused lines' numbers count it.
TEST(WeaponBookFile, NulEndsALine) {
  static const char kBytes[] = "1,10,1\0" "2,11,1\n" "-1,2,2\r\n" "\0" "bad\r\n";
  const std::string text(kBytes, sizeof kBytes - 1);
  const NRXWBCBookFile file = ParseWeaponBook(text.data(), text.size());
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0].weaponId, 10);
  EXPECT_EQ(file.records[1].weaponId, 11);
  EXPECT_EQ(file.refusedLines, (std::vector<int>{3, 5}));
}

// The data set's own book loads whole: a record for every weapon, each
// weapon known, in the file's order.
TEST_F(BookDataTest, TheShippedBookLoads) {
  NRXWBCBookData* data = LoadData();
  ASSERT_GT(data->RecordCount(), 50);
  for (int i = 0; i < data->RecordCount(); ++i) {
    ASSERT_NE(data->RecordWeapon(i), nullptr) << i;
    EXPECT_GT(data->Record(i).scale, 0.0f);
  }
  EXPECT_EQ(data->Record(0).modelNumber, 1);
  EXPECT_EQ(data->Record(0).weaponId, 10);
  EXPECT_NE(data->CategoryPicture(), nullptr);
  EXPECT_NE(data->ButtonStrip(), nullptr);
  EXPECT_NE(data->MediumFont(), nullptr);
  EXPECT_EQ(data->RecordWeapon(data->RecordCount()), nullptr);
  EXPECT_EQ(data->WeaponById(14999), nullptr);
  EXPECT_EQ(data->WeaponById(60000), nullptr);
  EXPECT_EQ(data->ArmamentById(60000), nullptr);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
}

// The install folder's value moves "warm.dat" and "weaponbook.dat" only.
TEST_F(BookDataTest, TheInstallFolderHoldsTheArmamentsAndTheBook) {
  const auto install = Dir() / "install";
  std::filesystem::create_directories(install);
  std::filesystem::copy_file(std::filesystem::path(WG_PROGRAM_DIR) / "warm.dat", install / "warm.dat");
  std::ofstream(install / "weaponbook.dat", std::ios::binary) << BookFile({200, 10});
  SetInstallFolder(install.string());
  Remove("warm.dat");
  Remove("weaponbook.dat");
  NRXWBCBookData* data = LoadData();
  ASSERT_EQ(data->RecordCount(), 2);
  EXPECT_EQ(data->Record(0).weaponId, 200);
  EXPECT_EQ(data->Record(1).weaponId, 10);
}

// A missing master file ends the start with that file's message; a book
// without a weapon to show does too.
TEST_F(BookDataTest, MissingFilesAreNamed) {
  struct Case {
    const char* file;
    const char* contents;  // null: removed
    const char* message;
  };
  const Case cases[] = {
      {"land.dat", nullptr, "地形データ land.dat が見つかりません"},
      {"warm.dat", nullptr, "兵装データ warm.dat が見つかりません"},
      {"weapon.dat", nullptr, "兵器データ weapon.dat が見つかりません"},
      {"weaponbook.dat", nullptr, "兵器図鑑データ weaponbook.dat が見つかりません。"},
      {"weaponbook.dat", "Xfile\x96\xBC\r\n1,4321,1\r\n", "兵器図鑑データ weaponbook.dat に表示できる兵器がありません。"},
  };
  for (const Case& c : cases) {
    const auto original = std::filesystem::read_symlink(Dir() / c.file);
    if (c.contents)
      Write(c.file, c.contents);
    else
      Remove(c.file);
    plat::testing::ClearMessageBoxCalls();
    NRXWBCBookData data;
    EXPECT_TRUE(wgtest::TryError([&] { data.Init(); })) << c.file << " did not stop the start";
    const auto boxes = plat::testing::MessageBoxCalls();
    ASSERT_FALSE(boxes.empty()) << c.file;
    EXPECT_EQ(boxes.back().text, c.message) << c.file;
    EXPECT_EQ(boxes.back().caption, "警告");
    Remove(c.file);
    std::filesystem::create_symlink(original, Dir() / c.file);
  }
}

// Lines of weapons the weapon data does not define, and damaged lines, are
// left out with one warning; the rest of the book stays.
TEST_F(BookDataTest, UnknownWeaponsAreLeftOutWithOneWarning) {
  Write("weaponbook.dat", BookFile({10, 4321, 200}) + "x,y\r\n");
  NRXWBCBookData* data = LoadData();
  ASSERT_EQ(data->RecordCount(), 2);
  EXPECT_EQ(data->Record(1).weaponId, 200);
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("2 件"), std::string::npos) << boxes[0].text;
}

// The viewer's unit icon is grey on the magenta key; a number ending in 00
// names no cell of its strip and draws nothing.
TEST_F(BookDataTest, UnitIconIsGreyAndStaysInsideItsStrip) {
  NRXWBCBookData* data = LoadData();
  const NRXCWeapon* tank = data->WeaponById(200);
  ASSERT_NE(tank, nullptr);
  auto draw = [&](int number) {
    const_cast<NRXCWeapon*>(tank)->displayIds[3] = static_cast<uint16_t>(number);
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 32, 32};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    data->DrawUnitIcon(dc, 0, 0, tank->id);
    SelectObject(dc, old);
    DeleteDC(dc);
    const auto pixels = plat::testing::BitmapPixels(target);
    DeleteObject(target);
    int grey = 0, coloured = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t p = pixels.Row(y)[x];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r == 0 && g == 0 && b == 255) continue;  // background left
        if (r == g && g == b)
          ++grey;
        else
          ++coloured;
      }
    return std::pair{grey, coloured};
  };
  const int original = tank->displayIds[3];
  const auto [grey, coloured] = draw(original);
  EXPECT_GT(grey, 20);
  EXPECT_EQ(coloured, 0);
  const auto [none, noneColoured] = draw(original / 100 * 100);
  EXPECT_EQ(none + noneColoured, 0);
}

TEST_F(BookDataTest, FileNameRules) {
  NRXCWeapon w{};
  struct TextCase {
    int textId;
    const char* name;
  };
  for (const TextCase& c : {TextCase{7, "0007.txt"}, TextCase{4999, "4999.txt"}, TextCase{5000, "vhc05000.txt"},
                            TextCase{12000, "vhc12000.txt"}}) {
    w.textId = static_cast<uint16_t>(c.textId);
    EXPECT_EQ(BookTextFileName(w), Dir().string() + "\\qpunit\\" + c.name);
  }
  std::string path;
  int code = -1;
  w.id = 6000;
  w.pictureId = 20001;
  BookPictureFile(w, &path, &code);
  EXPECT_EQ(path, Dir().string() + "\\qpunit\\t06000.bmp");
  EXPECT_EQ(code, 0);
  // Without any picture of its number the last name tried stays.
  w.id = 12;
  w.pictureId = 9876;
  BookPictureFile(w, &path, &code);
  EXPECT_EQ(path, Dir().string() + "\\qpunit\\9876.bmp");
  Write("qpunit/9876p.bmp", "x");
  BookPictureFile(w, &path, &code);
  EXPECT_EQ(path, Dir().string() + "\\qpunit\\9876p.bmp");
  EXPECT_EQ(code, 2);
  w.displayIds[3] = 20005;
  EXPECT_EQ(BookSmallPictureFile(w, 32, 0), Dir().string() + "\\qpunit\\tmi20005_32.bmp");
  EXPECT_EQ(BookSmallPictureFile(w, 32, 1), Dir().string() + "\\qpunit\\emi20005_32.bmp");
  w.displayIds[2] = 120;
  EXPECT_EQ(BookSmallPictureFile(w, 16, 0), "");
}

// Category icons: the lower form of a weapon that transforms takes its
// emplaced column; a civilian's vehicle keeps its type.
TEST_F(BookDataTest, IconIndexOfFormsWithoutCivilianCases) {
  NRXWBCBookData* data = LoadData();
  const NRXCGame& pages = data->Pages();
  int checked = 0;
  for (const NRXCWeapon& w : pages.Master().weapons) {
    const NRXCWeapon* base = w.BaseWeapon(pages);
    const int index = BookIconIndex(w, pages, 1);
    EXPECT_EQ(BookIconIndex(w, pages, 0), w.weaponType);
    if (!base || base->FormLevel() <= w.FormLevel()) {
      EXPECT_EQ(index, w.weaponType) << w.id;
      continue;
    }
    const int expected = w.weaponType == 25 ? 57 : w.weaponType == 27 ? 58 : w.weaponType == 29 ? 59
                         : w.weaponType == 31 ? 60 : w.weaponType == 32 ? 61 : w.weaponType == 33 ? 62
                         : w.weaponType == 35 ? 63 : w.weaponType;
    EXPECT_EQ(index, expected) << w.id;
    ++checked;
  }
  NRXCWeapon civilian{};
  std::strcpy(civilian.name, "民間車両");
  civilian.weaponType = 21;
  EXPECT_EQ(BookIconIndex(civilian, pages, 1), 21);
  (void)checked;
}

}  // namespace
