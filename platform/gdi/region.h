// A band-based region: horizontal bands (sorted, non-overlapping, no two
// neighbours with the same spans touching) each holding sorted, disjoint
// x-spans. Window shapes are made of thousands of one-pixel rectangles, so
// every operation is a linear merge rather than a per-rectangle loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "win/types.h"

namespace plat::gdi {

class Region {
 public:
  struct Span {
    int32_t left, right;  // [left, right)
    bool operator==(const Span&) const = default;
  };
  struct Band {
    int32_t top, bottom;  // [top, bottom)
    uint32_t first;       // index of the band's first span
    uint32_t count;       // number of spans (always > 0)
  };

  Region() = default;
  explicit Region(const RECT& r) { SetRect(r); }
  Region(int left, int top, int right, int bottom) { SetRect(RECT{left, top, right, bottom}); }

  // The union of any number of rectangles, in any order, overlapping or not.
  static Region FromRects(const RECT* rects, size_t count);
  static Region FromRects(const std::vector<RECT>& rects) { return FromRects(rects.data(), rects.size()); }

  void Clear();
  void SetRect(const RECT& r);  // an empty or inverted rectangle gives the empty region

  bool IsEmpty() const { return bands_.empty(); }
  // One rectangle (or none) exactly.
  bool IsRect() const { return bands_.size() == 1 && bands_[0].count == 1; }
  RECT Box() const { return box_; }
  size_t RectCount() const { return spans_.size(); }
  size_t BandCount() const { return bands_.size(); }

  bool Contains(int x, int y) const;
  // True when any pixel of the rectangle is inside.
  bool Intersects(const RECT& r) const;

  void Offset(int dx, int dy);

  Region Union(const Region& other) const;
  Region Intersect(const Region& other) const;
  Region Subtract(const Region& other) const;
  Region Xor(const Region& other) const;
  Region Intersect(const RECT& r) const { return Intersect(Region(r)); }

  void UnionWith(const Region& other);
  void UnionWith(const RECT& r) { UnionWith(Region(r)); }
  void IntersectWith(const Region& other) { *this = Intersect(other); }
  void IntersectWith(const RECT& r);
  void SubtractWith(const Region& other) { *this = Subtract(other); }

  // Visits the rectangles band by band, top to bottom, left to right.
  template <class F>
  void ForEachRect(F&& f) const {
    for (const Band& b : bands_)
      for (uint32_t i = 0; i < b.count; ++i) {
        const Span& s = spans_[b.first + i];
        f(RECT{s.left, b.top, s.right, b.bottom});
      }
  }
  // Visits the parts of the region inside `clip` (surface clipping of a draw).
  template <class F>
  void ForEachRectIn(const RECT& clip, F&& f) const {
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    for (size_t bi = FirstBandBelow(clip.top); bi < bands_.size(); ++bi) {
      const Band& b = bands_[bi];
      if (b.top >= clip.bottom) break;
      const int32_t top = b.top > clip.top ? b.top : clip.top;
      const int32_t bottom = b.bottom < clip.bottom ? b.bottom : clip.bottom;
      for (uint32_t i = 0; i < b.count; ++i) {
        const Span& s = spans_[b.first + i];
        if (s.left >= clip.right) break;
        if (s.right <= clip.left) continue;
        f(RECT{s.left > clip.left ? s.left : clip.left, top, s.right < clip.right ? s.right : clip.right, bottom});
      }
    }
  }
  std::vector<RECT> Rects() const;

  const std::vector<Band>& Bands() const { return bands_; }
  const std::vector<Span>& Spans() const { return spans_; }

  bool operator==(const Region& other) const;

 private:
  enum class Op { Union, Intersect, Subtract, Xor };
  static Region Combine(const Region& a, const Region& b, Op op);
  // Index of the first band whose bottom is below y.
  size_t FirstBandBelow(int y) const;
  // Appends a band, merging it into the previous one when they touch and match.
  void AppendBand(int32_t top, int32_t bottom, const Span* spans, size_t count);
  void UpdateBox();

  std::vector<Band> bands_;
  std::vector<Span> spans_;
  RECT box_{0, 0, 0, 0};
};

}  // namespace plat::gdi
