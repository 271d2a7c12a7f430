// Triangles, lines and points from clip space or screen space to pixels, by
// Direct3D's rules: pixel centres at integer coordinates, the top-left fill
// convention, clockwise front faces, a floating-point z-buffer, texture
// stage 0 with point or bilinear sampling.
#pragma once
#include <cstdint>
#include <vector>

#include "win/d3d8types.h"

namespace plat::d3d8 {

// A vertex after the vertex stage. In clip space (x, y, z, w) before the
// viewport; in screen space (x, y, z, rhw) for pre-transformed vertices and
// after the viewport. Colours are 0..1, (r, g, b, a).
struct RasterVertex {
  float pos[4] = {0, 0, 0, 1};
  float diffuse[4] = {1, 1, 1, 1};
  float specular[4] = {0, 0, 0, 0};
  float uv[2] = {0, 0};
};

// A decoded texture: 0xAARRGGBB texels per mip level, level 0 first.
struct TextureLevel {
  int width = 0, height = 0;
  const uint32_t* texels = nullptr;
};
struct TextureView {
  std::vector<TextureLevel> levels;
};

struct RenderTargetView {
  uint32_t* colour = nullptr;  // 0xAARRGGBB rows
  int pitch = 0;               // in pixels
  int width = 0, height = 0;
  float* depth = nullptr;  // null without a depth buffer
  int depthPitch = 0;
};

// The states the rasteriser reads, taken from the device's render and
// texture stage states at draw time.
struct RasterState {
  D3DVIEWPORT8 viewport = {0, 0, 0, 0, 0.0f, 1.0f};
  DWORD cull = D3DCULL_CCW;
  DWORD fill = D3DFILL_SOLID;
  DWORD shade = D3DSHADE_GOURAUD;
  bool zTest = false, zWrite = true;
  DWORD zFunc = D3DCMP_LESSEQUAL;
  bool alphaTest = false;
  DWORD alphaRef = 0, alphaFunc = D3DCMP_ALWAYS;
  bool blend = false;
  DWORD srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  bool specular = false;
  DWORD colourWrite = 0xF;
  DWORD textureFactor = 0xFFFFFFFF;
  bool lastPixel = true;
  float pointSize = 1.0f;
  // Texture stage 0.
  const TextureView* texture = nullptr;
  DWORD colourOp = D3DTOP_MODULATE, colourArg1 = D3DTA_TEXTURE, colourArg2 = D3DTA_CURRENT;
  DWORD alphaOp = D3DTOP_SELECTARG1, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_CURRENT;
  DWORD magFilter = D3DTEXF_POINT, minFilter = D3DTEXF_POINT, mipFilter = D3DTEXF_NONE;
  DWORD addressU = D3DTADDRESS_WRAP, addressV = D3DTADDRESS_WRAP;
  DWORD borderColour = 0;
};

// Rasterises into one target; the target and state stay the caller's.
class Rasterizer {
 public:
  Rasterizer(const RenderTargetView& target, const RasterState& state);

  // Clip-space triangles: clipped against the near and far planes and a
  // guard band, then mapped through the viewport and drawn.
  void DrawClipTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  // The same for vertices shared by many triangles, each prepared once:
  // its clip-space form, its screen form (ToScreenVertex) and the planes it
  // is outside of (ClipCodes).
  void DrawClipTriangle(const RasterVertex* const clip[3], const RasterVertex* const screen[3],
                        const uint8_t codes[3]);
  // Bit p: the vertex is outside clipping plane p.
  uint8_t ClipCodes(const RasterVertex& clip) const;
  void ToScreenVertex(const RasterVertex& clip, RasterVertex* screen) const { ToScreen(clip, screen); }
  void DrawClipLine(const RasterVertex& a, const RasterVertex& b);
  void DrawClipPoint(const RasterVertex& a);
  // Screen-space primitives (pre-transformed, or after the viewport).
  void DrawScreenTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  void DrawScreenLine(const RasterVertex& a, const RasterVertex& b);
  void DrawScreenPoint(const RasterVertex& a);
  // Two screen triangles a b c and b d c (a strip) or the list a b c, c b d
  // that make one screen-aligned rectangle with an axis-aligned texture
  // mapping: drawn row by row. False (nothing drawn) when they are not such
  // a rectangle; the caller then draws them as triangles.
  bool DrawScreenRectangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                           const RasterVertex& d);

  // Where drawing may land: the viewport within the target.
  int ClipLeft() const { return left_; }
  int ClipTop() const { return top_; }
  int ClipRight() const { return right_; }
  int ClipBottom() const { return bottom_; }

 private:
  struct Shaded;
  void ToScreen(const RasterVertex& in, RasterVertex* out) const;
  void FillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& flat);
  void ShadePixel(int x, int y, float z, const float* colour, const float* spec, float u, float v, float lod);
  uint32_t Sample(float u, float v, float lod) const;
  // `count` texels of one row for the rectangle: texel column sStart (in
  // texels, centre offset taken off) stepping by sStep, at texture row v.
  void SampleRow(const TextureLevel& level, double sStart, double sStep, float v, bool bilinear, uint32_t* out,
                 int count) const;

  RenderTargetView target_;
  RasterState state_;
  int left_, top_, right_, bottom_;
  float guard_ = 1.0f;  // the guard band, in viewports
  bool simple_ = false;
};

// The texel of a 0xAARRGGBB level at (u, v) in 0..1 texture space, point or
// bilinear, with the stage's address modes; texel centres at (i + 0.5) / size.
uint32_t SampleLevel(const TextureLevel& level, float u, float v, bool bilinear, DWORD addressU, DWORD addressV,
                     DWORD border);

}  // namespace plat::d3d8
