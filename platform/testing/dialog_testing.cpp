// The dialogs' side of platform/testing.h: message boxes and file dialogs
// answered from a script, and the calls they saw.
#include "platform/testing/dialog_testing.h"

#include "platform/dialogs/dialog_hooks.h"

namespace plat::testing {

std::vector<MessageBoxCall> MessageBoxCalls() {
  auto& s = plat::dialogs::GetState();
  std::lock_guard<std::mutex> hold(s.lock);
  // The copy is made while the lock is held, so the caller can read it as more boxes are recorded.
  return s.calls;
}

void ClearMessageBoxCalls() {
  auto& s = plat::dialogs::GetState();
  std::lock_guard<std::mutex> hold(s.lock);
  // Only the records go; queued answers stay for the next boxes.
  s.calls.clear();
}

void PushMessageBoxAnswer(int answer) {
  auto& s = plat::dialogs::GetState();
  std::lock_guard<std::mutex> hold(s.lock);
  s.answers.push_back(answer);
}

void ClearMessageBoxAnswers() {
  auto& s = plat::dialogs::GetState();
  std::lock_guard<std::mutex> hold(s.lock);
  // Only the queued answers go; the recorded calls stay.
  s.answers.clear();
}

}  // namespace plat::testing

namespace plat::testing {

// The flag tells a cancel from a path, so an empty path pushed here is still queued as an answer,
// not as a cancel.
void PushFileDialogAnswer(const std::string& path) { plat::dialogs::TheScript().Push({false, path}); }
void PushFileDialogCancel() { plat::dialogs::TheScript().Push({true, ""}); }

void ClearFileDialogScript() {
  // The script and the call log are separate objects, and the lock taken below covers only the
  // log.
  plat::dialogs::TheScript().Clear();
  auto& log = plat::dialogs::TheCalls();
  std::lock_guard<std::mutex> hold(log.lock);
  log.calls.clear();
}

std::vector<FileDialogCall> FileDialogCalls() {
  auto& log = plat::dialogs::TheCalls();
  std::lock_guard<std::mutex> hold(log.lock);
  return log.calls;
}

}  // namespace plat::testing

namespace plat::testing {

using plat::dialogs::Templates;
using plat::dialogs::TestTemplates;

void SetDialogsDrawn(bool drawn) { plat::dialogs::SetDialogsDrawn(drawn); }

void AddDialogTemplate(int id, const std::vector<uint8_t>& bytes) {
  TestTemplates& t = Templates();
  std::lock_guard<std::mutex> hold(t.lock);
  // A second template under the same number replaces the first. The bytes are copied, so the
  // caller's vector need not outlive the call.
  t.byId[id] = bytes;
}

void ClearDialogTemplates() {
  TestTemplates& t = Templates();
  std::lock_guard<std::mutex> hold(t.lock);
  t.byId.clear();
}

}  // namespace plat::testing
