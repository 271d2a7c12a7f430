/*
 * Draws on an HDC through short GDI sequences: a drawing call that selects an object or changes a
 * colour puts the old one back before it returns. Bitmap copies go through temporary memory
 * contexts, which are made and deleted inside the call. The constructor and Attach both end in
 * ApplyPalette, which reads the palette mode and palette pointer that SetPaletteMode stores for
 * the whole process.
 */
#include "classlib/dc.h"

#include <atomic>
#include <cstring>

#include "classlib/gdi_object.h"

namespace {

// ApplyPalette acts on the value 1 alone, while ktCDDScreen::Create takes a non-zero mode as on.
std::atomic<int> g_paletteMode{0};
std::atomic<ktCGdiObject*> g_palette{nullptr};

// Selects the application palette into a context in palette mode.
void ApplyPalette(HDC dc) {
  if (!dc || g_paletteMode.load() != 1) return;
  ktCGdiObject* palette = g_palette.load();
  if (!palette || !palette->Handle()) return;
  // FALSE lets the palette become the foreground palette when the window has the focus. Selecting
  // alone maps no colours; RealizePalette must follow it.
  SelectPalette(dc, static_cast<HPALETTE>(palette->Handle()), FALSE);
  RealizePalette(dc);
}

int Width(const RECT* r) { return r->right - r->left; }
int Height(const RECT* r) { return r->bottom - r->top; }

}  // namespace

void ktCDC::SetPaletteMode(int on, ktCGdiObject* palette) {
  // The palette is stored before the mode, so a thread that sees the mode switched on already
  // finds the new pointer.
  g_palette = palette;
  g_paletteMode = on;
}

int ktCDC::PaletteMode() { return g_paletteMode.load(); }
ktCGdiObject* ktCDC::Palette() { return g_palette.load(); }

ktCDC::ktCDC(HDC dc) : dc_(dc) { ApplyPalette(dc_); }

// The former handle is only overwritten, not released; whoever obtained it must still free it.
void ktCDC::Attach(HDC dc) {
  dc_ = dc;
  ApplyPalette(dc_);
}

// The size comes from the source rectangle, whose right and bottom are exclusive: {10, 20, 42, 52}
// copies 32 x 32 pixels to (x, y).
void ktCDC::DrawBitmap(int x, int y, HBITMAP source, const RECT* sourceRect) {
  if (!sourceRect) return;
  ktCDC memory(CreateCompatibleDC(dc_));
  HGDIOBJ old = SelectObject(memory.Handle(), source);
  BitBlt(dc_, x, y, Width(sourceRect), Height(sourceRect), memory.Handle(), sourceRect->left, sourceRect->top,
         SRCCOPY);
  // The bitmap must leave the memory context before that is deleted, since a bitmap can be
  // selected into only one context at a time and the caller goes on using it. The wrapper's
  // destructor frees nothing, hence the explicit DeleteDC.
  SelectObject(memory.Handle(), old);
  DeleteDC(memory.Handle());
}

void ktCDC::StretchBitmap(const RECT* destination, HBITMAP source, const RECT* sourceRect) {
  if (!destination || !sourceRect) return;
  ktCDC memory(CreateCompatibleDC(dc_));
  HGDIOBJ old = SelectObject(memory.Handle(), source);
  StretchBlt(dc_, destination->left, destination->top, Width(destination), Height(destination), memory.Handle(),
             sourceRect->left, sourceRect->top, Width(sourceRect), Height(sourceRect), SRCCOPY);
  SelectObject(memory.Handle(), old);
  DeleteDC(memory.Handle());
}

