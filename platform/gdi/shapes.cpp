// Lines and shapes: pens (the end point of a line is never drawn), brush
// fills, rectangles, polygons, ellipses and region painting.
#include <cmath>
#include <cstdlib>

#include "platform/gdi/bitmap_internal.h"
#include "platform/gdi/brush_sampler.h"

namespace plat::gdi {

// Draws lines, outlines and fills into a DC's surface. The public functions look up the DC, wrap
// it in a DrawTarget and convert logical coordinates with its X and Y before painting. From there
// PenPainter plots outline pixels and BrushPainter fills row spans, both combining with the
// surface through the DC's ROP2, while FillWithBrush paints rectangles with an explicitly given
// brush and ignores ROP2. Polygons reach the brush as scan-line crossings, ellipses and rounded
// rectangles as byte masks. The painters keep a reference to the DrawTarget, so it must outlive
// them.
std::shared_ptr<BrushObject> BrushFromHandle(HBRUSH brush);

// Takes a rectangle already in target coordinates. A rop3 of 0xF0 stores the brush pixel as it is;
// other codes combine it with the pixel already there through ApplyRop3, with 0 passed as the
// source.
void FillWithBrush(DrawTarget& t, const RECT& targetRect, const BrushObject& brush, uint8_t rop3) {
  if (!t.valid()) return;
  BrushSampler pattern(t, true, &brush);
  if (pattern.null()) return;
  const PixelView& v = t.view();
  const uint32_t mask = v.RawMask();
  t.ForEachVisible(targetRect, [&](const RECT& r) {
    // A solid brush at 32 bits per pixel gives one value for the whole row, so the row is filled
    // directly without sampling or reading back.
    if (rop3 == 0xF0 && pattern.solid() && v.bpp == 32) {
      for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(v.Row(y));
        std::fill(row + r.left, row + r.right, pattern.solidRaw());
      }
      return;
    }
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t p = pattern.Sample(x, y);
        const uint32_t out = rop3 == 0xF0 ? p : ApplyRop3(rop3, p, 0, v.GetRaw(x, y));
        v.SetRaw(x, y, out & mask);
      }
  });
}

namespace {

// Plots pen pixels in target coordinates with the DC's ROP2, style and width.
class PenPainter {
 public:
  explicit PenPainter(DrawTarget& t) : t_(t) {
    const auto& pen = t.dc().state.pen;
    // With no pen or a null pen the constructor stops here and the colours keep their zero
    // defaults, so callers test null() before drawing.
    if (!pen || pen->style == PS_NULL) {
      null_ = true;
      return;
    }
    raw_ = t.Raw(PenColor(t.dc(), *pen));
    bkRaw_ = t.Raw(t.dc().state.bkColor);
    opaqueGaps_ = t.dc().state.bkMode == OPAQUE;
    width_ = pen->width;
    rop2_ = t.dc().state.rop2;
    mask_ = t.view().RawMask();
    // Run lengths in steps, alternating drawn and gap. PS_DOT draws steps 0 to 2, skips 3 to 5 and
    // starts again. The lists need an even length, since Step tells drawn from gap by the index
    // being even or odd.
    switch (pen->style) {
      case PS_DASH: dashes_ = {18, 6}; break;
      case PS_DOT: dashes_ = {3, 3}; break;
      case PS_DASHDOT: dashes_ = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: dashes_ = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
    if (width_ > 1) dashes_.clear();  // wide pens are solid
  }
  bool null() const { return null_; }
  int width() const { return width_; }

  // One step along a line (styled pens advance their dash pattern).
  void Step(int x, int y) {
    bool on = true;
    if (!dashes_.empty()) {
      on = (dashIndex_ % 2) == 0;
      // The state for this step was read above, so advancing here affects the next step only.
      // Clipped pixels advance the pattern too, which keeps the dashes in place whatever the
      // clipping.
      if (++dashCount_ >= dashes_[dashIndex_]) {
        dashCount_ = 0;
        dashIndex_ = (dashIndex_ + 1) % dashes_.size();
      }
      if (!on) {
        // Gaps are painted in the background colour only in OPAQUE mode; otherwise the surface
        // shows through.
        if (opaqueGaps_) Plot(x, y, bkRaw_);
        return;
      }
    }
    if (width_ <= 1) {
      Plot(x, y, raw_);
      return;
    }
    // A wide pen stamps a square at every step: width 3 covers offsets -1 to 1, width 2 covers -1
    // and 0. Neighbouring stamps overlap, so a ROP2 that depends on the destination is applied to
    // some pixels repeatedly.
    const int half = width_ / 2;
    for (int dy = -half; dy < width_ - half; ++dy)
      for (int dx = -half; dx < width_ - half; ++dx) Plot(x + dx, y + dy, raw_);
  }

  void Plot(int x, int y, uint32_t raw) {
    if (!t_.Visible(x, y)) return;
    const PixelView& v = t_.view();
    // Plain copying needs no read of the old pixel. Other modes can set bits outside the pixel
    // format, hence the mask on their result.
    if (rop2_ == R2_COPYPEN)
      v.SetRaw(x, y, raw);
    else
      v.SetRaw(x, y, ApplyRop2(rop2_, raw, v.GetRaw(x, y)) & mask_);
  }

  // Bresenham from (x0, y0) to (x1, y1) in target pixels; the end point is left out.
  void Line(int x0, int y0, int x1, int y1) {
    // From (0,0) to (3,1) dx is 3, dy is 1 and err starts at 2. The loop steps on (0,0), (1,0) and
    // (2,1), then reaches the end and stops. A line whose two ends are equal draws nothing.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
      Step(x, y);
      // Both tests use the error from before either update; one pass may therefore move in x and y
      // together, giving a diagonal step.
      const int e2 = 2 * err;
      if (e2 > -dy) err -= dy, x += sx;
      if (e2 < dx) err += dx, y += sy;
    }
  }

