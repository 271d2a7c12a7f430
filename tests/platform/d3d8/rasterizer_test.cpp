// The rasteriser where Direct3D defines the result exactly: coverage by the
// top-left rule, culling, z order, the screen-aligned rectangle's edges,
// perspective-correct texturing and bilinear sampling.
#include "platform/d3d8/rasterizer.h"

#include <gtest/gtest.h>

#include "platform/core/surface.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

namespace {

using plat::d3d8::RasterState;
using plat::d3d8::Rasterizer;
using plat::d3d8::RasterVertex;
using plat::d3d8::RenderTargetView;

struct Target {
  int width, height;
  std::vector<uint32_t> colour;
  std::vector<float> depth;
  Target(int w, int h) : width(w), height(h), colour(size_t(w) * h, 0), depth(size_t(w) * h, 1.0f) {}
  RenderTargetView View() {
    return {colour.data(), width, width, height, depth.data(), width};
  }
  uint32_t At(int x, int y) const { return colour[size_t(y) * width + x]; }
};

RasterState Plain(int w, int h) {
  RasterState s;
  s.viewport = {0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
  s.cull = D3DCULL_NONE;
  return s;
}

RasterVertex Screen(float x, float y, float z = 0.5f, uint32_t argb = 0xFFFFFFFF) {
  RasterVertex v;
  v.pos[0] = x, v.pos[1] = y, v.pos[2] = z, v.pos[3] = 1.0f;
  v.diffuse[0] = float((argb >> 16) & 255) / 255.0f;
  v.diffuse[1] = float((argb >> 8) & 255) / 255.0f;
  v.diffuse[2] = float(argb & 255) / 255.0f;
  v.diffuse[3] = float(argb >> 24) / 255.0f;
  return v;
}

// Adding blend with a colour of 1 counts how often each pixel is drawn.
RasterState Counting(int w, int h) {
  RasterState s = Plain(w, h);
  s.blend = true;
  s.srcBlend = D3DBLEND_ONE;
  s.destBlend = D3DBLEND_ONE;
  return s;
}

// A grid of points, some moved by random sub-pixel amounts and some left on
// pixel centres and pixel edges, cut into triangles both ways round: every
// pixel inside the grid's outline is drawn exactly once.
TEST(Rasterizer, TrianglesSharingEdgesCoverEachPixelOnce) {
  constexpr int kW = 64, kH = 64, kN = 8;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-1.4f, 1.4f);
  for (int round = 0; round < 6; ++round) {
    float px[kN][kN], py[kN][kN];
    for (int j = 0; j < kN; ++j)
      for (int i = 0; i < kN; ++i) {
        const bool border = i == 0 || j == 0 || i == kN - 1 || j == kN - 1;
        px[j][i] = 4.0f + float(i) * 8.0f;
        py[j][i] = 4.0f + float(j) * 8.0f;
        if (border || round == 0) continue;
        // Round 1 moves points by whole pixels (edges through pixel
        // centres), round 2 onto pixel edges, later rounds anywhere.
        float dx = jitter(random), dy = jitter(random);
        if (round == 1) dx = std::round(dx), dy = std::round(dy);
        if (round == 2) dx = std::round(dx) + 0.5f, dy = std::round(dy) + 0.5f;
        px[j][i] += dx;
        py[j][i] += dy;
      }
    Target t(kW, kH);
    Rasterizer r(t.View(), Counting(kW, kH));
    const uint32_t one = 0xFF010101;
    for (int j = 0; j + 1 < kN; ++j)
      for (int i = 0; i + 1 < kN; ++i) {
        const RasterVertex a = Screen(px[j][i], py[j][i], 0.5f, one), b = Screen(px[j][i + 1], py[j][i + 1], 0.5f, one);
        const RasterVertex c = Screen(px[j + 1][i], py[j + 1][i], 0.5f, one);
        const RasterVertex d = Screen(px[j + 1][i + 1], py[j + 1][i + 1], 0.5f, one);
        // Alternate the diagonal and the winding.
        if ((i + j) & 1) {
          r.DrawScreenTriangle(a, b, d);
          r.DrawScreenTriangle(a, c, d);
        } else {
          r.DrawScreenTriangle(a, b, c);
          r.DrawScreenTriangle(d, b, c);
        }
      }
    // The outline is the square from 4 to 60: pixels 4 .. 59 in both ways.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t expected = (x >= 4 && x < 60 && y >= 4 && y < 60) ? 1u : 0u;
        ASSERT_EQ(t.At(x, y) & 0xFF, expected) << "round " << round << " pixel " << x << "," << y;
      }
  }
}

