// Device contexts, bitmaps, DIB sections, palettes, pens, brushes, regions, fonts and text.
#pragma once
#include "win/types.h"
