// Playing on the map with the mouse: picking a troop or a missile building,
// laying its route with way points, the troop-command window at the route's
// end, the target states of the commands with their confirmations, the
// selection popups and weapon menus, the group picking of the automatic-move
// settings, production and deployment clicks, and the hidden edit mode.
//
// One object per map window, on the user-interface thread. The action's
// state itself (acting troop, range, route, hex marks) is the game's; this
// object keeps only what the input needs between clicks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/mainwin/debug_edit.h"
#include "game/mainwin/troop_command_window.h"
#include "windows.h"

class NRXCCombatPair;
class NRXCGame;
class NRXCMapWindow;
class NRXCTroopCommandWindow;
class NRXCDebugEditMenu;
class NRXCWeaponSlotMenu;

namespace nrxc {

// Selection item words: code in the low 16 bits, value in the high 16 bits.
inline constexpr int kItemBuilding = 200;
inline constexpr int kItemKind7 = 201;
inline constexpr int kItemHex = 250;
inline constexpr int kItemHeader = 0x8000;
inline constexpr uint32_t MakeItem(int code, int value) {
  return (static_cast<uint32_t>(value) << 16) | (static_cast<uint32_t>(code) & 0xFFFF);
}
inline constexpr int ItemCode(uint32_t item) { return static_cast<int>(item & 0xFFFF); }
inline constexpr int ItemValue(uint32_t item) { return static_cast<int>(item >> 16); }

// Input states of the map.
enum MapInputState : int {
  kInputIdle = 0,
  kInputAttack = 1,
  kInputMerge = 2,
  kInputSplit = 3,
  kInputFire = 4,
  kInputBuildingFire = 5,
  kInputDestroy = 6,
  kInputBridgeFirst = 7,
  kInputBridgeSecond = 8,
  kInputSupply = 9,
  kInputRepair = 10,
  kInputReinforce = 11,
  kInputRoute = 12,
  kInputRouteEnd = 13,
  kInputCivilianPickup = 14,
  kInputCivilianRelease = 15,
  kInputDropHex = 16,
  kInputDropFixed = 17,
  kInputArmsExchange = 18,
  kInputLandMines = 19,
  kInputSeaMines = 20,
  kInputSelfDestruct = 21,
};

// Purposes of a selection popup or weapon menu.
enum PopupPurpose : int {
  kPopupPick = 0,
  kPopupMultiSelect = 1,
  kPopupBoard = 2,
  kPopupAttackTarget = 3,
  kPopupAutoMoveTarget = 4,
  kPopupArmsPartner = 5,
  kPopupSelfDestructTarget = 6,
  kPopupFireMenu = 7,
  kPopupDestroyMenu = 8,
  kPopupSelfDestructMenu = 9,
};

// Requests to the main window from the map input.
inline constexpr UINT kMainAutoMoveTarget = WM_USER + 180;
inline constexpr UINT kMainAutoMoveCancelled = WM_USER + 181;
// To the campaign deployment window: the deployment ended (wParam placed).
inline constexpr UINT kDeployWindowDone = WM_USER + 105;
// Command code of the troop-command window's cancel button.
inline constexpr int kCommandCancel = 26;
// Id range of the weapon-menu items.
inline constexpr UINT kPopupChoiceFirstId = 40200;
inline constexpr UINT kPopupChoiceLastId = 40298;

}  // namespace nrxc

class NRXCMapInput {
 public:
  explicit NRXCMapInput(NRXCMapWindow* map);
  ~NRXCMapInput();
  NRXCMapInput(const NRXCMapInput&) = delete;
  NRXCMapInput& operator=(const NRXCMapInput&) = delete;

  // ---- Entry points of the map window's messages ----
  void OnLeftButtonDown(int x, int y);
  void OnRightClick();
  // WM_RBUTTONDOWN: true when the input took it (the window drags otherwise).
  bool OnRightButtonDown(int x, int y, bool shiftHeld);
  bool OnCommand(UINT id);
  void OnSelectChoice(int code, int value);
  void OnUnitCommand(int code);
  void EndAction();
  void StartMultiSelection();
  void ApplyAutoMove(int flag, int col, int row);
  void CancelSelection();
  void BeginDeployMode(int troop);
  void EndDeployMode(int placed);
  // Timer 1: the command window shown again after a cancelled boarding.
  void OnCommandWindowTimer();
  // StartGameView: a new game's view starts with nothing picked.
  void Reset();

