#include "classlib/event.h"

ktCEvent::ktCEvent(int initialResult)
    : result_(initialResult), event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

ktCEvent::~ktCEvent() {
  if (event_) CloseHandle(event_);
}

void ktCEvent::Signal(int result) {
  SetResult(result);
  if (event_) SetEvent(event_);
}

DWORD ktCEvent::Wait(DWORD milliseconds) {
  if (!event_) return WAIT_FAILED;
  return WaitForSingleObject(event_, milliseconds);
}
