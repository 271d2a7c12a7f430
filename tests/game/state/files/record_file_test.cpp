/*
 * Checks how records are stored in files: a four-byte size word, low byte first, followed by one
 * record or a block of equal records. The tests write a file through the record classes or as raw
 * bytes in the fixture's temporary path, then read it back through ktCFile. The size word rules
 * the reading: a smaller size is an older record whose missing fields become zero, while an
 * impossible size or a short file raises a size error before the target object is touched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "classlib/file.h"
#include "game/state/game_progress.h"
#include "game/state/files/record_file.h"
#include "game/state/troops/building.h"
#include "game/state/troops/troop.h"
#include "tests/support/expect_error.h"

namespace {

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time from sharing one file.
    path_ = std::filesystem::temp_directory_path() / ("wg_records_" + std::to_string(::getpid()) + ".bin");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  void WriteRaw(const std::vector<uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before anything reads them. Opening it also cuts off whatever the file held before.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> ReadRaw() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Path() const { return path_.string(); }

  // Reading must throw a size error; returns its code.
  template <class F>
  int ReadError(F&& read) {
    ktCFile file(Path().c_str(), ktCFile::kRead);
    const ktCErrorPtr e = wgtest::TryError([&] { read(file); });
    // -1 stands for a read that raised nothing, so a missing error fails the comparison with
    // kSize.
    return e ? e->Code() : -1;
  }

  std::filesystem::path path_;
};

std::vector<uint8_t> SizeWord(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace

TEST_F(RecordFileTest, ProgressWriteThenReadIsByteExact) {
  std::mt19937 rng(5);
  std::vector<uint8_t> image(nrxc::kProgressRecordSize);
  for (auto& b : image) b = static_cast<uint8_t>(rng());
  NRXCGameProgress progress;
  progress.FromBytes(image.data(), image.size());
  {
    ktCFile file(Path().c_str(), ktCFile::kCreate);
    progress.Write(file);
    // Closed before ReadRaw() opens the same path, so that all bytes have been written out.
    file.Close();
  }
  const auto raw = ReadRaw();
  ASSERT_EQ(raw.size(), 4 + nrxc::kProgressRecordSize);
  // 2602 is 0x0A2A, so the file starts with 2A 0A 00 00.
  EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 4), SizeWord(2602));
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 4, raw.end()), image);

  NRXCGameProgress back;
  ktCFile file(Path().c_str(), ktCFile::kRead);
  back.Read(file);
  std::vector<uint8_t> again(nrxc::kProgressRecordSize);
  back.ToBytes(again.data());
  EXPECT_EQ(again, image);
}

TEST_F(RecordFileTest, TroopBlockOfAnOlderShorterSize) {
  // Two troops written by a version whose record ended at byte 150.
  std::vector<uint8_t> bytes = SizeWord(150);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 150; ++j) bytes.push_back(static_cast<uint8_t>(j + i));
  WriteRaw(bytes);
  NRXCTroop troops[2];
  // A leftover value that the read must clear, because the troop number lies beyond byte 150.
  troops[1].troopNumber = 77;
  ktCFile file(Path().c_str(), ktCFile::kRead);
  // The reader must step by the stored 150 bytes, not by the current record size passed in;
  // otherwise the second troop would start at the wrong byte.
  nrxc::ReadRecordBlock(file, troops, 2, nrxc::kTroopRecordSize);
  EXPECT_EQ(troops[0].weaponId, 36 | (37 << 8));
  // Byte j of troop i holds j + i, so the weapon id at bytes 36 and 37 of the second troop is 37
  // and 38. Byte 149, the last one stored, gives 150.
  EXPECT_EQ(troops[1].weaponId, 37 | (38 << 8));
  EXPECT_EQ(troops[1].slotReload[4], 149 + 1);
  EXPECT_EQ(troops[1].destroyedMark, 0);
  EXPECT_EQ(troops[1].troopNumber, 0);
  EXPECT_EQ(troops[1].distinction, 0);
}

TEST_F(RecordFileTest, BuildingBlockRoundTrip) {
  NRXCBuilding out[3];
  for (int i = 0; i < 3; ++i) {
    out[i].col = 250 - i;
    // Rows 0, -1 and -2 show that the sign survives the trip.
    out[i].row = -i;
    out[i].garrison[5] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(999 - i)};
    out[i].linkFlags = 3;
  }
  {
    ktCFile file(Path().c_str(), ktCFile::kCreate);
    nrxc::WriteRecordBlock(file, out, 3, nrxc::kBuildingRecordSize);
    file.Close();
  }
  // One size word serves the whole block, not one for each record.
  EXPECT_EQ(ReadRaw().size(), 4 + 3 * nrxc::kBuildingRecordSize);
  NRXCBuilding in[3];
  ktCFile file(Path().c_str(), ktCFile::kRead);
  nrxc::ReadRecordBlock(file, in, 3, nrxc::kBuildingRecordSize);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(in[i].col, 250 - i);
    EXPECT_EQ(in[i].row, -i);
    EXPECT_EQ(in[i].garrison[5].index, 999 - i);
    EXPECT_EQ(in[i].linkFlags, 3);
  }
}

TEST_F(RecordFileTest, DamagedBlocksAreRefusedBeforeAnythingIsTaken) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"size word above the record", [] {
         auto b = SizeWord(2603);
         // All 2603 bytes are present, so only the size word, one above the record, can be the
         // reason for the refusal.
         b.resize(4 + 2603);
         return b;
       }()},
      {"size word 0", SizeWord(0)},
      {"file ends inside the record", [] {
         auto b = SizeWord(2602);
         b.resize(4 + 1000);
         return b;
       }()},
      {"no size word", {1, 2}},
      {"huge size word", SizeWord(0xFFFFFFFF)},
  };
  for (const Case& c : cases) {
    WriteRaw(c.bytes);
    NRXCGameProgress progress;
    progress.turn = 12;
    EXPECT_EQ(ReadError([&](ktCFile& f) { progress.Read(f); }), ktCFileError::kSize) << c.what;
    // The turn set before the read must survive, so size and length have to be checked before any
    // field is filled.
    EXPECT_EQ(progress.turn, 12) << c.what;
  }
}
