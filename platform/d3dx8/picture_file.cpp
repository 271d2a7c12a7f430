// Windows bitmap files decoded for textures. Every size, offset and count
// of the file is checked against its length before it is used.
#include "platform/d3dx8/picture_file.h"

#include <cstring>

#include "windows.h"

namespace plat::d3dx8 {
namespace {

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// One channel of a bit-field pixel, scaled to 8 bits (255 for no mask).
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!(m & 1)) m >>= 1, ++shift;
    while (m & 1) m >>= 1, ++bits;
  }
  uint32_t Of(uint32_t pixel, uint32_t absent) const {
    if (!mask) return absent;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
    const uint32_t top = (1u << bits) - 1;
    return (v * 255 + top / 2) / top;
  }
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Run-length coded rows (bottom-up) into colour-table indices.
bool DecodeRle(const uint8_t* p, size_t size, int width, int height, int bits, std::vector<uint8_t>* indices) {
  indices->assign(size_t(width) * size_t(height), 0);
  int x = 0, y = 0;  // y counts from the bottom row
  size_t at = 0;
  auto put = [&](uint8_t v) {
    if (x < width && y < height) (*indices)[size_t(height - 1 - y) * size_t(width) + size_t(x)] = v;
    ++x;
  };
  while (at + 2 <= size) {
    const uint8_t count = p[at], value = p[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(bits == 8 ? value : uint8_t(i % 2 == 0 ? value >> 4 : value & 15));
      continue;
    }
    if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 2 > size) return false;
      x += p[at], y += p[at + 1];
      at += 2;
    } else {
      const size_t bytes = bits == 8 ? value : (size_t(value) + 1) / 2;
      if (at + bytes > size) return false;
      for (int i = 0; i < value; ++i)
        put(bits == 8 ? p[at + size_t(i)] : uint8_t(i % 2 == 0 ? p[at + size_t(i / 2)] >> 4 : p[at + size_t(i / 2)] & 15));
      at += (bytes + 1) & ~size_t(1);
    }
    if (y > height) return false;
  }
  // A file may end without its end mark; what was read stands.
  return true;
}

}  // namespace

bool ReadPicture(const uint8_t* data, size_t size, Picture* out, std::string* error) {
  *out = Picture{};
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a bitmap file");
  const uint32_t pixelOffset = Le(data + 10, 4);
  const uint8_t* h = data + 14;
  const uint32_t headerSize = Le(h, 4);
  if (headerSize < 12 || headerSize > size - 14) return Fail(error, "bitmap header cut short");
  int64_t width, height;
  int bits;
  uint32_t compression = BI_RGB, coloursUsed = 0;
  const bool core = headerSize == 12;
  if (core) {
    width = Le(h + 4, 2), height = Le(h + 6, 2), bits = int(Le(h + 10, 2));
  } else {
    if (headerSize < 40) return Fail(error, "unknown bitmap header");
    width = int32_t(Le(h + 4, 4)), height = int32_t(Le(h + 8, 4)), bits = int(Le(h + 14, 2));
    compression = Le(h + 16, 4);
    coloursUsed = Le(h + 32, 4);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMostPictureSide || height > kMostPictureSide)
    return Fail(error, "bitmap size out of range");
  const int w = int(width), hgt = int(height);

  // Bit-field masks: inside a version 2+ header or after an info header.
  uint32_t masks[4] = {0, 0, 0, 0};
  size_t tableAt = 14 + headerSize;
  const bool fields = compression == BI_BITFIELDS || compression == 6;
  if (fields) {
    if (bits != 16 && bits != 32) return Fail(error, "bit fields need 16 or 32 bits");
    const int count = compression == 6 ? 4 : 3;
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = Le(h + 40 + 4 * i, 4);
      if (headerSize >= 56) masks[3] = Le(h + 52, 4);
    } else {
      if (tableAt + 4 * size_t(count) > size) return Fail(error, "bit fields cut short");
      for (int i = 0; i < count; ++i) masks[i] = Le(data + tableAt + 4 * size_t(i), 4);
      tableAt += 4 * size_t(count);
    }
  } else if (compression == BI_RGB && bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (compression == BI_RGB && bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }

  std::vector<uint32_t> table;
  if (bits <= 8) {
    if (bits != 1 && bits != 4 && bits != 8) return Fail(error, "unknown bit count");
    size_t entries = coloursUsed ? coloursUsed : size_t(1) << bits;
    if (entries > 256) return Fail(error, "colour table too long");
    const size_t entryBytes = core ? 3 : 4;
    if (tableAt + entries * entryBytes > size) return Fail(error, "colour table cut short");
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = data + tableAt + i * entryBytes;
      table.push_back(0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
    }
  } else if (bits != 16 && bits != 24 && bits != 32) {
    return Fail(error, "unknown bit count");
  }
  if (pixelOffset >= size) return Fail(error, "pixels outside the file");
  const uint8_t* pixels = data + pixelOffset;
  const size_t available = size - pixelOffset;

  out->width = w, out->height = hgt;
  out->pixels.assign(size_t(w) * size_t(hgt), 0);
  auto colour = [&](uint32_t index) { return index < table.size() ? table[index] : 0xFF000000u; };

  if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (bits != (compression == BI_RLE8 ? 8 : 4) || topDown)
      return Fail(error, "run-length coding does not fit the bitmap");
    std::vector<uint8_t> indices;
    if (!DecodeRle(pixels, available, w, hgt, bits, &indices)) return Fail(error, "run-length data damaged");
    for (size_t i = 0; i < indices.size(); ++i) out->pixels[i] = colour(indices[i]);
    out->fileFormat = D3DFMT_P8;
    return true;
  }
  if (compression != BI_RGB && !fields) return Fail(error, "unknown bitmap compression");

  const size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
  if (stride * size_t(hgt) > available) return Fail(error, "pixel rows cut short");
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (int y = 0; y < hgt; ++y) {
    const uint8_t* row = pixels + size_t(topDown ? y : hgt - 1 - y) * stride;
    uint32_t* target = out->pixels.data() + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) {
      uint32_t c;
      if (bits <= 8) {
        const size_t bit = size_t(x) * size_t(bits);
        c = colour((row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1));
      } else if (bits == 24) {
        const uint8_t* p = row + size_t(x) * 3;
        c = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        const uint32_t v = Le(row + size_t(x) * size_t(bits / 8), bits / 8);
        c = alpha.Of(v, 0xFF) << 24 | red.Of(v, 0) << 16 | green.Of(v, 0) << 8 | blue.Of(v, 0);
      }
      target[x] = c;
    }
  }
  out->hasAlpha = masks[3] != 0;
  if (bits <= 8) out->fileFormat = D3DFMT_P8;
  else if (bits == 24) out->fileFormat = D3DFMT_R8G8B8;
  else if (bits == 32) out->fileFormat = out->hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  else out->fileFormat = masks[1] == 0x07E0 ? D3DFMT_R5G6B5 : out->hasAlpha ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
  return true;
}

bool ReadFileBytes(const char* path, std::vector<uint8_t>* out) {
  out->clear();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint8_t chunk[65536];
  DWORD read = 0;
  BOOL ok;
  while ((ok = ReadFile(file, chunk, sizeof chunk, &read, nullptr)) && read > 0) out->insert(out->end(), chunk, chunk + read);
  CloseHandle(file);
  return ok != FALSE;
}

}  // namespace plat::d3dx8
