/*
 * Cuts Shift-JIS texts into lines and pages and computes where pictures, thumbnails and goal marks
 * go; no state is kept between calls. ReadLine does the cutting, and the other text functions call
 * it again with the offset it returned until it gives kEnd. Paginate records only start offsets,
 * so PageLines must get the same text, shape and keepReturns to find the same pages. SummaryRows
 * builds one row list, which PaginateSummary and SummaryPageRows both cut at multiples of
 * kSummaryRows.
 */
#include "game/setup/brief_pages.h"

#include <algorithm>

#include "game/state/master/text_file.h"

namespace brief_pages {

// The width counts bytes. With width 3 and two double-byte characters, the first call takes 2
// bytes, finds that 2 + 2 exceeds 3 and returns 2, where the second character starts the next
// line.
int ReadLine(const char* text, int offset, int width, std::string* line, bool keepReturns) {
  line->clear();
  if (!text || offset < 0) return kEnd;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  int at = offset;
  while (p[at] != 0) {
    const unsigned char c = p[at];
    if (c == '\n') {
      // Blank lines vanish here, and a feed after a full line adds no empty one: with width 2, the
      // text AB, feed, CD first returns 2, then skips the feed and returns 5 with CD.
      ++at;
      if (!line->empty()) return at;
      continue;
    }
    if (c == '\r' && !keepReturns) {
      ++at;
      continue;
    }
    // A lead byte before the NUL has no trail byte to keep it company.
    const int size = IsSjisLeadByte(c) && p[at + 1] != 0 ? 2 : 1;
    // A line always takes one character, however narrow it is.
    if (int(line->size()) + size > width && !line->empty()) return at;
    line->append(text + at, size_t(size));
    at += size;
    if (int(line->size()) >= width) return at;
  }
  return line->empty() ? kEnd : at;
}

namespace {

int WidthOf(const PageShape& shape, int k) { return k < shape.upperLines ? shape.upperWidth : shape.lowerWidth; }

// Reads the lines of one page from `at`; where the next page starts.
int SkipPage(const char* text, int at, const PageShape& shape, bool keepReturns,
             std::vector<std::string>* lines = nullptr) {
  std::string line;
  for (int k = 0; k < shape.lines && at >= 0; ++k) {
    at = ReadLine(text, at, WidthOf(shape, k), &line, keepReturns);
    if (at >= 0 && lines) lines->push_back(line);
  }
  return at;
}

bool TextLeft(const char* text, int at, bool keepReturns) {
  std::string line;
  // A trial read, because the rest may be only line feeds or dropped returns, which would
  // otherwise make an empty last page.
  return at >= 0 && ReadLine(text, at, kScrollWidth, &line, keepReturns) >= 0;
}

}  // namespace

std::vector<int> Paginate(const char* text, const PageShape& shape, bool keepReturns) {
  std::vector<int> pages{0};
  int at = 0;
  while (int(pages.size()) < kMaxPages) {
    at = SkipPage(text, at, shape, keepReturns);
    if (!TextLeft(text, at, keepReturns)) break;
    pages.push_back(at);
  }
  return pages;
}

std::vector<std::string> PageLines(const char* text, int start, const PageShape& shape, bool keepReturns) {
  std::vector<std::string> lines;
  SkipPage(text, start, shape, keepReturns, &lines);
  return lines;
}

ScrollText LayOutScrolling(const char* text, const PageShape& shape) {
  ScrollText out;
  int at = SkipPage(text, 0, shape, false, &out.firstPage);
  std::string line;
  // Never more lines than a text of the longest page table holds.
  const size_t most = size_t(kMaxPages) * size_t(shape.lines);
  while (at >= 0 && out.following.size() < most) {
    at = ReadLine(text, at, kScrollWidth, &line);
    if (at >= 0) out.following.push_back(line);
  }
  return out;
}

std::vector<SummaryRow> SummaryRows(const char* outline, const char* sides) {
  std::vector<SummaryRow> rows;
  const size_t most = size_t(kMaxPages) * kSummaryRows;
  std::string line;
  for (int at = 0; rows.size() < most;) {
    const int from = at;
    at = ReadLine(outline, at, kSummaryWidth, &line);
    if (at < 0) break;
    rows.push_back({SummaryRow::kLine, 0, from, line});
  }
  // With up to 11 rows used, the empty row and the header still leave room for a line of the
  // sides. An outline of 26 rows uses 12 of its second page, so two fillers follow and the header
  // becomes row 28, counted from 0, the top of the third page.
  const int used = int(rows.size() % kSummaryRows);
  if (!rows.empty() && used == 0) {
    // The outline filled its last page: the header opens the next one.
  } else if (used < 12) {
    if (!rows.empty()) rows.push_back({SummaryRow::kEmpty, 0, 0, {}});
  } else {
    while (rows.size() % kSummaryRows) rows.push_back({SummaryRow::kEmpty, 0, 0, {}});
  }
  rows.push_back({SummaryRow::kHeader, 1, kHeaderStart, {}});
  for (int at = 0; rows.size() < most;) {
    const int from = at;
    at = ReadLine(sides, at, kSummaryWidth, &line);
    if (at < 0) break;
    rows.push_back({SummaryRow::kLine, 1, from, line});
  }
  if (rows.size() > most) rows.resize(most);
  return rows;
}

std::vector<SummaryPage> PaginateSummary(const std::vector<SummaryRow>& rows) {
  std::vector<SummaryPage> pages;
  for (size_t k = 0; k < rows.size() && pages.size() < size_t(kMaxPages); k += kSummaryRows) {
    const SummaryRow& r = rows[k];
    pages.push_back({r.kind == SummaryRow::kHeader ? kHeaderStart : r.offset, r.text});
  }
  if (pages.empty()) pages.push_back({0, 0});
  return pages;
}

std::vector<SummaryRow> SummaryPageRows(const std::vector<SummaryRow>& rows, int page) {
  if (page < 0 || size_t(page) * kSummaryRows >= rows.size()) return {};
  const auto first = rows.begin() + ptrdiff_t(page) * kSummaryRows;
  const auto last = rows.end() - first > kSummaryRows ? first + kSummaryRows : rows.end();
  std::vector<SummaryRow> out(first, last);
  // The filler that pushes the header onto its own page is no row of this one.
  while (!out.empty() && out.back().kind == SummaryRow::kEmpty) out.pop_back();
  return out;
}

FitRect FitPicture(int w, int h, int x, int y, int boxW, int boxH) {
  if (w <= 0 || h <= 0) return {x, y, 0, 0};
  int fw = w, fh = h;
  if (w <= boxW && h <= boxH) {
  } else if (w <= boxW) {
    fh = boxH;
    // In the default box a 100 × 320 picture becomes 100 * 160 / 320 = 50 pixels wide and starts
    // 83 pixels in.
    fw = int(int64_t(w) * boxH / h);
  } else if (int64_t(h) * boxW / w <= boxH) {
    fw = boxW;
    fh = int(int64_t(h) * boxW / w);
  } else {
    fh = boxH;
    fw = int(int64_t(w) * boxH / h);
  }
  return {x + (boxW - fw) / 2, y + (boxH - fh) / 2, fw, fh};
}

ThumbScale ThumbnailScale(int mapWidth, int mapHeight) {
  ThumbScale s;
  mapWidth = std::max(mapWidth, 0);
  mapHeight = std::max(mapHeight, 0);
  // Sides of up to 256 hexes stay within 128 pixels: 64 hexes give 128, 65 give 65 and 200 give
  // 100. The longer side sets the scale for both.
  s.pixels = mapWidth > 64 || mapHeight > 64 ? 1 : 2;
  s.step = mapWidth > 128 || mapHeight > 128 ? 2 : 1;
  s.width = s.pixels * mapWidth / s.step;
  s.height = s.pixels * mapHeight / s.step;
  return s;
}

NRXCHexPoint MarkCorner(const ThumbScale& s, NRXCHexPoint hex) {
  auto place = [&](int v, int size) {
    // Taking off 2 centres the 5-pixel mark on the hex's first pixel: at 2 pixels a hex, hex 10
    // lies at 20 and its mark starts at 18, while hex 0 is held at 0.
    const int at = s.pixels * v / s.step;
    if (at >= size) return size - 3;
    return std::max(at - 2, 0);
  };
  return {place(hex.col, s.width), place(hex.row, s.height)};
}

int BlinkGrey(int counter) {
  // The second modulus brings a negative counter into 0-24. Ticks 0 and 24 both give 255, tick 12
  // gives 75 and tick 13 gives 90.
  const int b = ((counter % 25) + 25) % 25;
  return b <= 12 ? 5 * (51 - 3 * b) : 5 * (3 * b - 21);
}

NRXCHexPoint ThumbnailCorner(const ThumbScale& s, int boxX, int boxY) {
  return {boxX + (128 - s.width) / 2, boxY + (128 - s.height) / 2};
}

std::string DifficultyLine(int difficulty) {
  const int d = std::clamp(difficulty, 0, 5);
  std::string line = "難易度 ";
  for (int k = 0; k < 5; ++k) line += k < d ? "★" : "☆";
  return line;
}

}  // namespace brief_pages
