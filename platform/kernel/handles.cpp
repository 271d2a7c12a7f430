#include "kernel/handles.h"

#include <atomic>
#include <unordered_map>

#include "core/clock.h"
#include "win/kernel.h"

namespace plat::kernel {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 1;
};

Table& GetTable() {
  static Table* table = new Table;  // outlives static destruction: handles close late
  return *table;
}

std::atomic<DWORD> g_nextThreadId{1000};
thread_local DWORD t_threadId = 0;
thread_local DWORD t_lastError = 0;

}  // namespace

std::mutex& SyncMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::condition_variable& SyncCondition() {
  static std::condition_variable* cv = new std::condition_variable;
  return *cv;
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
