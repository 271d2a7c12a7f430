// The map input: clicks, picking, routes and the input states.
#include "game/mainwin/map_input.h"

#include <algorithm>
#include <cstdio>

#include "game/mainwin/debug_edit.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/mainwin/selection_popup.h"
#include "game/mainwin/troop_command_window.h"
#include "game/mainwin/weapon_slot_menu.h"
#include "game/rules/action_state.h"
#include "game/rules/troop_command.h"
#include "game/mainwin/map_input_view.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/windows/merge_window.h"

using namespace nrxc;

namespace {

constexpr uint16_t kMarks = 0x1C04;
// Equal to kMarks plus the bit 0x0020. BackToRoute clears this wider set when it returns to route
// editing, but only kMarks while a drop hex is fixed, because the route end has to stay marked
// there.
constexpr uint16_t kMarksAndRouteEnd = 0x1C24;
constexpr uint16_t kRangeAndRoute = 0x020B;
constexpr int kMaxAutoMoveLegs = 8;
constexpr int kPopupLeftOfCursor = 130;
constexpr int kCommandWindowWidth = 152;

}  // namespace

NRXCMapInput::NRXCMapInput(NRXCMapWindow* map) : map_(map) {}
// Closing the command window reads map_->handle to stop its timer, so the map window object must
// still exist when the input object is destroyed.
NRXCMapInput::~NRXCMapInput() { CloseCommandWindow(); }

// The map window's game pointer is dereferenced without a test, so nearly every method here needs
// a game to be loaded before it is called.
NRXCGame& NRXCMapInput::Game() const { return *map_->Game(); }
int NRXCMapInput::ActingSide() const { return Game().Action().actingSide; }
int NRXCMapInput::ActingTroop() const { return Game().Action().actingTroop; }
bool NRXCMapInput::IsActionPhase() const { return Game().Progress().phase == kPhaseAction; }
bool NRXCMapInput::HasWayPoints() const { return !Game().routeLegs.empty(); }

// True as soon as the route has a way point; otherwise the target hex is compared with the troop's
// own hex. A targetCol of -1 means that no target has been set yet and counts as not moved.
bool NRXCMapInput::Moved() const {
  if (HasWayPoints()) return true;
  const NRXCTroop* t = Game().Troops().GetTroop(ActingSide(), ActingTroop());
  return t && (targetCol != t->col || targetRow != t->row) && targetCol >= 0;
}

POINT NRXCMapInput::Cursor() const {
  return map_->Host().CursorPosition();
}

void NRXCMapInput::Redraw() { map_->RedrawAndPresent(); }

// The returned index is the choice's position in the list. OnCommand gets the same index back by
// subtracting kPopupChoiceFirstId from the menu command id, so the list must not be cleared or
// reordered while its popup is in use.
int NRXCMapInput::AddPopupChoice(int code, int value) {
  popupChoices_.emplace_back(code, value);
  return static_cast<int>(popupChoices_.size()) - 1;
}

// An index outside the list returns false and leaves both outputs as they were.
bool NRXCMapInput::GetPopupChoice(int index, int* code, int* value) const {
  if (index < 0 || index >= static_cast<int>(popupChoices_.size())) return false;
  *code = popupChoices_[index].first;
  *value = popupChoices_[index].second;
  return true;
}

// MessageBoxA runs its own message loop, so map input and the troop list are switched off first to
// keep clicks from changing the selection behind the question. The input flag goes back to its
// saved value, not to 1, so a caller that had already turned input off keeps it off.
int NRXCMapInput::Ask(const std::string& text, const char* caption, UINT type) {
  NRXCGame& g = Game();
  const uint8_t input = g.mapInputFlag;
  g.mapInputFlag = 0;
  map_input_view::EnableTroopList(g, 0);
  const int answer = MessageBoxA(map_->handle, text.c_str(), caption, type);
  map_input_view::EnableTroopList(g, 1);
  g.mapInputFlag = input;
  return answer;
}

void NRXCMapInput::ShowActorInfo() {
  map_input_view::ShowTroop(Game(), ActingSide(), ActingTroop());
  map_input_view::ShowTerrainEffect(Game(), 0);
}

void NRXCMapInput::ShowHexInfo(int col, int row) {
  map_->Host().ShowHexInInfoPanel(col, row);
  map_input_view::ShowTerrainEffect(Game(), 1);
}

void NRXCMapInput::SelectionNotice(bool started) {
  map_->Host().OnSelectionNotice(started);
  map_input_view::RefreshSelection(Game());
}

// ---- Left button ----

