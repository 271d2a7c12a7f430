// The main window's resources in the game's resource script.
#pragma once

namespace nrxc {

inline constexpr int kMenuNormalMode = 102;
inline constexpr int kMenuSimpleMode = 103;
inline constexpr int kMainAccelerators = 130;
// File menu: the running game's troops registered as my troops.
inline constexpr unsigned kCommandRegisterMyTroops = 40140;

}  // namespace nrxc
