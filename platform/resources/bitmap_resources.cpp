// LoadBitmapA: a program's BITMAP resource (a DIB without its file header)
// as a bitmap of the screen's format. The system's own bitmaps are not kept.
#include <cstring>

#include "platform/resources/resource_table.h"

namespace plat::res {
namespace {

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The bytes a packed DIB needs after its header: colour table and rows.
bool PackedDibFits(const unsigned char* data, size_t size, size_t* tableBytes) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return false;
  if (h.biWidth <= 0 || h.biWidth > 0x8000 || h.biHeight == 0 || h.biHeight < -0x8000 || h.biHeight > 0x8000)
    return false;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))) return false;
  size_t colours = 0;
  if (bits <= 8) colours = h.biClrUsed && h.biClrUsed <= (1u << bits) ? h.biClrUsed : (1u << bits);
  if (h.biClrUsed > (bits <= 8 ? (1u << bits) : 256u)) return false;
  if (bits > 8) colours = h.biClrUsed;
  size_t table = colours * sizeof(RGBQUAD);
  if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) table += 3 * sizeof(DWORD);
  const size_t stride = (size_t(h.biWidth) * size_t(bits) + 31) / 32 * 4;
  const size_t rows = size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  if (size - h.biSize < table || (size - h.biSize - table) / stride < rows) return false;
  *tableBytes = table;
  return true;
}

}  // namespace
}  // namespace plat::res

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  using namespace plat::res;
  const ResourceEntry* e = instance ? FindEntry(instance, RT_BITMAP, name) : nullptr;
  size_t table = 0;
  if (!e || !PackedDibFits(e->data, e->size, &table)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto* info = reinterpret_cast<const BITMAPINFO*>(e->data);
  const unsigned char* bits = e->data + Le32(e->data) + table;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}
