// The blend of two pictures into a third on locked surface memory, with a
// 17-step weight and an optional scan-line pattern.
#pragma once
#include "ddraw.h"

struct ktSBlendRows {
  BYTE* dest;
  LONG destPitch;
  const BYTE* source1;
  LONG source1Pitch;
  const BYTE* source2;
  LONG source2Pitch;
  int rows;
  int columns;
};

// Weight 0 gives source 1, 16 gives source 2. With scan lines only every
// fourth row is blended (the first at row (4 - weight % 4) % 4), except at
// weight 16. 16 and 32-bit pixels blend per mask of `format`, 24-bit per byte;
// other sizes are left alone.
void BlendPixelRows(const ktSBlendRows& rows, const DDPIXELFORMAT& format, int weight, bool scanLines);
