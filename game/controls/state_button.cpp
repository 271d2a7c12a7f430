/*
 * Builds owner-drawn buttons that show one of four cells of a picture shared through
 * NRXCBitmapCache. The base constructor creates the child window, then Apply acquires the picture
 * and copies the cell origins into the button. On a repaint the item state picks the cell, and the
 * derived destructor gives the picture back to the cache.
 */
#include "game/controls/state_button.h"

#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "game/controls/bitmap_cache.h"

namespace {

NRXCStateButtonCells Column(int cacheId, int w, int h, int x, int normalY, int focusY, int pushedY, int disabledY) {
  NRXCStateButtonCells c;
  c.cacheId = cacheId;
  c.width = w;
  c.height = h;
  c.normal = POINT{x, normalY};
  c.focus = POINT{x, focusY};
  c.pushed = POINT{x, pushedY};
  c.disabled = POINT{x, disabledY};
  return c;
}

void Apply(NRXCStateButton* b, const NRXCStateButtonCells& c) {
  b->picture = NRXCBitmapCache::Acquire(c.cacheId);
  b->normalCell = c.normal;
  b->focusCell = c.focus;
  b->pushedCell = c.pushed;
  b->disabledCell = c.disabled;
  b->focusOnHover = 1;
}

}  // namespace

// Buttons stand side by side, their states stacked one cell height apart: n = 2 gives x = 96 + 136
// * 2 = 368 and rows 700 to 796 in steps of 32.
NRXCStateButtonCells MapSelectButtonCells(int n) {
  return Column(NRXCBitmapCache::kMapSelectButtons, 136, 32, 96 + 136 * n, 700, 732, 764, 796);
}

NRXCStateButtonCells ChangeButtonCells(int n) {
  return Column(NRXCBitmapCache::kChangeButtons, 72, 24, 616 + 72 * n, 304, 328, 352, 376);
}

int ChooseStateButtonCell(bool selected, bool disabled, bool focused) {
  // Selected wins over disabled and disabled over focus, so a focused button held down shows its
  // pushed cell.
  if (selected) return 1;
  if (disabled) return 2;
  if (focused) return 3;
  return 0;
}

NRXCStateButton::NRXCStateButton(ktCWindow* parent, int id, int x, int y, int width, int height)
    : ktCControl("Button", parent, id, WS_TABSTOP | BS_OWNERDRAW) {
  CreateAt(ktCWindowRect{x, y, width, height});
}

void NRXCStateButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item || !picture || !picture->Handle()) return;
  // The order must match the numbers ChooseStateButtonCell returns; it is not the order of
  // Column's parameters.
  const POINT cells[4] = {normalCell, pushedCell, disabledCell, focusCell};
  const UINT s = item->itemState;
  const POINT cell = cells[ChooseStateButtonCell(s & ODS_SELECTED, s & ODS_DISABLED, s & ODS_FOCUS)];
  const RECT& r = item->rcItem;
  RECT source{r.left + cell.x, r.top + cell.y, r.right + cell.x, r.bottom + cell.y};
  ktCDC dc(item->hDC);
  dc.DrawBitmap(r.left, r.top, picture->Handle(), &source);
}

NRXCMapSelectButton::NRXCMapSelectButton(ktCWindow* parent, int n, int id, int x, int y)
    : NRXCStateButton(parent, id, x, y, 136, 32) {
  Apply(this, MapSelectButtonCells(n));
}

NRXCMapSelectButton::~NRXCMapSelectButton() {
  // Balances the Acquire in Apply, and only when that gave a picture.
  if (picture) NRXCBitmapCache::Release(NRXCBitmapCache::kMapSelectButtons);
}

NRXCChangeButton::NRXCChangeButton(ktCWindow* parent, int n, int id, int x, int y)
    : NRXCStateButton(parent, id, x, y, 72, 24) {
  Apply(this, ChangeButtonCells(n));
}

NRXCChangeButton::~NRXCChangeButton() {
  if (picture) NRXCBitmapCache::Release(NRXCBitmapCache::kChangeButtons);
}
