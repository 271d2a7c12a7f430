#include "game/mainwin/file_exists_hook.h"

#include <cstdio>

#include "classlib/file.h"
#include "win/commdlg.h"

UINT_PTR CALLBACK FileExistsHookProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 0;
  const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
  if (notice->code != CDN_FILEOK) return 0;
  // The hook sits on the child of the explorer dialog; the dialog itself
  // knows the path and owns the warning.
  HWND explorer = GetParent(dialog) ? GetParent(dialog) : dialog;
  char path[260] = {};
  SendMessageA(explorer, CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
  path[sizeof path - 1] = '\0';
  if (path[0] && ktCFile::Exists(path)) return 0;
  char caption[64] = {};
  GetWindowTextA(explorer, caption, sizeof caption);
  char text[400];
  std::snprintf(text, sizeof text, "%s\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。", path);
  MessageBoxA(explorer, text, caption, MB_OK | MB_ICONWARNING);
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
  return 1;
}
