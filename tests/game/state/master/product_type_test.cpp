/*
 * Checks the product types, named sets of weapons stored as bits, in their tables, data files and
 * exchange files. One slot number covers two tables: standard types from 0, the player's from 150
 * to 249. The standard table grows as slots are set, while the player's is padded to 100. Data
 * files hold a record size and raw records; exchange files put a 16-byte magic before one record,
 * and an import checks its weapons against the loaded weapon table before storing anything.
 */
#include "game/state/master/product_type.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "tests/game/state/master_data_fixture.h"

namespace {

// Writes the low byte first whatever the machine's own order: 3000 = 0x0BB8 gives B8 0B 00 00.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = char(v >> (8 * i));
  return s;
}

// Cleared first, because tests compare whole records byte by byte and stray memory would make
// equal types differ. The name is copied without a length check and must stay within 33
// characters.
NRXCProductType Named(const char* name, std::initializer_list<int> ids = {}) {
  NRXCProductType t;
  t.Clear();
  std::strcpy(t.name, name);
  for (int id : ids) t.SetWeapon(id);
  return t;
}

// Takes the record as it lies in memory, which matches the file format as long as the struct is
// exactly kProductTypeRecordSize bytes.
std::string Bytes(const NRXCProductType& t) { return std::string(reinterpret_cast<const char*>(&t), sizeof t); }

// Copies 16 bytes of the magic, so the text passed in must have at least that many.
std::string Exchange(const char* magic, const NRXCProductType& t) {
  return std::string(magic, 16) + Le32(kProductTypeRecordSize) + Bytes(t);
}

class ProductTypeTest : public MasterDataTest {
 protected:
  // Imports look weapons up in the loaded table, so it has to be filled before any test body runs.
  void SetUp() override {
    MasterDataTest::SetUp();
    // Weapons 6, 7 and 4999 exist; 7 is not in this product.
    // Whole lines: the columns after the third stay empty.
    const std::string rest(weapon_columns::kCount - 3, ',');
    WriteLines("weapon.dat", {"6,six,○" + rest, "7,seven," + rest, "4999,last,○" + rest});
    game.Master().LoadWeapons(0);
  }
  NRXCGame game;
};

TEST_F(ProductTypeTest, LoadPadAndSave) {
  std::string file = Le32(kProductTypeRecordSize);
  // Each type holds the weapon with its own number, so slot 179 proves both the record order and
  // the bit position.
  for (int i = 0; i < 30; ++i) file += Bytes(Named(("u" + std::to_string(i)).c_str(), {i}));
  WriteBytes("productutype.dat", file);
  WriteBytes("producttype.dat", Le32(kProductTypeRecordSize) + Bytes(Named("std", {6})));
  game.Master().LoadProductTypes();
  game.Master().LoadUserProductTypes();
  ASSERT_EQ(game.Master().productTypes.size(), 1u);
  ASSERT_EQ(game.Master().userProductTypes.size(), 100u);
  EXPECT_STREQ(game.Master().GetProductType(150 + 29)->name, "u29");
  EXPECT_TRUE(game.Master().GetProductType(150 + 29)->HasWeapon(29));
  // The 70 slots that the file does not fill are empty records, not null.
  EXPECT_TRUE(game.Master().GetProductType(150 + 30)->IsEmpty());
  // The standard table is not padded: with one record loaded, slot 1 gives null.
  EXPECT_EQ(game.Master().GetProductType(1), nullptr);
  EXPECT_EQ(game.Master().GetProductType(250), nullptr);
  EXPECT_EQ(game.Master().GetProductType(-1), nullptr);
  game.Master().SaveUserProductTypes();
  EXPECT_EQ(ReadBytes("productutype.dat").size(), 4u + 100u * kProductTypeRecordSize);
  game.Master().SaveProductTypes();
  // A load followed by a save gives back the same bytes.
  EXPECT_EQ(ReadBytes("producttype.dat"), Le32(kProductTypeRecordSize) + Bytes(Named("std", {6})));
  // No temporary file may be left behind by the save.
  EXPECT_FALSE(Exists("producttype.dat.tmp"));
}

TEST_F(ProductTypeTest, SimpleModeReadsItsFileAndSkipsThePlayers) {
  WriteBytes("sproducttype.dat", Le32(kProductTypeRecordSize) + Bytes(Named("simple")));
  WriteBytes("productutype.dat", Le32(kProductTypeRecordSize) + Bytes(Named("user")));
  game.Master().simpleMode = 1;
  game.Master().LoadProductTypes();
  game.Master().LoadUserProductTypes();
  EXPECT_STREQ(game.Master().GetProductType(0)->name, "simple");
  // The player's file is there but is not read in simple mode, and the 100 slots still exist.
  EXPECT_TRUE(game.Master().GetProductType(150)->IsEmpty());
  EXPECT_EQ(game.Master().userProductTypes.size(), 100u);
}

