#include "classlib/thread.h"

ktCThread::ktCThread() : done_(new ktCEvent(0)) {}

ktCThread::~ktCThread() {
  RequestStop();
  if (handle_) {
    CloseHandle(handle_);
    handle_ = nullptr;
  }
  delete done_;
  done_ = nullptr;
}

HANDLE ktCThread::Start() {
  started_ = 1;
  stop_ = 0;
  doneForThread_ = nullptr;
  if (done_ && done_->Handle())
    DuplicateHandle(GetCurrentProcess(), done_->Handle(), GetCurrentProcess(), &doneForThread_, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  state_ = kRunning;
  handle_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, &threadId_));
  if (!handle_) {
    // Nothing runs: the object counts as never started, so Wait returns at once.
    state_ = kIdle;
    if (doneForThread_) CloseHandle(doneForThread_);
    doneForThread_ = nullptr;
  }
  return handle_;
}

bool ktCThread::Wait(DWORD milliseconds) {
  if (!IsStarted() || !handle_) return true;
  RequestStop();
  if (state_.load() == kFinished) return true;
  if (!done_) return true;
  return done_->Wait(milliseconds) != WAIT_TIMEOUT;
}

void ktCThread::Abandon() {
  RequestStop();
  const int previous = state_.exchange(kAbandoned);
  // A body that already ended, or never ran, leaves nobody else to delete it.
  if (previous == kFinished || previous == kIdle) delete this;
}

unsigned __stdcall ktCThread::ThreadProc(void* raw) {
  auto* self = static_cast<ktCThread*>(raw);
  const HANDLE done = self->doneForThread_;
  srand(GetTickCount());
  self->Run();
  if (self->state_.exchange(kFinished) == kAbandoned) {
    delete self;
  } else if (done) {
    // From here on the object may be gone: only the thread's own handle is used.
    SetEvent(done);
  }
  if (done) CloseHandle(done);
  _endthreadex(0);
  return 0;
}