void NRXCMapInput::OnLeftButtonDown(int x, int y) {
  NRXCGame& g = Game();
  map_->HideQuickPanel();
  // Deploy mode skips this test, so hexes can be clicked for placement whichever side is current.
  if (!deployMode && !g.IsUserSide(g.Progress().currentSide)) return;
  if (popupOpen) return;
  int col, row;
  map_->ClientToHex(x, y, &col, &row);
  if (!g.Map().IsOnMap(col, row)) return;
  // While a route is being edited or its end is chosen, the panel stays on the acting troop
  // instead of following the clicked hex. In the other states, such as choosing a target, the
  // clicked hex is shown.
  if (deployMode || !actorSelected || (inputState != kInputRoute && inputState != kInputRouteEnd))
    ShowInfoForClick(col, row);
  if (deployMode) {
    DeployAt(col, row);
  } else if (g.Progress().phase == kPhaseProduction && g.humanWaiting) {
    OnProductionClick(col, row);
  } else if (IsActionPhase()) {
    OnLeftClick(col, row);
  }
}

// Repeated clicks on a stack step through its troops. The search starts just after the current
// troop and wraps round: with three troops and the one at position 1 current, the order is 2, 0,
// 1. The first troop that the viewing side sees and whose weapon layer is in troopLayerMask wins.
void NRXCMapInput::ShowInfoForClick(int col, int row) {
  NRXCGame& g = Game();
  std::vector<NRXCHexTroopRef> list;
  g.ListHexTroops(col, row, &list);
  if (!list.empty()) {
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].table == g.currentTroopTable && list[i].index == g.currentTroopIndex) start = i + 1;
    const int viewer = g.Progress().viewSide;
    int shown = -1, firstSeen = -1;
    for (size_t k = 0; k < list.size(); ++k) {
      const size_t i = (start + k) % list.size();
      if (!g.IsTroopSeenBy(viewer, list[i].table, list[i].index)) continue;
      if (firstSeen < 0) firstSeen = static_cast<int>(i);
      const NRXCTroop* t = g.Troops().GetTroop(list[i].table, list[i].index);
      const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
      if (w && (g.troopLayerMask & (1u << w->Layer()))) {
        shown = static_cast<int>(i);
        break;
      }
    }
    // When no seen troop lies in a layer of the mask, the first seen one is shown anyway. If none
    // is seen at all, -1, -1 is passed, so the hidden troops are not put on the panel.
    if (shown < 0) shown = firstSeen;
    if (shown >= 0) {
      map_input_view::ShowTroop(g, list[shown].table, list[shown].index);
    } else {
      map_input_view::ShowTroop(g, -1, -1);
    }
  } else if (!actorSelected) {
    map_input_view::ShowTroop(g, -1, -1);
  }
  ShowHexInfo(col, row);
}

// Group selection is tested first because actorSelected is also set during it, and the click would
// otherwise go to ClickInState as a route click. Only then come a click for the selected actor
// and, while the game waits for the player, the picking of a new one.
void NRXCMapInput::OnLeftClick(int col, int row) {
  NRXCGame& g = Game();
  NRXCActionState& a = g.Action();
  if (a.groupSelecting == 1 && a.groupComplete == 0) {
    int code = 0, value = 0;
    if (PickActorAtHex(col, row, &code, &value, 1) && code < kItemBuilding && !g.IsSelectedTroop(code, value)) {
      g.AddSelectedTroop(code, value);
      Redraw();
    }
    return;
  }
  if (actorSelected) {
    ClickInState(col, row);
    return;
  }
  if (!g.humanWaiting) return;
  // Consent to cross a border belongs to one actor's route, so it is dropped before the next actor
  // is picked.
  confirmedBorders = 0;
  int code = 0, value = 0;
  if (!PickActorAtHex(col, row, &code, &value, 0)) return;
  if (code == kItemBuilding) {
    if (BeginBuildingFire(value)) actorSelected = true;
    return;
  }
  PickTroop(code, value);
}

// Starts route input for one troop. The target is set to -1, -1 so that Moved reports false until
// a route click sets a real hex, and a drop hex left fixed by an earlier action is forgotten.
void NRXCMapInput::PickTroop(int table, int index) {
  NRXCGame& g = Game();
  actorSelected = true;
  g.currentTroopTable = static_cast<int16_t>(table);
  g.currentTroopIndex = static_cast<int16_t>(index);
  dropHexFixed = false;
  inputState = kInputRoute;
  targetCol = targetRow = -1;
  SelectionNotice(true);
  g.SelectTroop(table, index, 0);
  Redraw();
}

// ---- Picking ----

