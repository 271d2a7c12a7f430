/*
 * Checks the run-length unpacker by itself and then ktCFlinkArchive on small archives built byte
 * by byte. The builders produce the two layouts, one with a directory of fixed records and one
 * with a table of offsets to chunked entries, and the fixture writes them to a temporary folder
 * for the reader to open. Damaged variants are made by overriding or patching single numbers in
 * otherwise correct archives. After most refusals a good entry is read from the same object to
 * show that it still works.
 */
#include "classlib/flink_archive.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

struct RleCase {
  const char* name;
  int method;
  Bytes input;
  Bytes output;
};

// GoogleTest finds this by overload and prints the case name instead of dumping the bytes.
void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

class FlinkRle : public testing::TestWithParam<RleCase> {};

TEST_P(FlinkRle, UnpacksAndCounts) {
  const RleCase& c = GetParam();
  // A null output makes the call count only; the second call must write exactly that many bytes.
  int counted = FlinkUnpackRle(nullptr, c.input.data(), c.method, int(c.input.size()));
  ASSERT_EQ(counted, int(c.output.size()));
  // Four spare bytes of 0xEE follow the expected output, so a write beyond the count shows up as a
  // changed value.
  Bytes out(c.output.size() + 4, 0xEE);
  EXPECT_EQ(FlinkUnpackRle(out.data(), c.input.data(), c.method, int(c.input.size())), counted);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + counted), c.output);
  // Nothing is written past the counted size.
  for (size_t i = size_t(counted); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
}

// Two equal values in a row mark a run, and the count after them is the run's total length: 41 41
// 05 gives five bytes of 41. Counts 0 and 1 still leave the one value already put out. After a run
// the comparison starts anew, so in 07 07 02 07 the last 07 is a plain value. Method 1 does the
// same with 16-bit little-endian values and counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlinkRle,
    testing::Values(
        RleCase{"RunOfFive", 0, {0x41, 0x41, 0x05, 0x42}, {0x41, 0x41, 0x41, 0x41, 0x41, 0x42}},
        RleCase{"CountOneAddsNothing", 0, {0x41, 0x41, 0x01, 0x42}, {0x41, 0x42}},
        RleCase{"CountZeroAddsNothing", 0, {0x41, 0x41, 0x00, 0x42}, {0x41, 0x42}},
        RleCase{"NoRuns", 0, {0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
        RleCase{"RunThenSameValueStartsAfresh", 0, {0x07, 0x07, 0x02, 0x07}, {0x07, 0x07, 0x07}},
        RleCase{"MarkerWithoutCountEndsInput", 0, {0x41, 0x42, 0x42}, {0x41, 0x42}},
        RleCase{"RunAtEnd", 0, {0x00, 0x00, 0x03}, {0x00, 0x00, 0x00}},
        RleCase{"Empty", 0, {}, {}},
        RleCase{"SixteenBitRun", 1, {0x02, 0x01, 0x02, 0x01, 0x03, 0x00}, {0x02, 0x01, 0x02, 0x01, 0x02, 0x01}},
        RleCase{"SixteenBitOddTailIgnored", 1, {0x34, 0x12, 0x78, 0x56, 0x99}, {0x34, 0x12, 0x78, 0x56}},
        RleCase{"SixteenBitMarkerWithoutCount", 1, {0x01, 0x00, 0x01, 0x00}, {0x01, 0x00}}),
    [](const testing::TestParamInfo<RleCase>& info) { return std::string(info.param.name); });

TEST(FlinkRleLimits, HugeRunsAreCountedWithoutOverflow) {
  // Each 6-byte triple of method 1 makes 65535 values: 131070 bytes.
  Bytes input;
  for (int i = 0; i < 20000; ++i) input.insert(input.end(), {BYTE(i), BYTE(i >> 8), BYTE(i), BYTE(i >> 8), 0xFF, 0xFF});
  // The total is 2,621,400,000 bytes, which fits the 64-bit size but exceeds the largest int,
  // 2,147,483,647. The int version therefore reports -1 rather than a wrapped number.
  EXPECT_EQ(FlinkUnpackedSize(input.data(), 1, input.size()), uint64_t(20000) * 131070);
  EXPECT_EQ(FlinkUnpackRle(nullptr, input.data(), 1, int(input.size())), -1);
  EXPECT_EQ(FlinkUnpackRle(nullptr, input.data(), 7, int(input.size())), -1);
}

// Builders of small archives in both layouts.
void Put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// Gives the 16-byte file head, zero-padded after the text; a text longer than 16 characters would
// overrun the buffer.
Bytes Head(const char* text) {
  Bytes b(16, 0);
  std::memcpy(b.data(), text, std::strlen(text));
  return b;
}

struct DirEntry {
  BYTE method;
  uint32_t unpacked;
  Bytes data;
  // Overrides to make lying directories; 0xFFFFFFFF = the true value.
  uint32_t packedOverride = 0xFFFFFFFF;
  uint32_t offsetOverride = 0xFFFFFFFF;
};

// The head is followed by the entry count at 16 and 16-byte records from 20, holding the method at
// +0, unpacked size at +4, packed size at +8 and data offset at +12. With two entries the data
// begins at 20 + 32 = 52.
Bytes DirectoryArchive(const std::vector<DirEntry>& entries) {
  Bytes b = Head(kFlink1Signature);
  Put32(b, 16, uint32_t(entries.size()));
  size_t data = 20 + 16 * entries.size();
  b.resize(data);
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& e = entries[i];
    size_t at = 20 + 16 * i;
    b[at] = e.method;
    Put32(b, at + 4, e.unpacked);
    Put32(b, at + 8, e.packedOverride != 0xFFFFFFFF ? e.packedOverride : uint32_t(e.data.size()));
    // The current end of the buffer is this entry's offset, because its data is appended only
    // afterwards.
    Put32(b, at + 12, e.offsetOverride != 0xFFFFFFFF ? e.offsetOverride : uint32_t(b.size()));
    b.insert(b.end(), e.data.begin(), e.data.end());
  }
  return b;
}

