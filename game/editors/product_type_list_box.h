// The product-type list's owner-drawn list: the hundred user slots in rows
// of 20 pixels, each painted by the list dialog over its own picture.
#pragma once
#include "classlib/control.h"

class NRXCProductTypeListDialog;

class NRXCProductListBox : public ktCControl {
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kRowWidth = 468;

  NRXCProductListBox(NRXCProductTypeListDialog& dialog, int id, int x, int y, int width, int height);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

 private:
  NRXCProductTypeListDialog& dialog_;
};
