#include "platform/d3d8/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::d3d8 {

namespace {

// Screen positions are snapped to 1/256 of a pixel, so that edges shared by
// two triangles give the same edge function on both sides.
constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t(1) << kSubBits;
// Screen coordinates beyond this are not drawn: they would overflow the
// edge functions.
constexpr float kScreenLimit = 1.0e6f;

int64_t Snap(float v) {
  const double d = double(v) * double(kSub) + 0.5;
  // Rounded down without calling floor where the value fits an int64 exactly.
  if (std::fabs(d) < 4.0e15) {
    const int64_t i = int64_t(d);
    return i - int64_t(double(i) > d);  // no branch: the fraction's sign is random
  }
  return int64_t(std::floor(d));
}
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Snap of a screen position's x and y, for one ValidScreen passed: within a
// million pixels, so within 32 bits in sub-pixels, and both at once.
inline void SnapScreen(const float* pos, int64_t* x, int64_t* y) {
#if defined(__SSE2__)
  const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pos)));
  const __m128d d = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(xy), _mm_set1_pd(double(kSub))), _mm_set1_pd(0.5));
  const __m128i i = _mm_cvttpd_epi32(d);
  const int above = _mm_movemask_pd(_mm_cmpgt_pd(_mm_cvtepi32_pd(i), d));
  *x = int64_t(_mm_cvtsi128_si32(i)) - (above & 1);
  *y = int64_t(_mm_cvtsi128_si32(_mm_srli_si128(i, 4))) - (above >> 1);
#else
  *x = Snap(pos[0]), *y = Snap(pos[1]);
#endif
}

bool ValidScreen(const RasterVertex& v) {
#if defined(__SSE2__)
  // |x| and |y| below the limit, |z| and |w| below infinity: all four at
  // once, NaN failing each comparison.
  const __m128 size = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_loadu_ps(v.pos));
  const float infinity = std::numeric_limits<float>::infinity();
  return _mm_movemask_ps(_mm_cmplt_ps(size, _mm_setr_ps(kScreenLimit, kScreenLimit, infinity, infinity))) == 0xF;
#else
  return std::isfinite(v.pos[0]) && std::isfinite(v.pos[1]) && std::isfinite(v.pos[2]) && std::isfinite(v.pos[3]) &&
         std::fabs(v.pos[0]) < kScreenLimit && std::fabs(v.pos[1]) < kScreenLimit;
#endif
}

// 0..1 to 0..255, rounded; NaN and below 0 are 0. Clamped first, which
// gives the same bytes without branches: 1 * 255 + 0.5 truncates to 255.
int ToByte(float f) {
  f = f > 0.0f ? f : 0.0f;
  f = f < 1.0f ? f : 1.0f;
  return int(f * 255.0f + 0.5f);
}

int Mul255(int a, int b) { return ((a * b + 128) * 257) >> 16; }

bool Compare(DWORD func, float a, float b) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < b;
    case D3DCMP_EQUAL: return a == b;
    case D3DCMP_LESSEQUAL: return a <= b;
    case D3DCMP_GREATER: return a > b;
    case D3DCMP_NOTEQUAL: return a != b;
    case D3DCMP_GREATEREQUAL: return a >= b;
    default: return true;
  }
}

int AddressTexel(int i, int size, DWORD mode, bool* border) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: {
      int m = i % (2 * size);
      if (m < 0) m += 2 * size;
      return m < size ? m : 2 * size - 1 - m;
    }
    case D3DTADDRESS_CLAMP: return std::clamp(i, 0, size - 1);
    case D3DTADDRESS_BORDER:
      if (i < 0 || i >= size) *border = true;
      return std::clamp(i, 0, size - 1);
    case D3DTADDRESS_MIRRORONCE: {
      if (i < 0) i = -1 - i;
      return std::clamp(i, 0, size - 1);
    }
    default: {
      int m = i % size;
      return m < 0 ? m + size : m;
    }
  }
}

uint32_t Texel(const TextureLevel& level, int x, int y, DWORD addressU, DWORD addressV, DWORD border) {
  bool outside = false;
  if (unsigned(x) >= unsigned(level.width)) x = AddressTexel(x, level.width, addressU, &outside);
  if (unsigned(y) >= unsigned(level.height)) y = AddressTexel(y, level.height, addressV, &outside);
  return outside ? border : level.texels[size_t(y) * size_t(level.width) + size_t(x)];
}

// Texture space far outside any texture still wraps the same way; the clamp
// only keeps the conversion to int defined.
float TexelSpace(float t, int size) {
  if (!std::isfinite(t)) return 0.0f;
  const float s = t * float(size);
  return std::clamp(s, -1.0e7f, 1.0e7f);
}

struct Colour {
  int c[4];  // r, g, b, a in 0..255
};

Colour Unpack(uint32_t argb) {
  return {{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)}};
}

uint32_t Pack(const Colour& k) {
  return (uint32_t(k.c[3]) << 24) | (uint32_t(k.c[0]) << 16) | (uint32_t(k.c[1]) << 8) | uint32_t(k.c[2]);
}

int BlendFactor(DWORD factor, int channel, const Colour& src, const Colour& dst) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return src.c[channel];
    case D3DBLEND_INVSRCCOLOR: return 255 - src.c[channel];
    case D3DBLEND_SRCALPHA: return src.c[3];
    case D3DBLEND_INVSRCALPHA: return 255 - src.c[3];
    case D3DBLEND_DESTALPHA: return dst.c[3];
    case D3DBLEND_INVDESTALPHA: return 255 - dst.c[3];
    case D3DBLEND_DESTCOLOR: return dst.c[channel];
    case D3DBLEND_INVDESTCOLOR: return 255 - dst.c[channel];
    case D3DBLEND_SRCALPHASAT:
      return channel == 3 ? 255 : std::min(src.c[3], 255 - dst.c[3]);
    default: return 255;
  }
}

}  // namespace

namespace {

// A texel index inside the level, by the address mode; most lookups are
// inside already and skip the mode.
inline int Address(int i, int size, DWORD mode, bool* border) {
  if (unsigned(i) < unsigned(size)) return i;
  return AddressTexel(i, size, mode, border);
}

// a to b by w / 256, both channel pairs of a 0xAARRGGBB at once, rounded.
inline uint32_t LerpTexel(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t ag = ((((a >> 8) & 0xFF00FFu) * (256 - w) + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  return rb | (ag << 8);
}

#if defined(__SSE2__)
// The bilinear blend of the 2 × 2 texels at row0[0..1] and row1[0..1],
// LerpTexel's arithmetic a channel a 16-bit lane: both columns down, then
// across. The texel is in the low 32 bits.
inline __m128i BlendTexelSquare(const uint32_t* row0, const uint32_t* row1, uint32_t wx, uint32_t wy) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
  const __m128i columns = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                  _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy)))),
                    half),
      8);
  const __m128i across = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(columns, _mm_set1_epi16(short(256 - wx))),
                                  _mm_mullo_epi16(_mm_srli_si128(columns, 8), _mm_set1_epi16(short(wx)))),
                    half),
      8);
  return _mm_packus_epi16(across, across);
}
#endif

// LerpTexel over `count` texel pairs with one weight; four at a time in
// 16-bit lanes where the processor has them (no product or sum there
// passes 65535, so the lanes give LerpTexel's values).
void LerpTexels(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w));
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 4 <= count; i += 4) {
    const __m128i ta = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i tb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(ta, zero), wa),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(tb, zero), wb)),
                      half),
        8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(ta, zero), wa),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(tb, zero), wb)),
                      half),
        8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) out[i] = LerpTexel(a[i], b[i], w);
}

// Rounded down; `f` is within the range TexelSpace keeps.
inline int FloorInt(float f) {
  const int i = int(f);
  return float(i) > f ? i - 1 : i;
}

}  // namespace

namespace {

[[gnu::always_inline]] inline uint32_t SampleAt(const TextureLevel& level, float u, float v, bool bilinear, DWORD addressU, DWORD addressV,
                         DWORD border) {
  if (level.width <= 0 || level.height <= 0 || !level.texels) return 0xFFFFFFFF;
  const float s = TexelSpace(u, level.width), t = TexelSpace(v, level.height);
  if (!bilinear) return Texel(level, FloorInt(s), FloorInt(t), addressU, addressV, border);
  const float sc = s - 0.5f, tc = t - 0.5f;
  const int x = FloorInt(sc), y = FloorInt(tc);
  const uint32_t wx = uint32_t((sc - float(x)) * 256.0f), wy = uint32_t((tc - float(y)) * 256.0f);
  if (unsigned(x) < unsigned(level.width - 1) && unsigned(y) < unsigned(level.height - 1)) {
    // All four texels inside: no address modes.
    const uint32_t* row0 = level.texels + size_t(y) * size_t(level.width) + size_t(x);
    const uint32_t* row1 = row0 + level.width;
#if defined(__SSE2__)
    return uint32_t(_mm_cvtsi128_si32(BlendTexelSquare(row0, row1, wx, wy)));
#else
    return LerpTexel(LerpTexel(row0[0], row1[0], wy), LerpTexel(row0[1], row1[1], wy), wx);
#endif
  }
  bool outX0 = false, outX1 = false, outY0 = false, outY1 = false;
  const int x0 = Address(x, level.width, addressU, &outX0), x1 = Address(x + 1, level.width, addressU, &outX1);
  const int y0 = Address(y, level.height, addressV, &outY0), y1 = Address(y + 1, level.height, addressV, &outY1);
  const uint32_t* row0 = level.texels + size_t(y0) * size_t(level.width);
  const uint32_t* row1 = level.texels + size_t(y1) * size_t(level.width);
  const uint32_t t00 = outX0 || outY0 ? border : row0[x0], t10 = outX1 || outY0 ? border : row0[x1];
  const uint32_t t01 = outX0 || outY1 ? border : row1[x0], t11 = outX1 || outY1 ? border : row1[x1];
  // Down the columns first, then across: the order the rectangle's rows use.
  return LerpTexel(LerpTexel(t00, t01, wy), LerpTexel(t10, t11, wy), wx);
}

}  // namespace

