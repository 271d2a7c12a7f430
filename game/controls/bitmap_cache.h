// Eight large pictures of the bitmap folder that several windows draw from,
// loaded on first use and freed with the last holder.
#pragma once
#include "windows.h"

class ktCBitmap;

class NRXCBitmapCache {
 public:
  enum Id {
    kCategory = 0,
    kMapSelectBackground = 1,
    kMapSelectButtons = 2,
    kChangeBackground = 3,
    kChangeButtons = 4,
    kOccupationBackground = 5,
    kOccupation = 6,
    kComplete = 7,
  };
  static constexpr int kCount = 8;

  // Counts a holder and loads the picture for the first one. A file that
  // cannot be read shows the library's message (owned by the owner window
  // set below) and gives null; the next Acquire tries again.
  static ktCBitmap* Acquire(int id);
  // Drops a holder; the last one frees the picture. Unheld ids are ignored.
  static void Release(int id);
  // The loaded picture without counting a holder; null while nobody holds it.
  static ktCBitmap* Get(int id);
  static int References(int id);
  static const char* FileName(int id);

  // Owner of the load-error message boxes (the main window); null: none.
  static void SetMessageOwner(HWND owner);
};
