// The briefing's layout rules as tables: the line reader at its edges, the
// three paginations, the picture fit, the thumbnail's scale and the goal
// marks' clamping, and the blinking grey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/setup/brief_pages.h"

namespace {

using namespace brief_pages;

std::string Kanji(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "戦";
  return s;
}

std::string Lines(int n, int bytes, char first = 'a') {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::string(size_t(bytes), char(first + i % 26)) + "\n";
  return text;
}

std::vector<std::string> AllLines(const std::string& text, int width, bool keepReturns) {
  std::vector<std::string> got;
  std::string line;
  for (int at = 0; (at = ReadLine(text.c_str(), at, width, &line, keepReturns)) >= 0;) got.push_back(line);
  return got;
}

TEST(BriefLineReader, Table) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    bool keepReturns;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty", "", 74, false, {}},
      {"only line feeds", "\n\n\n", 74, false, {}},
      {"exactly full, then a line feed", std::string(10, 'x') + "\nyy", 10, false, {std::string(10, 'x'), "yy"}},
      {"single bytes wrap", std::string(25, 'x'), 10, false, {std::string(10, 'x'), std::string(10, 'x'), "xxxxx"}},
      // A double-byte character that would pass the width starts the next line.
      {"double byte at the edge", "a" + Kanji(5), 10, false, {"a" + Kanji(4), Kanji(1)}},
      {"double byte fills", Kanji(6), 10, false, {Kanji(5), Kanji(1)}},
      {"carriage returns dropped", "one\r\ntwo\r\n", 74, false, {"one", "two"}},
      {"carriage returns kept", "one\r\ntwo\r\n", 74, true, {"one\r", "two\r"}},
      {"blank lines vanish", "one\n\n\ntwo", 74, false, {"one", "two"}},
      // A lead byte before the end keeps no partner beyond the NUL.
      {"lone lead byte", std::string("ab\x90"), 74, false, {std::string("ab\x90")}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllLines(c.text, c.width, c.keepReturns), c.lines) << c.name;
  // The last line ends at the NUL; after it there is nothing.
  std::string line;
  EXPECT_EQ(ReadLine("abc", 0, 74, &line), 3);
  EXPECT_EQ(ReadLine("abc", 3, 74, &line), kEnd);
  EXPECT_EQ(ReadLine(nullptr, 0, 74, &line), kEnd);
}

TEST(BriefPagination, BriefingAndMissionShapes) {
  struct Case {
    const char* name;
    std::string text;
    PageShape shape;
    std::vector<int> pages;
  };
  const std::string fifteen = Lines(15, 10);
  // 50-byte lines fit the upper seven lines but take two of the lower 46.
  const std::string wide = Lines(14, 50);
  // Mission: 70-byte lines fit the upper 74 but take two of the lower 56.
  const std::string missionWide = Lines(13, 70);
  const std::vector<Case> cases = {
      {"empty briefing", "", kBriefingShape, {0}},
      {"fourteen lines", Lines(14, 10), kBriefingShape, {0}},
      {"fourteen lines and feeds", Lines(14, 10) + "\n\n", kBriefingShape, {0}},
      {"fifteen lines", fifteen, kBriefingShape, {0, 14 * 11}},
      {"wide lower half", wide, kBriefingShape, {0, 7 * 51 + 3 * 51 + 46}},
      {"thirteen mission lines", Lines(13, 10), kMissionShape, {0}},
      {"fourteen mission lines", Lines(14, 10), kMissionShape, {0, 13 * 11}},
      {"wide mission lower half", missionWide, kMissionShape, {0, 7 * 71 + 3 * 71}},
  };
  for (const Case& c : cases) EXPECT_EQ(Paginate(c.text.c_str(), c.shape), c.pages) << c.name;
  // Never beyond 600 pages.
  const std::string long_ = Lines(9000, 1);
  EXPECT_EQ(Paginate(long_.c_str(), kBriefingShape).size(), 600u);
  // A page's lines are what it starts with.
  EXPECT_EQ(PageLines(fifteen.c_str(), 14 * 11, kBriefingShape), std::vector<std::string>{std::string(10, 'o')});
}

TEST(BriefPagination, ScrollingCountsTheLinesAfterTheFirstPage) {
  struct Case {
    const char* name;
    std::string text;
    PageShape shape;
    size_t first, following;
  };
  const std::vector<Case> cases = {
      {"within the first page", Lines(10, 20), kBriefingShape, 10, 0},
      {"briefing, two more", Lines(16, 20), kBriefingShape, 14, 2},
      // After the first page lines are 74 bytes wide.
      {"wide following lines", Lines(14, 10) + std::string(150, 'z'), kBriefingShape, 14, 3},
      {"mission, one more", Lines(14, 20), kMissionShape, 13, 1},
  };
  for (const Case& c : cases) {
    const ScrollText s = LayOutScrolling(c.text.c_str(), c.shape);
    EXPECT_EQ(s.firstPage.size(), c.first) << c.name;
    EXPECT_EQ(s.following.size(), c.following) << c.name;
  }
}