uint32_t SampleLevel(const TextureLevel& level, float u, float v, bool bilinear, DWORD addressU, DWORD addressV,
                     DWORD border) {
  return SampleAt(level, u, v, bilinear, addressU, addressV, border);
}

void Rasterizer::SampleRow(const TextureLevel& level, double sStart, double sStep, float v, bool bilinear,
                           uint32_t* out, int count) const {
  const int w = level.width;
  const float t = TexelSpace(v, level.height) - (bilinear ? 0.5f : 0.0f);
  const int y = FloorInt(t);
  const uint32_t wy = uint32_t((t - float(y)) * 256.0f);
  bool outY0 = false, outY1 = false;
  const int y0 = Address(y, level.height, state_.addressV, &outY0);
  const int y1 = Address(y + 1, level.height, state_.addressV, &outY1);
  const uint32_t* row0 = level.texels + size_t(y0) * size_t(w);
  const uint32_t* row1 = level.texels + size_t(y1) * size_t(w);
  const DWORD border = state_.borderColour;
  int64_t s = int64_t(std::floor(sStart * 65536.0));
  const int64_t step = int64_t(std::floor(sStep * 65536.0 + 0.5));
  // Texels inside the texture need no address modes: the slow way is only
  // for the few at a row's ends.
  const bool rowsInside = !outY0 && !outY1;
  const int lastInside = w - (bilinear ? 2 : 1);
  // Magnifying left to right, the pixels whose columns are all inside are
  // one run: its columns are blended between the two rows first, then
  // across, a chunk at a time.
  int runStart = count, runEnd = count;
  if (bilinear && rowsInside && step > 0 && step <= 65536 && lastInside >= 0) {
    const int64_t limit = (int64_t(lastInside) + 1) << 16;  // s below this: x <= lastInside
    const int64_t first = s >= 0 ? 0 : (-s + step - 1) / step;
    const int64_t last = s >= limit ? -1 : (limit - 1 - s) / step;
    if (first <= last && first < count) runStart = int(first), runEnd = int(std::min<int64_t>(last + 1, count));
  }
  int cachedX = -2;
  uint32_t left = 0, right = 0;
  for (int i = 0; i < count; ++i, s += step) {
    if (i == runStart) {
      constexpr int kChunk = 256;
      uint32_t columns[kChunk + 2];
      while (i < runEnd) {
        const int n = std::min(kChunk, runEnd - i);
        const int x0 = int(s >> 16), x1 = int((s + step * (n - 1)) >> 16) + 1;
        LerpTexels(row0 + x0, row1 + x0, wy, columns, x1 - x0 + 1);
        if (step == 65536) {
          // One texel a pixel: every pixel blends its two columns alike.
          LerpTexels(columns, columns + 1, uint32_t(s >> 8) & 255, out + i, n);
          s += step * n;
          i += n;
          continue;
        }
        for (int k = 0; k < n; ++k, s += step) {
          const int x = int(s >> 16) - x0;
          out[i + k] = LerpTexel(columns[x], columns[x + 1], uint32_t(s >> 8) & 255);
        }
        i += n;
      }
      cachedX = -2;
      if (i >= count) break;
      // Back one, for the loop's own step onto the pixel after the run.
      --i, s -= step;
      continue;
    }
    const int x = int(s >> 16);
    if (rowsInside && x >= 0 && x <= lastInside) {
      if (!bilinear) {
        out[i] = row0[x];
        continue;
      }
      // Columns blended between the two rows are kept for the next pixel,
      // which under magnification reads the same or the next column.
      if (x == cachedX + 1) {
        left = right;
        right = LerpTexel(row0[x + 1], row1[x + 1], wy);
      } else if (x != cachedX) {
        left = LerpTexel(row0[x], row1[x], wy);
        right = LerpTexel(row0[x + 1], row1[x + 1], wy);
      }
      cachedX = x;
      out[i] = LerpTexel(left, right, uint32_t(s >> 8) & 255);
      continue;
    }
    cachedX = -2;
    bool outX0 = false, outX1 = false;
    const int x0 = Address(x, w, state_.addressU, &outX0);
    if (!bilinear) {
      out[i] = outX0 || outY0 ? border : row0[x0];
      continue;
    }
    const int x1 = Address(x + 1, w, state_.addressU, &outX1);
    const uint32_t wx = uint32_t(s >> 8) & 255;
    const uint32_t t00 = outX0 || outY0 ? border : row0[x0], t10 = outX1 || outY0 ? border : row0[x1];
    const uint32_t t01 = outX0 || outY1 ? border : row1[x0], t11 = outX1 || outY1 ? border : row1[x1];
    out[i] = LerpTexel(LerpTexel(t00, t01, wy), LerpTexel(t10, t11, wy), wx);
  }
}

namespace {

// The guard band: x and y are clipped only far outside the viewport, so
// triangles crossing its edges keep their exact edges and are cut by the
// pixel loop instead.
float GuardBand(const D3DVIEWPORT8& vp) {
  return std::max(1.0f, 8192.0f / float(std::max<DWORD>(1, std::max(vp.Width, vp.Height))));
}

}  // namespace

Rasterizer::Rasterizer(const RenderTargetView& target, const RasterState& state) : target_(target), state_(state) {
  const D3DVIEWPORT8& vp = state_.viewport;
  left_ = int(std::min<DWORD>(vp.X, DWORD(target_.width)));
  top_ = int(std::min<DWORD>(vp.Y, DWORD(target_.height)));
  right_ = int(std::min<int64_t>(int64_t(vp.X) + vp.Width, target_.width));
  guard_ = GuardBand(vp);
  bottom_ = int(std::min<int64_t>(int64_t(vp.Y) + vp.Height, target_.height));
  // Stage 0 modulating the diffuse colour by the texture (or passing the
  // colour on without one), written straight: the common case, shaded
  // without the general combiner.
  simple_ = !state_.blend && !state_.alphaTest && !state_.specular && state_.colourWrite == 0xF &&
            state_.colourOp == D3DTOP_MODULATE && state_.colourArg1 == D3DTA_TEXTURE &&
            state_.colourArg2 == D3DTA_CURRENT && state_.alphaOp == D3DTOP_SELECTARG1 &&
            state_.alphaArg1 == D3DTA_TEXTURE && (!state_.texture || !state_.texture->levels.empty());
}

void Rasterizer::ToScreen(const RasterVertex& in, RasterVertex* out) const {
  const D3DVIEWPORT8& vp = state_.viewport;
  *out = in;
  const float rhw = 1.0f / in.pos[3];
  out->pos[0] = float(vp.X) + (in.pos[0] * rhw + 1.0f) * float(vp.Width) * 0.5f;
  out->pos[1] = float(vp.Y) + (1.0f - in.pos[1] * rhw) * float(vp.Height) * 0.5f;
  out->pos[2] = vp.MinZ + in.pos[2] * rhw * (vp.MaxZ - vp.MinZ);
  out->pos[3] = rhw;
}

namespace {

RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, float t) {
  RasterVertex r;
  for (int i = 0; i < 4; ++i) {
    r.pos[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * t;
    r.diffuse[i] = a.diffuse[i] + (b.diffuse[i] - a.diffuse[i]) * t;
    r.specular[i] = a.specular[i] + (b.specular[i] - a.specular[i]) * t;
  }
  for (int i = 0; i < 2; ++i) r.uv[i] = a.uv[i] + (b.uv[i] - a.uv[i]) * t;
  return r;
}

// Signed distance of a clip-space vertex to plane `p`: >= 0 is inside.
float PlaneDistance(const RasterVertex& v, int p, float guard) {
  const float x = v.pos[0], y = v.pos[1], z = v.pos[2], w = v.pos[3];
  switch (p) {
    case 0: return z;
    case 1: return w - z;
    case 2: return guard * w - x;
    case 3: return x + guard * w;
    case 4: return guard * w - y;
    case 5: return y + guard * w;
    default: return w - 1.0e-6f;
  }
}
constexpr int kPlanes = 7;

}  // namespace


