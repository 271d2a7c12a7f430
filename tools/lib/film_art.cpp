/*
 * Paints shaded figures, glows and puffs on a PictureCanvas and saves frames as 24-bit bitmaps.
 * FilmPen maps figure coordinates to pixels in P, and its Poly, Oval and Wheel all end in PolyV,
 * which does the shading. The file-wide g_sheet collects shrunken copies of saved frames for
 * contact sheets: FilmSheetBegin comes first, then FilmSheetGroup before the frames of each group,
 * and FilmSheetWrite writes a PNG for each group that has frames and stops the collecting.
 */
#include "tools/lib/film_art.h"

#include <algorithm>

namespace {
// PolyV paints with this value and then looks for it, so a pixel that already has it inside the
// polygon's box counts as part of the shape.
constexpr Rgb kMarker = MakeRgb(3, 250, 5);
}

// The mirroring happens in figure units, before scaling: with flipWidth 100, x 30 becomes 70 and
// then x0 + 70 sx.
POINT FilmPen::P(double x, double y) const {
  if (flip) x = flipWidth - x;
  return POINT{LONG(std::lround(x0 + x * sx)), LONG(std::lround(y0 + y * sy))};
}

void FilmPen::Poly(std::initializer_list<std::pair<double, double>> points, Rgb base, double light, double dark) {
  PolyV(std::vector<std::pair<double, double>>(points), base, light, dark);
}

void FilmPen::PolyV(const std::vector<std::pair<double, double>>& points, Rgb base, double light, double dark) {
  std::vector<POINT> p;
  LONG top = 1 << 30, bottom = -(1 << 30), left = 1 << 30, right = -(1 << 30);
  for (const auto& [x, y] : points) {
    p.push_back(P(x, y));
    top = std::min(top, p.back().y);
    bottom = std::max(bottom, p.back().y);
    left = std::min(left, p.back().x);
    right = std::max(right, p.back().x);
  }
  if (p.size() < 3) return;
  c.Polygon(p.data(), int(p.size()), kMarker, kMarker, 1);
  const int l = std::max<int>(0, left - 1), r = std::min<int>(c.Width() - 1, right + 1);
  const int t = std::max<int>(0, top - 1), b = std::min<int>(c.Height() - 1, bottom + 1);
  // The coverage is copied first because recolouring erases the marker, and the rim test still
  // needs the left and upper neighbours.
  std::vector<char> mask(size_t(r - l + 1) * (b - t + 1));
  auto at = [&](int x, int y) -> char& { return mask[size_t(y - t) * (r - l + 1) + (x - l)]; };
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) at(x, y) = c.Get(x, y) == kMarker;
  // At least 1, so that a flat polygon doesn't divide by zero.
  const double span = std::max<LONG>(1, bottom - top);
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) {
      if (!at(x, y)) continue;
      // The box edges are tested first, which keeps the neighbour lookups inside the mask.
      const bool rim = x == l || x == r || y == t || y == b || !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) ||
                       !at(x, y + 1);
      // With light 1.2 and dark 0.6, a pixel halfway down gets 0.9.
      const double f = light + (dark - light) * (y - top) / span;
      // A noise value is drawn for rim pixels too, though they drop it; skipping it there would
      // change the grain of whatever uses the same noise later.
      Rgb colour = Shade(base, f * (0.97 + 0.06 * noise.Unit()));
      if (rim) colour = Shade(base, dark * 0.7);
      c.Set(x, y, colour);
    }
}

