// The main window's menus and commands: the menus rebuilt as they open for
// the game's state, every menu and accelerator command, the game-file
// commands and the shared message-box and window-drag helpers.
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/profile.h"
#include "game/controls/main_window_messages.h"
#include "game/editors/environment_window.h"
#include "game/editors/my_troop_window.h"
#include "game/editors/product_type_list_dialog.h"
#include "game/editors/rule_slot_list_dialog.h"
#include "game/editors/think_slot_list_dialog.h"
#include "game/mainwin/debug_edit.h"
#include "game/mainwin/info_panel_window.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/mainwin/version_dialog.h"
#include "game/rules/fill_requests.h"
#include "game/setup/brief_dialog.h"
#include "game/setup/map_setting_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/setup/new_game_dialog.h"
#include "game/setup/save_game_dialog.h"
#include "game/state/pictures/game_pictures.h"
#include "game/think/think_area_map.h"
#include "game/windows/change_player_dialog.h"
#include "game/windows/think_progress_window.h"
#include "game/windows/troop_detail_window.h"
#include "game/windows/weapon_list_window.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "resources/wargame_ids.h"
#include "win/commdlg.h"

using namespace nrxc;

namespace {

// Held while the product types are edited, here or in the map editor.
constexpr const char* kProductTypeMutex = "RA2005_ZORUVAD_AROZ";

// The index is the layer number. Entry i of both name tables and both ID tables below, and bit i
// of the game's two layer masks, mean the same layer, so an entry moved in one table must move in
// all four.
constexpr const char* kMenuLayerNames[6] = {"超高空(&V)", "高空(&H)", "低空(&L)", "地上(&A)", "海上(&S)", "海中(&U)"};
constexpr const char* kPlainLayerNames[6] = {"超高空", "高空", "低空", "地上", "海上", "海中"};
constexpr UINT kSearchLayerIds[6] = {IDM_SEARCH_LAYER_VERY_HIGH, IDM_SEARCH_LAYER_HIGH, IDM_SEARCH_LAYER_LOW,
                                      IDM_SEARCH_LAYER_GROUND,    IDM_SEARCH_LAYER_SEA,  IDM_SEARCH_LAYER_UNDERSEA};
// The first entry of this table and of the one above also identifies the popup: OnInitMenuPopup
// recognises a layer popup by its first item's ID, so item 0 must stay the first one appended.
constexpr UINT kTroopLayerIds[6] = {IDM_TROOP_LAYER_VERY_HIGH, IDM_TROOP_LAYER_HIGH, IDM_TROOP_LAYER_LOW,
                                     IDM_TROOP_LAYER_GROUND,    IDM_TROOP_LAYER_SEA,  IDM_TROOP_LAYER_UNDERSEA};

// The layer a layer popup's item stands for, or -1.
int LayerOfItem(const UINT (&ids)[6], int id) {
  // A search rather than a subtraction, so the six IDs need not be consecutive.
  for (int layer = 0; layer < 6; ++layer)
    if (ids[layer] == UINT(id)) return layer;
  return -1;
}

constexpr const char* kUnsavedGameQuestion = "現在のｹﾞｰﾑは保存されていません。\nｹﾞｰﾑを終了してもよろしいですか？";

// Posting returns at once and leaves the work to the target's message loop. A null window or one
// without a handle is skipped, so callers can pass a tool slot without testing whether it is open.
void PostTo(ktCWindow* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (window && window->GetHandle()) PostMessageA(window->GetHandle(), message, wParam, lParam);
}

// MF_BYCOMMAND finds the item by ID, in sub-popups too, and does nothing when the menu has no such
// item. Callers need not test whether an optional item was added.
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

// Items go from the end, so the positions of those still to be deleted don't shift. With first 0
// the menu is emptied; with 3 the items at 0, 1 and 2 stay.
void ClearMenuFrom(HMENU menu, int first) {
  while (GetMenuItemCount(menu) > first) DeleteMenu(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), MF_BYPOSITION);
}

// 0 stands for an empty menu. An item that opens a sub-popup has no ID, and Windows reports it as
// UINT(-1).
UINT FirstItemId(HMENU menu) { return GetMenuItemCount(menu) > 0 ? GetMenuItemID(menu, 0) : 0; }

// Existence is all that is tested: a folder passes as well as a file.
bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}



// Gives what follows the last slash of either kind: "save\a.dat" becomes "a.dat", a path without a
// slash comes back whole, and an empty path stays empty.
std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// An entry that is missing and one stored as an empty string look the same here, and both give the
// fallback.
std::string SettingOr(const char* key, const std::string& fallback) {
  char buffer[MAX_PATH] = {};
  ktCProfile("Environment", key).ReadString("", buffer, sizeof buffer);
  return buffer[0] ? std::string(buffer) : fallback;
}

}  // namespace

// ---- Shared helpers ----

void ClampRectToWorkArea(RECT* rect) {
  // The whole screen is the starting value, so the clamp still has sensible bounds if the work
  // area can't be read.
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
  // The rectangle is only shifted, never resized, and just far enough to leave a strip to grab.
  // With a work area bottom of 1040, a top of 1100 is past 1020, so both edges move by -80 and the
  // top lands on 1020.
  if (rect->top > area.bottom - 20) shiftY(area.bottom - 20 - rect->top);
  if (rect->bottom < 20) shiftY(20 - rect->bottom);
  if (rect->left > area.right - 20) shiftX(area.right - 20 - rect->left);
  if (rect->right < 30) shiftX(30 - rect->right);
}

int ShowGameMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // The box runs its own message loop, so the game's windows still receive messages while it is
  // up. The map input flag is lowered for that time.
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  const uint8_t saved = game ? game->mapInputFlag : 1;
  if (game) game->mapInputFlag = 0;
  const int answer = MessageBoxA(owner, text, caption, type);
  // The earlier value is put back rather than 1, so a caller that had already switched map input
  // off finds it still off afterwards.
  if (game) game->mapInputFlag = saved;
  return answer;
}

// ---- Menus ----

