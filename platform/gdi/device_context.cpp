// Device contexts: memory DCs, DCs on shared surfaces, their state, object
// selection, coordinates and clipping.
#include "platform/gdi/objects.h"

namespace plat::gdi {

namespace {

// Takes the larger of the left and top sides and the smaller of the right and bottom ones.
// Rectangles that only touch do not overlap: (0, 0, 10, 10) and (10, 0, 20, 10) give left 10 and
// right 10, which becomes the zero rectangle, so no inverted rectangle gets out.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
  return r;
}

// Judges only the clip the program selected. A surface DC's base clip plays no part, so the result
// can be SIMPLEREGION although the visible area is more complex; GetClipBox measures that area
// instead.
int ClipComplexity(const DeviceContext& dc) {
  if (!dc.state.hasClip) return SIMPLEREGION;
  if (dc.state.clip.IsEmpty()) return NULLREGION;
  return dc.state.clip.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// The area a DC can draw into, in device coordinates, before its own clip.
Region DeviceArea(DeviceContext& dc) {
  // A memory DC's device coordinates are its bitmap's pixels, so neither an origin nor a lock is
  // involved.
  if (dc.memory()) {
    auto& b = dc.state.bitmap;
    return b ? Region(0, 0, b->width, b->height) : Region();
  }
  int w = 0, h = 0;
  if (dc.surface) {
    // The mutex is not recursive: calling this while a DrawTarget holds the same surface would
    // deadlock. It is held just long enough to read a consistent width and height.
    std::lock_guard<std::mutex> guard(dc.surface->lock);
    w = dc.surface->surface.width;
    h = dc.surface->surface.height;
  }
  Region area(0, 0, w, h);
  // The base clip is in surface coordinates, so it must be applied before the shift to device
  // coordinates. For a 640 x 480 surface with origin (100, 50) and no base clip the result is
  // (-100, -50, 540, 430).
  if (dc.hasBaseClip) area = area.Intersect(dc.baseClip);
  area.Offset(-dc.origin.x, -dc.origin.y);
  return area;
}

}  // namespace

// The type check is what makes the static cast valid. Callers hold the returned pointer for the
// whole call, so the context outlives a removal of its handle in the meantime.
std::shared_ptr<DeviceContext> FindDC(HDC dc) {
  auto object = FindObject(dc);
  if (!object || (object->type != OBJ_DC && object->type != OBJ_MEMDC)) return nullptr;
  return std::static_pointer_cast<DeviceContext>(object);
}

// ---- Drawing targets ----

DrawTarget::DrawTarget(DeviceContext& dc, bool lock) : dc_(dc) {
  // Memory DCs take no lock and leave offset_ alone, as their device coordinates are already those
  // of the view.
  if (dc.memory()) {
    if (dc.state.bitmap) view_ = dc.state.bitmap->View();
  } else if (dc.surface) {
    // The lock must be held before the pixel pointer and size are read, and lock_ keeps it for the
    // life of the target. DrawTargetPair passes false because it already owns the mutexes.
    if (lock) lock_ = std::unique_lock<std::mutex>(dc.surface->lock);
    Surface& s = dc.surface->surface;
    view_.bits = reinterpret_cast<uint8_t*>(s.pixels.data());
    // Surface pixels are 32 bits wide, so a row of 640 pixels spans 2560 bytes.
    view_.pitch = ptrdiff_t(s.width) * 4;
    view_.width = s.width;
    view_.height = s.height;
    view_.bpp = 32;
    offset_ = dc.origin;
  }
  const RECT bounds{0, 0, view_.width, view_.height};
  box_ = bounds;
  const bool base = !dc.memory() && dc.hasBaseClip;
  const bool own = dc.state.hasClip;
  // When each clip in force is a rectangle or empty, their intersection is a rectangle too. Then
  // box_ alone describes the visible area and no region needs building.
  if ((!base || dc.baseClip.IsRect() || dc.baseClip.IsEmpty()) && (!own || dc.state.clip.IsRect() || dc.state.clip.IsEmpty())) {
    if (base) box_ = dc.baseClip.IsEmpty() ? RECT{0, 0, 0, 0} : Intersect(box_, dc.baseClip.Box());
    if (own) {
      RECT c = dc.state.clip.Box();
      // An empty clip is given explicit zero bounds. Shifting them keeps the width at zero, so the
      // intersection below yields the zero rectangle.
      if (dc.state.clip.IsEmpty()) c = RECT{0, 0, 0, 0};
      // The program's clip is in device coordinates while box_ is in target coordinates. With
      // origin (100, 50), a clip of (0, 0, 20, 10) becomes (100, 50, 120, 60).
      c.left += offset_.x;
      c.right += offset_.x;
      c.top += offset_.y;
      c.bottom += offset_.y;
      box_ = Intersect(box_, c);
    }
    simpleClip_ = true;
    return;
  }
  // The general case builds the exact region in target coordinates. Starting from the bounds keeps
  // every later intersection within the pixels of the view.
  clip_ = Region(bounds);
  if (base) clip_ = clip_.Intersect(dc.baseClip);
  if (own) {
    // The shift is done on a copy, since the clip stored in the state has to stay in device
    // coordinates.
    Region c = dc.state.clip;
    c.Offset(offset_.x, offset_.y);
    clip_ = clip_.Intersect(c);
  }
  simpleClip_ = false;
  // Here box_ is only the bounding box of clip_; a point inside it may still be clipped away.
  box_ = clip_.IsEmpty() ? RECT{0, 0, 0, 0} : clip_.Box();
}

DrawTarget::~DrawTarget() = default;

// Palette references are resolved through the DC first, then the RGB value is converted to the
// pixel format of the view.
uint32_t DrawTarget::Raw(COLORREF color) const { return view_.FromRgb(ResolveColor(dc_, color)); }

DrawTargetPair::DrawTargetPair(DeviceContext& dst, DeviceContext& src) {
  // Only surface DCs have a mutex to take; a memory DC contributes a null pointer.
  std::mutex* a = (!dst.memory() && dst.surface) ? &dst.surface->lock : nullptr;
  std::mutex* b = (!src.memory() && src.surface) ? &src.surface->lock : nullptr;
  // Two DCs on one surface share one mutex, and locking it twice would deadlock. Two memory DCs
  // also land here, with both pointers null.
  if (a == b) b = nullptr;
  if (a && b) {
    // Taking both mutexes in one step avoids deadlock when one thread copies from surface A to B
    // while another copies from B to A. The adopt_lock wrappers then only take over the release.
    std::lock(*a, *b);
    lock1_ = std::unique_lock<std::mutex>(*a, std::adopt_lock);
    lock2_ = std::unique_lock<std::mutex>(*b, std::adopt_lock);
  } else if (a) {
    lock1_ = std::unique_lock<std::mutex>(*a);
  } else if (b) {
    lock1_ = std::unique_lock<std::mutex>(*b);
  }
  // The targets must not lock again, as this pair already holds what they need.
  this->dst = std::make_unique<DrawTarget>(dst, false);
  this->src = std::make_unique<DrawTarget>(src, false);
}

DrawTargetPair::~DrawTargetPair() {
  // The targets go first, while lock1_ and lock2_ are still held; those members are destroyed only
  // after this body.
  dst.reset();
  src.reset();
}

uint32_t ResolveColor(const DeviceContext& dc, COLORREF color) {
  // A top byte of 0x01 marks a palette index in the low 16 bits: 0x01000005 means entry 5. Without
  // a palette, or with an index past its end, the result is black.
  if ((color >> 24) == 0x01) {
    const auto& pal = dc.state.palette;
    const UINT index = color & 0xFFFF;
    if (pal && index < pal->entries.size()) {
      const PALETTEENTRY& e = pal->entries[index];
      // The result is 0x00RRGGBB, the reverse byte order of a COLORREF: red 0x10, green 0x20 and
      // blue 0x30 give 0x102030.
      return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
    }
    return 0;
  }
  // Plain and palette-relative (0x02bbggrr) colours: our devices are true colour.
  return RgbOf(color & 0xFFFFFF);
}

// The order of the tests matters: a DC brush takes its colour from the context, then a system
// colour index of zero or more is looked up at the time of use, and only otherwise does the
// brush's own colour count.
COLORREF BrushColor(const DeviceContext& dc, const BrushObject& brush) {
  if (brush.dcBrush) return dc.state.dcBrushColor;
  if (brush.sysColor >= 0) return GetSysColor(brush.sysColor);
  return brush.color;
}

// A DC pen follows the context's state, so SetDCPenColor takes effect without selecting the pen
// again.
COLORREF PenColor(const DeviceContext& dc, const PenObject& pen) { return pen.dcPen ? dc.state.dcPenColor : pen.color; }

// ---- Surface DCs ----

HDC CreateSurfaceDC(SharedSurfacePtr target, POINT origin, const Region* clip, HWND window) {
  auto dc = std::make_shared<DeviceContext>(OBJ_DC);
  dc->surface = std::move(target);
  dc->origin = origin;
  dc->window = window;
  // The clip is copied, so the caller keeps its region. A null pointer means no base clip, which
  // differs from an empty one that hides everything.
  if (clip) {
    dc->hasBaseClip = true;
    dc->baseClip = *clip;
  }
  InitDefaultState(dc->state);
  return static_cast<HDC>(AddObject(dc));
}

void DeleteSurfaceDC(HDC dc) {
  auto d = FindDC(dc);
  // A memory DC's handle is ignored here; those go through DeleteDC, which also releases their
  // bitmaps.
  if (d && !d->memory()) RemoveObject(dc);
}

// Replaces only the base clip. The program's own clip lives in the state, so neither side can
// widen what the other allows.
void SetSurfaceDCClip(HDC dc, const Region* clip) {
  auto d = FindDC(dc);
  if (!d || d->memory()) return;
  d->hasBaseClip = clip != nullptr;
  d->baseClip = clip ? *clip : Region();
}

// Only the surface and origin change. The program's clip is in device coordinates and moves along
// with the origin, but the base clip is in surface coordinates and stays put until
// SetSurfaceDCClip replaces it.
void SetSurfaceDCTarget(HDC dc, SharedSurfacePtr target, POINT origin) {
  auto d = FindDC(dc);
  if (!d || d->memory()) return;
  d->surface = std::move(target);
  d->origin = origin;
}

HWND WindowOfDC(HDC dc) {
  auto d = FindDC(dc);
  return d ? d->window : nullptr;
}

}  // namespace plat::gdi

