// Surface memory in DIB sections of the surface's own format, and the
// surface device contexts that GDI draws through.
#include <cstring>

#include "ddraw/ddraw_objects.h"
#include "windows.h"

namespace plat::ddraw {

namespace {

// A BITMAPINFO with room for a 256-entry colour table or three masks.
struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

void Describe(DibInfo& info, const PixelFormat& format, const uint32_t* palette, int width, int height) {
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;  // top-down, as surfaces are
  info.header.biPlanes = 1;
  info.header.biBitCount = WORD(format.bits);
  info.header.biCompression = BI_RGB;
  if (format.bits == 16 || (format.bits == 32 && !(format == PixelFormat::Rgb32()))) {
    info.header.biCompression = BI_BITFIELDS;
    uint32_t masks[3] = {format.rMask, format.gMask, format.bMask};
    std::memcpy(info.colours, masks, sizeof masks);
  } else if (format.Palettized()) {
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) {
      uint32_t c = palette ? palette[i] : uint32_t(i) * 0x010101u;
      info.colours[i] = RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
    }
  }
}

struct DCState {
  HGDIOBJ previous;
};

}  // namespace

void AllocatePixelMemory(PixelMemory& memory, const PixelFormat& format, const uint32_t* palette, int width,
                         int height) {
  memory.width = width;
  memory.height = height;
  memory.pitch = ((width * format.bits + 31) / 32) * 4;
  DibInfo info;
  Describe(info, format, palette, width, height);
  void* bits = nullptr;
  memory.dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory.dib && bits) {
    // A new DIB section's bits are zero already; untouched they cost no memory.
    memory.base = static_cast<uint8_t*>(bits);
    return;
  }
  if (memory.dib) DeleteObject(memory.dib);
  memory.dib = nullptr;
  memory.own.assign(memory.Size(), 0);
  memory.base = memory.own.data();
}

void FreePixelMemory(PixelMemory& memory) {
  if (memory.dib) DeleteObject(memory.dib);
  memory.dib = nullptr;
  memory.own.clear();
  memory.base = nullptr;
}

HRESULT CreateSurfaceDC(Surface* surface, HDC* out, void** state) {
  PixelMemory& memory = surface->Memory();
  if (!memory.dib) return DDERR_CANTCREATEDC;
  if (surface->Format().Palettized()) {
    // The DC draws with the palette the surface has now.
    DibInfo info;
    Describe(info, surface->Format(), surface->PaletteColours(), memory.width, memory.height);
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, memory.dib);
    SetDIBColorTable(probe, 0, 256, info.colours);
    SelectObject(probe, old);
    DeleteDC(probe);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return DDERR_CANTCREATEDC;
  HGDIOBJ previous = SelectObject(dc, memory.dib);
  if (!previous) {
    DeleteDC(dc);
    return DDERR_CANTCREATEDC;
  }
  *state = new DCState{previous};
  *out = dc;
  return DD_OK;
}

void ReleaseSurfaceDC(Surface*, HDC dc, void* state) {
  auto* s = static_cast<DCState*>(state);
  if (s) SelectObject(dc, s->previous);
  delete s;
  DeleteDC(dc);
}

}  // namespace plat::ddraw
