#include <gtest/gtest.h>

#include <atomic>

#include "windows.h"

namespace {

unsigned __stdcall ReturnsSeven(void* arg) {
  *static_cast<DWORD*>(arg) = GetCurrentThreadId();
  return 7;
}

unsigned __stdcall EndsEarly(void* arg) {
  *static_cast<int*>(arg) = 1;
  _endthreadex(42);
}

TEST(Threads, BeginThreadexRunsJoinsAndKeepsTheExitCode) {
  DWORD seenId = 0;
  unsigned id = 0;
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReturnsSeven, &seenId, 0, &id));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(seenId, id);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  // A finished thread stays signalled.
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);
  CloseHandle(t);
}

TEST(Threads, EndthreadexEndsTheThreadWithItsCode) {
  int reached = 0;
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndsEarly, &reached, 0, nullptr));
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(reached, 1);
  CloseHandle(t);
}

TEST(Threads, SuspendedThreadWaitsForResume) {
  DWORD seenId = 0;
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReturnsSeven, &seenId, CREATE_SUSPENDED, nullptr));
  EXPECT_EQ(WaitForSingleObject(t, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  ResumeThread(t);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
}

TEST(Threads, ThreadIdsAreStablePerThread) {
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  EXPECT_NE(GetCurrentThreadId(), 0u);
}

}  // namespace
