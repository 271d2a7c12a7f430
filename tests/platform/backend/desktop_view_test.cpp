#include "platform/backend/desktop_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace plat::backend;

namespace {

TEST(DesktopView, TheDesktopTakesTheDisplaysUsableAreaUnlessSet) {
  struct {
    const char* setting;
    DesktopSize usable;
    DesktopSize desktop;
  } table[] = {
      {nullptr, {1280, 1024}, {1280, 1024}},
      {nullptr, {1366, 768}, {1366, 768}},
      {nullptr, {1366, 740}, {1366, 740}},          // less a window frame
      {nullptr, {640, 480}, {800, 600}},            // never below what the programs need
      {nullptr, {0, 0}, {1280, 960}},               // no display to measure
      {"1024x768", {1920, 1080}, {1024, 768}},      // set: kept whatever the display
      {"1280x960", {1366, 768}, {1280, 960}},
      {"junk", {1366, 768}, {1366, 768}},           // unreadable: as if unset
      {"1280x960x2", {1366, 768}, {1366, 768}},
      {"320x200", {1366, 768}, {1366, 768}},        // too small to be set
      {"", {0, 0}, {1280, 960}},
  };
  for (const auto& row : table) {
    const DesktopSize got = ChooseDesktopSize(row.setting, row.usable);
    EXPECT_EQ(got.width, row.desktop.width) << (row.setting ? row.setting : "(unset)") << " " << row.usable.width;
    EXPECT_EQ(got.height, row.desktop.height) << (row.setting ? row.setting : "(unset)") << " " << row.usable.width;
  }
}

TEST(DesktopView, ADesktopThatFitsIsShownOneToOneAndOnlyALargerOneIsScaled) {
  struct {
    DesktopSize desktop;
    int outW, outH;
    Placement at;
    bool scaled;
  } table[] = {
      {{1280, 1024}, 1280, 1024, {0, 0, 1280, 1024}, false},
      {{1280, 960}, 1280, 1024, {0, 32, 1280, 960}, false},   // fits: 1:1, centred
      {{1280, 960}, 1920, 1080, {320, 60, 1280, 960}, false},
      {{1280, 960}, 1366, 768, {171, 0, 1024, 768}, true},    // too tall: scaled, shape kept
      {{1280, 960}, 1000, 960, {0, 105, 1000, 750}, true},    // too wide
  };
  for (const auto& row : table) {
    const Placement p = PlaceDesktop(row.desktop, row.outW, row.outH);
    EXPECT_EQ(p.x, row.at.x) << row.outW << "x" << row.outH;
    EXPECT_EQ(p.y, row.at.y) << row.outW << "x" << row.outH;
    EXPECT_EQ(p.width, row.at.width) << row.outW << "x" << row.outH;
    EXPECT_EQ(p.height, row.at.height) << row.outW << "x" << row.outH;
    EXPECT_EQ(p.Scaled(row.desktop), row.scaled) << row.outW << "x" << row.outH;
  }
  // The mouse lands on the desktop pixel under it, whichever way it is shown.
  const DesktopSize d{1280, 960};
  int x = -1, y = -1;
  WindowToDesktop(PlaceDesktop(d, 1280, 1024), d, 100, 32 + 50, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  const Placement small = PlaceDesktop(d, 1366, 768);
  WindowToDesktop(small, d, 171 + 512, 384, &x, &y);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, 480);
  WindowToDesktop(small, d, 0, 767, &x, &y);  // on the black border: the nearest edge
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 958);
}

// Text's thin strokes stand for one-pixel black lines on white: scaled
// down, every line still darkens the output column or row it falls in (a
// dropped row or column would leave it pure white), and the picture's
// overall brightness is kept.
TEST(DesktopView, ScalingDownKeepsEveryOnePixelStroke) {
  constexpr int kW = 1280, kH = 960;
  plat::Surface src(kW, kH, 0xFFFFFF);
  std::vector<int> columns, rows;
  for (int x = 3; x < kW; x += 7) columns.push_back(x);
  for (int y = 2; y < kH; y += 5) rows.push_back(y);
  for (int y = 0; y < kH; ++y)
    for (int x : columns) src.Row(y)[x] = 0;
  for (int y : rows)
    for (int x = 0; x < kW; ++x) src.Row(y)[x] = 0;
  uint64_t srcSum = 0;
  for (uint32_t p : src.pixels) srcSum += p & 0xFF;

  for (const double scale : {0.95, 0.8, 0.72, 0.5}) {
    const int w = int(kW * scale), h = int(kH * scale);
    std::vector<uint32_t> out;
    ScaleDownByArea(src, w, h, out);
    ASSERT_EQ(out.size(), size_t(w) * size_t(h));
    // Half-way between two horizontal lines, where only the columns' strokes are.
    const int probeRow = int((rows[10] + 2.5) * h / kH);
    // The darker of the (one or two) output pixels a stroke falls in.
    auto darkest = [](const std::vector<uint32_t>& picture, int from, int to, auto at) {
      uint32_t v = 255;
      for (int i = from; i <= to; ++i) v = std::min(v, at(picture, i) & 0xFFu);
      return v;
    };
    for (int x : columns) {
      const uint32_t v = darkest(out, int(int64_t(x) * w / kW), int((int64_t(x + 1) * w - 1) / kW),
                                 [&](const std::vector<uint32_t>& p, int ox) { return p[size_t(probeRow) * size_t(w) + size_t(ox)]; });
      EXPECT_LT(v, 204u) << "column " << x << " at scale " << scale;
    }
    const int probeColumn = int((columns[10] + 3.5) * w / kW);
    for (int y : rows) {
      const uint32_t v = darkest(out, int(int64_t(y) * h / kH), int((int64_t(y + 1) * h - 1) / kH),
                                 [&](const std::vector<uint32_t>& p, int oy) { return p[size_t(oy) * size_t(w) + size_t(probeColumn)]; });
      EXPECT_LT(v, 204u) << "row " << y << " at scale " << scale;
    }
    for (uint32_t px : out) ASSERT_EQ(px & 0xFF, (px >> 16) & 0xFF) << "grey stays grey";
    uint64_t outSum = 0;
    for (uint32_t p : out) outSum += p & 0xFF;
    const double srcMean = double(srcSum) / (double(kW) * kH), outMean = double(outSum) / (double(w) * h);
    EXPECT_NEAR(outMean, srcMean, 1.0) << scale;
  }
  // The same size is the same picture.
  std::vector<uint32_t> same;
  ScaleDownByArea(src, kW, kH, same);
  EXPECT_EQ(same, src.pixels);
}

}  // namespace