bool NRXCMapInput::PickActorAtHex(int col, int row, int* code, int* value, int multiFlag) {
  // Returns true only when the hex offers exactly one candidate and it may be used, which the
  // caller then picks. With several candidates the popup runs here and its choice goes straight to
  // OnSelectChoice, so false can also mean that the click has been fully handled and the caller
  // must do nothing more.
  NRXCGame& g = Game();
  const int mover = g.Progress().currentSide;
  const int viewer = g.Progress().viewSide;
  std::vector<uint32_t> main, garrison;
  int count = 0;
  // Carried troops raise the count but are not put in the lists. A lone transport of the moving
  // side with one troop aboard thus counts 2 and opens the popup, although the main list holds a
  // single item.
  auto cargoCount = [&](int table, int index) {
    const NRXCTroop* t = g.Troops().GetTroop(table, index);
    int n = 0;
    for (int k = 0; t && k < 8; ++k)
      if (t->CarriedTroop(k, nullptr)) ++n;
    return n;
  };
  const int b = g.FindBuildingAt(col, row);
  const NRXCBuilding* building = b >= 0 ? g.GetBuilding(b) : nullptr;
  // Building owners and garrison sides are stored as the side number plus one, with 0 for none,
  // hence the subtraction here and for each slot.
  if (building && building->owner != 0 && g.IsAllied(building->owner - 1, mover)) {
    for (const NRXCGarrisonSlot& slot : building->garrison) {
      if (slot.side == 0) continue;
      const int table = slot.side - 1;
      if (multiFlag && table != mover) continue;
      garrison.push_back(MakeItem(table, slot.index));
      ++count;
      if (table == mover) count += cargoCount(table, slot.index);
    }
  }
  // An own building is a candidate itself only if it is intact, has a weapon and has missiles
  // left. It cannot join a group selection, so multiFlag leaves it out.
  if (!multiFlag && building && building->owner == mover + 1 && building->IsIntact() && building->GetWeaponRef() > 0 &&
      building->missiles) {
    main.push_back(MakeItem(kItemBuilding, b));
    ++count;
  }
  const int layers = g.RuleOption(kRuleStacking) ? 6 : 1;
  for (int layer = 0; layer < layers; ++layer) {
    NRXCHexTroopRef ref;
    if (!g.GetHexTroop(col, row, layer, &ref) && !g.GetHexTroop2(col, row, layer, &ref)) continue;
    if (ref.table < 0) continue;
    const bool own = ref.side == mover;
    // Troops of sides not allied with the mover are listed only if the viewing side is 7 or lower
    // and sees them; otherwise the popup would reveal hidden troops.
    if (!g.IsAllied(ref.side, mover) && !(viewer <= 7 && g.IsTroopSeenBy(viewer, ref.table, ref.index))) continue;
    if (multiFlag && !own) continue;
    main.push_back(MakeItem(ref.table, ref.index));
    ++count;
    if (own && ref.table < kMissileTableBase) count += cargoCount(ref.table, ref.index);
  }
  if (count == 0) return false;
  // A count of 1 means that a single list holds the single item, so an empty main list guarantees
  // one in the garrison list. A troop that cannot act is only shown on the panel.
  if (count == 1) {
    const uint32_t item = main.empty() ? garrison.front() : main.front();
    *code = ItemCode(item);
    *value = ItemValue(item);
    if (*code == kItemBuilding) return true;
    if (*code < kMissileTableBase && *code == mover &&
        (g.CanTroopAct(*code, *value, 0) || g.HasForeignCarrierLink(*code, *value)))
      return true;
    if (*code < kItemBuilding) map_input_view::ShowTroop(g, *code, *value);
    return false;
  }
  ClearPopupChoices();
  // Must be set before the popup runs, because OnSelectChoice decides by popupPurpose what the
  // chosen item means.
  popupPurpose = multiFlag;
  uint32_t choice = 0;
  if (RunPopup(multiFlag, main, garrison, &choice)) OnSelectChoice(ItemCode(choice), ItemValue(choice));
  return false;
}

// While the popup runs, popupOpen makes both mouse button handlers ignore clicks and the input
// flag is cleared; both are put back before the result is read. Its left edge lies 130 pixels left
// of the cursor, so a cursor at x 500 gives 370. When nothing is chosen, the choice output is left
// untouched.
bool NRXCMapInput::RunPopup(int purpose, const std::vector<uint32_t>& main, const std::vector<uint32_t>& garrison,
                            uint32_t* choice) {
  NRXCGame& g = Game();
  const POINT p = Cursor();
  const uint8_t input = g.mapInputFlag;
  g.mapInputFlag = 0;
  popupOpen = true;
  NRXCSelectPopup popup(map_, purpose, p.x - kPopupLeftOfCursor, p.y, &main, &garrison);
  popup.Run();
  popupOpen = false;
  g.mapInputFlag = input;
  if (!popup.chosen) return false;
  *choice = popup.choice;
  return true;
}

