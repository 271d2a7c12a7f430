#include "game/rules/message_game_view.h"

#include "game/mainwin/main_window_messages.h"
#include "game/state/master/game_sound.h"

using namespace nrxc;

namespace {
// To the think-progress window: the computer's thinking was paused.
constexpr UINT kMsgThinkPaused = WM_USER + 107;
}  // namespace

bool MessageGameView::Post(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return Exists(w) && PostMessageA(w, message, wParam, lParam);
}

bool MessageGameView::IsMainWindowShown() const {
  return Exists(mainWindow) && IsWindowVisible(mainWindow) && !IsIconic(mainWindow);
}

void MessageGameView::BringMainWindowToFront() {
  if (Exists(mainWindow)) ForceForegroundWindow();
}

void MessageGameView::EnableMainWindow(bool on) {
  if (Exists(mainWindow)) EnableWindow(mainWindow, on ? TRUE : FALSE);
}

bool MessageGameView::IsMainWindowEnabled() const { return !Exists(mainWindow) || IsWindowEnabled(mainWindow); }

void MessageGameView::RefreshInfoPanel() { Post(infoPanel, kMsgPanelRefresh); }
void MessageGameView::RefreshInfoPanelTroop() { Post(infoPanel, kMsgPanelRefreshTroop); }
void MessageGameView::RefreshInfoPanelCell() { Post(infoPanel, kMsgPanelRefreshCell); }
void MessageGameView::ShowTerrainEffectInInfoPanel(int flag) {
  Post(infoPanel, kMsgPanelTerrainEffect, static_cast<WPARAM>(flag));
}
void MessageGameView::ShowTroopInInfoPanel(int side, int troop) {
  Post(infoPanel, kMsgPanelShowTroop, static_cast<WPARAM>(side), static_cast<LPARAM>(troop));
}

void MessageGameView::RefreshTroopList(int flag) {
  Post(troopList, kMsgToolRefresh, static_cast<WPARAM>(flag));
  Post(troopListOption, kMsgToolRefresh, static_cast<WPARAM>(flag));
}

void MessageGameView::RefreshCountryInfo() {
  Post(countryInfo, kMsgToolRefresh);
  Post(infoPanel, kMsgPanelRefreshSides);
}

void MessageGameView::RefreshHistory() { Post(history, kMsgToolRefresh); }
void MessageGameView::RefreshSenkaInfo() { Post(senkaInfo, kMsgToolRefresh); }
void MessageGameView::RefreshConditionInfo() { Post(conditionInfo, kMsgToolRefresh); }

void MessageGameView::NotifyPhaseChange() {
  Post(toolWindow, kMsgToolRefresh);
  Post(infoPanel, kMsgPanelRefresh);
  RefreshTroopList(0);
  RefreshCountryInfo();
  RefreshConditionInfo();
}

void MessageGameView::EnableTroopList(int on) {
  if (Exists(troopList)) EnableWindow(troopList, on ? TRUE : FALSE);
}

void MessageGameView::RefreshSelection() { Post(mapWindow, kMsgMapRedraw); }

void MessageGameView::PostThinkPauseToTool() { Post(toolWindow, kMsgToolThinkPause); }
void MessageGameView::PostPauseToThinkProgress() { Post(thinkProgress, kMsgThinkPaused); }

bool MessageGameView::RequestRedraw(ktCEvent* event) {
  return Post(mapWindow, kMsgMapRedraw, reinterpret_cast<WPARAM>(event), 0);
}

void MessageGameView::Refresh() { Post(mapWindow, kMsgMapRedraw); }

bool MessageGameView::RequestReinforcementView(int col, int row) {
  return Post(mapWindow, kMsgMapReinforcements, static_cast<WPARAM>(row) * 65536 + static_cast<WPARAM>(col));
}

bool MessageGameView::RequestCentre(int col, int row) {
  return Post(mapWindow, kMsgMapCentre, static_cast<WPARAM>(col), static_cast<LPARAM>(row));
}

bool MessageGameView::ShowLevelChange(const NRXCLevelChange& record, ktCEvent* event) {
  NRXCLevelChange* kept;
  {
    std::lock_guard<std::mutex> lock(levelMutex_);
    kept = &levels_[nextLevel_];
    *kept = record;
    nextLevel_ = (nextLevel_ + 1) % kLevelRing;
  }
  return Post(mapWindow, kMsgMapLevelChange, reinterpret_cast<WPARAM>(kept), reinterpret_cast<LPARAM>(event));
}