 private:
  DrawTarget& t_;
  bool null_ = false;
  uint32_t raw_ = 0, bkRaw_ = 0, mask_ = 0;
  bool opaqueGaps_ = false;
  int width_ = 1;
  int rop2_ = R2_COPYPEN;
  // Empty means a solid line.
  std::vector<int> dashes_;
  // The dash position lives in the painter, so the pattern runs on across the Line calls made with
  // one PenPainter.
  size_t dashIndex_ = 0;
  int dashCount_ = 0;
};

// Fills target pixels of a span list with the DC's brush under its ROP2.
class BrushPainter {
 public:
  explicit BrushPainter(DrawTarget& t) : t_(t), sampler_(t, true) { rop2_ = t.dc().state.rop2; }
  bool null() const { return sampler_.null(); }
  void Span(int y, int x0, int x1) {  // [x0, x1)
    if (sampler_.null() || x0 >= x1) return;
    const PixelView& v = t_.view();
    const uint32_t mask = v.RawMask();
    // The one-row rectangle is clipped by the target, and the pieces handed back are sampled at
    // their own x, so clipping does not shift a pattern.
    t_.ForEachVisible(RECT{x0, y, x1, y + 1}, [&](const RECT& r) {
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t p = sampler_.Sample(x, y);
        // The mask binds to the ApplyRop2 result only; a copied brush pixel is stored as sampled.
        v.SetRaw(x, y, rop2_ == R2_COPYPEN ? p : ApplyRop2(rop2_, p, v.GetRaw(x, y)) & mask);
      }
    });
  }

 private:
  DrawTarget& t_;
  BrushSampler sampler_;
  int rop2_;
};

// Scan-line polygon fill (pixel centres on integer coordinates; left and top
// edges in, right and bottom out, as the platform fills).
void FillPolygon(DrawTarget& t, const std::vector<POINT>& pts, bool winding) {
  BrushPainter brush(t);
  // The size test also protects the pts[0] read below. Two points enclose no area, so Polygon then
  // draws just the outline.
  if (brush.null() || pts.size() < 3) return;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const POINT& p : pts) ymin = std::min<int>(ymin, p.y), ymax = std::max<int>(ymax, p.y);
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int y = ymin; y < ymax; ++y) {
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const POINT& a = pts[i];
      const POINT& b = pts[(i + 1) % pts.size()];
      // Horizontal edges are dropped; the edges that meet their ends already bound the row.
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const POINT& top = down ? a : b;
      const POINT& bottom = down ? b : a;
      // An edge covers its top row but not its bottom row. A vertex shared by two edges going the
      // same way is thus counted once, and the crossings on a row stay even in number.
      if (y < top.y || y >= bottom.y) continue;
      const double x = top.x + double(y - top.y) * double(bottom.x - top.x) / double(bottom.y - top.y);
      xs.push_back({x, down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
    if (!winding) {
      // Alternate mode fills between crossings 0 and 1, 2 and 3, and so on. Rounding both ends up
      // keeps the left edge and leaves out the right: crossings 2.0 and 5.0 fill pixels 2, 3 and
      // 4, while 2.3 and 5.0 fill 3 and 4.
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        brush.Span(y, int(std::ceil(xs[i].x)), int(std::ceil(xs[i + 1].x)));
    } else {
      int count = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // Winding mode fills while the sum of edge directions is not zero. Two nested squares
        // drawn the same way give 1, 2, 1, 0, so the inner one is filled too, whereas alternate
        // mode would leave it as a hole.
        count += xs[i].dir;
        if (count != 0) brush.Span(y, int(std::ceil(xs[i].x)), int(std::ceil(xs[i + 1].x)));
      }
    }
  }
}