uint8_t Rasterizer::ClipCodes(const RasterVertex& clip) const {
  // PlaneDistance's seven planes written out, without a branch each.
  const float guard = guard_;
  const float x = clip.pos[0], y = clip.pos[1], z = clip.pos[2], w = clip.pos[3];
  return uint8_t(int(z < 0.0f) | int(w - z < 0.0f) << 1 | int(guard * w - x < 0.0f) << 2 |
                 int(x + guard * w < 0.0f) << 3 | int(guard * w - y < 0.0f) << 4 | int(y + guard * w < 0.0f) << 5 |
                 int(w - 1.0e-6f < 0.0f) << 6);
}

void Rasterizer::DrawClipTriangle(const RasterVertex* const clip[3], const RasterVertex* const screen[3],
                                  const uint8_t codes[3]) {
  // All three outside one plane: nothing; all inside every plane: the
  // screen forms as they are; otherwise clipped.
  if (codes[0] & codes[1] & codes[2]) return;
  if ((codes[0] | codes[1] | codes[2]) == 0) {
    DrawScreenTriangle(*screen[0], *screen[1], *screen[2]);
    return;
  }
  DrawClipTriangle(*clip[0], *clip[1], *clip[2]);
}

void Rasterizer::DrawClipTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  const float guard = guard_;
  const RasterVertex* in[3] = {&a, &b, &c};
  bool inside = true;
  for (int p = 0; p < kPlanes; ++p) {
    int outside = 0;
    for (const RasterVertex* v : in) outside += PlaneDistance(*v, p, guard) < 0.0f;
    if (outside == 3) return;
    if (outside) inside = false;
  }
  if (inside) {
    RasterVertex s[3];
    for (int i = 0; i < 3; ++i) ToScreen(*in[i], &s[i]);
    DrawScreenTriangle(s[0], s[1], s[2]);
    return;
  }
  std::vector<RasterVertex> poly = {a, b, c}, next;
  for (int p = 0; p < kPlanes && poly.size() >= 3; ++p) {
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const RasterVertex& u = poly[i];
      const RasterVertex& w = poly[(i + 1) % poly.size()];
      const float du = PlaneDistance(u, p, guard), dw = PlaneDistance(w, p, guard);
      if (du >= 0.0f) next.push_back(u);
      // The crossing is always computed from the inside end, so that an
      // edge two triangles share is cut at the same point for both.
      if ((du >= 0.0f) != (dw >= 0.0f)) {
        if (du >= 0.0f)
          next.push_back(Lerp(u, w, du / (du - dw)));
        else
          next.push_back(Lerp(w, u, dw / (dw - du)));
      }
    }
    poly.swap(next);
  }
  if (poly.size() < 3) return;
  std::vector<RasterVertex> screen(poly.size());
  for (size_t i = 0; i < poly.size(); ++i) ToScreen(poly[i], &screen[i]);
  RasterVertex flat;
  ToScreen(a, &flat);
  for (size_t i = 1; i + 1 < screen.size(); ++i) {
    if (state_.fill == D3DFILL_SOLID)
      FillTriangle(screen[0], screen[i], screen[i + 1], flat);
    else
      DrawScreenTriangle(screen[0], screen[i], screen[i + 1]);
  }
}

void Rasterizer::DrawClipLine(const RasterVertex& a, const RasterVertex& b) {
  RasterVertex u = a, w = b;
  for (int p = 0; p < kPlanes; ++p) {
    const float du = PlaneDistance(u, p, 1.0f), dw = PlaneDistance(w, p, 1.0f);
    if (du < 0.0f && dw < 0.0f) return;
    if (du < 0.0f) u = Lerp(w, u, dw / (dw - du));
    else if (dw < 0.0f) w = Lerp(u, w, du / (du - dw));
  }
  RasterVertex su, sw;
  ToScreen(u, &su);
  ToScreen(w, &sw);
  DrawScreenLine(su, sw);
}

void Rasterizer::DrawClipPoint(const RasterVertex& a) {
  for (int p = 0; p < kPlanes; ++p)
    if (PlaneDistance(a, p, 1.0f) < 0.0f) return;
  RasterVertex s;
  ToScreen(a, &s);
  DrawScreenPoint(s);
}

void Rasterizer::DrawScreenTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  if (state_.fill == D3DFILL_POINT) {
    DrawScreenPoint(a), DrawScreenPoint(b), DrawScreenPoint(c);
    return;
  }
  if (state_.fill == D3DFILL_WIREFRAME) {
    DrawScreenLine(a, b), DrawScreenLine(b, c), DrawScreenLine(c, a);
    return;
  }
  FillTriangle(a, b, c, a);
}

uint32_t Rasterizer::Sample(float u, float v, float lod) const {
  const TextureView& t = *state_.texture;
  size_t level = 0;
  bool bilinear = state_.magFilter >= D3DTEXF_LINEAR;
  if (lod > 0.0f) {
    bilinear = state_.minFilter >= D3DTEXF_LINEAR;
    if (state_.mipFilter != D3DTEXF_NONE) level = std::min(t.levels.size() - 1, size_t(lod + 0.5f));
  }
  return SampleLevel(t.levels[level], u, v, bilinear, state_.addressU, state_.addressV, state_.borderColour);
}

void Rasterizer::ShadePixel(int x, int y, float z, const float* colour, const float* spec, float u, float v,
                            float lod) {
  float* depth = target_.depth ? target_.depth + size_t(y) * size_t(target_.depthPitch) + size_t(x) : nullptr;
  if (depth && state_.zTest && !Compare(state_.zFunc, z, *depth)) return;
  const Colour diffuse = {{ToByte(colour[0]), ToByte(colour[1]), ToByte(colour[2]), ToByte(colour[3])}};
  const Colour specular = {{ToByte(spec[0]), ToByte(spec[1]), ToByte(spec[2]), ToByte(spec[3])}};
  // A stage without a texture reads its texture argument as opaque white.
  const Colour texel = Unpack(state_.texture ? Sample(u, v, lod) : 0xFFFFFFFF);
  const Colour factor = Unpack(state_.textureFactor);
  auto argument = [&](DWORD arg, int channel) {
    int value;
    const Colour* source;
    switch (arg & D3DTA_SELECTMASK) {
      case D3DTA_TEXTURE: source = &texel; break;
      case D3DTA_TFACTOR: source = &factor; break;
      case D3DTA_SPECULAR: source = &specular; break;
      default: source = &diffuse; break;  // diffuse, and the current colour of stage 0
    }
    value = source->c[(arg & D3DTA_ALPHAREPLICATE) ? 3 : channel];
    return (arg & D3DTA_COMPLEMENT) ? 255 - value : value;
  };
  auto operate = [&](DWORD op, DWORD arg1, DWORD arg2, int channel) {
    switch (op) {
      case D3DTOP_DISABLE: return diffuse.c[channel];
      case D3DTOP_SELECTARG1: return argument(arg1, channel);
      case D3DTOP_SELECTARG2: return argument(arg2, channel);
      case D3DTOP_MODULATE2X: return std::min(255, 2 * Mul255(argument(arg1, channel), argument(arg2, channel)));
      case D3DTOP_MODULATE4X: return std::min(255, 4 * Mul255(argument(arg1, channel), argument(arg2, channel)));
      case D3DTOP_ADD: return std::min(255, argument(arg1, channel) + argument(arg2, channel));
      case D3DTOP_ADDSIGNED: return std::clamp(argument(arg1, channel) + argument(arg2, channel) - 128, 0, 255);
      case D3DTOP_SUBTRACT: return std::max(0, argument(arg1, channel) - argument(arg2, channel));
      default: return Mul255(argument(arg1, channel), argument(arg2, channel));
    }
  };
  Colour out;
  const bool colourOff = state_.colourOp == D3DTOP_DISABLE;
  for (int i = 0; i < 3; ++i)
    out.c[i] = operate(state_.colourOp, state_.colourArg1, state_.colourArg2, i);
  out.c[3] = colourOff ? diffuse.c[3] : operate(state_.alphaOp, state_.alphaArg1, state_.alphaArg2, 3);
  if (state_.specular)
    for (int i = 0; i < 3; ++i) out.c[i] = std::min(255, out.c[i] + specular.c[i]);
  if (state_.alphaTest && !Compare(state_.alphaFunc, float(out.c[3]), float(state_.alphaRef & 0xFF))) return;
  uint32_t* pixel = target_.colour + size_t(y) * size_t(target_.pitch) + size_t(x);
  if (state_.blend) {
    const Colour dst = Unpack(*pixel);
    Colour mixed;
    for (int i = 0; i < 4; ++i) {
      const int s = BlendFactor(state_.srcBlend, i, out, dst), d = BlendFactor(state_.destBlend, i, out, dst);
      mixed.c[i] = std::min(255, Mul255(out.c[i], s) + Mul255(dst.c[i], d));
    }
    out = mixed;
  }
  uint32_t value = Pack(out);
  if (state_.colourWrite != 0xF) {
    uint32_t keep = 0;
    if (!(state_.colourWrite & 1)) keep |= 0x00FF0000;
    if (!(state_.colourWrite & 2)) keep |= 0x0000FF00;
    if (!(state_.colourWrite & 4)) keep |= 0x000000FF;
    if (!(state_.colourWrite & 8)) keep |= 0xFF000000;
    value = (value & ~keep) | (*pixel & keep);
  }
  *pixel = value;
  if (depth && state_.zTest && state_.zWrite) *depth = z;
}

