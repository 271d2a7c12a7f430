/*
 * Runs each part's registration under one once_flag, so a thread that arrives during the first run
 * waits until it has finished.
 */
#include "platform/core/layer_start.h"

#include <mutex>

namespace plat {
void EnsureLayerStarted() {
  static std::once_flag once;
  std::call_once(once, [] {
    controls::RegisterControls();
    dialogs::RegisterDialogClass();
    menus::RegisterMenus();
    ddraw::RegisterDirectDrawClasses();
    sound::RegisterDirectSoundModule();
    sound::RegisterDirectMusicClasses();
  });
}

}  // namespace plat
