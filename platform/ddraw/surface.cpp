/*
 * Implements the DirectDraw surface: blits, locks, device contexts, colour keys, and loss and
 * restore. Off-screen surfaces own pixel memory, while the primary has none and passes its blits
 * on as rows of colours to a test recording or a window. Methods that change or read shared state
 * hold the object lock, and those that tests can make fail count the call and ask for an injected
 * result before doing the work. Locks, an open DC and the lost flag together decide whether the
 * pixels may be touched.
 */
#include <algorithm>
#include <cstring>

#include "ddraw/ddraw_objects.h"

namespace plat::ddraw {

namespace {

RECT Whole(const Surface& s) { return {0, 0, s.Width(), s.Height()}; }

// An inverted rectangle counts as empty too, which Blt relies on after Intersect.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Inside(const RECT& r, const RECT& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Right and bottom edges are exclusive, so rectangles that only touch, such as columns 0 to 10 and
// 10 to 20, do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Rectangles that do not meet give an inverted result, to be tested with Empty before use.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// After a loss the old pixels are gone; a recognisable pattern shows a
// caller that forgot to refill.
constexpr uint8_t kLostPattern = 0xA5;

}  // namespace

Surface::Surface(DWORD caps, const PixelFormat& format, int width, int height)
    : format_(format), width_(width), height_(height) {
  caps_.dwCaps = caps;
  // The primary gets no memory, which is why Lock and GetDC refuse it and Blt takes another path
  // for it.
  if (!IsPrimary()) {
    AllocatePixelMemory(memory_, format, nullptr, width, height);
  }
  TrackSurface(this);
}

Surface::~Surface() {
  std::lock_guard hold(ObjectLock());
  // The DC goes before the memory: the DIB section is still selected into it, and GDI does not
  // delete a bitmap that is selected into a DC.
  if (dc_) ReleaseSurfaceDC(this, dc_, dcState_);
  if (clipper_) clipper_->Release();
  if (palette_) palette_->Release();
  if (primaryOwner_) primaryOwner_->PrimaryGone();
  FreePixelMemory(memory_);
  UntrackSurface(this);
}

HRESULT Surface::QueryInterface(REFIID iid, void** out) { return AnswerQuery(iid, out, {&IID_IDirectDrawSurface7}); }

// A loss is reported ahead of a busy state, so the caller learns to restore first. The source may
// be null, as it is for colour fills.
HRESULT Surface::CheckUsable(Surface* source) const {
  if (lost_ || (source && source->lost_)) return DDERR_SURFACELOST;
  if (Busy() || (source && source->Busy())) return DDERR_SURFACEBUSY;
  return DD_OK;
}

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 sourceInterface, LPRECT sourceRect, DWORD flags,
                     LPDDBLTFX fx) {
  std::lock_guard hold(ObjectLock());
  // Counted before the injected result is asked for, so calls that a test makes fail are counted
  // as well. The lock is already held here and both helpers take it again, so it has to be
  // recursive.
  CountCall(FaultOp::Blt);
  if (HRESULT hr = InjectedResult(FaultOp::Blt, this, caps_.dwCaps)) return hr;
  Surface* source = static_cast<Surface*>(sourceInterface);
  const bool fill = flags & DDBLT_COLORFILL;
  if (fill && !fx) return DDERR_INVALIDPARAMS;
  if (!fill && !source) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = CheckUsable(fill ? nullptr : source)) return hr;
  // The primary has no pixels in memory to read from.
  if (source && source->IsPrimary() && !fill) return DDERR_UNSUPPORTED;

  RECT src = {};
  if (!fill) {
    src = sourceRect ? *sourceRect : Whole(*source);
    if (Empty(src) || !Inside(src, Whole(*source))) return DDERR_INVALIDRECT;
  }
  RECT dest = destRect ? *destRect : Whole(*this);
  if (Empty(dest)) return DDERR_INVALIDRECT;
  // The rectangle is in screen coordinates here and is not checked against the surface's size; the
  // window's DC does the clipping.
  if (IsPrimary()) return BltToWindow(dest, fill ? nullptr : source, src, flags, fx);

  // With a clipper the destination may stick out and is cut: columns -10 to 90 on a surface 50
  // wide draw 0 to 50, and one wholly outside succeeds without drawing. Without a clipper,
  // sticking out is an error. CopyPixels gets dest as well as clip, because the cut rectangle
  // alone no longer tells how source and destination correspond.
  RECT clip = dest;
  if (clipper_) {
    clip = Intersect(dest, Whole(*this));
    if (Empty(clip)) return DD_OK;
  } else if (!Inside(dest, Whole(*this))) {
    return DDERR_INVALIDRECT;
  }
  if (fill) {
    FillPixels(*this, clip, fx->dwFillColor);
    return DD_OK;
  }
  BlitKeys keys;
  if (flags & DDBLT_KEYSRCOVERRIDE) {
    keys.useSource = true;
    keys.source = fx ? fx->ddckSrcColorkey : DDCOLORKEY{};
    if (!fx) return DDERR_INVALIDPARAMS;
  } else if (flags & DDBLT_KEYSRC) {
    // If the source has no key set, useSource stays false and the copy is a plain one.
    keys.useSource = source->SourceKey(&keys.source);
  }
  if (flags & DDBLT_KEYDESTOVERRIDE) {
    if (!fx) return DDERR_INVALIDPARAMS;
    keys.useDest = true;
    keys.dest = fx->ddckDestColorkey;
  } else if (flags & DDBLT_KEYDEST) {
    keys.useDest = DestKey(&keys.dest);
  }
  CopyPixels(*this, dest, clip, *source, src, keys);
  return DD_OK;
}

