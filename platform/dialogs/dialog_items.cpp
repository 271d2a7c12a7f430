// Items of a dialog reached by their ids.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dialogs/dialog_internal.h"

using namespace plat::dialogs;

// Reaches the controls of a dialog by id: GetDlgItem finds one, or CheckRadioButton walks the
// dialog's children, and the work is then done through window text or messages. Numbers travel as
// text, so SetDlgItemInt ends in SetDlgItemTextA and GetDlgItemInt parses what it reads. The list
// box helpers at the end work by messages alone, and no state is kept between calls.
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  // Emptied before the lookup, so that the caller holds an empty string even when the item is
  // missing.
  if (text && size > 0) text[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  return UINT(GetWindowTextA(item, text, size));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", int(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Cleared first so that each early return reports failure; this flag is what tells a real 0 from
  // no number.
  if (translated) *translated = FALSE;
  char text[64];
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  GetWindowTextA(item, text, sizeof text);
  // Leading and trailing blanks are allowed; anything else makes it no number.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return 0;
  if (!isSigned && *p == '-') return 0;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || errno == ERANGE) return 0;
  // Parsing in 64 bits lets the 32-bit ranges be checked here: "4294967295" passes as unsigned but
  // fails as signed.
  if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
  if (translated) *translated = TRUE;
  return UINT(v);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? UINT(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (firstId > lastId) std::swap(firstId, lastId);
  bool any = false;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(c);
    if (id < firstId || id > lastId) continue;
    // The other buttons of the range are cleared by the same message, so a checkId outside the
    // range leaves none checked.
    SendMessageA(c, BM_SETCHECK, id == checkId ? BST_CHECKED : 0, 0);
    any = true;
  }
  return any ? TRUE : FALSE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

namespace plat::dialogs {

void AddListEntry(HWND list, const std::string& text, LPARAM data) {
  const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The number goes to the index the list returned, since a sorted list need not append; a
  // negative index is an error.
  if (at >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(at), data);
}

std::string ListEntryText(HWND list, int index) {
  const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0);
  if (n < 0) return "";
  // One byte more than the length, for the terminator LB_GETTEXT writes; it is cut off again
  // below.
  std::string text(size_t(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

}  // namespace plat::dialogs
