// The error of the DirectDraw layer. It has no texts of its own: callers show
// it with theirs or drop it.
#pragma once
#include "classlib/error.h"

// Codes of ktCDirectDrawError.
enum {
  kDDErrorCreate = 0,          // no DirectDraw or no cooperative level
  kDDErrorScreen = 2,          // a step of screen creation failed
  kDDErrorSurface = 3,         // no off-screen surface
  kDDErrorSurfaceDC = 4,       // no device context while copying a bitmap in
  kDDErrorCall = 7,            // a blit, device-context call or colour key failed
  kDDErrorRestoreScreen = 8,   // primary surface or back buffer not restored
  kDDErrorRestoreSurface = 9,  // off-screen surface not restored
};

class ktCDirectDrawError : public ktCError {
 public:
  explicit ktCDirectDrawError(int code) : ktCError(code, nullptr) {}
};
