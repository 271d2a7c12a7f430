/*
 * Drives modal dialogs from a second thread by polling window state and injecting mouse clicks.
 * Each wait goes through one polling loop with a deadline, and a click follows only once its
 * target is visible and enabled. The answerer's thread takes its steps in order: find the dialog,
 * run the step's action, then wait for the dialog to go unless the step leaves it open. The first
 * failure ends the script. Atomics carry progress to the test's thread, and the destructor joins.
 */
#include "platform/testing/dialog_answerer.h"

#include <chrono>

#include "platform/testing/window_testing.h"

namespace plat::testing {

namespace {

void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The condition is tested before the clock, so a timeout of zero still gets one try. A condition
// that is slow itself can overrun the deadline.
template <class F>
bool Until(F ready, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Nap(5);
  }
  return true;
}

std::string TextOf(HWND window) {
  // Text beyond 511 bytes is cut, so a longer caption or label would not compare equal.
  char text[512] = {};
  if (window) GetWindowTextA(window, text, sizeof text);
  return text;
}

void ClickCentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // Window rectangles are in screen coordinates: edges at 100 and 180 give a click at x = 140.
  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool Usable(HWND window) { return window && IsWindowVisible(window) && IsWindowEnabled(window); }

}  // namespace

HWND FindDialogByCaption(const std::string& caption) {
  struct Search {
    const std::string* caption;
    HWND found;
  } search{&caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        // TRUE goes on to the next window; the FALSE below ends the search at the first match.
        if (!Usable(window) || TextOf(window) != *s->caption) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForDialog(const std::string& caption, int timeoutMs) {
  HWND found = nullptr;
  Until([&] { return (found = FindDialogByCaption(caption)) != nullptr; }, timeoutMs);
  return found;
}

bool WaitGone(HWND window, int timeoutMs) {
  return Until([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

bool WaitEnabled(HWND dialog, int id, int timeoutMs) {
  return Until([&] { return Usable(GetDlgItem(dialog, id)); }, timeoutMs);
}

bool ClickControl(HWND dialog, int id, int timeoutMs) {
  HWND control = nullptr;
  // The control is looked up again on each try, so one created late is still found.
  if (!Until([&] { return Usable(control = GetDlgItem(dialog, id)); }, timeoutMs)) return false;
  ClickCentreOf(control);
  return true;
}

bool ClickControlWithText(HWND dialog, const std::string& text, int timeoutMs) {
  struct Search {
    const std::string* text;
    HWND found;
  } search{&text, nullptr};
  auto find = [&] {
    search.found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          if (!Usable(child) || TextOf(child) != *s->text) return TRUE;
          s->found = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  };
  if (!Until(find, timeoutMs)) return false;
  ClickCentreOf(search.found);
  return true;
}

bool ClickListLine(HWND dialog, int listId, const std::string& text, int timeoutMs) {
  HWND list = nullptr;
  LRESULT line = LB_ERR;
  auto find = [&] {
    list = GetDlgItem(dialog, listId);
    if (!Usable(list)) return false;
    // The -1 searches the list from its first line; the match is on the whole line, ignoring case.
    line = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return line != LB_ERR;
  };
  if (!Until(find, timeoutMs)) return false;
  // Scrolled into view as a person would with the scroll bar.
  RECT client{}, item{};
  GetClientRect(list, &client);
  SendMessageA(list, LB_GETITEMRECT, WPARAM(line), reinterpret_cast<LPARAM>(&item));
  // Item rectangles are relative to the list's client area. With a client bottom of 100, a line
  // from 96 to 112 is partly hidden and gets scrolled.
  if (item.top < 0 || item.bottom > client.bottom) {
    SendMessageA(list, LB_SETTOPINDEX, WPARAM(line), 0);
    // Scrolling moved the line, so the old rectangle would put the click on another one.
    SendMessageA(list, LB_GETITEMRECT, WPARAM(line), reinterpret_cast<LPARAM>(&item));
  }
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  Click(p.x, p.y);
  return true;
}

std::string ControlText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

// A step that failed leaves its dialog open, and the modal loop of the
// code under test would wait for it for ever: cancel it, as a person would,
// so that the test fails instead of hanging.
void DialogAnswerer::Dismiss(HWND dialog) {
  for (UINT message : {UINT(WM_COMMAND), UINT(WM_CLOSE)}) {
    if (!IsWindow(dialog)) return;
    // Posted, not sent, so this thread does not block on the dialog's. Cancel is tried first, and
    // WM_CLOSE follows if the dialog is still there after two seconds.
    PostMessageA(dialog, message, message == WM_COMMAND ? WPARAM(IDCANCEL) : 0, 0);
    if (WaitGone(dialog, 2000)) return;
  }
}

DialogAnswerer::DialogAnswerer(std::vector<DialogStep> steps, int timeoutMs)
    : steps_(std::move(steps)), timeoutMs_(timeoutMs) {
  thread_ = std::thread([this] {
    for (size_t i = 0; i < steps_.size() && !stop_; ++i) {
      const DialogStep& step = steps_[i];
      HWND dialog = nullptr;
      // A stop request also ends the wait, with dialog still null, so the null test is needed to
      // leave the loop.
      if (!Until([&] { return stop_ || (dialog = FindDialogByCaption(step.caption)) != nullptr; }, timeoutMs_) ||
          !dialog) {
        // The text is written before failed_ is set, because Failure() reads the string from
        // another thread only after seeing the flag.
        failure_ = "no dialog \"" + step.caption + "\" (step " + std::to_string(i + 1) + ")";
        failed_ = true;
        break;
      }
      // What the dialog shows is in place once it is drawn.
      Nap(50);
      if (step.act && !step.act(dialog)) {
        failure_ = "step " + std::to_string(i + 1) + " in \"" + step.caption + "\" could not be done";
        failed_ = true;
        Dismiss(dialog);
        break;
      }
      // Counted before the wait below, so a dialog that was answered but stayed open is included.
      ++answered_;
      if (!step.staysOpen && !WaitGone(dialog, timeoutMs_)) {
        failure_ = "dialog \"" + step.caption + "\" stayed open";
        failed_ = true;
        Dismiss(dialog);
        break;
      }
    }
    // Set after a failure too: done means the script has ended, not that it succeeded.
    done_ = true;
  });
}

DialogAnswerer::~DialogAnswerer() {
  // The flag is seen between steps and while looking for a dialog; an action or a wait for closing
  // runs to its end first, and the join waits for it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::string DialogAnswerer::Failure() const { return failed_ ? failure_ : std::string(); }

bool DialogAnswerer::WaitDone(int timeoutMs) const {
  return Until([&] { return done_.load(); }, timeoutMs);
}

}  // namespace plat::testing
