// The main window's menus and commands: the menus rebuilt as they open for
// the game's state, every menu and accelerator command, the game-file
// commands and the shared message-box and window-drag helpers.
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/mainwin/debug_edit.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/main_window_messages.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/mainwin/info_panel_window.h"
#include "game/mainwin/version_dialog.h"
#include "game/editors/environment_window.h"
#include "game/editors/my_troop_window.h"
#include "game/editors/product_type_list_dialog.h"
#include "game/editors/rule_slot_list_dialog.h"
#include "game/editors/think_slot_list_dialog.h"
#include "game/setup/brief_dialog.h"
#include "game/setup/map_setting_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/setup/new_game_dialog.h"
#include "game/setup/save_game_dialog.h"
#include "game/think/think_area_map.h"
#include "game/windows/change_player_dialog.h"
#include "game/windows/troop_detail_window.h"
#include "game/rules/fill_requests.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "win/commdlg.h"

using namespace nrxc;

namespace {

// Rule options the menus read.
constexpr int kRuleDetectOption = 3;
constexpr int kRuleLayeredDetectOption = 4;
constexpr int kRuleNoSupplyAllOption = 7;
constexpr int kRuleInterceptOption = 31;
constexpr int kRulePhaseOption = 33;
constexpr int kRuleSupplyLineOption = 38;

constexpr int kPhaseAct = 5;
constexpr int kPhaseProduce = 6;

// Tool-window notices of the commands.
constexpr UINT kToolWeaponList = WM_USER + 107;
constexpr UINT kToolLandList = WM_USER + 108;
constexpr UINT kToolCountryInfo = WM_USER + 109;
constexpr UINT kToolTroopList = WM_USER + 110;
constexpr UINT kToolConditionInfo = WM_USER + 111;
constexpr UINT kToolRuleInfo = WM_USER + 112;
constexpr UINT kToolLabels = WM_USER + 113;
constexpr UINT kToolHexFrame = WM_USER + 114;
constexpr UINT kToolVisualMap = WM_USER + 115;
constexpr UINT kToolPhaseEnd = WM_USER + 118;
constexpr UINT kToolTurnEnd = WM_USER + 121;
constexpr UINT kToolBorder = WM_USER + 123;
constexpr UINT kToolSupplyLine = WM_USER + 124;

// Held while the product types are edited, here or in the map editor.
constexpr const char* kProductTypeMutex = "RA2005_ZORUVAD_AROZ";

constexpr const char* kMenuLayerNames[6] = {"超高空(&V)", "高空(&H)", "低空(&L)", "地上(&A)", "海上(&S)", "海中(&U)"};
constexpr const char* kPlainLayerNames[6] = {"超高空", "高空", "低空", "地上", "海上", "海中"};
constexpr UINT kSearchLayerIds[6] = {40094, 40026, 40027, 40028, 40029, 40030};
constexpr UINT kTroopLayerIds[6] = {40093, 40050, 40051, 40052, 40053, 40054};
constexpr UINT kDisabledPlaceholder = 40200;
constexpr int kAnalysisFirst = 41000;
constexpr int kAnalysisLast = 41026;

constexpr const char* kUnsavedGameQuestion = "現在のｹﾞｰﾑは保存されていません。\nｹﾞｰﾑを終了してもよろしいですか？";

void PostTo(ktCWindow* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (window && window->GetHandle()) PostMessageA(window->GetHandle(), message, wParam, lParam);
}

void Enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

void Check(HMENU menu, UINT id, bool on) {
  if (on)
    NRXCMainWindow::SetMenuCheck(menu, id);
  else
    NRXCMainWindow::ClearMenuCheck(menu, id);
}

void Append(HMENU menu, UINT id, const char* text, bool enabled) {
  AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
}

void AppendSeparator(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

void ClearMenuFrom(HMENU menu, int first) {
  while (GetMenuItemCount(menu) > first) DeleteMenu(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), MF_BYPOSITION);
}

UINT FirstItemId(HMENU menu) { return GetMenuItemCount(menu) > 0 ? GetMenuItemID(menu, 0) : 0; }

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}



std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string SettingOr(const char* key, const std::string& fallback) {
  char buffer[MAX_PATH] = {};
  ktCProfile("Environment", key).ReadString("", buffer, sizeof buffer);
  return buffer[0] ? std::string(buffer) : fallback;
}

}  // namespace

// ---- Shared helpers ----

void ClampRectToWorkArea(RECT* rect) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  auto shiftY = [rect](int dy) {
    rect->top += dy;
    rect->bottom += dy;
  };
  auto shiftX = [rect](int dx) {
    rect->left += dx;
    rect->right += dx;
  };
  if (rect->top > area.bottom - 20) shiftY(area.bottom - 20 - rect->top);
  if (rect->bottom < 20) shiftY(20 - rect->bottom);
  if (rect->left > area.right - 20) shiftX(area.right - 20 - rect->left);
  if (rect->right < 30) shiftX(30 - rect->right);
}

int ShowGameMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const uint8_t saved = game ? game->mapInputFlag : 1;
  if (game) game->mapInputFlag = 0;
  const int answer = MessageBoxA(owner, text, caption, type);
  if (game) game->mapInputFlag = saved;
  return answer;
}

// ---- Menus ----

void NRXCMainWindow::SetMenuCheck(HMENU menu, UINT id) { CheckMenuItem(menu, id, MF_BYCOMMAND | MF_CHECKED); }
void NRXCMainWindow::ClearMenuCheck(HMENU menu, UINT id) { CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED); }

HMENU NRXCMainWindow::BuildSearchLayerPopup() {
  if (searchLayerPopup) DestroyMenu(searchLayerPopup);
  searchLayerPopup = CreatePopupMenu();
  for (int i = 0; i < 6; ++i) Append(searchLayerPopup, kSearchLayerIds[i], kMenuLayerNames[i], true);
  return searchLayerPopup;
}

HMENU NRXCMainWindow::BuildTroopLayerPopup() {
  if (troopLayerPopup) DestroyMenu(troopLayerPopup);
  troopLayerPopup = CreatePopupMenu();
  for (int i = 0; i < 6; ++i) Append(troopLayerPopup, kTroopLayerIds[i], kMenuLayerNames[i], true);
  return troopLayerPopup;
}

HMENU NRXCMainWindow::BuildAnalysisMapPopup() {
  if (analysisMapPopup) DestroyMenu(analysisMapPopup);
  NRXCGame* game = Game();
  const int mode = game ? game->analysisMapMode : 0;
  analysisMapPopup = CreatePopupMenu();
  auto item = [&](HMENU menu, int id, const char* text) {
    AppendMenuA(menu, MF_STRING | (mode == id - kAnalysisFirst ? MF_CHECKED : 0), static_cast<UINT_PTR>(id), text);
  };
  auto group = [&](const char* title, int first) {
    HMENU sub = CreatePopupMenu();
    for (int i = 0; i < 6; ++i) item(sub, first + i, kPlainLayerNames[i]);
    AppendMenuA(analysisMapPopup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), title);
  };
  item(analysisMapPopup, 41000, "なし");
  group("索敵率", 41001);
  item(analysisMapPopup, 41007, "占領率");
  group("自陣営戦力", 41008);
  group("同盟陣営戦力", 41014);
  group("敵陣営戦力", 41020);
  item(analysisMapPopup, 41026, "大陸マップ");
  return analysisMapPopup;
}