struct Chunk {
  BYTE method;
  Bytes data;
};

// A table of one more offset than there are entries follows the head, so entry i runs from slot i
// to slot i + 1, and an empty entry has two equal slots. With two entries the table takes 12 bytes
// and the first entry begins at 28.
Bytes ChunkedArchive(const std::vector<std::vector<Chunk>>& entries) {
  Bytes b = Head(kFlink2Signature);
  size_t table = 16;
  b.resize(table + 4 * (entries.size() + 1));
  for (size_t i = 0; i < entries.size(); ++i) {
    Put32(b, table + 4 * i, uint32_t(b.size()));
    for (const Chunk& c : entries[i]) {
      // The three-byte chunk head is a 16-bit little-endian length, which leaves out the head
      // itself, and then the method.
      b.push_back(BYTE(c.data.size()));
      b.push_back(BYTE(c.data.size() >> 8));
      b.push_back(c.method);
      b.insert(b.end(), c.data.begin(), c.data.end());
    }
  }
  Put32(b, table + 4 * entries.size(), uint32_t(b.size()));
  return b;
}

class FlinkArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("flink_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const Bytes& bytes, const char* name = "pictures.dat") {
    std::filesystem::path p = dir_ / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the path is handed to a reader.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }

  Bytes Entry(ktCFlinkArchive& archive, int index) {
    BYTE* out = nullptr;
    int size = archive.ReadEntry(index, &out);
    EXPECT_GE(size, 0);
    // Copying the bytes keeps the result independent of later reads from the archive. For size 0
    // the pointer isn't used and stays null.
    return size > 0 ? Bytes(out, out + size) : Bytes();
  }

  // The code of the ktCFileError that reading `index` throws, or -1 when none.
  int ErrorCode(ktCFlinkArchive& archive, int index) {
    const ktCErrorPtr e = wgtest::TryError([&] {
      BYTE* out = nullptr;
      archive.ReadEntry(index, &out);
    });
    if (e) {
      EXPECT_NE(dynamic_cast<ktCFileError*>(e.get()), nullptr);
      return e->Code();
    }
    return -1;
  }

  std::filesystem::path dir_;
};