TEST(BriefPagination, SummaryHeaderPlacement) {
  struct Case {
    const char* name;
    int outlineLines;
    int sidesLines;
    // Per page: where it starts and which text.
    std::vector<std::pair<int, int>> pages;
    int headerPage, headerRow;
  };
  // Outline lines are 11 bytes with their line feed.
  const std::vector<Case> cases = {
      {"empty outline", 0, 3, {{kHeaderStart, 1}}, 0, 0},
      {"eleven rows: gap and header", 11, 1, {{0, 0}}, 0, 12},
      {"twelve rows: header on the next page", 12, 1, {{0, 0}, {kHeaderStart, 1}}, 1, 0},
      {"thirteen rows", 13, 1, {{0, 0}, {kHeaderStart, 1}}, 1, 0},
      {"a full page", 14, 1, {{0, 0}, {kHeaderStart, 1}}, 1, 0},
      {"fifteen rows: one on page two, then the gap", 15, 0, {{0, 0}, {14 * 11, 0}}, 1, 2},
      // Sides lines fill on: the second page starts inside the sides text.
      {"sides run on", 5, 20, {{0, 0}, {7 * 11, 1}}, 0, 6},
  };
  for (const Case& c : cases) {
    const std::string outline = Lines(c.outlineLines, 10), sides = Lines(c.sidesLines, 10, 'A');
    const std::vector<SummaryRow> rows = SummaryRows(outline.c_str(), sides.c_str());
    const std::vector<SummaryPage> pages = PaginateSummary(rows);
    std::vector<std::pair<int, int>> got;
    for (const SummaryPage& p : pages) got.emplace_back(p.start, p.text);
    EXPECT_EQ(got, c.pages) << c.name;
    int headerPage = -1, headerRow = -1;
    for (int p = 0; p < int(pages.size()); ++p) {
      const std::vector<SummaryRow> page = SummaryPageRows(rows, p);
      EXPECT_LE(page.size(), size_t(kSummaryRows)) << c.name;
      for (int k = 0; k < int(page.size()); ++k)
        if (page[size_t(k)].kind == SummaryRow::kHeader) headerPage = p, headerRow = k;
    }
    EXPECT_EQ(headerPage, c.headerPage) << c.name;
    EXPECT_EQ(headerRow, c.headerRow) << c.name;
    // Every line of both texts is on some page, in order.
    int lines = 0;
    for (const SummaryRow& r : rows) lines += r.kind == SummaryRow::kLine;
    EXPECT_EQ(lines, c.outlineLines + c.sidesLines) << c.name;
  }
}

TEST(BriefPictureFit, Table) {
  struct Case {
    int w, h;
    FitRect fit;
  };
  const std::vector<Case> cases = {
      {100, 80, {18 + 58, 302 + 40, 100, 80}},     // fits: unscaled, centred
      {216, 160, {18, 302, 216, 160}},             // exactly the box
      {100, 320, {18 + 83, 302, 50, 160}},         // too high: to the box's height
      {432, 160, {18, 302 + 40, 216, 80}},         // too wide: to the box's width
      {300, 400, {18 + 48, 302, 120, 160}},        // wider and too high: by the height
      {1000, 1, {18, 302 + 80, 216, 0}},           // integer arithmetic
      {0, 10, {18, 302, 0, 0}},                    // no picture
  };
  for (const Case& c : cases) EXPECT_EQ(FitPicture(c.w, c.h, 18, 302), c.fit) << c.w << "x" << c.h;
}

TEST(BriefThumbnail, ScaleAndMarks) {
  struct ScaleCase {
    int w, h;
    ThumbScale scale;
  };
  const std::vector<ScaleCase> scales = {
      {40, 30, {2, 1, 80, 60}},  {64, 64, {2, 1, 128, 128}}, {65, 20, {1, 1, 65, 20}},
      {128, 100, {1, 1, 128, 100}}, {129, 50, {1, 2, 64, 25}}, {200, 250, {1, 2, 100, 125}},
  };
  for (const ScaleCase& c : scales) EXPECT_EQ(ThumbnailScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
  EXPECT_EQ(ThumbnailCorner(ThumbnailScale(40, 30), 28, 320), (NRXCHexPoint{28 + 24, 320 + 34}));

  struct MarkCase {
    int w, h;
    NRXCHexPoint hex, corner;
  };
  const std::vector<MarkCase> marks = {
      {40, 30, {10, 5}, {18, 8}},     // 2 pixels a hex, less 2
      {40, 30, {0, 1}, {0, 0}},       // raised to 0
      {40, 30, {39, 29}, {76, 56}},   // the last hex still inside
      {40, 30, {40, 30}, {77, 57}},   // past the edge: width − 3
      {200, 250, {150, 249}, {73, 122}},  // halved and 1 pixel a hex
      {200, 250, {201, 300}, {97, 122}},  // clamped at both ends
  };
  for (const MarkCase& c : marks)
    EXPECT_EQ(MarkCorner(ThumbnailScale(c.w, c.h), c.hex), c.corner) << c.hex.col << "," << c.hex.row;
}

TEST(BriefBlink, GreyRunsDownAndBackWithinTwentyFiveTicks) {
  const std::vector<std::pair<int, int>> cases = {{0, 255}, {1, 240}, {12, 75}, {13, 90}, {24, 255}, {25, 255}, {37, 75}};
  for (auto [tick, grey] : cases) EXPECT_EQ(BlinkGrey(tick), grey) << tick;
  for (int t = 0; t < 25; ++t) {
    EXPECT_GE(BlinkGrey(t), 75);
    EXPECT_LE(BlinkGrey(t), 255);
  }
}

TEST(BriefDifficulty, StarsHeldToFive) {
  EXPECT_EQ(DifficultyLine(-1), "難易度 ☆☆☆☆☆");
  EXPECT_EQ(DifficultyLine(2), "難易度 ★★☆☆☆");
  EXPECT_EQ(DifficultyLine(9), "難易度 ★★★★★");
}

}  // namespace
