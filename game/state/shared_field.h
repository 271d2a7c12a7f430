// A plain integer field of a game record that one thread writes while
// another reads it: the phase thread advances the turn, phase and side to
// move while the windows on the user-interface thread paint them.
//
// The value is stored as a bare T (same size and alignment, so a record's
// layout is unchanged), and every access at run time is an atomic load
// (acquire) or store (release) of it. It converts to and from T, so the
// record coders, comparisons and arithmetic of the callers read as before.
// A read-modify-write (++, +=) is a load and a store: only the one thread
// that owns the field may change it.
#pragma once
#include <type_traits>

namespace nrxc {

template <class T>
class SharedField {
  static_assert(std::is_integral_v<T>, "a shared field holds an integer");

 public:
  using value_type = T;

  constexpr SharedField() = default;
  constexpr explicit SharedField(T v) : v_(v) {}
  constexpr SharedField(const SharedField& o) : v_(o.load()) {}
  constexpr SharedField& operator=(const SharedField& o) {
    store(o.load());
    return *this;
  }
  constexpr SharedField& operator=(T v) {
    store(v);
    return *this;
  }

  constexpr T load() const {
    if (std::is_constant_evaluated()) return v_;
    return __atomic_load_n(&v_, __ATOMIC_ACQUIRE);
  }
  constexpr void store(T v) {
    if (std::is_constant_evaluated())
      v_ = v;
    else
      __atomic_store_n(&v_, v, __ATOMIC_RELEASE);
  }
  constexpr operator T() const { return load(); }  // NOLINT: reads like the bare field

  constexpr SharedField& operator++() {
    store(static_cast<T>(load() + 1));
    return *this;
  }
  constexpr T operator++(int) {
    const T old = load();
    store(static_cast<T>(old + 1));
    return old;
  }
  constexpr SharedField& operator--() {
    store(static_cast<T>(load() - 1));
    return *this;
  }
  constexpr T operator--(int) {
    const T old = load();
    store(static_cast<T>(old - 1));
    return old;
  }
  template <class U>
  constexpr SharedField& operator+=(U d) {
    store(static_cast<T>(load() + d));
    return *this;
  }
  template <class U>
  constexpr SharedField& operator-=(U d) {
    store(static_cast<T>(load() - d));
    return *this;
  }
  template <class U>
  constexpr SharedField& operator|=(U m) {
    store(static_cast<T>(load() | m));
    return *this;
  }
  template <class U>
  constexpr SharedField& operator&=(U m) {
    store(static_cast<T>(load() & m));
    return *this;
  }

 private:
  T v_ = 0;
};

static_assert(sizeof(SharedField<unsigned short>) == sizeof(unsigned short) &&
                  alignof(SharedField<unsigned short>) == alignof(unsigned short),
              "a shared field keeps the layout of its bare integer");

}  // namespace nrxc
