#include "classlib/font.h"

#include <cstring>

ktCFont::~ktCFont() {
  if (font_) DeleteObject(font_);
}

HFONT ktCFont::Create(int height, int weight, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&lf);
  if (font_) DeleteObject(font_);
  font_ = font;
  return font_;
}
