// The main window's requests (WM_USER+n): what the phase thread, the
// computer player, the battle film and the game's other windows ask of the
// user-interface thread, and the operations that answer them.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/event.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/editors/rule_info_window.h"
#include "game/editors/simple_rule_info_window.h"
#include "game/liveclash/live_clash.h"
#include "game/mainwin/debug_edit.h"
#include "game/mainwin/info_panel_window.h"
#include "game/mainwin/main_window.h"
#include "game/editors/my_troop_lists.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/mainwin/phase_info_dialog.h"
#include "game/mainwin/tool_window.h"
#include "game/mainwin/ui_requests.h"
#include "game/rules/action_state.h"
#include "game/rules/carry_over_placement.h"
#include "game/rules/course_state.h"
#include "game/rules/fill_requests.h"
#include "game/setup/end_window.h"
#include "game/setup/main_menu_window.h"
#include "game/setup/news_dialog.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/scenario_catalog.h"
#include "game/state/mbcs_text.h"
#include "game/state/think_progress.h"
#include "game/state/troops/supply_order.h"
#include "game/windows/auto_move_set_window.h"
#include "game/windows/campaign_troop_deploy_window.h"
#include "game/windows/condition_info_window.h"
#include "game/windows/destroyed_troop_list_window.h"
#include "game/windows/fill_troop_window.h"
#include "game/windows/history_window.h"
#include "game/windows/income_dialog.h"
#include "game/windows/move_cost_list_window.h"
#include "game/windows/senka_info_window.h"
#include "game/windows/side_info_window.h"
#include "game/windows/supply_troop_window.h"
#include "game/windows/terrain_list_window.h"
#include "game/windows/think_progress_window.h"
#include "game/windows/troop_list_option_window.h"
#include "game/windows/troop_list_window.h"
#include "game/windows/victory_conditions_window.h"
#include "game/windows/weapon_detail_window.h"
#include "game/windows/weapon_list_window.h"

using namespace nrxc;

