// Stock objects, the default DC state, pens, brushes, palettes, system
// colours and object deletion.
#include <cstring>
#include <mutex>

#include "platform/gdi/bitmap_internal.h"

namespace plat::gdi {

namespace {

// Creates and hands out the GDI objects that drawing code selects by handle. TheStock builds the
// shared stock objects and system colour brushes on first use, and InitDefaultState draws on them
// to fill a new DC's state. The Create functions fill in an object and register it with AddObject;
// later calls find it again by handle and type. The stock flag set by AddStock is what
// DeleteObject and SetPaletteEntries check before touching a shared object. System colours live in
// one table behind a lock, separate from the brushes that refer to them by index.
constexpr int kStockCount = DC_PEN + 1;
// Sizes both the colour table and the brush array, and bounds the small handle values that
// BrushFromHandle treats as colour numbers.
constexpr int kSysColorCount = COLOR_MENUBAR + 1;

// The classic scheme, COLORREF values.
COLORREF g_sysColors[kSysColorCount] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // (unused)
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};
// Guards g_sysColors, which GetSysColor and SetSysColors may use from different threads.
std::mutex g_sysColorLock;

// Serves as the default stock palette and as the static colours of GetSystemPaletteEntries. That
// function takes entries 0 to 9 for the low end and 10 to 19 for the high end, so size and order
// matter to it.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// Holds handles only, indexed by stock object number and by COLOR_ index. Slots start as null, so
// a number that TheStock leaves out yields a null handle.
struct Stock {
  HGDIOBJ handles[kStockCount] = {};
  HGDIOBJ sysBrushes[kSysColorCount] = {};
};

template <class T>
HGDIOBJ AddStock(std::shared_ptr<T> object) {
  // Marked before registration, so the object cannot be found by handle without its flag.
  object->stock = true;
  return AddObject(std::move(object));
}

HGDIOBJ StockBrush(COLORREF color, UINT style = BS_SOLID) {
  auto b = std::make_shared<BrushObject>();
  b->style = style;
  b->color = color;
  return AddStock(b);
}

HGDIOBJ StockPen(COLORREF color, UINT style = PS_SOLID) {
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->color = color;
  return AddStock(p);
}

// Follows the LOGFONT convention for height: a negative value gives the character height, a
// positive one the cell height. All stock fonts share the Shift-JIS character set.
HGDIOBJ StockFont(int height, BYTE pitch, const char* face) {
  auto f = std::make_shared<FontObject>();
  f->logfont.lfHeight = height;
  f->logfont.lfWeight = FW_NORMAL;
  f->logfont.lfCharSet = SHIFTJIS_CHARSET;
  f->logfont.lfPitchAndFamily = pitch;
  std::strncpy(f->logfont.lfFaceName, face, LF_FACESIZE - 1);
  return AddStock(f);
}

Stock& TheStock() {
  // The static local is initialised exactly once even if several threads arrive together. The
  // structure is never freed, so the handles stay readable until the process ends.
  static Stock* stock = [] {
    auto* s = new Stock;
    s->handles[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
    s->handles[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
    s->handles[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
    s->handles[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
    s->handles[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
    s->handles[NULL_BRUSH] = StockBrush(0, BS_NULL);
    s->handles[WHITE_PEN] = StockPen(RGB(255, 255, 255));
    s->handles[BLACK_PEN] = StockPen(RGB(0, 0, 0));
    s->handles[NULL_PEN] = StockPen(0, PS_NULL);
    s->handles[OEM_FIXED_FONT] = StockFont(-12, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    s->handles[ANSI_FIXED_FONT] = StockFont(-12, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    s->handles[ANSI_VAR_FONT] = StockFont(-12, VARIABLE_PITCH | FF_SWISS, "ＭＳ Ｐゴシック");
    s->handles[SYSTEM_FONT] = StockFont(16, FIXED_PITCH | FF_MODERN, "System");
    s->handles[DEVICE_DEFAULT_FONT] = StockFont(16, FIXED_PITCH | FF_MODERN, "System");
    s->handles[SYSTEM_FIXED_FONT] = StockFont(16, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    s->handles[DEFAULT_GUI_FONT] = StockFont(-12, VARIABLE_PITCH | FF_SWISS, "ＭＳ Ｐゴシック");
    auto pal = std::make_shared<PaletteObject>();
    pal->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
    s->handles[DEFAULT_PALETTE] = AddStock(pal);
    auto dcBrush = std::make_shared<BrushObject>();
    // Only the flag is set here, with no colour, which marks the brush as one that follows the DC;
    // the stock DC pen below works the same way.
    dcBrush->dcBrush = true;
    s->handles[DC_BRUSH] = AddStock(dcBrush);
    auto dcPen = std::make_shared<PenObject>();
    dcPen->dcPen = true;
    s->handles[DC_PEN] = AddStock(dcPen);
    for (int i = 0; i < kSysColorCount; ++i) {
      auto b = std::make_shared<BrushObject>();
      // Records the index and no colour. SetSysColors changes only the table and does not touch
      // these brushes.
      b->sysColor = i;
      s->sysBrushes[i] = AddStock(b);
    }
    return s;
  }();
  return *stock;
}

}  // namespace

// Sets each handle together with the object it names. Both must change as a pair, because painting
// reads the object while selection calls and PaintRgn use the handle. Other fields of the state
// are left alone.
void InitDefaultState(DCState& state) {
  Stock& s = TheStock();
  state.penHandle = s.handles[BLACK_PEN];
  state.pen = FindObjectAs<PenObject>(state.penHandle, OBJ_PEN);
  state.brushHandle = s.handles[WHITE_BRUSH];
  state.brush = FindObjectAs<BrushObject>(state.brushHandle, OBJ_BRUSH);
  state.fontHandle = s.handles[SYSTEM_FONT];
  state.font = FindObjectAs<FontObject>(state.fontHandle, OBJ_FONT);
  state.paletteHandle = s.handles[DEFAULT_PALETTE];
  state.palette = FindObjectAs<PaletteObject>(state.paletteHandle, OBJ_PAL);
}

std::shared_ptr<BrushObject> BrushFromHandle(HBRUSH brush) {
  // (HBRUSH)(COLOR_x + 1) names the system colour's brush.
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  // COLOR_WINDOW is 5, so a handle value of 6 picks sysBrushes[5]. Zero falls through to the
  // ordinary lookup. Handles given out by AddObject must lie above this range or they would be
  // taken for colours.
  if (value >= 1 && value <= uintptr_t(kSysColorCount))
    return FindObjectAs<BrushObject>(TheStock().sysBrushes[value - 1], OBJ_BRUSH);
  return FindObjectAs<BrushObject>(brush, OBJ_BRUSH);
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ WINAPI GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return TheStock().handles[index];
}

DWORD WINAPI GetSysColor(int index) {
  // An index out of range returns 0, the same value as black, so callers cannot tell the two
  // apart.
  if (index < 0 || index >= kSysColorCount) return 0;
  std::lock_guard<std::mutex> guard(g_sysColorLock);
  return g_sysColors[index];
}

HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return static_cast<HBRUSH>(TheStock().sysBrushes[index]);
}

BOOL WINAPI SetSysColors(int count, const INT* indices, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indices || !colors))) return FALSE;
  // Held for the whole batch, so a reader in another thread waits until all the colours are set.
  std::lock_guard<std::mutex> guard(g_sysColorLock);
  // Indices out of range are skipped and the call still returns TRUE. The mask drops the top byte,
  // so stored values are plain RGB.
  for (int i = 0; i < count; ++i)
    if (indices[i] >= 0 && indices[i] < kSysColorCount) g_sysColors[indices[i]] = colors[i] & 0xFFFFFF;
  return TRUE;
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  // Masking removes the end cap, join and type bits, leaving just the line style to compare and
  // store.
  const int s = style & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_shared<PenObject>();
  p->style = UINT(s);
  // Zero and negative widths become 1, the thin pen that may carry dashes; PenPainter draws wider
  // pens solid.
  p->width = width < 1 ? 1 : width;
  p->color = color;
  return static_cast<HPEN>(AddObject(p));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  // Only the x part of the width is used, as a LOGPEN keeps its width there.
  return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->color = color;
  return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  auto source = FindBitmap(bitmap);
  if (!source) return nullptr;
  auto b = std::make_shared<BrushObject>();
  b->style = BS_PATTERN;
  // The brush keeps its own copy: the bitmap may be deleted afterwards.
  auto copy = std::make_shared<BitmapObject>();
  copy->width = source->width;
  copy->height = source->height;
  copy->bpp = source->bpp;
  copy->mono = source->mono;
  copy->dib = source->dib;
  copy->bottomUp = source->bottomUp;
  copy->stride = source->stride;
  copy->storage = source->storage;
  copy->colors = source->colors;
  std::memcpy(copy->masks, source->masks, sizeof(copy->masks));
  b->pattern = copy;
  return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // Returns the shared stock brush instead of a new one. A caller may still pass it to
    // DeleteObject, which leaves stock objects in place.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    // For this style lbHatch carries a bitmap handle, whereas for BS_HATCHED it is the hatch
    // number.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return nullptr;
  }
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto o = FindObject(object);
  // An unknown handle gives FALSE, while a stock object gives TRUE without being removed.
  if (!o || o->stock) return o ? TRUE : FALSE;  // deleting a stock object is harmless
  // DCs are refused here and stay registered.
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC) return FALSE;
  // A bitmap still selected into a DC is not deleted.
  if (o->type == OBJ_BITMAP && static_cast<BitmapObject&>(*o).selectedInto) return FALSE;
  return RemoveObject(object) ? TRUE : FALSE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
  auto o = FindObject(object);
  return o ? o->type : 0;
}

// ---- Palettes ----

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  // Accepts 1 to 1024 entries. The caller's structure must really hold palNumEntries entries, as
  // they are read straight from its trailing array.
  if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 1024) return nullptr;
  auto p = std::make_shared<PaletteObject>();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(AddObject(p));
}

HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background) {
  (void)background;
  auto d = FindDC(dc);
  auto p = FindObjectAs<PaletteObject>(palette, OBJ_PAL);
  if (!d || !p) return nullptr;
  // Read before the handle is overwritten, so the caller can select the old palette again later.
  HPALETTE previous = static_cast<HPALETTE>(d->state.paletteHandle);
  d->state.palette = p;
  d->state.paletteHandle = palette;
  return previous;
}

UINT WINAPI RealizePalette(HDC dc) {
  // True-colour devices show every entry as it is; nothing to map.
  auto d = FindDC(dc);
  if (!d) return GDI_ERROR;
  // Reports the number of entries in the selected palette, or 0 when there is none; the DC is not
  // changed.
  return d->state.palette ? UINT(d->state.palette->entries.size()) : 0;
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto p = FindObjectAs<PaletteObject>(palette, OBJ_PAL);
  if (!p) return 0;
  // A null buffer asks for the number of entries, whatever start and count say.
  if (!entries) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // The subtraction cannot wrap because start was checked against the size. With 20 entries, start
  // 15 and count 10, five are copied.
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(entries, &p->entries[start], n * sizeof(PALETTEENTRY));
  return n;
}

UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = FindObjectAs<PaletteObject>(palette, OBJ_PAL);
  // Stock palettes are read-only here because they are shared: a change would show in every DC
  // that holds the default palette.
  if (!p || p->stock || !entries || start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(&p->entries[start], entries, n * sizeof(PALETTEENTRY));
  return n;
}