// ---- Clicks in the input states ----

void NRXCMapInput::ClickInState(int col, int row) {
  NRXCGame& g = Game();
  // The first switch handles the states that do not depend on target marks: route clicks use the
  // reachable and troop flags, and the two end states accept only the target hex itself. In the
  // remaining states a click on an unmarked hex does nothing.
  const bool marked = g.IsHexTargetMarked(col, row);
  switch (inputState) {
    case kInputRoute:
      if (g.IsHexReachableMarked(col, row) || (g.HexFlags(col, row) & (kHexShowHead | kHexShowSelected))) RouteStep(col, row);
      return;
    case kInputRouteEnd:
      if (col == targetCol && row == targetRow && g.CanEndAction(ActingSide(), ActingTroop(), col, row))
        ExecuteCommand(kCommandNone, 0, 0);
      return;
    case kInputDropFixed:
      if (col == targetCol && row == targetRow) ExecuteCommand(kCommandNone, 0, 0);
      return;
    default: break;
  }
  if (!marked) return;
  const int32_t hex = static_cast<int32_t>(PackCommandHex(col, row));
  switch (inputState) {
    case kInputAttack: {
      int code = 0, value = 0;
      if (ChooseAttackTarget(col, row, &code, &value)) ConfirmAttack(code, value);
      return;
    }
    case kInputMerge: {
      const NRXCTroop* t = g.Troops().GetTroop(ActingSide(), ActingTroop());
      const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
      NRXCHexTroopRef ref;
      if (!w || !g.GetHexTroop(col, row, w->Layer(), &ref)) return;
      int units = 0;
      const bool ok = RunMergeWindow(ref.index, &units);
      if (ok)
        ExecuteCommand(kCommandMerge, static_cast<int32_t>(MakeItem(ref.table, ref.index)), units);
      return;
    }
    case kInputSplit: {
      int units = 0;
      const bool ok = RunSplitWindow(col, row, &units);
      if (ok)
        ExecuteCommand(kCommandSplit, hex, units);
      return;
    }
    case kInputFire:
    case kInputBuildingFire: ConfirmFire(col, row); return;
    case kInputDestroy: ConfirmDestroy(col, row); return;
    case kInputBridgeFirst: BridgeFirstHex(col, row); return;
    case kInputBridgeSecond:
      ExecuteCommand(kCommandBridge, static_cast<int32_t>(PackCommandHex(bridgeStartCol, bridgeStartRow)), hex);
      return;
    case kInputSupply: ExecuteCommand(kCommandSupply, 1, hex); return;
    case kInputRepair: ExecuteCommand(kCommandRepair, col, row); return;
    case kInputReinforce: ExecuteCommand(kCommandReinforce, col, row); return;
    case kInputCivilianPickup: ExecuteCommand(kCommandCivilianPickup, hex, 0); return;
    case kInputCivilianRelease: ExecuteCommand(kCommandCivilianRelease, hex, 0); return;
    case kInputDropHex: FixDropHex(col, row); return;
    case kInputArmsExchange: ArmsExchangeAt(col, row); return;
    case kInputLandMines: ExecuteCommand(kCommandClearLandMines, hex, 0); return;
    case kInputSeaMines: ExecuteCommand(kCommandSweepSeaMines, hex, 0); return;
    case kInputSelfDestruct: SelfDestructAt(col, row); return;
    default: return;
  }
}