void FilmPen::Oval(double l, double t, double r, double b, Rgb base, double light, double dark) {
  std::vector<std::pair<double, double>> pts;
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  for (int i = 0; i < 36; ++i) {
    const double a = i * 2 * M_PI / 36;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  PolyV(pts, base, light, dark);
}

// The width follows the smaller scale but stays at least one pixel: 2 at scales 0.5 and 0.2 gives
// 0.4, which rounds to 0 and is raised to 1.
void FilmPen::Line(double x1, double y1, double x2, double y2, Rgb colour, double width) {
  const POINT a = P(x1, y1), b = P(x2, y2);
  c.Line(a.x, a.y, b.x, b.y, colour, std::max(1, int(std::lround(width * std::min(sx, sy)))));
}

void FilmPen::Wheel(double cx, double cy, double r, Rgb tyre) {
  Oval(cx - r, cy - r, cx + r, cy + r, tyre, 1.1, 0.5);
  Oval(cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55, MakeRgb(120, 122, 110), 1.4, 0.7);
  Oval(cx - r * 0.18, cy - r * 0.18, cx + r * 0.18, cy + r * 0.18, MakeRgb(60, 60, 56), 1.0, 0.8);
}

void FilmGlow(PictureCanvas& c, double cx, double cy, double r, Rgb colour, double strength) {
  const int l = int(cx - r), t = int(cy - r), rr = int(cx + r), b = int(cy + r);
  for (int y = std::max(0, t); y <= std::min(c.Height() - 1, b); ++y)
    for (int x = std::max(0, l); x <= std::min(c.Width() - 1, rr); ++x) {
      const double d = std::hypot(x - cx, y - cy) / r;
      if (d >= 1) continue;
      const double a = strength * (1 - d) * (1 - d);
      const Rgb old = c.Get(x, y);
      // Over the key the glow is opaque from a threshold on, in its own
      // colour, so that no dark rim shows.
      const Rgb under = old == kKeyRgb ? Shade(colour, 0.85) : old;
      // At strength 1 this ends the glow over the key at about 0.45 of its radius, where the
      // squared falloff drops to 0.3.
      if (old == kKeyRgb && a < 0.3) continue;
      c.Set(x, y, Mix(under, colour, std::min(1.0, a)));
    }
}

void FilmPuff(PictureCanvas& c, double cx, double cy, double r, Rgb colour, double opacity, PictureNoise& noise) {
  const int l = int(cx - r), t = int(cy - r), rr = int(cx + r), b = int(cy + r);
  const double wobble = noise.Unit() * 6.28;
  for (int y = std::max(0, t); y <= std::min(c.Height() - 1, b); ++y)
    for (int x = std::max(0, l); x <= std::min(c.Width() - 1, rr); ++x) {
      const double ang = std::atan2(y - cy, x - cx);
      // Five lobes vary the edge between 0.72 r and r, so the puff stays within the scanned box;
      // the random phase turns them from puff to puff.
      const double edge = r * (0.86 + 0.14 * std::sin(ang * 5 + wobble));
      const double d = std::hypot(x - cx, y - cy) / edge;
      if (d >= 1) continue;
      const double shade = 1.15 - 0.45 * ((y - (cy - r)) / (2 * r)) + 0.08 * (noise.Unit() - 0.5);
      const Rgb tone = Shade(colour, shade);
      // Full opacity holds to two thirds of the edge and then falls to 0. Over the key there is no
      // blending: the tone is set whole above 0.35, so an opacity of 0.35 or less leaves the key
      // untouched.
      const double a = opacity * std::min(1.0, (1 - d) * 3);
      const Rgb old = c.Get(x, y);
      c.Set(x, y, old == kKeyRgb ? (a > 0.35 ? tone : kKeyRgb) : Mix(old, tone, a));
    }
}

void FilmKeyClean(PictureCanvas& c) {
  c.Transform([](Rgb p) {
    // Near-magenta from mixing with the key would show as a pink fringe.
    const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
    // Any colour in this range becomes the key, including a bright magenta painted on purpose.
    if (r > 200 && b > 200 && g < 60) return kKeyRgb;
    return p;
  });
}

#include <fstream>
#include <stdexcept>

namespace {

struct SheetEntry {
  std::string name;
  int w = 0, h = 0;
  std::vector<Rgb> pixels;
};
struct SheetGroup {
  std::string name;
  std::vector<SheetEntry> entries;
};
struct Sheet {
  bool on = false;
  int shrink = 1;
  std::vector<SheetGroup> groups;
};
Sheet g_sheet;

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8 & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

void FilmSaveBmp(const PictureCanvas& c, const std::string& path) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels make 15 bytes, stored as 16.
  const int w = c.Width(), h = c.Height(), stride = (w * 3 + 3) & ~3;
  std::string file = "BM";
  Put32(file, uint32_t(54 + stride * h));
  Put32(file, 0);
  Put32(file, 54);
  Put32(file, 40);
  Put32(file, uint32_t(w));
  Put32(file, uint32_t(h));
  Put16(file, 1);
  Put16(file, 24);
  Put32(file, 0);
  Put32(file, uint32_t(stride * h));
  Put32(file, 2835);
  Put32(file, 2835);
  Put32(file, 0);
  Put32(file, 0);
  // The row is reused, and its padding stays zero because the loop writes just the pixels' 3 w
  // bytes.
  std::string row(size_t(stride), '\0');
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Rgb p = c.Get(x, y);
      row[size_t(x) * 3] = char(BlueOf(p));
      row[size_t(x) * 3 + 1] = char(GreenOf(p));
      row[size_t(x) * 3 + 2] = char(RedOf(p));
    }
    file += row;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), std::streamsize(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  if (!g_sheet.on) return;
  if (g_sheet.groups.empty()) g_sheet.groups.push_back({"film", {}});
  SheetEntry e;
  const int s = g_sheet.shrink;
  // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
  e.name = path.substr(path.find_last_of('/') + 1);
  e.w = std::max(1, w / s);
  e.h = std::max(1, h / s);
  for (int y = 0; y < e.h; ++y)
    for (int x = 0; x < e.w; ++x) e.pixels.push_back(c.Get(x * s, y * s));
  g_sheet.groups.back().entries.push_back(std::move(e));
}