void NRXCMainWindow::OnInitMenuPopup(HMENU menu, int index) {
  NRXCGame* game = Game();
  if (game) game->mapInputFlag = 0;
  TakeMapLockForMenu();
  if (!menu) return;

  const UINT first = FirstItemId(menu);
  if (first == kTroopLayerIds[0] || first == kSearchLayerIds[0]) {
    const uint8_t mask = game ? (first == kTroopLayerIds[0] ? game->troopLayerMask : game->searchLayerMask) : 0;
    const UINT* ids = first == kTroopLayerIds[0] ? kTroopLayerIds : kSearchLayerIds;
    for (int i = 0; i < 6; ++i) Check(menu, ids[i], (mask >> i) & 1);
    return;
  }
  if (first == 41000 || first == 41001 || first == 41008 || first == 41014 || (first == 41020 && index == 5)) return;

  const bool simple = game && game->simpleMode == 1;
  const bool running = game && game->gameRunning;
  const bool userTurn = running && game->humanWaiting;
  const bool busy = game && (game->actionBusy || game->attackBusy);
  const bool paused = running && game->IsThinkPauseRequested();
  const bool progressOpen = toolWindows_[kThinkProgress] != nullptr;
  const int phase = game ? game->Progress().phase : 0;

  // Only the menu bar's own popups are rebuilt; a sub-popup of one keeps
  // its items.
  HMENU bar = GetMenu(handle);
  if (!bar || index < 0 || index >= GetMenuItemCount(bar) || GetSubMenu(bar, index) != menu) return;

  switch (index) {
    case 0: {
      const bool battle = game && game->battleShowing;
      Enable(menu, 40007, !battle && (!game || game->IsUserInputFree()));
      const bool operate = game && game->CanUserOperate();
      Enable(menu, 40012, !battle && (!game || game->IsUserInputFree()));
      Enable(menu, 40049, operate && running);
      Enable(menu, 40013, operate && running);
      Enable(menu, 40014, operate && running);
      Enable(menu, 40113, !running);
      Enable(menu, 40111, !running);
      ModifyMenuA(menu, 40111, MF_BYCOMMAND | MF_STRING, 40111,
                  simple ? "通常ﾓｰﾄﾞへの切り替え(&K)" : "ｼﾝﾌﾟﾙﾓｰﾄﾞへの切り替え(&K)");
      Enable(menu, 40111, !running);
      Enable(menu, 40008, !battle);
      break;
    }
    case 1: {
      const bool thinking = progressOpen && !(game && game->IsThinkPauseRequested());
      for (UINT id : {40002u, 40003u, 40055u, 40066u, 40060u}) Enable(menu, id, !thinking);
      const bool second = running && !thinking;
      for (UINT id : {40001u, 40075u, 40004u, 40005u, 40102u, 40101u, 40020u}) Enable(menu, id, second);
      if (!simple) Enable(menu, 40109, second);
      Enable(menu, 40061, second && game->Progress().gameKind != 0);
      const std::pair<UINT, ToolSlot> opened[] = {
          {40002, kWeaponList},  {40003, kLandList},       {40055, kLandMoveList}, {40066, kLandAvoidList},
          {40060, kLandTransportList}, {40001, kTroopList}, {40075, kDestroyTroopList}, {40004, kCountryInfo},
          {40005, kConditionInfo}, {40101, kSenkaInfo},    {40102, kHistory},      {40020, kRuleInfo},
          {40109, kWinInfo}};
      for (const auto& [id, slot] : opened) Check(menu, id, toolWindows_[slot] != nullptr);
      break;
    }
    case 2:
      Enable(menu, 40032, userTurn);
      Enable(menu, 40033, userTurn);
      break;
    case 3:
      Enable(menu, 40021, running);
      Check(menu, 40021, running && toolWindows_[kTool] != nullptr);
      Enable(menu, 40104, userTurn);
      Check(menu, 40104, running && toolWindows_[kAutoMoveSet] != nullptr);
      break;
    case 4: {
      if (first != 40011) break;
      for (UINT id : {40105u, 40009u, 40011u}) Enable(menu, id, running);
      const int zoom = game ? game->zoomLevel : -1;
      Check(menu, 40105, running && zoom == 2);
      Check(menu, 40009, running && zoom == 1);
      Check(menu, 40011, running && zoom == 0);
      // The popups are detached before the items that hold them go.
      while (GetMenuItemCount(menu) > 3) RemoveMenu(menu, 3, MF_BYPOSITION);
      DestroyRunTimePopups();
      if (!running) {
        Append(menu, kDisabledPlaceholder, "索敵(&V)", false);
      } else if (game->RuleOption(kRuleDetectOption) && game->RuleOption(kRuleLayeredDetectOption)) {
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildSearchLayerPopup()), "索敵(&V)");
      }
      if (running)
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildTroopLayerPopup()), "部隊(&T)");
      else
        Append(menu, kDisabledPlaceholder, "部隊(&T)", false);
      AppendSeparator(menu);
      const bool picture = running && !game->BackgroundImage().empty();
      if (!simple) Append(menu, 40114, "ﾋﾞｼﾞｭｱﾙﾏｯﾌﾟ(&J)", picture);
      Append(menu, 40010, "ﾍｯｸｽ枠(&F)", running);
      const bool supplyRule = running && game->RuleOption(kRuleSupplyLineOption);
      if (!simple) Append(menu, 40073, "補給線(&H)", supplyRule);
      Append(menu, 40110, "国境線表示(&B)", running);
      AppendSeparator(menu);
      Append(menu, 40070, "地形ﾗﾍﾞﾙ(&P)", running);
      Append(menu, 40071, "勝敗条件ﾗﾍﾞﾙ(&W)", running);
      if (game) {
        Check(menu, 40114, picture && game->mapDisplaySwitches[0]);
        Check(menu, 40010, game->mapDisplaySwitches[1] != 0);
        Check(menu, 40073, supplyRule && game->mapDisplaySwitches[2]);
        Check(menu, 40110, game->mapDisplaySwitches[3] != 0);
        Check(menu, 40070, game->environment.mapOnLabel != 0);
        Check(menu, 40071, game->environment.mapOnWinLabel != 0);
      }
      if (running && IsDebugEditMode(*game))
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildAnalysisMapPopup()), "分析マップ");
      break;
    }
    case 5: {
      ClearMenuFrom(menu, 0);
      const bool noSupplyAll = running && game->RuleOption(kRuleNoSupplyAllOption) != 0;
      const bool phaseRule = running && game->RuleOption(kRulePhaseOption) != 0;
      if (userTurn) {
        bool added = false;
        if (!noSupplyAll) {
          Append(menu, 40031, "全補給(&A)", !busy && phase == kPhaseAct);
          added = true;
        }
        if (game->HasAutoMoveTroop()) {
          Append(menu, 40074, "ｵｰﾄ移動実行(&M)", !busy && phase == kPhaseAct);
          added = true;
        }
        if (phase == kPhaseAct) {
          Append(menu, 40063, "ﾀｰﾝ委任(&P)\tF4", !busy);
          AppendSeparator(menu);
          Append(menu, 40018, phaseRule ? "行動ﾌｪｲｽﾞ終了(&E)\tF12" : "ﾀｰﾝ終了(&E)\tF12", !busy);
        } else if (phase == kPhaseProduce) {
          if (added) AppendSeparator(menu);
          Append(menu, 40019, "ﾀｰﾝ終了(&E)\tF12", !busy);
        }
        AppendSeparator(menu);
        Append(menu, 40043, "ﾌﾟﾚｲﾔｰ変更(&C)", !busy);
        AppendSeparator(menu);
        Append(menu, 40044, "降伏(&S)", !busy);
      } else if (paused) {
        if (!noSupplyAll) Append(menu, 40031, "全補給(&A)", false);
        if (game->HasAutoMoveTroop()) Append(menu, 40074, "ｵｰﾄ移動実行(&M)", false);
        if (phase == kPhaseAct)
          Append(menu, 40018, "行動ﾌｪｲｽﾞ終了(&E)\tF12", false);
        else
          Append(menu, 40019, "ﾀｰﾝ終了(&E)\tF12", false);
        AppendSeparator(menu);
        Append(menu, 40042, "再開(&R)", !busy);
        Append(menu, 40043, "ﾌﾟﾚｲﾔｰ変更(&C)", !busy);
        AppendSeparator(menu);
        Append(menu, 40044, "降伏(&S)", false);
      } else if (running && progressOpen) {
        if (game->autoPlay)
          Append(menu, 40064, "委任解除(&P)", true);
        else
          Append(menu, 40056, "停止(&P)", true);
      } else {
        Append(menu, 40019, "ﾀｰﾝ終了(&E)\tF12", false);
      }
      break;
    }
    default:
      break;
  }
}