// Describes the picture as a callback that produces any run of a row on demand, so no full copy is
// built here. The Picture lives in this stack frame, so the callback must not be kept after the
// call returns.
HRESULT Surface::BltToWindow(const RECT& dest, Surface* source, const RECT& src, DWORD, LPDDBLTFX fx) {
  struct Picture {
    Surface* source;
    RECT src;
    int width, height;
    uint32_t fill;
  } picture{source, src, dest.right - dest.left, dest.bottom - dest.top, 0};
  PictureRows rows{};
  rows.context = &picture;
  if (!source) {
    // The fill colour is a pixel value in this surface's format, or a palette index, while the
    // rows carry 0x00RRGGBB.
    picture.fill = PixelCodec(format_, PaletteColours()).ToRgb(fx->dwFillColor);
    rows.fill = [](void* c, uint32_t* out, int, int, int count) {
      std::fill(out, out + count, static_cast<Picture*>(c)->fill);
    };
  } else {
    rows.fill = [](void* c, uint32_t* out, int x, int y, int count) {
      auto* p = static_cast<Picture*>(c);
      ToRgbRow(*p->source, p->src, p->width, p->height, x, y, count, out);
    };
  }
  HWND window = clipper_ ? clipper_->Window() : nullptr;
  // A recorded write does not reach the window. The blit reports success even when there is no
  // window to draw in.
  if (!RecordWrite(window, dest, rows)) WriteToWindow(window, dest, rows);
  return DD_OK;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 sourceInterface, LPRECT sourceRect, DWORD flags) {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::BltFast);
  if (HRESULT hr = InjectedResult(FaultOp::BltFast, this, caps_.dwCaps)) return hr;
  Surface* source = static_cast<Surface*>(sourceInterface);
  if (!source) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = CheckUsable(source)) return hr;
  // BltFast does no clipping, so a surface with a clipper is refused rather than drawn without it.
  if (clipper_ || source->IsPrimary()) return DDERR_UNSUPPORTED;
  RECT src = sourceRect ? *sourceRect : Whole(*source);
  if (Empty(src) || !Inside(src, Whole(*source))) return DDERR_INVALIDRECT;
  // Compared as unsigned before the casts below: 0xFFFFFFF0 is refused here instead of turning
  // into -16. The limit also keeps the additions for dest small.
  if (x > DWORD(width_) || y > DWORD(height_)) return DDERR_INVALIDRECT;
  RECT dest = {LONG(x), LONG(y), LONG(x) + (src.right - src.left), LONG(y) + (src.bottom - src.top)};
  if (!Inside(dest, Whole(*this))) return DDERR_INVALIDRECT;
  if (IsPrimary()) return BltToWindow(dest, source, src, 0, nullptr);
  BlitKeys keys;
  if (flags & DDBLTFAST_SRCCOLORKEY) keys.useSource = source->SourceKey(&keys.source);
  if (flags & DDBLTFAST_DESTCOLORKEY) keys.useDest = DestKey(&keys.dest);
  CopyPixels(*this, dest, dest, *source, src, keys);
  return DD_OK;
}

