// The owner-drawn button that draws itself from pictures cut out of bitmap files.
#pragma once
#include "classlib/bitmap.h"
#include "classlib/control.h"

class ktCButton : public ktCControl {
 public:
  // The users give the style BS_OWNERDRAW.
  ktCButton(ktCWindow* parent, int id, DWORD style) : ktCControl("Button", parent, id, style) {}
  ~ktCButton() override;

  // Normal, pushed and disabled pictures cut from one file; a loading error is
  // shown and the button keeps what it had.
  void SetBitmaps(const char* file, RECT normal, RECT pushed, RECT disabled);
  void SetFocusBitmap(const char* file, RECT rect);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  ktCBitmap* normalPicture = nullptr;
  ktCBitmap* pushedPicture = nullptr;
  ktCBitmap* disabledPicture = nullptr;
  ktCBitmap* focusPicture = nullptr;
  COLORREF transparentColor = 0;
  BYTE transparent = 0;      // 1: the transparent colour is left out
  BYTE latched = 0;          // 1: drawn pushed
  BYTE ignoreDisabled = 0;   // 1: the disabled picture is not used
  BYTE caption = 0;          // 1: the window text is drawn over the picture
  RECT pictureRect{};        // where the pictures go in the button
};
