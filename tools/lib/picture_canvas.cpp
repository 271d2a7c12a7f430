/*
 * Draws pictures in memory with GDI and writes them as 8-bit BMP or as PNG files. A PictureCanvas
 * owns a 32-bit bitmap that is reached in two ways: Fill writes the pixels directly, while shapes
 * and text go through the device context. One colour, kKeyRgb, stands for transparency, so Blit
 * can skip it and Reduce keeps palette entry 0 for it when SaveIndexedBmp cuts the picture down to
 * 256 entries. DesignPen sits on top, scaling design coordinates to pixels before it calls the
 * canvas.
 */
#include "tools/lib/picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/surface.h"

namespace {

// Fractions are cut off, not rounded: 214 * 0.9 = 192.6 gives 192.
int Clamp255(double v) { return int(std::clamp(v, 0.0, 255.0)); }

void PutLe16(std::string& out, uint32_t v) {
  out += char(v & 255);
  out += char((v >> 8) & 255);
}
// Low half first, so the four bytes come out in little-endian order as BMP requires.
void PutLe32(std::string& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// Reduces the colours of the picture (key excluded) to at most `limit`
// entries by median cut over the pixel counts; each box takes the mean of
// its pixels. Pictures with few colours keep them exactly.
std::vector<Rgb> Reduce(const std::vector<Rgb>& pixels, size_t limit, std::vector<int>* index) {
  std::unordered_map<Rgb, int> counts;
  Rgb run = kKeyRgb;
  // Points at the count of the current colour, saving a lookup per pixel. Growth of an
  // unordered_map does not move its elements, so the pointer stays valid as colours are added.
  int* runCount = nullptr;
  for (Rgb c : pixels) {
    if (c == kKeyRgb) continue;
    if (c != run || !runCount) {
      run = c;
      runCount = &counts[c];
    }
    ++*runCount;
  }
  struct Item {
    Rgb color;
    int count;
  };
  std::vector<Item> items;
  items.reserve(counts.size());
  for (const auto& e : counts) items.push_back({e.first, e.second});
  // The map's iteration order is unspecified; sorting gives the cuts below a fixed starting order.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.color < b.color; });
  // Boxes are ranges of `items`; the widest channel range is split at the
  // median pixel until there are enough boxes.
  struct Box {
    size_t begin, end;
    int channel, range;
  };
  auto measure = [&](Box& box) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i) {
      const int v[3] = {RedOf(items[i].color), GreenOf(items[i].color), BlueOf(items[i].color)};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    }
    box.channel = 0;
    for (int k = 1; k < 3; ++k)
      if (hi[k] - lo[k] > hi[box.channel] - lo[box.channel]) box.channel = k;
    // A box of one colour cannot be split, and -1 keeps it behind any box that can.
    box.range = box.end - box.begin > 1 ? hi[box.channel] - lo[box.channel] : -1;
  };
  std::vector<Box> boxes;
  if (!items.empty()) {
    boxes.push_back({0, items.size(), 0, 0});
    measure(boxes[0]);
  }
  while (boxes.size() < limit && boxes.size() < items.size()) {
    size_t widest = 0;
    for (size_t k = 1; k < boxes.size(); ++k)
      if (boxes[k].range > boxes[widest].range) widest = k;
    Box box = boxes[widest];
    // The widest box has no spread left, so no other box has either.
    if (box.range <= 0) break;
    auto channelOf = [&](Rgb c) { return box.channel == 0 ? RedOf(c) : box.channel == 1 ? GreenOf(c) : BlueOf(c); };
    // Only this box's own range is reordered, so the ranges of the other boxes stay valid.
    std::sort(items.begin() + long(box.begin), items.begin() + long(box.end),
              [&](const Item& a, const Item& b) { return channelOf(a.color) < channelOf(b.color); });
    long total = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += items[i].count;
    size_t cut = box.begin;
    // Takes colours while their pixels fit in the lower half, leaving at least one for the right
    // box. Counts 1, 2, 5 total 8, so 1 and 2 go left and 5 goes right.
    for (long seen = 0; cut < box.end - 1 && seen + items[cut].count <= total / 2; ++cut) seen += items[cut].count;
    // With counts 5, 1, 2 the first colour alone exceeds half of 8; it still goes left, as an
    // empty box would later divide by zero in its mean.
    if (cut == box.begin) cut = box.begin + 1;
    Box left{box.begin, cut, 0, 0}, right{cut, box.end, 0, 0};
    measure(left);
    measure(right);
    boxes[widest] = left;
    boxes.push_back(right);
  }
  std::unordered_map<Rgb, int> entryOf;
  std::vector<Rgb> palette(1, kKeyRgb);  // entry 0 is the key
  for (const Box& box : boxes) {
    double sum[3] = {0, 0, 0}, n = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      sum[0] += double(RedOf(items[i].color)) * items[i].count;
      sum[1] += double(GreenOf(items[i].color)) * items[i].count;
      sum[2] += double(BlueOf(items[i].color)) * items[i].count;
      n += items[i].count;
      // The box's entry is pushed after this loop, so the current palette size is already its
      // index.
      entryOf[items[i].color] = int(palette.size());
    }
    Rgb c = MakeRgb(int(sum[0] / n + 0.5), int(sum[1] / n + 0.5), int(sum[2] / n + 0.5));
    // A drawn pixel must never turn into the key.
    if (c == kKeyRgb) c = MakeRgb(254, 0, 254);
    palette.push_back(c);
  }
  index->resize(pixels.size());
  // Pictures come in runs of one colour: look a colour up once per run.
  Rgb last = kKeyRgb;
  // Matches the initial `last`, so key pixels at the start of the picture get entry 0 without a
  // lookup.
  int lastEntry = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != last) {
      last = pixels[i];
      lastEntry = last == kKeyRgb ? 0 : entryOf[last];
    }
    (*index)[i] = lastEntry;
  }
  return palette;
}

}  // namespace

