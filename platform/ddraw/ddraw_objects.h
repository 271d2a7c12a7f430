// The objects behind the DirectDraw interfaces. One process-wide lock guards
// every object: calls are short, and none of them waits on another thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ddraw/pixel_format.h"
#include "platform/com/com_object.h"
#include "platform/testing/ddraw_testing.h"
#include "win/ddraw.h"

namespace plat::ddraw {

std::recursive_mutex& ObjectLock();

class Palette;
class Clipper;
class Surface;

using plat::com::ComObject;

class Palette final : public ComObject<IDirectDrawPalette> {
 public:
  explicit Palette(DWORD caps) : caps_(caps) {}
  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT GetCaps(LPDWORD caps) override;
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) override;
  HRESULT Initialize(LPDIRECTDRAW7 dd, DWORD flags, LPPALETTEENTRY entries) override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) override;

  int Size() const;
  // 0x00RRGGBB per entry, for converting indexed pixels.
  const uint32_t* Colours() const { return colours_; }

 private:
  DWORD caps_;
  uint32_t colours_[256] = {};
  BYTE flags_[256] = {};
};

class Clipper final : public ComObject<IDirectDrawClipper> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT GetHWnd(HWND* hwnd) override;
  HRESULT Initialize(LPDIRECTDRAW7 dd, DWORD flags) override;
  HRESULT IsClipListChanged(BOOL* changed) override;
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override;

  HWND Window() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// Pixel memory of an off-screen surface: rows of `pitch` bytes, DWORD-aligned
// as in a DIB, top-down. Surfaces keep it in a DIB section of their own
// format, so that GDI draws straight into it through the surface's DC.
struct PixelMemory {
  int width = 0, height = 0, pitch = 0;
  uint8_t* base = nullptr;
  std::vector<uint8_t> own;  // when no DIB section holds the pixels
  HBITMAP dib = nullptr;
  uint8_t* Row(int y) { return base + size_t(y) * size_t(pitch); }
  const uint8_t* Row(int y) const { return base + size_t(y) * size_t(pitch); }
  size_t Size() const { return size_t(pitch) * size_t(height); }
};
// Allocates the memory of a surface of `format` (a DIB section when GDI can
// make one); FreePixelMemory gives it back.
void AllocatePixelMemory(PixelMemory& memory, const PixelFormat& format, const uint32_t* palette, int width,
                         int height);
void FreePixelMemory(PixelMemory& memory);

class DirectDraw;

class Surface final : public ComObject<IDirectDrawSurface7> {
 public:
  Surface(DWORD caps, const PixelFormat& format, int width, int height);
  ~Surface() override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) override;
  HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) override;
  HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags) override;
  HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) override;
  HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) override;
  HRESULT GetCaps(LPDDSCAPS2 caps) override;
  HRESULT GetClipper(LPDIRECTDRAWCLIPPER* out) override;
  HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT GetDC(HDC* out) override;
  HRESULT GetPalette(LPDIRECTDRAWPALETTE* out) override;
  HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
  HRESULT IsLost() override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Restore() override;
  HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;
  HRESULT Unlock(LPRECT rect) override;
  HRESULT PageLock(DWORD flags) override;
  HRESULT PageUnlock(DWORD flags) override;

  bool IsPrimary() const { return caps_.dwCaps & DDSCAPS_PRIMARYSURFACE; }
  DWORD Caps() const { return caps_.dwCaps; }
  const PixelFormat& Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Lost() const { return lost_; }
  bool Busy() const { return !locks_.empty() || dc_ != nullptr; }
  void MarkLost() { lost_ = true; }
  PixelMemory& Memory() { return memory_; }
  const uint32_t* PaletteColours() const { return palette_ ? palette_->Colours() : nullptr; }
  Clipper* AttachedClipper() const { return clipper_; }
  bool SourceKey(DDCOLORKEY* key) const {
    if (hasSrcKey_) *key = srcKey_;
    return hasSrcKey_;
  }
  bool DestKey(DDCOLORKEY* key) const {
    if (hasDestKey_) *key = destKey_;
    return hasDestKey_;
  }
  // The owner object ends its surfaces' use of the display when it goes.
  void SetPrimaryOwner(DirectDraw* owner) { primaryOwner_ = owner; }

 private:
  HRESULT CheckUsable(Surface* source) const;
  HRESULT BltToWindow(const RECT& dest, Surface* source, const RECT& src, DWORD flags, LPDDBLTFX fx);

  DDSCAPS2 caps_ = {};
  PixelFormat format_;
  int width_, height_;
  PixelMemory memory_;
  bool lost_ = false;
  std::vector<RECT> locks_;
  HDC dc_ = nullptr;
  void* dcState_ = nullptr;
  bool hasSrcKey_ = false, hasDestKey_ = false;
  DDCOLORKEY srcKey_ = {}, destKey_ = {};
  Clipper* clipper_ = nullptr;
  Palette* palette_ = nullptr;
  DirectDraw* primaryOwner_ = nullptr;
};

