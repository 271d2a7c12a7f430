#include "win/com.h"

#include <mutex>
#include <vector>

#include "platform/core/layer_start.h"
#include "platform/core/never_destroyed.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {
struct Entry {
  CLSID clsid;
  plat::com::Factory factory;
};
std::mutex g_lock;
std::vector<Entry>& Registry() {
  static plat::NeverDestroyed<std::vector<Entry>> entries;
  return entries.get();
}
}  // namespace

namespace plat::com {
void RegisterClass(REFCLSID clsid, Factory factory) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (Entry& e : Registry()) {
    if (e.clsid == clsid) {
      e.factory = factory;
      return;
    }
  }
  Registry().push_back({clsid, factory});
}
}  // namespace plat::com

HRESULT CoInitialize(LPVOID) { return S_OK; }
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }
void CoUninitialize() {}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD, REFIID iid, LPVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  plat::EnsureLayerStarted();
  plat::com::Factory factory = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (const Entry& e : Registry())
      if (e.clsid == clsid) factory = e.factory;
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  IUnknown* object = factory();
  if (!object) return E_OUTOFMEMORY;
  HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  return hr;
}