// There are no flip chains: attaching is refused and GetAttachedSurface finds nothing, so there is
// never a back buffer to show.
HRESULT Surface::Flip(LPDIRECTDRAWSURFACE7, DWORD) { return DDERR_NOTFLIPPABLE; }

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE7) { return DDERR_CANNOTATTACHSURFACE; }

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  return DDERR_NOTFOUND;
}

HRESULT Surface::GetCaps(LPDDSCAPS2 caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = caps_;
  return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  *out = clipper_;
  if (!clipper_) return DDERR_NOCLIPPERATTACHED;
  // The caller receives a reference of its own and must release it.
  clipper_->AddRef();
  return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper) {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::SetClipper);
  if (HRESULT hr = InjectedResult(FaultOp::SetClipper, this, caps_.dwCaps)) return hr;
  Clipper* next = static_cast<Clipper*>(clipper);
  // The new clipper is referenced before the old one is released; setting the same one again could
  // otherwise destroy it in between. Null just detaches.
  if (next) next->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = next;
  return DD_OK;
}

HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  *out = palette_;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  return DD_OK;
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE palette) {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::SetPalette);
  if (HRESULT hr = InjectedResult(FaultOp::SetPalette, this, caps_.dwCaps)) return hr;
  if (lost_) return DDERR_SURFACELOST;
  if (!format_.Palettized()) return DDERR_NOTPALETTIZED;
  Palette* next = static_cast<Palette*>(palette);
  if (next) next->AddRef();
  if (palette_) palette_->Release();
  palette_ = next;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (!key) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  if (flags == DDCKEY_SRCBLT) return SourceKey(key) ? DD_OK : DDERR_NOCOLORKEY;
  if (flags == DDCKEY_DESTBLT) return DestKey(key) ? DD_OK : DDERR_NOCOLORKEY;
  return DDERR_INVALIDPARAMS;
}

// A null key removes the one that was set. Without DDCKEY_COLORSPACE only the low value counts: a
// key of 5 to 9 is stored as 5 to 5.
HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::SetColorKey);
  if (HRESULT hr = InjectedResult(FaultOp::SetColorKey, this, caps_.dwCaps)) return hr;
  if (lost_) return DDERR_SURFACELOST;
  DDCOLORKEY k = {};
  if (key) {
    k = *key;
    if (!(flags & DDCKEY_COLORSPACE)) k.dwColorSpaceHighValue = k.dwColorSpaceLowValue;
  }
  switch (flags & ~DWORD(DDCKEY_COLORSPACE)) {
    case DDCKEY_SRCBLT:
      hasSrcKey_ = key != nullptr;
      srcKey_ = k;
      return DD_OK;
    case DDCKEY_DESTBLT:
      hasDestKey_ = key != nullptr;
      destKey_ = k;
      return DD_OK;
    case DDCKEY_SRCOVERLAY:
    case DDCKEY_DESTOVERLAY:
      return DDERR_UNSUPPORTED;
    default:
      return DDERR_INVALIDPARAMS;
  }
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
  if (!format) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::GetPixelFormat);
  if (HRESULT hr = InjectedResult(FaultOp::GetPixelFormat, this, caps_.dwCaps)) return hr;
  format_.ToDD(format);
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::GetSurfaceDesc);
  if (HRESULT hr = InjectedResult(FaultOp::GetSurfaceDesc, this, caps_.dwCaps)) return hr;
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc->dwWidth = DWORD(width_);
  desc->dwHeight = DWORD(height_);
  // The primary has no memory, so neither the pitch nor its flag is reported.
  if (!IsPrimary()) {
    desc->dwFlags |= DDSD_PITCH;
    desc->lPitch = memory_.pitch;
  }
  if (hasSrcKey_) desc->dwFlags |= DDSD_CKSRCBLT, desc->ddckCKSrcBlt = srcKey_;
  if (hasDestKey_) desc->dwFlags |= DDSD_CKDESTBLT, desc->ddckCKDestBlt = destKey_;
  format_.ToDD(&desc->ddpfPixelFormat);
  desc->ddsCaps = caps_;
  return DD_OK;
}