// A pixel whose centre lies on an edge belongs to the triangle only on a
// top or left edge.
TEST(Rasterizer, TopLeftRuleOnEdgesThroughPixelCentres) {
  Target t(8, 8);
  Rasterizer r(t.View(), Plain(8, 8));
  // Right triangle with corners on pixel centres: left edge x = 1, top edge
  // y = 1, hypotenuse from (5, 1) to (1, 5).
  r.DrawScreenTriangle(Screen(1, 1), Screen(5, 1), Screen(1, 5));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Inside strictly, or on the left or top edge, but not on the hypotenuse.
      const bool in = x >= 1 && y >= 1 && x + y < 6;
      EXPECT_EQ(t.At(x, y) != 0, in) << x << "," << y;
    }
}

struct CullCase {
  DWORD cull;
  bool clockwiseDrawn, counterClockwiseDrawn;
};

TEST(Rasterizer, CullsByScreenWinding) {
  const CullCase cases[] = {
      {D3DCULL_NONE, true, true},
      {D3DCULL_CCW, true, false},
      {D3DCULL_CW, false, true},
  };
  for (const CullCase& c : cases) {
    RasterState s = Plain(16, 16);
    s.cull = c.cull;
    Target cw(16, 16), ccw(16, 16);
    // Right, then down-left: clockwise on a screen whose y grows downwards.
    Rasterizer(cw.View(), s).DrawScreenTriangle(Screen(2, 2), Screen(14, 2), Screen(2, 14));
    Rasterizer(ccw.View(), s).DrawScreenTriangle(Screen(2, 2), Screen(2, 14), Screen(14, 2));
    EXPECT_EQ(cw.At(4, 4) != 0, c.clockwiseDrawn) << c.cull;
    EXPECT_EQ(ccw.At(4, 4) != 0, c.counterClockwiseDrawn) << c.cull;
  }
}

struct DepthCase {
  bool zTest;
  DWORD func;
  float firstZ, secondZ;
  bool secondWins;
};

TEST(Rasterizer, DepthTestOrdersSurfaces) {
  const DepthCase cases[] = {
      {true, D3DCMP_LESSEQUAL, 0.6f, 0.3f, true},  {true, D3DCMP_LESSEQUAL, 0.3f, 0.6f, false},
      {true, D3DCMP_LESSEQUAL, 0.4f, 0.4f, true},  {true, D3DCMP_LESS, 0.4f, 0.4f, false},
      {true, D3DCMP_GREATER, 0.3f, 0.6f, true},    {false, D3DCMP_LESSEQUAL, 0.3f, 0.6f, true},
      {true, D3DCMP_ALWAYS, 0.3f, 0.6f, true},     {true, D3DCMP_NEVER, 0.6f, 0.3f, false},
  };
  for (const DepthCase& c : cases) {
    RasterState s = Plain(16, 16);
    s.zTest = c.zTest;
    s.zFunc = c.func;
    Target t(16, 16);
    Rasterizer r(t.View(), s);
    if (c.func == D3DCMP_GREATER || c.func == D3DCMP_NEVER) std::fill(t.depth.begin(), t.depth.end(), 0.0f);
    // The first surface always lands (depth cleared to let it).
    RasterState first = s;
    first.zFunc = D3DCMP_ALWAYS;
    Rasterizer(t.View(), first).DrawScreenTriangle(Screen(0, 0, c.firstZ, 0xFFFF0000), Screen(16, 0, c.firstZ, 0xFFFF0000),
                                                   Screen(0, 16, c.firstZ, 0xFFFF0000));
    r.DrawScreenTriangle(Screen(0, 0, c.secondZ, 0xFF0000FF), Screen(16, 0, c.secondZ, 0xFF0000FF),
                         Screen(0, 16, c.secondZ, 0xFF0000FF));
    EXPECT_EQ(t.At(3, 3), c.secondWins ? 0xFF0000FFu : 0xFFFF0000u)
        << "func " << c.func << " z " << c.firstZ << " then " << c.secondZ;
  }
}

