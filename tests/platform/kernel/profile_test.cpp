#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "platform/kernel/codepage.h"
#include "support/temp_dir.h"
#include "windows.h"

namespace {

struct Profile : testing::Test {
  wgtest::TempDir dir;
  std::string ini = plat::Utf8ToCp932(dir.path()) + "\\Wargame.INI";
  void SetUp() override {
    dir.Write("wargame.ini",
              "; settings\r\n"
              "[Environment]\r\n"
              "Speed=3\r\n"
              "Negative=-25\r\n"
              "Word=fast\r\n"
              "Mixed=12abc\r\n"
              "Empty=\r\n"
              "  Spaced  =  some value  \r\n"
              "Quoted=\"  kept  \"\r\n"
              "Speed=99\r\n"
              "\r\n"
              "[WindowInfo]\r\n"
              "MainWindowPosLeft=10\r\n");
  }
  std::string Get(const char* section, const char* key, const char* fallback = "none", DWORD size = 256) {
    char buffer[4096];
    const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer, size, ini.c_str());
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
  }
  int Int(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, ini.c_str()));
  }
};

TEST_F(Profile, ReadsMissingNegativeAndNonNumericValues) {
  struct Case {
    const char* key;
    int fallback;
    int expected;
  };
  const Case cases[] = {
      {"Speed", 0, 3},        // the first of duplicate keys wins
      {"speed", 0, 3},        // keys ignore case
      {"Negative", 0, -25},   // negative numbers stay negative
      {"Word", 7, 0},         // no number reads as 0, not as the default
      {"Mixed", 7, 12},       // digits up to the first other character
      {"Empty", 7, 7},        // an empty value reads as the default
      {"Missing", -4, -4},    // a missing key reads as the default
  };
  for (const Case& c : cases) EXPECT_EQ(Int("ENVIRONMENT", c.key, c.fallback), c.expected) << c.key;
  EXPECT_EQ(Int("NoSection", "Speed", 11), 11);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Environment", "Speed", 5, (ini + "x").c_str())), 5);
}

TEST_F(Profile, ReadsStringsWithDefaultsTrimmingAndCuts) {
  EXPECT_EQ(Get("environment", "WORD"), "fast");
  EXPECT_EQ(Get("Environment", "Spaced"), "some value");
  EXPECT_EQ(Get("Environment", "Quoted"), "  kept  ");
  EXPECT_EQ(Get("Environment", "Missing", "dflt  "), "dflt");
  EXPECT_EQ(Get("Environment", "Missing", nullptr), "");
  EXPECT_EQ(Get("Environment", "Spaced", "", 5), "some");  // cut at size - 1
  char one[1] = {'x'};
  EXPECT_EQ(GetPrivateProfileStringA("Environment", "Word", "", one, 1, ini.c_str()), 0u);
  EXPECT_EQ(one[0], '\0');
}

TEST_F(Profile, CutNeverEndsInHalfADoubleByteCharacter) {
  WritePrivateProfileStringA("Environment", "Name", "日本", ini.c_str());
  EXPECT_EQ(Get("Environment", "Name", "", 4), "日");
  EXPECT_EQ(Get("Environment", "Name", "", 5), "日本");
}

TEST_F(Profile, ListsSectionsAndKeys) {
  char buffer[256];
  const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof(buffer), ini.c_str());
  EXPECT_EQ(std::string(buffer, n), std::string("Environment\0WindowInfo\0", 23));
  const DWORD k = GetPrivateProfileStringA("WindowInfo", nullptr, "", buffer, sizeof(buffer), ini.c_str());
  EXPECT_EQ(std::string(buffer, k), std::string("MainWindowPosLeft\0", 18));
}

TEST_F(Profile, WritesReplaceAddAndDeleteKeepingTheRestOfTheFile) {
  EXPECT_TRUE(WritePrivateProfileStringA("environment", "SPEED", "5", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Environment", "NewKey", "-1", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("NewSection", "A", "b", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Environment", "Word", nullptr, ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("WindowInfo", nullptr, nullptr, ini.c_str()));
  EXPECT_EQ(dir.Read("wargame.ini"),
            "; settings\r\n"
            "[Environment]\r\n"
            "Speed=5\r\n"
            "Negative=-25\r\n"
            "Mixed=12abc\r\n"
            "Empty=\r\n"
            "  Spaced  =  some value  \r\n"
            "Quoted=\"  kept  \"\r\n"
            "Speed=99\r\n"
            "NewKey=-1\r\n"
            "\r\n"
            "[NewSection]\r\n"
            "A=b\r\n");
  EXPECT_EQ(Int("Environment", "NewKey", 0), -1);
}

TEST_F(Profile, WriteCreatesAMissingFileButNotAMissingFolder) {
  const std::string fresh = plat::Utf8ToCp932(dir.path()) + "\\fresh.ini";
  EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "V", fresh.c_str()));
  EXPECT_EQ(dir.Read("fresh.ini"), "[S]\r\nK=V\r\n");
  EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", (plat::Utf8ToCp932(dir.path()) + "\\no\\x.ini").c_str()));
}