TEST_F(ProductTypeTest, DamagedRecordSizes) {
  // The size in the file sets the step between records, so 6000 bytes at 3000 make two. At size 1
  // the 500 bytes would make 500 records, and the slot limit ends the load.
  struct {
    const char* name;
    std::string bytes;
    std::size_t records;
  } cases[] = {
      {"size 0", Le32(0) + std::string(5000, 'x'), 0},
      {"negative size", Le32(uint32_t(-5)) + std::string(5000, 'x'), 0},
      {"too short", "ab", 0},
      {"larger records keep their first 2534 bytes", Le32(3000) + std::string(6000, '\0'), 2},
      {"size only", Le32(kProductTypeRecordSize), 0},
      {"tiny records are capped", Le32(1) + std::string(500, 'a'), kStandardProductTypeSlots},
  };
  for (const auto& c : cases) {
    // Emptied so that records from the case before cannot be counted.
    game.Master().productTypes.clear();
    WriteBytes("producttype.dat", c.bytes);
    game.Master().LoadProductTypes();
    EXPECT_EQ(game.Master().productTypes.size(), c.records) << c.name;
    // The last name byte must be zero whatever the file held, or reading the name would run on
    // into the bytes behind it.
    for (const auto& t : game.Master().productTypes) EXPECT_EQ(t.name[33], '\0') << c.name;
  }
}

TEST_F(ProductTypeTest, SetClearAndCopy) {
  for (int i = 0; i < 12; ++i) game.Master().SetProductType(i, Named(("s" + std::to_string(i)).c_str()));
  // With no file in the folder this makes 100 empty slots, which the copy to slot 151 needs.
  game.Master().LoadUserProductTypes();
  // Setting slot 20 in a table of 12 fills 12 to 19 with empty types, which gives 21 records.
  game.Master().SetProductType(20, Named("twenty"));
  ASSERT_EQ(game.Master().productTypes.size(), 21u);
  EXPECT_TRUE(game.Master().GetProductType(15)->IsEmpty());
  EXPECT_STREQ(game.Master().GetProductType(20)->name, "twenty");
  game.Master().SetProductType(150, Named("never"));  // not a standard slot
  EXPECT_EQ(game.Master().productTypes.size(), 21u);

  game.Master().CopyProductType(151, 20);
  EXPECT_STREQ(game.Master().GetProductType(151)->name, "twenty");
  // The copy is written to the target's file at once, without a separate save.
  EXPECT_EQ(ReadBytes("productutype.dat").size(), 4u + 100u * kProductTypeRecordSize);
  game.Master().CopyProductType(30, 20);  // slot 30 does not exist: nothing
  EXPECT_EQ(game.Master().productTypes.size(), 21u);

  game.Master().ClearProductType(3);
  EXPECT_TRUE(game.Master().GetProductType(3)->IsEmpty());
  // Clearing empties the slot but keeps its place, so all 21 records are written.
  EXPECT_EQ(ReadBytes("producttype.dat").size(), 4u + 21u * kProductTypeRecordSize);
  game.Master().ClearProductType(100);  // missing slot: no change, no file
}

