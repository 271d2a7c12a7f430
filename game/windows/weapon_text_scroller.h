// The description's scroll bar of the weapon pages (the game's weapon detail
// window and the viewer's book window): an owner-painted vertical scroll
// control whose track is cut from the page under it, with arrows and a thumb
// from "weapon_btn.bmp". Changes by the user reach the parent as WM_USER+104
// (id, position).
#pragma once
#include <string>

#include "classlib/bitmap.h"
#include "classlib/scroll_control.h"
#include "classlib/scroll_thumb.h"

// The thumb, cut from "weapon_btn.bmp"; a picture that cannot be loaded
// leaves the library's plain thumb.
class NRXCWeaponButton : public ktCScrollThumb {
 public:
  NRXCWeaponButton(ktCScrollControl* control, int width, int height);
  ~NRXCWeaponButton() override;
  void Paint(ktCDC& dc) override;

 private:
  ktCBitmap picture_;
  bool loaded_ = false;
};

class NRXCWeaponTextScroller : public ktCScrollControl {
 public:
  // Created hidden, like every library scroll control.
  NRXCWeaponTextScroller(ktCWindow* parent, int id, int x, int y, int width, int height);
  ~NRXCWeaponTextScroller() override;
  // Copies the rectangle of the picture as the track (the arrows drawn over
  // it) and gives the control its thumb.
  void SetBackground(HBITMAP picture, int x, int y, int width, int height);

 private:
  ktCBitmap track_;
};

// Lines of a description: a Shift-JIS pair is one character, NUL ends the
// text, LF ends a line, a last line counts when it has a character.
int CountWeaponTextLines(const std::string& text);
// Line n of the description without its CR bytes.
std::string WeaponTextLine(const std::string& text, int n);
