// The product-type editor's two owner-drawn weapon lists: rows of 18
// pixels holding weapon id + 1 as item data, painted by the editor over the
// part of its picture under each row, so every scroll repaints them whole.
#pragma once
#include "classlib/control.h"

class NRXCProductTypeEditDialog;

class NRXCProductWeaponRows : public ktCControl {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kRows = 20;

  NRXCProductWeaponRows(NRXCProductTypeEditDialog& dialog, int id, bool candidates, int x, int y, int rowWidth);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  int OnMessage(ktCMessage* msg) override;

  bool Candidates() const { return candidates_; }
  int RowWidth() const { return rowWidth_; }
  int atX, atY;
  // The top row last painted, for repainting while the mouse drags.
  int lastTop = 0;

 private:
  NRXCProductTypeEditDialog& dialog_;
  bool candidates_;
  int rowWidth_;
};

// List 1002: the weapons in the type, rows 318 wide.
class NRXCProductWeaponListBox : public NRXCProductWeaponRows {
 public:
  static constexpr int kRowWidth = 318;
  NRXCProductWeaponListBox(NRXCProductTypeEditDialog& dialog, int id, int x, int y);
};

// List 1017: the weapons that can be added, rows 362 wide.
class NRXCProductCandidateListBox : public NRXCProductWeaponRows {
 public:
  static constexpr int kRowWidth = 362;
  NRXCProductCandidateListBox(NRXCProductTypeEditDialog& dialog, int id, int x, int y);
};
