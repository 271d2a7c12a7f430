/*
 * Turns the rules engine's view calls into work for the main window and the map window. Three
 * routes exist: refreshes and sounds are forwarded to the main window, map requests are posted as
 * messages through one helper, and animations and modal windows are called directly, so the caller
 * stays inside them. The window handles are tested at the time of each posted or modal call, since
 * a window may not exist yet or may already be gone; such a call then does nothing or returns a
 * neutral answer. The only state kept here is a small ring of level records that posted messages
 * point into.
 */
#include "game/mainwin/main_game_view.h"

#include "classlib/app.h"
#include "classlib/sound_manager.h"
#include "game/controls/main_window_messages.h"
#include "game/liveclash/live_clash_dialog.h"
#include "game/liveclash/live_clash_easy_window.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/setup/brief_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/state/game.h"
#include "game/state/master/game_sound.h"
#include "game/windows/event_notice_window.h"
#include "game/windows/event_popup_window.h"
#include "game/windows/game_end_window.h"
#include "game/windows/sel_attack_arms_window.h"

using namespace nrxc;

namespace {
// The null test alone is not enough: a stored handle can stay non-null after its window is
// destroyed, and IsWindow catches that case.
bool Exists(HWND w) { return w && IsWindow(w); }
}  // namespace

// True means the message was queued, not that the map window has handled it. With no map window,
// or when PostMessageA fails, the result is false and nothing will arrive.
bool NRXCMainGameView::PostToMap(UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND map = main_.MapHandle();
  return Exists(map) && PostMessageA(map, message, wParam, lParam);
}

bool NRXCMainGameView::IsMainWindowShown() const {
  HWND w = main_.GetHandle();
  // A minimised window still counts as visible for IsWindowVisible, so IsIconic has to be asked as
  // well.
  return Exists(w) && IsWindowVisible(w) && !IsIconic(w);
}

bool NRXCMainGameView::IsThinkProgressOpen() const {
  return Exists(main_.SlotHandle(NRXCMainWindow::kThinkProgress));
}

void NRXCMainGameView::BringMainWindowToFront() {
  if (Exists(main_.GetHandle())) ForceForegroundWindow();
}

void NRXCMainGameView::EnableMainWindow(bool on) {
  if (Exists(main_.GetHandle())) EnableWindow(main_.GetHandle(), on ? TRUE : FALSE);
}

bool NRXCMainGameView::IsMainWindowEnabled() const {
  HWND w = main_.GetHandle();
  // A main window that does not exist counts as enabled; false is returned only for an existing
  // window that is disabled.
  return !Exists(w) || IsWindowEnabled(w);
}

void NRXCMainGameView::RefreshInfoPanel() { main_.RefreshInfoPanel(); }
void NRXCMainGameView::RefreshInfoPanelTroop() { main_.RefreshInfoPanelTroop(); }
void NRXCMainGameView::RefreshInfoPanelCell() { main_.RefreshInfoPanelCell(); }
void NRXCMainGameView::ShowTerrainEffectInInfoPanel(int flag) { main_.ShowTerrainEffectInInfoPanel(flag); }
void NRXCMainGameView::ShowTroopInInfoPanel(int side, int troop) { main_.ShowTroopInInfoPanel(side, troop); }
void NRXCMainGameView::RefreshTroopList(int flag) { main_.RefreshTroopList(flag); }
void NRXCMainGameView::RefreshCountryInfo() { main_.RefreshCountryInfo(); }
void NRXCMainGameView::RefreshHistory() { main_.RefreshHistory(); }
void NRXCMainGameView::RefreshSenkaInfo() { main_.RefreshSenkaInfo(); }
void NRXCMainGameView::RefreshConditionInfo() { main_.RefreshConditionInfo(); }
void NRXCMainGameView::NotifyPhaseChange() { main_.NotifyPhaseChange(); }

void NRXCMainGameView::EnableTroopList(int on) {
  HWND list = main_.SlotHandle(NRXCMainWindow::kTroopList);
  if (Exists(list)) EnableWindow(list, on ? TRUE : FALSE);
}

void NRXCMainGameView::RefreshSelection() {
  main_.RefreshAutoMoveSet();
  // Zero in the first parameter means that no event travels with this redraw, unlike
  // RequestRedraw.
  PostToMap(kMapRedraw, 0, 0);
}

void NRXCMainGameView::PostThinkPauseToTool() { main_.NotifyThinkResumed(); }
void NRXCMainGameView::PostPauseToThinkProgress() { main_.PauseThinkProgress(); }

