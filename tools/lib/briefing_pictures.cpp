// The briefing's mission and summary pages, painted from the recipe
// data/pictures/briefing_pages.csv: one row per stroke, in order, on the
// page of its file.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "tools/lib/picture_set.h"
#include "tools/lib/source_csv.h"

namespace {

// Parses a whole field as decimal: anything left after the digits, as in "12px", is refused. Empty
// text needs its own test because strtol then stops at the terminator and looks successful.
int Number(const SourceTable& t, const SourceRow& r, size_t column) {
  const std::string& text = r.fields[column];
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) t.Fail(r, "not a number: " + text);
  return int(v);
}

// The end pointer stays null unless the field has seven characters and starts with '#', so one
// test catches both a wrong shape and a stray non-hex character. "#ff8000" yields 0xFF8000.
Rgb Colour(const SourceTable& t, const SourceRow& r, size_t column) {
  const std::string& text = r.fields[column];
  char* end = nullptr;
  const unsigned long v = text.size() == 7 && text[0] == '#' ? std::strtoul(text.c_str() + 1, &end, 16) : 0;
  if (!end || *end) t.Fail(r, "colour is not #rrggbb: " + text);
  return Rgb(v);
}

// Right and bottom are exclusive: a frame 0, 0, 10, 5 has its edges at x 0 and 9 and y 0 and 4.
void Frame(PictureCanvas& s, int left, int top, int right, int bottom, Rgb c) {
  s.Line(left, top, right - 1, top, c);
  s.Line(left, bottom - 1, right - 1, bottom - 1, c);
  s.Line(left, top, left, bottom - 1, c);
  s.Line(right - 1, top, right - 1, bottom - 1, c);
}

}  // namespace

void GenerateBriefingPictures(const std::string& dataFolder, const PictureTargets& out) {
  const SourceTable table = ReadSourceCsv(dataFolder + "/pictures/briefing_pages.csv");
  std::map<std::string, std::unique_ptr<PictureCanvas>> pages;
  std::vector<std::string> order;
  for (const SourceRow& r : table.rows) {
    if (r.fields.size() != 9 && r.fields.size() != 8) table.Fail(r, "expected 9 columns");
    const std::string& file = r.fields[0];
    const std::string& kind = r.fields[1];
    // These columns are parsed before the kind is known, so every row needs valid numbers and a
    // colour, even where its stroke ignores them.
    const int l = Number(table, r, 2), t = Number(table, r, 3), rt = Number(table, r, 4), b = Number(table, r, 5);
    const Rgb c = Colour(table, r, 6);
    const int size = Number(table, r, 7);
    const std::string text = r.fields.size() > 8 ? r.fields[8] : std::string();
    if (kind == "page") {
      if (pages.count(file)) table.Fail(r, "the page is begun twice: " + file);
      if (rt <= 0 || b <= 0 || rt > 4096 || b > 4096) table.Fail(r, "page size out of range");
      // For a page row, right and bottom serve as width and height; left and top are unused.
      pages[file] = std::make_unique<PictureCanvas>(rt, b, c);
      order.push_back(file);
      continue;
    }
    auto found = pages.find(file);
    if (found == pages.end()) table.Fail(r, "stroke before its page: " + file);
    PictureCanvas& s = *found->second;
    if (kind == "ruled") {
      // A spacing of zero would keep the loop below from ever advancing.
      if (size <= 0) table.Fail(r, "a ruled page needs a spacing");
      for (int y = t; y < b; y += size) s.Fill(l, y, rt, y + 1, c);
    } else if (kind == "fill") {
      s.Fill(l, t, rt, b, c);
    } else if (kind == "frame") {
      Frame(s, l, t, rt, b, c);
    } else if (kind == "line") {
      s.Line(l, t, rt, b, c, size > 0 ? size : 1);
    } else if (kind == "text" || kind == "textbold") {
      if (size <= 0) table.Fail(r, "text needs a height");
      s.Text(RECT{l, t, rt, b}, text.c_str(), size, c, kind == "textbold");
    } else if (kind == "stamp") {
      if (size <= 0) table.Fail(r, "a stamp needs a height");
      Frame(s, l, t, rt, b, c);
      Frame(s, l + 3, t + 3, rt - 3, b - 3, c);
      s.Text(RECT{l, t, rt, b}, text.c_str(), size, c, true);
    } else if (kind == "rows") {
      // left, first rule, right, spacing; the size is the count.
      if (b <= 0 || size <= 0) table.Fail(r, "rows need a spacing and a count");
      // Here b is the spacing, not the bottom edge: t 40, b 20 and size 3 give rules at y 40, 60
      // and 80.
      for (int k = 0; k < size; ++k) s.Fill(l, t + b * k, rt, t + b * k + 1, c);
    } else {
      table.Fail(r, "unknown stroke: " + kind);
    }
  }
  // Pages are saved only after the last row, in the order they were begun; the map alone would
  // give name order.
  for (const std::string& file : order) pages[file]->SaveIndexedBmp(out.bitmapFolder + file);
}
