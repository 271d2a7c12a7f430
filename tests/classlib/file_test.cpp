/*
 * Exercises ktCFile against real files in a temporary folder: opening modes, short reads, error
 * codes and above all the whole-file save. A save opened with kCreate writes to a temporary file
 * beside the target, and the target changes only on Close, on normal destruction or through
 * CloseStaged followed by ReplaceWithTemporary. Counting the folder's entries shows whether a
 * temporary file was left behind.
 */
#include "classlib/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/kernel/codepage.h"
#include "support/expect_error.h"
#include "support/temp_dir.h"
#include "tests/support/expect_error.h"

namespace {

struct Files : testing::Test {
  wgtest::TempDir dir;
  // Paths go to ktCFile in code page 932 with a backslash, while the folder itself is known in
  // UTF-8.
  std::string Path(const char* relative) { return plat::Utf8ToCp932(dir.path()) + "\\" + relative; }
  size_t EntryCount() {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
    return n;
  }
};

TEST_F(Files, ReadModeOnAMissingFileThrowsOpenErrorWithThePath) {
  const std::string path = Path("missing.dat");
  const ktCErrorPtr error = wgtest::CatchError([&] { ktCFile file(path.c_str(), ktCFile::kRead); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->Code(), ktCFileError::kOpen);
  EXPECT_STREQ(error->Caption(), path.c_str());
  EXPECT_NE(dynamic_cast<ktCFileError*>(error.get()), nullptr);
}

TEST_F(Files, AppendModeOnAMissingFileCreatesIt) {
  {
    ktCFile file(Path("new.dat").c_str(), ktCFile::kAppend);
    file.Write("ab", 2);
  }
  EXPECT_EQ(dir.Read("new.dat"), "ab");
}

TEST_F(Files, ReadPastTheEndSucceedsFillsWhatThereIsAndSaysSo) {
  dir.Write("ten.dat", "0123456789");
  // The file was written as ten.dat; opening it in capitals shows that names are matched without
  // regard to case.
  ktCFile file(Path("TEN.DAT").c_str(), ktCFile::kRead);
  char buffer[100];
  std::memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(file.Read(buffer, 100), 10u);
  EXPECT_TRUE(file.WasShort());
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(buffer[10], '#') << "the rest stays untouched";
  EXPECT_EQ(file.Read(buffer, 4), 0u);
  EXPECT_TRUE(file.WasShort());
  // A successful seek back from the end gives four full bytes, and the short flag must then clear
  // rather than stick.
  EXPECT_EQ(file.Seek(2, FILE_BEGIN), 2u);
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_FALSE(file.WasShort());
  EXPECT_EQ(file.GetSize(), 10u);
}

TEST_F(Files, FailingCallsThrowTheirCodes) {
  dir.Write("r.dat", "abc");
  ktCFile file(Path("r.dat").c_str(), ktCFile::kRead);
  // Returns the code of the error a call throws, or -1 when it throws none. These errors carry an
  // empty caption, unlike a failed open, which names the path.
  auto codeOf = [](auto&& call) {
    if (const ktCErrorPtr error = wgtest::TryError(call)) {
      EXPECT_STREQ(error->Caption(), "");
      return error->Code();
    }
    return -1;
  };
  EXPECT_EQ(codeOf([&] { file.Write("x", 1); }), ktCFileError::kWrite);
  EXPECT_EQ(codeOf([&] { file.Seek(-10, FILE_BEGIN); }), ktCFileError::kSeek);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  char c;
  EXPECT_EQ(codeOf([&] { file.Read(&c, 1); }), ktCFileError::kRead);
  EXPECT_EQ(codeOf([&] { file.GetSize(); }), ktCFileError::kSize);
  file.Close();  // closing a closed file does nothing
}

TEST_F(Files, WholeFileSaveReplacesTheOldFileOnlyWhenClosed) {
  dir.Write("save.k5n", "old contents");
  ktCFile file(Path("SAVE.K5N").c_str(), ktCFile::kCreate);
  file.Write("new", 3);
  EXPECT_EQ(dir.Read("save.k5n"), "old contents") << "the old file stays whole while saving";
  file.Close();
  EXPECT_EQ(dir.Read("save.k5n"), "new");
  EXPECT_EQ(EntryCount(), 1u) << "no temporary file is left";
}

TEST_F(Files, SaveAbandonedByAnErrorKeepsTheOldFile) {
  dir.Write("save.k5n", "old contents");
  // The throw unwinds through the open file, so its destructor runs with an exception in flight
  // and must drop the half-written data. The next test leaves the same kind of scope normally and
  // expects the data to be kept.
  wgtest::CatchError([&] {
    ktCFile file(Path("save.k5n").c_str(), ktCFile::kCreate);
    file.Write("half", 4);
    throw new ktCError(0, nullptr);
  });
  EXPECT_EQ(dir.Read("save.k5n"), "old contents");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Files, SaveDestroyedNormallyIsKept) {
  {
    ktCFile file(Path("fresh.dat").c_str(), ktCFile::kCreate);
    file.Write("data", 4);
  }
  EXPECT_EQ(dir.Read("fresh.dat"), "data");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Files, LeftoversOfInterruptedSavesNeitherBlockNorStay) {
  dir.Write("save.k5n", "old");
  // The name the next save would take, seen while one is in progress.
  std::string inProgress;
  {
    ktCFile probe(Path("save.k5n").c_str(), ktCFile::kCreate);
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != "save.k5n") inProgress = e.path().filename().string();
    // Discard gives up the probe without touching save.k5n; only the temporary name it used is
    // wanted.
    probe.Discard();
  }
  ASSERT_TRUE(ktCFile::IsTemporaryNameOf(inProgress, "save.k5n")) << inProgress;
  const size_t dash = inProgress.rfind('-');
  const std::string prefix = inProgress.substr(0, dash + 1);
  // The name ends in a hexadecimal number after the last dash, and stoul stops at the dot. From a
  // name ending in "-a.tmp" it reads 10, so next is 11 and the first leftover below ends in
  // "-b.tmp".
  const unsigned next = static_cast<unsigned>(std::stoul(inProgress.substr(dash + 1), nullptr, 16)) + 1;
  // Killed saves of this and of an earlier run left files under the next
  // names and under names of another process.
  for (unsigned n = next; n < next + 5; ++n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x.tmp", n);
    dir.Write(prefix + hex, "half");
  }
  dir.Write("SAVE.K5N.~1f-0.tmp", "half");
  // Not ours: kept.
  dir.Write("save.k5n.~notes.tmp", "n");
  dir.Write("other.k5n.~1f-0.tmp", "o");
  dir.Write("save.k5n.bak", "b");
  {
    ktCFile file(Path("save.k5n").c_str(), ktCFile::kCreate);
    file.Write("new", 3);
    file.Close();
  }
  EXPECT_EQ(dir.Read("save.k5n"), "new");
  std::set<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) left.insert(e.path().filename().string());
  // Both the leftovers with this run's prefix and the one in capitals are gone. The survivors
  // either lack the number pair after the tilde or belong to another target.
  EXPECT_EQ(left, (std::set<std::string>{"save.k5n", "save.k5n.~notes.tmp", "other.k5n.~1f-0.tmp", "save.k5n.bak"}));
}

