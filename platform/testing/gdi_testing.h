// What tests reach of GDI: the pixels of a bitmap or of a DC's target as a
// surface (0x00RRGGBB), and a PNG of them for a person to look at.
#pragma once
#include <string>

#include "platform/core/surface.h"
#include "windows.h"

namespace plat::testing {

// Every pixel of the bitmap as colour, whatever its format; an empty surface
// when the handle is no bitmap.
Surface BitmapPixels(HBITMAP bitmap);
// The pixels of what the DC draws into (its selected bitmap or its surface).
Surface DCPixels(HDC dc);
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
bool SaveDCPng(HDC dc, const std::string& path);

}  // namespace plat::testing
