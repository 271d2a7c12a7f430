// What troop commands need of the user interface while they run: the event
// notices, and the hand-over of a question to the user-interface thread.
#pragma once
#include "windows.h"

class NRXCGame;

// Event notice `code` with its two values (a troop's table and index, or two
// sides), shown modally over the main window.
void ShowEventNotice(NRXCGame& game, int code, int value1, int value2);

// Posts `message` with the record to the main window and waits for its
// answer; false (the record must then outlive the game's stop) when the game
// was stopped first or there is no main window.
bool AskMainWindow(NRXCGame& game, UINT message, void* record);
