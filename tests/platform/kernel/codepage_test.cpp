#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "windows.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(Codepage, ConvertsBothWays) {
  struct Case {
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII \\~", "ASCII \\~"},
      {"\x93\xfa\x96\x7b", U8(u8"日本")},
      {"\x95\x5c", U8(u8"表")},               // second byte 0x5C
      {"\xb1\xdf", U8(u8"ｱﾟ")},               // half-width katakana
      {"\x87\x40", U8(u8"①")},               // NEC row 13
      {"\xfa\x40", U8(u8"ⅰ")},               // IBM extension
      {"\x81\x60", U8(u8"～")},               // wave dash as Windows maps it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(plat::Utf8ToCp932(c.utf8), c.cp932);
  }
  EXPECT_EQ(plat::Cp932ToUtf8("部隊"), U8(u8"部隊")) << "literals are compiled to CP932";
}

TEST(Codepage, SharedCharactersEncodeAsWindowsDoes) {
  // Each of these has two or three codes; Windows writes the first listed.
  EXPECT_EQ(plat::Utf8ToCp932(U8(u8"∵")), "\x81\xe6");
  EXPECT_EQ(plat::Utf8ToCp932(U8(u8"Ⅰ")), "\x87\x54");
  EXPECT_EQ(plat::Utf8ToCp932(U8(u8"ⅰ")), "\xfa\x40");
  EXPECT_EQ(plat::Utf8ToCp932(U8(u8"￢")), "\x81\xca");
}

TEST(Codepage, BadInputNeverCrashesAndIsMarked) {
  EXPECT_EQ(plat::Cp932ToUtf8("\x82"), U8(u8"\uFFFD"));           // lead byte at the end
  EXPECT_EQ(plat::Cp932ToUtf8("\x82\x20"), U8(u8"\uFFFD "));      // bad second byte stays
  EXPECT_EQ(plat::Utf8ToCp932("\xff" "a"), "?a");                 // not UTF-8
  EXPECT_EQ(plat::Utf8ToCp932(U8(u8"é")), "?");                   // not in CP932
}

TEST(Codepage, LeadBytes) {
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0x9F));
  EXPECT_TRUE(IsDBCSLeadByte(0xE0));
  EXPECT_TRUE(IsDBCSLeadByte(0xFC));
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_FALSE(IsDBCSLeadByte(0xA0));
  EXPECT_FALSE(IsDBCSLeadByte(0xB1));  // half-width katakana is one byte
  EXPECT_FALSE(IsDBCSLeadByte('A'));
}

}  // namespace

// Every double-byte code decodes to what the C library's converter makes of
// that pair alone: the tables are built a row at a time, and a refused pair
// in the middle of a row must neither shift nor drop its neighbours.
TEST(Codepage, EveryPairDecodesAsTheConverterSaysOfItAlone) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int pairs = 0, refused = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!plat::IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char32_t out[4] = {};
      char* inPtr = in;
      size_t inLeft = 2;
      char* outPtr = reinterpret_cast<char*>(out);
      size_t outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool one = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                       sizeof out - outLeft == sizeof(char32_t);
      const char* p = in;
      const char32_t decoded = plat::DecodeCp932(p, in + 2);
      if (one) {
        ASSERT_EQ(decoded, out[0]) << std::hex << lead << " " << trail;
        ASSERT_EQ(p, in + 2);
        ++pairs;
      } else {
        ASSERT_EQ(decoded, char32_t(0xFFFD)) << std::hex << lead << " " << trail;
        ++refused;
      }
    }
  }
  iconv_close(cd);
  EXPECT_GT(pairs, 7000);
  EXPECT_GT(refused, 100);
}
