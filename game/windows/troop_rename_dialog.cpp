/*
 * Lets the player edit one troop's name and writes it back into the troop table. OnInitDialog
 * builds the controls in code and fills the edit from the troop; OK runs ExchangeData, which
 * trims, checks and stores the text, and the dialog closes with 1 only if that succeeds. FitName
 * cuts the name both when it is shown and when it is stored, so both follow the same byte limit.
 */
#include "game/windows/troop_rename_dialog.h"

#include <algorithm>
#include <cstring>

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/mbcs_text.h"

namespace {

constexpr int kClientWidth = 246;
constexpr int kClientHeight = 74;
constexpr int kControlFont = 4;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// Lead bytes of Shift-JIS double-byte characters; 0xA1 to 0xDF lies outside because those are
// single-byte half-width katakana.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

HWND MakeControl(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int x, int y, int w,
                 int h, int id, HFONT font) {
  HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), theApp.instance, nullptr);
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  return control;
}

}  // namespace

NRXCTroopRenameDialog::NRXCTroopRenameDialog(ktCWindow* parent, int table, int index)
    : ktCModalDialog(kTemplate, parent, nullptr), table_(table), index_(index) {}

// Walks whole characters, since cutting at a fixed byte could split one. With limit 32, 31 single
// bytes followed by a double-byte character stop at i = 31, because 31 + 2 exceeds 32. A lead byte
// at the end of the text without its second byte is dropped too.
std::string NRXCTroopRenameDialog::FitName(const std::string& text, size_t limit) {
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    const size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > limit || i + step > text.size()) break;
    i += step;
  }
  return text.substr(0, i);
}

int NRXCTroopRenameDialog::OnInitDialog() {
  NRXCGame* game = TheGame();
  HFONT font = game ? game->GetFont(kControlFont) : nullptr;
  MakeControl(handle, "Static", "部隊名の変更", SS_LEFT, 0, 4, 4, 84, 14, kHeadingId, font);
  HWND edit = MakeControl(handle, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 4, 20, 238,
                          22, kEditId, font);
  SendMessageA(edit, EM_LIMITTEXT, kNameLimit, 0);
  if (game && table_ >= 0 && index_ >= 0 && index_ < game->Troops().GetTroopCount(table_)) {
    const NRXCTroop* troop = game->Troops().GetTroop(table_, index_);
    const std::string name(troop->name, strnlen(troop->name, sizeof troop->name));
    // EM_LIMITTEXT restricts typing, not text set by the program, so the name is cut here as well.
    SetWindowTextA(edit, FitName(name, kNameLimit).c_str());
  }
  MakeControl(handle, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 19, 46, 96, 24, kOkId, font);
  MakeControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 0, 127, 46, 96, 24, kCancelId, font);

  const SIZE outer = OuterSizeForClient(handle, kClientWidth, kClientHeight);
  const int w = outer.cx, h = outer.cy;
  const POINT at = CentredOnOwner(parent ? parent->GetHandle() : nullptr, w, h);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // forbids; a dialog wider than the work area then sits at its left edge.
  const int left = std::clamp<int>(at.x, work.left, std::max<int>(work.left, work.right - w));
  const int top = std::clamp<int>(at.y, work.top, std::max<int>(work.top, work.bottom - h));
  SetWindowPos(handle, nullptr, left, top, w, h, SWP_NOZORDER);
  SetFocus(edit);
  return 0;
}

int NRXCTroopRenameDialog::ExchangeData(int save) {
  if (!save) return 1;
  NRXCGame* game = TheGame();
  char text[kNameLimit * 2 + 2] = {};
  GetDlgItemTextA(handle, kEditId, text, sizeof text);
  std::string trimmed;
  TrimTrailingBlanks(trimmed, text);
  if (trimmed.empty()) {
    MessageBoxA(handle, "部隊名が空白です。\n部隊名を入力してください。", "注意", MB_OK);
    return 0;
  }
  if (!game || table_ < 0 || index_ < 0 || index_ >= game->Troops().GetTroopCount(table_)) return 0;
  NRXCTroop* troop = game->Troops().GetTroop(table_, index_);
  const std::string name = FitName(trimmed, kNameLimit);
  // Clearing the whole field removes the tail of a longer old name. The copy has no size check of
  // its own, so kNameLimit must not exceed the size of the name field.
  std::memset(troop->name, 0, sizeof troop->name);
  std::memcpy(troop->name, name.data(), name.size());
  return 1;
}

void NRXCTroopRenameDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCTroopRenameDialog::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case IDOK:
    case kOkId:
      if (ExchangeData(1)) End(1);
      return 1;
    case IDCANCEL:
    case kCancelId: End(0); return 1;
    default: return 0;
  }
}

int NRXCTroopRenameDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN: End(0); return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default: return 0;
  }
}