// Depth varies over a triangle: two crossing triangles each win where they
// are nearer.
TEST(Rasterizer, InterpolatedDepthCrossesOver) {
  RasterState s = Plain(32, 8);
  s.zTest = true;
  Target t(32, 8);
  Rasterizer r(t.View(), s);
  r.DrawScreenTriangle(Screen(0, 0, 0.0f, 0xFFFF0000), Screen(32, 0, 1.0f, 0xFFFF0000), Screen(0, 32, 0.0f, 0xFFFF0000));
  r.DrawScreenTriangle(Screen(0, 0, 1.0f, 0xFF00FF00), Screen(32, 0, 0.0f, 0xFF00FF00), Screen(32, 32, 0.0f, 0xFF00FF00));
  EXPECT_EQ(t.At(8, 2), 0xFFFF0000u);
  EXPECT_EQ(t.At(24, 2), 0xFF00FF00u);
}

// The rectangle's own path covers the same pixels as its two triangles, at
// whole, half and odd fractional positions.
TEST(Rasterizer, ScreenRectangleEdgesMatchTheTriangles) {
  struct Rect {
    float x0, y0, x1, y1;
  };
  const Rect rects[] = {{0, 0, 20, 10}, {2.5f, 1.5f, 17.5f, 9.5f}, {3.25f, 0.75f, 11.6f, 7.01f},
                        {-5, -5, 40, 40}, {4.5f, 4.5f, 5.5f, 5.5f}, {4.4f, 4.4f, 4.6f, 4.6f}};
  for (const Rect& q : rects) {
    Target fast(24, 12), slow(24, 12);
    RasterState s = Counting(24, 12);
    const uint32_t one = 0xFF010101;
    RasterVertex a = Screen(q.x0, q.y0, 0.5f, one), b = Screen(q.x1, q.y0, 0.5f, one);
    RasterVertex c = Screen(q.x0, q.y1, 0.5f, one), d = Screen(q.x1, q.y1, 0.5f, one);
    a.uv[0] = c.uv[0] = 0, b.uv[0] = d.uv[0] = 1, a.uv[1] = b.uv[1] = 0, c.uv[1] = d.uv[1] = 1;
    ASSERT_TRUE(Rasterizer(fast.View(), s).DrawScreenRectangle(a, b, c, d));
    Rasterizer r(slow.View(), s);
    r.DrawScreenTriangle(a, b, c);
    r.DrawScreenTriangle(b, d, c);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x) {
        ASSERT_EQ(fast.At(x, y), slow.At(x, y)) << q.x0 << "," << q.y0 << " pixel " << x << "," << y;
        const bool inside = float(x) >= q.x0 && float(x) < q.x1 && float(y) >= q.y0 && float(y) < q.y1;
        ASSERT_EQ((fast.At(x, y) & 0xFF) == 1, inside) << q.x0 << "," << q.y0 << " pixel " << x << "," << y;
      }
  }
  // Not a rectangle: refused, and nothing drawn.
  Target t(24, 12);
  EXPECT_FALSE(Rasterizer(t.View(), Plain(24, 12))
                   .DrawScreenRectangle(Screen(0, 0), Screen(10, 0), Screen(1, 10), Screen(10, 10)));
  EXPECT_EQ(t.At(5, 5), 0u);
}

