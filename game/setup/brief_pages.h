// How the briefing and the news lay out their texts and pictures: the line
// reader over Shift-JIS text, the page tables of the three page sets, the
// fitting of a scenario picture into its box, the map thumbnail's scale and
// goal marks and the blinking grey. Plain functions, so that the dialogs and
// their tests share one definition.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/hex_pos.h"

namespace brief_pages {

// The end of a text for the line reader.
inline constexpr int kEnd = -1;
// Page tables hold at most this many pages; a longer text is cut there.
inline constexpr int kMaxPages = 600;
// A summary page that begins with the sides' header instead of a text line.
inline constexpr int kHeaderStart = 0xFFFF;

// One line of at most `width` bytes from `offset`: a double-byte character
// is never split (it starts the next line instead), a line feed ends a
// non-empty line and is skipped at a line's start; carriage returns are
// dropped unless `keepReturns`. Returns where the next line starts (the NUL
// for the text's last line), or kEnd when no text is left.
int ReadLine(const char* text, int offset, int width, std::string* line, bool keepReturns = false);

// A page layout: lines per page and the width of each line.
struct PageShape {
  int lines;
  int upperLines;  // lines at the upper width, the rest at the lower one
  int upperWidth;
  int lowerWidth;
};
inline constexpr PageShape kBriefingShape{14, 7, 56, 46};
inline constexpr PageShape kMissionShape{13, 7, 74, 56};
// The lines that follow the first page of a scrolling text.
inline constexpr int kScrollWidth = 74;

// The start offsets of a text's pages: page 0 starts at 0, a further page is
// recorded only when text is left for it; at most kMaxPages.
std::vector<int> Paginate(const char* text, const PageShape& shape, bool keepReturns = false);
// The lines of the page that starts at `start`.
std::vector<std::string> PageLines(const char* text, int start, const PageShape& shape, bool keepReturns = false);
// A scrolling text: the first page as in `shape`, then every further line
// kScrollWidth bytes wide.
struct ScrollText {
  std::vector<std::string> firstPage;
  std::vector<std::string> following;
};
ScrollText LayOutScrolling(const char* text, const PageShape& shape);

// The summary: the outline's lines, then (one empty row between when the
// outline used fewer than 12 rows of its last page, else from the top of
// the next page) the header "参戦陣営" and the sides' lines, 14 rows a page,
// each line at most 74 bytes.
inline constexpr int kSummaryRows = 14;
inline constexpr int kSummaryWidth = 74;
struct SummaryRow {
  enum Kind { kLine, kEmpty, kHeader } kind = kLine;
  int text = 0;    // 0 outline, 1 sides
  int offset = 0;  // where the line was read from
  std::string line;
};
struct SummaryPage {
  int start = 0;  // text offset, or kHeaderStart
  int text = 0;   // 0 outline, 1 sides
};
std::vector<SummaryRow> SummaryRows(const char* outline, const char* sides);
std::vector<SummaryPage> PaginateSummary(const std::vector<SummaryRow>& rows);
// The rows of summary page `page` (empty outside the pages).
std::vector<SummaryRow> SummaryPageRows(const std::vector<SummaryRow>& rows, int page);

// The rectangle a w × h picture takes in the box at (x, y) of boxW × boxH:
// unscaled when it fits, else shrunk or stretched to the box's height, or
// to its width when the picture is wider, centred; integer arithmetic.
struct FitRect {
  int x, y, width, height;
  bool operator==(const FitRect&) const = default;
};
FitRect FitPicture(int w, int h, int x, int y, int boxW = 216, int boxH = 160);

// The thumbnail of a map of w × h hexes: 2 pixels a hex, 1 beyond 64 hexes
// on either side; every hex up to 128, every second one beyond.
struct ThumbScale {
  int pixels = 2;
  int step = 1;
  int width = 0;   // pixels
  int height = 0;  // pixels
  bool operator==(const ThumbScale&) const = default;
};
ThumbScale ThumbnailScale(int mapWidth, int mapHeight);
// The corner of the 5 × 5 mark of a hex on the thumbnail, kept inside it.
NRXCHexPoint MarkCorner(const ThumbScale& s, NRXCHexPoint hex);
// The grey of the goal marks at blink tick `counter`: from 255 down to 75
// and back within 25 ticks.
int BlinkGrey(int counter);
// The thumbnail's place in its 128 × 128 box at (x, y).
NRXCHexPoint ThumbnailCorner(const ThumbScale& s, int boxX, int boxY);

// "難易度 ★★☆☆☆": the map's difficulty, held to 0-5.
std::string DifficultyLine(int difficulty);

}  // namespace brief_pages