void NRXCMainWindow::SetMenuCheck(HMENU menu, UINT id) { CheckMenuItem(menu, id, MF_BYCOMMAND | MF_CHECKED); }
void NRXCMainWindow::ClearMenuCheck(HMENU menu, UINT id) { CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED); }

HMENU NRXCMainWindow::BuildSearchLayerPopup() {
  // The member keeps the handle of the last popup built, so it can be destroyed before the next is
  // made. It must no longer hang in a menu at this point; the view menu takes it out first.
  if (searchLayerPopup) DestroyMenu(searchLayerPopup);
  searchLayerPopup = CreatePopupMenu();
  // The items start unchecked. Their marks are set in OnInitMenuPopup when this popup itself
  // opens, so they follow the current mask without a rebuild.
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
  // Destroying the popup also destroys the layer popups nested in it, so only the outer handle has
  // to be kept.
  if (analysisMapPopup) DestroyMenu(analysisMapPopup);
  NRXCGame* game = Game();
  const int mode = game ? game->analysisMapMode : 0;
  analysisMapPopup = CreatePopupMenu();
  // An item's ID is IDM_ANALYSIS_FIRST plus the mode it selects, and ApplyAnalysisMap subtracts
  // the same base. The check mark is fixed here, at building time, so the popup must be rebuilt to
  // show a new mode.
  auto item = [&](HMENU menu, int id, const char* text) {
    AppendMenuA(menu, MF_STRING | (mode == id - IDM_ANALYSIS_FIRST ? MF_CHECKED : 0), static_cast<UINT_PTR>(id), text);
  };
  // A group takes six consecutive IDs from its first, in layer order: IDM_ANALYSIS_SEARCH + 2 is
  // the low-altitude entry of the search group.
  auto group = [&](const char* title, int first) {
    HMENU sub = CreatePopupMenu();
    for (int i = 0; i < 6; ++i) item(sub, first + i, kPlainLayerNames[i]);
    AppendMenuA(analysisMapPopup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), title);
  };
  item(analysisMapPopup, IDM_ANALYSIS_NONE, "なし");
  group("索敵率", IDM_ANALYSIS_SEARCH);
  item(analysisMapPopup, IDM_ANALYSIS_CAPTURE, "占領率");
  group("自陣営戦力", IDM_ANALYSIS_OWN_STRENGTH);
  group("同盟陣営戦力", IDM_ANALYSIS_ALLIED_STRENGTH);
  group("敵陣営戦力", IDM_ANALYSIS_ENEMY_STRENGTH);
  item(analysisMapPopup, IDM_ANALYSIS_CONTINENT, "大陸マップ");
  return analysisMapPopup;
}