namespace {

// Attributes interpolated over a triangle, divided by w at the vertices.
constexpr int kAttributes = 10;  // diffuse 4, specular 4, u, v

void Gather(const RasterVertex& v, float* out) {
  const float q = v.pos[3];
  for (int i = 0; i < 4; ++i) out[i] = v.diffuse[i] * q, out[4 + i] = v.specular[i] * q;
  out[8] = v.uv[0] * q, out[9] = v.uv[1] * q;
}

// What a span of the common case reads, copied out of the rasteriser so
// that the pixel stores cannot be taken to change it.
struct SimpleSpan {
  uint32_t* colour = nullptr;
  float* depth = nullptr;
  DWORD zFunc = D3DCMP_LESSEQUAL;
  bool zWrite = false;
  int64_t stepX[3] = {};
  float invArea = 0;
  float z0 = 0, dz1 = 0, dz2 = 0, q0 = 0, dq1 = 0, dq2 = 0;
  float a0[kAttributes] = {}, d1[kAttributes] = {}, d2[kAttributes] = {};
  int flat[3] = {};
  const TextureLevel* level = nullptr;
  bool bilinear = false;
  DWORD addressU = 0, addressV = 0, border = 0;
#if defined(__SSE2__)
  __m128 rgbu0, rgbu1, rgbu2;  // a0, d1 and d2 of red, green, blue and u
  __m128i flatLanes;           // the flat colour's bytes, blue first, in 16-bit lanes
  // The same for four pixels side by side: each value in every lane.
  __m128 quadInvArea, quadZ[3], quadQ[3];
  __m128 quadA0[5], quadD1[5], quadD2[5];  // red, green, blue, u, v
  __m128i quadFlat;                        // the flat colour, opaque
  int quadLimit = 0;                       // quads may read and write up to this pixel of a row
#endif
};

#if defined(__SSE2__)
// Compare(func, a, b) in each of four lanes: all ones where it holds. The
// ordered comparisons fail on NaN and "not equal" holds, as in Compare.
inline __m128 CompareLanes(DWORD func, __m128 a, __m128 b) {
  switch (func) {
    case D3DCMP_NEVER: return _mm_setzero_ps();
    case D3DCMP_LESS: return _mm_cmplt_ps(a, b);
    case D3DCMP_EQUAL: return _mm_cmpeq_ps(a, b);
    case D3DCMP_LESSEQUAL: return _mm_cmple_ps(a, b);
    case D3DCMP_GREATER: return _mm_cmpgt_ps(a, b);
    case D3DCMP_NOTEQUAL: return _mm_cmpneq_ps(a, b);
    case D3DCMP_GREATEREQUAL: return _mm_cmpge_ps(a, b);
    default: return _mm_castsi128_ps(_mm_set1_epi32(-1));
  }
}

// FloorInt in four lanes.
inline __m128i FloorLanes(__m128 f) {
  const __m128i i = _mm_cvttps_epi32(f);
  return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), f)));
}

// TexelSpace in four lanes: infinities and NaN give 0, the rest is clamped.
inline __m128 TexelSpaceLanes(__m128 t, float size) {
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  const __m128i finite = _mm_xor_si128(
      _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(t), exponent), exponent), _mm_set1_epi32(-1));
  const __m128 s = _mm_min_ps(_mm_max_ps(_mm_mul_ps(t, _mm_set1_ps(size)), _mm_set1_ps(-1.0e7f)),
                              _mm_set1_ps(1.0e7f));
  return _mm_and_ps(_mm_castsi128_ps(finite), s);
}

// The texels of four pixels at (u, v), for the lanes of `live`: SampleAt's
// values, with the texel positions and weights found four at a time and
// only the lanes whose texels lie outside the level taken one by one.
inline __m128i SampleLanes(const SimpleSpan& s, __m128 u, __m128 v, int live) {
  const TextureLevel& level = *s.level;
  alignas(16) int xs[4], ys[4], wxs[4], wys[4];
  alignas(16) float us[4], vs[4];
  _mm_store_ps(us, u);
  _mm_store_ps(vs, v);
  auto slow = [&](int i) { return SampleAt(level, us[i], vs[i], s.bilinear, s.addressU, s.addressV, s.border); };
  // The four texels go into a register straight, not through memory, which
  // would stall the load of the four behind the four stores.
  if (level.width <= 0 || level.height <= 0 || !level.texels)
    return _mm_setr_epi32(int(live & 1 ? slow(0) : 0), int(live & 2 ? slow(1) : 0), int(live & 4 ? slow(2) : 0),
                          int(live & 8 ? slow(3) : 0));
  __m128 sx = TexelSpaceLanes(u, float(level.width)), ty = TexelSpaceLanes(v, float(level.height));
  if (s.bilinear) {
    sx = _mm_sub_ps(sx, _mm_set1_ps(0.5f));
    ty = _mm_sub_ps(ty, _mm_set1_ps(0.5f));
  }
  const __m128i x = FloorLanes(sx), y = FloorLanes(ty);
  _mm_store_si128(reinterpret_cast<__m128i*>(xs), x);
  _mm_store_si128(reinterpret_cast<__m128i*>(ys), y);
  const int limitX = s.bilinear ? level.width - 1 : level.width, limitY = s.bilinear ? level.height - 1 : level.height;
  __m128i wx32 = _mm_setzero_si128(), wy32 = _mm_setzero_si128();
  if (s.bilinear) {
    const __m128 k256 = _mm_set1_ps(256.0f);
    wx32 = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(sx, _mm_cvtepi32_ps(x)), k256));
    wy32 = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(ty, _mm_cvtepi32_ps(y)), k256));
    _mm_store_si128(reinterpret_cast<__m128i*>(wxs), wx32);
    _mm_store_si128(reinterpret_cast<__m128i*>(wys), wy32);
  }
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  // 0 <= x < limitX and 0 <= y < limitY in each lane (the limits are not
  // negative), as unsigned comparisons would find it.
  const __m128i none = _mm_set1_epi32(-1);
  const __m128i insideLanes =
      _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(x, none), _mm_cmplt_epi32(x, _mm_set1_epi32(limitX))),
                    _mm_and_si128(_mm_cmpgt_epi32(y, none), _mm_cmplt_epi32(y, _mm_set1_epi32(limitY))));
  const int inside = _mm_movemask_ps(_mm_castsi128_ps(insideLanes));
  if (s.bilinear && (live & ~inside) == 0) {
    // Every pixel's four texels inside the level: the blends of two pixels
    // side by side in one register, in the same 16-bit arithmetic as one.
    // Lanes not drawn read the level's first texels instead.
    const uint32_t* rows[4];
    if (level.width < 32768 && level.height < 32768) {
      // y * width + x in one step: the 16-bit halves (x, y) times (1, width).
      alignas(16) int offsets[4];
      const __m128i xy = _mm_or_si128(_mm_and_si128(x, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(y, 16));
      _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                      _mm_and_si128(insideLanes, _mm_madd_epi16(xy, _mm_set1_epi32(1 | level.width << 16))));
      for (int i = 0; i < 4; ++i) rows[i] = level.texels + offsets[i];
    } else {
      for (int i = 0; i < 4; ++i)
        rows[i] = level.texels + (inside >> i & 1 ? size_t(ys[i]) * size_t(level.width) + size_t(xs[i]) : 0);
    }
    const size_t w = size_t(level.width);
    auto pair = [&](int i) {  // texels (x, y) and (x + 1, y) of lanes i and i + 1, then those of row y + 1
      const __m128i top = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[i])),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[i + 1])));
      const __m128i bottom = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[i] + w)),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[i + 1] + w)));
      return std::pair{_mm_shuffle_epi32(top, _MM_SHUFFLE(3, 1, 2, 0)),
                       _mm_shuffle_epi32(bottom, _MM_SHUFFLE(3, 1, 2, 0))};
    };
    // The weights a 16-bit lane each, four lanes a pixel.
    auto spread = [](__m128i w32, bool upper) {
      const __m128i w16 = _mm_packs_epi32(w32, w32);
      const __m128i twice = _mm_unpacklo_epi16(w16, w16);
      return upper ? _mm_unpackhi_epi32(twice, twice) : _mm_unpacklo_epi32(twice, twice);
    };
    const __m128i k256 = _mm_set1_epi16(256);
    auto blend = [&](__m128i a, __m128i b, __m128i wb) {
      return _mm_srli_epi16(
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, wb)), _mm_mullo_epi16(b, wb)), half),
          8);
    };
    __m128i two[2];
    for (int h = 0; h < 2; ++h) {
      const auto [top, bottom] = pair(2 * h);  // left texels of both pixels, then the right ones
      const __m128i wy = spread(wy32, h == 1), wx = spread(wx32, h == 1);
      const __m128i left = blend(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), wy);
      const __m128i right = blend(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), wy);
      two[h] = blend(left, right, wx);
    }
    return _mm_packus_epi16(two[0], two[1]);
  }
  // Lane i's texel, in the low 32 bits.
  auto lane = [&](int i) -> __m128i {
    if (!(live >> i & 1)) return zero;
    if (unsigned(xs[i]) >= unsigned(limitX) || unsigned(ys[i]) >= unsigned(limitY))
      return _mm_cvtsi32_si128(int(slow(i)));
    const uint32_t* row0 = level.texels + size_t(ys[i]) * size_t(level.width) + size_t(xs[i]);
    if (!s.bilinear) return _mm_cvtsi32_si128(int(*row0));
    // SampleAt's blend: both columns down, then across.
    const uint32_t wx = uint32_t(wxs[i]), wy = uint32_t(wys[i]);
    return BlendTexelSquare(row0, row0 + level.width, wx, wy);
  };
  const __m128i t0 = lane(0), t1 = lane(1), t2 = lane(2), t3 = lane(3);
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
}

