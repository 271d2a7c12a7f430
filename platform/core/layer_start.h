// The one place where the layer's parts join it: the system window classes
// ("Button", "#32770", the menus' popup class...), the default window
// procedure's extensions (menus, control colours, scroll bars) and the
// modules LoadLibraryA finds ("dsound.dll") and the classes CoCreateInstance
// makes (DirectDraw, DirectMusic). Every entry that needs a part
// calls it first; it runs once.
#pragma once

namespace plat {

void EnsureLayerStarted();

// Each part's start, defined in that part; only EnsureLayerStarted calls them.
namespace controls {
void RegisterControls();
}
namespace dialogs {
void RegisterDialogClass();
}
namespace ddraw {
void RegisterDirectDrawClasses();
}
namespace menus {
void RegisterMenus();
}
namespace sound {
void RegisterDirectSoundModule();
void RegisterDirectMusicClasses();
}

}  // namespace plat