// A shape given as a mask over its box [l, r) x [t, b): interior with the
// brush, boundary pixels (with a 4-neighbour outside) with the pen.
void PaintMask(DrawTarget& t, int l, int top, int w, int h, const std::vector<uint8_t>& inside) {
  // Positions outside the box count as outside the shape, so mask pixels touching the box border
  // become edge pixels.
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && inside[size_t(y) * size_t(w) + size_t(x)]; };
  PenPainter pen(t);
  BrushPainter brush(t);
  for (int y = 0; y < h; ++y) {
    int runStart = -1;
    // Runs one column past the box: at x == w nothing is inside, which flushes a run that reaches
    // the right side.
    for (int x = 0; x <= w; ++x) {
      // Without a pen no pixel counts as edge, and the brush fills the whole shape.
      const bool edge = in(x, y) && !pen.null() && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1));
      const bool interior = x < w && in(x, y) && !edge;
      if (interior && runStart < 0) runStart = x;
      if (!interior && runStart >= 0) {
        brush.Span(top + y, l + runStart, l + x);
        runStart = -1;
      }
      // Plots single pixels rather than calling Step, so the outline is one pixel wide and
      // unbroken whatever the pen's width or dash style.
      if (edge) pen.Plot(l + x, top + y, t.Raw(PenColor(t.dc(), *t.dc().state.pen)));
    }
  }
}

// Tests pixel centres against the ellipse, one half-width per row. For 4 by 4, row 0 has a
// half-width of about 1.32, which admits x = 1 and 2, and row 1 has about 1.94, which admits all
// four. The small tolerance keeps centres lying exactly on the curve. Callers pass sizes of at
// least 1.
std::vector<uint8_t> EllipseMask(int w, int h) {
  std::vector<uint8_t> m(size_t(w) * size_t(h));
  const double a = w / 2.0, b = h / 2.0;
  for (int y = 0; y < h; ++y) {
    const double dy = (y + 0.5 - b) / b;
    const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - a;
      m[size_t(y) * size_t(w) + size_t(x)] = std::fabs(dx) <= half + 1e-9;
    }
  }
  return m;
}

void Normalize(int& l, int& t, int& r, int& b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
}

}  // namespace

}  // namespace plat::gdi

using namespace plat::gdi;

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.current;
  d->state.current = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT point) {
  auto d = FindDC(dc);
  if (!d || !point) return FALSE;
  *point = d->state.current;
  return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  {
    DrawTarget t(*d);
    PenPainter pen(t);
    if (t.valid() && !pen.null()) pen.Line(t.X(d->state.current.x), t.Y(d->state.current.y), t.X(x), t.Y(y));
  }
  // The position is stored in logical units and moves even when a null pen or an invalid target
  // means nothing was drawn.
  d->state.current = POINT{x, y};
  return TRUE;
}

BOOL WINAPI Polyline(HDC dc, const POINT* points, int count) {
  auto d = FindDC(dc);
  if (!d || !points || count < 2) return FALSE;
  DrawTarget t(*d);
  PenPainter pen(t);
  if (!t.valid() || pen.null()) return TRUE;
  // Each segment leaves out its end, but the next one starts there, so only the last point of the
  // whole line stays undrawn. The DC's current position is neither used nor changed.
  for (int i = 0; i + 1 < count; ++i)
    pen.Line(t.X(points[i].x), t.Y(points[i].y), t.X(points[i + 1].x), t.Y(points[i + 1].y));
  return TRUE;
}