void NRXCMainWindow::OnInitMenuPopup(HMENU menu, int index) {
  NRXCGame* game = Game();
  if (game) game->mapInputFlag = 0;
  TakeMapLockForMenu();
  if (!menu) return;

  // A sub-popup reports its position within its parent, which can equal a position on the menu
  // bar. The first item's ID is therefore what tells the layer and analysis popups apart from the
  // bar's own.
  const UINT first = FirstItemId(menu);
  if (first == kTroopLayerIds[0] || first == kSearchLayerIds[0]) {
    // Bit i of the mask checks item i: a mask of 9 marks layers 0 and 3. Without a game the mask
    // is 0 and nothing is marked.
    const uint8_t mask = game ? (first == kTroopLayerIds[0] ? game->troopLayerMask : game->searchLayerMask) : 0;
    const UINT* ids = first == kTroopLayerIds[0] ? kTroopLayerIds : kSearchLayerIds;
    for (int i = 0; i < 6; ++i) Check(menu, ids[i], (mask >> i) & 1);
    return;
  }
  if (first == IDM_ANALYSIS_NONE || first == IDM_ANALYSIS_SEARCH || first == IDM_ANALYSIS_OWN_STRENGTH ||
      first == IDM_ANALYSIS_ALLIED_STRENGTH || (first == IDM_ANALYSIS_ENEMY_STRENGTH && index == 5))
    return;

  const bool simple = game && game->Master().simpleMode == 1;
  const bool running = game && game->gameRunning;
  // True only while the game waits for a person's input. It implies a running game, so branches
  // that test it, or `running`, may use `game` without a null test.
  const bool userTurn = running && game->humanWaiting;
  const bool busy = game && (game->actionBusy || game->attackBusy);
  const bool paused = running && game->IsThinkPauseRequested();
  const bool progressOpen = toolWindows_[kThinkProgress] != nullptr;
  const int phase = game ? game->Progress().phase : 0;

  // Only the menu bar's own popups are rebuilt; a sub-popup of one keeps
  // its items.
  HMENU bar = GetMenu(handle);
  if (!bar || index < 0 || index >= GetMenuItemCount(bar) || GetSubMenu(bar, index) != menu) return;

  // The case numbers are positions on the menu bar, not IDs. Moving a menu on the bar means
  // renumbering the cases.
  switch (index) {
    case 0: {
      const bool battle = game && game->battleShowing;
      // Starting and opening a game are also possible with no game object. Ending and saving below
      // need a running game that the person may operate now.
      Enable(menu, IDM_NEW_GAME, !battle && (!game || game->IsUserInputFree()));
      const bool operate = game && game->CanUserOperate();
      Enable(menu, IDM_OPEN_GAME, !battle && (!game || game->IsUserInputFree()));
      Enable(menu, IDM_END_GAME, operate && running);
      Enable(menu, IDM_SAVE_GAME, operate && running);
      Enable(menu, IDM_SAVE_GAME_AS, operate && running);
      Enable(menu, IDM_MY_TROOPS, !running);
      Enable(menu, IDM_REGISTER_MY_TROOPS, operate && running && NRXCMyTroopLists::AnyRegistrableSide(*game));
      Enable(menu, IDM_SWITCH_MODE, !running);
      ModifyMenuA(menu, IDM_SWITCH_MODE, MF_BYCOMMAND | MF_STRING, IDM_SWITCH_MODE,
                  simple ? "通常ﾓｰﾄﾞへの切り替え(&K)" : "ｼﾝﾌﾟﾙﾓｰﾄﾞへの切り替え(&K)");
      // ModifyMenuA replaces the item's state along with its text and leaves it enabled, so the
      // greying has to be applied after it.
      Enable(menu, IDM_SWITCH_MODE, !running);
      Enable(menu, IDM_EXIT, !battle);
      break;
    }
    case 1: {
      // A paused computer turn doesn't count as thinking: the progress window is still open then,
      // but the lists may be looked at.
      const bool thinking = progressOpen && !(game && game->IsThinkPauseRequested());
      for (UINT id : {IDM_WEAPON_LIST, IDM_TERRAIN_LIST, IDM_TERRAIN_MOVE_LIST, IDM_TERRAIN_AVOID_LIST, IDM_TERRAIN_TRANSPORT_LIST}) Enable(menu, id, !thinking);
      const bool second = running && !thinking;
      for (UINT id : {IDM_TROOP_LIST, IDM_DESTROYED_TROOP_LIST, IDM_SIDE_INFO, IDM_CONDITION_INFO, IDM_HISTORY, IDM_BATTLE_RESULTS, IDM_RULE_INFO}) Enable(menu, id, second);
      if (!simple) Enable(menu, IDM_VICTORY_CONDITIONS, second);
      // gameKind is 0 for a game begun from a plain map, the one kind StartGameFromFile starts
      // without a briefing, so there is none to show again.
      Enable(menu, IDM_BRIEFING, second && game->Progress().gameKind != 0);
      const std::pair<UINT, ToolSlot> opened[] = {
          {IDM_WEAPON_LIST, kWeaponList},  {IDM_TERRAIN_LIST, kLandList},       {IDM_TERRAIN_MOVE_LIST, kLandMoveList}, {IDM_TERRAIN_AVOID_LIST, kLandAvoidList},
          {IDM_TERRAIN_TRANSPORT_LIST, kLandTransportList}, {IDM_TROOP_LIST, kTroopList}, {IDM_DESTROYED_TROOP_LIST, kDestroyTroopList}, {IDM_SIDE_INFO, kCountryInfo},
          {IDM_CONDITION_INFO, kConditionInfo}, {IDM_BATTLE_RESULTS, kSenkaInfo},    {IDM_HISTORY, kHistory},      {IDM_RULE_INFO, kRuleInfo},
          {IDM_VICTORY_CONDITIONS, kWinInfo}};
      // A filled slot means an open window, so the mark tells whether choosing the item will close
      // the window or open it.
      for (const auto& [id, slot] : opened) Check(menu, id, toolWindows_[slot] != nullptr);
      break;
    }
    case 2:
      Enable(menu, IDM_NEXT_TROOP, userTurn);
      Enable(menu, IDM_NEXT_BUILDING, userTurn);
      break;
    case 3:
      Enable(menu, IDM_TOOL_WINDOW, running);
      Check(menu, IDM_TOOL_WINDOW, running && toolWindows_[kTool] != nullptr);
      Enable(menu, IDM_AUTO_MOVE_WINDOW, userTurn);
      Check(menu, IDM_AUTO_MOVE_WINDOW, running && toolWindows_[kAutoMoveSet] != nullptr);
      break;
    case 4: {
      // The rebuild counts on the three zoom items being at the top, with the wide view first.
      // Everything from position 3 on is thrown away and appended again at each opening.
      if (first != IDM_VIEW_WIDE) break;
      for (UINT id : {IDM_VIEW_CLOSE, IDM_VIEW_MEDIUM, IDM_VIEW_WIDE}) Enable(menu, id, running);
      // Levels 0, 1 and 2 are the wide, medium and close views, which SetZoom is given as 16, 32
      // and 48. Without a game, -1 matches none of them.
      const int zoom = game ? game->zoomLevel : -1;
      Check(menu, IDM_VIEW_CLOSE, running && zoom == 2);
      Check(menu, IDM_VIEW_MEDIUM, running && zoom == 1);
      Check(menu, IDM_VIEW_WIDE, running && zoom == 0);
      // The popups are detached before the items that hold them go.
      while (GetMenuItemCount(menu) > 3) RemoveMenu(menu, 3, MF_BYPOSITION);
      // RemoveMenu takes a popup out without destroying it, unlike DeleteMenu, so the popups'
      // handles are still valid when they are destroyed here.
      DestroyRunTimePopups();
      if (!running) {
        // With no game a greyed line holds the place of the popup. In a running game without both
        // search rules the entry is left out altogether.
        Append(menu, IDM_LAYER_PLACEHOLDER, "索敵(&V)", false);
      } else if (game->RuleOption(kRuleSearch) && game->RuleOption(kRuleLayeredSearch)) {
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildSearchLayerPopup()), "索敵(&V)");
      }
      if (running)
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildTroopLayerPopup()), "部隊(&T)");
      else
        Append(menu, IDM_LAYER_PLACEHOLDER, "部隊(&T)", false);
      AppendSeparator(menu);
      const bool picture = running && !game->BackgroundImage().empty();
      if (!simple) Append(menu, IDM_VISUAL_MAP, "ﾋﾞｼﾞｭｱﾙﾏｯﾌﾟ(&J)", picture);
      Append(menu, IDM_HEX_FRAME, "ﾍｯｸｽ枠(&F)", running);
      const bool supplyRule = running && game->RuleOption(kRuleSupplyLines);
      if (!simple) Append(menu, IDM_SUPPLY_LINES, "補給線(&H)", supplyRule);
      Append(menu, IDM_BORDERS, "国境線表示(&B)", running);
      AppendSeparator(menu);
      Append(menu, IDM_TERRAIN_LABELS, "地形ﾗﾍﾞﾙ(&P)", running);
      Append(menu, IDM_VICTORY_LABELS, "勝敗条件ﾗﾍﾞﾙ(&W)", running);
      if (game) {
        // In simple mode the visual map and supply line items were not appended. Checking an ID
        // the menu lacks has no effect, so no test for the mode is needed here.
        Check(menu, IDM_VISUAL_MAP, picture && game->mapDisplaySwitches[0]);
        Check(menu, IDM_HEX_FRAME, game->mapDisplaySwitches[1] != 0);
        Check(menu, IDM_SUPPLY_LINES, supplyRule && game->mapDisplaySwitches[2]);
        Check(menu, IDM_BORDERS, game->mapDisplaySwitches[3] != 0);
        Check(menu, IDM_TERRAIN_LABELS, game->environment.mapOnLabel != 0);
        Check(menu, IDM_VICTORY_LABELS, game->environment.mapOnWinLabel != 0);
      }
      if (running && IsDebugEditMode(*game))
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildAnalysisMapPopup()), "分析マップ");
      break;
    }
    case 5: {
      // This menu is built from nothing for one of four states, tested in this order: the person's
      // turn, a paused computer, a thinking computer, and all else.
      ClearMenuFrom(menu, 0);
      const bool noSupplyAll = running && game->RuleOption(kRuleSupplyPhase) != 0;
      const bool phaseRule = running && game->RuleOption(kRuleProduction) != 0;
      if (userTurn) {
        // Remembers whether anything stands above the end-turn item in the production phase, so
        // the menu never begins with a separator. The action phase needs no such test, as the
        // delegate item always precedes its separator.
        bool added = false;
        if (!noSupplyAll) {
          Append(menu, IDM_SUPPLY_ALL, "全補給(&A)", !busy && phase == kPhaseAction);
          added = true;
        }
        if (game->HasAutoMoveTroop()) {
          Append(menu, IDM_RUN_AUTO_MOVES, "ｵｰﾄ移動実行(&M)", !busy && phase == kPhaseAction);
          added = true;
        }
        if (phase == kPhaseAction) {
          Append(menu, IDM_DELEGATE_TURN, "ﾀｰﾝ委任(&P)\tF4", !busy);
          AppendSeparator(menu);
          // Under the production rule a production phase follows the action phase, so this ends
          // only the phase. Without that rule it ends the turn, and the text says so.
          Append(menu, IDM_END_ACTION_PHASE, phaseRule ? "行動ﾌｪｲｽﾞ終了(&E)\tF12" : "ﾀｰﾝ終了(&E)\tF12", !busy);
        } else if (phase == kPhaseProduction) {
          if (added) AppendSeparator(menu);
          Append(menu, IDM_END_TURN, "ﾀｰﾝ終了(&E)\tF12", !busy);
        }
        AppendSeparator(menu);
        Append(menu, IDM_CHANGE_PLAYER, "ﾌﾟﾚｲﾔｰ変更(&C)", !busy);
        AppendSeparator(menu);
        Append(menu, IDM_SURRENDER, "降伏(&S)", !busy);
      } else if (paused) {
        // While the computer is paused the turn's commands are listed but greyed. Only resuming
        // and changing the player can be chosen.
        if (!noSupplyAll) Append(menu, IDM_SUPPLY_ALL, "全補給(&A)", false);
        if (game->HasAutoMoveTroop()) Append(menu, IDM_RUN_AUTO_MOVES, "ｵｰﾄ移動実行(&M)", false);
        if (phase == kPhaseAction)
          Append(menu, IDM_END_ACTION_PHASE, "行動ﾌｪｲｽﾞ終了(&E)\tF12", false);
        else
          Append(menu, IDM_END_TURN, "ﾀｰﾝ終了(&E)\tF12", false);
        AppendSeparator(menu);
        Append(menu, IDM_RESUME_THINKING, "再開(&R)", !busy);
        Append(menu, IDM_CHANGE_PLAYER, "ﾌﾟﾚｲﾔｰ変更(&C)", !busy);
        AppendSeparator(menu);
        Append(menu, IDM_SURRENDER, "降伏(&S)", false);
      } else if (running && progressOpen) {
        // autoPlay is set by DelegateTurn: the computer is then playing the person's own turn, and
        // the offer is to take it back rather than to stop the thinking.
        if (game->autoPlay)
          Append(menu, IDM_END_DELEGATION, "委任解除(&P)", true);
        else
          Append(menu, IDM_STOP_THINKING, "停止(&P)", true);
      } else {
        Append(menu, IDM_END_TURN, "ﾀｰﾝ終了(&E)\tF12", false);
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
  // The analysis and layer commands are found by range and by table, so they are settled before
  // the switch. A handled command sets the result to 0 and returns 1.
  if (id >= IDM_ANALYSIS_FIRST && id <= IDM_ANALYSIS_LAST) {
    ApplyAnalysisMap(id);
    msg->result = 0;
    return 1;
  }
  if (const int layer = LayerOfItem(kSearchLayerIds, id); layer >= 0) {
    ToggleSearchLayer(layer);
    msg->result = 0;
    return 1;
  }
  if (const int layer = LayerOfItem(kTroopLayerIds, id); layer >= 0) {
    ToggleTroopLayer(layer);
    msg->result = 0;
    return 1;
  }
  // The tool window's slot is read again after the toggle instead of using `tool` from above. A
  // notice of 0 means that the tool window isn't told.
  auto toggle = [&](ToolSlot slot, UINT notice) {
    ToggleToolWindow(slot);
    if (notice) PostTo(toolWindows_[kTool], notice);
  };
  switch (id) {
    case IDM_TROOP_LIST: toggle(kTroopList, kMsgToolTroopListShown); break;
    case IDM_WEAPON_LIST: toggle(kWeaponList, kMsgToolWeaponListShown); break;
    case IDM_TERRAIN_LIST: toggle(kLandList, kMsgToolLandListShown); break;
    case IDM_SIDE_INFO: toggle(kCountryInfo, kMsgToolCountryInfoShown); break;
    case IDM_CONDITION_INFO: toggle(kConditionInfo, kMsgToolConditionInfoShown); break;
    case IDM_RULE_INFO:
      // Depending on the game's state the same command either edits the running game's rules or
      // toggles the information window. Without a game it is the toggle.
      if (game && IsRuleEditRequest(*game)) {
        // An open rule information window then shows the rules in play.
        if (EditRunningGameRules(this, *game) == 1) PostTo(toolWindows_[kRuleInfo], kMsgWindowRefresh);
      } else {
        toggle(kRuleInfo, kMsgToolRuleInfoShown);
      }
      break;
    case IDM_TERRAIN_MOVE_LIST: toggle(kLandMoveList, 0); break;
    case IDM_TERRAIN_AVOID_LIST: toggle(kLandAvoidList, 0); break;
    case IDM_TERRAIN_TRANSPORT_LIST: toggle(kLandTransportList, 0); break;
    case IDM_DESTROYED_TROOP_LIST: toggle(kDestroyTroopList, 0); break;
    case IDM_BATTLE_RESULTS: toggle(kSenkaInfo, 0); break;
    case IDM_HISTORY: toggle(kHistory, 0); break;
    case IDM_VICTORY_CONDITIONS: toggle(kWinInfo, 0); break;
    case IDM_AUTO_MOVE_WINDOW: ToggleAutoMoveSet(); break;
    case IDM_TOOL_WINDOW:
      if (tool)
        CloseToolWindow(kTool);
      else
        OpenToolWindow(kTool);
      break;
    case IDM_NEW_GAME:
      // The windows are shown only when a game has really started. A cancel, a missing file or a
      // failed load returns false and opens nothing.
      if (NewGame()) ShowGameWindows();
      break;
    case IDM_OPEN_GAME:
      if (OpenGame(0, -1, -1, 0)) ShowGameWindows();
      break;
    case IDM_SAVE_GAME: SaveGame(); break;
    case IDM_SAVE_GAME_AS: SaveGameAs(); break;
    case IDM_EXIT:
      if (ConfirmEndGame()) Quit();
      break;
    case IDM_SWITCH_MODE: SwitchMode(); break;
    case IDM_END_GAME: EndGameByCommand(); break;
    case IDM_VIEW_MEDIUM: SetZoom(32); break;
    case IDM_VIEW_WIDE: SetZoom(16); break;
    case IDM_VIEW_CLOSE: SetZoom(48); break;
    case IDM_CYCLE_ZOOM: CycleZoom(); break;
    case IDM_CYCLE_ECM: CycleEcmDisplay(); break;
    case IDM_CYCLE_INTERCEPTION: CycleInterceptionDisplay(); break;
    case IDM_HEX_FRAME:
      ToggleHexFrame();
      PostTo(tool, kMsgToolHexFrameFlipped);
      break;
    case IDM_VISUAL_MAP:
      ToggleVisualMap();
      PostTo(tool, kMsgToolVisualMapFlipped);
      break;
    case IDM_BORDERS:
      ToggleBorder();
      PostTo(tool, kMsgToolBorderFlipped);
      break;
    case IDM_SUPPLY_LINES: ToggleSupplyLine(); break;
    case IDM_TERRAIN_LABELS: ToggleMapLabel(false); break;
    case IDM_VICTORY_LABELS: ToggleMapLabel(true); break;
    case IDM_END_ACTION_PHASE:
      // The notice is posted before the phase is ended, and the production rule picks it just as
      // it picks the menu text: end of phase with the rule, end of turn without it.
      if (game) PostTo(tool, game->RuleOption(kRuleProduction) ? kMsgToolPhaseEndTaken : kMsgToolTurnEndTaken);
      EndActionPhase();
      break;
    case IDM_END_TURN:
      PostTo(tool, kMsgToolTurnEndTaken);
      EndTurn();
      break;
    case IDM_END_PHASE_KEY: EndPhaseByKey(); break;
    case IDM_SUPPLY_ALL: SupplyAll(); break;
    case IDM_NEXT_TROOP: SelectNextTroop(); break;
    case IDM_NEXT_BUILDING: SelectNextBuilding(); break;
    case IDM_RESUME_THINKING: ResumeThinking(1); break;
    case IDM_SURRENDER: Surrender(); break;
    case IDM_VERSION: ShowVersion(); break;
    case IDM_STOP_THINKING: StopThinking(); break;
    case IDM_HELP: OpenHelpPage("qphelp\\index.html"); break;
    case IDM_SCENARIO_HELP: OpenHelpPage("qphelp\\scenario.html"); break;
    case IDM_DELEGATE_TURN: DelegateTurn(); break;
    case IDM_END_DELEGATION:
      if (!game || !game->battleShowing) EndDelegation();
      break;
    case IDM_RUN_AUTO_MOVES: RunAllAutoMoves(); break;
    case IDM_CHANGE_PLAYER: ChangePlayer(); break;
    case IDM_ENVIRONMENT: EditEnvironment(); break;
    case IDM_PRODUCT_TYPES_EDIT: EditProductTypes(0); break;
    case IDM_PRODUCT_TYPES_IMPORT: EditProductTypes(1); break;
    case IDM_PRODUCT_TYPES_EXPORT: EditProductTypes(2); break;
    case IDM_RULE_SLOTS: {
      NRXCRuleSlotListDialog dialog(this);
      dialog.DoModal();
      break;
    }
    case IDM_COMPOSITION: {
      NRXCThinkSlotListDialog dialog(this);
      dialog.DoModal();
      break;
    }
    case IDM_MY_TROOPS: {
      NRXCMyTroopWindow window(this);
      window.mode = NRXCMyTroopWindow::kConfirmation;
      window.DoModal();
      break;
    }
    case IDM_REGISTER_MY_TROOPS:
      // Menu greying reflects the moment the popup was last opened, and a command may also come
      // from elsewhere, so the state is tested again here.
      if (game && game->gameRunning && game->CanUserOperate()) RegisterMyTroops();
      break;
    case IDM_BRIEFING: ShowBriefingAgain(); break;
    case IDM_TROOP_DETAIL: ShowPanelTroopDetail(); break;
    default:
      // An unknown ID leaves msg->result untouched and returns 0, marking the command as not
      // handled.
      return 0;
  }
  msg->result = 0;
  return 1;
}

void NRXCMainWindow::ApplyAnalysisMap(int id) {
  NRXCGame* game = Game();
  if (!game || id < IDM_ANALYSIS_FIRST || id > IDM_ANALYSIS_LAST) return;
  game->analysisMapMode = id - IDM_ANALYSIS_FIRST;
  // All cell bits are set before the redraw is requested, since a new mode can change the look of
  // any cell. The other display commands do the same.
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
}

void NRXCMainWindow::CycleZoom() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning) return;
  static constexpr int kNext[3] = {32, 48, 16};
  // The table is indexed by the current level: level 0 (16) goes to 32, level 1 (32) to 48, level
  // 2 (48) back to 16. A level out of range is treated as 0 and goes to 32.
  SetZoom(kNext[game->zoomLevel >= 0 && game->zoomLevel < 3 ? game->zoomLevel : 0]);
}

