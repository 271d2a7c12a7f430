// Answering the program's own modal dialogs as a person would, from a
// thread of the test while the program's thread runs the dialog: find the
// dialog by its caption, click its controls and list lines with injected
// mouse input, and wait until it has gone.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace plat::testing {

// A visible, enabled top-level window with this caption (a dialog under a
// modal window of its own is disabled and not found); null when none.
HWND FindDialogByCaption(const std::string& caption);
HWND WaitForDialog(const std::string& caption, int timeoutMs);
// Waits until the window is destroyed or hidden.
bool WaitGone(HWND window, int timeoutMs);

// Waits until the dialog's control is visible and enabled.
bool WaitEnabled(HWND dialog, int id, int timeoutMs = 5000);
// Clicks the centre of the dialog's control once it is visible and enabled.
bool ClickControl(HWND dialog, int id, int timeoutMs = 5000);
// Clicks the dialog's first visible, enabled control with this window text.
bool ClickControlWithText(HWND dialog, const std::string& text, int timeoutMs = 5000);
// Clicks the line of the list box that reads `text` (scrolled into view).
bool ClickListLine(HWND dialog, int listId, const std::string& text, int timeoutMs = 5000);
// The window text of a dialog item.
std::string ControlText(HWND dialog, int id);

// One dialog of a script: the caption to wait for and what the person does
// in it. Unless `staysOpen`, the step ends when the dialog has gone.
struct DialogStep {
  std::string caption;
  std::function<bool(HWND dialog)> act;
  bool staysOpen = false;
};

// Runs the steps in order on a thread of its own, each waiting up to
// `timeoutMs` for its dialog. The destructor waits for the thread.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::vector<DialogStep> steps, int timeoutMs = 60000);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // Steps whose dialog was found and answered.
  int Answered() const { return answered_; }
  bool Done() const { return done_; }
  // The first step that failed, with the reason; empty while all went well.
  std::string Failure() const;
  bool WaitDone(int timeoutMs) const;

 private:
  static void Dismiss(HWND dialog);
  std::vector<DialogStep> steps_;
  int timeoutMs_;
  std::atomic<int> answered_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> stop_{false};
  std::string failure_;
  mutable std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace plat::testing