// The colours of four pixels at barycentric weights l1 and l2 (the lanes
// of liveBits are drawn): the one-pixel loop's expressions a lane each.
template <bool kTexture, bool kFlat>
[[gnu::always_inline]] inline __m128i ShadeLanes(const SimpleSpan& s, __m128 l1, __m128 l2, int liveBits) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  const __m128 qq = _mm_add_ps(_mm_add_ps(s.quadQ[0], _mm_mul_ps(l1, s.quadQ[1])), _mm_mul_ps(l2, s.quadQ[2]));
  const __m128 inv = _mm_and_ps(_mm_cmpneq_ps(qq, zero), _mm_div_ps(one, qq));
  auto attribute = [&](int k) {
    return _mm_mul_ps(
        _mm_add_ps(_mm_add_ps(s.quadA0[k], _mm_mul_ps(l1, s.quadD1[k])), _mm_mul_ps(l2, s.quadD2[k])), inv);
  };
  __m128i colour;
  if constexpr (kFlat) {
    colour = s.quadFlat;
  } else {
    auto byte = [&](__m128 f) {
      f = _mm_and_ps(_mm_cmpgt_ps(f, zero), f);
      f = _mm_min_ps(f, one);
      return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(f, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    };
    colour = _mm_or_si128(_mm_or_si128(opaque, _mm_slli_epi32(byte(attribute(0)), 16)),
                          _mm_or_si128(_mm_slli_epi32(byte(attribute(1)), 8), byte(attribute(2))));
  }
  __m128i value = colour;
  if constexpr (kTexture) {
    // Each channel of the texel modulated by the colour as Mul255 does
    // it; the colour's alpha is 255, which keeps the texel's alpha.
    const __m128i texel = SampleLanes(s, attribute(3), attribute(4), liveBits);
    const __m128i zeroI = _mm_setzero_si128(), half = _mm_set1_epi16(128), scale = _mm_set1_epi16(257);
    const __m128i lo = _mm_mulhi_epu16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texel, zeroI), _mm_unpacklo_epi8(colour, zeroI)), half),
        scale);
    const __m128i hiPart = _mm_mulhi_epu16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(texel, zeroI), _mm_unpackhi_epi8(colour, zeroI)), half),
        scale);
    value = _mm_packus_epi16(lo, hiPart);
  }
  return value;
}

// Four pixels px..px+3 of a span at a time, r the edge values at px: each
// lane computes the very expressions the one-pixel loop below computes, so
// the pixels are the same; a quad no pixel of which passes the edges or
// the depth test is left at once. Returns the first pixel not done.
template <bool kDepth, bool kTexture, bool kFlat>
int FillSimpleQuads(const SimpleSpan& s, int px, int hi, int64_t* r0, int64_t* r1, int64_t* r2) {
  const __m128 zero = _mm_setzero_ps();
  const __m128i laneBits = _mm_setr_epi32(1, 2, 4, 8);
  // The last quad may reach past the span: its lanes there are left as
  // they are, read and written back unchanged, as long as they are in the row.
  for (; px <= hi && px + 3 <= s.quadLimit;
       px += 4, *r0 += 4 * s.stepX[0], *r1 += 4 * s.stepX[1], *r2 += 4 * s.stepX[2]) {
    int64_t e1[4], e2[4];
    // All four lanes' edge values, without branches; lanes past the span
    // are then left out.
    int inside = 0;
    for (int i = 0; i < 4; ++i) {
      const int64_t e0 = *r0 + i * s.stepX[0];
      e1[i] = *r1 + i * s.stepX[1], e2[i] = *r2 + i * s.stepX[2];
      inside |= int((e0 | e1[i] | e2[i]) >= 0) << i;
    }
    inside &= hi - px >= 3 ? 15 : (1 << (hi - px + 1)) - 1;
    if (!inside) continue;
    const __m128 l1 =
        _mm_mul_ps(_mm_setr_ps(float(e1[0]), float(e1[1]), float(e1[2]), float(e1[3])), s.quadInvArea);
    const __m128 l2 =
        _mm_mul_ps(_mm_setr_ps(float(e2[0]), float(e2[1]), float(e2[2]), float(e2[3])), s.quadInvArea);
    __m128 live =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(inside), laneBits), laneBits));
    __m128 zz = zero;
    if constexpr (kDepth) {
      zz = _mm_add_ps(_mm_add_ps(s.quadZ[0], _mm_mul_ps(l1, s.quadZ[1])), _mm_mul_ps(l2, s.quadZ[2]));
      live = _mm_and_ps(live, CompareLanes(s.zFunc, zz, _mm_loadu_ps(s.depth + px)));
    }
    const int liveBits = _mm_movemask_ps(live);
    if (!liveBits) continue;
    const __m128i value = ShadeLanes<kTexture, kFlat>(s, l1, l2, liveBits);
    const __m128i mask = _mm_castps_si128(live);
    __m128i* target = reinterpret_cast<__m128i*>(s.colour + px);
    _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(mask, value), _mm_andnot_si128(mask, _mm_loadu_si128(target))));
    if constexpr (kDepth)
      if (s.zWrite)
        _mm_storeu_ps(s.depth + px, _mm_or_ps(_mm_and_ps(live, zz), _mm_andnot_ps(live, _mm_loadu_ps(s.depth + px))));
  }
  return px;
}
#endif

// One row's pixels lo..hi of the common case, r the edge values at lo; the
// arithmetic is the general path's, value for value.
template <bool kDepth, bool kTexture, bool kFlat>
void FillSimpleSpan(const SimpleSpan& s, int lo, int hi, int64_t r0, int64_t r1, int64_t r2) {
#if defined(__SSE2__)
  lo = FillSimpleQuads<kDepth, kTexture, kFlat>(s, lo, hi, &r0, &r1, &r2);
#endif
  for (int px = lo; px <= hi; ++px, r0 += s.stepX[0], r1 += s.stepX[1], r2 += s.stepX[2]) {
    if ((r0 | r1 | r2) < 0) continue;
    const float l1 = float(r1) * s.invArea;
    const float l2 = float(r2) * s.invArea;
    float zz = 0;
    if constexpr (kDepth) {
      zz = s.z0 + l1 * s.dz1 + l2 * s.dz2;
      if (!Compare(s.zFunc, zz, s.depth[px])) continue;
    }
    const float qq = s.q0 + l1 * s.dq1 + l2 * s.dq2;
    const float inv = qq != 0.0f ? 1.0f / qq : 0.0f;
#if defined(__SSE2__)
    // Red, green, blue and u side by side, each lane as the scalar
    // expression computes it; the texel modulated a channel a 16-bit lane
    // as Mul255 does it.
    const __m128 L1 = _mm_set1_ps(l1), L2 = _mm_set1_ps(l2);
    const __m128 rgbu = _mm_mul_ps(
        _mm_add_ps(_mm_add_ps(s.rgbu0, _mm_mul_ps(L1, s.rgbu1)), _mm_mul_ps(L2, s.rgbu2)), _mm_set1_ps(inv));
    __m128i bgr;  // the colour's bytes, blue first, in 16-bit lanes
    if constexpr (kFlat) {
      bgr = s.flatLanes;
    } else {
      __m128 f = _mm_and_ps(_mm_cmpgt_ps(rgbu, _mm_setzero_ps()), rgbu);
      f = _mm_min_ps(f, _mm_set1_ps(1.0f));
      const __m128i rgbx = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(f, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
      bgr = _mm_shufflelo_epi16(_mm_packs_epi32(rgbx, rgbx), _MM_SHUFFLE(3, 0, 1, 2));
    }
    uint32_t value;
    if constexpr (kTexture) {
      const float u = _mm_cvtss_f32(_mm_shuffle_ps(rgbu, rgbu, 3));
      const float v = (s.a0[9] + l1 * s.d1[9] + l2 * s.d2[9]) * inv;
      const uint32_t t = SampleAt(*s.level, u, v, s.bilinear, s.addressU, s.addressV, s.border);
      const __m128i texel = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t)), _mm_setzero_si128());
      const __m128i product = _mm_mulhi_epu16(
          _mm_add_epi16(_mm_mullo_epi16(texel, bgr), _mm_set1_epi16(128)), _mm_set1_epi16(257));
      const uint32_t rgb = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(product, product)));
      value = (t & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    } else {
      const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(bgr, bgr)));
      value = 0xFF000000u | (bytes & 0x00FFFFFFu);
    }
