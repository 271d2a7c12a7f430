// The tests' one way to expect a library error (thrown as ktCError*).
#pragma once
#include <gtest/gtest.h>

#include "classlib/error.h"

namespace wgtest {

// Runs f; returns the ktCError* it threw, owned, or null when it threw none.
template <typename F>
ktCErrorPtr TryError(F&& f) {
  try {
    f();
  } catch (ktCError* e) {
    return ktCError::Take(e);
  }
  return nullptr;
}

// Runs f, which must throw a ktCError*; returns it owned, or null after a
// test failure when nothing was thrown.
template <typename F>
ktCErrorPtr CatchError(F&& f) {
  ktCErrorPtr error = TryError(f);
  if (!error) ADD_FAILURE() << "no error was thrown";
  return error;
}

// Runs f, which must not throw a ktCError*; one that is thrown fails the
// test with its code. Returns whether f ran through.
template <typename F>
bool ExpectNoError(F&& f) {
  const ktCErrorPtr error = TryError(f);
  if (error) ADD_FAILURE() << "an error was thrown, code " << error->Code();
  return error == nullptr;
}

}  // namespace wgtest

// Runs f, which must throw a ktCError* of the given code.
template <typename F>
void ExpectThrowsError(F&& f, int code) {
  const ktCErrorPtr error = wgtest::CatchError(f);
  if (error) {
    EXPECT_EQ(error->Code(), code);
  }
}
