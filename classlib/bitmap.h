// The library's picture: a device-dependent bitmap made from a DIB (a .bmp
// file, a .bmp image in memory or a caller's DIB block), optionally tinted,
// recoloured by the two hooks, mirrored, flipped and scaled on the way.
#pragma once
#include "classlib/bitmap_ptr.h"
#include "windows.h"

class ktCDC;
class ktCFile;

class ktCBitmap {
 public:
  // Flags of the DIB conversion (only the low 16 bits count).
  enum Flags : int { kMirror = 1, kFlip = 2, kFilter = 4 };
  // "No colour" wherever a key or tint colour is asked for.
  static constexpr COLORREF kNoColor = 0x2000000;

  ktCBitmap() = default;
  // A blank bitmap compatible with the context.
  ktCBitmap(const ktCDC& dc, int width, int height);
  // The owner frees the handle with Delete(); destruction leaves it alone.
  virtual ~ktCBitmap() = default;
  ktCBitmap(const ktCBitmap&) = delete;
  ktCBitmap& operator=(const ktCBitmap&) = delete;

  // Hooks called with every DIB block that becomes a bitmap, after the tint
  // and before mirroring, flipping and scaling; they may change its colour
  // table and pixels. The base versions do nothing.
  virtual void FilterDib(BITMAPINFO* dib);
  virtual void AdjustDib(BITMAPINFO* dib);

  HBITMAP Handle() const { return handle_; }
  void CreateCompatible(HDC dc, int width, int height);
  // Width and height into out[0], out[1]; returns out.
  int* GetSize(int out[2]) const;

  void LoadFile(const char* path, int flags);
  // The part {left, top, right, bottom} of the picture file, mirrored and
  // flipped by the flags as a whole picture would be.
  void LoadFilePart(const char* path, RECT part, int flags);

  // While one of these lives on a thread, LoadFilePart there reads and
  // decodes each file once and cuts every later part of it from the kept
  // picture; the outermost one frees what was kept. Made around the
  // creation of many controls cut from the same strip pictures.
  class PartFiles {
   public:
    PartFiles();
    ~PartFiles();
    PartFiles(const PartFiles&) = delete;
    PartFiles& operator=(const PartFiles&) = delete;

   private:
    bool outermost_;
  };
  void CreateFromImage(const void* fileImage, COLORREF key, COLORREF tint);
  bool CopyFrom(int x, int y, HBITMAP source, const RECT* sourceRect);
  bool CopyFromKeyed(int x, int y, HBITMAP source, const RECT* sourceRect, COLORREF key);
  void Delete();

  // Reads a DIB from a stream at a .bmp file or at a bare header; the block
  // comes from malloc and the caller frees it. A header size other than 12
  // or 40 gives null; a damaged or compressed file throws ktCBitmapError 0
  // and nothing is ever read past the end of the stream.
  static BITMAPINFO* ReadDib(ktCFile& stream);
  HBITMAP CreateFromDib(BITMAPINFO* dib, UINT usage, int flags, COLORREF key, COLORREF tint, double scale);
  HBITMAP CreateSizedFromDib(BITMAPINFO* dib, const RECT* size, UINT usage, int flags);

 protected:
  HBITMAP handle_ = nullptr;
};