#else
    int c[3];
    for (int k = 0; k < 3; ++k) {
      if constexpr (kFlat) c[k] = s.flat[k];
      else c[k] = ToByte((s.a0[k] + l1 * s.d1[k] + l2 * s.d2[k]) * inv);
    }
    uint32_t value = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    if constexpr (kTexture) {
      const float u = (s.a0[8] + l1 * s.d1[8] + l2 * s.d2[8]) * inv;
      const float v = (s.a0[9] + l1 * s.d1[9] + l2 * s.d2[9]) * inv;
      const uint32_t t = SampleAt(*s.level, u, v, s.bilinear, s.addressU, s.addressV, s.border);
      value = (t & 0xFF000000u) | uint32_t(Mul255(int((t >> 16) & 255), c[0])) << 16 |
              uint32_t(Mul255(int((t >> 8) & 255), c[1])) << 8 | uint32_t(Mul255(int(t & 255), c[2]));
    }
#endif
    s.colour[px] = value;
    if constexpr (kDepth)
      if (s.zWrite) s.depth[px] = zz;
  }
}

using SimpleSpanFill = void (*)(const SimpleSpan&, int, int, int64_t, int64_t, int64_t);

SimpleSpanFill ChooseSimpleSpan(bool depth, bool texture, bool flat) {
  static constexpr SimpleSpanFill kFills[8] = {
      FillSimpleSpan<false, false, false>, FillSimpleSpan<false, false, true>, FillSimpleSpan<false, true, false>,
      FillSimpleSpan<false, true, true>,   FillSimpleSpan<true, false, false>, FillSimpleSpan<true, false, true>,
      FillSimpleSpan<true, true, false>,   FillSimpleSpan<true, true, true>};
  return kFills[(depth ? 4 : 0) + (texture ? 2 : 0) + (flat ? 1 : 0)];
}

#if defined(__SSE2__)
// Triangles whose corners lie within this many sub-pixels of each other
// across and down cover at most 16 x 16 pixel centres, and their edge
// values there fit 32 bits with room to spare.
constexpr int kTinySide = 16;
constexpr int64_t kTinyExtent = kTinySide * kSub;

// The pixels a tiny triangle covers, in rows from the top, each with its
// second and third edge values: the barycentric weights the span path
// would find there. Padded to whole quads.
struct TinyPixels {
  static constexpr int kMost = kTinySide * kTinySide + 4;
  int count = 0;
  alignas(16) int32_t x[kMost];
  alignas(16) int32_t y[kMost];
  alignas(16) int32_t e1[kMost];
  alignas(16) int32_t e2[kMost];
};

// The covered pixels of the box px0..px1 x py0..py1 (at most 16 x 16), e
// the edge values at (px0, py0): four pixels of a row tested at once.
// False when none is covered.
bool CoverTiny(const int64_t* e, const int64_t* stepX, const int64_t* stepY, int px0, int px1, int py0, int py1,
               TinyPixels* out) {
  __m128i across[3], four[3];
  int32_t sx[3], sy[3], r[3];
  for (int k = 0; k < 3; ++k) {
    sx[k] = int32_t(stepX[k]), sy[k] = int32_t(stepY[k]), r[k] = int32_t(e[k]);
    across[k] = _mm_setr_epi32(0, sx[k], 2 * sx[k], 3 * sx[k]);
    four[k] = _mm_set1_epi32(4 * sx[k]);
  }
  const int width = px1 - px0 + 1;
  const int columns = int((1u << width) - 1);
  int n = 0;
  for (int py = py0; py <= py1; ++py) {
    __m128i q[3];
    for (int k = 0; k < 3; ++k) q[k] = _mm_add_epi32(_mm_set1_epi32(r[k]), across[k]);
    // A sign bit set: some edge value below zero, the pixel is outside.
    int outside = 0;
    for (int c = 0; c < width; c += 4) {
      outside |= _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(_mm_or_si128(q[0], q[1]), q[2]))) << c;
      for (int k = 0; k < 3; ++k) q[k] = _mm_add_epi32(q[k], four[k]);
    }
    int covered = ~outside & columns;
    while (covered) {
      const int i = __builtin_ctz(unsigned(covered));
      covered &= covered - 1;
      out->x[n] = px0 + i, out->y[n] = py;
      out->e1[n] = r[1] + i * sx[1], out->e2[n] = r[2] + i * sx[2];
      ++n;
    }
    for (int k = 0; k < 3; ++k) r[k] += sy[k];
  }
  out->count = n;
  for (int i = n; i < ((n + 3) & ~3); ++i) out->x[i] = out->x[0], out->y[i] = out->y[0], out->e1[i] = out->e2[i] = 0;
  return n > 0;
}

// A tiny triangle's pixels four at a time, whatever rows they lie in: each
// lane the span path's arithmetic for its pixel, so the pixels are the same.
template <bool kDepth, bool kTexture, bool kFlat>
void FillTiny(const SimpleSpan& s, const TinyPixels& p, const RenderTargetView& target) {
  for (int i = 0; i < p.count; i += 4) {
    int liveBits = p.count - i >= 4 ? 15 : (1 << (p.count - i)) - 1;
    const __m128 l1 =
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(p.e1 + i))), s.quadInvArea);
    const __m128 l2 =
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(p.e2 + i))), s.quadInvArea);
    float* depth[4] = {};
    __m128 zz = _mm_setzero_ps();
    if constexpr (kDepth) {
      for (int j = 0; j < 4; ++j)
        depth[j] = target.depth + size_t(p.y[i + j]) * size_t(target.depthPitch) + size_t(p.x[i + j]);
      zz = _mm_add_ps(_mm_add_ps(s.quadZ[0], _mm_mul_ps(l1, s.quadZ[1])), _mm_mul_ps(l2, s.quadZ[2]));
      const __m128 held = _mm_setr_ps(*depth[0], *depth[1], *depth[2], *depth[3]);
      liveBits &= _mm_movemask_ps(CompareLanes(s.zFunc, zz, held));
      if (!liveBits) continue;
    }
    alignas(16) uint32_t colours[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(colours), ShadeLanes<kTexture, kFlat>(s, l1, l2, liveBits));
    alignas(16) float depths[4];
    if constexpr (kDepth) _mm_store_ps(depths, zz);
    for (int j = 0; j < 4; ++j) {
      if (!(liveBits >> j & 1)) continue;
      target.colour[size_t(p.y[i + j]) * size_t(target.pitch) + size_t(p.x[i + j])] = colours[j];
      if constexpr (kDepth)
        if (s.zWrite) *depth[j] = depths[j];
    }
  }
}

using TinyFill = void (*)(const SimpleSpan&, const TinyPixels&, const RenderTargetView&);

TinyFill ChooseTinyFill(bool depth, bool texture, bool flat) {
  static constexpr TinyFill kFills[8] = {FillTiny<false, false, false>, FillTiny<false, false, true>,
                                         FillTiny<false, true, false>,  FillTiny<false, true, true>,
                                         FillTiny<true, false, false>,  FillTiny<true, false, true>,
                                         FillTiny<true, true, false>,   FillTiny<true, true, true>};
  return kFills[(depth ? 4 : 0) + (texture ? 2 : 0) + (flat ? 1 : 0)];
}
#endif

}  // namespace

void Rasterizer::FillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                              const RasterVertex& flat) {
  if (!ValidScreen(a) || !ValidScreen(b) || !ValidScreen(c)) return;
  const RasterVertex* v[3] = {&a, &b, &c};
  int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) SnapScreen(v[i]->pos, &x[i], &y[i]);
  int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  // Screen y grows downwards: a positive area is clockwise, the front face.
  if (state_.cull == D3DCULL_CCW && area < 0) return;
  if (state_.cull == D3DCULL_CW && area > 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]), std::swap(x[1], x[2]), std::swap(y[1], y[2]);
    area = -area;
  }
  int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
  int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
  const int px0 = int(std::max<int64_t>(left_, CeilDiv(minX, kSub)));
  const int px1 = int(std::min<int64_t>(right_ - 1, maxX >> kSubBits));
  const int py0 = int(std::max<int64_t>(top_, CeilDiv(minY, kSub)));
  const int py1 = int(std::min<int64_t>(bottom_ - 1, maxY >> kSubBits));
  if (px0 > px1 || py0 > py1) return;

  // Edge k runs from vertex k+1 to vertex k+2 and is positive inside. Pixels
  // on a top edge (horizontal, going right) or a left edge (going up) are
  // inside; on others they are not.
  int64_t e[3], stepX[3], stepY[3];
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    const int64_t dx = x[j] - x[i], dy = y[j] - y[i];
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    e[k] = dx * (int64_t(py0) * kSub - y[i]) - dy * (int64_t(px0) * kSub - x[i]) - (topLeft ? 0 : 1);
    stepX[k] = -dy * kSub;
    stepY[k] = dx * kSub;
  }
#if defined(__SSE2__)
  // A triangle of a few pixels finds the pixels it covers first, and is
  // done with before its attributes are set up if it covers none.
  TinyPixels tiny;
  const bool isTiny = simple_ && maxX - minX < kTinyExtent && maxY - minY < kTinyExtent;
  if (isTiny && !CoverTiny(e, stepX, stepY, px0, px1, py0, py1, &tiny)) return;