// ---- Commands ----

int NRXCMainWindow::OnCommand(ktCMessage* msg, int id, int) {
  NRXCGame* game = Game();
  ktCWindow* tool = toolWindows_[kTool];
  if (id >= kAnalysisFirst && id <= kAnalysisLast) {
    ApplyAnalysisMap(id);
    msg->result = 0;
    return 1;
  }
  auto toggle = [&](ToolSlot slot, UINT notice) {
    ToggleToolWindow(slot);
    if (notice) PostTo(toolWindows_[kTool], notice);
  };
  switch (id) {
    case 40001: toggle(kTroopList, kToolTroopList); break;
    case 40002: toggle(kWeaponList, kToolWeaponList); break;
    case 40003: toggle(kLandList, kToolLandList); break;
    case 40004: toggle(kCountryInfo, kToolCountryInfo); break;
    case 40005: toggle(kConditionInfo, kToolConditionInfo); break;
    case 40020:
      if (game && IsRuleEditRequest(*game))
        EditRunningGameRules(this, *game);
      else
        toggle(kRuleInfo, kToolRuleInfo);
      break;
    case 40055: toggle(kLandMoveList, 0); break;
    case 40066: toggle(kLandAvoidList, 0); break;
    case 40060: toggle(kLandTransportList, 0); break;
    case 40075: toggle(kDestroyTroopList, 0); break;
    case 40101: toggle(kSenkaInfo, 0); break;
    case 40102: toggle(kHistory, 0); break;
    case 40109: toggle(kWinInfo, 0); break;
    case 40104: ToggleAutoMoveSet(); break;
    case 40021:
      if (tool)
        CloseToolWindow(kTool);
      else
        OpenToolWindow(kTool);
      break;
    case 40007:
      if (NewGame()) ShowGameWindows();
      break;
    case 40012:
      if (OpenGame(0, -1, -1, 0)) ShowGameWindows();
      break;
    case 40013: SaveGame(); break;
    case 40014: SaveGameAs(); break;
    case 40008:
      if (ConfirmEndGame()) Quit();
      break;
    case 40111: SwitchMode(); break;
    case 40049: EndGameByCommand(); break;
    case 40009: SetZoom(32); break;
    case 40011: SetZoom(16); break;
    case 40105: SetZoom(48); break;
    case 40067: CycleZoom(); break;
    case 40106: CycleEcmDisplay(); break;
    case 40107: CycleInterceptionDisplay(); break;
    case 40010:
      ToggleHexFrame();
      PostTo(tool, kToolHexFrame);
      break;
    case 40114:
      ToggleVisualMap();
      PostTo(tool, kToolVisualMap);
      break;
    case 40110:
      ToggleBorder();
      PostTo(tool, kToolBorder);
      break;
    case 40073: ToggleSupplyLine(); break;
    case 40070: ToggleMapLabel(false); break;
    case 40071: ToggleMapLabel(true); break;
    case 40094: ToggleSearchLayer(0); break;
    case 40026: case 40027: case 40028: case 40029: case 40030: ToggleSearchLayer(id - 40025); break;
    case 40093: ToggleTroopLayer(0); break;
    case 40050: case 40051: case 40052: case 40053: case 40054: ToggleTroopLayer(id - 40049); break;
    case 40018:
      if (game) PostTo(tool, game->RuleOption(kRulePhaseOption) ? kToolPhaseEnd : kToolTurnEnd);
      EndActionPhase();
      break;
    case 40019:
      PostTo(tool, kToolTurnEnd);
      EndTurn();
      break;
    case 40069: EndPhaseByKey(); break;
    case 40031: SupplyAll(); break;
    case 40032: SelectNextTroop(); break;
    case 40033: SelectNextBuilding(); break;
    case 40042: ResumeThinking(1); break;
    case 40044: Surrender(); break;
    case 40045: ShowVersion(); break;
    case 40056: StopThinking(); break;
    case 40059: OpenHelpPage("qphelp\\index.html"); break;
    case 40115: OpenHelpPage("qphelp\\scenario.html"); break;
    case 40063: DelegateTurn(); break;
    case 40064:
      if (!game || !game->battleShowing) EndDelegation();
      break;
    case 40074: RunAllAutoMoves(); break;
    case 40043: ChangePlayer(); break;
    case 40015: EditEnvironment(); break;
    case 40034: EditProductTypes(0); break;
    case 40035: EditProductTypes(1); break;
    case 40036: EditProductTypes(2); break;
    case 40048: {
      NRXCRuleSlotListDialog dialog(this);
      dialog.DoModal();
      break;
    }
    case 40112: {
      NRXCThinkSlotListDialog dialog(this);
      dialog.DoModal();
      break;
    }
    case 40113: {
      NRXCMyTroopWindow window(this);
      window.DoModal();
      break;
    }
    case 40061: ShowBriefingAgain(); break;
    case 40108: ShowPanelTroopDetail(); break;
    default:
      return 0;
  }
  msg->result = 0;
  return 1;
}

