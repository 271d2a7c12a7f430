// Pictures of windows put together from the parts of a recipe: frames,
// panels, list wells, labels, button faces and selection strips. A picture
// with a canvas line is drawn here whole; the parts of any other picture are
// painted over the picture its own painter made.
#include <cstdlib>
#include <set>
#include <string>

#include "tools/lib/picture_set.h"
#include "tools/lib/source_csv.h"

namespace {

constexpr Rgb kText = MakeRgb(214, 224, 238);
constexpr Rgb kHeading = MakeRgb(255, 214, 110);
constexpr Rgb kRule = MakeRgb(96, 128, 168);
constexpr Rgb kWell = MakeRgb(16, 22, 32);

int Number(const SourceTable& t, const SourceRow& row, const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) t.Fail(row, "not a number: " + text);
  return int(v);
}

Rgb Colour(const SourceTable& t, const SourceRow& row, const std::string& text) {
  if (text.size() != 7 || text[0] != '#') t.Fail(row, "colour is not #rrggbb: " + text);
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
  if (*end) t.Fail(row, "colour is not #rrggbb: " + text);
  return Rgb(v);
}

void Outline(PictureCanvas& s, int left, int top, int right, int bottom, Rgb c) {
  s.Line(left, top, right - 1, top, c);
  s.Line(right - 1, top, right - 1, bottom - 1, c);
  s.Line(right - 1, bottom - 1, left, bottom - 1, c);
  s.Line(left, bottom - 1, left, top, c);
}

// A button face in one of its states, as the other editor buttons look.
void Face(PictureCanvas& s, int x, int y, int w, int h, const std::string& label, int state) {
  const Rgb face = state == 2 ? MakeRgb(74, 110, 158) : state == 3 ? MakeRgb(52, 56, 62)
                 : state == 1 ? MakeRgb(58, 86, 128) : MakeRgb(40, 58, 88);
  s.Fill(x, y, x + w, y + h, face);
  Outline(s, x, y, x + w, y + h, state == 1 ? kHeading : (state == 2 ? MakeRgb(200, 220, 250) : kRule));
  const Rgb ink = state == 3 ? MakeRgb(120, 120, 120) : MakeRgb(255, 255, 255);
  const int push = state == 2 ? 1 : 0;
  s.Text(RECT{x + push, y + push, x + w + push, y + h + push}, label.c_str(), 12, ink, true);
}

void Paint(PictureCanvas& s, const WindowPartRecipe& p) {
  const int r = p.x + p.w, b = p.y + p.h;
  if (p.kind == "panel") {
    s.Fill(p.x, p.y, r, b, p.colour);
    Outline(s, p.x, p.y, r, b, kRule);
  } else if (p.kind == "frame") {
    Outline(s, p.x, p.y, r, b, p.colour);
  } else if (p.kind == "well") {
    // Every row alike, so a row drawn over its own place looks the same at
    // any scroll position; a faint rule closes each row.
    s.Fill(p.x, p.y, r, b, kWell);
    for (int y = p.y + p.rowHeight - 1; y < b; y += p.rowHeight) s.Line(p.x, y, r - 1, y, MakeRgb(30, 40, 56));
  } else if (p.kind == "text") {
    const RECT box{p.x, p.y, r, b};
    if (p.style == "title")
      s.Text(box, p.text.c_str(), 14, kHeading, true, kKeyRgb, DT_LEFT);
    else if (p.style == "head")
      s.Text(box, p.text.c_str(), 12, kHeading, true);
    else if (p.style == "note")
      s.Text(box, p.text.c_str(), 10, Shade(kText, 0.75), false, kKeyRgb, DT_LEFT);
    else
      s.Text(box, p.text.c_str(), 12, kText, false, kKeyRgb, DT_LEFT);
  } else if (p.kind == "button") {
    Face(s, p.x, p.y, p.w, p.h, p.text, p.state);
  } else if (p.kind == "strip") {
    for (int y = p.y; y < b; ++y)
      s.Fill(p.x, y, r, y + 1, Mix(MakeRgb(70, 120, 200), MakeRgb(30, 56, 104), double(y - p.y) / p.h));
  }
}

}  // namespace

std::vector<WindowPartRecipe> ReadWindowPartRecipes(const std::string& path) {
  std::vector<WindowPartRecipe> parts;
  const SourceTable t = ReadSourceCsv(path);
  for (const SourceRow& row : t.rows) {
    // A line may end without its empty text column.
    if (row.fields.size() != 7 && row.fields.size() != 8) t.Fail(row, "expected 8 columns");
    WindowPartRecipe p;
    p.picture = row.fields[0];
    p.kind = row.fields[1];
    p.x = Number(t, row, row.fields[2]);
    p.y = Number(t, row, row.fields[3]);
    p.w = Number(t, row, row.fields[4]);
    p.h = Number(t, row, row.fields[5]);
    p.style = row.fields[6];
    if (row.fields.size() == 8) p.text = row.fields[7];
    if (p.w <= 0 || p.h <= 0 || p.x < 0 || p.y < 0) t.Fail(row, "a part needs a place and a size");
    if (p.kind == "canvas" || p.kind == "panel" || p.kind == "frame") {
      p.colour = Colour(t, row, p.style);
    } else if (p.kind == "well") {
      p.rowHeight = Number(t, row, p.style);
      if (p.rowHeight <= 0) t.Fail(row, "a well needs its row height");
    } else if (p.kind == "button") {
      static const char* const kStates[] = {"normal", "focus", "pushed", "disabled"};
      p.state = -1;
      for (int i = 0; i < 4; ++i)
        if (p.style == kStates[i]) p.state = i;
      if (p.state < 0) t.Fail(row, "no button state " + p.style);
    } else if (p.kind == "text") {
      if (p.style != "label" && p.style != "note" && p.style != "title" && p.style != "head")
        t.Fail(row, "no text style " + p.style);
    } else if (p.kind != "strip") {
      t.Fail(row, "no part kind " + p.kind);
    }
    parts.push_back(p);
  }
  return parts;
}

void PaintWindowParts(PictureCanvas& canvas, const std::string& picture, const std::vector<WindowPartRecipe>& parts) {
  for (const WindowPartRecipe& p : parts)
    if (p.picture == picture && p.kind != "canvas") Paint(canvas, p);
}

void GenerateWindowPartPictures(const std::vector<WindowPartRecipe>& parts, const PictureTargets& out) {
  std::set<std::string> done;
  for (const WindowPartRecipe& c : parts) {
    if (c.kind != "canvas" || !done.insert(c.picture).second) continue;
    PictureCanvas s(c.w, c.h, c.colour);
    PaintWindowParts(s, c.picture, parts);
    s.SaveIndexedBmp(out.bitmapFolder + c.picture);
  }
}