namespace {

// 7 → 0 → 4 → 3 → 7: everyone's, no one's, others', own and allies'.
uint8_t NextDisplayBits(uint8_t bits) {
  // The order of the tests matters, because 7 also contains bit 4. Values outside the cycle join
  // it: 5 and 6 go to 3, while 1 and 2 go to 7.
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
  // Without the interception rule the key does nothing, and the display bits keep their value.
  if (!game || !game->gameRunning || !game->RuleOption(kRuleInterception)) return;
  game->interceptDisplayBits = NextDisplayBits(game->interceptDisplayBits);
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
  PostToPanel(kMsgPanelInterceptionBits);
}

void NRXCMainWindow::EndPhaseByKey() {
  NRXCGame* game = Game();
  // A key can arrive at any moment, so the conditions that grey the menu items are tested here.
  // One key serves both phases; in any phase other than action and production nothing happens.
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy || game->attackBusy) return;
  ktCWindow* tool = toolWindows_[kTool];
  const int phase = game->Progress().phase;
  if (phase == kPhaseAction) {
    PostTo(tool, game->RuleOption(kRuleProduction) ? kMsgToolPhaseEndTaken : kMsgToolTurnEndTaken);
    EndActionPhase();
  } else if (phase == kPhaseProduction) {
    PostTo(tool, kMsgToolTurnEndTaken);
    EndTurn();
  }
}

