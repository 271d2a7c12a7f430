// The main window's notices: what the game's operations and the phase
// thread tell the info panel, the map window and the tool windows. Each
// posts to the window when it exists and returns at once, so they may be
// called from any thread.
#include "game/controls/main_window_messages.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/map_window_constants.h"

using namespace nrxc;

void NRXCMainWindow::SetSlot(ToolSlot slot, ktCWindow* window) {
  toolWindows_[slot] = window;
  slotHandles_[slot].store(window ? window->GetHandle() : nullptr);
}

void NRXCMainWindow::PostToSlot(ToolSlot slot, UINT message, WPARAM wParam, LPARAM lParam) const {
  if (HWND window = slotHandles_[slot].load()) PostMessageA(window, message, wParam, lParam);
}

void NRXCMainWindow::PostToPanel(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (HWND panel = panelHandle_.load()) PostMessageA(panel, message, wParam, lParam);
}

void NRXCMainWindow::PostToMap(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (HWND map = mapHandle_.load()) PostMessageA(map, message, wParam, lParam);
}

void NRXCMainWindow::ResetMapView() {
  StopAllSound();
  PostToMap(kMapStartGameView);
  PostToPanel(kMsgPanelReset);
}

void NRXCMainWindow::RefreshInfoPanel() { PostToPanel(kMsgPanelRefresh); }
void NRXCMainWindow::RelayoutInfoPanel() { PostToPanel(kMsgPanelLayout); }

void NRXCMainWindow::ShowTroopInInfoPanel(int table, int index) {
  PostToPanel(kMsgPanelShowTroop, static_cast<WPARAM>(table), index);
}

void NRXCMainWindow::RefreshInfoPanelTroop() { PostToPanel(kMsgPanelRefreshTroop); }

void NRXCMainWindow::ShowCellInInfoPanel(int col, int row) {
  PostToPanel(kMsgPanelShowCell, static_cast<WPARAM>(col), row);
}

void NRXCMainWindow::RefreshInfoPanelCell() { PostToPanel(kMsgPanelRefreshCell); }

void NRXCMainWindow::ShowTerrainEffectInInfoPanel(int flag) {
  PostToPanel(kMsgPanelTerrainEffect, static_cast<WPARAM>(flag), 0);
}

void NRXCMainWindow::ShowTroopAndFlash(int table, int index) {
  ShowTroopInInfoPanel(table, index);
  PostToMap(kMapFlashTroop, static_cast<WPARAM>(table), index);
}

void NRXCMainWindow::SendCommandToMap(int code) { PostToMap(kMapUnitCommand, static_cast<WPARAM>(code), 0); }
void NRXCMainWindow::EndActionOnMap() { PostToMap(kMapEndAction); }
void NRXCMainWindow::StartDeployOnMap(int flag) { PostToMap(kMapBeginDeployMode, static_cast<WPARAM>(flag), 0); }

void NRXCMainWindow::NotifyPhaseChange() {
  PostToSlot(kTool, kMsgToolPhaseChanged);
  PostToSlot(kAutoMoveSet, kMsgAutoMovePhaseChanged);
  PostToPanel(kMsgPanelRefreshSides);
  PostToSlot(kHistory, kMsgHistoryPhaseChanged);
  PostToSlot(kTroopList, kMsgTroopListPhaseChanged);
}

void NRXCMainWindow::NotifyProductionPhase() {
  PostToSlot(kTool, kMsgToolProductionPhase);
  PostToSlot(kAutoMoveSet, kMsgAutoMoveProductionPhase);
  PostToSlot(kHistory, kMsgHistoryPhaseChanged);
  PostToSlot(kTroopList, kMsgTroopListPhaseChanged);
}

void NRXCMainWindow::NotifySelectionStarted() {
  PostToSlot(kTool, kMsgToolSelectionStarted);
  PostToSlot(kAutoMoveSet, kMsgWindowRefresh);
}

void NRXCMainWindow::NotifySelectionEnded() {
  PostToSlot(kTool, kMsgToolSelectionEnded);
  PostToSlot(kAutoMoveSet, kMsgWindowRefresh);
}

void NRXCMainWindow::NotifyThinkResumed() { PostToSlot(kTool, kMsgToolThinkPause); }
void NRXCMainWindow::PauseThinkProgress() { PostToSlot(kThinkProgress, kMsgThinkPauseLook); }

void NRXCMainWindow::RefreshTroopList(int flag) {
  PostToSlot(kTroopList, kMsgTroopListRefresh, static_cast<WPARAM>(flag), 0);
  PostToSlot(kDestroyTroopList, kMsgTroopListRefresh);
}

void NRXCMainWindow::ShowSideInTroopLists(int side) {
  PostToSlot(kTroopList, kMsgTroopListShowSide, static_cast<WPARAM>(side), 0);
  PostToSlot(kDestroyTroopList, kMsgTroopListShowSide, static_cast<WPARAM>(side), 0);
}

void NRXCMainWindow::RefreshCountryInfo() {
  PostToSlot(kCountryInfo, kMsgWindowRefresh);
  PostToPanel(kMsgPanelRefreshSides);
}

void NRXCMainWindow::RefreshConditionInfo() { PostToSlot(kConditionInfo, kMsgWindowRefresh); }
void NRXCMainWindow::RefreshSenkaInfo() { PostToSlot(kSenkaInfo, kMsgWindowRefresh); }
void NRXCMainWindow::RefreshHistory() { PostToSlot(kHistory, kMsgWindowRefresh); }
void NRXCMainWindow::RefreshAutoMoveSet() { PostToSlot(kAutoMoveSet, kMsgWindowReload); }

void NRXCMainWindow::RefreshCampaignDeploy(int flag) {
  PostToSlot(kCampaignDeploy, kMsgWindowRefresh, static_cast<WPARAM>(flag), 0);
}

void NRXCMainWindow::RefreshLayerPanels() {
  PostToPanel(kMsgPanelSearchLayers);
  PostToPanel(kMsgPanelTroopLayers);
}