// Extends the route to the clicked hex, or finishes it when the click repeats the last way point
// or, with no way points, the troop's own hex. Territory is checked along the whole path before
// the route is touched, so answering No leaves the route as it was.
void NRXCMapInput::RouteStep(int col, int row) {
  NRXCGame& g = Game();
  const NRXCTroop* t = g.Troops().GetTroop(ActingSide(), ActingTroop());
  if (!t) return;
  ShowActorInfo();
  NRXCHexPoint from{t->col, t->row};
  if (HasWayPoints()) from = {g.routeLegs.back().col, g.routeLegs.back().row};
  std::vector<NRXCHexPoint> path;
  g.CollectRouteTo(&path, col, row);
  NRXCHexPoint prev = from;
  const int side = ActingSide() >= kMissileTableBase ? ActingSide() - kMissileTableBase : ActingSide();
  // Consents are gathered in a local copy, with one bit per owner: a Yes for owner 3 sets bit 3,
  // value 8, and later steps into that land do not ask again. The copy is stored only after the
  // whole path is accepted, so a No at a second border also discards the Yes given at the first.
  uint16_t asked = confirmedBorders;
  for (const NRXCHexPoint& step : path) {
    if (g.CheckTerritoryEntry(step.col, step.row, prev.col, prev.row, side)) {
      const int owner = g.Map().MapCell(step.col, step.row)->territory;
      if (owner >= 1 && owner <= 16 && !(asked & (1u << owner))) {
        char text[256];
        std::snprintf(text, sizeof text, "%s との国境を越えます。\n不戦協定が破棄されますが、よろしいですか？",
                      g.GetSide(owner - 1)->name);
        if (Ask(text, "確認", MB_YESNO) != IDYES) return;
        asked = static_cast<uint16_t>(asked | (1u << owner));
      }
    }
    prev = step;
  }
  confirmedBorders = asked;
  const bool routeEnd = HasWayPoints() ? (col == g.routeLegs.back().col && row == g.routeLegs.back().row)
                                       : (col == t->col && row == t->row);
  // The marks of a standing automatic move are cleared before the first way point is added.
  // RouteStepBack draws them again when the route is emptied.
  if (!HasWayPoints() && t->autoMoveSet == 1) {
    g.ClearWayPointMarks();
    if (col == t->col && row == t->row) {
      map_->Game()->GetMapCellBits()->SetAll();
      Redraw();
    }
  }
  NRXCActionState& a = g.Action();
  if (routeEnd) {
    // A group has no command window; the end of its route leads to the choice of a hex or troop as
    // the target of the automatic move.
    if (a.groupSelecting == 1) {
      ChooseAutoMoveTarget(col, row);
      return;
    }
    const bool moved = HasWayPoints() || col != t->col || row != t->row;
    targetCol = col;
    targetRow = row;
    OpenCommandWindow(col, row, moved, false);
    inputState = kInputRouteEnd;
    g.ClearHexFlagAll(kRangeAndRoute);
    Redraw();
    return;
  }
  // The limit applies only to group selection. A refused click leaves the way points and the
  // target hex unchanged.
  if (a.groupSelecting == 1 && static_cast<int>(g.routeLegs.size()) > kMaxAutoMoveLegs) {
    Ask("オート移動では移動経由地点は８地点までしか設定できません。", "注意", MB_OK);
    return;
  }
  g.MarkRouteTo(col, row, 0);
  g.EditRouteAddWaypoint(col, row);
  targetCol = col;
  targetRow = row;
  Redraw();
}

// Undoes one step of input, depending on the state. Choosing the second bridge hex falls back to
// choosing the first, a fixed drop hex to choosing it again, and the other command states to
// BackToRoute.
void NRXCMapInput::OnRightClick() {
  NRXCGame& g = Game();
  switch (inputState) {
    case kInputRoute:
    case kInputRouteEnd: RouteStepBack(); break;
    case kInputBuildingFire:
      actorSelected = false;
      g.EndBuildingAction();
      inputState = kInputIdle;
      break;
    case kInputBridgeSecond: {
      g.ClearHexFlagAll(kHexChoice);
      inputState = kInputRoute;
      BeginBridge();
      break;
    }
    case kInputDropFixed: {
      CloseCommandWindow();
      g.CancelDropHex();
      // Puts back the target that FixDropHex saved, since the drop hex had replaced it. This must
      // come before BeginDropHexChoice so that the choice starts from the end of the move again.
      targetCol = savedTargetCol;
      targetRow = savedTargetRow;
      dropHexFixed = false;
      BeginDropHexChoice();
      break;
    }
    case kInputIdle: break;
    default: BackToRoute(); break;
  }
  Redraw();
}

// Leaves a command's target choice. If the drop hex was already fixed, the command came from the
// window opened for that hex, so this returns there and keeps the route. Otherwise the last way
// point is removed and the hex reported by RemoveLastWayPoint becomes the target.
void NRXCMapInput::BackToRoute() {
  NRXCGame& g = Game();
  if (dropHexFixed) {
    g.ClearHexFlagAll(kMarks);
    g.GetMapCellBits()->SetAll();
    OpenCommandWindow(targetCol, targetRow, true, true);
    inputState = kInputDropFixed;
    return;
  }
  g.ClearHexFlagAll(kMarksAndRouteEnd);
  CloseCommandWindow();
  int col, row;
  g.RemoveLastWayPoint(&col, &row);
  targetCol = col;
  targetRow = row;
  inputState = kInputRoute;
}

