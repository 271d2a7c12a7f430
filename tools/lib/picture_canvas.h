// A 32-bit drawing surface for the picture generators: a DIB section with
// its own memory DC, so our GDI draws the shapes and captions, plus the
// pixel-level helpers that GDI has no call for (noise, blends, variants)
// and the writers of the program's BMP files and of PNG previews.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "windows.h"

// 0x00RRGGBB, the pixel layout of the canvas.
using Rgb = uint32_t;
constexpr Rgb MakeRgb(int r, int g, int b) { return Rgb((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }
constexpr int RedOf(Rgb c) { return int(c >> 16) & 255; }
constexpr int GreenOf(Rgb c) { return int(c >> 8) & 255; }
constexpr int BlueOf(Rgb c) { return int(c) & 255; }
// The transparent key of every picture.
constexpr Rgb kKeyRgb = MakeRgb(255, 0, 255);
constexpr COLORREF ToColorRef(Rgb c) { return RGB(RedOf(c), GreenOf(c), BlueOf(c)); }
// c scaled by f (0-2), or mixed toward d by t (0-1).
Rgb Shade(Rgb c, double f);
Rgb Mix(Rgb c, Rgb d, double t);

class PictureCanvas {
 public:
  PictureCanvas(int width, int height, Rgb fill = kKeyRgb);
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  HDC Dc() const { return dc_; }
  Rgb Get(int x, int y) const { return bits_[size_t(y) * width_ + x] & 0xFFFFFF; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) bits_[size_t(y) * width_ + x] = c;
  }

  // GDI shapes with a solid pen (width `pen`, none when 0) and brush.
  void Fill(int left, int top, int right, int bottom, Rgb c);
  void Polygon(const POINT* points, int count, Rgb fill, Rgb outline, int pen = 1);
  void Ellipse(int left, int top, int right, int bottom, Rgb fill, Rgb outline, int pen = 1);
  void Line(int x1, int y1, int x2, int y2, Rgb c, int pen = 1);
  void Polyline(const POINT* points, int count, Rgb c, int pen = 1);
  // Shift-JIS text in "ＭＳ ゴシック" of pixel height `size`, centred in the
  // rectangle (or aligned as `horizontal`, DT_LEFT or DT_RIGHT, says); with
  // a halo the text gets a one-pixel outline first.
  void Text(const RECT& box, const char* sjis, int size, Rgb c, bool bold = false, Rgb halo = kKeyRgb,
            UINT horizontal = DT_CENTER);
  // Copies a rectangle of another canvas (key pixels included, or skipped).
  void Blit(int x, int y, const PictureCanvas& from, const RECT& source, bool keyed = false);
  // Every pixel through f, the key colour left alone.
  template <typename F>
  void Transform(F f) {
    for (size_t i = 0; i < size_t(width_) * height_; ++i) {
      const Rgb c = bits_[i] & 0xFFFFFF;
      if (c != kKeyRgb) bits_[i] = f(c);
    }
  }

  // 8-bit indexed BMP: the colours are reduced to at most 256 and the key
  // magenta keeps an exact entry of its own, so the side-colour filter can
  // work on the colour table. Throws std::runtime_error on a write failure.
  void SaveIndexedBmp(const std::string& path) const;
  // 24-bit PNG preview; key pixels are shown in `keyShownAs`.
  void SavePng(const std::string& path, Rgb keyShownAs) const;

 private:
  int width_;
  int height_;
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
};

// Drawing in a 32-unit design square scaled to a c-pixel cell at (x0, y0),
// so one drawing serves the 16, 32 and 48 pixel sheets.
struct DesignPen {
  DesignPen(PictureCanvas& target, int x, int y, int cell) : canvas(target), x0(x), y0(y), c(cell) {}
  PictureCanvas& canvas;
  int x0, y0, c;
  double s() const { return c / 32.0; }
  POINT P(double x, double y) const;
  // A line width in design units, at least one pixel.
  int W(double w) const;
  void Seg(double x1, double y1, double x2, double y2, Rgb color, double width);
  void Poly(std::initializer_list<std::pair<double, double>> points, Rgb fill, Rgb outline, int pen = 1);
  void Oval(double left, double top, double right, double bottom, Rgb fill, Rgb outline, int pen = 1);
};

// Deterministic noise for textures: the same seed always draws the same
// picture, so the build's output does not change between runs.
class PictureNoise {
 public:
  explicit PictureNoise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }

 private:
  uint32_t state_;
};