void NRXCMainWindow::ToggleMapLabel(bool victoryLabel) {
  NRXCGame* game = Game();
  if (!game) return;
  // A reference into the settings, so the flip below changes the game's environment directly. Any
  // nonzero value counts as on and becomes 0.
  uint8_t& setting = victoryLabel ? game->environment.mapOnWinLabel : game->environment.mapOnLabel;
  setting = setting ? 0 : 1;
  if (game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
  if (mapWindow) mapWindow->RequestRedraw(nullptr);
  PostTo(toolWindows_[kTool], kMsgToolLabelsChanged);
}

void NRXCMainWindow::SupplyAll() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy) return;
  SupplySideTroops(*game);
  // Supplying can change troops all over the map, so the panel, the troop list, the side
  // information and the battle results are brought up to date together.
  RefreshInfoPanelTroop();
  RefreshTroopList(0);
  RefreshCountryInfo();
  RefreshSenkaInfo();
}

void NRXCMainWindow::DelegateTurn() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy || game->attackBusy) return;
  if (game->Progress().phase != kPhaseAction) return;
  // The flag must be set before the signal: the signal ends the wait for the person, and what runs
  // next has to find the turn already delegated.
  game->autoPlay = 1;
  game->SignalActionPhaseEnd(0);
}

void NRXCMainWindow::StopThinking() {
  NRXCGame* game = Game();
  if (!game) return;
  if (game->battleShowing) {
    // During a battle display only the battle is asked to stop. The return keeps the same command
    // from pausing the thinking as well.
    game->battleStopRequest = 1;
    game->battleQuitRequest = 0;
    return;
  }
  // The pause is requested once: a second stop command, or one given with no progress window open,
  // does nothing.
  if (toolWindows_[kThinkProgress] && !game->IsThinkPauseRequested()) {
    PostToSlot(kThinkProgress, kMsgThinkPauseLook);
    game->RequestThinkPause();
  }
}