TEST_F(Files, TemporaryNamesOfASave) {
  // A temporary name is the target, then ".~", two non-empty hexadecimal numbers joined by a dash,
  // and ".tmp", in either case. The false rows break one part at a time, such as the missing dash
  // in "~1f0" or the non-hexadecimal g in "~1g".
  const struct {
    const char* candidate;
    bool ours;
  } cases[] = {
      {"a.sav.~1f-0.tmp", true},    {"A.SAV.~1F-a.TMP", true},   {"a.sav.~1f0.tmp", false},
      {"a.sav.~-0.tmp", false},     {"a.sav.~1f-.tmp", false},   {"a.sav.~1g-0.tmp", false},
      {"a.sav.1f-0.tmp", false},    {"b.sav.~1f-0.tmp", false},  {"a.sav.~1f-0.tmpx", false},
      {"a.sav.x.~1f-0.tmp", false}, {"a.sav", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ktCFile::IsTemporaryNameOf(c.candidate, "a.sav"), c.ours) << c.candidate;
}

TEST_F(Files, StagedSaveLeavesTheOldFileUntilReplaced) {
  dir.Write("save.k5n", "old");
  ktCFile file(Path("save.k5n").c_str(), ktCFile::kCreate);
  file.Write("new", 3);
  // CloseStaged closes the file but puts off the replacement, so old and new exist side by side,
  // hence the two entries, until the caller swaps them.
  const std::string temp = file.CloseStaged();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(dir.Read("save.k5n"), "old");
  EXPECT_EQ(EntryCount(), 2u);
  ASSERT_TRUE(ktCFile::ReplaceWithTemporary(temp, Path("save.k5n")));
  EXPECT_EQ(dir.Read("save.k5n"), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Files, SaveIntoAMissingFolderFailsAtOpen) {
  const ktCErrorPtr error =
      wgtest::CatchError([&] { ktCFile file(Path("nofolder\\x.dat").c_str(), ktCFile::kCreate); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->Code(), ktCFileError::kOpen);
}

TEST_F(Files, ExistsIsTrueForFilesOnly) {
  dir.Write("Data/land.dat", "x");
  EXPECT_TRUE(ktCFile::Exists(Path("data\\LAND.dat").c_str()));
  // A folder of that name exists, yet the answer is false.
  EXPECT_FALSE(ktCFile::Exists(Path("data").c_str()));
  EXPECT_FALSE(ktCFile::Exists(Path("data\\none.dat").c_str()));
}

}  // namespace