void NRXCMainWindow::ApplyAnalysisMap(int id) {
  NRXCGame* game = Game();
  if (!game || id < kAnalysisFirst || id > kAnalysisLast) return;
  game->analysisMapMode = id - kAnalysisFirst;
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
}

void NRXCMainWindow::CycleZoom() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning) return;
  static constexpr int kNext[3] = {32, 48, 16};
  SetZoom(kNext[game->zoomLevel >= 0 && game->zoomLevel < 3 ? game->zoomLevel : 0]);
}

namespace {

// 7 → 0 → 4 → 3 → 7: everyone's, no one's, others', own and allies'.
uint8_t NextDisplayBits(uint8_t bits) {
  if (bits == 7) return 0;
  if (bits & 4) return 3;
  if (bits & 3) return 7;
  return 4;
}

}  // namespace

void NRXCMainWindow::CycleEcmDisplay() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning) return;
  game->ecmDisplayBits = NextDisplayBits(game->ecmDisplayBits);
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
  PostToPanel(kMsgPanelEcmBits);
}

void NRXCMainWindow::CycleInterceptionDisplay() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->RuleOption(kRuleInterceptOption)) return;
  game->interceptDisplayBits = NextDisplayBits(game->interceptDisplayBits);
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
  PostToPanel(kMsgPanelInterceptionBits);
}

void NRXCMainWindow::EndPhaseByKey() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy || game->attackBusy) return;
  ktCWindow* tool = toolWindows_[kTool];
  const int phase = game->Progress().phase;
  if (phase == kPhaseAct) {
    PostTo(tool, game->RuleOption(kRulePhaseOption) ? kToolPhaseEnd : kToolTurnEnd);
    EndActionPhase();
  } else if (phase == kPhaseProduce) {
    PostTo(tool, kToolTurnEnd);
    EndTurn();
  }
}

void NRXCMainWindow::ToggleMapLabel(bool victoryLabel) {
  NRXCGame* game = Game();
  if (!game) return;
  uint8_t& setting = victoryLabel ? game->environment.mapOnWinLabel : game->environment.mapOnLabel;
  setting = setting ? 0 : 1;
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
  PostTo(toolWindows_[kTool], kToolLabels);
}

void NRXCMainWindow::SupplyAll() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy) return;
  SupplySideTroops(*game);
  RefreshInfoPanelTroop();
  RefreshTroopList(0);
  RefreshCountryInfo();
  RefreshSenkaInfo();
}

void NRXCMainWindow::DelegateTurn() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy || game->attackBusy) return;
  if (game->Progress().phase != kPhaseAct) return;
  game->autoPlay = 1;
  game->SignalActionPhaseEnd(0);
}

void NRXCMainWindow::StopThinking() {
  NRXCGame* game = Game();
  if (!game) return;
  if (game->battleShowing) {
    game->battleStopRequest = 1;
    game->battleQuitRequest = 0;
    return;
  }
  if (toolWindows_[kThinkProgress] && !game->IsThinkPauseRequested()) {
    PostToSlot(kThinkProgress, kMsgThinkPauseLook);
    game->RequestThinkPause();
  }
}

void NRXCMainWindow::Surrender() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting) return;
  HWND list = SlotHandle(kTroopList);
  if (list) EnableWindow(list, FALSE);
  const int answer = ShowGameMessageBox(handle, "降伏します。よろしいですか？", "確認", MB_YESNO);
  if (list && IsWindow(list)) EnableWindow(list, TRUE);
  if (answer != IDYES) return;
  game->SurrenderSide(game->Progress().currentSide);
  if (game->Progress().phase == kPhaseAct)
    game->SignalActionPhaseEnd(1);
  else
    game->SignalProductPhaseEnd(1);
}