bool NRXCMainGameView::HasMapWindow() const { return Exists(main_.MapHandle()); }

bool NRXCMainGameView::RequestRedraw(ktCEvent* event) {
  // The event travels as a bare pointer, so it must stay alive until the map window is done with
  // the message. On false nothing was queued, and the map window never sees the event.
  return PostToMap(kMapRedraw, reinterpret_cast<WPARAM>(event), 0);
}

void NRXCMainGameView::Refresh() { PostToMap(kMapRedraw, 0, 0); }

bool NRXCMainGameView::RequestReinforcementView(int col, int row) {
  // Both numbers share one parameter, row in the high word and column in the low: column 5, row 3
  // gives 3 * 65536 + 5 = 196613. The column must stay within 0 to 65535, or it would spill into
  // the row.
  return PostToMap(kMapFlashCell, static_cast<WPARAM>(row) * 65536 + static_cast<WPARAM>(col), 0);
}

bool NRXCMainGameView::RequestCentre(int col, int row) {
  return PostToMap(kMapCentreOn, static_cast<WPARAM>(col), static_cast<LPARAM>(row));
}

// Without an event the change is drawn before the return; with one, a copy is queued and the
// caller gets the result of the post.
bool NRXCMainGameView::ShowLevelChange(const NRXCLevelChange& record, ktCEvent* event) {
  if (!HasMapWindow()) return false;
  if (!event) {
    // Drawn at once, on the calling thread.
    if (NRXCMapWindow* map = main_.MapWindow()) map->AnimateLevelChange(record, nullptr);
    return true;
  }
  NRXCLevelChange* kept;
  {
    // Choosing the slot, copying and advancing happen under one lock, so two threads cannot take
    // the same slot. The post can follow outside it because kept is local.
    std::lock_guard<std::mutex> lock(levelMutex_);
    kept = &levels_[nextLevel_];
    *kept = record;
    // Wraps from 15 back to 0. A slot is overwritten by the sixteenth queued change after it, so a
    // message must be read before then.
    nextLevel_ = (nextLevel_ + 1) % kLevelRing;
  }
  return PostToMap(kMapLevelChange, reinterpret_cast<WPARAM>(kept), reinterpret_cast<LPARAM>(event));
}

void NRXCMainGameView::AnimateExchange(int col, int row, int col2, int row2) {
  // A direct call rather than a post, so the caller continues only when it returns. Without a map
  // window the animation is skipped.
  if (NRXCMapWindow* map = main_.MapWindow()) map->AnimateExchange(col, row, col2, row2);
}

void NRXCMainGameView::AnimateAreaBlast(int col, int row) {
  if (NRXCMapWindow* map = main_.MapWindow()) map->AnimateAreaBlast(col, row);
}

void NRXCMainGameView::AnimateBombing(int col, int row, int table, int index) {
  if (NRXCMapWindow* map = main_.MapWindow()) map->AnimateBombing(col, row, table, index);
}

void NRXCMainGameView::AnimateExplosion(int col, int row) {
  // With its sound, in the small form.
  if (NRXCMapWindow* map = main_.MapWindow()) map->AnimateExplosion(col, row, 1, 0);
}

void NRXCMainGameView::RedrawCell(int col, int row) {
  if (NRXCMapWindow* map = main_.MapWindow()) map->RedrawCell(col, row);
}

// The pointer is stored, not the value, so the int behind it must outlive its use by the main
// window.
void NRXCMainGameView::SetBattleDoneFlag(int* flag) { main_.battleDoneFlag.store(flag); }

void NRXCMainGameView::RunBattleFilm(const LiveClashCombatantDesc* descriptors) {
  if (Exists(main_.GetHandle())) NRXCLiveClashDialog::Run(&main_, descriptors);
}

void NRXCMainGameView::RunSimpleResult(const NRXCCombatPair& pair) {
  if (Exists(main_.GetHandle())) NRXCLiveClashEasyWindow::Run(&main_, pair);
}

NRXCGame* NRXCMainGameView::PlayGame() const {
  if (!Exists(main_.GetHandle())) return nullptr;
  // The cast gives null both for a missing data object and for one of another type, so the
  // callers' single null test covers the two cases.
  return dynamic_cast<NRXCGame*>(theApp.dataObject);
}

void NRXCMainGameView::ShowCapturePopup(const NRXCBuilding& live, const NRXCBuilding& before) {
  NRXCGame* game = PlayGame();
  if (!game) return;
  NRXCCapturePopupWindow popup(&main_, *game, live, before);
  popup.DoModal();
}

