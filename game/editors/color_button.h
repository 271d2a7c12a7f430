// A 64 × 64 owner-drawn button of the custom colour dialog: a push-button
// frame with a map cell and, over it, a side-coloured picture, both magenta
// keyed. The pictures belong to the dialog.
#pragma once
#include "classlib/button.h"

class NRXCColorButton : public ktCButton {
 public:
  static constexpr int kSize = 64;
  static constexpr int kCell = 48;
  static constexpr int kInset = 8;

  // Made hidden at (x, y).
  NRXCColorButton(ktCWindow* parent, int id, int x, int y);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  void SetSelected(bool on);
  void SetShowImages(bool on);

  HBITMAP base = nullptr;     // drawn from its cell at x 48-95, y 0-47
  HBITMAP overlay = nullptr;  // drawn from its cell at x 0-47, y 0-47
  bool showImages = true;
  bool selected = false;
};
