// The layer's process-wide objects (handle tables, queues, caches, logs) are
// built on first use and never destroyed: the backend's and the sound
// sink's threads, a program's phase thread and the programs' own static
// destructors may all still reach them while the process exits, after the
// layer's statics would otherwise be gone. The object lives in static
// storage, so it is no leak either.
#pragma once
#include <new>
#include <utility>

namespace plat {

template <typename T>
class NeverDestroyed {
 public:
  template <typename... Args>
  explicit NeverDestroyed(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace plat
