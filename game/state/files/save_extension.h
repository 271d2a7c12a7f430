// The file extensions of saved games.
#pragma once

// Extension under which a game is saved.
const char* SaveExtensionFor(bool simpleMode, int gameKind, bool fromScenarioMap);
