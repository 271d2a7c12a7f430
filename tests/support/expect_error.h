// The tests' one way to expect a library error (thrown as ktCError*).
#pragma once
#include <gtest/gtest.h>

#include "classlib/error.h"

namespace wgtest {

// Runs f, which must throw a ktCError*; returns it owned, or null after a
// test failure when nothing was thrown.
template <typename F>
ktCErrorPtr CatchError(F&& f) {
  try {
    f();
  } catch (ktCError* e) {
    return ktCError::Take(e);
  }
  ADD_FAILURE() << "no error was thrown";
  return nullptr;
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