namespace {

void MarkAllHexes(NRXCGame* game) {
  if (game && game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
}

ktCEvent* EventIn(uintptr_t value) { return reinterpret_cast<ktCEvent*>(value); }

// Esc closes the information window that has the keyboard, as it would a
// dialog. The windows of play that wait for an answer keep it.
LRESULT CALLBACK InfoWindowEscapeHook(int code, WPARAM key, LPARAM info) {
  const bool firstPress = (info & 0xC0000000) == 0;
  auto* main = dynamic_cast<NRXCMainWindow*>(theApp.mainWindow);
  if (code >= 0 && firstPress && key == VK_ESCAPE && main) {
    const HWND active = GetActiveWindow();
    if (active && active != main->GetHandle() && main->IsInfoWindow(active)) {
      PostMessageA(active, WM_CLOSE, 0, 0);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, key, info);
}

// The main window the computer's progress steps go to while its think
// progress window is open.
std::atomic<HWND> g_thinkStepTarget{nullptr};

// Called by the computer player on the phase thread after each troop: the
// figure is handed over on the window's own thread, where the panel may
// meanwhile have been closed.
void PostThinkStep(int value, int) {
  if (HWND main = g_thinkStepTarget.load()) PostMessageA(main, kMsgThinkProgress, WPARAM(value), 0);
}

// The [Environment] key each slot writes when it opens (1) and closes (0).
const char* SlotKey(NRXCMainWindow::ToolSlot slot) {
  switch (slot) {
    case NRXCMainWindow::kRuleInfo: return "ShowRuleInfo";
    case NRXCMainWindow::kTool: return "ShowTool";
    case NRXCMainWindow::kTroopList: return "ShowTroopList";
    case NRXCMainWindow::kDestroyTroopList: return "ShowDestroyTroopList";
    case NRXCMainWindow::kCountryInfo: return "ShowCountryInfo";
    case NRXCMainWindow::kConditionInfo: return "ShowConditionInfo";
    case NRXCMainWindow::kSenkaInfo: return "ShowSenkaInfo";
    case NRXCMainWindow::kHistory: return "ShowActionHistory";
    case NRXCMainWindow::kWinInfo: return "ShowWinInfo";
    default: return nullptr;
  }
}

NRXCMainWindow::ToolSlot CompanionOf(NRXCMainWindow::ToolSlot slot) {
  switch (slot) {
    case NRXCMainWindow::kHistory: return NRXCMainWindow::kHistoryOption;
    case NRXCMainWindow::kTroopList: return NRXCMainWindow::kTroopListOption;
    case NRXCMainWindow::kLandList: return NRXCMainWindow::kLandListOption;
    default: return NRXCMainWindow::kToolSlotCount;
  }
}

void PostTo(ktCWindow* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (window && window->GetHandle()) PostMessageA(window->GetHandle(), message, wParam, lParam);
}

}  // namespace

bool NRXCMainWindow::HandleRequest(UINT message, WPARAM wParam, LPARAM lParam) {
  ktCWindow* tool = toolWindows_[kTool];
  switch (message) {
    case kMsgBattleShowDone: MarkBattleShowDone(); break;
    case kMsgQuitAfterBattle: Quit(); break;
    case kMsgPlayBgm: PlayBgm(static_cast<int>(wParam), lParam != 0 ? 1 : 0); break;
    case kMsgCloseLandList:
      CloseToolWindow(kLandList);
      PostTo(tool, kMsgToolLandListShown);
      break;
    case kMsgCloseLandMoveList: CloseToolWindow(kLandMoveList); break;
    case kMsgCloseWeaponList:
      CloseToolWindow(kWeaponList);
      PostTo(tool, kMsgToolWeaponListShown);
      break;
    case kMsgShowIncome: ShowIncomeNotice(); break;
    case kMsgCloseRuleInfo:
      CloseToolWindow(kRuleInfo);
      PostTo(tool, kMsgToolRuleInfoShown);
      break;
    case kMsgRestoreToolWindows: RestoreToolWindows(); break;
    case kMsgCloseTool: CloseToolWindow(kTool); break;
    case kMsgOpenThinkProgress: OpenThinkProgress(static_cast<int>(wParam)); break;
    case kMsgCloseThinkProgress: CloseThinkProgress(EventIn(wParam)); break;
    case kMsgThinkProgress: SetThinkProgress(static_cast<int>(wParam), lParam > 0 ? 1 : 0); break;
    case kMsgToggleTroopList: ToggleToolWindow(kTroopList); break;
    case kMsgToggleCountryInfo: ToggleToolWindow(kCountryInfo); break;
    case kMsgToggleConditionInfo: ToggleToolWindow(kConditionInfo); break;
    case kMsgToggleRuleInfo:
      if (NRXCGame* game = Game(); game && IsRuleEditRequest(*game)) {
        // An open rule information window then shows the rules in play.
        if (EditRunningGameRules(this, *game) == 1) PostTo(toolWindows_[kRuleInfo], kMsgWindowRefresh);
      } else {
        ToggleToolWindow(kRuleInfo);
      }
      break;
    case kMsgSetZoom: SetZoom(static_cast<int>(wParam)); break;
    case kMsgToggleHexFrame: ToggleHexFrame(); break;
    case kMsgToggleVisualMap: ToggleVisualMap(); break;
    case kMsgToggleAllLabels: ToggleAllLabels(); break;
    case kMsgToggleWeaponList: ToggleToolWindow(kWeaponList); break;
    case kMsgToggleLandList: ToggleToolWindow(kLandList); break;
    case kMsgEndActionPhase: EndActionPhase(); break;
    case kMsgEndTurn: EndTurn(); break;
    case kMsgSelectNextTroop: SelectNextTroop(); break;
    case kMsgSelectNextBuilding: SelectNextBuilding(); break;
    case kMsgCloseTroopList:
      CloseToolWindow(kTroopList);
      PostTo(tool, kMsgToolTroopListShown);
      break;
    case kMsgCloseCountryInfo:
      CloseToolWindow(kCountryInfo);
      PostTo(tool, kMsgToolCountryInfoShown);
      break;
    case kMsgFillTroop: RunFillWindow(wParam, EventIn(static_cast<uintptr_t>(lParam))); break;
    case kMsgSupplyTroop: RunSupplyWindow(wParam, EventIn(static_cast<uintptr_t>(lParam))); break;
    case kMsgCloseConditionInfo:
      CloseToolWindow(kConditionInfo);
      PostTo(tool, kMsgToolConditionInfoShown);
      break;
    case kMsgCloseSenkaInfo: CloseToolWindow(kSenkaInfo); break;
    case kMsgGameEnd: ShowGameResult(); break;
    case kMsgGameEndClosed: EndGameAfterResult(); break;
    case kMsgOpenWeaponInfo: OpenWeaponInfo(static_cast<int>(wParam)); break;
    case kMsgCloseWeaponInfo: CloseWeaponInfo(static_cast<int>(wParam)); break;
    case kMsgToggleSearchLayer: ToggleSearchLayer(static_cast<int>(wParam)); break;
    case kMsgToggleTroopLayer: ToggleTroopLayer(static_cast<int>(wParam)); break;
    case kMsgResumeThinking: ResumeThinking(0); break;
    case kMsgToggleEcmBit: ToggleEcmDisplayBit(static_cast<int>(wParam)); break;
    case kMsgToggleInterceptionBit: ToggleInterceptionDisplayBit(static_cast<int>(wParam)); break;
    case kMsgCloseLandTransportList: CloseToolWindow(kLandTransportList); break;
    case kMsgEndDelegation: EndDelegation(); break;
    case kMsgCloseLandAvoidList: CloseToolWindow(kLandAvoidList); break;
    case kMsgBattleAnimation: StartBattleShow(wParam, lParam != 0); break;
    case kMsgCloseDestroyTroopList: CloseToolWindow(kDestroyTroopList); break;
    case kMsgBeginAutoMoveSelection: BeginAutoMoveSelection(); break;
    case kMsgStartMultiSelection: StartMultiSelection(); break;
    case kMsgApplyAutoMove: ApplyAutoMove(static_cast<int>(wParam), lParam); break;
    case kMsgCancelSelection: CancelSelection(); break;
    case kMsgCarryOverDeployment: OpenCampaignDeploy(); break;
    case kMsgCampaignDeployDone: CloseCampaignDeploy(static_cast<int>(wParam)); break;
    case kMsgCloseHistory: CloseToolWindow(kHistory); break;
    case kMsgToggleHistoryOption: ToggleCompanionShown(kHistoryOption); break;
    case kMsgToggleTroopListOption: ToggleCompanionShown(kTroopListOption); break;
    case kMsgToggleLandListOption: ToggleCompanionShown(kLandListOption); break;
    case kMsgFanfareStart: PlayFanfare(); break;
    case kMsgFanfareEnd: EndFanfare(); break;
    case kMsgCloseAutoMoveSet: ToggleAutoMoveSet(); break;
    case kMsgAskProduction: AskProduction(EventIn(wParam)); break;
    case kMsgRunAllAutoMoves: RunAllAutoMoves(); break;
    case kMsgPhaseLoopEnded: EndGameAfterResult(); break;
    case kMsgCloseWinInfo: CloseToolWindow(kWinInfo); break;
    case kMsgToggleBorder: ToggleBorder(); break;
    case kMsgToggleSupplyLine: ToggleSupplyLine(); break;
    case kMsgRefreshAll: NotifyGameStarted(); break;
    case kMsgRedrawAll: NotifyGameEnded(); break;
    case kMsgPhaseDescription: ShowPhaseDialog(EventIn(wParam)); break;
    case kMsgStartScenarioEntry: StartScenario(static_cast<int>(wParam), static_cast<int>(lParam)); break;
    case kMsgResumeScenarioEntry: ResumeScenario(static_cast<int>(wParam), static_cast<int>(lParam)); break;
    case kMsgShowTitle: ShowTitleWindow(); break;
    default: return false;
  }
  return true;
}

// ---- Battle show ----

void NRXCMainWindow::MarkBattleShowDone() {
  if (int* flag = battleDoneFlag.exchange(nullptr)) std::atomic_ref<int>(*flag).store(1);
  if (HWND host = battleHostDialog.exchange(nullptr)) PostMessageA(host, WM_CLOSE, 0, 0);
  SetCloseEnabled(true);
}

void NRXCMainWindow::StartBattleShow(WPARAM descriptors, bool sound) {
  SetCloseEnabled(false);
  // Without the film the show is over before it began.
  if (!LiveClashStart(reinterpret_cast<const void*>(descriptors), sound ? 1 : 0)) MarkBattleShowDone();
}

// ---- Questions and notices the phase thread waits for ----

void NRXCMainWindow::AskProduction(ktCEvent* event) {
  const int answer = MessageBoxA(handle, "部隊の生産指示を行いますか？", "確認", MB_YESNO);
  if (event) event->Signal(answer == IDYES ? IDYES : IDNO);
}

void NRXCMainWindow::ShowIncomeNotice() {
  if (NRXCGame* g = Game()) {
    NRXCIncomeDialog dialog(this, *g, static_cast<int>(g->Course().incomeForNotice));
    dialog.DoModal();
  }
  SignalUiReplyEvent(0);
  if (NRXCGame* g = Game()) g->SignalUiReply(0);
}

void NRXCMainWindow::ShowPhaseDialog(ktCEvent* event) {
  NRXCGame* game = Game();
  NRXCPhaseInfoDialog dialog(this, game ? game->Progress().phase : -1);
  dialog.DoModal();
  if (event) event->Signal(1);
}

bool NRXCMainWindow::IsResultNewsDue(const NRXCGame& game) {
  if (!game.HasEndingNews()) return false;
  if (game.IsCampaign()) return game.IsCampaignEnding(game.CampaignOutcome());
  return game.HasPlayerWon();
}

void NRXCMainWindow::ShowGameResult() {
  // Nothing is shown over a minimised window: asked again every 500 ms
  // until it is restored.
  if (IsIconic(handle)) {
    SetTimer(handle, kTimerGameResult, 500, nullptr);
    return;
  }
  NRXCGame* game = Game();
  if (game) {
    if (IsResultNewsDue(*game)) {
      NRXCNewsDialog news(this);
      news.DoModal();
    }
    NRXCEndWindow screen(this);
    screen.DoModal();
    // The winners may keep their troops when the game is over (a campaign
    // going on to its next map carries them itself) and they have any.
    if (game->nextMapRequest.index == -1 && game->HasPlayerWon() && NRXCMyTroopLists(*game).BuildCandidates() &&
        MessageBoxA(handle, "勝利した部隊をマイ部隊に登録しますか？", "確認", MB_YESNO) == IDYES)
      RegisterMyTroops();
  }
  // With a follow-up map the phase thread loads it and plays on. Asked
  // before the windows close: closing them releases the phase thread, whose
  // start of the next map clears the request.
  const bool followUp = game && game->nextMapRequest.index != -1;
  CloseGameWindows(1, 1);
  if (!followUp) PostMessageA(handle, kMsgGameEndClosed, 0, 0);
}

void NRXCMainWindow::EndGameAfterResult() {
  NRXCGame* game = Game();
  if (!game) return;
  if (!game->AbortPhaseThread()) {
    PostMessageA(handle, kMsgGameEndClosed, 0, 0);
    return;
  }
  game->EndGame();
  if (ktCWindow* list = toolWindows_[kWeaponList]) {
    PostTo(list, NRXCWeaponListWindow::kMsgGameEnded);
  } else {
    game->BuildProductionList(game->ProductionListType());
    game->SortProductionList(game->ProductionListOrder(), 0);
  }
  if (bgmTrack != 0) RequestBgm(0, 1);
  UpdateTitle();
}

void NRXCMainWindow::RunFillWindow(WPARAM order, ktCEvent* event) {
  NRXCGame* g = Game();
  if (auto* record = reinterpret_cast<NRXCFillOrder*>(order); record && g) {
    FlashTroopHex(record->side, record->troop);
    NRXCFillTroopWindow window(this, *g, record);
    window.DoModal();
  }
  if (event) event->Signal(0);
}

void NRXCMainWindow::RunSupplyWindow(WPARAM order, ktCEvent* event) {
  NRXCGame* g = Game();
  if (auto* record = reinterpret_cast<NRXCSupplyOrder*>(order); record && g) {
    FlashTroopHex(record->side, record->troop);
    NRXCSupplyTroopWindow window(this, *g, record);
    window.DoModal();
  }
  if (event) event->Signal(0);
}

// ---- Tool windows ----

bool NRXCMainWindow::IsInfoWindow(HWND window) const {
  for (int slot = 0; slot < kToolSlotCount; ++slot) {
    if (slot == kTool || slot == kThinkProgress || slot == kAutoMoveSet || slot == kCampaignDeploy) continue;
    if (slotHandles_[slot].load() == window) return true;
  }
  for (const WeaponInfoEntry& entry : weaponInfoWindows)
    if (entry.window && entry.window->GetHandle() == window) return true;
  return false;
}

NRXCThinkProgressWindow* NRXCMainWindow::ThinkProgressWindow() const {
  return static_cast<NRXCThinkProgressWindow*>(toolWindows_[kThinkProgress]);
}

void NRXCMainWindow::OpenToolWindow(ToolSlot slot) {
  if (slot == kThinkProgress) {
    OpenThinkProgress(1);
    return;
  }
  if (ktCWindow* open = toolWindows_[slot]) {
    SetForegroundWindow(open->GetHandle());
    return;
  }
  // Once for the user-interface thread, whose windows these all are.
  static const HHOOK escapeHook = SetWindowsHookExA(WH_KEYBOARD, InfoWindowEscapeHook, nullptr, GetCurrentThreadId());
  (void)escapeHook;
  if (const char* key = SlotKey(slot)) ktCProfile("Environment", key).WriteInt(1);
  ktCWindow* window = NewToolWindow(slot);
  if (!window) return;
  // Most windows of play create themselves in their constructors.
  if (!window->GetHandle() && !window->Create()) {
    if (!window->GetHandle()) delete window;
    return;
  }
  SetSlot(slot, window);
  // The lists and the history come up hidden at their places; the other
  // windows show themselves.
  if (slot == kLandList || slot == kLandMoveList || slot == kLandAvoidList || slot == kLandTransportList ||
      slot == kWeaponList || slot == kHistory) {
    SetWindowPos(window->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(window->GetHandle(), SW_SHOW);
    UpdateWindow(window->GetHandle());
  }
  const ToolSlot companion = CompanionOf(slot);
  if (companion == kToolSlotCount) return;
  // The companion waits hidden until its list's ">>" asks for it.
  ktCWindow* second = NewCompanionWindow(companion, window);
  if (second && (second->GetHandle() || second->Create())) {
    SetSlot(companion, second);
    ShowWindow(second->GetHandle(), SW_HIDE);
  } else if (second && !second->GetHandle()) {
    delete second;
  }
}

ktCWindow* NRXCMainWindow::NewToolWindow(ToolSlot slot) {
  NRXCGame* game = Game();
  switch (slot) {
    case kLandList: return new NRXCLandListWindow(this);
    case kLandMoveList: return new NRXCLandMoveListWindow(this);
    case kLandAvoidList: return new NRXCLandAvoidListWindow(this);
    case kLandTransportList: return new NRXCLandTransportListWindow(this);
    case kWeaponList: return new NRXCWeaponListWindow(this);
    case kRuleInfo:
      if (game && game->Master().simpleMode == 1) return new NRXCSimpleRuleInfoWindow(this);
      return new NRXCRuleInfoWindow(this);
    case kTroopList: return new NRXCTroopListWindow(this);
    case kDestroyTroopList: return new NRXCDestroyTroopListWindow(this);
    case kCountryInfo: {
      auto* window = new NRXCCountryInfoWindow(this);
      window->onAnthemChanged = [this](int track, int repeat) { RequestBgm(track, repeat); };
      return window;
    }
    case kConditionInfo: return new NRXCConditionInfoWindow(this);
    case kTool: return new NRXCToolWindow(this);
    case kSenkaInfo: return new NRXCSenkaInfoWindow(this);
    case kAutoMoveSet: {
      auto* window = new NRXCAutoMoveSetWindow(this);
      window->SetEntryState({autoMoveStage_, commandEntering_ && autoMoveStage_ < 0});
      return window;
    }
    case kHistory: {
      auto* history = new NRXCHistoryWindow(this);
      // Opening creates it; a failure leaves no window behind.
      if (!history->Open() && !history->GetHandle()) {
        delete history;
        return nullptr;
      }
      return history;
    }
    case kWinInfo: {
      // The window works on a copy; in view mode nothing is written back.
      if (game) game->GetVictoryFlags(winInfoConditions_);
      auto* window = new NRXCWinInfoWindow(this, 1, winInfoConditions_, 1);
      return window;
    }
    default: return nullptr;
  }
}

ktCWindow* NRXCMainWindow::NewCompanionWindow(ToolSlot companion, ktCWindow* list) {
  NRXCGame* game = Game();
  switch (companion) {
    case kTroopListOption: return new NRXCTroopListOptionWindow(this, list);
    case kLandListOption: {
      auto* options = new NRXCLandListOptionWindow(this, list, game);
      if (auto* land = dynamic_cast<NRXCLandListWindow*>(list)) land->options = options;
      return options;
    }
    case kHistoryOption: {
      auto* options = new NRXCHistoryOptionWindow(this, list, game);
      if (auto* history = dynamic_cast<NRXCHistoryWindow*>(list)) history->options = options;
      return options;
    }
    default: return nullptr;
  }
}

void NRXCMainWindow::CloseToolWindow(ToolSlot slot) {
  ktCWindow* window = toolWindows_[slot];
  if (!window) return;
  if (const char* key = SlotKey(slot)) ktCProfile("Environment", key).WriteInt(0);
  SetSlot(slot, nullptr);
  window->Destroy();
  const ToolSlot companion = CompanionOf(slot);
  if (companion != kToolSlotCount) CloseToolWindow(companion);
}

void NRXCMainWindow::ToggleToolWindow(ToolSlot slot) {
  if (toolWindows_[slot])
    CloseToolWindow(slot);
  else
    OpenToolWindow(slot);
}

void NRXCMainWindow::ToggleAutoMoveSet() {
  // A selection of troops for an automatic move ends with its window.
  if (toolWindows_[kAutoMoveSet])
    if (NRXCGame* game = Game(); game && game->Action().groupSelecting) CancelSelection();
  ToggleToolWindow(kAutoMoveSet);
}

void NRXCMainWindow::ToggleCompanionShown(ToolSlot companion) {
  ktCWindow* window = toolWindows_[companion];
  if (!window || !window->GetHandle()) return;
  ShowWindow(window->GetHandle(), IsWindowVisible(window->GetHandle()) ? SW_HIDE : SW_SHOW);
  UpdateWindow(window->GetHandle());
}

void NRXCMainWindow::OpenThinkProgress(int kind) {
  if (toolWindows_[kThinkProgress]) return;
  auto* window = new NRXCThinkProgressWindow(this, kind);
  if (!window->Create()) {
    delete window;
    return;
  }
  SetSlot(kThinkProgress, window);
  g_thinkStepTarget.store(handle);
  SetThinkProgressHandler(PostThinkStep);
}

void NRXCMainWindow::CloseThinkProgress(ktCEvent* event) {
  if (ktCWindow* window = toolWindows_[kThinkProgress]) {
    SetThinkProgressHandler(nullptr);
    g_thinkStepTarget.store(nullptr);
    SetSlot(kThinkProgress, nullptr);
    window->Destroy();
  }
  if (event) event->Signal(0);
}

void NRXCMainWindow::SetThinkProgress(int percentage, int withEvent) {
  if (NRXCThinkProgressWindow* window = ThinkProgressWindow())
    window->SetProgress(percentage, withEvent);
  else if (withEvent)
    ReleaseThinkProgressWait();
}

void NRXCMainWindow::RestoreToolWindows() {
  struct Restore {
    ToolSlot slot;
    const char* key;
    int defaultValue;
    UINT refresh;  // 0: only opened when closed
  };
  static constexpr Restore kOrder[] = {
      {kTroopList, "ShowTroopList", 0, kMsgWindowReload},     {kCountryInfo, "ShowCountryInfo", 0, kMsgWindowReload},
      {kConditionInfo, "ShowConditionInfo", 0, kMsgWindowReload}, {kSenkaInfo, "ShowSenkaInfo", 0, kMsgWindowReload},
      {kRuleInfo, "ShowRuleInfo", 0, kMsgWindowRefresh},      {kTool, "ShowTool", 1, 0},
      {kHistory, "ShowActionHistory", 0, 0},                  {kWinInfo, "ShowWinInfo", 0, 0},
  };
  for (const Restore& r : kOrder) {
    if (ktCProfile("Environment", r.key).ReadInt(r.defaultValue) != 1) continue;
    if (toolWindows_[r.slot]) {
      if (r.refresh) PostTo(toolWindows_[r.slot], r.refresh);
    } else {
      OpenToolWindow(r.slot);
    }
  }
  if (ktCWindow* list = toolWindows_[kWeaponList]) {
    PostTo(list, NRXCWeaponListWindow::kMsgRestored);
  } else if (NRXCGame* game = Game()) {
    game->BuildProductionList(game->ProductionListType());
    game->SortProductionList(game->ProductionListOrder(), 0);
  }
}

void NRXCMainWindow::CloseGameWindows(int restartMusic, int keepWeaponList) {
  PostTo(mapWindow, kMapEndGameView);
  PostTo(infoPanel, kMsgPanelGameEnded);
  if (!keepWeaponList) {
    if (ktCWindow* list = toolWindows_[kWeaponList]) {
      PostTo(list, NRXCWeaponListWindow::kMsgGameEnded);
    } else if (NRXCGame* game = Game()) {
      game->BuildProductionList(game->ProductionListType());
      game->SortProductionList(game->ProductionListOrder(), 0);
    }
  }
  // Closed without touching their keys: the next game reopens the same set.
  // A deployment cut short by the end of the game goes with it; the stop
  // releases the phase thread's wait for its answer.
  if (mapWindow) mapWindow->Input().deployWindow = nullptr;
  for (ToolSlot slot : {kTroopList, kTroopListOption, kDestroyTroopList, kCountryInfo, kTool, kAutoMoveSet,
                        kConditionInfo, kSenkaInfo, kRuleInfo, kWinInfo, kHistory, kHistoryOption, kCampaignDeploy}) {
    if (ktCWindow* window = toolWindows_[slot]) {
      SetSlot(slot, nullptr);
      window->Destroy();
    }
  }
  SignalUiReplyEvent(0);
  if (NRXCGame* g = Game()) g->SignalUiReply(0);
  if (restartMusic) {
    StopAllSound();
    PlayBgm(0, 1);
  }
  UpdateTitle();
}

void NRXCMainWindow::OpenWeaponInfo(int key) {
  for (const WeaponInfoEntry& entry : weaponInfoWindows)
    if (entry.key == key) {
      if (entry.window) SetForegroundWindow(entry.window->GetHandle());
      return;
    }
  if (weaponInfoWindows.size() >= 2) {
    MessageBoxA(handle, "これ以上兵器詳細ウィンドウを開くことはできません。", "注意", MB_OK);
    return;
  }
  bool used[100] = {};
  for (const WeaponInfoEntry& entry : weaponInfoWindows)
    if (entry.number >= 0 && entry.number < 100) used[entry.number] = true;
  int number = 0;
  while (number < 99 && used[number]) ++number;
  auto* window = new NRXCWeaponInfoWindow(this, key, number, 0);
  window->onWeaponChanged = [this](int shown, int weapon) { SetWeaponInfoKey(shown, weapon); };
  weaponInfoWindows.push_back({window, number, key});
  if (!window->CreateModeless()) {
    // Nothing of it is left to close later.
    for (auto it = weaponInfoWindows.begin(); it != weaponInfoWindows.end(); ++it)
      if (it->window == window) {
        weaponInfoWindows.erase(it);
        break;
      }
    if (!window->GetHandle()) delete window;
  }
}

void NRXCMainWindow::SetWeaponInfoKey(int number, int key) {
  for (WeaponInfoEntry& entry : weaponInfoWindows)
    if (entry.number == number) entry.key = key;
}

void NRXCMainWindow::CloseWeaponInfo(int number) {
  for (auto it = weaponInfoWindows.begin(); it != weaponInfoWindows.end(); ++it) {
    if (it->number != number) continue;
    ktCWindow* window = it->window;
    weaponInfoWindows.erase(it);
    if (auto* dialog = dynamic_cast<ktCDialog*>(window)) dialog->result = 0;
    if (window) window->Destroy();
    return;
  }
}

void NRXCMainWindow::OpenCampaignDeploy() {
  if (!toolWindows_[kCampaignDeploy]) {
    auto* window = new NRXCCampaignTroopDeployWindow(this);
    if (window->Create())
      SetSlot(kCampaignDeploy, window);
    else if (!window->GetHandle())
      delete window;
  }
  // The map input tells the window when a placement on the map ends.
  if (mapWindow && toolWindows_[kCampaignDeploy])
    mapWindow->Input().deployWindow = toolWindows_[kCampaignDeploy]->GetHandle();
  NRXCGame* game = Game();
  if (game && mapWindow) {
    MarkAllHexes(game);
    // The view starts on the campaign player's capital.
    int col = -1, row = -1;
    game->GetSideCentre(game->CampaignSide() % kSideCount, &col, &row);
    if (game->Map().IsOnMap(col, row)) PostTo(mapWindow, kMapCentreOn, static_cast<WPARAM>(col), row);
    RedrawMap();
  }
}

void NRXCMainWindow::CloseCampaignDeploy(int answer) {
  if (NRXCGame* game = Game()) game->CarryOverPlacement().SignalAnswer(answer);
  if (mapWindow) mapWindow->Input().deployWindow = nullptr;
  if (ktCWindow* window = toolWindows_[kCampaignDeploy]) {
    SetSlot(kCampaignDeploy, nullptr);
    window->Destroy();
  }
}

void NRXCMainWindow::NotifyGameStarted() {
  // Also a campaign's next map, loaded by the phase thread: the title names
  // the map now played.
  UpdateTitle();
  PostTo(toolWindows_[kLandList], kMsgWindowRefresh);
  for (const WeaponInfoEntry& entry : weaponInfoWindows) PostTo(entry.window, kMsgWindowRefresh);
  RebuildLandListOptions();
}

void NRXCMainWindow::NotifyGameEnded() {
  PostTo(toolWindows_[kLandList], kMsgWindowReload);
  for (const WeaponInfoEntry& entry : weaponInfoWindows) PostTo(entry.window, kMsgWindowReload);
  RebuildLandListOptions();
}

void NRXCMainWindow::RebuildLandListOptions() {
  // The rules of the game that starts or ends decide which boxes it offers.
  ktCWindow* old = toolWindows_[kLandListOption];
  ktCWindow* list = toolWindows_[kLandList];
  if (!old || !list) return;
  const bool shown = old->GetHandle() && IsWindowVisible(old->GetHandle());
  if (auto* land = dynamic_cast<NRXCLandListWindow*>(list)) land->options = nullptr;
  SetSlot(kLandListOption, nullptr);
  old->Destroy();
  ktCWindow* fresh = NewCompanionWindow(kLandListOption, list);
  if (!fresh) return;
  if (!fresh->GetHandle()) {
    if (auto* land = dynamic_cast<NRXCLandListWindow*>(list)) land->options = nullptr;
    delete fresh;
    return;
  }
  SetSlot(kLandListOption, fresh);
  if (auto* options = dynamic_cast<NRXCLandListOptionWindow*>(fresh)) options->Place();
  ShowWindow(fresh->GetHandle(), shown ? SW_SHOW : SW_HIDE);
}

void NRXCMainWindow::UpdateTitle() {
  std::string text = kTitle;
  NRXCGame* game = Game();
  if (game && game->gameRunning) {
    // The name field ends where the day-and-night bytes begin.
    const char* field = game->mapHeader.MapName();
    const std::string bounded(field, strnlen(field, 46));
    std::string name;
    TrimTrailingBlanks(name, bounded.c_str());
    text += " [" + name + "]-" + (game->currentSavePath.empty() ? std::string("新規ゲーム") : game->currentSavePath);
  }
  SetWindowTextA(handle, text.c_str());
}

// ---- View switches ----


void NRXCMainWindow::RedrawMap() {
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
}

void NRXCMainWindow::HideMapHover() {
  if (mapWindow) mapWindow->HideQuickPanel();
}

void NRXCMainWindow::SetZoom(int cellSize) {
  NRXCGame* game = Game();
  if (!game) return;
  const int index = cellSize == 48 ? 2 : cellSize == 32 ? 1 : cellSize == 16 ? 0 : -1;
  if (index < 0 || index == game->zoomLevel) return;
  game->zoomLevel = index;
  MarkAllHexes(game);
  PostTo(mapWindow, kMapReloadAll);
  if (mapWindow && game->mapDisplaySwitches[0]) mapWindow->RedrawBackgroundLocked();
  RedrawMap();
  PostTo(toolWindows_[kTool], kMsgToolZoomChanged);
}

void NRXCMainWindow::ToggleVisualMap() {
  if (NRXCGame* game = Game()) {
    game->mapDisplaySwitches[0] ^= 1;
    MarkAllHexes(game);
    if (mapWindow && game->mapDisplaySwitches[0]) mapWindow->RedrawBackgroundLocked();
    RedrawMap();
  }
}

void NRXCMainWindow::ToggleHexFrame() {
  if (NRXCGame* game = Game()) {
    game->mapDisplaySwitches[1] ^= 1;
    MarkAllHexes(game);
    RedrawMap();
  }
}

void NRXCMainWindow::ToggleSupplyLine() {
  if (NRXCGame* game = Game()) {
    game->mapDisplaySwitches[2] ^= 1;
    MarkAllHexes(game);
    RedrawMap();
  }
}

void NRXCMainWindow::ToggleBorder() {
  if (NRXCGame* game = Game()) {
    game->mapDisplaySwitches[3] ^= 1;
    MarkAllHexes(game);
    RedrawMap();
  }
}

void NRXCMainWindow::ToggleAllLabels() {
  NRXCGame* game = Game();
  if (!game) return;
  const uint8_t on = (game->environment.mapOnLabel == 0 && game->environment.mapOnWinLabel == 0) ? 1 : 0;
  game->environment.mapOnLabel = on;
  game->environment.mapOnWinLabel = on;
  MarkAllHexes(game);
  RedrawMap();
}

void NRXCMainWindow::ToggleSearchLayer(int layer) {
  NRXCGame* game = Game();
  if (!game || layer < 0 || layer > 5) return;
  game->searchLayerMask ^= static_cast<uint8_t>(1u << layer);
  MarkAllHexes(game);
  RedrawMap();
  PostTo(infoPanel, kMsgPanelSearchLayers);
}

void NRXCMainWindow::ToggleTroopLayer(int layer) {
  NRXCGame* game = Game();
  if (!game || layer < 0 || layer > 5) return;
  game->troopLayerMask ^= static_cast<uint8_t>(1u << layer);
  MarkAllHexes(game);
  RedrawMap();
  PostTo(infoPanel, kMsgPanelTroopLayers);
}

void NRXCMainWindow::ToggleEcmDisplayBit(int bit) {
  NRXCGame* game = Game();
  if (!game || bit < 0 || bit > 2) return;
  game->ecmDisplayBits ^= static_cast<uint8_t>(1u << bit);
  MarkAllHexes(game);
  RedrawMap();
  PostTo(infoPanel, kMsgPanelEcmBits);
}

void NRXCMainWindow::ToggleInterceptionDisplayBit(int bit) {
  NRXCGame* game = Game();
  if (!game || bit < 0 || bit > 2) return;
  game->interceptDisplayBits ^= static_cast<uint8_t>(1u << bit);
  MarkAllHexes(game);
  RedrawMap();
  PostTo(infoPanel, kMsgPanelInterceptionBits);
}

// ---- Phase ends and the computer's turn ----

void NRXCMainWindow::EndActionPhase() {
  NRXCGame* game = Game();
  if (!game) return;
  const bool phaseRule = game->RuleOption(kRuleProduction) != 0;
  // The troop list stays still while a question is open.
  HWND list = SlotHandle(kTroopList);
  auto ask = [&](const char* text) {
    if (list) EnableWindow(list, FALSE);
    const int answer = ShowGameMessageBox(handle, text, "確認", MB_YESNO);
    if (list && IsWindow(list)) EnableWindow(list, TRUE);
    return answer == IDYES;
  };
  bool go = true;
  if (!phaseRule && game->environment.showTurnEnd) go = ask("ターンを終了します。よろしいですか？");
  if (go && game->HasAutoMoveTroop()) {
    char text[160];
    snprintf(text, sizeof text, "オート移動が実行されていません。\n%sを終了してもよろしいですか？",
             phaseRule ? "フェイズ" : "ターン");
    go = ask(text);
  }
  if (go)
    game->SignalActionPhaseEnd(1);
  else
    PostTo(toolWindows_[kTool], phaseRule ? kMsgToolPhaseEndRefused : kMsgToolTurnEndRefused);
}

void NRXCMainWindow::EndTurn() {
  NRXCGame* game = Game();
  if (!game || !game->humanWaiting) return;
  if (!game->environment.showTurnEnd ||
      ShowGameMessageBox(handle, "ターンを終了します。よろしいですか？", "確認", MB_YESNO) == IDYES)
    game->SignalProductPhaseEnd(1);
  else
    PostTo(toolWindows_[kTool], kMsgToolTurnEndRefused);
}

void NRXCMainWindow::SelectNextTroop() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting) return;
  const int index = game->SelectNextReadyTroop();
  if (index < 0) return;
  const int side = game->Progress().currentSide;
  const NRXCTroop* troop = game->Troops().GetTroop(side, index);
  ShowTroopInInfoPanel(side, index);
  ShowCellInInfoPanel(troop->col, troop->row);
  ShowTerrainEffectInInfoPanel(1);
  if (mapWindow) mapWindow->FlashCell(troop->col, troop->row);
}

void NRXCMainWindow::SelectNextBuilding() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting) return;
  const int index = game->SelectNextOwnBuilding();
  if (index < 0) return;
  const NRXCBuilding& building = game->Buildings()[static_cast<size_t>(index)];
  ShowCellInInfoPanel(building.col, building.row);
  ShowTerrainEffectInInfoPanel(1);
  if (mapWindow) mapWindow->FlashCell(building.col, building.row);
}

