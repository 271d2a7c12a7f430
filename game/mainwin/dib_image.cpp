#include "game/mainwin/dib_image.h"

#include <cstring>

#include "classlib/bitmap_error.h"
#include "game/state/game.h"

namespace {

int Stride(int width, int bits) { return ((bits * width + 31) / 32) * 4; }

}  // namespace

NRXCDibImage::~NRXCDibImage() {
  if (dc_) {
    if (oldBitmap_) SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

void NRXCDibImage::CreateFromPackedDib(const uint8_t* data, size_t size) {
  if (!data || !NRXCGame::IsUsableDib(data, size)) throw new ktCBitmapError(0);
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof header);
  const int bits = header.biBitCount;
  const size_t tableBytes = bits <= 8 ? 1024 : 0;
  const int rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  const size_t imageBytes = size_t(Stride(header.biWidth, bits)) * size_t(rows);
  header.biSizeImage = DWORD(imageBytes);
  header.biClrUsed = bits <= 8 ? 256 : 0;
  header.biCompression = BI_RGB;
  header_.assign(sizeof header + tableBytes, 0);
  std::memcpy(header_.data(), &header, sizeof header);
  if (tableBytes) std::memcpy(header_.data() + sizeof header, data + 40, tableBytes);
  HDC screen = GetDC(nullptr);
  void* bits_out = nullptr;
  HBITMAP made =
      CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(header_.data()), DIB_RGB_COLORS, &bits_out, nullptr, 0);
  HDC dc = made ? CreateCompatibleDC(screen) : nullptr;
  ReleaseDC(nullptr, screen);
  if (!made || !bits_out || !dc) {
    if (made) DeleteObject(made);
    if (dc) DeleteDC(dc);
    throw new ktCBitmapError(0);
  }
  std::memcpy(bits_out, data + 40 + tableBytes, imageBytes);
  bitmap_ = made;
  bits_ = bits_out;
  dc_ = dc;
  oldBitmap_ = SelectObject(dc_, bitmap_);
  width_ = header.biWidth;
  height_ = rows;
  bitCount_ = bits;
}

std::vector<uint8_t> NRXCDibImage::ExportPackedDib() const {
  if (!bits_) return {};
  const size_t imageBytes = size_t(Stride(width_, bitCount_)) * size_t(height_);
  std::vector<uint8_t> out(header_.size() + imageBytes);
  std::memcpy(out.data(), header_.data(), header_.size());
  reinterpret_cast<BITMAPINFOHEADER*>(out.data())->biPlanes = 1;
  std::memcpy(out.data() + header_.size(), bits_, imageBytes);
  return out;
}
