/*
 * Lets the user pick an existing product type and leaves its id for the opener to read.
 * OnInitDialog lists the non-empty types with each id as the row's item data, and TakeSelection
 * copies the id of the selected row into source_. OnCommand ends the run through End, with result
 * 1 for OK or a double click and 0 for a cancel, so the opener should read Source only after a
 * result of 1.
 */
#include "game/editors/product_type_copy_dialog.h"

#include <cstring>
#include <string>

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/master/product_type.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels

}  // namespace

NRXCProductTypeCopyDialog::NRXCProductTypeCopyDialog(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow) {}

int NRXCProductTypeCopyDialog::OnInitDialog() {
  HFONT font = game_ ? game_->GetFont(kInterfaceFont) : nullptr;
  MakeDialogControl(handle, "Static", "複製元となる生産タイプを選択してください。", 0, 8, 8, 252, 12, -1, font);
  HWND list = MakeDialogControl(handle, "ListBox", "", WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                                                           WS_TABSTOP, 8, 24, 252, 184, kListId, font);
  if (game_ && list) {
    auto add = [&](int id) {
      const NRXCProductType* type = game_->Master().GetProductType(id);
      if (!type || type->IsEmpty()) return;
      // The name may fill its array without a terminator, so its length is bounded by the array
      // size.
      const std::string name(type->name, strnlen(type->name, sizeof type->name));
      const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      // Skipped empty types make rows differ from ids: if only id 1 is empty, id 2 sits in row 1.
      if (at >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(at), id);
    };
    // Fewer standard types may be loaded than there are slots for them, so the first loop stops at
    // the lower bound; user types start at a fixed id behind those slots.
    const int standard = int(game_->Master().productTypes.size());
    for (int id = 0; id < standard && id < kStandardProductTypeSlots; ++id) add(id);
    for (int id = kStandardProductTypeSlots; id < kProductTypeSlotCount; ++id) add(id);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
  }
  // The type shown selected is the one copied, from the start.
  TakeSelection();
  MakeDialogControl(handle, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 92, 216, 80, 22, kOkId, font);
  MakeDialogControl(handle, "Button", "CANCEL", WS_TABSTOP, 180, 216, 80, 22, kCancelId, font);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  return 1;
}

// With no row selected LB_GETCURSEL gives LB_ERR, which is -1, and source_ keeps its former value.
void NRXCProductTypeCopyDialog::TakeSelection() {
  HWND list = GetDlgItem(handle, kListId);
  const LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (at >= 0) source_ = int(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
}

void NRXCProductTypeCopyDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCProductTypeCopyDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  switch (commandId) {
    case kListId:
      if (code == LBN_SELCHANGE) TakeSelection();
      if (code == LBN_DBLCLK) {
        TakeSelection();
        End(1);
      }
      return 1;
    case kOkId:
    case IDOK:
      // With no type to copy from there is nothing to take.
      End(SendDlgItemMessageA(handle, kListId, LB_GETCOUNT, 0, 0) > 0 ? 1 : 0);
      return 1;
    case kCancelId:
    case IDCANCEL: End(0); return 1;
    default: return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

// Without a picture of its own, the dialog keeps its frame's hit-testing and
// the buttons' own colours.
int NRXCProductTypeCopyDialog::OnMessage(ktCMessage* msg) {
  // A negative answer means the helper did not take the message, which is passed on as 0.
  const int answered = AnswerPictureDialogMessage(*this, msg, nullptr, [this](int value) { End(value); },
                                                  {.dragByAnyPoint = false, .transparentButtons = false});
  return answered < 0 ? 0 : answered;
}