TEST_F(FlinkArchiveTest, SignatureDecidesTheKind) {
  struct Case {
    Bytes head;
    int kind;
  };
  Bytes v1Extra = Head(kFlink1Signature);
  // Only byte 13 differs from an accepted head, so matching the first 13 bytes isn't enough.
  v1Extra[13] = '1';
  Bytes unpadded(kFlink1Signature, kFlink1Signature + 13);
  unpadded.insert(unpadded.end(), {'X', 'Y', 'Z'});
  const Case cases[] = {
      {Head(kFlink2Signature), kFlinkKindChunked},
      {Head(kFlink1Signature), kFlinkKindDirectory},
      {v1Extra, kFlinkKindNone},
      {unpadded, kFlinkKindNone},
      {Head("FLINK2 ver.0"), kFlinkKindNone},
      {Head("BM"), kFlinkKindNone},
      {Bytes{'F', 'L'}, kFlinkKindNone},
  };
  int n = 0;
  for (const Case& c : cases) {
    ktCFlinkArchive archive(Write(c.head, ("h" + std::to_string(n++)).c_str()).c_str());
    EXPECT_EQ(archive.Kind(), c.kind) << n;
    EXPECT_EQ(archive.ReadSignature(), c.kind) << n;
  }
}

TEST_F(FlinkArchiveTest, NotAnArchiveDeliversNothing) {
  ktCFlinkArchive archive(Write(Head("BM not flink")).c_str());
  BYTE sentinel = 0;
  // The pointer starts at a known address to show that a file of no known kind leaves it alone,
  // besides returning 0.
  BYTE* out = &sentinel;
  EXPECT_EQ(archive.ReadEntry(0, &out), 0);
  EXPECT_EQ(out, &sentinel);
}

TEST_F(FlinkArchiveTest, MissingFileThrowsOpenErrorWithPath) {
  std::string path = (dir_ / "absent.dat").string();
  const ktCErrorPtr e = wgtest::CatchError([&] { ktCFlinkArchive archive(path.c_str()); });
  ASSERT_NE(e, nullptr) << "opened a missing file";
  EXPECT_EQ(e->Code(), 0);
  EXPECT_EQ(std::string(e->Caption()), path);
}

TEST_F(FlinkArchiveTest, DirectoryLayoutDeliversEveryMethod) {
  Bytes bitmap = {'B', 'M', 1, 2, 3, 4, 5};
  // Method 9 delivers its bytes as stored, 0 and 1 unpack 8-bit and 16-bit runs. The entries are
  // read out of order, so nothing may depend on the file position left by the previous read.
  ktCFlinkArchive archive(Write(DirectoryArchive({
                                    {9, 7, bitmap},
                                    {0, 6, {0x41, 0x41, 0x05, 0x42}},
                                    {1, 6, {0x02, 0x01, 0x02, 0x01, 0x03, 0x00}},
                                }))
                              .c_str());
  ASSERT_EQ(archive.Kind(), kFlinkKindDirectory);
  EXPECT_EQ(Entry(archive, 1), (Bytes{0x41, 0x41, 0x41, 0x41, 0x41, 0x42}));
  EXPECT_EQ(Entry(archive, 0), bitmap);
  EXPECT_EQ(Entry(archive, 2), (Bytes{0x02, 0x01, 0x02, 0x01, 0x02, 0x01}));
  // Entries can be read again in any order.
  EXPECT_EQ(Entry(archive, 0), bitmap);
}

TEST_F(FlinkArchiveTest, ChunkedLayoutJoinsStoredAndPackedChunks) {
  ktCFlinkArchive archive(Write(ChunkedArchive({
                                    {{7, {0x61, 0x62, 0x63}}, {0, {0x41, 0x41, 0x05, 0x42}}},
                                    {{1, {0x34, 0x12, 0x34, 0x12, 0x02, 0x00}}},
                                }))
                              .c_str());
  ASSERT_EQ(archive.Kind(), kFlinkKindChunked);
  // Three stored bytes from the method 7 chunk and six unpacked ones from the method 0 chunk join
  // into nine.
  EXPECT_EQ(Entry(archive, 0), (Bytes{0x61, 0x62, 0x63, 0x41, 0x41, 0x41, 0x41, 0x41, 0x42}));
  EXPECT_EQ(Entry(archive, 1), (Bytes{0x34, 0x12, 0x34, 0x12}));
}

TEST_F(FlinkArchiveTest, EmptyChunkedEntryHasNoBytes) {
  ktCFlinkArchive archive(Write(ChunkedArchive({{}, {{7, {1, 2}}}})).c_str());
  EXPECT_EQ(Entry(archive, 0), Bytes());
  EXPECT_EQ(Entry(archive, 1), (Bytes{1, 2}));
}

