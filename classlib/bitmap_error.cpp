/*
 * Turns a picture error's code into a fixed Japanese message; an unknown code gives empty text.
 */
#include "classlib/bitmap_error.h"

const char* ktCBitmapError::MessageFor(int code) {
  switch (code) {
    case kCreate: return "ビットマップの作成に失敗しました";
    case kSave: return "ビットマップの保存に失敗しました";
    default: return "";
  }
}

void ktCBitmapError::Show(HWND owner, const char*) { ktCError::Show(owner, MessageFor(Code())); }