  // ---- Picking and routes ----
  bool PickActorAtHex(int col, int row, int* code, int* value, int multiFlag);
  bool ChooseAttackTarget(int col, int row, int* code, int* value);
  void ChooseAutoMoveTarget(int col, int row);
  void PlaceNearHex(int col, int row, int* x, int* y) const;

  // ---- Commands ----
  void ExecuteCommand(int code, int32_t a, int32_t b);
  void ConfirmAttack(int code, int value);
  void ConfirmFire(int col, int row);
  void ConfirmDestroy(int col, int row);
  void BeginFire(int slot);
  void BeginDestroy(int slot);
  void ChooseSelfDestructWeapon(int table, int index);
  void RunArmsExchange(int code, int value);
  // The real merge and split windows: true on OK with the second troop's
  // number of units.
  bool RunMergeWindow(int partner, int* units);
  bool RunSplitWindow(int col, int row, int* units);
  void BeginBridge();
  void BeginDropHexChoice();
  bool BeginBuildingFire(int building);
  void ExecuteBuildingFire(int code, int col, int row);

  // ---- Production and deployment ----
  void OnProductionClick(int col, int row);
  void DeployAt(int col, int row);

  // ---- Debug edit mode ----
  void DebugPlaceTroop(int side);
  void DebugSetUnits(int n);
  void DebugSetFuel(int n);
  void DebugDestroyBuilding();

  // ---- Fields of the input ----
  int popupPurpose = 0;
  bool actorSelected = false;
  int inputState = nrxc::kInputIdle;
  int targetCol = -1;
  int targetRow = -1;
  bool dropHexFixed = false;
  int savedTargetCol = -1;
  int savedTargetRow = -1;
  int chosenWeaponWord = 0;
  int chosenFireSlot = 0;
  int selfDestructTarget[2] = {0, 0};
  int bridgeStartCol = -1;
  int bridgeStartRow = -1;
  bool deployMode = false;
  int deployTroop = 0;
  uint16_t confirmedBorders = 0;
  POINT debugMenuPoint{0, 0};
  // Owned through its window: closing destroys it.
  NRXCTroopCommandWindow* commandWindow = nullptr;
  std::unique_ptr<NRXCDebugEditMenu> debugMenu;
  // A selection popup is open (no second one, no drag, no hover).
  bool popupOpen = false;

  // The deployment window is told when deployment ends.
  HWND deployWindow = nullptr;

  // The (code, value) pairs of the weapon-menu items: item id 40200 + index.
  void ClearPopupChoices() { popupChoices_.clear(); }
  int AddPopupChoice(int code, int value);
  bool GetPopupChoice(int index, int* code, int* value) const;

  NRXCMapWindow* Map() const { return map_; }

  // Message box owned by the map window while map input is off.
  int Ask(const std::string& text, const char* caption, UINT type);

 private:
  NRXCGame& Game() const;
  int ActingSide() const;
  int ActingTroop() const;
  bool IsActionPhase() const;
  bool HasWayPoints() const;
  bool Moved() const;
  POINT Cursor() const;
  void Redraw();
  void ShowActorInfo();
  void ShowHexInfo(int col, int row);
  void ShowInfoForClick(int col, int row);
  void SelectionNotice(bool started);
  void PickTroop(int table, int index);
  void OnLeftClick(int col, int row);
  void ClickInState(int col, int row);
  void RouteStep(int col, int row);
  void BackToRoute();
  void RouteStepBack();
  void FixDropHex(int col, int row);
  void OpenCommandWindow(int col, int row, bool moved, bool fixedHex);
  void CloseCommandWindow();
  void ShowCommandWindow(bool show);
  // Runs the popup; true and the item when one was chosen.
  bool RunPopup(int purpose, const std::vector<uint32_t>& main, const std::vector<uint32_t>& garrison,
                uint32_t* choice);
  void OpenWeaponMenu(int kind, const std::vector<int>& slots, int purpose);
  void MarkHexes(const std::vector<struct NRXCHexPoint>& hexes, uint16_t bits);
  void ExecuteRoute(int code, int32_t a, int32_t b, bool ownHexOnly);
  bool ConfirmCapture();
  bool ConfirmDisband();
  void BridgeFirstHex(int col, int row);
  void ArmsExchangeAt(int col, int row);
  void SelfDestructAt(int col, int row);
  int BuildingActorSide() const;

  NRXCMapWindow* map_;
  std::vector<std::pair<int, int>> popupChoices_;
};
