#include "dialogs/message_box.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/codepage.h"
#include "platform/dialogs/dialog_hooks.h"
#include "platform/dialogs/dialog_internal.h"
#include "testing/dialog_testing.h"
#include "win/dialogs.h"
#include "platform/core/never_destroyed.h"

namespace plat::dialogs {

MessageBoxHooks& GetState() {
  static NeverDestroyed<MessageBoxHooks> state;
  return state.get();
}

namespace {

int PrintToStandardError(HWND, const char* text, const char* caption, UINT type) {
  std::fprintf(stderr, "[%s] %s\n", plat::Cp932ToUtf8(caption).c_str(), plat::Cp932ToUtf8(text).c_str());
  return DefaultButtonId(type);
}

int PresentByAttendance(HWND owner, const char* text, const char* caption, UINT type) {
  if (DialogsAreAttended()) return ShowDrawnMessageBox(owner, text, caption, type);
  return PrintToStandardError(owner, text, caption, type);
}

}  // namespace

int DefaultButtonId(UINT type) {
  static const std::vector<std::vector<int>> kButtons = {
      {IDOK},                              // MB_OK
      {IDOK, IDCANCEL},                    // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
      {IDYES, IDNO},                       // MB_YESNO
      {IDRETRY, IDCANCEL},                 // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
  };
  const UINT set = type & MB_TYPEMASK;
  const std::vector<int>& buttons = set < kButtons.size() ? kButtons[set] : kButtons[0];
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  MessageBoxHooks& s = GetState();
  std::lock_guard<std::mutex> hold(s.lock);
  s.presenter = presenter;
}

}  // namespace plat::dialogs


int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shownCaption = caption ? caption : "エラー";
  const char* shownText = text ? text : "";
  auto& s = plat::dialogs::GetState();
  plat::dialogs::MessageBoxPresenter presenter;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.calls.push_back({owner, shownText, shownCaption, type});
    if (!s.answers.empty()) {
      const int answer = s.answers.front();
      s.answers.pop_front();
      return answer;
    }
    presenter = s.presenter ? s.presenter : plat::dialogs::PresentByAttendance;
  }
  return presenter(owner, shownText, shownCaption, type);
}