void NRXCMainWindow::Surrender() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting) return;
  HWND list = SlotHandle(kTroopList);
  // A message box disables only its owner window. The troop list is disabled separately so it
  // can't be used while the question is open.
  if (list) EnableWindow(list, FALSE);
  const int answer = ShowGameMessageBox(handle, "降伏します。よろしいですか？", "確認", MB_YESNO);
  // The list may have been closed while the box was up, so the saved handle is tested before it is
  // used.
  if (list && IsWindow(list)) EnableWindow(list, TRUE);
  if (answer != IDYES) return;
  game->SurrenderSide(game->Progress().currentSide);
  // The game waits on a different signal in each phase, so the phase decides which one releases
  // it. Both get 1 here, where delegation and a change of player pass 0.
  if (game->Progress().phase == kPhaseAction)
    game->SignalActionPhaseEnd(1);
  else
    game->SignalProductPhaseEnd(1);
}

void NRXCMainWindow::ShowTroopDetail(int table, int index, const std::vector<int>* order) {
  NRXCGame* game = Game();
  // The count is asked for only after the table number has passed its range test, and the index
  // only has to be below that table's count.
  if (!game || table < 0 || table > 8 || index < 0 || index >= game->Troops().GetTroopCount(table)) return;
  NRXCTroopInfoWindow window(this, table, index, 0);
  // The pointer is handed on as it is and may be null. The window is modal, so the caller's vector
  // must live until this method returns.
  window.list = order;
  window.DoModal();
}

void NRXCMainWindow::ShowPanelTroopDetail() {
  NRXCGame* game = Game();
  if (!game || !game->gameRunning || !game->humanWaiting || game->actionBusy || game->attackBusy) return;
  if (!infoPanel) return;
  // The panel may be showing no troop, or one that has since gone, so the pair is checked against
  // the game's tables before the troop is fetched.
  const int table = infoPanel->shownTable, index = infoPanel->shownIndex;
  if (table < 0 || table > 7 || index < 0 || index >= game->Troops().GetTroopCount(table)) return;
  const NRXCTroop* troop = game->Troops().GetTroop(table, index);
  // A troop aboard a carrier is looked at through its carrier.
  if (!troop || !troop->IsOnMap() || troop->carrierIndex != 0) return;
  ShowTroopDetail(table, index, nullptr);
}