using namespace plat::gdi;

// ---- Memory DCs and state ----

HDC WINAPI CreateCompatibleDC(HDC other) {
  // The other DC is only checked for validity; none of its state is carried over. Null is
  // accepted.
  if (other && !FindDC(other)) return nullptr;
  auto dc = std::make_shared<DeviceContext>(OBJ_MEMDC);
  InitDefaultState(dc->state);
  // Each new memory DC starts on the same default bitmap, which is therefore not marked with
  // selectedInto.
  dc->state.bitmap = DefaultBitmap();
  dc->state.bitmapHandle = DefaultBitmapHandle();
  return static_cast<HDC>(AddObject(dc));
}

BOOL WINAPI DeleteDC(HDC dc) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  // selectedInto is a plain pointer to the context. Left set, it would dangle after the deletion
  // and keep the bitmap from being selected elsewhere. The comparison spares a bitmap that another
  // DC has taken over since it was saved.
  auto release = [&](DCState& s) {
    if (s.bitmap && s.bitmap->selectedInto == d.get()) s.bitmap->selectedInto = nullptr;
  };
  release(d->state);
  for (DCState& s : d->saved) release(s);
  // Clearing the state drops the object references now, even if another caller still holds the
  // context.
  d->state = DCState();
  d->saved.clear();
  RemoveObject(dc);
  return TRUE;
}

