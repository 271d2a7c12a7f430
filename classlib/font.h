// One font handle, freed with the object.
#pragma once
#include "windows.h"

class ktCFont {
 public:
  ktCFont() = default;
  ~ktCFont();
  ktCFont(const ktCFont&) = delete;
  ktCFont& operator=(const ktCFont&) = delete;

  // A Shift-JIS, fixed-pitch TrueType font of that height and weight; face
  // null gives an empty face name. Replaces a font the object held.
  HFONT Create(int height, int weight, const char* face);
  HFONT Handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};
