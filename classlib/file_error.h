// Failures of ktCFile; the code says which call failed.
#pragma once
#include "classlib/error.h"

class ktCFileError : public ktCError {
 public:
  enum : int { kOpen = 0, kRead = 1, kWrite = 2, kSeek = 3, kClose = 4, kSize = 5 };
  using ktCError::ktCError;
  void Show(HWND owner, const char* text) override;
  static const char* MessageFor(int code);
};