// A rectangle tilted away from the viewer (eye space x = +-1, y from -1 at
// depth 2 to 1 at depth 6), with an 8 x 8 checkerboard sampled by points:
// each pixel shows the texel where its ray meets the rectangle, which
// screen-linear interpolation would not give.
TEST(Rasterizer, PerspectiveCorrectCheckerboard) {
  constexpr int kW = 64, kH = 64;
  std::vector<uint32_t> checker(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker[y * 8 + x] = ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000;
  plat::d3d8::TextureView texture;
  texture.levels.push_back({8, 8, checker.data()});
  RasterState s = Plain(kW, kH);
  s.texture = &texture;
  Target t(kW, kH);
  Rasterizer r(t.View(), s);
  auto eye = [](float x, float y, float z, float u, float v) {
    RasterVertex p;
    p.pos[0] = x, p.pos[1] = y, p.pos[2] = 0.5f * z, p.pos[3] = z;
    p.uv[0] = u, p.uv[1] = v;
    return p;
  };
  const RasterVertex farLeft = eye(-1, 1, 6, 0, 0), farRight = eye(1, 1, 6, 1, 0);
  const RasterVertex nearLeft = eye(-1, -1, 2, 0, 1), nearRight = eye(1, -1, 2, 1, 1);
  r.DrawClipTriangle(farLeft, farRight, nearLeft);
  r.DrawClipTriangle(farRight, nearRight, nearLeft);
  plat::Surface picture(kW, kH);
  for (size_t i = 0; i < t.colour.size(); ++i) picture.pixels[i] = t.colour[i] & 0xFFFFFF;
  const auto dir = std::filesystem::path(WG_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(plat::SavePng(picture, (dir / "d3d8_checkerboard.png").string()));
  const double syFar = (1 - 1.0 / 6) * kH / 2, syNear = (1 + 0.5) * kH / 2;
  int checked = 0, affineDiffers = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double X = 2.0 * x / kW - 1, Y = 1 - 2.0 * y / kH;
      const double distance = 4 / (1 - 2 * Y);  // the ray (X, Y, 1) t meets z = 4 + 2y
      const double ex = distance * X, ey = distance * Y;
      if (distance <= 0 || std::fabs(ex) > 0.97 || std::fabs(ey) > 0.97) continue;
      const double col = (ex + 1) / 2 * 8, row = (1 - ey) / 2 * 8;
      if (std::fabs(col - std::round(col)) < 0.03 || std::fabs(row - std::round(row)) < 0.03) continue;
      const bool white = ((int(col) + int(row)) & 1) != 0;
      ASSERT_EQ(t.At(x, y), white ? 0xFFFFFFFFu : 0xFF000000u) << "pixel " << x << "," << y;
      ++checked;
      const int affineRow = int((y - syFar) / (syNear - syFar) * 8);
      affineDiffers += ((int(col) + affineRow) & 1) != white;
    }
  EXPECT_GT(checked, 300);
  EXPECT_GT(affineDiffers, 100);
}

TEST(Rasterizer, BilinearSamplingBlendsNeighbouringTexels) {
  const uint32_t texels[2] = {0xFF000000, 0xFFFFFFFF};
  const plat::d3d8::TextureLevel level = {2, 1, texels};
  struct Case {
    float u;
    bool bilinear;
    DWORD address;
    uint32_t expected;
  };
  const Case cases[] = {
      {0.25f, false, D3DTADDRESS_WRAP, 0xFF000000},  {0.75f, false, D3DTADDRESS_WRAP, 0xFFFFFFFF},
      {0.25f, true, D3DTADDRESS_WRAP, 0xFF000000},   // on texel 0's centre
      {0.5f, true, D3DTADDRESS_WRAP, 0xFF808080},    // halfway between the centres
      {0.0f, true, D3DTADDRESS_WRAP, 0xFF808080},    // wraps to texel 1 on the left
      {0.0f, true, D3DTADDRESS_CLAMP, 0xFF000000},   {1.25f, false, D3DTADDRESS_WRAP, 0xFF000000},
      {1.25f, false, D3DTADDRESS_MIRROR, 0xFFFFFFFF}, {1.25f, false, D3DTADDRESS_BORDER, 0x12345678},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::d3d8::SampleLevel(level, c.u, 0.5f, c.bilinear, c.address, c.address, 0x12345678), c.expected)
        << c.u << " " << c.bilinear << " " << c.address;
}

// Clipping at the near plane leaves the part in front; a triangle wholly
// behind the viewer draws nothing and does not crash on w = 0.
TEST(Rasterizer, ClipsAtTheNearPlane) {
  Target t(32, 32);
  Rasterizer r(t.View(), Plain(32, 32));
  auto clip = [](float x, float y, float z, float w) {
    RasterVertex p;
    p.pos[0] = x, p.pos[1] = y, p.pos[2] = z, p.pos[3] = w;
    return p;
  };
  r.DrawClipTriangle(clip(-1, -1, -1, 0), clip(1, -1, -1, 0), clip(0, 1, -1, 0));
  for (uint32_t p : t.colour) ASSERT_EQ(p, 0u);
  // Half the triangle in front of z = 0: the bottom half of the screen.
  r.DrawClipTriangle(clip(-1, 1, -1, 1), clip(1, 1, -1, 1), clip(-1, -1, 1, 1));
  r.DrawClipTriangle(clip(1, 1, -1, 1), clip(1, -1, 1, 1), clip(-1, -1, 1, 1));
  EXPECT_EQ(t.At(16, 4), 0u);
  EXPECT_NE(t.At(16, 28), 0u);
}

// The common case (stage 0 modulating, written straight) draws four pixels
// at a time; an alpha test that always passes sends the same triangles down
// the general path, a pixel at a time. Both must give the same pixels and
// depths bit for bit, for every depth function, filter, address mode and
// shading, for narrow and wide triangles, for triangles running off the
// viewport's right edge, and the pixels outside the viewport (which the
// four-pixel steps read and write back) must stay as they were.
TEST(Rasterizer, FourPixelsAtOnceGiveWhatThePixelByPixelPathGives) {
  std::mt19937 random(62);
  std::vector<uint32_t> texels(16 * 8);
  for (uint32_t& t : texels) t = uint32_t(random());
  plat::d3d8::TextureView texture;
  texture.levels.push_back({16, 8, texels.data()});
  struct Case {
    DWORD zFunc;
    bool depth, textured, bilinear, flat;
    DWORD address;
  };
  const Case cases[] = {
      {D3DCMP_LESSEQUAL, true, true, true, false, D3DTADDRESS_WRAP},
      {D3DCMP_LESS, true, true, false, false, D3DTADDRESS_CLAMP},
      {D3DCMP_GREATER, true, true, true, true, D3DTADDRESS_MIRROR},
      {D3DCMP_GREATEREQUAL, true, false, false, false, D3DTADDRESS_WRAP},
      {D3DCMP_EQUAL, true, true, true, false, D3DTADDRESS_BORDER},
      {D3DCMP_NOTEQUAL, true, true, false, true, D3DTADDRESS_MIRRORONCE},
      {D3DCMP_ALWAYS, true, false, false, true, D3DTADDRESS_WRAP},
      {D3DCMP_NEVER, true, true, true, false, D3DTADDRESS_WRAP},
      {D3DCMP_LESSEQUAL, false, true, true, false, D3DTADDRESS_CLAMP},
      {D3DCMP_LESSEQUAL, false, false, false, false, D3DTADDRESS_WRAP},
  };
  constexpr int kW = 61, kH = 37;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "z " << c.zFunc << " depth " << c.depth << " texture " << c.textured
                                    << " bilinear " << c.bilinear << " flat " << c.flat << " address " << c.address);
    RasterState quick = Plain(kW, kH);
    // The viewport leaves three columns on the right and two rows free.
    quick.viewport = {1, 2, DWORD(kW - 4), DWORD(kH - 4), 0.0f, 1.0f};
    quick.zTest = c.depth;
    quick.zFunc = c.zFunc;
    quick.shade = c.flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
    quick.texture = c.textured ? &texture : nullptr;
    quick.magFilter = quick.minFilter = c.bilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    quick.addressU = quick.addressV = c.address;
    quick.borderColour = 0x80402010;
    RasterState slow = quick;
    slow.alphaTest = true;
    slow.alphaFunc = D3DCMP_ALWAYS;
    Target a(kW, kH), b(kW, kH);
    for (size_t i = 0; i < a.colour.size(); ++i) a.colour[i] = b.colour[i] = 0xFF000000u | uint32_t(i * 2654435761u);
    for (size_t i = 0; i < a.depth.size(); ++i) a.depth[i] = b.depth[i] = float(i % 7) / 7.0f;
    Rasterizer ra(a.View(), quick), rb(b.View(), slow);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int n = 0; n < 300; ++n) {
      // Small, narrow and wide triangles, some reaching past the right edge.
      const float size = n % 3 == 0 ? 3.0f : n % 3 == 1 ? 12.0f : 40.0f;
      const float cx = unit(random) * (kW + 10) - 5, cy = unit(random) * (kH + 6) - 3;
      RasterVertex v[3];
      // Every other triangle lies at one of the depths the buffer holds, so
      // that "equal" and "not equal" both pass and fail.
      const float level = float(n % 7) / 7.0f;
      for (RasterVertex& p : v) {
        p = Screen(cx + (unit(random) - 0.5f) * size, cy + (unit(random) - 0.5f) * size,
                   n % 2 ? unit(random) : level, uint32_t(random()));
        p.pos[3] = 0.25f + unit(random) * 2.0f;  // perspective: 1/w differs at each corner
        p.uv[0] = unit(random) * 3.0f - 1.0f;
        p.uv[1] = unit(random) * 3.0f - 1.0f;
      }
      ra.DrawScreenTriangle(v[0], v[1], v[2]);
      rb.DrawScreenTriangle(v[0], v[1], v[2]);
    }
    int drawn = 0;
    for (size_t i = 0; i < a.colour.size(); ++i) drawn += a.colour[i] != (0xFF000000u | uint32_t(i * 2654435761u));
    if (c.zFunc != D3DCMP_NEVER) {
      EXPECT_GT(drawn, kW * kH / 8);
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
        const size_t i = size_t(y) * kW + size_t(x);
        ASSERT_EQ(std::memcmp(&a.depth[i], &b.depth[i], sizeof(float)), 0) << x << "," << y;
      }
  }
}

