// LoadIconA and LoadCursorA: the system's stock pictures by their ids, and
// the program's own icon and cursor groups from its resources.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/resources/resource_table.h"

namespace plat::res {
namespace {

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) { return uint32_t(Le16(p)) | (uint32_t(Le16(p + 2)) << 16); }
int32_t LeS32(const unsigned char* p) { return int32_t(Le32(p)); }

// Picks the image of a group nearest the wanted size, deepest colour first.
int PickImage(const ResourceEntry& group, bool cursor, int wanted) {
  if (group.size < 6) return -1;
  const int count = Le16(group.data + 4);
  const size_t entrySize = 14;
  if (group.size < 6 + size_t(count) * entrySize) return -1;
  int best = -1;
  long bestScore = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = group.data + 6 + size_t(i) * entrySize;
    const int width = cursor ? Le16(e) : (e[0] ? e[0] : 256);
    const int bits = Le16(e + 6);
    const long score = long(std::abs(width - wanted)) * 100 - bits;
    if (best < 0 || score < bestScore) {
      best = Le16(e + 12);
      bestScore = score;
    }
  }
  return best;
}

// An icon image (a DIB of twice the height: colour rows, then the mask) as
// an icon object.
HICON IconFromImage(const unsigned char* data, size_t size, bool icon, POINT hot) {
  if (size < 40) return nullptr;
  const uint32_t headerSize = Le32(data);
  const int width = LeS32(data + 4), fullHeight = LeS32(data + 8);
  const int bpp = Le16(data + 14);
  if (headerSize < 40 || headerSize > size || width <= 0 || width > 256 || fullHeight <= 0 || fullHeight > 512 ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || Le32(data + 16) != BI_RGB)
    return nullptr;
  const int height = fullHeight / 2;
  uint32_t colors = Le32(data + 32);
  if (bpp <= 8 && (colors == 0 || colors > (1u << bpp))) colors = 1u << bpp;
  if (bpp > 8) colors = 0;
  const size_t paletteBytes = size_t(colors) * 4;
  const size_t colorStride = size_t((width * bpp + 31) / 32) * 4, maskStride = size_t((width + 31) / 32) * 4;
  const size_t colorAt = headerSize + paletteBytes, maskAt = colorAt + colorStride * size_t(height);
  if (maskAt + maskStride * size_t(height) > size) return nullptr;

  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = WORD(bpp);
  header->biCompression = BI_RGB;
  header->biClrUsed = colors;
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), data + headerSize, paletteBytes);
  void* colorBits = nullptr;
  HBITMAP color =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &colorBits, nullptr, 0);
  if (!color || !colorBits) return nullptr;
  std::memcpy(colorBits, data + colorAt, colorStride * size_t(height));

  header->biBitCount = 1;
  header->biClrUsed = 2;
  const RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), mono, sizeof(mono));
  void* maskBits = nullptr;
  HBITMAP mask =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &maskBits, nullptr, 0);
  if (!mask || !maskBits) {
    DeleteObject(color);
    return nullptr;
  }
  std::memcpy(maskBits, data + maskAt, maskStride * size_t(height));
  ICONINFO ii{icon, DWORD(hot.x), DWORD(hot.y), mask, color};
  HICON result = CreateIconIndirect(&ii);
  DeleteObject(mask);
  DeleteObject(color);
  return result;
}

// Loaded pictures are shared, as the system shares them: one handle per
// instance and name.
std::mutex g_cacheLock;
std::map<std::pair<const ResourceEntry*, bool>, HICON> g_cache;

HICON LoadGroup(HINSTANCE instance, LPCSTR name, bool cursor) {
  const ResourceEntry* group = FindEntry(instance, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name);
  if (!group) return nullptr;
  std::lock_guard<std::mutex> hold(g_cacheLock);
  auto key = std::make_pair(group, cursor);
  if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
  const int id = PickImage(*group, cursor, GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON));
  if (id < 0) return nullptr;
  const ResourceEntry* image = FindEntry(instance, cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCEA(id));
  if (!image) return nullptr;
  HICON result = nullptr;
  if (cursor) {
    if (image->size < 4) return nullptr;
    result = IconFromImage(image->data + 4, image->size - 4, FALSE, POINT{Le16(image->data), Le16(image->data + 2)});
  } else {
    result = IconFromImage(image->data, image->size, TRUE, POINT{0, 0});
  }
  if (result) g_cache[key] = result;
  return result;
}

}  // namespace
}  // namespace plat::res

namespace plat::res {
namespace {

// System cursors and icons are their resource numbers as handles (ids
// first..last); the backend shows its own pointer.
HICON LoadPicture(HINSTANCE instance, LPCSTR name, bool cursor, uintptr_t first, uintptr_t last) {
  if (instance) {
    HICON loaded = LoadGroup(instance, name, cursor);
    if (!loaded) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return loaded;
  }
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (!IS_INTRESOURCE(name) || id < first || id > last) return nullptr;
  return reinterpret_cast<HICON>(id);
}

}  // namespace
}  // namespace plat::res

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  return plat::res::LoadPicture(instance, name, true, 32512, 32650);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) { return plat::res::LoadPicture(instance, name, false, 32512, 32518); }
