#include "game/state/files/save_extension.h"

#include "game/state/game.h"

const char* SaveExtensionFor(bool simpleMode, int gameKind, bool fromScenarioMap) {
  if (simpleMode) return "k5x";
  if (gameKind == 1) return fromScenarioMap ? "v5c" : "k5c";
  if (gameKind == 2) return fromScenarioMap ? "v5s" : "k5s";
  return fromScenarioMap ? "v5s" : "k5n";
}

const char* NRXCGame::GetSaveExtension(int gameKind, int fromMapFlag, int useRecordedFlag) const {
  const bool fromMap = fromMapFlag == 1 || (useRecordedFlag == 0 && Progress().fromScenarioMap == 1);
  return SaveExtensionFor(master_.simpleMode == 1, gameKind, fromMap);
}
