/*
 * Holds C runtime and Win32 helpers to the results Windows gives: random numbers, number and path
 * text, rounding, string order, the new handler and stepping through CP932 text. The tests share
 * no fixture and call the functions directly, several from tables whose rows carry the expected
 * result. Two things outlive a call: the random generator, kept per thread, and the installed new
 * handler, which its test removes at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace {

TEST(Rand, SeedOneGivesTheClassicWindowsSequence) {
  srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(rand(), value);
  EXPECT_EQ(RAND_MAX, 0x7fff);
}

// The main thread is moved off seed 1 first, so 41 in the new thread can't come from shared state.
// Seeding twice with 7 then shows that srand restarts the sequence completely.
TEST(Rand, EachThreadHasItsOwnGeneratorStartingFromSeedOne) {
  srand(12345);
  rand();
  int first = -1;
  std::thread t([&] { first = rand(); });
  t.join();
  EXPECT_EQ(first, 41) << "a new thread starts from seed 1, untouched by the main thread";
  srand(7);
  const int a = rand();
  srand(7);
  EXPECT_EQ(rand(), a);
}

TEST(Rand, ValuesStayWithinFifteenBits) {
  srand(GetTickCount());
  for (int i = 0; i < 10000; ++i) {
    const int v = rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 0x7fff);
  }
}

TEST(Itoa, Bases) {
  struct Case {
    int value;
    int radix;
    const char* text;
  };
  // Base 10 writes a sign, while base 16 shows the 32-bit pattern, so -1 becomes ffffffff. The
  // smallest int is built as -2147483647 - 1 because 2147483648 doesn't fit in an int.
  const Case cases[] = {{0, 10, "0"},       {-12, 10, "-12"},        {2147483647, 10, "2147483647"},
                        {-2147483647 - 1, 10, "-2147483648"},     {255, 16, "ff"},
                        {-1, 16, "ffffffff"}, {5, 2, "101"},        {35, 36, "z"}};
  for (const Case& c : cases) {
    char buffer[40];
    EXPECT_STREQ(itoa(c.value, buffer, c.radix), c.text) << c.value << " base " << c.radix;
  }
}

TEST(SplitPath, PartsOfWindowsAndLinuxPaths) {
  struct Case {
    const char* path;
    const char *drive, *dir, *fname, *ext;
  };
  // The extension starts at the last dot of the last name: name.tar.gz gives .gz, and the dot in
  // the folder a.b doesn't count.
  const Case cases[] = {
      {"C:\\game\\prog.exe", "C:", "\\game\\", "prog", ".exe"},
      {"/home/u/wargame", "", "/home/u/", "wargame", ""},
      {"a.b\\c", "", "a.b\\", "c", ""},
      {"name.tar.gz", "", "", "name.tar", ".gz"},
      {"\\dir\\", "", "\\dir\\", "", ""},
      {"", "", "", "", ""},
      // "表" is 0x95 0x5C: its second byte is no separator.
      {"d\\表.dat", "", "d\\", "表", ".dat"},
  };
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char dir[_MAX_DIR];
  _splitpath("C:\\x\\y.z", nullptr, dir, nullptr, nullptr);
  EXPECT_STREQ(dir, "\\x\\");
}

TEST(MulDivTest, RoundsAndReportsFailure) {
  EXPECT_EQ(MulDiv(10, 3, 4), 8);     // 7.5 rounds up
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);   // away from zero
  // The product, 10000000000, is beyond 32 bits, so it has to be held wider until the division
  // brings it back into range.
  EXPECT_EQ(MulDiv(100000, 100000, 1000), 10000000);
  // -1 reports both a zero divisor and, in the next line, a result too big for an int: 4294967294.
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
  EXPECT_EQ(MulDiv(2147483647, 2, 1), -1);
}

TEST(Collation, JapaneseOrderNotByteOrder) {
  // Kana sort by sound whether hiragana or katakana; in bytes every
  // katakana (0x83..) comes after every hiragana (0x82..).
  EXPECT_LT(lstrcmpA("あ", "イ"), 0);
  EXPECT_LT(lstrcmpA("イ", "う"), 0);
  EXPECT_GT(std::string("イ").compare("う"), 0) << "byte order would disagree";
  // Half-width and full-width katakana sort together, not apart as in bytes.
  EXPECT_LT(lstrcmpA("ｱ", "イ"), 0);
  EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
  EXPECT_LT(lstrcmpA("a", "B"), 0);
  EXPECT_LT(lstrcmpA("", "a"), 0);
  EXPECT_NE(lstrcmpA("a", "A"), 0);
  EXPECT_EQ(lstrcmpiA("a", "A"), 0);

  std::vector<std::string> names = {"戦車", "ヘリ", "あかぎ", "Ｆ－１５", "イージス艦", "F-15", "うらが"};
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; });
  const auto pos = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(pos("あかぎ"), pos("イージス艦"));
  EXPECT_LT(pos("イージス艦"), pos("うらが"));
  EXPECT_LT(pos("うらが"), pos("ヘリ"));
  EXPECT_LT(pos("F-15"), pos("あかぎ")) << "Latin letters come before kana";
}

int g_handlerCalls = 0;
// The count before the call decides: 0 returns 1 (try again), anything later returns 0 (give up).
// The test therefore resets the counter before using it.
int RetryOnce(size_t) { return g_handlerCalls++ == 0 ? 1 : 0; }

// operator new calls the installed std::new_handler after each failed
// attempt; the sanitizers' allocator cannot be made to fail on demand, so the
// test plays operator new's part.
TEST(NewHandler, NonZeroRetriesAndZeroGivesUp) {
  EXPECT_EQ(_set_new_handler(RetryOnce), nullptr);
  g_handlerCalls = 0;
  const std::new_handler installed = std::get_new_handler();
  ASSERT_NE(installed, nullptr);
  EXPECT_NO_THROW(installed());  // 1: allocate again
  EXPECT_THROW(installed(), std::bad_alloc);  // 0: give up
  EXPECT_EQ(g_handlerCalls, 2);
  // The call hands back RetryOnce itself, not the std::new_handler that stands in front of it, and
  // leaves nothing installed for later tests.
  EXPECT_EQ(_set_new_handler(nullptr), RetryOnce);
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

TEST(TextHelpers, CharNextAndPrevStepOverDoubleByteCharacters) {
  const char* text = "a表b";
  // 表 takes bytes 1 and 2, so the second step goes from 1 to 3, and the step back from 3 lands on
  // 1, not 2.
  const char* p = CharNextA(text);
  EXPECT_EQ(p, text + 1);
  p = CharNextA(p);
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
  char buffer[5];
  lstrcpynA(buffer, "abcdefg", 5);
  EXPECT_STREQ(buffer, "abcd");
  char out[64];
  EXPECT_EQ(wsprintfA(out, "%d-%s", 12, "x"), 4);
  EXPECT_STREQ(out, "12-x");
}

}  // namespace
