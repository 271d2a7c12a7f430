/*
 * Builds, combines and queries pixel regions stored as horizontal bands that index into one shared
 * span list. Rectangle lists are swept from top to bottom, two regions are merged by walking their
 * bands in step, and both paths write through the same append step, which joins matching
 * neighbours. The bounding box is stored beside the bands as a quick reject for queries, so code
 * that changes the bands must also bring the box up to date. Point and rectangle tests then start
 * with a binary search on the sorted bands.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>

namespace plat::gdi {

namespace {

// The numbers follow the order of Region::Op, which Combine passes as an int, so reordering that
// enum changes the results here.
bool Apply(int op, bool a, bool b) {
  switch (op) {
    case 0: return a || b;
    case 1: return a && b;
    case 2: return a && !b;
    default: return a != b;
  }
}

// Merges two sorted span lists by walking their boundaries; `out` receives
// the spans where the operation holds, touching pieces joined.
void CombineSpans(const Region::Span* a, size_t na, const Region::Span* b, size_t nb, int op,
                  std::vector<Region::Span>& out) {
  out.clear();
  size_t pa = 0, pb = 0;
  const size_t ea = na * 2, eb = nb * 2;
  bool inA = false, inB = false, inside = false;
  int32_t start = 0;
  // Numbers the edges of a span list in order: an even position is a left edge, an odd one the
  // right edge of the same span.
  auto bound = [](const Region::Span* s, size_t p) { return (p & 1) ? s[p >> 1].right : s[p >> 1].left; };
  while (pa < ea || pb < eb) {
    const int32_t xa = pa < ea ? bound(a, pa) : INT32_MAX;
    const int32_t xb = pb < eb ? bound(b, pb) : INT32_MAX;
    const int32_t x = std::min(xa, xb);
    // Both lists advance at a shared edge before the state is judged. For the union of [0, 5) and
    // [5, 10), A ends and B begins in one step at 5, so the result stays inside and comes out as
    // the single span [0, 10).
    if (xa == x) inA = !inA, ++pa;
    if (xb == x) inB = !inB, ++pb;
    const bool now = Apply(op, inA, inB);
    if (now && !inside) {
      start = x;
    } else if (!now && inside && start < x) {
      if (!out.empty() && out.back().right == start)
        out.back().right = x;
      else
        out.push_back({start, x});
    }
    inside = now;
  }
}

}  // namespace

void Region::Clear() {
  bands_.clear();
  spans_.clear();
  box_ = RECT{0, 0, 0, 0};
}

void Region::SetRect(const RECT& r) {
  Clear();
  if (r.left >= r.right || r.top >= r.bottom) return;
  spans_.push_back({r.left, r.right});
  bands_.push_back({r.top, r.bottom, 0, 1});
  box_ = r;
}

// The spans must not point into this region's own list, because the insert below may reallocate
// it. Matching bands that touch are extended instead of added, which the equality test relies on.
// The box is left to the caller.
void Region::AppendBand(int32_t top, int32_t bottom, const Span* spans, size_t count) {
  if (count == 0 || top >= bottom) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    if (last.bottom == top && last.count == count &&
        std::equal(spans, spans + count, spans_.begin() + last.first)) {
      last.bottom = bottom;
      return;
    }
  }
  bands_.push_back({top, bottom, static_cast<uint32_t>(spans_.size()), static_cast<uint32_t>(count)});
  spans_.insert(spans_.end(), spans, spans + count);
}

void Region::UpdateBox() {
  if (bands_.empty()) {
    box_ = RECT{0, 0, 0, 0};
    return;
  }
  int32_t left = INT32_MAX, right = INT32_MIN;
  for (const Band& b : bands_) {
    left = std::min(left, spans_[b.first].left);
    // Spans are sorted within a band, so the first and last are enough to find its horizontal
    // extent.
    right = std::max(right, spans_[b.first + b.count - 1].right);
  }
  box_ = RECT{left, bands_.front().top, right, bands_.back().bottom};
}

Region Region::FromRects(const RECT* rects, size_t count) {
  Region result;
  std::vector<RECT> valid;
  valid.reserve(count);
  for (size_t i = 0; i < count; ++i)
    if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom) valid.push_back(rects[i]);
  if (valid.empty()) return result;
  // Sorting by top lets the sweep take up each rectangle once through `next`. It has to happen
  // before `active` stores pointers into this vector.
  std::sort(valid.begin(), valid.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::vector<int32_t> ys;
  ys.reserve(valid.size() * 2);
  for (const RECT& r : valid) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<const RECT*> active;
  std::vector<Span> row, merged;
  size_t next = 0;
  // No rectangle starts or ends between two neighbouring cuts, so one row of spans describes the
  // whole strip. Rectangles covering rows 0 to 10 and 5 to 15 give the cuts 0, 5, 10, 15 and so
  // three strips.
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int32_t y0 = ys[k], y1 = ys[k + 1];
    active.erase(std::remove_if(active.begin(), active.end(), [y0](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    while (next < valid.size() && valid[next].top <= y0) active.push_back(&valid[next++]);
    // A vertical gap between rectangles produces no band.
    if (active.empty()) continue;
    row.clear();
    for (const RECT* r : active) row.push_back({r->left, r->right});
    std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    merged.clear();
    for (const Span& s : row) {
      // Using <= joins spans that merely touch, so equal coverage gives equal spans however the
      // rectangles were cut.
      if (!merged.empty() && s.left <= merged.back().right)
        merged.back().right = std::max(merged.back().right, s.right);
      else
        merged.push_back(s);
    }
    result.AppendBand(y0, y1, merged.data(), merged.size());
  }
  result.UpdateBox();
  return result;
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  const int code = static_cast<int>(op);
  Region result;
  std::vector<Span> spans;
  size_t ia = 0, ib = 0;
  int32_t y = INT32_MIN;
  const size_t na = a.bands_.size(), nb = b.bands_.size();
  // Each pass handles one strip in which neither input changes its band. With A on rows 0 to 10
  // and B on 5 to 15, a union yields the strips [0, 5) from A, [5, 10) from both and [10, 15) from
  // B.
  while (ia < na || ib < nb) {
    // Once an input that the result depends on has run out, no later row can contribute; union and
    // xor go on through the remaining bands.
    if (op == Op::Intersect && (ia >= na || ib >= nb)) break;
    if (op == Op::Subtract && ia >= na) break;
    const Band* ba = ia < na ? &a.bands_[ia] : nullptr;
    const Band* bb = ib < nb ? &b.bands_[ib] : nullptr;
    int32_t start = INT32_MAX;
    // Clamping to y resumes a band that was partly consumed by the previous strip.
    if (ba) start = std::min(start, std::max(ba->top, y));
    if (bb) start = std::min(start, std::max(bb->top, y));
    y = start;
    const bool inA = ba && ba->top <= y;
    const bool inB = bb && bb->top <= y;
    int32_t end = INT32_MAX;
    // An input that covers this strip limits it by its bottom; one that has not begun yet limits
    // it by its top.
    if (ba) end = std::min(end, inA ? ba->bottom : ba->top);
    if (bb) end = std::min(end, inB ? bb->bottom : bb->top);
    const Span* sa = inA ? &a.spans_[ba->first] : nullptr;
    const Span* sb = inB ? &b.spans_[bb->first] : nullptr;
    const size_t ca = inA ? ba->count : 0, cb = inB ? bb->count : 0;
    // Where only one input has rows, its spans are copied as they are or dropped, without a span
    // merge.
    if (inA && !inB && (op != Op::Intersect)) {
      result.AppendBand(y, end, sa, ca);
    } else if (inB && !inA && (op == Op::Union || op == Op::Xor)) {
      result.AppendBand(y, end, sb, cb);
    } else if (inA && inB) {
      CombineSpans(sa, ca, sb, cb, code, spans);
      result.AppendBand(y, end, spans.data(), spans.size());
    }
    y = end;
    // Both indexes may advance in the same pass when the two bands end on the same row.
    if (ba && ba->bottom <= y) ++ia;
    if (bb && bb->bottom <= y) ++ib;
  }
  result.UpdateBox();
  return result;
}

Region Region::Union(const Region& other) const {
  Region r = *this;
  r.UnionWith(other);
  return r;
}
Region Region::Intersect(const Region& other) const { return Combine(*this, other, Op::Intersect); }
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::Subtract); }
Region Region::Xor(const Region& other) const { return Combine(*this, other, Op::Xor); }

void Region::UnionWith(const Region& other) {
  // The two early exits also guarantee that front() and back() below have a band to read.
  if (other.IsEmpty()) return;
  if (IsEmpty()) {
    *this = other;
    return;
  }
  // Shapes are usually built top to bottom: the new part then only appends bands.
  if (other.bands_.front().top >= bands_.back().bottom) {
    // AppendBand can still join the first new band to the last old one when they touch and have
    // the same spans.
    for (const Band& b : other.bands_) AppendBand(b.top, b.bottom, &other.spans_[b.first], b.count);
    box_ = RECT{std::min(box_.left, other.box_.left), box_.top, std::max(box_.right, other.box_.right),
                other.box_.bottom};
    return;
  }
  *this = Combine(*this, other, Op::Union);
}

void Region::IntersectWith(const RECT& r) {
  if (IsEmpty()) return;
  // A rectangle that covers the whole box cannot cut anything off, so the merge is skipped.
  if (r.left <= box_.left && r.top <= box_.top && r.right >= box_.right && r.bottom >= box_.bottom) return;
  *this = Combine(*this, Region(r), Op::Intersect);
}

size_t Region::FirstBandBelow(int y) const {
  // Finds the first band with bottom > y. That band may still start further down: with bands [0,
  // 5) and [8, 10), y = 5 gives index 1, so callers must check its top as well.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  return static_cast<size_t>(it - bands_.begin());
}

bool Region::Contains(int x, int y) const {
  if (IsEmpty() || x < box_.left || x >= box_.right || y < box_.top || y >= box_.bottom) return false;
  const size_t bi = FirstBandBelow(y);
  if (bi >= bands_.size() || bands_[bi].top > y) return false;
  const Band& b = bands_[bi];
  const Span* first = &spans_[b.first];
  const Span* last = first + b.count;
  // The same search on x finds the first span ending to the right of the point; its left edge then
  // tells a hit from a gap.
  const Span* s = std::upper_bound(first, last, x, [](int v, const Span& sp) { return v < sp.right; });
  return s != last && s->left <= x;
}

bool Region::Intersects(const RECT& r) const {
  bool hit = false;
  if (IsEmpty() || r.right <= box_.left || r.left >= box_.right || r.bottom <= box_.top || r.top >= box_.bottom)
    return false;
  for (size_t bi = FirstBandBelow(r.top); bi < bands_.size() && !hit; ++bi) {
    const Band& b = bands_[bi];
    if (b.top >= r.bottom) break;
    for (uint32_t i = 0; i < b.count; ++i) {
      const Span& s = spans_[b.first + i];
      if (s.left >= r.right) break;
      if (s.right > r.left) {
        hit = true;
        break;
      }
    }
  }
  return hit;
}

void Region::Offset(int dx, int dy) {
  if (IsEmpty()) return;
  // Moving everything by the same amount keeps the order and the gaps, so bands and spans need no
  // rebuilding.
  for (Band& b : bands_) b.top += dy, b.bottom += dy;
  for (Span& s : spans_) s.left += dx, s.right += dx;
  box_.left += dx;
  box_.right += dx;
  box_.top += dy;
  box_.bottom += dy;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  out.reserve(spans_.size());
  ForEachRect([&](const RECT& r) { out.push_back(r); });
  return out;
}

bool Region::operator==(const Region& other) const {
  // `first` needs no comparison, since spans are stored densely in band order and equal counts
  // imply equal offsets.
  if (bands_.size() != other.bands_.size() || spans_ != other.spans_) return false;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Band& a = bands_[i];
    const Band& b = other.bands_[i];
    if (a.top != b.top || a.bottom != b.bottom || a.count != b.count) return false;
  }
  return true;
}

}  // namespace plat::gdi