// Archives whose numbers point outside the file or promise other sizes than
// their data gives are refused with a file error, and the archive stays usable.
TEST_F(FlinkArchiveTest, LyingDirectoryArchivesAreRefused) {
  const Bytes packed = {0x41, 0x41, 0xFF, 0x42};  // 256 bytes unpacked
  struct Case {
    const char* what;
    DirEntry entry;
    int index;
  };
  // The wrapping case needs 64-bit arithmetic or a careful order of checks: the second entry's
  // data lies at 55, and 55 + 0xFFFFFFF0 in 32 bits is 39, which looks as if it were inside the
  // 57-byte file.
  const Case cases[] = {
      {"index past the directory", {9, 2, {1, 2}}, 5},
      {"negative index", {9, 2, {1, 2}}, -1},
      {"data offset past the end", {9, 2, {1, 2}, 0xFFFFFFFF, 4000}, 1},
      {"packed size past the end", {9, 2, {1, 2}, 1000}, 1},
      {"packed size wraps the offset", {9, 2, {1, 2}, 0xFFFFFFF0}, 1},
      {"understated unpacked size", {0, 16, packed}, 1},
      {"overstated unpacked size", {0, 1000, packed}, 1},
      {"stored entry promising more than stored", {9, 100, {1, 2, 3}}, 1},
      {"absurd unpacked size", {9, 0xFFFFFFFF, {1, 2, 3}}, 1},
  };
  for (const Case& c : cases) {
    ktCFlinkArchive archive(Write(DirectoryArchive({{9, 3, {7, 8, 9}}, c.entry}), "lie.dat").c_str());
    // -1 would mean that nothing was thrown, and 0 is the code of a failed open, so a value of at
    // least 1 excludes both.
    EXPECT_GE(ErrorCode(archive, c.index), 1) << c.what;
    EXPECT_EQ(Entry(archive, 0), (Bytes{7, 8, 9})) << c.what;
  }
}

TEST_F(FlinkArchiveTest, LyingChunkedArchivesAreRefused) {
  // Entry 2 lies; entry 0 stays readable (slot i holds the start of entry i
  // and the end of entry i - 1).
  Bytes good = ChunkedArchive({{{7, {7, 8, 9}}}, {{7, {5}}}, {{7, {1, 2, 3, 4}}}});
  const size_t lyingStart = 16 + 8;
  const size_t lyingEnd = 16 + 12;
  struct Case {
    const char* what;
    size_t slot;
    uint32_t value;
    int index;
  };
  // Entry 2 needs all seven bytes from 42 to 49. An end of 48 cuts its chunk by one byte, and a
  // start of 47 leaves two bytes for a three-byte chunk head. Slot 0 means that the archive isn't
  // patched and only the index is wrong.
  const Case cases[] = {
      {"end before start", lyingEnd, 10, 2},
      {"end past the file", lyingEnd, 5000, 2},
      {"start past the file", lyingStart, 6000, 2},
      {"chunk crossing the entry's end", lyingEnd, uint32_t(good.size() - 1), 2},
      {"chunk head cut short", lyingStart, uint32_t(good.size() - 2), 2},
      {"table past the file", 0, 0, 400},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.slot) Put32(b, c.slot, c.value);
    ktCFlinkArchive archive(Write(b, "lie.dat").c_str());
    EXPECT_GE(ErrorCode(archive, c.index), 1) << c.what;
    EXPECT_EQ(Entry(archive, 0), (Bytes{7, 8, 9})) << c.what;
  }
}

TEST_F(FlinkArchiveTest, ChunkLengthPastEntryIsRefused) {
  // A chunk that claims 300 bytes in an entry of 5.
  Bytes b = ChunkedArchive({{{7, {1, 2}}}});
  // One entry has a two-slot table of 8 bytes, so its chunk length sits at 24 and 25; 0x012C is
  // 300.
  b[16 + 8] = 0x2C;
  b[16 + 9] = 0x01;
  ktCFlinkArchive archive(Write(b).c_str());
  EXPECT_GE(ErrorCode(archive, 0), 1);
}

}  // namespace