// With way points, removes the last one. Without them, the first call at the route end reopens
// route editing, and a call in the route state gives up the selection altogether.
void NRXCMapInput::RouteStepBack() {
  NRXCGame& g = Game();
  CloseCommandWindow();
  const NRXCTroop* t = g.Troops().GetTroop(ActingSide(), ActingTroop());
  if (!HasWayPoints()) {
    if (inputState == kInputRouteEnd) {
      inputState = kInputRoute;
      if (t && t->autoMoveSet == 1) g.MarkAutoMoveRoute();
      // RouteStep cleared the range marks when it opened the command window, so they have to be
      // made again before another hex can be clicked.
      g.MarkFullMoveRange();
      return;
    }
    g.EndTroopAction(0);
    actorSelected = false;
    inputState = kInputIdle;
    if (g.Action().groupSelecting == 1) {
      if (map_->parent && map_->parent->handle) PostMessageA(map_->parent->handle, kMainAutoMoveCancelled, 0, 0);
    } else {
      SelectionNotice(false);
    }
    return;
  }
  // Tested before the removal, while the size still counts the leg about to go: a size of 1 means
  // that the route will be empty and the automatic-move marks apply again.
  if (g.routeLegs.size() == 1 && t && t->autoMoveSet == 1) g.MarkAutoMoveRoute();
  int col, row;
  g.RemoveLastWayPoint(&col, &row);
  targetCol = col;
  targetRow = row;
  inputState = kInputRoute;
}

// The old target is saved before it is overwritten, because a right click restores it from there.
// dropHexFixed then makes BackToRoute return to this window instead of to route editing.
void NRXCMapInput::FixDropHex(int col, int row) {
  NRXCGame& g = Game();
  savedTargetCol = targetCol;
  savedTargetRow = targetRow;
  dropHexFixed = true;
  ShowActorInfo();
  g.ClearHexFlagAll(kMarks);
  g.MarkRouteTo(col, row, 1);
  g.AddWayPoint(col, row);
  OpenCommandWindow(col, row, true, true);
  targetCol = col;
  targetRow = row;
  inputState = kInputDropFixed;
  Redraw();
}

// ---- Targets ----

bool NRXCMapInput::ChooseAttackTarget(int col, int row, int* code, int* value) {
  // Returns true with the target only when there is exactly one. Several go through the popup and
  // on to OnSelectChoice, so the caller must not confirm an attack on false.
  NRXCGame& g = Game();
  const int side = ActingSide(), troop = ActingTroop();
  const int moved = Moved() ? 1 : 0;
  std::vector<uint32_t> candidates;
  const NRXCTroop* t = g.Troops().GetTroop(side, troop);
  if (!t) return false;
  if (g.RuleOption(kRuleIndirectHexTarget)) {
    const int range = t->GetBestRange(g, 3, moved, 0, 0);
    // The distance runs from the planned end of the move, not from where the troop stands now.
    // With a best range of 3, hexes 2 and 3 away can be offered as bare targets, while an adjacent
    // one cannot.
    const int d = HexDistance(NRXCHexPoint{targetCol, targetRow}, NRXCHexPoint{col, row});
    if (range > 1 && g.CanPlaceOnHex(side, col, row, 1, troop) && d > 1 && d <= range)
      candidates.push_back(MakeItem(kItemHex, col | (row << 8)));
  }
  std::vector<NRXCHexTroopRef> list;
  g.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list)
    if (g.CanAttackTarget(side, troop, targetCol, targetRow, r.table, r.index, moved, -1, nullptr))
      candidates.push_back(MakeItem(r.table, r.index));
  if (candidates.empty()) return false;
  if (candidates.size() == 1) {
    *code = ItemCode(candidates[0]);
    *value = ItemValue(candidates[0]);
    return true;
  }
  ClearPopupChoices();
  popupPurpose = kPopupAttackTarget;
  // Read before the header is inserted, since the header then takes position 0. The kind of the
  // first candidate selects the header.
  const int first = ItemCode(candidates[0]);
  candidates.insert(candidates.begin(),
                    MakeItem(kItemHeader, first == kItemBuilding || first == kItemKind7 ? 1 : 2));
  uint32_t choice = 0;
  if (RunPopup(kPopupAttackTarget, candidates, {}, &choice)) OnSelectChoice(ItemCode(choice), ItemValue(choice));
  return false;
}

// Offers the hex itself and the troops on it that are allied or seen, leaving out those already in
// the selection. With no such troop there is nothing to choose, and the main window is told at
// once with a WPARAM of 0, meaning no troop target.
void NRXCMapInput::ChooseAutoMoveTarget(int col, int row) {
  NRXCGame& g = Game();
  HWND main = map_->parent ? map_->parent->handle : nullptr;
  std::vector<NRXCHexTroopRef> list;
  g.ListHexTroops(col, row, &list);
  std::vector<uint32_t> candidates;
  const int mover = g.Progress().currentSide;
  for (const NRXCHexTroopRef& r : list) {
    if (r.table < 0 || r.table > 8 || g.IsActingOrSelectedTroop(r.table, r.index)) continue;
    if (g.IsAllied(r.side, mover) || g.IsTroopSeenBy(mover, r.table, r.index))
      candidates.push_back(MakeItem(r.table, r.index));
  }
  if (list.empty() || candidates.empty()) {
    if (main) PostMessageA(main, kMainAutoMoveTarget, 0, 0);
    return;
  }
  // Both inserts go to the front, so the final order is header, hex, troops.
  candidates.insert(candidates.begin(), MakeItem(kItemHex, col | (row << 8)));
  candidates.insert(candidates.begin(), MakeItem(kItemHeader, 3));
  ClearPopupChoices();
  popupPurpose = kPopupAutoMoveTarget;
  uint32_t choice = 0;
  if (RunPopup(kPopupAutoMoveTarget, candidates, {}, &choice)) OnSelectChoice(ItemCode(choice), ItemValue(choice));
}

