#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>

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
