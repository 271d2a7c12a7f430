// FILETIME (100 ns ticks since 1601-01-01 UTC) and the system's timespec.
#pragma once
#include <ctime>

#include "win/types.h"

namespace plat::kernel {

constexpr int64_t kUnixEpochSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01

uint64_t FileTimeToU64(const FILETIME& ft);
FILETIME U64ToFileTime(uint64_t v);
FILETIME FileTimeFromTimespec(const timespec& ts);
timespec TimespecFromFileTime(const FILETIME& ft);

}  // namespace plat::kernel
