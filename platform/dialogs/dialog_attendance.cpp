// Whether a person can answer the layer's dialogs.
#include <atomic>

#include "platform/dialogs/dialog_internal.h"
#include "platform/server/window_server.h"
#include "platform/dialogs/dialog_hooks.h"

namespace plat::dialogs {
namespace {
std::atomic<bool> g_drawnInTests{false};
}

bool DialogsAreAttended() { return g_drawnInTests.load() || !plat::server::IsHeadless(); }

void SetDialogsDrawn(bool drawn) { g_drawnInTests = drawn; }

}  // namespace plat::dialogs
