// The frame of the game's sizeable list windows (terrain, weapon and
// destroyed-troop lists): a captioned tool window of fixed width whose
// height follows whole rows of its list, placed where the player left it.
#pragma once
#include "classlib/window.h"

class NRXCGame;

class NRXCListWindowFrame {
 public:
  // Creates `window` as a captioned, sizeable tool window titled `title` on
  // a light grey background and measures its frame; false when the window
  // could not be created.
  bool Create(ktCWindow& window, const char* title);
  // Moves the window to the place saved under `className` (section
  // "WindowInfo", keys WindowPosLeft/Top/Right/Bottom), by default at the
  // top of the map area (right of the info panel when it stands on the left,
  // else one scroll bar in) with a client area of w × h; kept inside the
  // work area.
  void PlaceSaved(ktCWindow& window, const char* className, const NRXCGame* game, int w, int h) const;
  // WM_GETMINMAXINFO's answer: the width fixed at a client of clientWidth;
  // at most maxRows rows of rowHeight under `fixed` pixels (maxRows < 0: no
  // limit); at least the fixed part when minAtFixed.
  void Limit(MINMAXINFO* info, int clientWidth, int fixed, int rowHeight, int maxRows, bool minAtFixed) const;
  // WM_SIZING's answer: the dragged height cut down to `fixed` pixels and
  // whole rows, moving the edge being dragged.
  void SnapToRows(RECT* rect, int edge, int fixed, int rowHeight) const;
  // The messages every list window answers alike: a move is kept reachable,
  // the close box or a right click anywhere asks the main window (parent) to
  // close it with `closeRequest`, a left click anywhere brings it to the
  // top. Returns the message's answer, or -1 for any other message.
  static int AnswerCommonMessage(ktCWindow& window, ktCMessage* msg, UINT closeRequest);
  // The window's own child windows destroyed as it goes (theirs go with
  // them), so that none reaches the window's object afterwards.
  static void DestroyOwnChildren(ktCWindow& window);

  int ncWidth = 0, ncHeight = 0;  // what the frame adds to the client area
};