#endif

  float attr[3][kAttributes];
  for (int i = 0; i < 3; ++i) Gather(*v[i], attr[i]);
  float q[3], z[3];
  for (int i = 0; i < 3; ++i) q[i] = v[i]->pos[3], z[i] = v[i]->pos[2];
  const float invArea = float(1.0 / double(area));

  float lod = 0.0f;
  // The level of detail only chooses between the filters and the levels;
  // with one filter for both and one level to read it changes nothing.
  const bool lodMatters = state_.texture && !state_.texture->levels.empty() &&
                          ((state_.magFilter >= D3DTEXF_LINEAR) != (state_.minFilter >= D3DTEXF_LINEAR) ||
                           (state_.mipFilter != D3DTEXF_NONE && state_.texture->levels.size() > 1));
  if (lodMatters) {
    const TextureLevel& l0 = state_.texture->levels[0];
    const float du1 = v[1]->uv[0] - v[0]->uv[0], dv1 = v[1]->uv[1] - v[0]->uv[1];
    const float du2 = v[2]->uv[0] - v[0]->uv[0], dv2 = v[2]->uv[1] - v[0]->uv[1];
    const double texels = std::fabs(double(du1) * dv2 - double(du2) * dv1) * l0.width * l0.height;
    const double pixels = double(area) / double(kSub * kSub);
    if (texels > 0.0 && pixels > 0.0) lod = float(0.5 * std::log2(texels / pixels));
  }
  const bool flatShade = state_.shade == D3DSHADE_FLAT;
  // The level and filter all of the triangle's pixels sample, as Sample
  // chooses them from its one level of detail.
  const TextureLevel* level = nullptr;
  bool bilinear = false;
  if (state_.texture && !state_.texture->levels.empty()) {
    size_t l = 0;
    bilinear = state_.magFilter >= D3DTEXF_LINEAR;
    if (lod > 0.0f) {
      bilinear = state_.minFilter >= D3DTEXF_LINEAR;
      if (state_.mipFilter != D3DTEXF_NONE) l = std::min(state_.texture->levels.size() - 1, size_t(lod + 0.5f));
    }
    level = &state_.texture->levels[l];
  }
  // Narrow triangles test their few pixels one by one; wider ones find each
  // row's span by division. Both take the same pixels.
  const bool narrow = px1 - px0 < 16;
  SimpleSpan span;
  SimpleSpanFill fill = nullptr;
  if (simple_) {
    const bool depthTest = target_.depth && state_.zTest;
    span.zFunc = state_.zFunc;
    span.zWrite = state_.zWrite;
    span.level = level;
    span.bilinear = bilinear;
    span.addressU = state_.addressU, span.addressV = state_.addressV, span.border = state_.borderColour;
    for (int k = 0; k < 3; ++k) span.flat[k] = ToByte(flat.diffuse[k]);
#if defined(__SSE2__)
    // What four pixels side by side read: the same values as the one-pixel
    // loop's below, each spread over the lanes.
    static constexpr int kQuadSlot[5] = {0, 1, 2, 8, 9};
    span.quadInvArea = _mm_set1_ps(invArea);
    span.quadZ[0] = _mm_set1_ps(z[0]), span.quadZ[1] = _mm_set1_ps(z[1] - z[0]), span.quadZ[2] = _mm_set1_ps(z[2] - z[0]);
    span.quadQ[0] = _mm_set1_ps(q[0]), span.quadQ[1] = _mm_set1_ps(q[1] - q[0]), span.quadQ[2] = _mm_set1_ps(q[2] - q[0]);
    for (int k = 0; k < 5; ++k) {
      const int slot = kQuadSlot[k];
      span.quadA0[k] = _mm_set1_ps(attr[0][slot]);
      span.quadD1[k] = _mm_set1_ps(attr[1][slot] - attr[0][slot]);
      span.quadD2[k] = _mm_set1_ps(attr[2][slot] - attr[0][slot]);
    }
    span.quadFlat = _mm_set1_epi32(int(0xFF000000u | uint32_t(span.flat[0]) << 16 | uint32_t(span.flat[1]) << 8 |
                                       uint32_t(span.flat[2])));
    if (isTiny) {
      ChooseTinyFill(depthTest, state_.texture != nullptr, flatShade)(span, tiny, target_);
      return;
    }
#endif
    for (int k = 0; k < 3; ++k) span.stepX[k] = stepX[k];
    span.invArea = invArea;
    span.z0 = z[0], span.dz1 = z[1] - z[0], span.dz2 = z[2] - z[0];
    span.q0 = q[0], span.dq1 = q[1] - q[0], span.dq2 = q[2] - q[0];
    for (int k = 0; k < kAttributes; ++k)
      span.a0[k] = attr[0][k], span.d1[k] = attr[1][k] - attr[0][k], span.d2[k] = attr[2][k] - attr[0][k];
#if defined(__SSE2__)
    span.rgbu0 = _mm_setr_ps(span.a0[0], span.a0[1], span.a0[2], span.a0[8]);
    span.rgbu1 = _mm_setr_ps(span.d1[0], span.d1[1], span.d1[2], span.d1[8]);
    span.rgbu2 = _mm_setr_ps(span.d2[0], span.d2[1], span.d2[2], span.d2[8]);
    span.flatLanes = _mm_setr_epi16(short(span.flat[2]), short(span.flat[1]), short(span.flat[0]), 0, 0, 0, 0, 0);
    span.quadLimit = (target_.depth ? std::min(target_.pitch, target_.depthPitch) : target_.pitch) - 1;
#endif
    fill = ChooseSimpleSpan(depthTest, state_.texture != nullptr, flatShade);
  }

  for (int py = py0; py <= py1; ++py) {
    // The row's span where all three edge values are >= 0, found exactly
    // from each edge's value and step; the pixels between are the ones the
    // per-pixel test would take.
    int64_t lo = px0, hi = px1;
    for (int k = 0; k < 3 && lo <= hi && !narrow; ++k) {
      if (stepX[k] > 0) {
        if (e[k] < 0) lo = std::max<int64_t>(lo, px0 + CeilDiv(-e[k], stepX[k]));
      } else if (stepX[k] < 0) {
        if (e[k] < 0) hi = px0 - 1;
        else hi = std::min<int64_t>(hi, px0 + e[k] / -stepX[k]);
      } else if (e[k] < 0) {
        hi = px0 - 1;
      }
    }
    if (lo > hi) {
      for (int k = 0; k < 3; ++k) e[k] += stepY[k];
      continue;
    }
    int64_t r[3];
    for (int k = 0; k < 3; ++k) r[k] = e[k] + stepX[k] * (lo - px0);
    if (fill) {
      span.colour = target_.colour + size_t(py) * size_t(target_.pitch);
      span.depth = target_.depth ? target_.depth + size_t(py) * size_t(target_.depthPitch) : nullptr;
      fill(span, int(lo), int(hi), r[0], r[1], r[2]);
      for (int k = 0; k < 3; ++k) e[k] += stepY[k];
      continue;
    }
    for (int px = int(lo); px <= int(hi); ++px) {
      if ((r[0] | r[1] | r[2]) >= 0 && simple_) {
        const float l1 = float(r[1]) * invArea;
        const float l2 = float(r[2]) * invArea;
        const float zz = z[0] + l1 * (z[1] - z[0]) + l2 * (z[2] - z[0]);
        float* depth = target_.depth ? target_.depth + size_t(py) * size_t(target_.depthPitch) + size_t(px) : nullptr;
        if (!depth || !state_.zTest || Compare(state_.zFunc, zz, *depth)) {
          const float qq = q[0] + l1 * (q[1] - q[0]) + l2 * (q[2] - q[0]);
          const float inv = qq != 0.0f ? 1.0f / qq : 0.0f;
          int c[3];
          for (int k = 0; k < 3; ++k)
            c[k] = flatShade ? ToByte(flat.diffuse[k])
                             : ToByte((attr[0][k] + l1 * (attr[1][k] - attr[0][k]) + l2 * (attr[2][k] - attr[0][k])) * inv);
          uint32_t value = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
          if (state_.texture) {
            const float u = (attr[0][8] + l1 * (attr[1][8] - attr[0][8]) + l2 * (attr[2][8] - attr[0][8])) * inv;
            const float v = (attr[0][9] + l1 * (attr[1][9] - attr[0][9]) + l2 * (attr[2][9] - attr[0][9])) * inv;
            const uint32_t t =
                SampleAt(*level, u, v, bilinear, state_.addressU, state_.addressV, state_.borderColour);
            value = (t & 0xFF000000u) | uint32_t(Mul255(int((t >> 16) & 255), c[0])) << 16 |
                    uint32_t(Mul255(int((t >> 8) & 255), c[1])) << 8 | uint32_t(Mul255(int(t & 255), c[2]));
          }
          target_.colour[size_t(py) * size_t(target_.pitch) + size_t(px)] = value;
          if (depth && state_.zTest && state_.zWrite) *depth = zz;
        }
      } else if ((r[0] | r[1] | r[2]) >= 0) {
        const float l1 = float(r[1]) * invArea;
        const float l2 = float(r[2]) * invArea;
        const float zz = z[0] + l1 * (z[1] - z[0]) + l2 * (z[2] - z[0]);
        const float qq = q[0] + l1 * (q[1] - q[0]) + l2 * (q[2] - q[0]);
        const float inv = qq != 0.0f ? 1.0f / qq : 0.0f;
        float values[kAttributes];
        for (int k = 0; k < kAttributes; ++k)
          values[k] = (attr[0][k] + l1 * (attr[1][k] - attr[0][k]) + l2 * (attr[2][k] - attr[0][k])) * inv;
        if (flatShade) {
          for (int k = 0; k < 4; ++k) values[k] = flat.diffuse[k], values[4 + k] = flat.specular[k];
        }
        ShadePixel(px, py, zz, values, values + 4, values[8], values[9], lod);
      }
      for (int k = 0; k < 3; ++k) r[k] += stepX[k];
    }
    for (int k = 0; k < 3; ++k) e[k] += stepY[k];
  }
}

