// A stand-in for the game's main window in tests: a real window on the test's
// thread that takes the WM_USER+n requests of the phase thread and the rules
// engine, records them in order and answers them as the main window does,
// so that code which hands requests to the user-interface thread can be
// tested before the main window exists.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "classlib/window.h"
#include "windows.h"

class ktCEvent;

// A plain window rather than a frame: it must not end the test thread's
// message loop when it goes.
class RecordingMainWindow : public ktCWindow {
 public:
  struct Request {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD threadId = 0;  // the thread that handled it
  };

  // Creates the hidden window and takes the application's main-window slot;
  // the destructor gives the slot back and destroys the window.
  RecordingMainWindow();
  ~RecordingMainWindow() override;

  int OnMessage(ktCMessage* msg) override;

  // Dispatches the test thread's messages until done() holds or the time is
  // up (real time); false on time-out.
  static bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000);
  // Dispatches until `count` requests have been recorded.
  bool WaitForRequests(size_t count, DWORD milliseconds = 5000);

  std::vector<Request> Requests() const;
  size_t RequestCount() const;
  // The requests with that message number, in order.
  std::vector<Request> RequestsOf(UINT message) const;
  void ClearRequests();

  // Answers: the production question's button (6 yes, 7 no), the event the
  // income notice and the game-end screen set when they close, the done flag
  // the battle animation sets when it ends.
  std::atomic<int> productionAnswer{6};
  std::atomic<ktCEvent*> replyEvent{nullptr};
  std::atomic<int*> battleDoneFlag{nullptr};
  // Runs before the default answer (e.g. to fill a fill or supply request);
  // returning true skips the default answer.
  std::function<bool(const Request&)> onRequest;

 private:
  void Answer(const Request& request);

  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  ktCWindow* previousMain_ = nullptr;
};
