// Fonts through fontconfig and FreeType: the Japanese faces the programs ask
// for mapped to the IPA fonts, realised at a pixel size with their metrics
// and crisp (two-level) glyphs, as the platform draws small Japanese text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::font {

// A horizontal stretch of ink in one row of a glyph.
struct GlyphRun {
  int16_t row = 0;
  int16_t start = 0;
  int16_t length = 0;
};

struct Glyph {
  int left = 0;    // from the pen position to the first column
  int top = 0;     // rows above the baseline
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> pixels;  // width x height, 1 where ink
  std::vector<GlyphRun> runs;   // the same ink as runs, row by row, left to right
};

class RealizedFont {
 public:
  virtual ~RealizedFont() = default;
  // The glyph of a character that took `bytes` bytes (1 or 2) in CP932: a
  // fixed-pitch face gives one byte half the cell and two bytes the whole
  // cell, so layouts by byte counts line up. The glyph stays valid as long as
  // the font.
  virtual const Glyph& GlyphFor(char32_t c, int bytes) = 0;
  // The glyphs of `count` characters at once (`bytes[i]` as for GlyphFor),
  // for drawing a whole string without going back to the cache for each.
  virtual void GlyphsFor(const char32_t* chars, const int* bytes, size_t count, const Glyph** out) = 0;

  int height = 0;   // cell height: ascent + descent
  int ascent = 0;
  int descent = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool fixedPitch = false;
  bool italic = false;
  std::string family;  // the face used (for reports and tests)
};

// The realised font for a logical font (faces in CP932). Shared and cached.
std::shared_ptr<RealizedFont> Realize(const LOGFONTA& logfont);

// Which installed family a logical font maps to.
std::string FamilyFor(const LOGFONTA& logfont);

}  // namespace plat::font
