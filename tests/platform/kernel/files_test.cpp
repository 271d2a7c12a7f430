/*
 * Exercises the Win32 file calls against real folders on disk. Most tests write files through a
 * TempDir under UTF-8 names, then reach them through WinPath, which gives the CP932 backslash path
 * a Windows caller would pass, often in another letter case. Results are checked through the
 * handle, the last error, or the folder itself. GetLastError has to be read straight after the
 * call it belongs to, since successful opens set it too. The time zone and the current folder are
 * state of the whole process, not of one test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <filesystem>
#include <thread>

#include "platform/kernel/codepage.h"
#include "platform/kernel/path.h"
#include "support/temp_dir.h"
#include "windows.h"

namespace {

// Plain literals are CP932 here, so names as they lie on disk are written as u8 literals; their
// char8_t type needs the cast to fill a std::string.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A CP932 path below the test folder, written with backslashes.
std::string WinPath(const wgtest::TempDir& dir, const std::string& cp932Relative) {
  // The folder part keeps the forward slashes of the host path, so the file calls get both kinds
  // of separator in one path.
  return plat::Utf8ToCp932(dir.path()) + "\\" + cp932Relative;
}

// Reads from the current file position, so callers that have moved it must rewind first. A
// successful read of 0 bytes marks the end; a failed read ends the loop too, and the text gathered
// so far is returned.
std::string ReadAll(HANDLE h) {
  std::string out;
  char buffer[256];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
  return out;
}

TEST(Files, MixedCaseBackslashPathFindsTheLowerCaseFile) {
  wgtest::TempDir dir;
  dir.Write("qpbmp/land32_base.bmp", "BM-data");
  HANDLE h = CreateFileA(WinPath(dir, "qpBMP\\Land32_Base.bmp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(h), "BM-data");
  EXPECT_EQ(GetFileSize(h, nullptr), 7u);
  CloseHandle(h);
}

TEST(Files, JapaneseNamesAreCp932InsideAndUtf8OnDisk) {
  wgtest::TempDir dir;
  // "表" ends in byte 0x5C in CP932: it must not split the path.
  dir.Write(U8(u8"セーブ/表データ.dat"), "x");
  EXPECT_NE(GetFileAttributesA(WinPath(dir, "セーブ\\表データ.dat").c_str()), INVALID_FILE_ATTRIBUTES);
  HANDLE h = CreateFileA(WinPath(dir, "セーブ\\新規.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(dir.Exists(U8(u8"セーブ/新規.dat")));
  // Full-width letters match regardless of case too.
  dir.Write(U8(u8"ＡＢＣ.txt"), "w");
  EXPECT_NE(GetFileAttributesA(WinPath(dir, "ａｂｃ.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Only the folders are matched to what exists: QPMAP becomes qpmap, while the last name, not found
// there, is created as Save1.K5N.
TEST(Files, NewFileKeepsTheCallersSpellingInAnExistingMixedCaseFolder) {
  wgtest::TempDir dir;
  dir.Write("qpmap/keep.txt", "");
  HANDLE h = CreateFileA(WinPath(dir, "QPMAP\\Save1.K5N").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(dir.Exists("qpmap/Save1.K5N"));
  // CREATE_NEW on the same name in another case finds the file: it exists.
  EXPECT_EQ(CreateFileA(WinPath(dir, "qpmap\\save1.k5n").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST(Files, CreationModesAndTheirErrors) {
  wgtest::TempDir dir;
  const std::string path = WinPath(dir, "a.dat");
  // A missing file and a missing folder on the way to it must give different errors.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(CreateFileA(WinPath(dir, "nofolder\\a.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The failure above left ERROR_PATH_NOT_FOUND behind, so a successful OPEN_ALWAYS has to clear
  // the last error itself. That is how a caller tells a new file from an existing one, which gives
  // ERROR_ALREADY_EXISTS below.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  CloseHandle(h);

  h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The file holds 11 bytes. Writing five at offset 6 ends at 11, and five back from the end is 6
  // again; 100 back from there would be -94, so that move is refused.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_TRUE(WriteFile(h, "WORLD", 5, &written, nullptr));
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(ReadAll(h), "hello WORLD");
  // Reading at the end succeeds with nothing read.
  char c;
  // 99 makes sure that the 0 checked below was written by ReadFile.
  DWORD n = 99;
  EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  CloseHandle(h);

  h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);
  // A read on a write-only handle fails.
  EXPECT_FALSE(ReadFile(h, &c, 1, &n, nullptr));
  CloseHandle(h);

  // A folder is no file.
  EXPECT_EQ(CreateFileA(plat::Utf8ToCp932(dir.path()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST(Files, FileTimeSurvivesARoundTripExactly) {
  wgtest::TempDir dir;
  dir.Write("t.dat", "x");
  HANDLE h = CreateFileA(WinPath(dir, "T.DAT").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2005-06-07 08:09:10.1234567 UTC: every 100 ns digit must come back.
  SYSTEMTIME st{2005, 6, 2, 7, 8, 9, 10, 123};
  FILETIME set;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &set));
  // SYSTEMTIME stops at milliseconds, so 4567 ticks of 100 ns are added to turn .123 into
  // .1234567. The sum is done in 64 bits so that a carry out of the low half reaches the high one.
  uint64_t ticks = (static_cast<uint64_t>(set.dwHighDateTime) << 32 | set.dwLowDateTime) + 4567;
  set.dwLowDateTime = static_cast<DWORD>(ticks);
  set.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  ASSERT_TRUE(SetFileTime(h, nullptr, &set, &set));
  FILETIME access{}, write{};
  ASSERT_TRUE(GetFileTime(h, nullptr, &access, &write));
  EXPECT_EQ(write.dwLowDateTime, set.dwLowDateTime);
  EXPECT_EQ(write.dwHighDateTime, set.dwHighDateTime);
  EXPECT_EQ(CompareFileTime(&access, &set), 0);
  CloseHandle(h);

  // Converting back drops the 4567 ticks below a millisecond, which leaves 123.
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&write, &back));
  EXPECT_EQ(back.wYear, 2005);
  EXPECT_EQ(back.wMonth, 6);
  EXPECT_EQ(back.wDay, 7);
  EXPECT_EQ(back.wDayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(back.wHour, 8);
  EXPECT_EQ(back.wMinute, 9);
  EXPECT_EQ(back.wSecond, 10);
  EXPECT_EQ(back.wMilliseconds, 123);
}

TEST(Files, FileTimeCalendarConversions) {
  struct Case {
    SYSTEMTIME st;
    uint64_t ticks;
  };
  // Ticks of 100 ns count from the start of 1601, hence 0 in the first row. The last row is a leap
  // day in a century year that has one, and its 999 ms are the final 9990000 ticks.
  const Case cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000ull},
  };
  for (const Case& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime, c.ticks) << c.st.wYear;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    // Comparing the bytes covers the day of the week as well. It works because SYSTEMTIME is eight
    // 16-bit fields with no padding between them.
    EXPECT_EQ(std::memcmp(&back, &c.st, sizeof(back)), 0) << c.st.wYear;
  }
  SYSTEMTIME bad{2001, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(Files, LocalFileTimeFollowsTheTimeZone) {
  // POSIX counts zones westward, so JST-9 is nine hours ahead of UTC and midnight UTC shows as 9
  // o'clock. tzset makes the C library take up the new value.
  setenv("TZ", "JST-9", 1);
  tzset();
  SYSTEMTIME st{2005, 1, 0, 1, 0, 0, 0, 0};
  FILETIME utc, local, back;
  SystemTimeToFileTime(&st, &utc);
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  SYSTEMTIME shown;
  FileTimeToSystemTime(&local, &shown);
  EXPECT_EQ(shown.wHour, 9);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(CompareFileTime(&back, &utc), 0);
}

// FindFirstFileA already delivers the first match, so the loop stores a name before it asks for
// the next. With no match the list is empty and the last error is left for the caller to check.
// The end of the search is checked before FindClose, which could change that error.
std::vector<std::string> FindAll(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE f = FindFirstFileA(pattern.c_str(), &data);
  if (f == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileA(f, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(f);
  return names;
}

TEST(Files, FindFirstFileMasksIgnoreCaseAndSortNames) {
  wgtest::TempDir dir;
  for (const char* name : {"b.UPD", "A.upd", "c.txt", "readme", "x1.upd", "x22.upd"}) dir.Write(std::string("Sub/") + name, "12345");
  EXPECT_EQ(FindAll(WinPath(dir, "sub\\*.upd")), (std::vector<std::string>{"A.upd", "b.UPD", "x1.upd", "x22.upd"}));
  // "?" stands for one character here: x1 fits and x22 doesn't. In the next line "*.*" also takes
  // readme, which has no dot, and the count of 6 leaves no room for "." or "..".
  EXPECT_EQ(FindAll(WinPath(dir, "SUB\\x?.upd")), (std::vector<std::string>{"x1.upd"}));
  EXPECT_EQ(FindAll(WinPath(dir, "sub\\*.*")).size(), 6u);
  EXPECT_TRUE(FindAll(WinPath(dir, "sub\\*.bmp")).empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(FindAll(WinPath(dir, "nowhere\\*.*")).empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATAA data;
  // Without a wildcard the search finds the entry itself, so this returns the folder, not its
  // contents.
  HANDLE f = FindFirstFileA(WinPath(dir, "SUB").c_str(), &data);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(f);
  f = FindFirstFileA(WinPath(dir, "sub\\README").c_str(), &data);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "readme");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(f);
}

TEST(Files, FolderAndRenameOperations) {
  wgtest::TempDir dir;
  EXPECT_TRUE(CreateDirectoryA(WinPath(dir, "Saves").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(WinPath(dir, "SAVES").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(GetFileAttributesA(WinPath(dir, "saves").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  dir.Write("Saves/old.k5n", "old");
  dir.Write("Saves/new.tmp", "new");
  // Without MOVEFILE_REPLACE_EXISTING the move must fail and leave both files, because the next
  // move needs them.
  EXPECT_FALSE(MoveFileExA(WinPath(dir, "saves\\NEW.TMP").c_str(), WinPath(dir, "saves\\OLD.K5N").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExA(WinPath(dir, "saves\\NEW.TMP").c_str(), WinPath(dir, "saves\\OLD.K5N").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  // The existing file is replaced under its own name: no second file.
  EXPECT_EQ(dir.Read("Saves/old.k5n"), "new");
  EXPECT_FALSE(dir.Exists("Saves/new.tmp"));
  EXPECT_FALSE(dir.Exists("Saves/OLD.K5N"));
  EXPECT_TRUE(DeleteFileA(WinPath(dir, "SAVES\\Old.k5n").c_str()));
  EXPECT_FALSE(DeleteFileA(WinPath(dir, "SAVES\\Old.k5n").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The folder is empty by now: new.tmp was moved over old.k5n, and that was deleted.
  EXPECT_TRUE(RemoveDirectoryA(WinPath(dir, "saves").c_str()));
  EXPECT_EQ(GetFileAttributesA(WinPath(dir, "saves").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, ModuleFileNameIsTheRunningProgram) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::strlen(path), n);
  EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
  // When the path doesn't fit, the result is the buffer size, 4, not the length: three characters
  // and the terminator.
  char small[4];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), 4u);
  EXPECT_EQ(small[3], '\0');
}

}  // namespace

namespace {

TEST(Files, MixedCaseLookupsSeeFilesAddedAndRemovedAtOnce) {
  wgtest::TempDir dir;
  dir.Write("qpbmp/a.bmp", "a");
  // QPBMP never matches the folder's own spelling, so each lookup has to go through the comparison
  // that ignores case.
  auto exists = [&](const char* name) {
    return GetFileAttributesA(WinPath(dir, std::string("QPBMP\\") + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  EXPECT_TRUE(exists("A.BMP"));
  // This miss must not be remembered, as the same name has to be found right after the file is
  // written.
  EXPECT_FALSE(exists("B.BMP"));
  dir.Write("qpbmp/b.bmp", "b");  // within the same clock tick as the listing above
  EXPECT_TRUE(exists("B.BMP"));
  // Once the folder has been quiet for a while its listing is kept; changes still show.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(exists("A.BMP"));
  EXPECT_TRUE(exists("A.BMP"));
  dir.Write("qpbmp/c.bmp", "c");
  EXPECT_TRUE(exists("C.BMP"));
  std::filesystem::remove(dir / "qpbmp/a.bmp");
  EXPECT_FALSE(exists("A.BMP"));
}

// A path spelt as the folders have it and one in another letter case name the
// same entries, whatever lies on the way: a folder reached through a link,
// "..", a file standing where a folder should be, and two names that differ
// only in case (the exact one first, else the byte-wise smallest).
TEST(Files, ExactAndMixedCasePathsResolveAlike) {
  // Needs a file system that tells case apart, since Data.txt and data.txt must both exist.
  // DATA.TXT matches neither exactly and gets Data.txt, because "D" (0x44) sorts before "d"
  // (0x64). The link stays in the result under its own name and isn't replaced by its target.
  wgtest::TempDir dir;
  dir.Write("qpbmp/land.bmp", "l");
  dir.Write("qpbmp/Data.txt", "D");
  dir.Write("qpbmp/data.txt", "d");
  dir.Write("plain.txt", "p");
  std::filesystem::create_directory_symlink(dir / "qpbmp", dir / "linked");
  const std::string root = plat::Utf8ToCp932(dir.path());
  struct Case {
    const char* path;     // below the folder, backslashes
    const char* native;   // what it resolves to below the folder ("" when it is not there)
    bool exists, parentExists;
  } cases[] = {
      {"qpbmp\\land.bmp", "qpbmp/land.bmp", true, true},
      {"QPBMP\\Land.BMP", "qpbmp/land.bmp", true, true},
      {"linked\\land.bmp", "linked/land.bmp", true, true},
      {"Linked\\LAND.bmp", "linked/land.bmp", true, true},
      {"qpbmp\\..\\plain.txt", "plain.txt", true, true},
      {"qpbmp\\data.txt", "qpbmp/data.txt", true, true},
      {"qpbmp\\Data.txt", "qpbmp/Data.txt", true, true},
      {"qpbmp\\DATA.TXT", "qpbmp/Data.txt", true, true},
      {"qpbmp\\new.bmp", "qpbmp/new.bmp", false, true},
      {"plain.txt\\x.bmp", "", false, false},
      {"missing\\x.bmp", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const plat::kernel::ResolvedPath r = plat::kernel::ResolvePath(root + "\\" + c.path);
    EXPECT_EQ(r.exists, c.exists);
    EXPECT_EQ(r.parentExists, c.parentExists);
    // A missing file in an existing folder still has a native path, the one to create it under.
    // Where the parent isn't a folder the row holds "", and the path isn't compared.
    if (*c.native) {
      EXPECT_EQ(r.native, dir / c.native);
    }
  }
}

}  // namespace

namespace {

TEST(Files, CopyAndReadOnlyAttributes) {
  wgtest::TempDir dir;
  dir.Write("src.dat", "payload");
  // The last argument, TRUE, forbids overwriting, so the second copy fails once COPY.DAT is
  // matched to copy.dat.
  EXPECT_TRUE(CopyFileA(WinPath(dir, "SRC.DAT").c_str(), WinPath(dir, "copy.dat").c_str(), TRUE));
  EXPECT_EQ(dir.Read("copy.dat"), "payload");
  EXPECT_FALSE(CopyFileA(WinPath(dir, "src.dat").c_str(), WinPath(dir, "COPY.DAT").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(SetFileAttributesA(WinPath(dir, "copy.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  if (geteuid() != 0) {  // root may write anything
    EXPECT_TRUE(GetFileAttributesA(WinPath(dir, "copy.dat").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CreateFileA(WinPath(dir, "copy.dat").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(SetFileAttributesA(WinPath(dir, "copy.dat").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(GetFileAttributesA(WinPath(dir, "copy.dat").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST(Files, CurrentDirectoryAndRelativePaths) {
  wgtest::TempDir dir;
  dir.Write("Data/x.dat", "rel");
  char old[1024];
  // The current folder belongs to the whole process, so the test stops here if it can't note the
  // old one to return to.
  ASSERT_GT(GetCurrentDirectoryA(sizeof(old), old), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(plat::Utf8ToCp932(dir.path()).c_str()));
  HANDLE h = CreateFileA("DATA\\X.DAT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(h), "rel");
  CloseHandle(h);
  EXPECT_NE(GetFileAttributesA(".\\data\\..\\Data\\x.dat"), INVALID_FILE_ATTRIBUTES);
  // ".." takes away the name before it, whether that folder exists or not.
  EXPECT_NE(GetFileAttributesA("nowhere\\..\\DATA\\X.DAT"), INVALID_FILE_ATTRIBUTES);
  SetCurrentDirectoryA(old);
}

}  // namespace
