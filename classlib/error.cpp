#include "classlib/error.h"

#include <atomic>
#include <typeinfo>

namespace {
std::atomic<ktCError::MainWindowSource> g_mainWindowSource{nullptr};
}

ktCError::ktCError(int code, const char* caption) : caption_(caption), code_(code) {}

void ktCError::SetMainWindowSource(MainWindowSource source) { g_mainWindowSource = source; }

void ktCError::ShowAndDelete(ktCError* error, HWND owner) {
  const ktCErrorPtr owned(error);
  if (owned) owned->Show(owner, nullptr);
}

void ktCError::Show(HWND owner, const char* text) {
  // A plain error with neither text nor caption only abandons an operation
  // whose failure the user has been told of already: an empty box would add
  // nothing. The subclasses' boxes are theirs to decide.
  if (typeid(*this) == typeid(ktCError) && (!text || !*text) && !*Caption()) return;
  if (!owner) {
    const MainWindowSource source = g_mainWindowSource.load();
    owner = source ? source() : nullptr;
  }
  MessageBoxA(owner, text ? text : "", Caption(), MB_OK);
}
