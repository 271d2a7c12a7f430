/*
 * Provides a real window that takes over the application's main-window slot, records each message
 * from WM_USER up to WM_APP and answers it so that a waiting thread can go on. Requests are
 * handled on the thread that created the window, and posted ones only while that thread dispatches
 * messages, which PumpUntil does. The request list is guarded by a mutex, so other threads may
 * read it too.
 */
#include "game/support/recording_main_window.h"

#include <chrono>
#include <thread>

#include "classlib/app.h"
#include "classlib/event.h"
#include "game/controls/main_window_messages.h"
#include "game/state/think_progress.h"

using namespace nrxc;

RecordingMainWindow::RecordingMainWindow() : ktCWindow("WG_TEST_RECORDING_MAIN", nullptr, 0) {
  style = WS_OVERLAPPEDWINDOW;
  title = "recording main window";
  previousMain_ = theApp.mainWindow;
  theApp.mainWindow = this;
  Create();
}

RecordingMainWindow::~RecordingMainWindow() {
  // Gives the slot back only while this window still holds it; a window put there later stays.
  if (theApp.mainWindow == this) theApp.mainWindow = previousMain_;
  if (handle) DestroyWindow(handle);
}

int RecordingMainWindow::OnMessage(ktCMessage* msg) {
  if (msg->message < WM_USER || msg->message >= WM_APP) return ktCWindow::OnMessage(msg);
  Request request{msg->message, msg->wParam, msg->lParam, GetCurrentThreadId()};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
  }
  if (!(onRequest && onRequest(request))) Answer(request);
  msg->result = 0;
  return 1;
}

void RecordingMainWindow::Answer(const Request& request) {
  auto eventIn = [](uintptr_t v) { return reinterpret_cast<ktCEvent*>(v); };
  switch (request.message) {
    case kMsgAskProduction:
      if (ktCEvent* ev = eventIn(request.wParam)) ev->Signal(productionAnswer.load());
      break;
    case kMsgPhaseDescription:
      if (ktCEvent* ev = eventIn(request.wParam)) ev->Signal(0);
      break;
    case kMsgFillTroop:
    case kMsgSupplyTroop:
      // The event comes in lParam here, as wParam carries the order to be filled in.
      if (ktCEvent* ev = eventIn(static_cast<uintptr_t>(request.lParam))) ev->Signal(0);
      break;
    case kMsgShowIncome:
    case kMsgGameEnd:
      // Exchanging with null uses the event up, so a later request cannot signal an event that may
      // be gone by then.
      if (ktCEvent* ev = replyEvent.exchange(nullptr)) ev->Signal(0);
      break;
    case kMsgBattleAnimation:
      // The flag is a plain int that another thread polls, hence the atomic access.
      if (int* done = battleDoneFlag.load()) std::atomic_ref<int>(*done).store(1);
      break;
    case kMsgThinkProgress:
      // No think-progress window here: a request with an event is released.
      if (request.lParam == 1) ReleaseThinkProgressWait();
      break;
    case kMsgCloseThinkProgress:
      if (ktCEvent* ev = eventIn(request.wParam)) ev->Signal(0);
      break;
    default:
      break;  // refresh and notice requests need no answer
  }
}

// Must run on the window's own thread, since PeekMessage sees only the calling thread's messages.
// The queue is emptied before done() is asked, so even a time of 0 handles what is already
// waiting.
bool RecordingMainWindow::PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool RecordingMainWindow::WaitForRequests(size_t count, DWORD milliseconds) {
  return PumpUntil([&] { return RequestCount() >= count; }, milliseconds);
}

std::vector<RecordingMainWindow::Request> RecordingMainWindow::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t RecordingMainWindow::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

std::vector<RecordingMainWindow::Request> RecordingMainWindow::RequestsOf(UINT message) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (r.message == message) out.push_back(r);
  return out;
}

void RecordingMainWindow::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}