void NRXCMainWindow::ResumeThinking(int flag) {
  NRXCGame* game = Game();
  if (!game) return;
  int code = 0;
  const int side = game->Progress().currentSide;
  if (side < kSideCount && game->IsHumanSide(side)) {
    // A person took the side over while the computer was paused.
    game->Progress().viewSide = static_cast<uint8_t>(side);
    MarkAllHexes(game);
    RedrawMap();
    ShowSideInTroopLists(side);
    RefreshSenkaInfo();
    RefreshHistory();
    RefreshCountryInfo();
    code = 4;
  }
  if (game->IsThinkPauseRequested()) {
    // The paused computer turn waits on its resume slot.
    game->ResumeThink(code);
    if (flag == 1) PostTo(toolWindows_[kThinkProgress], kMsgThinkResume);
  }
}

void NRXCMainWindow::EndDelegation() {
  if (NRXCGame* game = Game()) game->autoPlay = 0;
  CloseThinkProgress(nullptr);
}

void NRXCMainWindow::BeginAutoMoveSelection() {
  NRXCGame* game = Game();
  if (!game || !game->humanWaiting || game->actionBusy) return;
  game->BeginGroupSelection();
  SetAutoMoveStage(0);
  NotifySelectionStarted();
  PostTo(toolWindows_[kAutoMoveSet], kMsgWindowRefresh);
}

