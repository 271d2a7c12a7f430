/*
 * Picks the error's Japanese text by code: kCreate has its own, other codes share one.
 */
#include "classlib/direct_sound_error.h"

const char* ktCDirectSoundError::MessageFor(int code) {
  if (code == kCreate) return "DirectSoundの初期化に失敗しました\nサウンドデバイスは使用できません";
  return "DirectSoundでエラーが発生しました";
}

void ktCDirectSoundError::Show(HWND owner, const char*) { ktCError::Show(owner, MessageFor(Code())); }
