// Sleep, tick counts and calendar time on the layer's clock.
#include <sys/time.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "core/clock.h"
#include "kernel/file_time.h"
#include "win/kernel.h"

namespace {

// Tick counts count from boot on Windows; the programs seed rand with them,
// so real time starts from the machine's uptime rather than from zero.
uint64_t TickBase() {
  // The base is worked out once, at the first call, and has the layer's own clock already taken
  // off, so that TickBase() + NowMs() equals the uptime. With 500000 ms since boot and NowMs() at
  // 200 the base is 499800, and Ticks() returns 500000. The unsigned subtraction is guarded so
  // that it cannot wrap.
  static const uint64_t base = [] {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t sinceBoot = static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    const uint64_t now = plat::clock::IsVirtual() ? 0 : plat::clock::NowMs();
    return sinceBoot > now ? sinceBoot - now : 0;
  }();
  return base;
}

// A virtual clock is returned as it stands, which keeps the machine's uptime out of the result.
uint64_t Ticks() {
  if (plat::clock::IsVirtual()) return plat::clock::NowMs();
  return TickBase() + plat::clock::NowMs();
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly. SystemTimeToFileTime tests the
// month before it calls this.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1601-01-01 to the given civil date.
int64_t DaysFrom1601(int y, int m, int d) {
  // Howard Hinnant's days_from_civil, shifted from 1970 to 1601.
  y -= m <= 2;
  // The year is counted from March, so a leap day falls at its end. January and February belong to
  // the year before.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1601-01-01 era is 4 and doe 306, so 584388 + 306 - 719468 + 134774 = 0.
  return era * 146097 + doe - 719468 + 134774;
}

// Seconds east of UTC in force at that moment, daylight saving included: 32400 for a zone nine
// hours ahead.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  struct tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

namespace plat::kernel {

uint64_t FileTimeToU64(const FILETIME& ft) {
  return static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}

FILETIME U64ToFileTime(uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}

FILETIME FileTimeFromTimespec(const timespec& ts) {
  // FILETIME counts units of 100 ns from 1601. A time before that has no FILETIME and becomes 0
  // below.
  const int64_t ticks = (static_cast<int64_t>(ts.tv_sec) + kUnixEpochSeconds) * 10000000 + ts.tv_nsec / 100;
  return U64ToFileTime(ticks < 0 ? 0 : static_cast<uint64_t>(ticks));
}

timespec TimespecFromFileTime(const FILETIME& ft) {
  const uint64_t v = FileTimeToU64(ft);
  timespec ts;
  // The remainder is taken on the count from 1601, so tv_nsec stays non-negative before 1970 too:
  // half a second before 1970 gives tv_sec -1 and tv_nsec 500000000.
  ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(v / 10000000) - kUnixEpochSeconds);
  ts.tv_nsec = static_cast<long>(v % 10000000) * 100;
  return ts;
}

}  // namespace plat::kernel

using plat::kernel::FileTimeToU64;
using plat::kernel::U64ToFileTime;

void WINAPI Sleep(DWORD milliseconds) {
  // On the real clock a zero sleep just gives up the time slice. On a virtual clock even zero goes
  // through SleepMs.
  if (milliseconds == 0 && !plat::clock::IsVirtual()) {
    std::this_thread::yield();
    return;
  }
  plat::clock::SleepMs(milliseconds);
}

// The cast wraps every 2^32 ms, about 49.7 days of uptime, so callers must compare ticks by
// unsigned difference.
DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(Ticks()); }
ULONGLONG WINAPI GetTickCount64(void) { return Ticks(); }

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  if (plat::clock::IsVirtual()) {
    // Scaled to microseconds to agree with the fixed frequency of 1000000. The virtual counter
    // therefore moves in steps of 1000.
    count->QuadPart = static_cast<LONGLONG>(plat::clock::NowMs()) * 1000;
  } else {
    count->QuadPart = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  }
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000;
  return TRUE;
}

MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
  timespec ts{};
  // Calendar time comes from the system's real-time clock, not from plat::clock, so it can jump
  // when that clock is set.
  clock_gettime(CLOCK_REALTIME, &ts);
  *time = plat::kernel::FileTimeFromTimespec(ts);
}

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, time);
}

void WINAPI GetLocalTime(LPSYSTEMTIME time) {
  FILETIME ft, local;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToLocalFileTime(&ft, &local);
  FileTimeToSystemTime(&local, time);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME st) {
  if (!fileTime || !st) return FALSE;
  const uint64_t v = FileTimeToU64(*fileTime);
  // Counts with the top bit set would be negative as signed numbers and are refused.
  if (v >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = static_cast<int64_t>(v / (10000000ull * 86400));
  const uint64_t rest = v % (10000000ull * 86400);
  // Day 0 gives 1, and Sunday is 0.
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  // civil_from_days, shifted to 1601.
  const int64_t z = days - 134774 + 719468;
  // The inverse of DaysFrom1601. For day 0, z is 584694, era 4, doe 306, yoe 0, doy 306 and mp 10,
  // which gives day 1, month 1 and year 1600 + 1 = 1601.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  // The test on the top bit still lets part of the year 30828 through, so the year limit needs its
  // own check.
  if (y > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  const uint64_t ms = rest / 10000;
  st->wHour = static_cast<WORD>(ms / 3600000);
  st->wMinute = static_cast<WORD>(ms / 60000 % 60);
  st->wSecond = static_cast<WORD>(ms / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(ms % 1000);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  if (!st || !fileTime) return FALSE;
  // The month is tested before DaysInMonth uses it. wDayOfWeek is ignored, and a second of 60 is
  // refused.
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t days = DaysFrom1601(st->wYear, st->wMonth, st->wDay);
  const uint64_t ms = static_cast<uint64_t>(days) * 86400000ull + st->wHour * 3600000ull + st->wMinute * 60000ull +
                      st->wSecond * 1000ull + st->wMilliseconds;
  *fileTime = U64ToFileTime(ms * 10000);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME local) {
  if (!fileTime || !local) return FALSE;
  const int64_t v = static_cast<int64_t>(FileTimeToU64(*fileTime));
  const int64_t offset = LocalOffsetSeconds(v / 10000000 - plat::kernel::kUnixEpochSeconds);
  *local = U64ToFileTime(static_cast<uint64_t>(v + offset * 10000000));
  return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME fileTime) {
  if (!local || !fileTime) return FALSE;
  const int64_t v = static_cast<int64_t>(FileTimeToU64(*local));
  // The offset in force at the local time, found from the offset near it.
  int64_t offset = LocalOffsetSeconds(v / 10000000 - plat::kernel::kUnixEpochSeconds);
  // The first lookup reads the local time as if it were UTC, and the second uses the moment that
  // guess leads to. Nine hours ahead, local 09:00 is first looked up at 09:00 UTC, then at 00:00
  // UTC. The two differ only near a change of offset.
  offset = LocalOffsetSeconds(v / 10000000 - plat::kernel::kUnixEpochSeconds - offset);
  *fileTime = U64ToFileTime(static_cast<uint64_t>(v - offset * 10000000));
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Both pointers must be valid. Joining the halves first makes the high part decide before the
  // low one.
  const uint64_t x = FileTimeToU64(*a), y = FileTimeToU64(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}