BOOL WINAPI PolylineTo(HDC dc, const POINT* points, DWORD count) {
  auto d = FindDC(dc);
  if (!d || !points) return FALSE;
  // Going through LineTo starts at the current position and moves it to the last point. Each
  // segment gets a new PenPainter, so a dash pattern restarts at every point.
  for (DWORD i = 0; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
  return TRUE;
}

BOOL WINAPI Polygon(HDC dc, const POINT* points, int count) {
  auto d = FindDC(dc);
  if (!d || !points || count < 2) return FALSE;
  DrawTarget t(*d);
  if (!t.valid()) return TRUE;
  std::vector<POINT> pts(static_cast<size_t>(count));
  // Points are converted once, so the fill and the outline work on the same target coordinates.
  for (int i = 0; i < count; ++i) pts[size_t(i)] = POINT{t.X(points[i].x), t.Y(points[i].y)};
  FillPolygon(t, pts, d->state.polyFillMode == WINDING);
  PenPainter pen(t);
  if (!pen.null())
    for (int i = 0; i < count; ++i) {
      const POINT& a = pts[size_t(i)];
      // The index wraps to close the shape. With a thin pen the omitted end of one side is drawn
      // as the start of the next.
      const POINT& b = pts[size_t((i + 1) % count)];
      pen.Line(a.x, a.y, b.x, b.y);
    }
  return TRUE;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  Normalize(left, top, right, bottom);
  DrawTarget t(*d);
  if (!t.valid() || right - left < 1 || bottom - top < 1) return TRUE;
  const int l = t.X(left), tp = t.Y(top), r = t.X(right), b = t.Y(bottom);
  PenPainter pen(t);
  BrushPainter brush(t);
  if (pen.null()) {
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    for (int y = tp; y < b - 1; ++y) brush.Span(y, l, r - 1);
    return TRUE;
  }
  // The brush fills only inside the outline. For target edges 0, 0, 4, 3 that is row 1, pixels 1
  // and 2; with a null pen it would be rows 0 and 1, pixels 0 to 2.
  for (int y = tp + 1; y < b - 1; ++y) brush.Span(y, l + 1, r - 1);
  const uint32_t raw = t.Raw(PenColor(*d, *d->state.pen));
  for (int x = l; x < r; ++x) {
    pen.Plot(x, tp, raw);
    // A rectangle one row high has the same top and bottom row. Plotting it twice would undo an
    // inverting ROP2, and the side loops below skip the corners for the same reason.
    if (b - 1 != tp) pen.Plot(x, b - 1, raw);
  }
  for (int y = tp + 1; y < b - 1; ++y) {
    pen.Plot(l, y, raw);
    if (r - 1 != l) pen.Plot(r - 1, y, raw);
  }
  return TRUE;
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  Normalize(left, top, right, bottom);
  DrawTarget t(*d);
  const int w = right - left, h = bottom - top;
  // The mask takes one byte per pixel, so larger boxes are skipped and still report TRUE. The
  // product is taken in 64 bits to avoid overflow; 4096 by 4096 is the largest square accepted.
  if (!t.valid() || w < 1 || h < 1 || int64_t(w) * h > (1 << 24)) return TRUE;
  PaintMask(t, t.X(left), t.Y(top), w, h, EllipseMask(w, h));
  return TRUE;
}

BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  Normalize(left, top, right, bottom);
  DrawTarget t(*d);
  const int w = right - left, h = bottom - top;
  if (!t.valid() || w < 1 || h < 1 || int64_t(w) * h > (1 << 24)) return TRUE;
  // The range for clamp is valid only because w and h were checked to be at least 1 above.
  const int cw = std::clamp(width, 1, w), ch = std::clamp(height, 1, h);
  const std::vector<uint8_t> corner = EllipseMask(cw, ch);
  std::vector<uint8_t> m(size_t(w) * size_t(h), 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each corner takes its quarter of the corner ellipse.
      int cx = -1, cy = -1;
      // Maps a column near either side to a column of the corner ellipse, or leaves -1 in between.
      // With w = 10 and cw = 4, columns 0 and 1 map to 0 and 1, and columns 8 and 9 map to 2 and
      // 3. An odd cw gives the extra column to the right side.
      if (x < cw / 2) cx = x;
      else if (x >= w - (cw - cw / 2)) cx = cw - (w - x);
      if (y < ch / 2) cy = y;
      else if (y >= h - (ch - ch / 2)) cy = ch - (h - y);
      if (cx >= 0 && cy >= 0) m[size_t(y) * size_t(w) + size_t(x)] = corner[size_t(cy) * size_t(cw) + size_t(cx)];
    }
  PaintMask(t, t.X(left), t.Y(top), w, h, m);
  return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = FindDC(dc);
  auto b = BrushFromHandle(brush);
  if (!d || !rect || !b) return 0;
  DrawTarget t(*d);
  FillWithBrush(t, RECT{t.X(rect->left), t.Y(rect->top), t.X(rect->right), t.Y(rect->bottom)}, *b, 0xF0);
  return 1;
}

