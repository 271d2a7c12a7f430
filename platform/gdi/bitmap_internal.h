// Helpers shared by the bitmap, blit and text code.
#pragma once
#include <memory>
#include <vector>

#include "platform/gdi/objects.h"

namespace plat::gdi {

int DibStride(int width, int bpp);

// A packed DIB (header, colour table or masks, bits) described for drawing.
struct DibDescription {
  int width = 0, height = 0, bpp = 0, stride = 0;
  bool bottomUp = true;
  std::vector<RGBQUAD> colors;
  uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  const uint8_t* bits = nullptr;
  PixelView View() const;
};

// False for formats we cannot draw (RLE, odd bit counts, absurd sizes).
bool DescribeDib(const BITMAPINFO* info, UINT usage, const void* bits, const DeviceContext* dc, DibDescription& out);
void ConvertPixels(const PixelView& from, const PixelView& to);

std::shared_ptr<BitmapObject> NewColorBitmap(int width, int height);
std::shared_ptr<BitmapObject> NewMonoBitmap(int width, int height);
std::shared_ptr<BitmapObject> FindBitmap(HGDIOBJ handle);

// The blit engine: copies (stretching when the sizes differ, mirroring for
// negative sizes) from a source view onto a target under a ternary raster
// operation. `srcDC` gives the colours of monochrome conversions (null for a
// DIB in memory); `keyed` skips source pixels of raw value `key`.
struct BlitSource {
  PixelView view;
  const DeviceContext* dc = nullptr;
};
bool StretchOnto(DrawTarget& dst, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
                 DWORD rop, bool keyed = false, uint32_t key = 0);

}  // namespace plat::gdi
