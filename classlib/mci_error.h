// Failures of an MCI device; the caption names the file.
#pragma once
#include "classlib/error.h"

class ktCMCIError : public ktCError {
 public:
  enum : int { kOpen = 0 };
  ktCMCIError(int code, const char* file) : ktCError(code, file) {}
  // Shows the error's own text; the given one is ignored.
  void Show(HWND owner, const char* text) override;
  static const char* MessageFor(int code);
};
