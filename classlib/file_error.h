// Failures of ktCFile; the code says which call failed.
#pragma once
#include "classlib/error.h"

class ktCFileError : public ktCError {
 public:
  // kRead also stands for a file that ends before its data does, kSize for
  // a size or count its format does not allow, kTooLarge for a file larger
  // than any of its kind, kForeign for a file of another kind or program.
  enum : int { kOpen = 0, kRead = 1, kWrite = 2, kSeek = 3, kClose = 4, kSize = 5, kTooLarge = 6, kForeign = 7 };
  using ktCError::ktCError;
  void Show(HWND owner, const char* text) override;
  static const char* MessageFor(int code);
};
