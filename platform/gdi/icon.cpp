// Icons as a pair of bitmaps: the AND mask clears where the picture shows and
// the colour picture is XORed in, as icons and cursors are drawn.
#include <cstring>

#include "platform/gdi/bitmap_internal.h"

namespace plat::gdi {

namespace {

// FindObjectAs compares this type, so an icon handle is not mistaken for a bitmap, and
// SelectObject rejects it through its default case.
constexpr DWORD kIconType = 0x100;  // no OBJ_* value: icons are not GDI objects to callers

// `width` and `height` describe one picture. Without `color` the icon is monochrome and `mask`
// holds both halves, so it is twice that height.
struct IconObject : GdiObject {
  IconObject() : GdiObject(kIconType) {}
  BOOL isIcon = TRUE;
  POINT hotspot{0, 0};
  std::shared_ptr<BitmapObject> mask, color;
  int width = 0, height = 0;
};

std::shared_ptr<BitmapObject> CopyOf(const BitmapObject& b) {
  // Built field by field on a new object, so selection and stock status are not carried over from
  // the source.
  auto c = std::make_shared<BitmapObject>();
  c->width = b.width;
  c->height = b.height;
  c->bpp = b.bpp;
  c->mono = b.mono;
  c->dib = false;
  c->stride = b.stride;
  c->bottomUp = b.bottomUp;
  c->storage = b.storage;
  c->colors = b.colors;
  std::memcpy(c->masks, b.masks, sizeof(c->masks));
  return c;
}

std::shared_ptr<IconObject> FindIcon(HICON icon) { return FindObjectAs<IconObject>(icon, kIconType); }

}  // namespace

// The type check comes first, so the handle of another GDI object is not removed by mistake.
bool DestroyIconObject(HICON icon) { return FindIcon(icon) && RemoveObject(icon); }
bool IsIconObject(HICON icon) { return FindIcon(icon) != nullptr; }

}  // namespace plat::gdi

using namespace plat::gdi;

HICON WINAPI CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  auto mask = FindBitmap(info->hbmMask);
  auto color = info->hbmColor ? FindBitmap(info->hbmColor) : nullptr;
  // The mask is required and the colour bitmap optional, but a colour handle that names no bitmap
  // is an error rather than a monochrome icon.
  if (!mask || (info->hbmColor && !color)) return nullptr;
  auto icon = std::make_shared<IconObject>();
  icon->isIcon = info->fIcon;
  icon->hotspot = POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
  icon->mask = CopyOf(*mask);
  if (color) icon->color = CopyOf(*color);
  icon->width = mask->width;
  // A monochrome mask stacks the AND half on the XOR half, so a 32 x 64 mask makes a 32 x 32 icon.
  icon->height = color ? mask->height : mask->height / 2;
  // Icons ignore the given hotspot and use their centre; only cursors keep it.
  if (icon->isIcon) icon->hotspot = POINT{icon->width / 2, icon->height / 2};
  return static_cast<HICON>(AddObject(icon));
}

BOOL WINAPI GetIconInfo(HICON handle, PICONINFO info) {
  auto icon = FindIcon(handle);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->isIcon;
  info->xHotspot = DWORD(icon->hotspot.x);
  info->yHotspot = DWORD(icon->hotspot.y);
  // Each call creates new bitmap handles, which the caller has to delete; the icon keeps its own
  // bitmaps.
  info->hbmMask = static_cast<HBITMAP>(AddObject(CopyOf(*icon->mask)));
  info->hbmColor = icon->color ? static_cast<HBITMAP>(AddObject(CopyOf(*icon->color))) : nullptr;
  return TRUE;
}

BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT step, HBRUSH background,
                       UINT flags) {
  (void)step;
  auto d = FindDC(dc);
  auto icon = FindIcon(handle);
  if (!d || !icon) return FALSE;
  if (flags == 0) flags = DI_NORMAL;
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
  // The background must be filled before the DrawTarget exists: FillRect draws through the same
  // DC, and the surface's lock is not recursive.
  if (background) {
    RECT r{x, y, x + width, y + height};
    FillRect(dc, &r, background);
  }
  DrawTarget t(*d);
  // Monochrome icons keep the XOR half below the AND half of the mask.
  BlitSource mask{icon->mask->View(), nullptr};
  mask.view.height = icon->height;
  BlitSource image = mask;
  if (icon->color) {
    image.view = icon->color->View();
  } else {
    image.view = icon->mask->View();
    // The XOR half starts right after the icon->height rows of the AND half.
    image.view.bits = image.view.Row(icon->height);
    image.view.height = icon->height;
  }
  // A monochrome mask blitted onto colour takes black for 0 and white for 1.
  const COLORREF text = d->state.textColor, bk = d->state.bkColor;
  d->state.textColor = 0;
  d->state.bkColor = 0xFFFFFF;
  // The AND pass must come first. Where the mask is black the target becomes 0 and the XOR then
  // yields the picture's colour; where it is white the target survives, and XOR with black leaves
  // it as it was.
  if (flags & DI_MASK) StretchOnto(t, x, y, width, height, &mask, 0, 0, icon->width, icon->height, SRCAND);
  // Without the mask pass there is no cleared area to XOR into, so the picture is copied outright.
  if (flags & DI_IMAGE)
    StretchOnto(t, x, y, width, height, &image, 0, 0, icon->width, icon->height,
                (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
  // The program's own colours must be put back, as they were replaced in the live state of the DC.
  d->state.textColor = text;
  d->state.bkColor = bk;
  return TRUE;
}

// Zero sizes together with DI_DEFAULTSIZE draw at 32 x 32, whatever the icon's own size.
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }
