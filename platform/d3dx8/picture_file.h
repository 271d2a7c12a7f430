// The layer's reader of picture files for textures: Windows bitmaps (core
// and info headers up to version 5; 1, 4 and 8 bits through a colour
// table, 16 and 32 bits plain or by bit fields, 24 bits; RLE4 and RLE8),
// decoded to 0xAARRGGBB rows from the top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win/d3dx8tex.h"

namespace plat::d3dx8 {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width * height, top row first
  bool hasAlpha = false;         // the file carries an alpha channel
  D3DFORMAT fileFormat = D3DFMT_UNKNOWN;
  D3DXIMAGE_FILEFORMAT fileType = D3DXIFF_BMP;
};

// Pictures larger than the largest texture on a side are refused.
constexpr int kMostPictureSide = 4096;

// False, with the reason in `error`, for anything that is not a whole
// picture of a kind the reader knows.
bool ReadPicture(const uint8_t* data, size_t size, Picture* out, std::string* error);
// The file's bytes through the layer's file system; false when it cannot
// be read.
bool ReadFileBytes(const char* path, std::vector<uint8_t>* out);

}  // namespace plat::d3dx8