TEST_F(ProductTypeTest, ExportAndImport) {
  game.Master().SetProductType(0, Named("zero", {6, 4999}));
  std::string path = Path("out.upd").string();
  EXPECT_TRUE(game.Master().ExportProductType(path.c_str(), 0));
  // The whole file is 16 + 4 + 2534 = 2554 bytes.
  EXPECT_EQ(ReadBytes("out.upd"), Exchange(kProductTypeExportMagic, Named("zero", {6, 4999})));
  // The target slot need not exist yet: the table has one record, and the import extends it to
  // slot 5.
  EXPECT_EQ(game.Master().ImportProductType(path.c_str(), 5), 1);
  EXPECT_STREQ(game.Master().GetProductType(5)->name, "zero");
  EXPECT_TRUE(game.Master().GetProductType(5)->HasWeapon(4999));

  // An empty standard slot beyond the table is 20 bytes and imports empty.
  std::string empty = Path("empty.upd").string();
  EXPECT_TRUE(game.Master().ExportProductType(empty.c_str(), 40));
  EXPECT_EQ(ReadBytes("empty.upd"), std::string(kProductTypeExportMagic, 16) + Le32(0));
  game.Master().LoadUserProductTypes();
  // Index 2 here counts within the player's table and is slot 152 elsewhere. It is filled first to
  // show that importing an empty type wipes the old one.
  game.Master().SetUserProductType(2, Named("full", {6}));
  EXPECT_EQ(game.Master().ImportProductType(empty.c_str(), 152), 1);
  EXPECT_TRUE(game.Master().GetProductType(152)->IsEmpty());
  EXPECT_FALSE(game.Master().GetProductType(152)->HasWeapon(6));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProductTypeTest, ImportByKind) {
  // Weapon 5000 is not in weapon.dat. This kind drops it before the weapon check, which would
  // otherwise refuse the file.
  NRXCProductType t = Named("kind4", {6, 4999, 5000});
  WriteBytes("k4.upd", Exchange("NRXQUORU2UPD0001", t));
  EXPECT_EQ(game.Master().ImportProductType(Path("k4.upd").c_str(), 1), 1);
  const NRXCProductType* got = game.Master().GetProductType(1);
  EXPECT_TRUE(got->HasWeapon(4999));
  EXPECT_FALSE(got->HasWeapon(5000));

  // The earlier products' numbering cannot be converted: refused by name.
  for (const char* magic : {"NRXQUORUMUPD0000", "VHK2003UPD000000", "NRXMOVALENPD0000"}) {
    // Each turn expects exactly one box, so those of the turn before have to go.
    plat::testing::ClearMessageBoxCalls();
    WriteBytes("old.upd", Exchange(magic, Named("old", {0})));
    // The result has three values: 1 for stored, 0 for a file that is missing or not recognised,
    // and -1 for one refused with a message.
    EXPECT_EQ(game.Master().ImportProductType(Path("old.upd").c_str(), 2), -1) << magic;
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(Path("old.upd").string()), std::string::npos);
    EXPECT_EQ(Boxes()[0].caption, "注意");
  }
  EXPECT_EQ(game.Master().GetProductType(2), nullptr);  // nothing stored

  WriteBytes("bad.upd", Exchange("NOT A KNOWN ONE!", t));
  EXPECT_EQ(game.Master().ImportProductType(Path("bad.upd").c_str(), 1), 0);
  EXPECT_EQ(game.Master().ImportProductType(Path("missing.upd").c_str(), 1), 0);
  // Four bytes are too few for a magic, so the file counts as unrecognised.
  WriteBytes("short.upd", "VU20");
  EXPECT_EQ(game.Master().ImportProductType(Path("short.upd").c_str(), 1), 0);
}

TEST_F(ProductTypeTest, ImportChecksTheWeapons) {
  game.Master().SetProductType(0, Named("keep", {6}));
  // Weapon 8 is not in weapon.dat at all. That refuses the whole file, even though weapon 6 is
  // known, and slot 0 keeps its type.
  WriteBytes("unknown.upd", Exchange(kProductTypeExportMagic, Named("x", {6, 8})));
  EXPECT_EQ(game.Master().ImportProductType(Path("unknown.upd").c_str(), 0), -1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "本製品に含まれていない兵器データが使用されています。");
  EXPECT_STREQ(game.Master().GetProductType(0)->name, "keep");

  plat::testing::ClearMessageBoxCalls();
  // Weapon 7 is in weapon.dat but lacks the mark in the third column, so the import shows a notice
  // and still goes through.
  WriteBytes("retired.upd", Exchange(kProductTypeExportMagic, Named("r", {6, 7})));
  EXPECT_EQ(game.Master().ImportProductType(Path("retired.upd").c_str(), 0), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "本製品に登場しない兵器は自動的に除外されます。");
  EXPECT_TRUE(game.Master().GetProductType(0)->HasWeapon(7));  // stored unchanged

  // A name without terminator and an oversized record stay inside the record.
  NRXCProductType raw = Named("", {6});
  std::memset(raw.name, 'N', sizeof raw.name);
  // The stated size is true: 2534 bytes of record and 1466 of filler make 4000. The filler must be
  // skipped, not copied.
  WriteBytes("raw.upd", std::string(kProductTypeExportMagic, 16) + Le32(4000) + Bytes(raw) + std::string(1466, 'z'));
  EXPECT_EQ(game.Master().ImportProductType(Path("raw.upd").c_str(), 0), 1);
  // All 34 name bytes were N; the last one gives way to the terminator, which leaves 33.
  EXPECT_EQ(std::strlen(game.Master().GetProductType(0)->name), 33u);
}

TEST_F(ProductTypeTest, FailedExportIsReportedAsFailed) {
  game.Master().SetProductType(0, Named("zero"));
  // The parent folder does not exist, so opening the file for writing fails.
  std::string path = Path("no/such/folder/x.upd").string();
  EXPECT_FALSE(game.Master().ExportProductType(path.c_str(), 0));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "ファイルのオープンに失敗しました");
}

// The magic selects the kind of file by number, and -1 stands for an unknown one. The last two
// differ in their final digit alone, so the comparison has to reach the sixteenth character.
TEST(ProductTypeMagic, Kinds) {
  EXPECT_EQ(ProductTypeMagicKind("NRXQUORU2DXUPD01"), 7);
  EXPECT_EQ(ProductTypeMagicKind("VH2004UPD0000001"), 6);
  EXPECT_EQ(ProductTypeMagicKind("VU2005DOV0000001"), 11);
  EXPECT_EQ(ProductTypeMagicKind("VU2005DOV0000002"), -1);
}

}  // namespace
