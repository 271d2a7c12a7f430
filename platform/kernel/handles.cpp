#include "kernel/handles.h"

#include <atomic>
#include <unordered_map>

#include "core/clock.h"
#include "win/kernel.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 1;
};

Table& GetTable() {
  static NeverDestroyed<Table> table;
  return table.get();
}

std::atomic<DWORD> g_nextThreadId{1000};
thread_local DWORD t_threadId = 0;
thread_local DWORD t_lastError = 0;

}  // namespace

std::mutex& SyncMutex() {
  static NeverDestroyed<std::mutex> m;
  return m.get();
}

std::condition_variable& SyncCondition() {
  static NeverDestroyed<std::condition_variable> cv;
  return cv.get();
}

void NotifyWaiters() { SyncCondition().notify_all(); }

HANDLE Insert(std::shared_ptr<Object> object) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> hold(t.lock);
  // Multiples of four as on Windows; never 0 or -1.
  const uintptr_t key = (t.next++) * 4;
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<Object> Lookup(HANDLE handle) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool Remove(HANDLE handle) {
  std::shared_ptr<Object> released;  // destroyed outside the table's lock
  Table& t = GetTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  released = std::move(it->second);
  t.objects.erase(it);
  return true;
}

DWORD CurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(4);
  return t_threadId;
}

void SetCurrentThreadId(DWORD id) { t_threadId = id; }
DWORD AllocateThreadId() { return g_nextThreadId.fetch_add(4); }

}  // namespace plat::kernel

DWORD WINAPI GetLastError(void) { return plat::kernel::t_lastError; }
void WINAPI SetLastError(DWORD code) { plat::kernel::t_lastError = code; }
