// The main window as the map window's host: the map's notices turned into
// the main window's requests, and the windows of play the map input opens.
#include "game/mainwin/main_window.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/state/game_types.h"
#include "game/windows/auto_move_set_window.h"
#include "game/windows/production_window.h"
#include "game/windows/sel_attack_arms_window.h"

void NRXCMainWindow::ShowInfoPanel() {
  const HWND panel = PanelHandle();
  if (!panel || !IsWindow(panel) || IsWindowVisible(panel)) return;
  ShowWindow(panel, SW_SHOW);
  UpdateWindow(panel);
}

void NRXCMainWindow::HideInfoPanel() {
  const HWND panel = PanelHandle();
  if (panel && IsWindow(panel) && IsWindowVisible(panel)) ShowWindow(panel, SW_HIDE);
}

void NRXCMainWindow::OnMapViewMoved() { RelayoutInfoPanel(); }

void NRXCMainWindow::OnInfoPanelEdge(bool show) {
  if (show)
    ShowInfoPanel();
  else
    HideInfoPanel();
}

// The frames present straight into the map's backing store; the main window
// keeps nothing per frame.
void NRXCMainWindow::OnMapAnimationFrame() {}

void NRXCMainWindow::PlayMapSound(int effect) { PlaySoundEffect(effect); }

void NRXCMainWindow::OnSelectionNotice(bool started) {
  commandEntering_ = started;
  SetAutoMoveStage(autoMoveStage_);
  if (started)
    NotifySelectionStarted();
  else
    NotifySelectionEnded();
}

void NRXCMainWindow::ShowHexInInfoPanel(int col, int row) { ShowCellInInfoPanel(col, row); }

int NRXCMainWindow::RunAttackArms(NRXCMapWindow* map, NRXCCombatPair& pair, int moved) {
  return NRXCSelAttackArmsWindow::Run(map, pair, moved, 0);
}

bool NRXCMainWindow::RunProduction(NRXCMapWindow* map, int col, int row) {
  NRXCGame* game = Game();
  return game && NRXCProductionWindow::Run(map, *game, col, row);
}

bool NRXCMainWindow::RunPlacement(NRXCMapWindow* map, int col, int row, int side) {
  NRXCGame* game = Game();
  return game && NRXCPlacementWindow::Run(map, *game, col, row, side);
}

POINT NRXCMainWindow::CursorPosition() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}

void NRXCMainWindow::SetAutoMoveStage(int stage) {
  autoMoveStage_ = stage;
  if (auto* window = dynamic_cast<NRXCAutoMoveSetWindow*>(toolWindows_[kAutoMoveSet])) {
    NRXCAutoMoveSetWindow::EntryState state;
    state.stage = stage;
    state.commandEntering = commandEntering_ && stage < 0;
    window->SetEntryState(state);
  }
}
