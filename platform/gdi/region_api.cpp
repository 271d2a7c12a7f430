// The region functions of the public interface.
#include <cstring>

#include "platform/gdi/gdi_internal.h"

using plat::gdi::Region;
using plat::gdi::RegionFromHandle;

namespace {

// Wraps the Region class in the Win32 calls that take an HRGN. Creation functions build a Region
// and register it with CreateRegionHandle; the others turn the handle back into a Region pointer
// with RegionFromHandle, and a null pointer ends the call with a failure value. Changes are made
// in place, so the handle stays the same while its contents change. Combining, offsetting and
// measuring report the resulting shape through Complexity, which has to test for empty before it
// tests for a single rectangle.
int Complexity(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  // Inverted corners are swapped, as the platform does.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return plat::gdi::CreateRegionHandle(Region(left, top, right, bottom));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Accepts only the identity transform or none, so the rectangles are taken over exactly as stored.
HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data) {
  if (!data || count < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  if (transform && (transform->eM11 != 1.0f || transform->eM12 != 0.0f || transform->eM21 != 0.0f ||
                    transform->eM22 != 1.0f || transform->eDx != 0.0f || transform->eDy != 0.0f))
    return nullptr;
  // A dwSize smaller than the structure is raised to the structure's size, while a larger one
  // moves the start of the rectangles further on.
  const DWORD header = data->rdh.dwSize >= sizeof(RGNDATAHEADER) ? data->rdh.dwSize : sizeof(RGNDATAHEADER);
  // Summed in 64 bits so that a huge nCount cannot wrap round and pass the size test. Two
  // rectangles after a 32-byte header need 32 + 2 * 16 = 64 bytes.
  const uint64_t needed = uint64_t(header) + uint64_t(data->rdh.nCount) * sizeof(RECT);
  if (needed > count) return nullptr;
  std::vector<RECT> rects(data->rdh.nCount);
  if (!rects.empty())
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + header, rects.size() * sizeof(RECT));
  return plat::gdi::CreateRegionHandle(Region::FromRects(rects));
}

int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = RegionFromHandle(dest);
  Region* a = RegionFromHandle(src1);
  if (!d || !a) return ERROR;
  // A copy is handled before src2 is looked up, because this mode takes no second source and src2
  // may be null.
  if (mode == RGN_COPY) {
    *d = *a;
    return Complexity(*d);
  }
  Region* b = RegionFromHandle(src2);
  if (!b) return ERROR;
  switch (mode) {
    case RGN_AND: *d = a->Intersect(*b); break;
    case RGN_OR:
      // When the destination is also the first source, the union is built in place instead of
      // through a temporary Region.
      if (d == a)
        d->UnionWith(*b);
      else
        *d = a->Union(*b);
      break;
    case RGN_XOR: *d = a->Xor(*b); break;
    case RGN_DIFF: *d = a->Subtract(*b); break;
    default: return ERROR;
  }
  return Complexity(*d);
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = RegionFromHandle(region);
  if (!r) return ERROR;
  r->Offset(dx, dy);
  return Complexity(*r);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
  Region* r = RegionFromHandle(region);
  return r && r->Contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
  Region* r = RegionFromHandle(region);
  return r && rect && r->Intersects(*rect);
}

int WINAPI GetRgnBox(HRGN region, LPRECT box) {
  Region* r = RegionFromHandle(region);
  if (!r || !box) return ERROR;
  *box = r->Box();
  return Complexity(*r);
}

BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Region* r = RegionFromHandle(region);
  if (!r) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  r->SetRect(RECT{left, top, right, bottom});
  return TRUE;
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  Region* ra = RegionFromHandle(a);
  Region* rb = RegionFromHandle(b);
  if (!ra || !rb) return ERROR;
  return *ra == *rb;
}

DWORD WINAPI GetRegionData(HRGN region, DWORD count, LPRGNDATA data) {
  Region* r = RegionFromHandle(region);
  if (!r) return 0;
  const DWORD size = DWORD(sizeof(RGNDATAHEADER) + r->RectCount() * sizeof(RECT));
  // A null buffer asks for the size; a caller allocates that many bytes and calls again. An empty
  // region still needs the header.
  if (!data) return size;
  if (count < size) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(r->RectCount());
  data->rdh.nRgnSize = DWORD(r->RectCount() * sizeof(RECT));
  data->rdh.rcBound = r->Box();
  char* out = reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER);
  r->ForEachRect([&](const RECT& rc) {
    std::memcpy(out, &rc, sizeof(RECT));
    out += sizeof(RECT);
  });
  return size;
}
