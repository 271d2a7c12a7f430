#include "game/state/mbcs_text.h"

#include <gtest/gtest.h>

#include <string>

// "表" is 0x95 0x5C and "ポ" 0x83 0x7C: trail bytes that read as '\' and '|'.
// "ア" (0x83 0x41) has the trail byte 'A'.
namespace {
const std::string kHyo = "\x95\x5C";
const std::string kPo = "\x83\x7C";
const std::string kA = "\x83\x41";
const std::string kWideSpace = "\x81\x40";
}  // namespace

TEST(MbcsText, ToLowerSkipsTrailBytes) {
  std::string text = "ABC" + kA + "XyZ" + kHyo;
  ToLowerMbcs(text.data());
  EXPECT_EQ(text, "abc" + kA + "xyz" + kHyo);
}

TEST(MbcsText, LastBackslashIgnoresTrailBytes) {
  EXPECT_EQ(LastBackslash(("dir\\" + kHyo).c_str()), 3);
  EXPECT_EQ(LastBackslash(kHyo.c_str()), -1);
  EXPECT_EQ(LastBackslash((kHyo + "\\x\\" + kHyo + kHyo).c_str()), 4);
  EXPECT_EQ(LastBackslash("plain"), -1);
  // A lead byte right before the end does not swallow the terminator.
  EXPECT_EQ(LastBackslash("a\\b\x95"), 1);
}

TEST(MbcsText, FileNamePart) {
  std::string out = "old";
  FileNamePart(out, ("qpmap\\" + kHyo + kPo + ".map").c_str());
  EXPECT_EQ(out, kHyo + kPo + ".map");
  FileNamePart(out, (kHyo + "name.map").c_str());
  EXPECT_EQ(out, "");
}

TEST(MbcsText, TrimTrailingBlanks) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"ab" + kWideSpace + " ", "ab"},
      {kWideSpace, ""},
      {"a b", "a b"},
      {"   ", ""},
      {kPo + " ", kPo},
      // 0x81 0x40 is a blank only as a character: "ポ" followed by '@'.
      {"\x83\x81" "\x40", "\x83\x81" "\x40"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    TrimTrailingBlanks(out, c.in.c_str());
    EXPECT_EQ(out, c.out);
  }
}

TEST(MbcsText, MidiNames) {
  EXPECT_TRUE(IsMidiFileName("a.mid"));
  EXPECT_TRUE(IsMidiFileName("song.MiD"));
  EXPECT_FALSE(IsMidiFileName(".mid"));
  EXPECT_FALSE(IsMidiFileName("a.midi"));
  EXPECT_FALSE(IsMidiFileName("a.wav"));
}

TEST(MbcsText, CopyTextWithCrLf) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"plain text", "plain text"},
      {"\n\n", "\r\n\r\n"},
      // A trail byte 0x0A does not exist in Shift-JIS, but a lead byte's
      // partner is copied whole whatever it is.
      {kHyo + "\n" + kPo, kHyo + "\r\n" + kPo},
      {"\r", "\r"},
  };
  for (const auto& c : cases) {
    std::string out(c.in.size() * 2 + 1, '#');
    CopyTextWithCrLf(out.data(), c.in.c_str());
    EXPECT_EQ(std::string(out.c_str()), c.out);
  }
}
