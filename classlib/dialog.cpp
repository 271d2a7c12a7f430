/*
 * Ties a dialog object to a window made from a resource template and routes that window's messages
 * to it. DoModal and CreateModeless pass `this` as the creation parameter; DialogProc picks it up
 * at WM_INITDIALOG, attaches the window and runs InitDialog. Later messages find the object by its
 * window and go through Dispatch. The object's tie to the window ends at WM_NCDESTROY, where a
 * heap-owned object is deleted and another is only detached.
 */
#include "classlib/dialog.h"

#include "classlib/app.h"

ktCDialog::ktCDialog(int templateNumber, ktCWindow* parentWindow, const ktCDialogControlEntry* table)
    : ktCWindow(nullptr, parentWindow, 0), controlTable(table), templateId(templateNumber) {}

int ktCDialog::OnInitDialog() { return 0; }

int ktCDialog::ExchangeData(int save) {
  // Notes that a save took place; InitDialog clears the flag again.
  if (save) dataSaved = 1;
  return 1;
}

int ktCDialog::OnCommand(ktCMessage*, int commandId, int) {
  switch (commandId) {
    case IDOK:
      ExchangeData(1);
      // The result must be set before Destroy, because NRXCDialog::Destroy hands it to EndDialog.
      result = 1;
      Destroy();
      return 1;
    case IDCANCEL:
      result = 0;
      Destroy();
      return 1;
    default: return 0;
  }
}

bool ktCDialog::DoModal() {
  result = int(DialogBoxParamA(theApp.instance, MAKEINTRESOURCEA(templateId), parent ? parent->GetHandle() : nullptr,
                               DialogProc, reinterpret_cast<LPARAM>(this)));
  // Only -1 counts as failure, so a cancelled dialog with result 0 also returns true; callers tell
  // OK from Cancel by `result`.
  return result != -1;
}

bool ktCDialog::CreateModeless() {
  return CreateDialogParamA(theApp.instance, MAKEINTRESOURCEA(templateId), parent ? parent->GetHandle() : nullptr,
                            DialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

void ktCDialog::CreateControls(int exchange) {
  for (const ktCDialogControlEntry* entry = controlTable; entry && entry->factory; ++entry) {
    HWND item = GetDlgItem(handle, entry->id);
    // Table entries without a matching item in the template are skipped. firstControl thus becomes
    // the first entry that really exists, and the test below keeps a second call from making a
    // control object twice.
    if (!item) continue;
    if (!firstControl) firstControl = entry->id;
    if (!FromHandle(item)) entry->factory(this, entry->id);
  }
  if (exchange) ExchangeData(0);
}

int ktCDialog::InitDialog() {
  dataSaved = 0;
  firstControl = 0;
  // The control objects must exist before OnInitDialog, which may use them. The data is filled in
  // last, so ExchangeData(0) sees what OnInitDialog has set.
  CreateControls(0);
  int r = OnInitDialog();
  if (firstControl) {
    HWND first = GetDlgItem(handle, firstControl);
    if (FromHandle(first)) {
      SetFocus(first);
      r = 1;
    }
  }
  ExchangeData(0);
  return r;
}

namespace {

// Messages whose answer the dialog procedure returns itself instead of
// leaving it in the message-result slot.
bool AnswersDirectly(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON;
}

}  // namespace

INT_PTR CALLBACK ktCDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<ktCDialog*>(lParam);
    if (!dialog) return 0;
    dialog->Attach(window, 1);
    return dialog->InitDialog();
  }
  ktCWindow* object = FromHandle(window);
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, have no object yet and get the
  // default handling.
  if (!object) return 0;
  ktCMessage msg{message, wParam, lParam, 0};
  switch (message) {
    case WM_NCDESTROY: {
      // After the children's WM_DESTROY, as for other windows.
      const int r = object->Dispatch(&msg);
      // The answer is already in `r`, since the object may be gone after this step.
      if (object->heapOwned)
        delete object;
      else
        object->Detach(1);
      return r;
    }
    case WM_DRAWITEM: return DrawControlItem(window, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) ? 1 : 0;
    case WM_SETCURSOR:
      if (ShowAppCursor()) return 1;
      break;
    case WM_MOUSEMOVE: ShowAppCursor(); break;
    default: break;
  }
  // A Dispatch result other than 1 means not handled; returning 0 leaves the message to the
  // system's dialog handling.
  if (object->Dispatch(&msg) != 1) return 0;
  if (AnswersDirectly(message)) return msg.result;
  // For other messages the system reads the answer from this slot, and the return value 1 only
  // says that the message was handled.
  SetWindowLongPtrA(window, DWLP_MSGRESULT, msg.result);
  return 1;
}

NRXCDialog::NRXCDialog(int templateNumber, ktCWindow* parentWindow, int isModeless, const ktCDialogControlEntry* table)
    : ktCDialog(templateNumber, parentWindow, table), modeless(isModeless) {
  if (modeless == 1) theApp.AddModelessDialog(this);
}

NRXCDialog::~NRXCDialog() {
  // Tests the same value as the constructor, so only a dialog that was registered is removed.
  if (modeless == 1) theApp.RemoveModelessDialog(this);
}

void NRXCDialog::Destroy() {
  if (!handle) return;
  // A modal dialog has to end through EndDialog, which stops its message loop and makes `result`
  // the return value of DialogBoxParamA in DoModal.
  if (modeless)
    DestroyWindow(handle);
  else
    EndDialog(handle, result);
}

bool NRXCDialog::Create() { return modeless ? CreateModeless() : DoModal(); }
