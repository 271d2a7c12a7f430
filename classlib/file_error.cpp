#include "classlib/file_error.h"

const char* ktCFileError::MessageFor(int code) {
  switch (code) {
    case kOpen: return "ファイルのオープンに失敗しました";
    case kRead: return "ファイルの読み込みに失敗しました";
    case kWrite: return "ファイルの書き込みに失敗しました";
    case kSeek: return "ファイルのシークに失敗しました";
    case kClose: return "ファイルのクローズに失敗しました";
    default: return "ファイルエラーが発生しました";
  }
}

void ktCFileError::Show(HWND owner, const char*) { ktCError::Show(owner, MessageFor(Code())); }
