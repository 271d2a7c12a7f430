// Drawing helpers of the film's painters: shaded shapes in a design space
// scaled to the picture, glows and soft puffs.
#pragma once
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/picture_canvas.h"

struct FilmPen {
  FilmPen(PictureCanvas& canvas, double x, double y, double scaleX, double scaleY, uint32_t seed)
      : c(canvas), x0(x), y0(y), sx(scaleX), sy(scaleY), noise(seed) {}
  PictureCanvas& c;
  double x0, y0, sx, sy;
  PictureNoise noise;
  // Mirrors the design left to right inside `width` design units.
  bool flip = false;
  double flipWidth = 0;

  POINT P(double x, double y) const;
  // A polygon lit from above: light at the top of its box, dark at the
  // bottom, with a dark rim where it meets anything else.
  void Poly(std::initializer_list<std::pair<double, double>> points, Rgb base, double light = 1.3,
            double dark = 0.62);
  void PolyV(const std::vector<std::pair<double, double>>& points, Rgb base, double light = 1.3, double dark = 0.62);
  void Oval(double l, double t, double r, double b, Rgb base, double light = 1.35, double dark = 0.6);
  void Box(double l, double t, double r, double b, Rgb base, double light = 1.3, double dark = 0.62) {
    Poly({{l, t}, {r, t}, {r, b}, {l, b}}, base, light, dark);
  }
  void Line(double x1, double y1, double x2, double y2, Rgb colour, double width);
  // A wheel: tyre, rim and hub.
  void Wheel(double cx, double cy, double r, Rgb tyre);
};

// A soft round glow (additive toward `colour`) of radius r at (cx, cy).
void FilmGlow(PictureCanvas& c, double cx, double cy, double r, Rgb colour, double strength);
// A soft opaque puff (smoke, cloud, spray) drawn over key or picture pixels.
void FilmPuff(PictureCanvas& c, double cx, double cy, double r, Rgb colour, double opacity, PictureNoise& noise);
// Pixels nearly transparent after soft drawing go back to the key, so that
// the film's colour-key copy leaves no fringe.
void FilmKeyClean(PictureCanvas& c);

// Writes a 24-bit BMP (the key stays exact) and, while a sheet is being
// collected, keeps a reduced copy of the picture for it.
void FilmSaveBmp(const PictureCanvas& c, const std::string& path);
// Starts collecting (pictures reduced by `shrink`), and writes what was
// collected as one PNG per group, the key shown in grey.
void FilmSheetBegin(int shrink);
void FilmSheetGroup(const std::string& name, int shrink);
void FilmSheetWrite(const std::string& pathPrefix);