int WINAPI SaveDC(HDC dc) {
  auto d = FindDC(dc);
  if (!d) return 0;
  // Saves a copy of the state. Surface, origin and base clip lie outside it, so a later RestoreDC
  // cannot bring back an outdated target.
  d->saved.push_back(d->state);
  return int(d->saved.size());
}

BOOL WINAPI RestoreDC(HDC dc, int saved) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  const int depth = int(d->saved.size());
  // Negative values count back from the newest level: at depth 3, -1 gives level 3 and -3 gives
  // level 1. Zero, and anything beyond the depth, is rejected below.
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth) return FALSE;
  // Copied rather than moved, because the bitmap check below can still fail and must then leave
  // the saved stack intact.
  DCState restored = d->saved[size_t(level - 1)];
  if (d->memory() && restored.bitmap != d->state.bitmap) {
    // The saved bitmap may have been selected into another DC since. This test comes before any
    // change, so a refusal leaves both contexts as they were.
    if (restored.bitmap && restored.bitmap->selectedInto && restored.bitmap->selectedInto != d.get()) return FALSE;
    if (d->state.bitmap && d->state.bitmap->selectedInto == d.get()) d->state.bitmap->selectedInto = nullptr;
    // The default bitmap is shared between memory DCs and must stay unmarked, or the next DC would
    // be refused it.
    if (restored.bitmap && restored.bitmap != DefaultBitmap()) restored.bitmap->selectedInto = d.get();
  }
  d->state = std::move(restored);
  // Discards the restored level and those above it: restoring level 2 of 3 leaves one saved state.
  d->saved.resize(size_t(level - 1));
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  auto d = FindDC(dc);
  auto o = FindObject(object);
  if (!d || !o) return nullptr;
  DCState& s = d->state;
  HGDIOBJ previous = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      previous = s.penHandle;
      // Pointer and handle are stored as a pair: the pointer keeps the object alive, and the
      // handle is what the next selection returns. They must change together.
      s.pen = std::static_pointer_cast<PenObject>(o);
      s.penHandle = object;
      return previous;
    case OBJ_BRUSH:
      previous = s.brushHandle;
      s.brush = std::static_pointer_cast<BrushObject>(o);
      s.brushHandle = object;
      return previous;
    case OBJ_FONT:
      previous = s.fontHandle;
      s.font = std::static_pointer_cast<FontObject>(o);
      s.fontHandle = object;
      return previous;
    case OBJ_BITMAP: {
      if (!d->memory()) return nullptr;
      auto bitmap = std::static_pointer_cast<BitmapObject>(o);
      // A bitmap belongs to one DC at a time. Selecting it again into the same DC is allowed.
      if (bitmap->selectedInto && bitmap->selectedInto != d.get()) return nullptr;
      previous = s.bitmapHandle;
      // The old mark is cleared before the new one is set. When the same bitmap is selected again,
      // the reverse order would leave it unmarked.
      if (s.bitmap && s.bitmap->selectedInto == d.get()) s.bitmap->selectedInto = nullptr;
      s.bitmap = bitmap;
      s.bitmapHandle = object;
      // Stock bitmaps stay unmarked so that several DCs can hold them at once.
      if (!bitmap->stock) bitmap->selectedInto = d.get();
      // A new bitmap resets the clip to its whole area.
      s.hasClip = false;
      s.clip.Clear();
      return previous;
    }
    case OBJ_REGION: {
      Region* r = RegionFromHandle(static_cast<HRGN>(object));
      s.hasClip = true;
      // The region is copied, so its handle may be deleted afterwards. Unlike the other cases,
      // this one returns the clip's complexity instead of a previous handle.
      s.clip = r ? *r : Region();
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(ClipComplexity(*d)));
    }
    default: return nullptr;
  }
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
  auto d = FindDC(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->state.penHandle;
    case OBJ_BRUSH: return d->state.brushHandle;
    case OBJ_FONT: return d->state.fontHandle;
    case OBJ_PAL: return d->state.paletteHandle;
    case OBJ_BITMAP: return d->memory() ? d->state.bitmapHandle : nullptr;
    default: return nullptr;
  }
}