namespace {

// The first side from `from` on (itself included when `self`) played by a
// person and still in play; `from` when there is none.
int NextPersonSide(const NRXCGame& game, int from, bool self) {
  // The search wraps round: from the last side with `self` false it begins at side 0. The loop
  // runs to kSideCount inclusive, so `from` itself is tried last, and the result is always a
  // usable side if `from` was one.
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
  // Restored before any of the returns below, so input doesn't stay off whichever way the method
  // ends.
  game->mapInputFlag = input;
  NRXCGameProgress& progress = game->Progress();
  const int side = progress.currentSide;
  // A value at or above kSideCount is no side's number, and GetSide must not be asked for it.
  if (side >= kSideCount) return;
  const bool person = game->GetSide(side)->controller == 1;
  if (game->IsThinkPauseRequested()) {
    // A person has taken over the side the computer was thinking for. Marks, area map and view are
    // set for that side first, and only then is the thinking resumed, with code 4.
    if (person) {
      game->ClearHexTurnMarks();
      if (NRXCThinkAreaMap* area = game->GetAreaMap()) area->Update(*game, side);
      progress.viewSide = static_cast<uint8_t>(side);
      RefreshAfterPlayerChange(side);
      game->ResumeThink(4);
    } else {
      // The computer keeps the side and stays paused. The view keeps its side while a person still
      // plays it; otherwise it moves to the next person's side, or stays if there is none.
      const int view = progress.viewSide < kSideCount ? progress.viewSide : side;
      progress.viewSide = static_cast<uint8_t>(NextPersonSide(*game, view, true));
      RefreshAfterPlayerChange(progress.viewSide);
    }
    return;
  }
  // The side to move is still a person's, so the wait for input simply goes on.
  if (person) return;
  // The computer takes over the side whose turn it is.
  if (NRXCThinkAreaMap* area = game->GetAreaMap()) area->Update(*game, side);
  // The side in view is already known not to be a person's, so the search starts after it. View
  // and area map are settled before the signal below sets the game going.
  if (progress.viewSide < kSideCount && game->GetSide(progress.viewSide)->controller != 1)
    progress.viewSide = static_cast<uint8_t>(NextPersonSide(*game, progress.viewSide, false));
  if (progress.phase == kPhaseAction)
    game->SignalActionPhaseEnd(0);
  else
    game->SignalProductPhaseEnd(0);
  RefreshAfterPlayerChange(progress.viewSide);
}

void NRXCMainWindow::ShowBriefingAgain() {
  // The result isn't read, as the game is already running. At a game's start the same dialog gets
  // 0 and must answer 1 before the game begins.
  NRXCBriefDialog dialog(this, 1);
  dialog.DoModal();
}

void NRXCMainWindow::EditProductTypes(int mode) {
  // The map editor program edits the same file; only one may at a time.
  if (HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kProductTypeMutex)) {
    // The handle must be closed even though the edit is refused: while it stayed open it would
    // keep the mutex in existence, and later attempts would be refused too.
    CloseHandle(other);
    MessageBoxA(nullptr, "生産タイプ編集は、ゲーム、マップエディタで同時に行うことは出来ません。", "注意", MB_OK);
    return;
  }
  // The mutex is never waited on; its mere existence is the lock. Windows removes it with its last
  // handle, so it also goes away if the program ends abruptly.
  HANDLE mine = CreateMutexA(nullptr, FALSE, kProductTypeMutex);
  {
    NRXCProductTypeListDialog dialog(this, mode);
    dialog.DoModal();
  }
  if (mine) CloseHandle(mine);
  // Posted after every mode and however the dialog ended. It goes nowhere when the weapon list is
  // closed.
  PostToSlot(kWeaponList, NRXCWeaponListWindow::kMsgTypesChanged);
}

void NRXCMainWindow::RegisterMyTroops() {
  NRXCMyTroopWindow window(this);
  window.mode = NRXCMyTroopWindow::kRegistration;
  window.DoModal();
}

void NRXCMainWindow::EditEnvironment() {
  NRXCGame* game = Game();
  if (!game) return;
  // A full copy, not a reference: the dialog works on the live settings, and the comparisons below
  // need the old values.
  const NRXCEnvironment before = game->environment;
  const uint8_t supplyBefore = game->mapDisplaySwitches[2];
  int answer = 0;
  bool colours = false;
  // Kept in a local because the member can't be read once this object is gone.
  const HWND self = handle;
  {
    NRXCEnvironmentWindow window(this, *this);
    window.DoModal();
    answer = window.result;
    colours = window.ColorsChanged();
  }
  // Both tests are needed: Windows may give a destroyed window's handle to a new one, so a valid
  // handle must also still map to this object.
  if (!IsWindow(self) || FromHandle(self) != this) {
    // This window went while the settings were open (the program ending):
    // nothing of it may be touched now. What the volume trackbars changed
    // is put back in the settings unless they were stored with OK.
    if (answer != 1 && game == dynamic_cast<NRXCGame*>(theApp.dataObject)) {
      game->environment.waveVolume = before.waveVolume;
      game->environment.seVolume = before.seVolume;
      ktCProfile("Environment", "WaveVolume").WriteInt(before.waveVolume);
      ktCProfile("Environment", "SeVolume").WriteInt(before.seVolume);
    }
    return;
  }
  NRXCEnvironment& now = game->environment;
  // Decided by comparing the settings, not by the dialog's answer, and both the map and the panel
  // are told because they share the space.
  if (now.fixedInfoPanel != before.fixedInfoPanel || now.leftInfoPanel != before.leftInfoPanel) {
    PostToMap(kMapPanelLayout);
    PostToPanel(kMsgPanelPlacement);
  }
  if (colours) {
    // Both sheets take the new colours; a sheet not made yet is made in
    // them at its first use.
    NRXCGamePictures& pictures = game->Pictures();
    // A sheet that can't be rebuilt is reported, and the method carries on, so the other changes
    // still take effect.
    try {
      if (pictures.IsLoaded(NRXCGamePictures::kPictureBuildingSheet16)) pictures.BuildBuildingSheet16();
      if (pictures.IsLoaded(NRXCGamePictures::kPictureUnitSheet)) pictures.BuildSideUnitBitmaps();
    } catch (ktCError* e) {
      ktCError::ShowAndDelete(e);
    }
    // Posted after the sheets are rebuilt, so that the map reloads from the new pictures.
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
  // With new colours the unit reload was already posted above, and it needn't be done twice.
  if (icons && !colours) PostToMap(kMapReloadUnits);
  if (game->gameRunning) {
    const bool panel = colours || icons;
    if (panel) {
      PostToPanel(kMsgPanelRefreshTroop);
      PostToPanel(kMsgPanelRefreshCell);
      PostToPanel(kMsgPanelTerrainEffect);
    }
    const bool supply = game->mapDisplaySwitches[2] != supplyBefore;
    // Collects every setting that alters the map's look, so that however many changed the map is
    // redrawn once.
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
      PostToSlot(kTool, kMsgToolLabelsChanged);
      if (supply) PostToSlot(kTool, kMsgToolSupplyLineFlipped);
    }
  }
  // Acts only on a change of the switch, so confirming the dialog with the music setting untouched
  // doesn't restart the music.
  if (now.playBgm != before.playBgm) {
    if (now.playBgm)
      ResumeBgm();
    else
      StopAllSound();
  }
}