void NRXCMainWindow::StartMultiSelection() {
  NRXCGame* game = Game();
  // The destination is chosen for the troops chosen so far: none, no move.
  if (!game || !game->humanWaiting || game->actionBusy || game->SelectedTroopCount() == 0) return;
  PostTo(mapWindow, kMapStartMultiSelection);
  SetAutoMoveStage(1);
  PostTo(toolWindows_[kAutoMoveSet], kMsgWindowRefresh);
}

void NRXCMainWindow::ApplyAutoMove(int flag, LPARAM values) {
  PostTo(mapWindow, kMapApplyAutoMove, static_cast<WPARAM>(flag), values);
  commandEntering_ = false;
  SetAutoMoveStage(-1);
  PostTo(toolWindows_[kAutoMoveSet], kMsgWindowRefresh);
}

void NRXCMainWindow::CancelSelection() {
  if (NRXCGame* game = Game()) game->ClearHexMarkList();
  PostTo(mapWindow, kMapCancelSelection);
  commandEntering_ = false;
  SetAutoMoveStage(-1);
  NotifySelectionEnded();
}

void NRXCMainWindow::RunAllAutoMoves() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy) return;
  game->ExecuteAllAutoMoves();
  RefreshInfoPanel();
  RefreshInfoPanelTroop();
  RefreshInfoPanelCell();
  RefreshTroopList(0);
  RefreshCountryInfo();
  RefreshSenkaInfo();
  RefreshHistory();
  RefreshConditionInfo();
  PostTo(toolWindows_[kAutoMoveSet], kMsgWindowRefresh);
}