namespace {

// A context's state field swapped for `value`, the old value returned; `fail`
// for an unknown context or a value the setter does not take.
template <typename T>
T SwapState(HDC dc, T DCState::*field, T value, T fail, bool valid = true) {
  auto d = FindDC(dc);
  // Nothing is written on failure. The setters work out `valid` from the requested value, so a
  // mode out of range leaves the old one in force.
  if (!d || !valid) return fail;
  const T old = d->state.*field;
  d->state.*field = value;
  return old;
}

template <typename T>
T ReadState(HDC dc, T DCState::*field, T fail) {
  auto d = FindDC(dc);
  return d ? d->state.*field : fail;
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) { return SwapState(dc, &DCState::textColor, color, CLR_INVALID); }
COLORREF WINAPI GetTextColor(HDC dc) { return ReadState(dc, &DCState::textColor, CLR_INVALID); }
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) { return SwapState(dc, &DCState::bkColor, color, CLR_INVALID); }
COLORREF WINAPI GetBkColor(HDC dc) { return ReadState(dc, &DCState::bkColor, CLR_INVALID); }
UINT WINAPI SetTextAlign(HDC dc, UINT align) { return SwapState(dc, &DCState::textAlign, align, UINT(GDI_ERROR)); }
UINT WINAPI GetTextAlign(HDC dc) { return ReadState(dc, &DCState::textAlign, UINT(GDI_ERROR)); }
int WINAPI SetBkMode(HDC dc, int mode) {
  return SwapState(dc, &DCState::bkMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}
int WINAPI GetBkMode(HDC dc) { return ReadState(dc, &DCState::bkMode, 0); }
int WINAPI SetROP2(HDC dc, int mode) {
  return SwapState(dc, &DCState::rop2, mode, 0, mode >= R2_BLACK && mode <= R2_WHITE);
}
int WINAPI GetROP2(HDC dc) { return ReadState(dc, &DCState::rop2, 0); }
int WINAPI SetStretchBltMode(HDC dc, int mode) {
  return SwapState(dc, &DCState::stretchMode, mode, 0, mode >= BLACKONWHITE && mode <= HALFTONE);
}
int WINAPI GetStretchBltMode(HDC dc) { return ReadState(dc, &DCState::stretchMode, 0); }
int WINAPI SetPolyFillMode(HDC dc, int mode) {
  return SwapState(dc, &DCState::polyFillMode, mode, 0, mode == ALTERNATE || mode == WINDING);
}
int WINAPI GetPolyFillMode(HDC dc) { return ReadState(dc, &DCState::polyFillMode, 0); }
int WINAPI SetTextCharacterExtra(HDC dc, int extra) {
  // Zero and small negative spacings are legitimate old values, so failure needs a value far
  // outside them.
  return SwapState(dc, &DCState::charExtra, extra, int(0x80000000));
}
COLORREF WINAPI SetDCBrushColor(HDC dc, COLORREF color) {
  return SwapState(dc, &DCState::dcBrushColor, color, CLR_INVALID);
}
COLORREF WINAPI SetDCPenColor(HDC dc, COLORREF color) { return SwapState(dc, &DCState::dcPenColor, color, CLR_INVALID); }

int WINAPI SetMapMode(HDC dc, int mode) {
  // Only the pixel mapping exists; the programs never change it.
  return FindDC(dc) && mode == MM_TEXT ? MM_TEXT : 0;
}
int WINAPI GetMapMode(HDC dc) { return FindDC(dc) ? MM_TEXT : 0; }

// Defines a setter and a getter for one origin. The old value is stored before the field is
// overwritten; `old` may be null, whereas the getter fails without a place to write.
#define ORIGIN_FUNCS(Name, field)                                   \
  BOOL WINAPI Set##Name##OrgEx(HDC dc, int x, int y, LPPOINT old) { \
    auto d = FindDC(dc);                                            \
    if (!d) return FALSE;                                           \
    if (old) *old = d->state.field;                                 \
    d->state.field = POINT{x, y};                                   \
    return TRUE;                                                    \
  }                                                                 \
  BOOL WINAPI Get##Name##OrgEx(HDC dc, LPPOINT point) {             \
    auto d = FindDC(dc);                                            \
    if (!d || !point) return FALSE;                                 \
    *point = d->state.field;                                        \
    return TRUE;                                                    \
  }