Rgb Shade(Rgb c, double f) {
  return MakeRgb(Clamp255(RedOf(c) * f), Clamp255(GreenOf(c) * f), Clamp255(BlueOf(c) * f));
}

// t = 0 gives c and t = 1 gives d; values outside that range extrapolate until a channel hits 0 or
// 255.
Rgb Mix(Rgb c, Rgb d, double t) {
  return MakeRgb(Clamp255(RedOf(c) + (RedOf(d) - RedOf(c)) * t), Clamp255(GreenOf(c) + (GreenOf(d) - GreenOf(c)) * t),
                 Clamp255(BlueOf(c) + (BlueOf(d) - BlueOf(c)) * t));
}

PictureCanvas::PictureCanvas(int width, int height, Rgb fill) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // With the first row at the top, and 32-bit rows needing no padding, pixel (x, y) is simply
  // bits_[y * width_ + x].
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  dc_ = CreateCompatibleDC(nullptr);
  if (!bitmap_ || !dc_ || !bits) throw std::runtime_error("cannot make a drawing surface");
  // This memory belongs to the bitmap and lives only until DeleteObject in the destructor.
  bits_ = static_cast<uint32_t*>(bits);
  oldBitmap_ = SelectObject(dc_, bitmap_);
  std::fill(bits_, bits_ + size_t(width) * height, fill);
}