void Rasterizer::DrawScreenPoint(const RasterVertex& a) {
  if (!ValidScreen(a)) return;
  const float half = std::max(1.0f, state_.pointSize) * 0.5f;
  const int64_t x0 = CeilDiv(Snap(a.pos[0] - half), kSub), x1 = CeilDiv(Snap(a.pos[0] + half), kSub);
  const int64_t y0 = CeilDiv(Snap(a.pos[1] - half), kSub), y1 = CeilDiv(Snap(a.pos[1] + half), kSub);
  for (int64_t y = std::max<int64_t>(y0, top_); y < std::min<int64_t>(y1, bottom_); ++y)
    for (int64_t x = std::max<int64_t>(x0, left_); x < std::min<int64_t>(x1, right_); ++x)
      ShadePixel(int(x), int(y), a.pos[2], a.diffuse, a.specular, a.uv[0], a.uv[1], 0.0f);
}

void Rasterizer::DrawScreenLine(const RasterVertex& a, const RasterVertex& b) {
  if (!ValidScreen(a) || !ValidScreen(b)) return;
  const float dx = b.pos[0] - a.pos[0], dy = b.pos[1] - a.pos[1];
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const float length = xMajor ? dx : dy;
  if (length == 0.0f) return;
  // Pixels whose centre column (row) lies in [start, end) along the major
  // axis; the last one too when LASTPIXEL is on.
  const float from = xMajor ? a.pos[0] : a.pos[1], to = xMajor ? b.pos[0] : b.pos[1];
  int64_t first = CeilDiv(Snap(std::min(from, to)), kSub), last = CeilDiv(Snap(std::max(from, to)), kSub);
  if (state_.lastPixel) ++last;
  float attrA[kAttributes], attrB[kAttributes];
  Gather(a, attrA);
  Gather(b, attrB);
  for (int64_t m = first; m < last; ++m) {
    float t = (float(m) - from) / length;
    t = std::clamp(t, 0.0f, 1.0f);
    const float minorCoord = xMajor ? a.pos[1] + t * dy : a.pos[0] + t * dx;
    const int64_t n = int64_t(std::floor(minorCoord + 0.5f));
    const int64_t px = xMajor ? m : n, py = xMajor ? n : m;
    if (px < left_ || px >= right_ || py < top_ || py >= bottom_) continue;
    const float q = a.pos[3] + t * (b.pos[3] - a.pos[3]);
    const float inv = q != 0.0f ? 1.0f / q : 0.0f;
    float values[kAttributes];
    for (int k = 0; k < kAttributes; ++k) values[k] = (attrA[k] + t * (attrB[k] - attrA[k])) * inv;
    const float z = a.pos[2] + t * (b.pos[2] - a.pos[2]);
    ShadePixel(int(px), int(py), z, values, values + 4, values[8], values[9], 0.0f);
  }
}

bool Rasterizer::DrawScreenRectangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                     const RasterVertex& d) {
  if (state_.fill != D3DFILL_SOLID) return false;
  if (!ValidScreen(a) || !ValidScreen(b) || !ValidScreen(c) || !ValidScreen(d)) return false;
  const RasterVertex* all[4] = {&a, &b, &c, &d};
  for (const RasterVertex* v : all) {
    if (v->pos[2] != a.pos[2] || v->pos[3] != a.pos[3]) return false;
    if (std::memcmp(v->diffuse, a.diffuse, sizeof a.diffuse) != 0) return false;
    if (std::memcmp(v->specular, a.specular, sizeof a.specular) != 0) return false;
  }
  // a-b along x, a-c along y, d opposite a; u follows x and v follows y.
  if (a.pos[1] != b.pos[1] || c.pos[1] != d.pos[1] || a.pos[0] != c.pos[0] || b.pos[0] != d.pos[0]) return false;
  if (a.uv[0] != c.uv[0] || b.uv[0] != d.uv[0] || a.uv[1] != b.uv[1] || c.uv[1] != d.uv[1]) return false;
  const int64_t xa = Snap(a.pos[0]), xb = Snap(b.pos[0]), ya = Snap(a.pos[1]), yc = Snap(c.pos[1]);
  if (xa == xb || ya == yc) return true;  // nothing to cover
  // The orientation of a b c decides culling, as for the triangles.
  const int64_t area = (xb - xa) * (yc - ya);
  if (state_.cull == D3DCULL_CCW && area < 0) return true;
  if (state_.cull == D3DCULL_CW && area > 0) return true;
  // The left and top edges are in, the right and bottom ones out.
  const int px0 = int(std::max<int64_t>(left_, CeilDiv(std::min(xa, xb), kSub)));
  const int px1 = int(std::min<int64_t>(right_, CeilDiv(std::max(xa, xb), kSub)));
  const int py0 = int(std::max<int64_t>(top_, CeilDiv(std::min(ya, yc), kSub)));
  const int py1 = int(std::min<int64_t>(bottom_, CeilDiv(std::max(ya, yc), kSub)));
  if (px0 >= px1 || py0 >= py1) return true;
  const float duDx = (b.uv[0] - a.uv[0]) / (b.pos[0] - a.pos[0]);
  const float dvDy = (c.uv[1] - a.uv[1]) / (c.pos[1] - a.pos[1]);
  float lod = 0.0f;
  if (state_.texture && !state_.texture->levels.empty()) {
    const TextureLevel& l0 = state_.texture->levels[0];
    const double texels = std::fabs(double(duDx) * l0.width * double(dvDy) * l0.height);
    if (texels > 0.0) lod = float(0.5 * std::log2(texels));
  }
  const float z = a.pos[2];
  // Only the texture varies: without z, blending or alpha test, and with
  // stage 0 modulating by white, a row is texels straight from the sampler.
  const bool white = a.diffuse[0] >= 1.0f && a.diffuse[1] >= 1.0f && a.diffuse[2] >= 1.0f && a.diffuse[3] >= 1.0f;
  const bool plain = state_.texture && white && !state_.specular && !state_.blend && !state_.alphaTest &&
                     state_.colourWrite == 0xF && (!state_.zTest || !target_.depth) &&
                     state_.colourOp == D3DTOP_MODULATE && state_.colourArg1 == D3DTA_TEXTURE &&
                     state_.colourArg2 == D3DTA_CURRENT && state_.alphaOp == D3DTOP_SELECTARG1 &&
                     state_.alphaArg1 == D3DTA_TEXTURE;
  // Texel columns step by a constant along a row: in 16.16 fixed point.
  const TextureLevel* level = nullptr;
  bool bilinear = false;
  if (plain) {
    size_t l = 0;
    bilinear = state_.magFilter >= D3DTEXF_LINEAR;
    if (lod > 0.0f) {
      bilinear = state_.minFilter >= D3DTEXF_LINEAR;
      if (state_.mipFilter != D3DTEXF_NONE) l = std::min(state_.texture->levels.size() - 1, size_t(lod + 0.5f));
    }
    level = &state_.texture->levels[l];
  }
  const double sStart = level ? (double(a.uv[0]) + (double(px0) - a.pos[0]) * duDx) * level->width - (bilinear ? 0.5 : 0.0) : 0.0;
  const double sStep = level ? double(duDx) * level->width : 0.0;
  const bool fixedRow = level && std::fabs(sStart) < 30000.0 && std::fabs(sStart + sStep * (px1 - px0)) < 30000.0;
  for (int py = py0; py < py1; ++py) {
    const float v = a.uv[1] + (float(py) - a.pos[1]) * dvDy;
    if (plain && fixedRow) {
      SampleRow(*level, sStart, sStep, v, bilinear, target_.colour + size_t(py) * size_t(target_.pitch) + px0, px1 - px0);
      continue;
    }
    if (plain) {
      uint32_t* row = target_.colour + size_t(py) * size_t(target_.pitch);
      for (int px = px0; px < px1; ++px) row[px] = Sample(a.uv[0] + (float(px) - a.pos[0]) * duDx, v, lod);
      continue;
    }
    for (int px = px0; px < px1; ++px) {
      const float u = a.uv[0] + (float(px) - a.pos[0]) * duDx;
      ShadePixel(px, py, z, a.diffuse, a.specular, u, v, lod);
    }
  }
  return true;
}

}  // namespace plat::d3d8