ORIGIN_FUNCS(Viewport, viewportOrg)
ORIGIN_FUNCS(Window, windowOrg)
#undef ORIGIN_FUNCS

BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.viewportOrg;
  d->state.viewportOrg.x += dx;
  d->state.viewportOrg.y += dy;
  return TRUE;
}

BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.brushOrg;
  d->state.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count) {
  auto d = FindDC(dc);
  // A null array is an error only when there are points to convert; a count of zero or less
  // succeeds without doing anything.
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = POINT{d->DevX(points[i].x), d->DevY(points[i].y)};
  return TRUE;
}

BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count) {
  auto d = FindDC(dc);
  if (!d || (!points && count > 0)) return FALSE;
  // Undoes the mapping by subtracting the viewport origin and adding the window origin. With
  // viewport x 10 and window x 4, dx is 6 and device x 20 becomes logical x 14.
  const int dx = d->state.viewportOrg.x - d->state.windowOrg.x;
  const int dy = d->state.viewportOrg.y - d->state.windowOrg.y;
  for (int i = 0; i < count; ++i) points[i] = POINT{points[i].x - dx, points[i].y - dy};
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
  // A null or unknown DC is not an error here: the answers are then those of a 32-bit screen.
  auto d = dc ? FindDC(dc) : nullptr;
  const bool monoMemory = d && d->memory() && d->state.bitmap && d->state.bitmap->mono;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES: return screenWidth;
    case VERTRES:
    case DESKTOPVERTRES: return screenHeight;
    // Multiplying before dividing keeps the precision: 1920 * 254 / 960 gives 508 millimetres.
    case HORZSIZE: return screenWidth * 254 / 960;  // millimetres at 96 dots per inch
    case VERTSIZE: return screenHeight * 254 / 960;
    case BITSPIXEL: return monoMemory ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return monoMemory ? 2 : -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default: return 0;
  }
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

