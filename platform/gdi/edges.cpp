// Three-dimensional edges and the standard frame controls (buttons, check
// boxes, radio buttons, caption buttons, scroll arrows, menu marks) in the
// classic colours.
#include <algorithm>

#include "platform/gdi/objects.h"

namespace {

void Fill(HDC dc, int l, int t, int r, int b, int sysColor) {
  // Right and bottom are exclusive. Empty or inverted rectangles are dropped here, so the drawing
  // code below need not guard against tiny controls.
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  // System colour brushes belong to the system, so the brush is not deleted here.
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

void Pixel(HDC dc, int x, int y, int sysColor) { Fill(dc, x, y, x + 1, y + 1, sysColor); }

// One ring of an edge: top and left in `tl`, bottom and right in `br`.
void Ring(HDC dc, RECT& rc, UINT flags, int tl, int br) {
  // The top and left lines stop one pixel short, leaving the top right and bottom left corners to
  // the `br` colour. In a 10 x 10 rectangle the top covers x 0 to 8 and the right column fills x 9
  // from top to bottom.
  if (flags & BF_TOP) Fill(dc, rc.left, rc.top, rc.right - 1, rc.top + 1, tl);
  if (flags & BF_LEFT) Fill(dc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, tl);
  if (flags & BF_BOTTOM) Fill(dc, rc.left, rc.bottom - 1, rc.right, rc.bottom, br);
  if (flags & BF_RIGHT) Fill(dc, rc.right - 1, rc.top, rc.right, rc.bottom, br);
  // Shrinks the caller's rectangle past the sides just drawn, so the next ring lands inside this
  // one. This must follow the drawing, which uses the old bounds.
  if (flags & BF_LEFT) ++rc.left;
  if (flags & BF_TOP) ++rc.top;
  if (flags & BF_RIGHT) --rc.right;
  if (flags & BF_BOTTOM) --rc.bottom;
}

// Triangle arrow pointing in `dir` (0 up, 1 down, 2 left, 3 right), centred.
void Arrow(HDC dc, const RECT& rc, int dir, int sysColor, int offset) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Also the number of rows: a 16 x 16 control gives 5, so the last row, i = 4, is 9 pixels long.
  // The minimum of 2 keeps a recognisable triangle in tiny controls.
  const int size = std::max(2, std::min(w, h) / 3);  // half the base
  const int cx = rc.left + w / 2 + offset, cy = rc.top + h / 2 + offset;
  for (int i = 0; i < size; ++i) {
    // Row i of the arrow from its tip: 2i + 1 pixels long.
    switch (dir) {
      // The tip lies size / 2 above the centre and the rows widen downwards: with size 5 and cy 8
      // they cover y 6 to 10. The other directions mirror or turn this.
      case 0: Fill(dc, cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1, sysColor); break;
      case 1: Fill(dc, cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1, sysColor); break;
      case 2: Fill(dc, cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1, sysColor); break;
      default: Fill(dc, cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1, sysColor); break;
    }
  }
}

void CheckMark(HDC dc, int x, int y, int size, int sysColor) {
  // A tick of three-pixel-thick strokes scaled to the box.
  const int s = std::max(7, size);
  // Whole units keep the strokes even: sizes 7 to 13 use one pixel per unit, 14 uses two.
  const int unit = s / 7;
  // Centres the tick in what the rounding leaves: size 13 gives a margin of 3. Below 7 the margin
  // is zero or negative, so the seven-pixel tick stays centred on the box.
  const int ox = x + (size - 7 * unit) / 2, oy = y + (size - 7 * unit) / 2;
  // Column c of the tick: three units from row top[c].
  static const int top[7] = {2, 3, 4, 3, 2, 1, 0};
  // Column 2 is the lowest, covering units 4 to 6, so the tick fits exactly in seven units of
  // height.
  for (int c = 0; c < 7; ++c) Fill(dc, ox + c * unit, oy + top[c] * unit, ox + (c + 1) * unit, oy + (top[c] + 3) * unit, sysColor);
}

void CaptionGlyph(HDC dc, const RECT& rc, UINT kind, int sysColor, int offset) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Leaves two pixels on each side of the shorter dimension, with a minimum of 4. A 16 x 14 button
  // gives s = 10, drawn 3 pixels from the left and 2 from the top.
  const int s = std::max(4, std::min(w, h) - 4);
  const int x = rc.left + (w - s) / 2 + offset, y = rc.top + (h - s) / 2 + offset;
  const int thick = s >= 10 ? 2 : 1;
  switch (kind) {
    case DFCS_CAPTIONCLOSE:
      for (int i = 0; i < s; ++i) {
        Fill(dc, x + i, y + i, x + i + thick, y + i + 1, sysColor);
        // The mirrored diagonal is widened to the left: with s = 10 and thickness 2, its first row
        // covers columns 8 and 9.
        Fill(dc, x + s - 1 - i - (thick - 1), y + i, x + s - i, y + i + 1, sysColor);
      }
      break;
    case DFCS_CAPTIONMIN: Fill(dc, x + 1, y + s - 2, x + s - 1, y + s, sysColor); break;
    case DFCS_CAPTIONMAX:
      Fill(dc, x, y, x + s, y + 2, sysColor);
      Fill(dc, x, y, x + 1, y + s, sysColor);
      Fill(dc, x + s - 1, y, x + s, y + s, sysColor);
      Fill(dc, x, y + s - 1, x + s, y + s, sysColor);
      break;
    case DFCS_CAPTIONRESTORE: {
      // Each window outline takes two thirds of the glyph, so the two overlap in the middle: s =
      // 10 gives outlines of 6 pixels.
      const int q = s * 2 / 3;
      auto box = [&](int bx, int by) {
        Fill(dc, bx, by, bx + q, by + 2, sysColor);
        Fill(dc, bx, by, bx + 1, by + q, sysColor);
        Fill(dc, bx + q - 1, by, bx + q, by + q, sysColor);
        Fill(dc, bx, by + q - 1, bx + q, by + q, sysColor);
      };
      // The order creates the depth: the rear window is drawn first, the front window's area is
      // wiped with the button face, and then its outline is drawn. Without the wipe the rear lines
      // would show through.
      box(x + s - q, y);
      Fill(dc, x, y + s - q, x + q, y + s, COLOR_BTNFACE);
      box(x, y + s - q);
      break;
    }
    default: {  // help: a question mark is beyond a glyph this small; a dot and hook
      Fill(dc, x + s / 2 - 1, y + s - 2, x + s / 2 + 1, y + s, sysColor);
      Fill(dc, x + s / 4, y, x + s * 3 / 4, y + 2, sysColor);
      Fill(dc, x + s * 3 / 4 - 2, y, x + s * 3 / 4, y + s / 2, sysColor);
      Fill(dc, x + s / 2 - 1, y + s / 2 - 1, x + s / 2 + 1, y + s - 3, sysColor);
    }
  }
}