BOOL WINAPI AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  // True only when at least one entry was written, so a stock palette or a count of zero gives
  // FALSE.
  return SetPaletteEntries(palette, start, count, entries) > 0;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto p = FindObjectAs<PaletteObject>(palette, OBJ_PAL);
  if (!p || p->entries.empty()) return CLR_INVALID;
  std::vector<RGBQUAD> quads;
  // Entries are rebuilt as RGBQUAD, which stores blue first, because the nearest-colour search
  // takes that layout. Order is kept, so the index found is also the palette index.
  for (const PALETTEENTRY& e : p->entries) quads.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  return UINT(NearestColorIndex(quads.data(), int(quads.size()), RgbOf(color & 0xFFFFFF)));
}

COLORREF WINAPI GetNearestColor(HDC dc, COLORREF color) {
  auto d = FindDC(dc);
  if (!d) return CLR_INVALID;
  DrawTarget t(*d, false);
  if (!t.valid()) return ColorRefOf(ResolveColor(*d, color));
  // Converting to the surface's raw format and back gives the colour the surface can actually
  // hold.
  return ColorRefOf(t.view().ToRgb(t.Raw(color)));
}

UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries) {
  (void)dc;
  if (!entries) return 0;
  // The first and last ten entries of a 256-colour display are the static colours.
  UINT n = 0;
  // Stops at entry 255 or when count is reached, so a start of 256 or more returns 0. The offset
  // maps entry 246 to static colour 10 and entry 255 to 19; entries 10 to 245 are returned as
  // black.
  for (UINT i = start; i < 256 && n < count; ++i, ++n) {
    if (i < 10)
      entries[n] = kDefaultPalette[i];
    else if (i >= 246)
      entries[n] = kDefaultPalette[i - 236];
    else
      entries[n] = PALETTEENTRY{0, 0, 0, 0};
  }
  return n;
}