PictureCanvas::~PictureCanvas() {
  // GDI will not delete a bitmap that is still selected, so the old one goes back first.
  SelectObject(dc_, oldBitmap_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

void PictureCanvas::Fill(int left, int top, int right, int bottom, Rgb c) {
  // Right and bottom are exclusive. Clipping comes before the loops because they write to memory
  // unchecked; a rectangle wholly outside, or reversed, draws nothing.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) bits_[size_t(y) * width_ + x] = c;
}

namespace {

// Selects a pen and brush for one shape and puts the old ones back.
class ShapeTools {
 public:
  ShapeTools(HDC dc, Rgb fill, Rgb outline, int pen, bool hollow) : dc_(dc) {
    // A pen width of 0 means no outline. The null pen and brush are stock objects, so they are not
    // kept in pen_ or brush_ and never reach DeleteObject.
    pen_ = pen > 0 ? CreatePen(PS_SOLID, pen, ToColorRef(outline)) : nullptr;
    brush_ = hollow ? nullptr : CreateSolidBrush(ToColorRef(fill));
    oldPen_ = SelectObject(dc, pen_ ? static_cast<HGDIOBJ>(pen_) : GetStockObject(NULL_PEN));
    oldBrush_ = SelectObject(dc, brush_ ? static_cast<HGDIOBJ>(brush_) : GetStockObject(NULL_BRUSH));
  }
  ~ShapeTools() {
    // Deselect before deleting, since GDI objects must not be deleted while a device context uses
    // them.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

}  // namespace

void PictureCanvas::Polygon(const POINT* points, int count, Rgb fill, Rgb outline, int pen) {
  ShapeTools tools(dc_, fill, outline, pen, false);
  ::Polygon(dc_, points, count);
}

void PictureCanvas::Ellipse(int left, int top, int right, int bottom, Rgb fill, Rgb outline, int pen) {
  ShapeTools tools(dc_, fill, outline, pen, false);
  ::Ellipse(dc_, left, top, right, bottom);
}

void PictureCanvas::Line(int x1, int y1, int x2, int y2, Rgb c, int pen) {
  ShapeTools tools(dc_, c, c, pen, true);
  MoveToEx(dc_, x1, y1, nullptr);
  // LineTo stops short of the end point, so a line one pixel wide leaves (x2, y2) undrawn.
  LineTo(dc_, x2, y2);
}

void PictureCanvas::Polyline(const POINT* points, int count, Rgb c, int pen) {
  ShapeTools tools(dc_, c, c, pen, true);
  ::Polyline(dc_, points, count);
}

void PictureCanvas::Text(const RECT& box, const char* sjis, int size, Rgb c, bool bold, Rgb halo, UINT horizontal) {
  // A negative height asks for character height without the internal leading. Smoothing is off so
  // that glyph edges do not blend with the background, which would add colours and leave a fringe
  // next to key pixels.
  HFONT font = CreateFontA(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0,
                           NONANTIALIASED_QUALITY, FIXED_PITCH, "ＭＳ ゴシック");
  HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, TRANSPARENT);
  const UINT format = horizontal | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
  // Passing kKeyRgb means no halo. Otherwise the text is drawn at the eight neighbouring offsets
  // first, and the real text then covers the middle.
  if (halo != kKeyRgb) {
    SetTextColor(dc_, ToColorRef(halo));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dy) continue;
        RECT r = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
        DrawTextA(dc_, sjis, -1, &r, format);
      }
  }
  SetTextColor(dc_, ToColorRef(c));
  RECT r = box;
  DrawTextA(dc_, sjis, -1, &r, format);
  SelectObject(dc_, old);
  DeleteObject(font);
}

void PictureCanvas::Blit(int x, int y, const PictureCanvas& from, const RECT& source, bool keyed) {
  for (int sy = source.top; sy < source.bottom; ++sy)
    for (int sx = source.left; sx < source.right; ++sx) {
      // Source pixels outside the other canvas are skipped, but the rest keep their offset from
      // source.left and source.top, so a partly outside rectangle does not shift the picture.
      if (sx < 0 || sy < 0 || sx >= from.width_ || sy >= from.height_) continue;
      const Rgb c = from.Get(sx, sy);
      if (keyed && c == kKeyRgb) continue;
      Set(x + sx - source.left, y + sy - source.top, c);
    }
}

void PictureCanvas::SaveIndexedBmp(const std::string& path) const {
  std::vector<Rgb> pixels(bits_, bits_ + size_t(width_) * height_);
  // Clears the unused top byte, so that equal colours compare equal and key pixels are recognised.
  for (Rgb& c : pixels) c &= 0xFFFFFF;
  std::vector<int> index;
  // 255 colours plus the key fill the 256 entries that one byte can index.
  const std::vector<Rgb> palette = Reduce(pixels, 255, &index);
  // BMP rows are padded to a multiple of four bytes: a width of 150 takes 152.
  const int stride = (width_ + 3) & ~3;
  const uint32_t imageSize = uint32_t(stride) * uint32_t(height_);
  // File header, info header and a full colour table come to 1078 bytes; a 150 × 22 picture then
  // adds 152 * 22 = 3344, making 4422.
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::string out;
  out.reserve(offset + imageSize);
  out += "BM";
  PutLe32(out, offset + imageSize);
  PutLe32(out, 0);
  PutLe32(out, offset);
  PutLe32(out, 40);
  PutLe32(out, uint32_t(width_));
  PutLe32(out, uint32_t(height_));  // bottom-up rows
  PutLe16(out, 1);
  PutLe16(out, 8);
  PutLe32(out, BI_RGB);
  PutLe32(out, imageSize);
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 256);
  PutLe32(out, 0);
  for (int k = 0; k < 256; ++k) {
    // The table always has 256 entries as the header declares, with unused ones black.
    const Rgb c = k < int(palette.size()) ? palette[size_t(k)] : 0;
    out += char(BlueOf(c));
    out += char(GreenOf(c));
    out += char(RedOf(c));
    out += char(0);
  }
  // The positive height in the header means the last row is stored first.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) out += char(index[size_t(y) * width_ + x]);
    for (int x = width_; x < stride; ++x) out += char(0);
  }
  // A failed open leaves the stream in a failed state, so the check after the write reports it
  // too.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), std::streamsize(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

void PictureCanvas::SavePng(const std::string& path, Rgb keyShownAs) const {
  plat::Surface s(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Rgb c = Get(x, y);
      s.Row(y)[x] = c == kKeyRgb ? keyShownAs : c;
    }
  if (!plat::SavePng(s, path)) throw std::runtime_error("cannot write " + path);
}

POINT DesignPen::P(double x, double y) const {
  // The origin is added after rounding, so a design has the same pixel shape wherever it is
  // placed.
  return POINT{x0 + int(std::lround(x * s())), y0 + int(std::lround(y * s()))};
}

// At least one pixel, because a width of 0 would select the null pen and the line would vanish at
// small scales.
int DesignPen::W(double w) const { return std::max(1, int(std::lround(w * s()))); }

void DesignPen::Seg(double x1, double y1, double x2, double y2, Rgb color, double width) {
  const POINT a = P(x1, y1), b = P(x2, y2);
  canvas.Line(a.x, a.y, b.x, b.y, color, W(width));
}

// Only the points are scaled here; pen is passed on in pixels, unlike the width in Seg.
void DesignPen::Poly(std::initializer_list<std::pair<double, double>> points, Rgb fill, Rgb outline, int pen) {
  std::vector<POINT> p;
  for (const auto& q : points) p.push_back(P(q.first, q.second));
  canvas.Polygon(p.data(), int(p.size()), fill, outline, pen);
}

void DesignPen::Oval(double left, double top, double right, double bottom, Rgb fill, Rgb outline, int pen) {
  const POINT a = P(left, top), z = P(right, bottom);
  canvas.Ellipse(a.x, a.y, z.x, z.y, fill, outline, pen);
}
