// Shared pieces of the dialog manager: per-dialog state, focus and
// default-button handling, list helpers of the layer's own dialogs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::dialogs {

struct DialogSpec;

// List box entries with a number beside each.
void AddListEntry(HWND list, const std::string& text, LPARAM data);
std::string ListEntryText(HWND list, int index);

// State the dialog manager keeps for each dialog window.
struct DialogState {
  HFONT font = nullptr;  // the template's font; null = the system font
  bool ownsFont = false;
  int baseX = 0;  // dialog base units in pixels
  int baseY = 0;
  int defId = 0;
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // the owner a modal dialog disabled, until it is enabled again
  int innerLoops = 0;  // modal loops running inside this dialog's own (a dialog it opened)
};

// Copies of the state; false when the window is no dialog of ours.
bool GetDialogState(HWND dialog, DialogState* out);
bool ChangeDialogState(HWND dialog, const std::function<void(DialogState&)>& change);
void ForgetDialog(HWND dialog);

// Builds a dialog from a parsed template. `modal` dialogs are left hidden for
// the modal loop to show.
HWND CreateDialogFromSpec(HINSTANCE instance, const DialogSpec& spec, HWND owner, DLGPROC proc, LPARAM param,
                          bool modal, HWND disabledOwner);
// A template from the resources (or one a test registered).
bool LoadDialogTemplate(HINSTANCE instance, LPCSTR name, DialogSpec* spec);
// Runs the modal loop of a dialog made with `modal`; returns its result.
INT_PTR RunModalLoop(HWND dialog);

// The WM_GETDLGCODE answer of a control (0 for none).
LRESULT DialogCode(HWND control, WPARAM key = 0, const MSG* msg = nullptr);
// Focus to a control of a dialog, with the default push button following it.
void SetDialogFocus(HWND dialog, HWND control);
// The controls of a dialog in tab order, entering child dialogs that hold
// controls (WS_EX_CONTROLPARENT).
std::vector<HWND> DialogControls(HWND dialog);
bool IsButtonClass(HWND control);
bool IsStaticClass(HWND control);
// The mnemonic character after '&' of a CP932 text, lower-cased; 0 when none.
unsigned char MnemonicOf(const std::string& text);

// Whether dialogs are put before a person: false when the backend is
// headless and no test asked for drawn dialogs.
bool DialogsAreAttended();

}  // namespace plat::dialogs