void NRXCMainGameView::ShowBuildingPopup(int change, const NRXCBuilding& live, const NRXCBuilding& before) {
  NRXCGame* game = PlayGame();
  if (!game) return;
  switch (change) {
    // The unnamed window lives until the end of the full statement, which is after DoModal
    // returns. A change outside the three cases shows nothing.
    case kStructureDamaged: NRXCBuildingDamagePopupWindow(&main_, *game, live, before).DoModal(); break;
    case kStructureRepaired: NRXCBuildingRepairPopupWindow(&main_, *game, live, before).DoModal(); break;
    case kStructureReinforced: NRXCBuildingReinforcePopupWindow(&main_, *game, live, before).DoModal(); break;
    default: break;
  }
}

void NRXCMainGameView::ShowTerrainPopup(int change, int kind, int after, int before) {
  NRXCGame* game = PlayGame();
  if (!game) return;
  switch (change) {
    case kStructureDamaged: NRXCTerrainDamagePopupWindow(&main_, *game, kind, after, before).DoModal(); break;
    case kStructureRepaired: NRXCTerrainRepairPopupWindow(&main_, *game, kind, after, before).DoModal(); break;
    case kStructureReinforced: NRXCTerrainReinforcePopupWindow(&main_, *game, kind, after, before).DoModal(); break;
    default: break;
  }
}

void NRXCMainGameView::ShowGameEnd(int side, int reason) {
  NRXCGame* game = PlayGame();
  if (!game) return;
  // The lambda holds this view by pointer and lets the window ask whether the fanfare is still
  // playing. The window is local and gone before the method returns.
  NRXCGameEndWindow announcement(&main_, *game, side, reason,
                                 [this] { return main_.IsSoundPlaying(kFanfareSound); });
  announcement.DoModal();
}

void NRXCMainGameView::ShowCampaignMapBriefing() {
  NRXCGame* game = PlayGame();
  if (!game || !IsMainWindowShown()) return;
  // A game with a briefing gets the briefing dialog, any other the map setting summary, so one of
  // the two is opened.
  if (game->HasBriefing()) {
    NRXCBriefDialog briefing(&main_, 0);
    briefing.DoModal();
  } else {
    NRXCMapSettingListDialog summary(&main_, 0, 0);
    summary.DoModal();
  }
}

void NRXCMainGameView::ShowEventNotice(int code, int value1, int value2) {
  NRXCGame* game = PlayGame();
  if (!game || !IsMainWindowShown()) return;
  NRXCEventNoticeWindow::Show(&main_, *game, code, value1, value2);
}

void NRXCMainGameView::ShowReinforcementNotice(const std::vector<NRXCArrivedTroop>& troops) {
  NRXCGame* game = PlayGame();
  // An empty list returns here, so no notice without troops is opened.
  if (!game || !IsMainWindowShown() || troops.empty()) return;
  std::vector<NRXCEventNoticeTroop> list;
  // Table and index are narrowed to 16 bits for the notice, so they must not exceed 32767.
  for (const NRXCArrivedTroop& t : troops)
    list.push_back({static_cast<int16_t>(t.table), static_cast<int16_t>(t.index), 0});
  NRXCEventNoticeWindow::ShowReinforcements(&main_, *game, list);
}

int NRXCMainGameView::SelectAttackArms(NRXCCombatPair& pair, int mode, int afterMove) {
  // No window to ask in: the question gets its "cancelled" answer.
  if (!PlayGame()) return 0;
  // Run takes afterMove before mode, the reverse of this method's own order. Both are ints, so the
  // compiler would not notice a swap.
  return NRXCSelAttackArmsWindow::Run(&main_, pair, afterMove, mode);
}

void NRXCMainGameView::ResetMapView() { main_.ResetMapView(); }
void NRXCMainGameView::RequestBgm(int track, int loop) { main_.RequestBgm(track, loop); }

// Through the main window's players: the music player in the default mode,
// the wave bank under its lock otherwise.
void NRXCMainGameView::PlayChime() { main_.PlayChime(); }

bool NRXCMainGameView::IsSoundPlaying(int id) const { return main_.IsSoundPlaying(id); }

void NRXCMainGameView::StopAllSound() { main_.StopAllSound(); }
void NRXCMainGameView::NotifyProductionEnd() { main_.NotifyProductionPhase(); }
void NRXCMainGameView::ShowSideInTools(int side) { main_.ShowSideInTroopLists(side); }

void NRXCMainGameView::RefreshLayerSetting() {
  // The info panel is refreshed along with the layer panels, as it shows layer buttons too.
  main_.RefreshInfoPanel();
  main_.RefreshLayerPanels();
}
