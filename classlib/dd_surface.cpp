/*
 * Keeps numbered pictures as DirectDraw surfaces or, without DirectDraw, as bitmaps, and refills
 * them from their source. Restore brings a lost surface back and then calls Reload, which reads
 * the .bmp file or archive entry named in the record into a temporary bitmap. That bitmap is
 * stretched onto the surface or, in the fall-back, becomes the record's own. CopyBitmapToSurface
 * and MatchSurfaceColor do the GDI and pixel work on a surface and are also usable without a
 * record.
 */
#include "classlib/dd_surface.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <cstdlib>

#include "classlib/bitmap.h"
#include "classlib/bitmap_error.h"
#include "classlib/direct_draw_error.h"
#include "classlib/flink_archive.h"

namespace {

// A .bmp image held in memory, read the way a file is, so that the checked
// DIB reader never goes past the end of an archive entry.
class ImageStream : public ktCFile {
 public:
  // The bytes are borrowed, not copied, so they must outlive the stream.
  ImageStream(const BYTE* data, size_t size) : data_(data), size_(size) {}
  DWORD Read(void* buffer, DWORD count) override {
    // A read near the end is cut short: with size 100, position 90 and count 40 it returns 10
    // bytes, and the next read returns 0. A position beyond the end also gives 0, without the
    // subtraction wrapping round.
    size_t n = pos_ < size_ ? std::min<size_t>(count, size_ - pos_) : 0;
    if (n) std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return DWORD(n);
  }
  void Write(const void*, DWORD) override { throw new ktCFileError(ktCFileError::kWrite, nullptr); }
  DWORD Seek(LONG offset, DWORD origin) override {
    int64_t base = origin == FILE_CURRENT ? int64_t(pos_) : origin == FILE_END ? int64_t(size_) : 0;
    // Signed 64-bit arithmetic lets a target before the start show up as negative. With size 100,
    // -10 from the end gives 90; a position past the end is accepted and later reads return
    // nothing.
    int64_t to = base + offset;
    if (to < 0) throw new ktCFileError(ktCFileError::kSeek, nullptr);
    pos_ = size_t(to);
    return DWORD(pos_);
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A bitmap made from a picture image of an archive entry.
class ktCImageBitmap : public ktCBitmap {
 public:
  void FromImage(const BYTE* image, size_t size) {
    ImageStream stream(image, size);
    BITMAPINFO* dib = ReadDib(stream);
    if (!dib) throw new ktCBitmapError(ktCBitmapError::kCreate);
    try {
      handle_ = CreateFromDib(dib, DIB_RGB_COLORS, 0, kNoColor, kNoColor, 1.0);
    } catch (...) {
      // The block is released with free on both the failing and the normal path.
      std::free(dib);
      throw;
    }
    std::free(dib);
  }
};

struct BitmapDeleter {
  void operator()(ktCBitmap* b) const {
    b->Delete();
    delete b;
  }
};
using BitmapPtr = std::unique_ptr<ktCBitmap, BitmapDeleter>;

// A bitmap of the picture the record names: its .bmp file, or its archive
// entry (an image of a .bmp file).
BitmapPtr LoadPicture(const ktCDDSurface& record) {
  // A negative entry number means that fileName is itself the .bmp file; otherwise it names the
  // archive.
  if (record.archiveEntry < 0) {
    BitmapPtr bitmap(new ktCBitmap());
    bitmap->LoadFile(record.fileName.c_str(), 0);
    return bitmap;
  }
  ktCFlinkArchive archive(record.fileName.c_str());
  BYTE* image = nullptr;
  int size = archive.ReadEntry(record.archiveEntry, &image);
  auto* bitmap = new ktCImageBitmap();
  // The bitmap gets its owner before FromImage runs, so an exception from there still frees it.
  BitmapPtr owned(bitmap);
  // A failed or empty read becomes a stream of length 0.
  bitmap->FromImage(size > 0 ? image : nullptr, size > 0 ? size_t(size) : 0);
  return owned;
}

}  // namespace

void DeleteDDBitmap(ktCBitmap*& bitmap) {
  if (!bitmap) return;
  bitmap->Delete();
  delete bitmap;
  bitmap = nullptr;
}

ktCDDSurface::~ktCDDSurface() { Release(); }

void ktCDDSurface::Release() {
  if (surface) surface->Release();
  surface = nullptr;
  DeleteDDBitmap(fallBackBitmap);
}

void ktCDDSurface::Restore() {
  if (!surface) return;
  if (FAILED(surface->Restore())) throw new ktCDirectDrawError(kDDErrorRestoreSurface);
  // Restoring gives a surface its memory back but not its picture, so that is loaded again.
  Reload();
}

void ktCDDSurface::Reload() {
  if (fileName.empty()) return;
  // The picture is loaded before the old bitmap is touched; if loading throws, the record keeps
  // what it had.
  BitmapPtr picture = LoadPicture(*this);
  if (surface) {
    CopyBitmapToSurface(surface, picture->Handle(), 0, 0, 0, 0);
  } else {
    DeleteDDBitmap(fallBackBitmap);
    fallBackBitmap = picture.release();
  }
}

void ktCDDSurface::SetColorKey(COLORREF key) {
  if (!surface) return;
  // DirectDraw compares raw pixel values, so the colour is first converted to the surface's own
  // format. Equal low and high values make the key a single colour.
  DWORD value = MatchSurfaceColor(surface, key);
  DDCOLORKEY ck = {value, value};
  if (FAILED(surface->SetColorKey(DDCKEY_SRCBLT, &ck))) throw new ktCDirectDrawError(kDDErrorCall);
}

HRESULT ktCDDSurface::Lock(const RECT* rect, DDSURFACEDESC2* desc) {
  if (!surface) return E_FAIL;
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  RECT r = rect ? *rect : RECT{};
  HRESULT hr;
  do {
    hr = surface->Lock(rect ? &r : nullptr, desc, 0, nullptr);
  } while (hr == DDERR_WASSTILLDRAWING);
  return hr;
}

void ktCDDSurface::Unlock() {
  if (surface) surface->Unlock(nullptr);
}

void CopyBitmapToSurface(IDirectDrawSurface7* surface, HBITMAP bitmap, int x, int y, int width, int height) {
  if (!surface || !bitmap) return;
  // A lost surface gives out no context, so it is restored first; a failure here shows up at GetDC
  // below.
  surface->Restore();
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  if (width == 0 || height == 0) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    if (width == 0) width = info.bmWidth;
    if (height == 0) height = info.bmHeight;
  }
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  // The surface's real size is the stretch target: a 32 x 32 bitmap on a 64 x 64 surface is
  // doubled in both directions.
  surface->GetSurfaceDesc(&desc);
  HDC target = nullptr;
  if (FAILED(surface->GetDC(&target)) || !target) {
    SelectObject(memory, previous);
    DeleteDC(memory);
    throw new ktCDirectDrawError(kDDErrorSurfaceDC);
  }
  StretchBlt(target, 0, 0, int(desc.dwWidth), int(desc.dwHeight), memory, x, y, width, height, SRCCOPY);
  // The surface stays locked while its context is out, so the context must go back before other
  // copies use it.
  surface->ReleaseDC(target);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

// Finds the pixel value by letting GDI write the colour at (0, 0) and reading the raw bits back,
// so no conversion per format is needed. On a 5-6-5 surface pure red reads as 0xF800. COLORREF(-1)
// writes nothing and returns the value of the pixel that is there.
DWORD MatchSurfaceColor(IDirectDrawSurface7* surface, COLORREF colour) {
  const bool probe = colour != COLORREF(-1);
  COLORREF remembered = 0;
  HDC dc = nullptr;
  if (probe && SUCCEEDED(surface->GetDC(&dc))) {
    remembered = GetPixel(dc, 0, 0);
    SetPixel(dc, 0, 0, colour);
    surface->ReleaseDC(dc);
  }
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  HRESULT hr;
  do {
    hr = surface->Lock(nullptr, &desc, 0, nullptr);
  } while (hr == DDERR_WASSTILLDRAWING);
  DWORD result = DWORD(-1);
  if (SUCCEEDED(hr)) {
    DWORD first = 0;
    std::memcpy(&first, desc.lpSurface, sizeof first);
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    // Four bytes are read whatever the pixel size; the masks drop the bits of neighbouring pixels
    // and any unused ones.
    result = first & (f.dwRBitMask | f.dwGBitMask | f.dwBBitMask);
    surface->Unlock(nullptr);
  }
  // The probe pixel goes back even when the lock failed.
  if (probe && SUCCEEDED(surface->GetDC(&dc))) {
    SetPixel(dc, 0, 0, remembered);
    surface->ReleaseDC(dc);
  }
  return result;
}