void NRXCMainWindow::EndGameByCommand() {
  NRXCGame* game = Game();
  // The question comes last in the condition, so the person is asked only when the game can really
  // be ended.
  if (!game || !game->CanUserOperate() || !game->gameRunning || !ConfirmEndGame()) return;
  EndRunningGame();
  UpdateTitle();
}

void NRXCMainWindow::OpenHelpPage(const char* page) {
  std::string path;
  BuildDataPath(path, page, kDataFolderProgram);
  // The value returned is a status number in the shape of a handle, so it is converted to be
  // compared and never closed.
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
    // Each type sets gameKind on both sides of its load, so the value holds while the load runs
    // and also after it.
    progress.gameKind = 1;
    if (!game->OpenCampaign(path.c_str())) return false;
    progress.gameKind = 1;
    // With no save path, the first save of the new game asks for a name instead of overwriting the
    // previous game's file.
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
    // The second dialog opens only when changes were asked for, and its answer replaces the first:
    // confirming the summary but cancelling the settings starts no game.
    if (answer == 1 && change) {
      NRXCMapSettingDialog settings(this, 0);
      settings.DoModal();
      answer = settings.result;
    }
    if (answer != 1) return false;
  }
  // Sides playing music of the music folder carry its file name.
  game->Master().EnumBgmFiles();
  for (int side = 0; side < kSideCount; ++side) {
    const NRXCSide* s = game->GetSide(side);
    // Anthem numbers from 50 up refer to the music folder's list, lower ones don't. Sides without
    // a controller or out of play are passed over.
    if (s->controller == 0 || s->inPlay != 1 || s->anthem < 50) continue;
    // The list starts at 50, so anthem 52 takes entry 2. An entry past the end of the list leaves
    // the side's name as it was, and a long name is cut to fit its field.
    const size_t entry = static_cast<size_t>(s->anthem - 50);
    if (entry < game->Master().bgmPaths.size())
      std::snprintf(progress.anthemNames[side], sizeof progress.anthemNames[side], "%s", game->Master().bgmPaths[entry].c_str());
  }
  // An empty image marks the game as never saved, so ConfirmEndGame will ask before it is given
  // up.
  savedGameImage.clear();
  game->StartGame();
  UpdateTitle();
  return true;
}

// Unsaved changes are found by comparing the whole current state with the image kept at the last
// save or open. No flag has to be set by the code that changes the game. With no running game the
// answer is true at once.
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
  // Cleared even if no game was running, so the next game is never compared with an old image.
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
  // From here the old game is gone. If the new file then fails to load, or its dialogs are
  // cancelled, no game is running afterwards.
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
    // The filter needs both numbers, and `campaign` counts only together with it. The menu command
    // passes -1 for both and so gets the unfiltered dialog.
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
  // Taken before the game starts moving, so it matches the file just loaded, and leaving at once
  // raises no question.
  savedGameImage = game->WriteGameState();
  game->StartGame();
  UpdateTitle();
  return true;
}

bool NRXCMainWindow::SaveGame() {
  NRXCGame* game = Game();
  // Only while the phase thread waits for the person: the state is still.
  if (!game || !game->CanUserOperate()) return false;
  // A game that has never been saved has no path to overwrite, so the plain save turns into a save
  // under a new name.
  if (game->currentSavePath.empty()) return SaveGameAs();
  const std::string path = game->currentSavePath;
  // A failed save leaves the old image in place, so the game still counts as unsaved.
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
  // Only the program's own save folder is created. A remembered folder that is missing was already
  // replaced by it above.
  if (folder == saveFolder && !IsFolder(folder)) CreateDirectoryA(folder.c_str(), nullptr);
  std::string path;
  {
    // A click on the think window's stop area must not stop the computer
    // while the dialog is up.
    const bool thinking = ThinkProgressWindow() != nullptr;
    const int stopEnabled = thinking && ThinkProgressWindow()->StopEnabled() ? 1 : 0;
    if (thinking) ThinkProgressWindow()->SetStopEnabled(0);
    NRXCSaveGameDialog dialog(this);
    const bool chosen = dialog.Run(folder, 0, FileNamePart(game->currentSavePath));
    // The window is looked up again because it may have closed while the dialog was up. Its
    // earlier stop setting is put back, not simply switched on.
    if (thinking && ThinkProgressWindow()) ThinkProgressWindow()->SetStopEnabled(stopEnabled);
    path = dialog.Path();
    // The folder is remembered as soon as a file is chosen, whether or not the save then succeeds.
    // A cancel leaves the remembered one unchanged.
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