void NRXCMainWindow::ShowTroopDetail(int table, int index, const std::vector<int>* order) {
  NRXCGame* game = Game();
  if (!game || table < 0 || table > 8 || index < 0 || index >= game->GetTroopCount(table)) return;
  NRXCTroopInfoWindow window(this, table, index, 0);
  window.list = order;
  window.DoModal();
}

void NRXCMainWindow::ShowPanelTroopDetail() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy || game->attackBusy) return;
  if (!infoPanel) return;
  const int table = infoPanel->shownTable, index = infoPanel->shownIndex;
  if (table < 0 || table > 7 || index < 0 || index >= game->GetTroopCount(table)) return;
  const NRXCTroop* troop = game->GetTroop(table, index);
  // A troop aboard a carrier is looked at through its carrier.
  if (!troop || !troop->IsOnMap() || troop->carrierIndex != 0) return;
  ShowTroopDetail(table, index, nullptr);
}

namespace {

// The first side from `from` on (itself included when `self`) played by a
// person and still in play; `from` when there is none.
int NextPersonSide(const NRXCGame& game, int from, bool self) {
  for (int k = self ? 0 : 1; k <= kSideCount; ++k) {
    const int side = (from + k) % kSideCount;
    const NRXCSide* s = game.GetSide(side);
    if (s->controller == 1 && s->inPlay == 1) return side;
  }
  return from;
}

}  // namespace

void NRXCMainWindow::RefreshAfterPlayerChange(int viewSide) {
  NRXCGame* game = Game();
  if (!game) return;
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  RedrawMap();
  ShowSideInTroopLists(viewSide);
  RefreshSenkaInfo();
  RefreshCountryInfo();
  RefreshInfoPanel();
  RefreshHistory();
}

void NRXCMainWindow::ChangePlayer() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning) return;
  const uint8_t input = game->mapInputFlag;
  game->mapInputFlag = 0;
  {
    NRXCChangePlayerDialog dialog(this);
    dialog.DoModal();
  }
  game->mapInputFlag = input;
  NRXCGameProgress& progress = game->Progress();
  const int side = progress.currentSide;
  if (side >= kSideCount) return;
  const bool person = game->GetSide(side)->controller == 1;
  if (game->IsThinkPauseRequested()) {
    if (person) {
      game->ClearHexTurnMarks();
      if (NRXCThinkAreaMap* area = game->GetAreaMap()) area->Update(*game, side);
      progress.viewSide = static_cast<uint8_t>(side);
      RefreshAfterPlayerChange(side);
      game->ResumeThink(4);
    } else {
      const int view = progress.viewSide < kSideCount ? progress.viewSide : side;
      progress.viewSide = static_cast<uint8_t>(NextPersonSide(*game, view, true));
      RefreshAfterPlayerChange(progress.viewSide);
    }
    return;
  }
  if (person) return;
  // The computer takes over the side whose turn it is.
  if (NRXCThinkAreaMap* area = game->GetAreaMap()) area->Update(*game, side);
  if (progress.viewSide < kSideCount && game->GetSide(progress.viewSide)->controller != 1)
    progress.viewSide = static_cast<uint8_t>(NextPersonSide(*game, progress.viewSide, false));
  if (progress.phase == kPhaseAct)
    game->SignalActionPhaseEnd(0);
  else
    game->SignalProductPhaseEnd(0);
  RefreshAfterPlayerChange(progress.viewSide);
}

void NRXCMainWindow::ShowBriefingAgain() {
  NRXCBriefDialog dialog(this, 1);
  dialog.DoModal();
}

void NRXCMainWindow::EditProductTypes(int mode) {
  // The map editor program edits the same file; only one may at a time.
  if (HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kProductTypeMutex)) {
    CloseHandle(other);
    MessageBoxA(nullptr, "生産タイプ編集は、ゲーム、マップエディタで同時に行うことは出来ません。", "注意", MB_OK);
    return;
  }
  HANDLE mine = CreateMutexA(nullptr, FALSE, kProductTypeMutex);
  {
    NRXCProductTypeListDialog dialog(this, mode);
    dialog.DoModal();
  }
  if (mine) CloseHandle(mine);
  PostToSlot(kWeaponList, kMsgWeaponListTypesChanged);
}