namespace {

// A campaign by its catalogue file name: the last three characters are
// "n5c", compared as written.
bool NamesCampaign(const std::string& file) {
  return file.size() > 3 && file.compare(file.size() - 3, 3, "n5c") == 0;
}

void WriteScenarioId(int root, int node) {
  ktCProfile("Environment", "ScenarioIdRoot").WriteInt(root);
  ktCProfile("Environment", "ScenarioIdNode").WriteInt(node);
}

}  // namespace

void NRXCMainWindow::StartScenario(int root, int node) {
  NRXCGame* game = Game();
  if (!game) return;
  constexpr int kTutorialGroup = 8;
  std::string path;
  BuildDataPath(path, titleScenarioFile.c_str(), root == kTutorialGroup ? kDataFolderTutorial : kDataFolderScenarioMap);
  if (titleScenarioFile.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  if (game->gameRunning) {
    game->EndGame();
    CloseGameWindows(1, 0);
  }
  if (!StartGameFromFile(path, NamesCampaign(titleScenarioFile) ? 2 : 1)) return;
  if (root == kTutorialGroup)
    WriteScenarioId(-1, -1);
  else
    WriteScenarioId(root, node);
  NRXCScenarioOrigin::Set(game->Progress(), static_cast<uint16_t>(root), static_cast<uint16_t>(node));
  ShowGameWindows();
}

void NRXCMainWindow::ResumeScenario(int root, int node) {
  int campaign = 0;
  try {
    NRXCScenarioCatalog catalog;
    if (const NRXCScenarioEntry* entry = catalog.FindEntry(root, node)) campaign = NamesCampaign(entry->column1) ? 1 : 0;
  } catch (ktCError* error) {
    // The catalogue's own message has been shown; resume without it.
    ktCError::Take(error);
  }
  if (!OpenGame(0, root, node, campaign)) return;
  WriteScenarioId(root, node);
  ShowGameWindows();
}