void DrawButton(HDC dc, RECT rc, UINT state) {
  // A checked button is drawn exactly like a pressed one.
  const bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  if (state & DFCS_FLAT) {
    // The flat edge below has one ring and no BF_MIDDLE, so the face has to be filled first.
    Fill(dc, rc.left, rc.top, rc.right, rc.bottom, COLOR_BTNFACE);
    DrawEdge(dc, &rc, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    return;
  }
  DrawEdge(dc, &rc, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

}  // namespace

BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!plat::gdi::FindDC(dc) || !rect) return FALSE;
  RECT rc = *rect;
  // A ring of -1 is not drawn; zero cannot serve for that, being a valid system colour index.
  int outerTL = -1, outerBR = -1, innerTL = -1, innerBR = -1;
  // BF_MONO wins over BF_FLAT. In both, raised and sunken look alike, since only the presence of
  // an outer or inner edge is tested.
  if (flags & BF_MONO) {
    if (edge & BDR_OUTER) outerTL = outerBR = COLOR_WINDOWFRAME;
    if (edge & BDR_INNER) innerTL = innerBR = COLOR_WINDOW;
  } else if (flags & BF_FLAT) {
    if (edge & BDR_OUTER) outerTL = outerBR = COLOR_BTNSHADOW;
    if (edge & BDR_INNER) innerTL = innerBR = COLOR_BTNFACE;
  } else {
    // Raised is tested first and wins if both bits are set. BF_SOFT swaps the top and left shades
    // of the two rings: a raised edge then has COLOR_BTNHIGHLIGHT outside and COLOR_3DLIGHT
    // inside.
    if (edge & BDR_RAISEDOUTER) outerTL = (flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, outerBR = COLOR_3DDKSHADOW;
    else if (edge & BDR_SUNKENOUTER) outerTL = (flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, outerBR = COLOR_BTNHIGHLIGHT;
    if (edge & BDR_RAISEDINNER) innerTL = (flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, innerBR = COLOR_BTNSHADOW;
    else if (edge & BDR_SUNKENINNER) innerTL = (flags & BF_SOFT) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, innerBR = COLOR_3DLIGHT;
  }
  // The outer ring has to come first, because Ring shrinks rc to where the inner ring and the
  // middle belong.
  if (outerTL >= 0) Ring(dc, rc, flags, outerTL, outerBR);
  if (innerTL >= 0) Ring(dc, rc, flags, innerTL, innerBR);
  if (flags & BF_MIDDLE) Fill(dc, rc.left, rc.top, rc.right, rc.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  // The caller receives what is left inside the drawn sides: a 20 x 20 rectangle with both rings
  // on all sides comes back as 16 x 16.
  if (flags & BF_ADJUST) *rect = rc;
  return TRUE;
}

BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  if (!plat::gdi::FindDC(dc) || !rect) return FALSE;
  // A copy is needed because DFCS_ADJUSTRECT overwrites the caller's rectangle.
  const RECT rc = *rect;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const int glyphColor = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  // A pressed control's glyph moves one pixel right and down along with its sunken edge.
  const int offset = (state & DFCS_PUSHED) ? 1 : 0;
  switch (type) {
    case DFC_BUTTON: {
      // The low byte selects the kind of control; state flags such as DFCS_PUSHED and DFCS_CHECKED
      // lie above it.
      const UINT kind = state & 0xFF;
      if (kind == DFCS_BUTTONPUSH) {
        DrawButton(dc, rc, state);
        // Two pixels a side is the thickness of the two edge rings.
        if (state & DFCS_ADJUSTRECT) *rect = RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
        return TRUE;
      }
      const int s = std::min(w, h);
      // The largest square that fits, at the left edge and centred vertically: 13 x 17 gives a box
      // of 13 that starts 2 pixels down.
      RECT box{rc.left, rc.top + (h - s) / 2, rc.left + s, rc.top + (h - s) / 2 + s};
      const int face = (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW;
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        // A circle: shadowed upper half, lit lower half, white inside.
        const int r2 = s * s / 4;
        // Distances are measured between pixel centres, which keeps the circle symmetric for even
        // sizes too: s = 13 has its centre at 6, s = 12 at 5.5.
        const double c = (s - 1) / 2.0;
        for (int y = 0; y < s; ++y)
          for (int x = 0; x < s; ++x) {
            const double dx = x - c, dy = y - c;
            const double d2 = dx * dx + dy * dy;
            // Pixels outside the circle are not touched, so the background remains in the corners.
            if (d2 > r2) continue;
            int color = face;
            // Two rings about a pixel wide, split along the diagonal into a dark upper left and a
            // light lower right. For s = 13 the outer ring has d2 above 30.25 and the next one
            // above 20.25.
            if (d2 > (s / 2.0 - 1) * (s / 2.0 - 1)) color = (dx + dy < 0) ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            else if (d2 > (s / 2.0 - 2) * (s / 2.0 - 2)) color = (dx + dy < 0) ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
            if (kind & DFCS_BUTTONRADIOMASK) color = COLOR_WINDOWTEXT;
            Pixel(dc, box.left + x, box.top + y, color);
          }
        if ((state & DFCS_CHECKED) && !(kind & DFCS_BUTTONRADIOMASK)) {
          // A third of the box: s = 13 gives a dot of 4 pixels, starting 4 pixels in.
          const int dot = std::max(2, s / 3);
          Fill(dc, box.left + (s - dot) / 2, box.top + (s - dot) / 2, box.left + (s - dot) / 2 + dot,
               box.top + (s - dot) / 2 + dot, glyphColor);
        }
        return TRUE;
      }
      RECT inner = box;
      // BF_ADJUST reduces `inner` to the area within both rings, which is then filled separately
      // because the face colour depends on the state.
      DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      Fill(dc, inner.left, inner.top, inner.right, inner.bottom, face);
      // Leaves a one-pixel margin. A 13-pixel box has 9 pixels inside the edge and 7 for the tick,
      // exactly one pixel per unit.
      if (state & DFCS_CHECKED) CheckMark(dc, inner.left + 1, inner.top + 1, inner.right - inner.left - 2, glyphColor);
      return TRUE;
    }
    case DFC_CAPTION:
      DrawButton(dc, rc, state);
      CaptionGlyph(dc, rc, state & 0xFF, glyphColor, offset);
      return TRUE;
    case DFC_SCROLL: {
      const UINT kind = state & 0xFF;
      if (kind == DFCS_SCROLLSIZEGRIP) {
        Fill(dc, rc.left, rc.top, rc.right, rc.bottom, COLOR_BTNFACE);
        // Three diagonal ridges in the lower right corner.
        for (int k = 0; k < 3; ++k) {
          // The ridges start 2, 6 and 10 pixels from the right edge and climb diagonally, each a
          // highlight pixel followed by two shadow pixels per row.
          const int d = 4 * k + 2;
          for (int i = 0; i < d && i < w && i < h; ++i) {
            Pixel(dc, rc.right - d + i, rc.bottom - 1 - i, COLOR_BTNSHADOW);
            Pixel(dc, rc.right - d + i + 1, rc.bottom - 1 - i, COLOR_BTNSHADOW);
            Pixel(dc, rc.right - d - 1 + i, rc.bottom - 1 - i, COLOR_BTNHIGHLIGHT);
          }
        }
        return TRUE;
      }
      DrawButton(dc, rc, state);
      // Kinds not named here, DFCS_SCROLLDOWN among them, point down.
      const int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      // The highlight copy goes one pixel lower right and must be drawn first, so that the grey
      // arrow covers it except for an embossed rim.
      if (state & DFCS_INACTIVE) Arrow(dc, rc, dir, COLOR_BTNHIGHLIGHT, offset + 1);
      Arrow(dc, rc, dir, glyphColor, offset);
      return TRUE;
    }
    case DFC_MENU: {
      // Menu marks are black on white, for use as masks.
      Fill(dc, rc.left, rc.top, rc.right, rc.bottom, COLOR_WINDOW);
      const UINT kind = state & 0xFF;
      if (kind == DFCS_MENUCHECK) {
        CheckMark(dc, rc.left + 1, rc.top + 1, std::min(w, h) - 2, COLOR_WINDOWTEXT);
      } else if (kind == DFCS_MENUBULLET) {
        const int dot = std::max(2, std::min(w, h) / 3);
        Fill(dc, rc.left + (w - dot) / 2, rc.top + (h - dot) / 2, rc.left + (w - dot) / 2 + dot,
             rc.top + (h - dot) / 2 + dot, COLOR_WINDOWTEXT);
      } else {
        // Every other menu kind gets the right-pointing arrow.
        Arrow(dc, rc, 3, COLOR_WINDOWTEXT, 0);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}