void NRXCMainWindow::EditEnvironment() {
  NRXCGame* game = Game();
  if (!game) return;
  const NRXCEnvironment before = game->environment;
  const uint8_t supplyBefore = game->mapDisplaySwitches[2];
  int answer = 0;
  bool colours = false;
  {
    NRXCEnvironmentWindow window(this);
    window.DoModal();
    answer = window.result;
    colours = window.ColorsChanged();
  }
  NRXCEnvironment& now = game->environment;
  if (now.fixedInfoPanel != before.fixedInfoPanel || now.leftInfoPanel != before.leftInfoPanel) {
    PostToMap(kMapPanelLayout);
    PostToPanel(kMsgPanelPlacement);
  }
  if (colours) {
    game->BuildSideUnitBitmaps();
    PostToMap(kMapReloadEffects);
    PostToMap(kMapReloadUnits);
  }
  if (answer != 1) {
    // The volume controls acted at once; a cancel takes them back.
    now.waveVolume = before.waveVolume;
    now.seVolume = before.seVolume;
    ktCProfile("Environment", "WaveVolume").WriteInt(before.waveVolume);
    ktCProfile("Environment", "SeVolume").WriteInt(before.seVolume);
    SetBgmVolume(before.waveVolume);
    SetSoundEffectVolume(before.seVolume);
    return;
  }
  const bool icons = now.showUnitIcon != before.showUnitIcon;
  if (icons && !colours) PostToMap(kMapReloadUnits);
  if (game->gameRunning) {
    const bool panel = colours || icons;
    if (panel) {
      PostToPanel(kMsgPanelRefreshTroop);
      PostToPanel(kMsgPanelRefreshCell);
      PostToPanel(kMsgPanelTerrainEffect);
    }
    const bool supply = game->mapDisplaySwitches[2] != supplyBefore;
    bool redraw = panel || supply || now.mapOnTroopNum != before.mapOnTroopNum ||
                  now.mapOnLabelSize != before.mapOnLabelSize || now.mapOnLabel != before.mapOnLabel ||
                  now.mapOnWinLabelSize != before.mapOnWinLabelSize || now.mapOnWinLabel != before.mapOnWinLabel ||
                  now.fixedInfoPanel != before.fixedInfoPanel || now.leftInfoPanel != before.leftInfoPanel ||
                  now.showQuickLabelBitmap != before.showQuickLabelBitmap;
    if (now.stageNight != before.stageNight) {
      if (mapWindow) mapWindow->ApplyNightSetting(0);
      redraw = true;
    }
    if (redraw) {
      if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
      RedrawMap();
      PostToSlot(kTool, kToolLabels);
      if (supply) PostToSlot(kTool, kToolSupplyLine);
    }
  }
  if (now.playBgm != before.playBgm) {
    if (now.playBgm)
      ResumeBgm();
    else
      StopAllSound();
  }
}

void NRXCMainWindow::EndGameByCommand() {
  NRXCGame* game = Game();
  if (!game || !game->CanUserOperate() || !game->gameRunning || !ConfirmEndGame()) return;
  EndRunningGame();
  UpdateTitle();
}

void NRXCMainWindow::OpenHelpPage(const char* page) {
  std::string path;
  BuildDataPath(path, page, kDataFolderProgram);
  const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteA(handle, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // 32 and below is the shell's failure: no browser, or the page is missing.
  if (opened > 32) return;
  const std::string text = "ﾍﾙﾌﾟを表示できませんでした。\n" +
                           std::string(opened == SE_ERR_NOASSOC ? "ﾍﾟｰｼﾞを開くWebﾌﾞﾗｳｻﾞが見つかりません。\n"
                                                                : "ﾍﾟｰｼﾞが見つかりません。\n") +
                           path;
  ShowGameMessageBox(handle, text.c_str(), "注意", MB_OK | MB_ICONWARNING);
}

void NRXCMainWindow::ShowVersion() {
  NRXCVersionDialog dialog(this);
  dialog.Create();
}

// ---- Game files ----

bool NRXCMainWindow::StartGameFromFile(const std::string& path, int type) {
  NRXCGame* game = Game();
  if (!game || type < 0 || type > 2) return false;
  NRXCGameProgress& progress = game->Progress();
  // A refused campaign or scenario gives back its visual map.
  auto refuse = [&] {
    if (mapWindow && mapWindow->Viewport()) mapWindow->Viewport()->FreeBackgroundImage();
    game->FreeBackgroundImage();
    return false;
  };
  if (type == 2) {
    progress.gameKind = 1;
    if (!game->OpenCampaign(path.c_str())) return false;
    progress.gameKind = 1;
    game->currentSavePath.clear();
    int answer = 0;
    if (game->HasBriefing()) {
      NRXCBriefDialog dialog(this, 0);
      dialog.DoModal();
      answer = dialog.result;
    } else {
      NRXCMapSettingListDialog dialog(this, 1, 0);
      dialog.DoModal();
      answer = dialog.result;
    }
    if (answer != 1) return refuse();
  } else if (type == 1) {
    progress.gameKind = 2;
    if (!game->LoadMap(path.c_str())) return false;
    // The load starts from a fresh progress record.
    progress.gameKind = 2;
    game->currentSavePath.clear();
    game->ClearCampaignState();
    NRXCBriefDialog dialog(this, 0);
    dialog.DoModal();
    if (dialog.result != 1) return refuse();
  } else {
    progress.gameKind = 0;
    if (!game->LoadMap(path.c_str())) return false;
    progress.gameKind = 0;
    game->currentSavePath.clear();
    int answer = 0, change = 0;
    {
      NRXCMapSettingListDialog summary(this, 1, 1);
      summary.DoModal();
      answer = summary.result;
      change = summary.ChangeRequested();
    }
    if (answer == 1 && change) {
      NRXCMapSettingDialog settings(this, 0);
      settings.DoModal();
      answer = settings.result;
    }
    if (answer != 1) return false;
  }
  // Sides playing music of the music folder carry its file name.
  game->EnumBgmFiles();
  for (int side = 0; side < kSideCount; ++side) {
    const NRXCSide* s = game->GetSide(side);
    if (s->controller == 0 || s->inPlay != 1 || s->anthem < 50) continue;
    const size_t entry = static_cast<size_t>(s->anthem - 50);
    if (entry < game->bgmPaths.size())
      std::snprintf(progress.anthemNames[side], sizeof progress.anthemNames[side], "%s", game->bgmPaths[entry].c_str());
  }
  savedGameImage.clear();
  game->StartGame();
  UpdateTitle();
  return true;
}

bool NRXCMainWindow::ConfirmEndGame() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning) return true;
  // While the computer plays the state moves on: that counts as changed.
  if (game->CanUserOperate() && !savedGameImage.empty() && game->WriteGameState() == savedGameImage) return true;
  return ShowGameMessageBox(handle, kUnsavedGameQuestion, "確認", MB_YESNO) == IDYES;
}

