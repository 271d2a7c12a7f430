/*
 * Passes a borrowed event pointer and the address of a flag between threads through atomics;
 * neither is created or deleted here.
 */
#include "game/mainwin/ui_requests.h"

#include <atomic>

#include "classlib/app.h"
#include "classlib/event.h"
#include "game/mainwin/main_window.h"

namespace {

std::atomic<ktCEvent*> g_replyEvent{nullptr};

}  // namespace

void SetUiReplyEvent(ktCEvent* event) { g_replyEvent.store(event); }

ktCEvent* GetUiReplyEvent() { return g_replyEvent.load(); }

bool SignalUiReplyEvent(int result) {
  // Taking and clearing in one step means that two callers finishing together cannot both signal
  // the same event.
  ktCEvent* event = g_replyEvent.exchange(nullptr);
  if (!event) return false;
  event->Signal(result);
  return true;
}

bool SetBattleDoneFlag(int* flag) {
  auto* main = dynamic_cast<NRXCMainWindow*>(theApp.mainWindow);
  if (!main || !main->GetHandle()) return false;
  main->battleDoneFlag.store(flag);
  return true;
}