void ktCDC::DrawBitmapKeyed(int x, int y, HBITMAP source, const RECT* sourceRect, COLORREF key) {
  if (!sourceRect) return;
  const int w = Width(sourceRect), h = Height(sourceRect);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  ktCDC maskDC(CreateCompatibleDC(dc_));
  ktCDC sourceDC(CreateCompatibleDC(dc_));
  HGDIOBJ oldMask = SelectObject(maskDC.Handle(), mask);
  HGDIOBJ oldSource = SelectObject(sourceDC.Handle(), source);
  // When a one-bit mask is copied to a colour context, its 0 bits take that context's text colour.
  // The low three bytes of 0x2000000 are zero, so they turn black and the AND below clears the
  // destination there.
  const COLORREF oldText = SetTextColor(dc_, 0x2000000);
  // A colour-to-monochrome copy yields 1 for pixels equal to the source context's background
  // colour, so the key has to be set before the mask is made.
  const COLORREF oldBk = SetBkColor(sourceDC.Handle(), key);
  // Mask bits are 1 where the source has the key colour.
  BitBlt(maskDC.Handle(), 0, 0, w, h, sourceDC.Handle(), sourceRect->left, sourceRect->top, SRCCOPY);
  if (key == 0x2000000) {
    BitBlt(dc_, x, y, w, h, maskDC.Handle(), 0, 0, SRCAND);
    // The OR adds the picture to the cleared area; its black pixels add nothing and leave the
    // destination as it was.
    BitBlt(dc_, x, y, w, h, sourceDC.Handle(), sourceRect->left, sourceRect->top, SRCPAINT);
  } else {
    // XOR, AND, XOR needs no changed copy of the source. With destination 0x0F and source 0x33 the
    // first step gives 0x3C; a black mask pixel makes it 0 and the last step 0x33, the source,
    // while a white one keeps 0x3C and the last step returns 0x0F.
    BitBlt(dc_, x, y, w, h, sourceDC.Handle(), sourceRect->left, sourceRect->top, SRCINVERT);
    BitBlt(dc_, x, y, w, h, maskDC.Handle(), 0, 0, SRCAND);
    BitBlt(dc_, x, y, w, h, sourceDC.Handle(), sourceRect->left, sourceRect->top, SRCINVERT);
  }
  SetTextColor(dc_, oldText);
  SetBkColor(sourceDC.Handle(), oldBk);
  SelectObject(maskDC.Handle(), oldMask);
  SelectObject(sourceDC.Handle(), oldSource);
  DeleteDC(maskDC.Handle());
  DeleteDC(sourceDC.Handle());
  DeleteObject(mask);
}

void ktCDC::DrawRaisedEdge(const RECT* rect) {
  if (!rect) return;
  // DrawEdge takes a rectangle it may modify, so it gets a copy.
  RECT r = *rect;
  DrawEdge(dc_, &r, EDGE_RAISED, BF_RECT);
}

void ktCDC::DrawSunkenEdge(const RECT* rect) {
  if (!rect) return;
  RECT r = *rect;
  DrawEdge(dc_, &r, EDGE_SUNKEN, BF_RECT);
}

void ktCDC::DrawLine(int x1, int y1, int x2, int y2, COLORREF color, HPEN pen) {
  HPEN own = pen ? nullptr : CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc_, pen ? pen : own);
  const POINT points[2] = {{x1, y1}, {x2, y2}};
  // Polyline leaves out its last point, so the SetPixel after it adds that point, in `color` even
  // when the caller's pen has another colour.
  Polyline(dc_, points, 2);
  ::SetPixel(dc_, x2, y2, color);
  // A pen that is still selected cannot be deleted, so the old one goes back first.
  SelectObject(dc_, old);
  if (own) DeleteObject(own);
}

void ktCDC::FrameRect(int left, int top, int right, int bottom, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  // GDI leaves out the right and bottom edges; adding 1 makes them inclusive, so (0, 0, 9, 9)
  // covers 10 x 10 pixels.
  const RECT r{left, top, right + 1, bottom + 1};
  ::FrameRect(dc_, &r, brush);
  DeleteObject(brush);
}

void ktCDC::FillRect(int left, int top, int right, int bottom, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  const RECT r{left, top, right + 1, bottom + 1};
  ::FillRect(dc_, &r, brush);
  DeleteObject(brush);
}

HFONT ktCDC::TextOut(int x, int y, const char* text, COLORREF color, HFONT font) {
  HFONT previous = font ? static_cast<HFONT>(SelectObject(dc_, font)) : nullptr;
  const COLORREF oldColor = SetTextColor(dc_, color);
  const int oldMode = SetBkMode(dc_, TRANSPARENT);
  ::TextOutA(dc_, x, y, text, text ? int(std::strlen(text)) : 0);
  SetBkMode(dc_, oldMode);
  SetTextColor(dc_, oldColor);
  // Without a font nothing was selected, so there is nothing to put back.
  if (font) SelectObject(dc_, previous);
  return previous;
}

COLORREF ktCDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(dc_, x, y, color); }