class DirectDraw final : public ComObject<IDirectDraw7> {
 public:
  DirectDraw();
  ~DirectDraw() override;
  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer) override;
  HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* out, IUnknown* outer) override;
  HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out, IUnknown* outer) override;
  HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
  HRESULT Initialize(GUID* driver) override;
  HRESULT RestoreAllSurfaces() override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override;
  HRESULT TestCooperativeLevel() override;
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;

  void PrimaryGone() { primary_ = nullptr; }

 private:
  bool initialized_ = false;
  DWORD cooperative_ = 0;
  HWND window_ = nullptr;
  Surface* primary_ = nullptr;
};

// Every live surface, for restoring them all and for the tests' lost display.
void TrackSurface(Surface* s);
void UntrackSurface(Surface* s);
std::vector<Surface*> LiveSurfaces();

// The desktop's size in pixels, from the window system.
void DesktopSize(int* width, int* height);
// A picture on its way to the screen, produced row by row where it lands:
// `fill(context, out, x, y, count)` writes `count` 0x00RRGGBB pixels of
// picture row y from column x.
struct PictureRows {
  void (*fill)(void* context, uint32_t* out, int x, int y, int count);
  void* context;
};
// Records a primary write for the tests; false when they are not recording.
bool RecordWrite(HWND window, const RECT& screenDest, const PictureRows& picture);

// The display: its size and format (the window system's desktop).
struct DisplayMode {
  int width = 1280, height = 960;
  PixelFormat format;
};
DisplayMode CurrentDisplay();

// What the tests' hooks set and read, under ObjectLock().
struct HookState {
  struct Injection {
    FaultOp op;
    HRESULT result;
    int times;
    DWORD caps;
  };
  std::vector<Injection> injections;
  int calls[int(FaultOp::Count)] = {};
  std::vector<Surface*> surfaces;
  int displayBits = 32;
  int displayWidth = 0, displayHeight = 0;
  bool recordWrites = false;
  std::vector<testing::PrimaryWrite> writes;
};
HookState& Hooks();

// Fault injection (testing hooks): the result an operation must give now,
// or DD_OK. A matching SURFACELOST marks `surface` lost.
HRESULT InjectedResult(FaultOp op, Surface* surface, DWORD caps);
void CountCall(FaultOp op);

// The primary surface's output: writes the picture into the client area of
// `window`, `screenDest` in desktop coordinates, straight into the window's
// backing store. False when the window cannot take it (gone, hidden).
bool WriteToWindow(HWND window, const RECT& screenDest, const PictureRows& picture);

// Copies `src` of `source` onto `destFull` of `dest`, stretched, writing only
// inside `destClip`; keys are raw pixel ranges of the source and the
// destination formats.
struct BlitKeys {
  bool useSource = false, useDest = false;
  DDCOLORKEY source = {}, dest = {};
};
void CopyPixels(Surface& dest, const RECT& destFull, const RECT& destClip, Surface& source, const RECT& src,
                const BlitKeys& keys);
void FillPixels(Surface& dest, const RECT& rect, uint32_t value);
// The source rectangle stretched to `destW` x `destH`: `count` pixels of
// row `y` from column `x`, as 0x00RRGGBB.
void ToRgbRow(Surface& source, const RECT& src, int destW, int destH, int x, int y, int count, uint32_t* out);

// Surface device contexts.
HRESULT CreateSurfaceDC(Surface* surface, HDC* out, void** state);
void ReleaseSurfaceDC(Surface* surface, HDC dc, void* state);

}  // namespace plat::ddraw
