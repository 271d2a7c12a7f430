// The reference counting and interface answers shared by the layer's COM
// objects (DirectDraw, DirectSound, DirectMusic): an object starts with one
// reference, goes with its last Release, and answers QueryInterface for
// IUnknown and the identifiers of its one interface.
#pragma once
#include <atomic>
#include <initializer_list>

#include "win/com.h"

namespace plat::com {

template <class Interface>
class ComObject : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // The whole of a QueryInterface: the object, with a reference, when `iid`
  // is IUnknown or one of `names` (the interface and its older versions).
  HRESULT AnswerQuery(REFIID iid, void** out, std::initializer_list<const IID*> names) {
    if (!out) return E_POINTER;
    bool known = iid == IID_IUnknown;
    for (const IID* name : names) known = known || iid == *name;
    if (!known) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<Interface*>(this);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace plat::com