// Common end of the popups, reached after RunPopup and from menu commands through OnCommand. For
// an attack in one of the fire states the value is a packed hex, with the column in the low byte
// and the row in the next: 517 is column 5, row 2.
void NRXCMapInput::OnSelectChoice(int code, int value) {
  NRXCGame& g = Game();
  HWND main = map_->parent ? map_->parent->handle : nullptr;
  switch (popupPurpose) {
    case kPopupMultiSelect:
      g.AddSelectedTroop(code, value);
      Redraw();
      return;
    case kPopupBoard: ExecuteCommand(kCommandLoad, code, value); return;
    case kPopupAttackTarget:
      if (inputState == kInputFire || inputState == kInputBuildingFire)
        ConfirmFire(value & 0xFF, (value >> 8) & 0xFF);
      else
        ConfirmAttack(code, value);
      return;
    case kPopupAutoMoveTarget:
      if (main)
        PostMessageA(main, kMainAutoMoveTarget, code == kItemHex ? 0 : 1,
                     static_cast<LPARAM>((static_cast<uint32_t>(value) << 16) + static_cast<uint32_t>(code)));
      return;
    case kPopupArmsPartner: RunArmsExchange(code, value); return;
    case kPopupSelfDestructTarget: ChooseSelfDestructWeapon(code, value); return;
    case kPopupFireMenu: BeginFire(value); return;
    case kPopupDestroyMenu: BeginDestroy(value); return;
    case kPopupSelfDestructMenu:
      ExecuteCommand(kCommandSelfDestruct,
                     static_cast<int32_t>(MakeItem(selfDestructTarget[0], selfDestructTarget[1])), value);
      return;
    default: break;
  }
  if (code == kItemBuilding) {
    if (BeginBuildingFire(value)) actorSelected = true;
    return;
  }
  const int mover = g.Progress().currentSide;
  // The same test as for a single candidate in PickActorAtHex; the two must agree, or a troop
  // could be picked from a stack but not alone.
  if (code < kMissileTableBase && code == mover && (g.CanTroopAct(code, value, 0) || g.HasForeignCarrierLink(code, value))) {
    confirmedBorders = 0;
    PickTroop(code, value);
    return;
  }
  if (code < kItemBuilding) map_input_view::ShowTroop(g, code, value);
}

// An id in the popup range is reported as handled even if no choice stands behind it. Other ids go
// to the debug commands, whose answer is returned.
bool NRXCMapInput::OnCommand(UINT id) {
  if (id >= kPopupChoiceFirstId && id <= kPopupChoiceLastId) {
    int code = 0, value = 0;
    if (GetPopupChoice(static_cast<int>(id - kPopupChoiceFirstId), &code, &value)) OnSelectChoice(code, value);
    return true;
  }
  return DebugEditCommand(this, id);
}

// The fit is tested in screen coordinates but the result is in client coordinates. With a cell of
// 40 and a work area ending at 1920, a hex at screen x 1700 needs 1892 and gets the window on its
// right; at 1750 it needs 1942, so the window goes to the left.
void NRXCMapInput::PlaceNearHex(int col, int row, int* x, int* y) const {
  const int c = map_->CellSize();
  int hx, hy;
  map_->HexToClient(col, row, &hx, &hy);
  POINT screen{hx, hy};
  ClientToScreen(map_->handle, &screen);
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  *x = screen.x + c + kCommandWindowWidth > work.right ? hx - kCommandWindowWidth : hx + c;
  *y = hy - c;
}

void NRXCMapInput::OpenCommandWindow(int col, int row, bool moved, bool fixedHex) {
  CloseCommandWindow();
  int x, y;
  PlaceNearHex(col, row, &x, &y);
  commandWindow = new NRXCTroopCommandWindow(map_, x, y, ActingSide(), ActingTroop(), col, row, moved, fixedHex);
}

