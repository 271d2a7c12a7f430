// The versions of the saved-game layout: what each one added. The game
// writes the newest and reads them all.
#pragma once

namespace nrxc {

inline constexpr int kSaveLayoutFirst = 1;
// The map picture follows the map header, and the hex labels say whether
// their pictures are embedded.
inline constexpr int kSaveLayoutEmbeddedPictures = 2;
// The progress record comes before the map header.
inline constexpr int kSaveLayoutProgressFirst = 3;
// The civilians' troop table is saved with the sides' tables.
inline constexpr int kSaveLayoutCivilianTroops = 4;
// The civilians' sight is saved with the sides'.
inline constexpr int kSaveLayoutCivilianSight = 5;
inline constexpr int kSaveLayoutCurrent = kSaveLayoutCivilianSight;

}  // namespace nrxc
