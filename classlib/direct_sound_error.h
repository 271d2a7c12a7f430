// Failures of DirectSound: the library, the device or a sound buffer.
#pragma once
#include "classlib/error.h"

class ktCDirectSoundError : public ktCError {
 public:
  enum : int {
    kCreate = 0,   // DirectSoundCreate missing or failing
    kBuffer = 4,   // a secondary buffer could not be made
    kLibrary = 5,  // "dsound.dll" could not be loaded
  };
  explicit ktCDirectSoundError(int code) : ktCError(code, nullptr) {}
  // Shows the error's own text; the given one is ignored.
  void Show(HWND owner, const char* text) override;
  static const char* MessageFor(int code);
};