// Triangles of a few pixels are drawn by finding their covered pixels
// first and shading them four at a time whatever their rows: the same
// pixels and depths as the general path, bit for bit, for triangles that
// cover no pixel centre, lie on the pixel grid (the top-left rule decides),
// are culled, reach past the viewport or are just small enough to be tiny.
TEST(Rasterizer, TinyTrianglesGiveWhatTheGeneralPathGives) {
  std::mt19937 random(4062);
  std::vector<uint32_t> texels(8 * 8);
  for (uint32_t& t : texels) t = uint32_t(random());
  plat::d3d8::TextureView texture;
  texture.levels.push_back({8, 8, texels.data()});
  struct Shape {
    const char* name;
    float size;  // the corners' spread
    bool onGrid;  // corners on pixel centres and half pixels
  };
  const Shape shapes[] = {
      {"below a pixel", 0.7f, false}, {"a few pixels", 3.0f, false},  {"on the grid", 4.0f, true},
      {"just tiny", 15.9f, false},    {"just not tiny", 16.1f, false}, {"grid, just tiny", 15.5f, true},
  };
  struct States {
    DWORD cull, zFunc;
    bool depth, textured, bilinear, flat;
    bool within = false;  // texture coordinates inside the texture, away from its edges
  };
  const States states[] = {
      {D3DCULL_NONE, D3DCMP_LESSEQUAL, true, true, true, false},
      {D3DCULL_CCW, D3DCMP_LESS, true, true, false, false},
      {D3DCULL_CW, D3DCMP_GREATER, true, false, false, true},
      {D3DCULL_NONE, D3DCMP_EQUAL, true, true, true, true},
      {D3DCULL_NONE, D3DCMP_ALWAYS, false, true, true, false},
      {D3DCULL_NONE, D3DCMP_LESSEQUAL, true, true, true, false, true},
      {D3DCULL_CCW, D3DCMP_ALWAYS, false, true, true, true, true},
  };
  constexpr int kW = 45, kH = 29;
  for (const Shape& shape : shapes)
    for (const States& st : states) {
      SCOPED_TRACE(testing::Message() << shape.name << ", cull " << st.cull << " z " << st.zFunc << " depth "
                                      << st.depth << " texture " << st.textured << " flat " << st.flat << " within "
                                      << st.within);
      RasterState quick = Plain(kW, kH);
      quick.viewport = {2, 1, DWORD(kW - 5), DWORD(kH - 3), 0.0f, 1.0f};
      quick.cull = st.cull;
      quick.zTest = st.depth;
      quick.zFunc = st.zFunc;
      quick.shade = st.flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
      quick.texture = st.textured ? &texture : nullptr;
      quick.magFilter = quick.minFilter = st.bilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
      quick.addressU = quick.addressV = D3DTADDRESS_WRAP;
      RasterState slow = quick;
      slow.alphaTest = true;
      slow.alphaFunc = D3DCMP_ALWAYS;
      Target a(kW, kH), b(kW, kH);
      for (size_t i = 0; i < a.colour.size(); ++i) a.colour[i] = b.colour[i] = 0xFF000000u | uint32_t(i * 2654435761u);
      for (size_t i = 0; i < a.depth.size(); ++i) a.depth[i] = b.depth[i] = float(i % 5) / 5.0f;
      Rasterizer ra(a.View(), quick), rb(b.View(), slow);
      std::uniform_real_distribution<float> unit(0.0f, 1.0f);
      for (int n = 0; n < 1500; ++n) {
        float cx = unit(random) * (kW + 8) - 4, cy = unit(random) * (kH + 8) - 4;
        if (shape.size < 1.0f) {
          // Around a pixel centre: some cover it, some just miss it.
          cx = std::round(cx) + (unit(random) - 0.5f) * 0.4f;
          cy = std::round(cy) + (unit(random) - 0.5f) * 0.4f;
        }
        RasterVertex v[3];
        const float level = float(n % 5) / 5.0f;
        for (RasterVertex& p : v) {
          float x = cx + (unit(random) - 0.5f) * shape.size, y = cy + (unit(random) - 0.5f) * shape.size;
          if (shape.onGrid) x = std::round(x * 2.0f) / 2.0f, y = std::round(y * 2.0f) / 2.0f;
          p = Screen(x, y, n % 2 ? unit(random) : level, uint32_t(random()));
          p.pos[3] = 0.25f + unit(random) * 2.0f;
          p.uv[0] = st.within ? 0.1f + unit(random) * 0.8f : unit(random) * 3.0f - 1.0f;
          p.uv[1] = st.within ? 0.1f + unit(random) * 0.8f : unit(random) * 3.0f - 1.0f;
        }
        ra.DrawScreenTriangle(v[0], v[1], v[2]);
        rb.DrawScreenTriangle(v[0], v[1], v[2]);
      }
      int drawn = 0;
      for (size_t i = 0; i < a.colour.size(); ++i) drawn += a.colour[i] != (0xFF000000u | uint32_t(i * 2654435761u));
      EXPECT_GE(drawn, 5);  // every case draws some pixels
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
          const size_t i = size_t(y) * kW + size_t(x);
          ASSERT_EQ(std::memcmp(&a.depth[i], &b.depth[i], sizeof(float)), 0) << x << "," << y;
        }
    }
}

