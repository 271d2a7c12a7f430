// Side colour names and colours, and the two colour functions that the
// side-colour filter of pictures applies to each colour-table entry.
#pragma once
#include "windows.h"

// "BLUE" ... "MAGENTA" for sides 0-7, "民間人" for 8; null outside 0-8.
const char* SideColorName(int side);
// Entry i (0-9) of the side colour table: 0 nobody, side + 1 otherwise.
// Out-of-range indexes give entry 0.
const COLORREF* SideColor(int i);

// Rotates the hue by `degrees` (0-359) keeping value and saturation; greys
// stay. Channels 0-255 in and out.
void HueShiftColor(int degrees, int* red, int* green, int* blue);
// Darkens to 80 % of the largest channel and lightens toward white by
// 255 - amount; greys stay.
void TintColor(int amount, int* red, int* green, int* blue);
