// Owner-drawn buttons whose cells are regions of one large picture shared
// through the bitmap cache: the title window's map-selection buttons and the
// arms-change window's buttons.
#pragma once
#include "classlib/control.h"

class ktCBitmap;

class NRXCStateButton : public ktCControl {
 public:
  // Creates the child window at once.
  NRXCStateButton(ktCWindow* parent, int id, int x, int y, int width, int height);
  ~NRXCStateButton() override = default;

  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  // Not owned: a picture of the bitmap cache.
  ktCBitmap* picture = nullptr;
  POINT normalCell{};
  POINT focusCell{};
  POINT pushedCell{};
  POINT disabledCell{};
};

// Cell origins in the shared picture, by cell index n.
struct NRXCStateButtonCells {
  int cacheId = 0;
  int width = 0;
  int height = 0;
  POINT normal{}, focus{}, pushed{}, disabled{};
};
NRXCStateButtonCells MapSelectButtonCells(int n);
NRXCStateButtonCells ChangeButtonCells(int n);

// Which cell a state button shows: 0 normal, 1 pushed, 2 disabled, 3 focus.
int ChooseStateButtonCell(bool selected, bool disabled, bool focused);

class NRXCMapSelectButton : public NRXCStateButton {
 public:
  NRXCMapSelectButton(ktCWindow* parent, int n, int id, int x, int y);
  ~NRXCMapSelectButton() override;
};

class NRXCChangeButton : public NRXCStateButton {
 public:
  NRXCChangeButton(ktCWindow* parent, int n, int id, int x, int y);
  ~NRXCChangeButton() override;
};
