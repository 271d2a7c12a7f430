// The failure of making or reading a picture.
#pragma once
#include "classlib/error.h"

class ktCBitmapError : public ktCError {
 public:
  enum : int { kCreate = 0, kSave = 1 };
  explicit ktCBitmapError(int code) : ktCError(code, nullptr) {}
  // Shows the message of the code, whatever text is given.
  void Show(HWND owner, const char* text) override;
  static const char* MessageFor(int code);
};
