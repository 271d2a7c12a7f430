// The GDI objects behind the handles: bitmaps, pens, brushes, palettes, fonts
// and device contexts.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixels.h"

namespace plat::gdi {

struct DeviceContext;

// Bitmap memory taken zeroed from the system (calloc) and not cleared again:
// a large bitmap costs no memory until it is drawn into. Elements made
// without a value are left as the fresh memory has them, so only a newly
// allocated buffer may grow that way.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const ZeroedAllocator<U>&) const { return true; }
};
using PixelStorage = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  int width = 0;
  int height = 0;
  int bpp = 32;
  bool dib = false;       // a DIB section: keeps its format, colour table and addressable bits
  bool mono = false;      // a monochrome device bitmap
  bool bottomUp = false;  // DIB sections with a positive height
  int stride = 0;         // bytes per row in memory (4-byte aligned)
  PixelStorage storage;
  std::vector<RGBQUAD> colors;                          // 1, 4 and 8 bits
  uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};  // 16 and 32 bits
  BITMAPINFOHEADER header{};                           // what a DIB section was made from
  DeviceContext* selectedInto = nullptr;               // a bitmap is in at most one DC

  // Sets size and format and allocates zeroed memory; false when too large.
  bool Allocate(int w, int h, int bits);
  PixelView View();
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: takes the DC's pen colour
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;  // DC_BRUSH: takes the DC's brush colour
  int sysColor = -1;     // a system-colour brush follows its colour
  std::shared_ptr<BitmapObject> pattern;  // a copy of the pattern bitmap
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONTA logfont{};
};

struct DCState {
  HGDIOBJ penHandle = nullptr, brushHandle = nullptr, fontHandle = nullptr, paletteHandle = nullptr;
  HGDIOBJ bitmapHandle = nullptr;
  std::shared_ptr<PenObject> pen;
  std::shared_ptr<BrushObject> brush;
  std::shared_ptr<FontObject> font;
  std::shared_ptr<PaletteObject> palette;
  std::shared_ptr<BitmapObject> bitmap;  // memory DCs
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  POINT current{0, 0};
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates
};

struct DeviceContext : GdiObject {
  explicit DeviceContext(DWORD type) : GdiObject(type) {}
  bool memory() const { return type == OBJ_MEMDC; }

  // Surface DCs.
  SharedSurfacePtr surface;
  POINT origin{0, 0};
  bool hasBaseClip = false;
  Region baseClip;  // surface coordinates
  HWND window = nullptr;

  DCState state;
  std::vector<DCState> saved;

  // Logical -> device coordinates.
  int DevX(int x) const { return x - state.windowOrg.x + state.viewportOrg.x; }
  int DevY(int y) const { return y - state.windowOrg.y + state.viewportOrg.y; }
  // Device -> target pixel coordinates (the surface's or the bitmap's).
  POINT TargetOffset() const { return memory() ? POINT{0, 0} : origin; }
};

// Locks and describes what a DC draws into: pixels and the clip in target
// coordinates. Surface DCs hold the surface's lock while it lives.
class DrawTarget {
 public:
  explicit DrawTarget(DeviceContext& dc, bool lock = true);
  // The pixel box of the clip (empty when nothing is visible).
  const RECT& box() const { return box_; }
  bool simpleClip() const { return simpleClip_; }
  // Visits the visible parts of a rectangle of target pixels.
  template <class F>
  void ForEachVisible(const RECT& r, F&& f) const {
    if (simpleClip_) {
      RECT c{std::max(r.left, box_.left), std::max(r.top, box_.top), std::min(r.right, box_.right),
             std::min(r.bottom, box_.bottom)};
      if (c.left < c.right && c.top < c.bottom) f(c);
    } else {
      clip_.ForEachRectIn(r, f);
    }
  }
  ~DrawTarget();
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;

  bool valid() const { return view_.bits != nullptr && view_.width > 0 && view_.height > 0; }
  const PixelView& view() const { return view_; }
  const Region& clip() const { return clip_; }
  bool Visible(int x, int y) const {
    if (simpleClip_) return x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom;
    return clip_.Contains(x, y);
  }
  // Logical point -> target pixel.
  int X(int x) const { return dc_.DevX(x) + offset_.x; }
  int Y(int y) const { return dc_.DevY(y) + offset_.y; }
  DeviceContext& dc() const { return dc_; }
  // A COLORREF (plain, palette-relative or palette index) as a raw pixel of the target.
  uint32_t Raw(COLORREF color) const;

 private:
  DeviceContext& dc_;
  std::unique_lock<std::mutex> lock_;
  PixelView view_;
  Region clip_;
  RECT box_{};
  bool simpleClip_ = true;
  POINT offset_{0, 0};
};

// Every DC of a blit between two DCs locked once (the same surface may be both).
class DrawTargetPair {
 public:
  DrawTargetPair(DeviceContext& dst, DeviceContext& src);
  ~DrawTargetPair();
  std::unique_ptr<DrawTarget> dst, src;

 private:
  std::unique_lock<std::mutex> lock1_, lock2_;
};

std::shared_ptr<DeviceContext> FindDC(HDC dc);
// A COLORREF as 0x00RRGGBB, resolving palette indexes through the DC's palette.
uint32_t ResolveColor(const DeviceContext& dc, COLORREF color);
// Colour of a brush for this DC (solid, DC and system-colour brushes).
COLORREF BrushColor(const DeviceContext& dc, const BrushObject& brush);
COLORREF PenColor(const DeviceContext& dc, const PenObject& pen);

// Stock and default objects.
std::shared_ptr<BitmapObject> DefaultBitmap();
HGDIOBJ DefaultBitmapHandle();
void InitDefaultState(DCState& state);

// Fills a rectangle of target pixels (already clipped by the caller's box)
// with a brush under a raster operation of pattern and destination.
void FillWithBrush(DrawTarget& t, const RECT& targetRect, const BrushObject& brush, uint8_t rop3);

}  // namespace plat::gdi
