/*
 * Tests the table of hex labels and the pictures attached to them. An entry names a picture by
 * number, a reference with that number gives its size, and the bytes come from one shared block.
 * The tests cover lookup by hex, writing and reading in two version layouts, and the refusal of
 * bad headers.
 */
#include <gtest/gtest.h>

#include "game/state/files/byte_stream.h"
#include "game/state/map/hex_label_table.h"
#include "tests/support/expect_error.h"

namespace {

TEST(HexLabelTable, CountsRunToTheLastEntryInUse) {
  NRXCHexLabelTable t;
  EXPECT_EQ(t.UsedCount(), 0);
  t.GetEntry(499)->Set("峠", 3, 4);
  EXPECT_EQ(t.UsedCount(), 500);
  nrxc::ByteWriter out;
  t.Write(out);
  // An 8-byte header, 500 entries of 62 bytes although just the last is filled, and 8 more bytes
  // for the empty reference list.
  EXPECT_EQ(out.Data().size(), 8u + 500 * 62 + 8);
}

TEST(HexLabelTable, AnEntryWithOnlyAPictureIsInUseAndFindsItsPicture) {
  NRXCHexLabelTable t;
  t.GetEntry(0)->Set("", 6, 2);
  t.GetEntry(0)->SetPictureNumber(7);
  t.GetReference(0)->number = 3;
  t.GetReference(0)->size = 2;
  t.GetReference(1)->number = 7;
  t.GetReference(1)->size = 3;
  // The block holds the first picture whole and the second only in part.
  const std::vector<uint8_t> block = {1, 2, 3, 4};
  t.SetPictures(&block);
  EXPECT_EQ(t.FindAt(6, 2), 0);
  // Picture 7 starts after the 2 bytes of picture 3 and needs 3 more, 5 in all, but the block has
  // 4.
  EXPECT_EQ(t.PictureAt(6, 2), nullptr);
  const std::vector<uint8_t> whole = {1, 2, 3, 4, 5};
  t.SetPictures(&whole);
  ASSERT_NE(t.PictureAt(6, 2), nullptr);
  EXPECT_EQ(*t.PictureAt(6, 2), (std::vector<uint8_t>{3, 4, 5}));
  EXPECT_TRUE(t.HasPictureAt(6, 2));
  EXPECT_EQ(t.PictureAt(1, 1), nullptr);
}

TEST(HexLabelTable, WrittenAndReadInEveryVersionLayout) {
  NRXCHexLabelTable t;
  t.GetEntry(1)->Set("北岬", 1, 2);
  t.GetEntry(1)->SetGoal(true);
  t.GetEntry(1)->SetPictureNumber(5);
  t.GetReference(0)->number = 5;
  t.GetReference(0)->data = {9, 8, 7};
  for (int version : {1, 5}) {
    nrxc::ByteWriter out;
    t.Write(out, version);
    NRXCHexLabelTable back;
    nrxc::ByteReader in(out.Data());
    back.Read(in, version, nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(back.GetEntry(1)->IsGoal());
    ASSERT_NE(back.PictureAt(1, 2), nullptr) << version;
    EXPECT_EQ(*back.PictureAt(1, 2), (std::vector<uint8_t>{9, 8, 7}));
  }
  // Not embedded: the pictures come from the map's own file.
  nrxc::ByteWriter out;
  t.Write(out);
  std::vector<uint8_t> image = out.Data();
  // Skips the header, two entries (entry 1 is the last in use), the reference header and one
  // 12-byte reference, which gives byte 152. Clearing the flag there and cutting after its 4 bytes
  // removes the embedded picture, so the callback has to supply it.
  const size_t flag = 8 + 2 * 62 + 8 + 12;
  image[flag] = 0;
  image.resize(flag + 4);
  NRXCHexLabelTable back;
  nrxc::ByteReader in(image);
  back.Read(in, 5, [] { return std::vector<uint8_t>{4, 4, 4}; });
  ASSERT_NE(back.PictureAt(1, 2), nullptr);
  EXPECT_EQ(*back.PictureAt(1, 2), (std::vector<uint8_t>{4, 4, 4}));
}

TEST(HexLabelTable, OversizedCountsAndRecordsAreRefused) {
  struct Case {
    uint32_t size, count;
  };
  for (const Case& c : {Case{63, 1}, Case{62, 1001}}) {
    nrxc::ByteWriter out;
    out.U32(c.size);
    out.U32(c.count);
    // 1001 entries of 62 bytes need 62062 bytes, so the data is long enough and running out of
    // input cannot be what causes the refusal.
    out.Zeros(100000);
    NRXCHexLabelTable t;
    nrxc::ByteReader in(out.Data());
    EXPECT_TRUE(wgtest::TryError([&] { t.Read(in, 5, nullptr); })) << c.size << " " << c.count;
  }
}

}  // namespace
