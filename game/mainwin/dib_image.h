// One DIB section with its memory DC: the map view's background picture,
// made from and exported to a packed DIB (40-byte header, a 256-entry
// colour table for 8 bits or less, the pixel rows).
#pragma once
#include <cstdint>
#include <vector>

#include "windows.h"

class NRXCDibImage {
 public:
  NRXCDibImage() = default;
  ~NRXCDibImage();
  NRXCDibImage(const NRXCDibImage&) = delete;
  NRXCDibImage& operator=(const NRXCDibImage&) = delete;

  // Throws ktCBitmapError* code 0 when the block is no usable DIB or the
  // section cannot be made.
  void CreateFromPackedDib(const uint8_t* data, size_t size);
  std::vector<uint8_t> ExportPackedDib() const;

  HDC DC() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HDC dc_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int bitCount_ = 0;
  std::vector<uint8_t> header_;  // header and colour table as made
};