// Positions are snapped to sub-pixels rounding down, also left of and above
// the target's origin: a triangle moved by whole pixels covers the same
// pixels moved, whether its corners lie at negative coordinates or not.
// Corners on a 1/1024 grid put edges exactly through pixel centres, where
// a sub-pixel more or less changes what is covered.
TEST(Rasterizer, CoverageMovesWithTheTriangleAcrossTheOrigin) {
  std::mt19937 random(8062);
  constexpr int kSize = 64, kShift = 24;
  std::uniform_int_distribution<int> grid(-12 * 1024, 12 * 1024);
  RasterState plain = Plain(kSize, kSize);
  for (const float spread : {3.0f, 12.0f}) {
    SCOPED_TRACE(testing::Message() << "spread " << spread);
    int covered = 0;
    for (int n = 0; n < 300; ++n) {
      RasterVertex v[3], moved[3];
      for (int i = 0; i < 3; ++i) {
        const float x = float(grid(random)) / 1024.0f * spread / 12.0f + 2.0f;
        const float y = float(grid(random)) / 1024.0f * spread / 12.0f + 2.0f;
        v[i] = Screen(x, y);
        moved[i] = Screen(x + float(kShift), y + float(kShift));
      }
      Target a(kSize, kSize), b(kSize, kSize);
      Rasterizer(a.View(), plain).DrawScreenTriangle(v[0], v[1], v[2]);
      Rasterizer(b.View(), plain).DrawScreenTriangle(moved[0], moved[1], moved[2]);
      for (int y = 0; y + kShift < kSize; ++y)
        for (int x = 0; x + kShift < kSize; ++x) {
          ASSERT_EQ(a.At(x, y), b.At(x + kShift, y + kShift)) << "triangle " << n << " at " << x << "," << y;
          covered += a.At(x, y) != 0;
        }
    }
    EXPECT_GT(covered, 100);
  }
}

