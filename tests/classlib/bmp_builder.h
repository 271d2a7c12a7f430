// Builds .bmp file images byte by byte for the picture tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bmp_test {

struct Picture {
  int bits = 24;
  int width = 1;
  int height = 1;         // negative: top-down rows
  bool core = false;      // 12-byte OS/2 header with 3-byte colour entries
  bool fileHeader = true;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  uint32_t sizeImage = 0;  // as written in the header (readers recompute it)
  std::vector<uint32_t> colors;  // 0x00RRGGBB
  std::vector<uint32_t> masks;   // bit fields
  // Raw pixel values, rows top to bottom as seen, `width` values a row.
  std::vector<uint32_t> pixels;
};

inline void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

inline int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

inline std::string Rows(const Picture& p) {
  const int h = p.height < 0 ? -p.height : p.height;
  const int stride = Stride(p.width, p.bits);
  std::string out(size_t(stride) * size_t(h), '\0');
  for (int y = 0; y < h; ++y) {
    // Bottom-up files store the bottom row first.
    const int fileRow = p.height < 0 ? y : h - 1 - y;
    uint8_t* row = reinterpret_cast<uint8_t*>(out.data()) + size_t(fileRow) * size_t(stride);
    for (int x = 0; x < p.width; ++x) {
      const uint32_t v = p.pixels.empty() ? 0 : p.pixels[size_t(y * p.width + x)];
      switch (p.bits) {
        case 1: row[x / 8] |= uint8_t((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= uint8_t((v & 0xF) << ((x % 2) ? 0 : 4)); break;
        default:
          for (int b = 0; b < p.bits / 8; ++b) row[x * (p.bits / 8) + b] = uint8_t(v >> (8 * b));
      }
    }
  }
  return out;
}

inline std::string Build(const Picture& p) {
  std::string header;
  if (p.core) {
    Put32(header, 12);
    Put16(header, uint32_t(p.width));
    Put16(header, uint32_t(p.height));
    Put16(header, 1);
    Put16(header, uint32_t(p.bits));
    for (uint32_t c : p.colors) {
      header += char(c & 0xFF);
      header += char((c >> 8) & 0xFF);
      header += char((c >> 16) & 0xFF);
    }
  } else {
    Put32(header, 40);
    Put32(header, uint32_t(p.width));
    Put32(header, uint32_t(p.height));
    Put16(header, 1);
    Put16(header, uint32_t(p.bits));
    Put32(header, p.compression);
    Put32(header, p.sizeImage);
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, p.clrUsed);
    Put32(header, 0);
    for (uint32_t m : p.masks) Put32(header, m);
    for (uint32_t c : p.colors) Put32(header, c);
  }
  const std::string rows = Rows(p);
  std::string file;
  if (p.fileHeader) {
    file += "BM";
    Put32(file, uint32_t(14 + header.size() + rows.size()));
    Put32(file, 0);
    Put32(file, uint32_t(14 + header.size()));
  }
  return file + header + rows;
}

inline std::string WriteTemp(const std::string& name, const std::string& bytes) {
  // Test cases run in parallel processes: each writes its own files.
  const auto path = std::filesystem::temp_directory_path() /
                    ("wg_bmp_" + std::to_string(::getpid()) + "_" + name + ".bmp");
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path.string();
}

}  // namespace bmp_test