HRESULT Surface::IsLost() {
  std::lock_guard hold(ObjectLock());
  return lost_ ? DDERR_SURFACELOST : DD_OK;
}

// Restoring brings back the use of the surface but not its picture, so the caller must draw it
// again. A surface that was not lost keeps its pixels.
HRESULT Surface::Restore() {
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::Restore);
  if (HRESULT hr = InjectedResult(FaultOp::Restore, this, caps_.dwCaps)) return hr;
  if (!lost_) return DD_OK;
  lost_ = false;
  if (memory_.base) std::fill(memory_.base, memory_.base + memory_.Size(), kLostPattern);
  return DD_OK;
}

// Several locks may be held at once as long as their rectangles do not overlap; an open DC
// excludes them all. Each rectangle is remembered so that Unlock can find it.
HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD, HANDLE) {
  std::lock_guard hold(plat::ddraw::ObjectLock());
  CountCall(FaultOp::Lock);
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = InjectedResult(FaultOp::Lock, this, caps_.dwCaps)) return hr;
  if (lost_) return DDERR_SURFACELOST;
  if (IsPrimary()) return DDERR_CANTLOCKSURFACE;
  if (dc_) return DDERR_SURFACEBUSY;
  RECT r = rect ? *rect : Whole(*this);
  if (Empty(r) || !Inside(r, Whole(*this))) return DDERR_INVALIDRECT;
  for (const RECT& held : locks_)
    if (Overlap(held, r)) return DDERR_SURFACEBUSY;
  locks_.push_back(r);
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_LPSURFACE;
  desc->dwWidth = DWORD(width_);
  desc->dwHeight = DWORD(height_);
  desc->lPitch = memory_.pitch;
  // Points at the first pixel of the locked rectangle, not of the surface: left 10 and top 2 at 16
  // bits is row 2 plus 20 bytes.
  desc->lpSurface = memory_.Row(r.top) + size_t(r.left) * size_t(format_.BytesPerPixel());
  format_.ToDD(&desc->ddpfPixelFormat);
  desc->ddsCaps = caps_;
  return DD_OK;
}

HRESULT Surface::Unlock(LPRECT rect) {
  std::lock_guard hold(ObjectLock());
  if (locks_.empty()) return DDERR_NOTLOCKED;
  // Null releases every lock at once. Otherwise all four edges must equal those given to Lock; a
  // lock taken with null was stored as the whole surface.
  if (!rect) {
    locks_.clear();
    return DD_OK;
  }
  for (auto it = locks_.begin(); it != locks_.end(); ++it) {
    if (it->left == rect->left && it->top == rect->top && it->right == rect->right && it->bottom == rect->bottom) {
      locks_.erase(it);
      return DD_OK;
    }
  }
  return DDERR_NOTLOCKED;
}

// Only one DC can be open, and none while a lock is held. The output is cleared first, so every
// later failure leaves a null handle.
HRESULT Surface::GetDC(HDC* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  std::lock_guard hold(ObjectLock());
  CountCall(FaultOp::GetDC);
  if (HRESULT hr = InjectedResult(FaultOp::GetDC, this, caps_.dwCaps)) return hr;
  if (lost_) return DDERR_SURFACELOST;
  if (dc_) return DDERR_DCALREADYCREATED;
  if (!locks_.empty()) return DDERR_SURFACEBUSY;
  if (IsPrimary()) return DDERR_CANTCREATEDC;
  HRESULT hr = CreateSurfaceDC(this, &dc_, &dcState_);
  if (FAILED(hr)) {
    // A dc_ that is not null means that a DC is open, so a failed creation must not leave one
    // behind.
    dc_ = nullptr;
    return hr;
  }
  *out = dc_;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  std::lock_guard hold(ObjectLock());
  if (!dc_ || dc != dc_) return DDERR_NODC;
  ReleaseSurfaceDC(this, dc_, dcState_);
  // Clearing both lets Lock and GetDC work again and keeps the destructor from releasing the DC a
  // second time.
  dc_ = nullptr;
  dcState_ = nullptr;
  return DD_OK;
}

// Nothing is pinned or counted, so these calls need not be paired.
HRESULT Surface::PageLock(DWORD) { return DD_OK; }
HRESULT Surface::PageUnlock(DWORD) { return DD_OK; }

}  // namespace plat::ddraw
