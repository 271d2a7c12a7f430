// The map's quick panel: after the mouse rests on a hex, the troops there,
// the terrain with its owner and base marks, and the hex label's picture,
// painted over the map's back buffer at each presentation until the next
// move, click or redraw. The map window owns one and drives it.
#pragma once
#include <windows.h>

class ktCBitmap;
class NRXCGame;

class NRXCHoverPanel {
 public:
  // Where the main part goes beside a hex at client (px, py) of cell size c
  // in a w × h client area: right of the hex, else left, else below at x 0;
  // false when it fits neither below nor above.
  static bool Place(int px, int py, int c, int w, int h, int* x, int* y);
  // A hex is worth a panel under the game's quick-info settings.
  static bool HasQuickInfo(const NRXCGame& game, int col, int row);

  NRXCHoverPanel() = default;
  ~NRXCHoverPanel();
  NRXCHoverPanel(const NRXCHoverPanel&) = delete;
  NRXCHoverPanel& operator=(const NRXCHoverPanel&) = delete;

  // The mouse on hex (col, row) at client (px, py): the delay in ms after
  // which the panel is due (0: none, the panel is to be hidden). Nothing
  // changes (-1) for the same hex.
  int MouseMoved(const NRXCGame& game, int col, int row, int px, int py, int c, int w, int h);
  // Builds the parts for the hex (both freed with the quick-info mask 0).
  void Build(const NRXCGame& game, int col, int row);
  // Draws the shown parts onto the back buffer's DC.
  void DrawOver(HDC dc) const;
  void Free();

  int hoverCol = -1;
  int hoverRow = -1;
  bool hoverTimerOn = false;
  ktCBitmap* quickPanelPicture = nullptr;
  ktCBitmap* quickLabelPicture = nullptr;
  bool quickPanelShown = false;
  int quickPanelX = 0;
  int quickPanelY = 0;
  int labelOffset = 0;
};