void FilmSheetBegin(int shrink) {
  g_sheet.on = true;
  g_sheet.shrink = std::max(1, shrink);
  g_sheet.groups.clear();
}

// The new shrink holds for frames saved from here on; earlier entries keep their size, as their
// pixels are already copied.
void FilmSheetGroup(const std::string& name, int shrink) {
  g_sheet.shrink = std::max(1, shrink);
  if (g_sheet.on) g_sheet.groups.push_back({name, {}});
}

void FilmSheetWrite(const std::string& prefix) {
  if (!g_sheet.on) return;
  for (const SheetGroup& g : g_sheet.groups) {
    if (g.entries.empty()) continue;
    const int width = 1600;
    int x = 0, y = 0, rowH = 0;
    std::vector<POINT> at;
    for (const SheetEntry& e : g.entries) {
      // The test for x > 0 keeps a frame wider than the sheet from leaving an empty row before it.
      // Frames 300 wide advance by 308, so the sixth, due at 1540, starts a new row.
      if (x + e.w > width && x > 0) x = 0, y += rowH + 18, rowH = 0;
      // This first pass only fixes positions, because the canvas needs the total height; 14 pixels
      // above each frame are kept for its name.
      at.push_back(POINT{x, y + 14});
      x += e.w + 8;
      rowH = std::max(rowH, e.h);
    }
    PictureCanvas sheet(width, y + rowH + 20, MakeRgb(40, 40, 44));
    for (size_t i = 0; i < g.entries.size(); ++i) {
      const SheetEntry& e = g.entries[i];
      for (int yy = 0; yy < e.h; ++yy)
        for (int xx = 0; xx < e.w; ++xx) {
          Rgb p = e.pixels[size_t(yy) * e.w + xx];
          if (p == kKeyRgb) p = ((xx / 6 + yy / 6) % 2) ? MakeRgb(150, 150, 150) : MakeRgb(120, 120, 120);
          sheet.Set(at[i].x + xx, at[i].y + yy, p);
        }
      RECT label{at[i].x, at[i].y - 14, at[i].x + std::max(e.w, 80), at[i].y};
      sheet.Text(label, e.name.c_str(), 11, MakeRgb(230, 230, 230));
    }
    sheet.SavePng(prefix + g.name + ".png", MakeRgb(128, 128, 128));
  }
  g_sheet.on = false;
}