int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = FindDC(dc);
  auto b = BrushFromHandle(brush);
  if (!d || !rect || !b) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  DrawTarget t(*d);
  const int l = t.X(rect->left), tp = t.Y(rect->top), r = t.X(rect->right), bt = t.Y(rect->bottom);
  // Top and bottom strips take the full width and the sides only the rows between them, each one
  // pixel thick.
  FillWithBrush(t, RECT{l, tp, r, tp + 1}, *b, 0xF0);
  FillWithBrush(t, RECT{l, bt - 1, r, bt}, *b, 0xF0);
  FillWithBrush(t, RECT{l, tp + 1, l + 1, bt - 1}, *b, 0xF0);
  FillWithBrush(t, RECT{r - 1, tp + 1, r, bt - 1}, *b, 0xF0);
  return 1;
}

BOOL WINAPI InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
  auto d = FindDC(dc);
  if (!d || !rect) return FALSE;
  DrawTarget t(*d);
  if (!t.valid()) return TRUE;
  const int l = t.X(rect->left), tp = t.Y(rect->top), r = t.X(rect->right), b = t.Y(rect->bottom);
  if (r <= l || b <= tp) return TRUE;
  const PixelView& v = t.view();
  const uint32_t mask = v.RawMask();
  // Every other pixel of the frame inverted: drawing it twice removes it.
  auto flip = [&](int x, int y) {
    if (((x + y) & 1) == 0 && t.Visible(x, y)) v.SetRaw(x, y, ~v.GetRaw(x, y) & mask);
  };
  for (int x = l; x < r; ++x) {
    flip(x, tp);
    // In a frame one pixel high or wide, flipping the same pixel twice would leave it unchanged,
    // hence this test and the one for the right side.
    if (b - 1 > tp) flip(x, b - 1);
  }
  for (int y = tp + 1; y < b - 1; ++y) {
    flip(l, y);
    if (r - 1 > l) flip(r - 1, y);
  }
  return TRUE;
}

BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  auto d = FindDC(dc);
  Region* rgn = RegionFromHandle(region);
  auto b = BrushFromHandle(brush);
  if (!d || !rgn || !b) return FALSE;
  DrawTarget t(*d);
  rgn->ForEachRect([&](const RECT& r) {
    FillWithBrush(t, RECT{t.X(r.left), t.Y(r.top), t.X(r.right), t.Y(r.bottom)}, *b, 0xF0);
  });
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC dc, HRGN region) {
  auto d = FindDC(dc);
  if (!d || !d->state.brush) return FALSE;
  // Passes the handle, not the object, so the brush is looked up again; the DC's brushHandle and
  // brush must therefore name the same brush.
  return FillRgn(dc, region, static_cast<HBRUSH>(d->state.brushHandle));
}

BOOL WINAPI InvertRgn(HDC dc, HRGN region) {
  auto d = FindDC(dc);
  Region* rgn = RegionFromHandle(region);
  if (!d || !rgn) return FALSE;
  rgn->ForEachRect(
      [&](const RECT& r) { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT); });
  return TRUE;
}

BOOL WINAPI FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  auto d = FindDC(dc);
  Region* rgn = RegionFromHandle(region);
  auto b = BrushFromHandle(brush);
  // Sizes below 1 are refused also because the loops below advance by them: a step of zero would
  // never end.
  if (!d || !rgn || !b || width < 1 || height < 1) return FALSE;
  // The frame is the region minus the region shrunk by the frame's width and height.
  Region inner = *rgn;
  // Intersects the region with copies moved by -width, 0 and width across and -height, 0 and
  // height down. A region from (0,0) to (10,10) with width 2 and height 1 leaves an inner part
  // from (2,1) to (8,9), and the rest is the frame.
  for (int dx = -width; dx <= width; dx += width)
    for (int dy = -height; dy <= height; dy += height) {
      Region moved = *rgn;
      moved.Offset(dx, dy);
      inner = inner.Intersect(moved);
    }
  Region frame = rgn->Subtract(inner);
  DrawTarget t(*d);
  frame.ForEachRect([&](const RECT& r) {
    FillWithBrush(t, RECT{t.X(r.left), t.Y(r.top), t.X(r.right), t.Y(r.bottom)}, *b, 0xF0);
  });
  return TRUE;
}
