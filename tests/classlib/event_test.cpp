/*
 * Checks that ktCEvent carries a result along with a Win32 event handle, both within one thread
 * and from a signalling thread to a waiting one.
 */
#include "classlib/event.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Event, SetBeforeAnyWaitLetsTheNextWaitReturnAtOnceThenResets) {
  ktCEvent event(5);
  EXPECT_EQ(event.Result(), 5);
  event.SetResult(9);
  SetEvent(event.Handle());
  EXPECT_EQ(WaitForSingleObject(event.Handle(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(event.Result(), 9);
  // The successful wait used up the signal, so a second one times out.
  EXPECT_EQ(WaitForSingleObject(event.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(Event, HandsAnAnswerFromAnotherThread) {
  ktCEvent event(0);
  std::thread ui([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    event.Signal(IDYES);
  });
  EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(event.Result(), IDYES);
  ui.join();
}

}  // namespace
