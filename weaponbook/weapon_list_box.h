// The selection dialog's list: an owner-drawn list box without strings whose
// slot i shows the weapon of the dialog's shown record i, one 18-pixel row
// cut from "list_weap.bmp" with its category icon, type and name.
#pragma once
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/control.h"

class NRXWBCWeaponListBox : public ktCControl {
 public:
  static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS |
                                  LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_DISABLENOSCROLL;

  // shown and picture are the dialog's and outlive the list.
  NRXWBCWeaponListBox(ktCWindow* parent, int id, const std::vector<int>& shown, const ktCBitmap& picture);

  void OnDrawItem(DRAWITEMSTRUCT* item) override;

 private:
  const std::vector<int>& shown_;
  const ktCBitmap& picture_;
};