void NRXCMainWindow::EndRunningGame() {
  NRXCGame* game = Game();
  if (game && game->gameRunning) {
    game->EndGame();
    CloseGameWindows(1, 0);
  }
  savedGameImage.clear();
}

bool NRXCMainWindow::NewGame() {
  NRXCGame* game = Game();
  if (!game || !ConfirmEndGame()) return false;
  std::string path;
  {
    // The running game stays until the person has chosen what follows it.
    NRXCNewGameDialog dialog(this, 0, 0, 0, 0);
    dialog.DoModal();
    if (dialog.result != 1) return false;
    path = dialog.Path();
  }
  // A file that went away meanwhile ends the command without a word.
  if (!FileExists(path)) return false;
  EndRunningGame();
  game->ClearCampaignState();
  return StartGameFromFile(path, NRXCNewGameDialog::FileTypeOf(path));
}

bool NRXCMainWindow::OpenGame(int kind, int root, int node, int campaign) {
  NRXCGame* game = Game();
  if (!game || !ConfirmEndGame()) return false;
  std::string path;
  {
    NRXCNewGameDialog dialog(this, kind, 1, 0, 1);
    if (root != -1 && node != -1) {
      dialog.SetFilter(root, node);
      if (campaign == 1) dialog.SetMode(2);
    }
    dialog.DoModal();
    if (dialog.result != 1) return false;
    path = dialog.Path();
  }
  if (!FileExists(path)) return false;
  EndRunningGame();
  game->ClearCampaignState();
  if (!game->LoadGame(path.c_str(), kind != 0)) return false;
  game->currentSavePath = path;
  savedGameImage = game->WriteGameState();
  game->StartGame();
  UpdateTitle();
  return true;
}

bool NRXCMainWindow::SaveGame() {
  NRXCGame* game = Game();
  // Only while the phase thread waits for the person: the state is still.
  if (!game || !game->CanUserOperate()) return false;
  if (game->currentSavePath.empty()) return SaveGameAs();
  const std::string path = game->currentSavePath;
  if (!game->SaveGame(path.c_str(), false)) return false;
  savedGameImage = game->WriteGameState();
  return true;
}

bool NRXCMainWindow::SaveGameAs() {
  NRXCGame* game = Game();
  if (!game || !game->CanUserOperate()) return false;
  std::string saveFolder;
  BuildDataPath(saveFolder, "save\\", kDataFolderProgram);
  std::string folder = SettingOr("SaveGamePath", saveFolder);
  // A remembered folder that went away gives way to the save folder, made
  // when missing: the dialog would otherwise open among the data folders.
  if (!IsFolder(folder)) folder = saveFolder;
  if (folder == saveFolder && !IsFolder(folder)) CreateDirectoryA(folder.c_str(), nullptr);
  std::string path;
  {
    NRXCSaveGameDialog dialog(this);
    const bool chosen = dialog.Run(folder, 0, FileNamePart(game->currentSavePath));
    path = dialog.Path();
    if (chosen) ktCProfile("Environment", "SaveGamePath").WriteString(dialog.Folder().c_str());
    if (!chosen) return false;
  }
  // A failed save keeps the game's previous name: a later overwrite-save
  // must not go to the path that failed.
  const std::string previous = game->currentSavePath;
  game->currentSavePath = path;
  if (!game->SaveGame(path.c_str(), false)) {
    game->currentSavePath = previous;
    UpdateTitle();
    return false;
  }
  savedGameImage = game->WriteGameState();
  UpdateTitle();
  return true;
}
