/*
 * Maps handle values to shared GDI objects in one process-wide table guarded by a single mutex.
 * Adding an object issues the next number as its handle, lookups hand out a shared reference that
 * outlives the lock, and removal drops only the table's own reference. Region handles are a thin
 * layer over the same table.
 */
#include <mutex>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"
#include "platform/core/never_destroyed.h"

namespace plat::gdi {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t next = 0x10000;
};

Table& TheTable() {
  static NeverDestroyed<Table> table;
  return table.get();
}

}  // namespace

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveObject(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> doomed;  // destroyed outside the lock
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    // Stock objects stay in the table, and the caller gets the same false as for an unknown
    // handle.
    if (it == t.objects.end() || it->second->stock) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  return true;
}

Region* RegionFromHandle(HRGN handle) {
  // The shared reference ends on return, so the pointer stays good only while the table or another
  // holder keeps the object.
  auto r = FindObjectAs<RegionObject>(handle, OBJ_REGION);
  return r ? &r->region : nullptr;
}

HRGN CreateRegionHandle(const Region& region) {
  auto object = std::make_shared<RegionObject>();
  object->region = region;
  return static_cast<HRGN>(AddObject(std::move(object)));
}

}  // namespace plat::gdi