// The member is cleared before DestroyWindow, which sends its messages before returning, so code
// reached from them no longer finds the old window. Stopping the timer first keeps a pending tick
// from showing a window opened later.
void NRXCMapInput::CloseCommandWindow() {
  KillTimer(map_->handle, 1);
  NRXCTroopCommandWindow* window = commandWindow;
  commandWindow = nullptr;
  if (window && window->handle) DestroyWindow(window->handle);
}

void NRXCMapInput::ShowCommandWindow(bool show) {
  if (commandWindow && commandWindow->handle) ShowWindow(commandWindow->handle, show ? SW_SHOW : SW_HIDE);
}

// Windows timers repeat until killed, so this one is stopped on its first tick to act once.
void NRXCMapInput::OnCommandWindowTimer() {
  KillTimer(map_->handle, 1);
  ShowCommandWindow(true);
}

// ---- Group picking of the automatic-move settings ----

void NRXCMapInput::StartMultiSelection() {
  // Same start as PickTroop, but the group flag is passed to SelectTroop and no selection notice
  // is sent.
  NRXCGame& g = Game();
  confirmedBorders = 0;
  actorSelected = true;
  dropHexFixed = false;
  inputState = kInputRoute;
  targetCol = targetRow = -1;
  g.SelectTroop(0, 0, 1);
  Redraw();
}

// With flag 1 the given hex is the target; otherwise the last way point replaces it if there is
// one. The target is copied and the order given while the route and the selection still stand,
// before EndTroopAction closes the action.
void NRXCMapInput::ApplyAutoMove(int flag, int col, int row) {
  NRXCGame& g = Game();
  int a = col, b = row;
  if (flag != 1 && !g.routeLegs.empty()) {
    a = g.routeLegs.back().col;
    b = g.routeLegs.back().row;
  }
  g.ApplyAutoMoveOrder(flag == 1 ? 1 : 0, a, b);
  CloseCommandWindow();
  g.EndTroopAction(0);
  actorSelected = false;
  inputState = kInputIdle;
  g.ClearHexMarkList();
  SelectionNotice(false);
  Redraw();
}

void NRXCMapInput::CancelSelection() {
  if (actorSelected) {
    CloseCommandWindow();
    Game().EndTroopAction(0);
    actorSelected = false;
    inputState = kInputIdle;
  }
  Redraw();
}

// Resets only the input's own fields. Unlike CancelSelection it neither ends the troop action in
// the game nor redraws, so a caller that needs those must do them itself.
void NRXCMapInput::Reset() {
  CloseCommandWindow();
  actorSelected = false;
  inputState = kInputIdle;
  targetCol = targetRow = -1;
  dropHexFixed = false;
  deployMode = false;
  confirmedBorders = 0;
}

// True means that the click was used up here, including clicks ignored because a popup or weapon
// menu is open. False leaves it to the caller.
bool NRXCMapInput::OnRightButtonDown(int x, int y, bool shiftHeld) {
  if (deployMode) {
    EndDeployMode(0);
    return true;
  }
  if (popupOpen || map_->AnyWeaponMenuOpen()) return true;
  if (actorSelected) {
    OnRightClick();
    return true;
  }
  if (shiftHeld && IsDebugEditMode(Game())) {
    debugMenuPoint = POINT{x, y};
    OpenDebugEditMenu(this, x, y);
    return true;
  }
  return false;
}

// The merge and split windows change nothing in the game: they work on
// copies of the troops, and the chosen count is the second troop's living
// units. The map takes no input while one is open; the flag it had is put
// back afterwards.
bool NRXCMapInput::RunMergeWindow(int partner, int* units) {
  NRXCGame& g = Game();
  const uint8_t input = g.mapInputFlag;
  g.mapInputFlag = 0;
  // The window gets the end of the planned move, not the troop's present hex. It is a local
  // object, so the second troop can still be read after the dialog has closed.
  NRXCMergeWindow window(map_, g, ActingSide(), ActingTroop(), partner, targetCol, targetRow);
  window.DoModal();
  g.mapInputFlag = input;
  if (window.result != 1) return false;
  *units = window.Second().LivingUnits();
  return true;
}

// Takes two places: the end of the move, where the acting troop will stand, and the clicked hex.
// Without confirmation the unit count is not written.
bool NRXCMapInput::RunSplitWindow(int col, int row, int* units) {
  NRXCGame& g = Game();
  const uint8_t input = g.mapInputFlag;
  g.mapInputFlag = 0;
  NRXCSplitWindow window(map_, g, ActingSide(), ActingTroop(), targetCol, targetRow, col, row);
  window.DoModal();
  g.mapInputFlag = input;
  if (window.result != 1) return false;
  *units = window.Second().LivingUnits();
  return true;
}
