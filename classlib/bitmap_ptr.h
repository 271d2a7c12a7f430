// Owning pointer of a library bitmap: frees the bitmap's handle with the
// object, which a plain delete leaves behind. Light, for headers that only
// hold bitmaps.
#pragma once
#include <memory>

class ktCBitmap;

struct ktCBitmapDelete {
  void operator()(ktCBitmap* bitmap) const;
};

using ktCBitmapPtr = std::unique_ptr<ktCBitmap, ktCBitmapDelete>;
