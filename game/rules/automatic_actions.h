// What makes an action the computer's: it runs on the phase thread, so its
// battles are shown through the main window while the phase thread waits,
// and its command may be told where its move is to end.
#pragma once

class NRXCGame;

// The computer's own building action: as NRXCGame::BeginBuildingAction, run
// as an automatic action.
void BeginAutoBuildingAction(NRXCGame& game, int building);
// The action set up by NRXCGame::SetCurrentTroop is the computer's.
void MarkAutomaticAction(NRXCGame& game);
// How the computer's command of this action chooses where its move ends
// (ExecuteAutoCommand): 1 outside zones of control, 2 short of the hex
// (col, row) it approaches, 3 where the troop supplies no own troop next to
// it, 4 where no own troop next to it could supply it; 0 anywhere. Every
// action begins with 0.
void SetAutoCommandMode(NRXCGame& game, int mode, int col = -1, int row = -1);