// A triangle with a corner that is not a number, infinite, or a million
// pixels or more off screen draws nothing; one just inside that reach is
// drawn, its on-screen part cut by the viewport.
TEST(Rasterizer, CornersOutOfReachDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    int coordinate;  // of the first corner: x, y, z, w
    float value;
    bool drawn;
  };
  const Case cases[] = {
      {0, nan, false},   {1, nan, false},      {2, nan, false},      {3, nan, false},     {0, inf, false},
      {1, -inf, false},  {2, inf, false},      {3, -inf, false},     {0, 1.0e6f, false},  {1, -1.0e6f, false},
      {0, 2.0e6f, false}, {0, 999000.0f, true}, {1, -999000.0f, true}, {2, 0.25f, true},    {3, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "coordinate " << c.coordinate << " = " << c.value);
    Target t(16, 16);
    // The other two corners on screen, across the way the first is moved.
    RasterVertex a = Screen(8, 8), b = Screen(15, 2), d = Screen(15, 14);
    if (c.coordinate == 0) b = Screen(1, 1), d = Screen(1, 15);
    if (c.coordinate == 1) b = Screen(1, 15), d = Screen(15, 15);
    a.pos[c.coordinate] = c.value;
    Rasterizer(t.View(), Plain(16, 16)).DrawScreenTriangle(a, b, d);
    int drawn = 0;
    for (uint32_t p : t.colour) drawn += p != 0;
    if (c.drawn) {
      EXPECT_GT(drawn, 0);
    } else {
      EXPECT_EQ(drawn, 0);
    }
  }
}

}  // namespace
