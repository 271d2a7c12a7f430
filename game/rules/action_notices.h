// What troop commands need of the user interface while they run: stop-aware
// waits for its answers and the event notices.
#pragma once

class NRXCGame;
class ktCEvent;

// The phase thread of the game has been told to stop.
bool IsGameStopping(const NRXCGame& game);
// Waits for the user-interface thread's answer; false when the game was
// stopped first (the answer may still come later).
bool WaitForAnswer(NRXCGame& game, ktCEvent& answered);
// Event notice `code` with its two values (a troop's table and index, or two
// sides), shown modally by the main window's handler.
void ShowEventNotice(NRXCGame& game, int code, int value1, int value2);
// A troop's level change from `before` to `after` experience, shown at its
// hex when the view side sees it.
void ShowTroopLevelChange(NRXCGame& game, int side, int troop, int col, int row, int before, int after, int wait);
