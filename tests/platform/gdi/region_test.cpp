/*
 * Checks the Region class and the HRGN functions. Random regions are compared pixel by pixel with
 * a plain bitmap model, while hand-made shapes pin down merging, edges, empty input and handle
 * rules. ToPixels reads a region back through Contains, RectsPixels paints the same input without
 * Region, and ExpectWellFormed looks at the rectangles and bands themselves. The model covers a 40
 * x 40 field with unchecked indexing, so rectangles fed to these helpers must lie inside it.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "windows.h"

using plat::gdi::Region;

namespace {

// A brute-force model: the set of pixels inside a small field.
constexpr int kField = 40;
using Pixels = std::vector<bool>;

// Pixels are stored row by row, so (3, 2) lands at 2 * 40 + 3 = 83. Anything the region holds
// outside the field goes unnoticed here.
Pixels ToPixels(const Region& r) {
  Pixels p(kField * kField);
  for (int y = 0; y < kField; ++y)
    for (int x = 0; x < kField; ++x) p[y * kField + x] = r.Contains(x, y);
  return p;
}

// Both loops stop before right and bottom, so a rectangle of zero width or height paints nothing,
// and overlaps just set the same pixel again.
Pixels RectsPixels(const std::vector<RECT>& rects) {
  Pixels p(kField * kField);
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) p[y * kField + x] = true;
  return p;
}

std::vector<RECT> RandomRects(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> pos(0, kField - 1), len(0, 12);
  std::vector<RECT> out;
  for (int i = 0; i < n; ++i) {
    int x = pos(rng), y = pos(rng);
    // A length of 0 is possible, which mixes empty rectangles in. The far edges are cut at the
    // field: x 35 with length 12 ends at 40, not 47.
    out.push_back(RECT{x, y, std::min(kField, x + len(rng)), std::min(kField, y + len(rng))});
  }
  return out;
}

// The region's own rectangles must be disjoint, cover exactly its pixels and
// stay in canonical band form.
void ExpectWellFormed(const Region& r) {
  Pixels seen(kField * kField);
  for (const RECT& rc : r.Rects()) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_LT(rc.left, rc.right);
    ASSERT_LT(rc.top, rc.bottom);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        ASSERT_FALSE(seen[y * kField + x]) << "overlap at " << x << "," << y;
        seen[y * kField + x] = true;
      }
  }
  EXPECT_EQ(seen, ToPixels(r));
  const auto& bands = r.Bands();
  for (size_t i = 1; i < bands.size(); ++i) {
    EXPECT_LE(bands[i - 1].bottom, bands[i].top);
    // Only touching bands with the same number of spans can be equal. Each band finds its spans
    // from index first in the shared span array, so the k-th spans are compared pairwise.
    if (bands[i - 1].bottom == bands[i].top && bands[i - 1].count == bands[i].count) {
      bool same = true;
      for (uint32_t k = 0; k < bands[i].count; ++k)
        same = same && r.Spans()[bands[i - 1].first + k] == r.Spans()[bands[i].first + k];
      EXPECT_FALSE(same) << "touching bands with equal spans were not merged";
    }
  }
}

}  // namespace

// The seed is fixed so that a failure can be repeated. The rectangle counts run through 1..9 and
// 1..5; as 9 and 5 share no factor, the first 45 rounds meet each pairing once.
TEST(Region, RandomOperationsMatchPixelModel) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    auto ra = RandomRects(rng, 1 + round % 9);
    auto rb = RandomRects(rng, 1 + round % 5);
    Region a = Region::FromRects(ra), b = Region::FromRects(rb);
    Pixels pa = RectsPixels(ra), pb = RectsPixels(rb);
    ASSERT_EQ(ToPixels(a), pa);
    ExpectWellFormed(a);

    struct Case {
      Region r;
      bool (*f)(bool, bool);
    } cases[] = {
        {a.Union(b), [](bool x, bool y) { return x || y; }},
        {a.Intersect(b), [](bool x, bool y) { return x && y; }},
        {a.Subtract(b), [](bool x, bool y) { return x && !y; }},
        {a.Xor(b), [](bool x, bool y) { return x != y; }},
    };
    for (const Case& c : cases) {
      Pixels want(kField * kField);
      for (size_t i = 0; i < want.size(); ++i) want[i] = c.f(pa[i], pb[i]);
      ASSERT_EQ(ToPixels(c.r), want) << "round " << round;
      ExpectWellFormed(c.r);
    }
  }
}

TEST(Region, SameShapeGivesEqualRegionsWhateverTheConstruction) {
  // A 2x2 square built from four pixels, two bars, and by subtraction.
  Region pixels = Region::FromRects({{0, 0, 1, 1}, {1, 1, 2, 2}, {1, 0, 2, 1}, {0, 1, 1, 2}});
  Region bars = Region(0, 0, 2, 1).Union(Region(0, 1, 2, 2));
  Region cut = Region(0, 0, 3, 2).Subtract(Region(2, 0, 3, 2));
  // The four pixels arrive in diagonal order and must still merge, sideways and downwards, into
  // one rectangle.
  EXPECT_TRUE(pixels.IsRect());
  EXPECT_EQ(pixels, bars);
  EXPECT_EQ(pixels, cut);
  EXPECT_EQ(pixels.RectCount(), 1u);
}

TEST(Region, BoxContainsAndOffset) {
  Region r = Region::FromRects({{10, 10, 20, 20}, {30, 5, 35, 8}});
  EXPECT_EQ(r.Box().left, 10);
  EXPECT_EQ(r.Box().top, 5);
  EXPECT_EQ(r.Box().right, 35);
  EXPECT_EQ(r.Box().bottom, 20);
  EXPECT_TRUE(r.Contains(10, 10));
  EXPECT_FALSE(r.Contains(20, 10));  // right edge is outside
  // (25, 7) lies inside the bounding box but in neither rectangle.
  EXPECT_FALSE(r.Contains(25, 7));
  EXPECT_TRUE(r.Contains(34, 7));
  r.Offset(-10, 100);
  EXPECT_TRUE(r.Contains(0, 110));
  EXPECT_FALSE(r.Contains(10, 10));
  EXPECT_EQ(r.Box().top, 105);
  EXPECT_TRUE(r.Intersects(RECT{24, 105, 25, 106}));
  // After the move the rectangles cover x 0..9, y 110..119 and x 20..24, y 105..107. This probe
  // lies inside the box but only touches their edges, so it hits nothing.
  EXPECT_FALSE(r.Intersects(RECT{10, 105, 20, 110}));
}

TEST(Region, EmptyAndInvertedRectanglesGiveEmptyRegion) {
  EXPECT_TRUE(Region(5, 5, 5, 9).IsEmpty());
  // Swapped edges are not put in order; they count as empty.
  EXPECT_TRUE(Region(5, 5, 2, 9).IsEmpty());
  EXPECT_TRUE(Region::FromRects(nullptr, 0).IsEmpty());
  Region a(0, 0, 4, 4);
  EXPECT_TRUE(a.Subtract(a).IsEmpty());
  EXPECT_TRUE(a.Intersect(Region(4, 0, 8, 4)).IsEmpty());
}

TEST(Region, ThousandsOfPixelRectanglesBuildAHoledDisc) {
  // A disc of radius 100 with a square hole, one rectangle per pixel, as a
  // window shape mask arrives; then per-row union by CombineRgn as well.
  std::vector<RECT> pixels;
  for (int y = -100; y < 100; ++y)
    for (int x = -100; x < 100; ++x)
      if (x * x + y * y < 100 * 100 && !(std::abs(x) < 20 && std::abs(y) < 20))
        pixels.push_back(RECT{x + 100, y + 100, x + 101, y + 101});
  ASSERT_GT(pixels.size(), 20000u);
  // Rows y -99..99 are 199 rows, and the hole cuts 39 of them in two, so there are at most 199 +
  // 39 = 238 rectangles before equal neighbouring rows merge.
  Region disc = Region::FromRects(pixels);
  // Each row is one or two spans, so the region stays small.
  EXPECT_LE(disc.RectCount(), 240u);
  EXPECT_TRUE(disc.Contains(100, 5));
  EXPECT_FALSE(disc.Contains(100, 100));
  EXPECT_FALSE(disc.Contains(0, 0));

  HRGN built = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& p : pixels) {
    HRGN one = CreateRectRgnIndirect(&p);
    CombineRgn(built, built, one, RGN_OR);
    DeleteObject(one);
  }
  // Equality relies on the canonical form: thousands of single unions and one bulk build must end
  // in the same bands.
  EXPECT_EQ(*plat::gdi::RegionFromHandle(built), disc);
  DeleteObject(built);
}

TEST(RegionApi, CombineModesAndResults) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  // The points are picked against a (0..9) and b (5..14): (2, 2) is only in a, (7, 7) in both,
  // (12, 12) only in b, and (12, 2) in neither though inside the common box.
  struct {
    int mode;
    int result;
    POINT in, out;
  } table[] = {
      {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {0, 0}, {10, 10}},
  };
  for (const auto& row : table) {
    EXPECT_EQ(CombineRgn(d, a, b, row.mode), row.result) << row.mode;
    EXPECT_TRUE(PtInRegion(d, row.in.x, row.in.y)) << row.mode;
    EXPECT_FALSE(PtInRegion(d, row.out.x, row.out.y)) << row.mode;
  }
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
  RECT box;
  EXPECT_EQ(OffsetRgn(b, -5, -5), SIMPLEREGION);
  EXPECT_EQ(GetRgnBox(b, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 10);
  EXPECT_TRUE(EqualRgn(a, b));
  for (HRGN h : {a, b, d}) EXPECT_TRUE(DeleteObject(h));
  // The second delete must fail, and lookups through the stale handle must find nothing.
  EXPECT_FALSE(DeleteObject(a));
  EXPECT_EQ(plat::gdi::RegionFromHandle(a), nullptr);
  EXPECT_FALSE(PtInRegion(a, 1, 1));
}

TEST(RegionApi, ExtCreateRegionRoundTripsThroughGetRegionData) {
  struct {
    RGNDATAHEADER h;
    RECT r[3];
  } data{};
  data.h = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, 3, sizeof(data.r), {0, 0, 30, 3}};
  data.r[0] = {0, 0, 10, 1};
  data.r[1] = {20, 0, 30, 1};
  data.r[2] = {0, 2, 30, 3};
  HRGN h = ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(PtInRegion(h, 25, 0));
  EXPECT_FALSE(PtInRegion(h, 15, 0));
  EXPECT_FALSE(PtInRegion(h, 5, 1));

  // A null buffer only asks for the size: a 32-byte header plus 3 * 16 bytes of rectangles is 80.
  const DWORD size = GetRegionData(h, 0, nullptr);
  EXPECT_EQ(size, sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));
  std::vector<char> buffer(size);
  EXPECT_EQ(GetRegionData(h, size, reinterpret_cast<RGNDATA*>(buffer.data())), size);
  HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buffer.data()));
  EXPECT_TRUE(EqualRgn(h, copy));

  // A count that claims more rectangles than the buffer holds is refused.
  data.h.nCount = 1000;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data)), nullptr);
  // The count is put right first, so that the type is the sole reason for refusal.
  data.h.nCount = 3;
  data.h.iType = 2;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data)), nullptr);
  DeleteObject(h);
  DeleteObject(copy);
}
