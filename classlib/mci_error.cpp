#include "classlib/mci_error.h"

const char* ktCMCIError::MessageFor(int code) {
  if (code == kOpen) return "マルチメディアデバイスをオープンできませんでした";
  return "マルチメディアデバイスにエラーが発生しました";
}

void ktCMCIError::Show(HWND owner, const char*) { ktCError::Show(owner, MessageFor(Code())); }
