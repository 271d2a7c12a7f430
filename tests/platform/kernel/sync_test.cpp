#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "support/temp_dir.h"
#include "windows.h"

namespace {

struct VirtualTime : testing::Test {
  void SetUp() override { plat::clock::SetVirtual(true, 5000); }
  void TearDown() override { plat::clock::SetVirtual(false); }
};

TEST(Events, AutoResetSetBeforeWaitReleasesExactlyOneWait) {
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(SetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  // Setting twice before a wait still releases one wait only.
  SetEvent(e);
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(e));
}

TEST(Events, AutoResetWakesOneOfTwoWaiters) {
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> woken{0};
  auto waiter = [&] {
    if (WaitForSingleObject(e, INFINITE) == WAIT_OBJECT_0) ++woken;
  };
  std::thread a(waiter), b(waiter);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  SetEvent(e);
  for (int i = 0; i < 10000 && woken.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(woken.load(), 1) << "one set released more than one wait";
  // The second set releases the other waiter and is used up by it.
  SetEvent(e);
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 2);
  EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(e);
}

TEST(Events, ManualResetStaysSignalledUntilReset) {
  HANDLE e = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Events, NamedEventIsSharedAndReportsThatItExisted) {
  HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "WG_TEST_EVENT");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateEventA(nullptr, TRUE, FALSE, "WG_TEST_EVENT");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE c = OpenEventA(EVENT_ALL_ACCESS, FALSE, "WG_TEST_EVENT");
  ASSERT_NE(c, nullptr);
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "WG_TEST_EVENT"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Handles, BadHandlesFailWithoutCrashing) {
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x1234)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  CloseHandle(e);
  EXPECT_FALSE(SetEvent(e));
  EXPECT_FALSE(CloseHandle(e));
}

TEST_F(VirtualTime, WaitTimesOutOnTimeUnderTheVirtualClock) {
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] { result = WaitForSingleObject(e, 500); });
  // The clock moves only once the wait has taken its deadline.
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  EXPECT_EQ(result.load(), 0xDEADu);
  plat::clock::Advance(499);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(result.load(), 0xDEADu) << "woke before its time-out";
  plat::clock::Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(e);
}

TEST_F(VirtualTime, SleepAndTickCountFollowTheVirtualClock) {
  EXPECT_EQ(GetTickCount(), 5000u);
  EXPECT_EQ(timeGetTime(), 5000u);
  std::atomic<bool> slept{false};
  std::thread sleeper([&] {
    Sleep(100);
    slept = true;
  });
  EXPECT_TRUE(plat::clock::AwaitVirtualWaiters(1));
  plat::clock::Advance(99);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(slept.load());
  plat::clock::Advance(1);
  sleeper.join();
  EXPECT_TRUE(slept.load());
  EXPECT_EQ(GetTickCount(), 5100u);
}

// The multimedia system time is the same clock in an MMTIME of type
// TIME_MS; a null or short structure is refused and left alone.
TEST_F(VirtualTime, SystemTimeIsTheMultimediaClockInMilliseconds) {
  MMTIME time{};
  ASSERT_EQ(timeGetSystemTime(&time, sizeof time), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(time.wType, static_cast<UINT>(TIME_MS));
  EXPECT_EQ(time.u.ms, 5000u);
  plat::clock::Advance(1234);
  ASSERT_EQ(timeGetSystemTime(&time, sizeof time), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(time.u.ms, timeGetTime());
  EXPECT_EQ(time.u.ms, 6234u);
  MMTIME untouched{};
  untouched.wType = TIME_BYTES;
  EXPECT_EQ(timeGetSystemTime(&untouched, sizeof untouched - 1), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  EXPECT_EQ(untouched.wType, static_cast<UINT>(TIME_BYTES));
  EXPECT_EQ(timeGetSystemTime(nullptr, sizeof time), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST_F(VirtualTime, InfiniteWaitEndsWhenSignalled) {
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(e);
  });
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  setter.join();
  CloseHandle(e);
}

TEST(Mutexes, OwnerReentersAndOthersWaitUntilFullyReleased) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owned twice now
  std::atomic<DWORD> other{0xDEAD};
  auto tryTake = [&] {
    std::thread t([&] {
      other = WaitForSingleObject(m, 0);
      if (other == WAIT_OBJECT_0) ReleaseMutex(m);
    });
    t.join();
    return other.load();
  };
  EXPECT_EQ(tryTake(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(tryTake(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(tryTake(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_FALSE(ReleaseMutex(m));  // not the owner any more
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(m);
}

TEST(Mutexes, NamedMutexOpensOnlyWhileItExists) {
  wgtest::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "WG_TEST_MUTEX"), nullptr);
  HANDLE m = CreateMutexA(nullptr, FALSE, "WG_TEST_MUTEX");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE o = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "WG_TEST_MUTEX");
  ASSERT_NE(o, nullptr);
  CloseHandle(o);
  CloseHandle(m);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "WG_TEST_MUTEX"), nullptr);
}

TEST(Mutexes, NamedMutexTellsASecondProcessThatTheFirstRuns) {
  wgtest::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE m = CreateMutexA(nullptr, FALSE, "VH2005QP_MAINWINDOW_CNAME");
    char c = m && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(finish[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  // The first process runs: opening finds it, creating reports it.
  HANDLE open = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "VH2005QP_MAINWINDOW_CNAME");
  EXPECT_NE(open, nullptr);
  if (open) CloseHandle(open);
  HANDLE created = CreateMutexA(nullptr, FALSE, "VH2005QP_MAINWINDOW_CNAME");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(created);
  (void)!write(finish[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  // The first process has ended: the name is free again.
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "VH2005QP_MAINWINDOW_CNAME"), nullptr);
  HANDLE again = CreateMutexA(nullptr, FALSE, "VH2005QP_MAINWINDOW_CNAME");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(again);
}

TEST(CriticalSections, OwnerReentersWhileOtherThreadsWait) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // must not deadlock
  std::atomic<bool> otherGotIn{false};
  std::thread other([&] {
    EnterCriticalSection(&cs);
    otherGotIn = true;
    LeaveCriticalSection(&cs);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  LeaveCriticalSection(&cs);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(otherGotIn.load()) << "entered while the owner still held it once";
  LeaveCriticalSection(&cs);
  other.join();
  EXPECT_TRUE(otherGotIn.load());
  DeleteCriticalSection(&cs);
}

TEST(Waits, WaitForMultipleObjectsReportsWhichOneAndWaitAll) {
  HANDLE a = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE b = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[2] = {a, b};
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "a failed wait-all must not consume";
  SetEvent(a);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(a);
  CloseHandle(b);
}

}  // namespace

namespace {

unsigned __stdcall TakeAndEnd(void* mutex) {
  WaitForSingleObject(static_cast<HANDLE>(mutex), INFINITE);
  return 0;  // ends still owning it
}

TEST(Mutexes, MutexOfAnEndedOwnerIsAbandonedToTheNextWaiter) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TakeAndEnd, m, 0, nullptr));
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_ABANDONED));
  EXPECT_TRUE(ReleaseMutex(m)) << "the waiter owns it now";
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
}

}  // namespace
