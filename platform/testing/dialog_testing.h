// Test hooks of message boxes and the common dialogs: every box is recorded;
// scripted answers replace the user's.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace plat::testing {

struct MessageBoxCall {
  HWND owner;
  std::string text;     // CP932, as given (empty for a null text)
  std::string caption;  // CP932, as shown: a null caption shows "エラー"
  UINT type;
};

// Every message box since the last clear, in order.
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();

// Queues answers for the next message boxes, one per box (0 stands for a box
// that failed to open). While the queue is empty a box answers its default
// button.
void PushMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

// Under the headless backend nobody can answer a drawn box, so boxes and
// file dialogs that no script answers take their default answer at once.
// Tests that drive the drawn dialogs with input turn drawing on.
void SetDialogsDrawn(bool drawn);

// Open and save dialogs: every call is recorded; scripted answers are given
// in the drawn dialog as a person would (the file picked in the list when it
// is there, else typed, then OK), so hooks see their notifications. A refused
// answer moves on to the next; with none left the dialog is cancelled.
struct FileDialogCall {
  bool save = false;
  HWND owner = nullptr;
  std::string title;  // as shown
  std::string initialDir;
  std::string initialFile;
  DWORD flags = 0;
  DWORD filterIndex = 0;
  std::string defaultExtension;
  std::vector<std::pair<std::string, std::string>> filter;  // description, patterns
};
void PushFileDialogAnswer(const std::string& path);  // absolute, or relative to the shown folder
void PushFileDialogCancel();
void ClearFileDialogScript();  // answers and records
std::vector<FileDialogCall> FileDialogCalls();

// Folder browser: scripted answers choose that folder, or cancel.
void PushFolderAnswer(const std::string& folder);
void PushFolderCancel();
void ClearFolderScript();

// A dialog template that DialogBoxParamA and CreateDialogParamA find under
// the number `id` before the program's resources.
void AddDialogTemplate(int id, const std::vector<uint8_t>& bytes);
void ClearDialogTemplates();

}  // namespace plat::testing