TEST_F(Profile, WriteReplacesTheFileAtomically) {
  // The file is replaced, never rewritten in place: a reader holding the old
  // file still sees all of its old content.
  HANDLE before = CreateFileA(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(before, INVALID_HANDLE_VALUE);
  const DWORD oldSize = GetFileSize(before, nullptr);
  EXPECT_TRUE(WritePrivateProfileStringA("Environment", "Speed", "123456789", ini.c_str()));
  EXPECT_EQ(GetFileSize(before, nullptr), oldSize);
  CloseHandle(before);
  EXPECT_EQ(Int("Environment", "Speed", 0), 123456789);
  // No temporary file is left behind.
  WIN32_FIND_DATAA data;
  HANDLE f = FindFirstFileA((plat::Utf8ToCp932(dir.path()) + "\\*").c_str(), &data);
  int count = 0;
  if (f != INVALID_HANDLE_VALUE) {
    do ++count;
    while (FindNextFileA(f, &data));
    FindClose(f);
  }
  EXPECT_EQ(count, 1);
}

// A write killed before its rename leaves its temporary file: the next write
// removes those of writers that are gone, and keeps the files of a writer
// still at work and everything that is not a temporary file of this one.
TEST_F(Profile, AWriteRemovesTheTemporaryFilesOfKilledWriters) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  char gone[24], running[24];
  std::snprintf(gone, sizeof gone, "%lx", static_cast<unsigned long>(child));
  std::snprintf(running, sizeof running, "%lx", static_cast<unsigned long>(getppid()));
  const struct {
    std::string name;
    bool kept;
  } files[] = {
      {std::string(".wargame.ini.~") + gone + "-a1B2c3", false},
      {std::string(".wargame.ini.~") + gone + "-Zz09Yy", false},
      {std::string(".wargame.ini.~") + running + "-a1B2c3", true},  // a writer at work
      {".wargame.ini.backup", true},
      {std::string(".wargame.ini.~") + gone + "-a1B2", true},  // not six characters
      {std::string(".other.ini.~") + gone + "-a1B2c3", true},
      {std::string("wargame.ini.~") + gone + "-a1B2c3", true},
  };
  for (const auto& f : files) dir.Write(f.name, "[Environment]\r\nSpeed=1\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA("Environment", "Speed", "7", ini.c_str()));
  for (const auto& f : files) EXPECT_EQ(dir.Exists(f.name), f.kept) << f.name;
  EXPECT_EQ(Int("Environment", "Speed", 0), 7);
}

// A file read before is read again whenever it changed: whatever the
// change, even one in place of the same size with the old times put back,
// the next call sees it.
TEST_F(Profile, EveryChangeOfTheFileShowsAtTheNextCall) {
  const std::string path = dir / "wargame.ini";
  struct stat before {};
  const struct {
    const char* what;
    std::function<void()> change;
    int speed;
  } cases[] = {
      {"rewritten in place, same size and times", [&] {
         std::string changed = dir.Read("wargame.ini");
         changed.replace(changed.find("Speed=3"), 7, "Speed=4");
         std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << changed;
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }, 4},
      {"replaced by a rename", [&] {
         dir.Write("other.ini", "[Environment]\r\nSpeed=5\r\n");
         ASSERT_EQ(std::rename((dir / "other.ini").c_str(), path.c_str()), 0);
       }, 5},
      {"written through the profile",
       [&] { ASSERT_TRUE(WritePrivateProfileStringA("Environment", "Speed", "6", ini.c_str())); }, 6},
      {"deleted", [&] { std::remove(path.c_str()); }, 8},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    (void)Int("Environment", "Speed", 8);
    c.change();
    EXPECT_EQ(Int("Environment", "Speed", 8), c.speed) << c.what;
    EXPECT_EQ(Get("Environment", "Speed", "8"), std::to_string(c.speed)) << c.what;
  }
}

TEST(ProfileText, DoubleByteSecondBytesAreNotLetters) {
  wgtest::TempDir dir;
  const std::string ini = plat::Utf8ToCp932(dir.path()) + "\\t.ini";
  // "ア" is 0x83 0x41 and "ヂ" is 0x83 0x61: they differ only as 'A' and 'a' do.
  WritePrivateProfileStringA("S", "ア", "1", ini.c_str());
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", "ア", 0, ini.c_str())), 1);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", "ヂ", 0, ini.c_str())), 0);
}

}  // namespace