// ---- Clipping ----

int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  auto d = FindDC(dc);
  if (!d) return ERROR;
  DCState& s = d->state;
  if (!region) {
    // A null region can only mean removing the clip, so the combining modes reject it.
    if (mode != RGN_COPY) return ERROR;
    s.hasClip = false;
    s.clip.Clear();
    return SIMPLEREGION;
  }
  Region* r = RegionFromHandle(region);
  if (!r) return ERROR;
  if (mode == RGN_COPY) {
    // The region is taken as device coordinates, without the viewport and window origins that
    // IntersectClipRect applies to its arguments.
    s.clip = *r;
    s.hasClip = true;
    return ClipComplexity(*d);
  }
  // With no clip selected, combining starts from the whole drawable area, so RGN_DIFF has
  // something to cut from: a 100 x 100 area minus (0, 0, 100, 20) leaves (0, 20, 100, 100).
  Region current = s.hasClip ? s.clip : DeviceArea(*d);
  switch (mode) {
    case RGN_AND: s.clip = current.Intersect(*r); break;
    case RGN_OR: s.clip = current.Union(*r); break;
    case RGN_XOR: s.clip = current.Xor(*r); break;
    case RGN_DIFF: s.clip = current.Subtract(*r); break;
    // Returns before hasClip is set, so an unknown mode changes nothing.
    default: return ERROR;
  }
  s.hasClip = true;
  return ClipComplexity(*d);
}

int WINAPI SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDC(dc);
  if (!d) return ERROR;
  DCState& s = d->state;
  // The arguments are logical, but the clip is stored in device coordinates. Moving an origin
  // later therefore does not move the clip.
  Region rect(d->DevX(left), d->DevY(top), d->DevX(right), d->DevY(bottom));
  s.clip = s.hasClip ? s.clip.Intersect(rect) : DeviceArea(*d).Intersect(rect);
  s.hasClip = true;
  return ClipComplexity(*d);
}

int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDC(dc);
  if (!d) return ERROR;
  DCState& s = d->state;
  Region rect(d->DevX(left), d->DevY(top), d->DevX(right), d->DevY(bottom));
  // Without a selected clip the excluded rectangle is cut from the drawable area, which turns "no
  // clip" into an explicit one.
  s.clip = (s.hasClip ? s.clip : DeviceArea(*d)).Subtract(rect);
  s.hasClip = true;
  return ClipComplexity(*d);
}

int WINAPI GetClipBox(HDC dc, LPRECT rect) {
  auto d = FindDC(dc);
  if (!d || !rect) return ERROR;
  // Combines the drawable area, base clip included, with the program's clip, so the box covers
  // only what drawing can reach.
  Region visible = DeviceArea(*d);
  if (d->state.hasClip) visible = visible.Intersect(d->state.clip);
  RECT box = visible.IsEmpty() ? RECT{0, 0, 0, 0} : visible.Box();
  // The box is converted back to logical coordinates, the same way as in DPtoLP.
  const int dx = d->state.viewportOrg.x - d->state.windowOrg.x;
  const int dy = d->state.viewportOrg.y - d->state.windowOrg.y;
  *rect = RECT{box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
  if (visible.IsEmpty()) return NULLREGION;
  return visible.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

int WINAPI GetClipRgn(HDC dc, HRGN region) {
  auto d = FindDC(dc);
  Region* r = RegionFromHandle(region);
  if (!d || !r) return -1;
  // Without a selected clip the caller's region is left untouched, and the base clip is not
  // reported.
  if (!d->state.hasClip) return 0;
  *r = d->state.clip;
  return 1;
}

BOOL WINAPI PtVisible(HDC dc, int x, int y) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  // The target locks a surface DC's surface until the function returns, and it maps the logical
  // point to target coordinates before the clip test.
  DrawTarget t(*d);
  return t.valid() && t.Visible(t.X(x), t.Y(y));
}

BOOL WINAPI RectVisible(HDC dc, const RECT* rect) {
  auto d = FindDC(dc);
  if (!d || !rect) return FALSE;
  DrawTarget t(*d);
  bool any = false;
  // The callback runs for visible parts of the rectangle, so a single call is enough to prove that
  // some of it shows.
  t.ForEachVisible(RECT{t.X(rect->left), t.Y(rect->top), t.X(rect->right), t.Y(rect->bottom)},
                   [&](const RECT&) { any = true; });
  return any;
}
