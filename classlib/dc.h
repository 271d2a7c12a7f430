// The library's device context: a thin object around an HDC carrying the
// drawing operations of both programs (copies, keyed copies through a
// monochrome mask, inclusive frames and fills, lines with their end point,
// transparent text). It does not own its context; the owning kinds do.
#pragma once
#include "windows.h"

class ktCGdiObject;

class ktCDC {
 public:
  // Stores the context; in palette mode selects and realizes the palette.
  explicit ktCDC(HDC dc = nullptr);
  virtual ~ktCDC() = default;
  ktCDC(const ktCDC&) = delete;
  ktCDC& operator=(const ktCDC&) = delete;

  void Attach(HDC dc);
  HDC Handle() const { return dc_; }
  operator HDC() const { return dc_; }

  void DrawBitmap(int x, int y, HBITMAP source, const RECT* sourceRect);
  void StretchBitmap(const RECT* destination, HBITMAP source, const RECT* sourceRect);
  // Source pixels of the key colour leave the destination as it is; with the
  // key 0x2000000 (no colour) black is the transparent colour.
  void DrawBitmapKeyed(int x, int y, HBITMAP source, const RECT* sourceRect, COLORREF key);
  void DrawRaisedEdge(const RECT* rect);
  void DrawSunkenEdge(const RECT* rect);
  // Both end points drawn; a pen of width 1 in the colour when none is given.
  void DrawLine(int x1, int y1, int x2, int y2, COLORREF color, HPEN pen);
  // Right and bottom inclusive.
  void FrameRect(int left, int top, int right, int bottom, COLORREF color);
  void FillRect(int left, int top, int right, int bottom, COLORREF color);
  // Transparent text in the colour; the context's text colour, background
  // mode and font are put back. Returns the font that was selected before
  // when a font is given, else null.
  HFONT TextOut(int x, int y, const char* text, COLORREF color, HFONT font);
  COLORREF SetPixel(int x, int y, COLORREF color);

  // The library-wide palette mode (off in both programs) and the
  // application's palette, which the application object owns.
  static void SetPaletteMode(int on, ktCGdiObject* palette);
  static int PaletteMode();
  static ktCGdiObject* Palette();

 protected:
  HDC dc_ = nullptr;
};
