// The map input's troop commands: what each button of the troop-command
// window does on the map, the confirmations, and the one execution step.
#include <algorithm>
#include <cstdio>

#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/mainwin/troop_command_window.h"
#include "game/mainwin/weapon_slot_menu.h"
#include "game/windows/arm_change_window.h"
#include "game/windows/sel_attack_arms_window.h"
#include "game/rules/action_state.h"
#include "game/rules/command_state.h"
#include "game/mainwin/map_input_view.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/route_execution.h"
#include "game/rules/rules_constants.h"
#include "game/rules/area_visitors.h"
#include "game/rules/target_visitors.h"
#include "game/rules/troop_command.h"
#include "game/rules/troop_command_bridge.h"
#include "game/rules/troop_command_civilian_pickup.h"
#include "game/rules/troop_command_civilian_release.h"
#include "game/rules/troop_command_destroy.h"
#include "game/rules/troop_command_reinforce.h"
#include "game/rules/troop_command_repair.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// The marking bits that are wiped with ClearHexFlagAll when a step's choice is over, as in
// ConfirmFire, RunArmsExchange and BridgeFirstHex. A mark bit outside this mask would stay on the
// map after those calls.
constexpr uint16_t kMarks = 0x1C04;

// Fills one name into a question text. The pattern must hold exactly one %s and the name must not
// be null. Text beyond the 512 byte buffer is cut off by snprintf, not written past it.
std::string Format(const char* pattern, const char* name) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, name);
  return text;
}

// Missile troops live in tables offset by kMissileTableBase, so the table kMissileTableBase + 2
// belongs to side 2, while an ordinary table number already is the side. Alliance and treaty
// lookups need the side, troop lookups need the table, so the two must not be mixed.
int SideOfTable(int table) { return table >= kMissileTableBase ? table - kMissileTableBase : table; }

}  // namespace

// Only sets the flags; the callers redraw afterwards, once the input state is set as well.
void NRXCMapInput::MarkHexes(const std::vector<NRXCHexPoint>& hexes, uint16_t bits) {
  for (const NRXCHexPoint& p : hexes) Game().SetHexFlag(p.col, p.row, bits);
}

// For an acting building, ActingSide() is the item code 200 and not a side, so the side comes from
// the owner field. Owners are stored as side + 1 with 0 for neutral: owner 3 gives side 2, a
// neutral building gives -1.
int NRXCMapInput::BuildingActorSide() const {
  if (ActingSide() == kItemBuilding) {
    const int b = ActingTroop();
    if (b >= 0 && b < Game().GetBuildingCount()) return Game().GetBuilding(b)->owner - 1;
  }
  return SideOfTable(ActingSide());
}

// The window is hidden first so that the map is free for the next click. Cases that end in break
// have usually set an input state and marked hexes, which the Redraw at the bottom shows. Cases
// that return have run the command, handed over to a menu or another method, or given up.
void NRXCMapInput::OnUnitCommand(int code) {
  NRXCGame& g = Game();
  ShowCommandWindow(false);
  if (!g.gameRunning || !actorSelected) return;
  const int side = ActingSide(), troop = ActingTroop();
  const NRXCTroop* t = g.Troops().GetTroop(side, troop);
  if (!t) return;
  const int moved = Moved() ? 1 : 0;
  std::vector<NRXCHexPoint> hexes;
  switch (code) {
    case kCommandAttack: {
      inputState = kInputAttack;
      NRXCAttackTargetVisitor visitor(g, side, troop, targetCol, targetRow, moved);
      visitor.RunFromCentre();
      // Each reference packs the troop's index in the high 16 bits; the table comes from
      // TroopRefTable. The table is used as it is for the lookup and reduced to a side only for
      // the pact check.
      for (uint32_t ref : visitor.targets) {
        const int tt = TroopRefTable(ref), ti = static_cast<int>(ref >> 16);
        const NRXCTroop* target = g.Troops().GetTroop(tt, ti);
        if (!target) continue;
        const int ts = SideOfTable(tt);
        // Allied and treaty troops are marked too, only differently, because they may be attacked.
        // ConfirmAttack asks about the broken pact once one is chosen.
        const bool friendly = g.IsAllied(ts, side) || g.HasTreaty(ts, side);
        g.SetHexFlag(target->col, target->row, friendly ? kHexAllyTarget : kHexShowTarget);
      }
      if (g.RuleOption(kRuleIndirectHexTarget)) {
        // With a best range of 1 or less the loop condition stops the scan at once. With range 3,
        // hexes at distance 2 and 3 from the route's end are marked where CanPlaceOnHex agrees;
        // the neighbouring hexes at distance 1 are left out.
        const int range = t->GetBestRange(g, 3, moved, 0, 0);
        for (int r = 0; range > 1 && r < g.Map().height; ++r)
          for (int c = 0; c < g.Map().width; ++c) {
            const int d = HexDistance(NRXCHexPoint{targetCol, targetRow}, NRXCHexPoint{c, r});
            if (d >= 2 && d <= range && g.CanPlaceOnHex(side, c, r, 1, troop)) g.SetHexFlag(c, r, kHexShowTarget);
          }
      }
      break;
    }
    case kCommandFire: {
      std::vector<int> slots;
      // Two or more ready slots need a menu and a single one goes straight to target marking. With
      // none the player is told how many turns remain, and the action takes the same way back as a
      // right click.
      t->CollectFireSlots(g, 1, &slots, moved);
      if (slots.size() >= 2) {
        OpenWeaponMenu(0, slots, kPopupFireMenu);
        return;
      }
      if (slots.size() == 1) {
        BeginFire(slots[0]);
        return;
      }
      char text[128];
      std::snprintf(text, sizeof text, "射撃可能まで、後 %d ターン必要です。", t->TurnsUntilFireReady());
      Ask(text, "報告", MB_OK);
      OnRightClick();
      return;
    }
    case kCommandCapture:
      if (ConfirmCapture()) ExecuteCommand(kCommandCapture, 0, 0);
      return;
    case kCommandTransform:
    case kCommandPillbox:
    case kCommandRoad:
    case kCommandStore: ExecuteCommand(code, 0, 0); return;
    case kCommandDestroy: {
      std::vector<int> slots, kept;
      CollectUsableArmamentSlots(g, &slots, side, troop, moved ? 0x80 : 0, 0);
      // Each usable slot is tried out from the route's end, and only slots that reach at least one
      // hex are kept, so the menu offers no weapon without a target. BeginDestroy repeats the
      // visit for the slot finally chosen.
      for (int s : slots) {
        NRXCDestroyRangeVisitor visitor(g, side, troop, s, targetCol, targetRow, moved);
        visitor.RunForSlot();
        if (visitor.Count() > 0) kept.push_back(s);
      }
      if (kept.size() >= 2) {
        OpenWeaponMenu(1, kept, kPopupDestroyMenu);
        return;
      }
      // Slot -1 means no weapon reaches anything. BeginDestroy is still called, because some
      // troops can destroy nearby hexes without a weapon slot.
      BeginDestroy(kept.empty() ? -1 : kept[0]);
      return;
    }
    case kCommandJam: {
      const int slot = t->FindSlotKind10(g);
      if (slot < 0) return;
      const NRXCWeapon* w = g.Master().WeaponById(t->weaponId);
      const int range = w ? w->SlotRange(g, slot) : 0;
      // The jamming range is shown only while the question is open. The second visitor run must
      // use the same centre, range and bit as this one, or marks would be left behind on the map.
      NRXCMarkRangeVisitor(g, true, kHexChoice).Run(targetCol, targetRow, range);
      Redraw();
      const int answer = Ask("妨害を行いますか？", "確認", MB_YESNO);
      NRXCMarkRangeVisitor(g, false, kHexChoice).Run(targetCol, targetRow, range);
      Redraw();
      if (answer == IDYES)
        ExecuteCommand(kCommandJam, 0, 0);
      else
        ShowCommandWindow(true);
      return;
    }
    case kCommandRepair:
    case kCommandReinforce: {
      if (code == kCommandRepair)
        NRXCTroopCommandRepair(g, side, troop).CollectTargetHexes(&hexes, targetCol, targetRow);
      else
        NRXCTroopCommandReinforce(g, side, troop).CollectTargetHexes(&hexes, targetCol, targetRow);
      // If the route's end is the only possible target there is nothing to choose, so the command
      // runs without waiting for a click. A single target on another hex still has to be clicked.
      if (hexes.size() == 1 && hexes[0].col == targetCol && hexes[0].row == targetRow) {
        ExecuteCommand(code, targetCol, targetRow);
        return;
      }
      if (hexes.empty()) return;
      inputState = code == kCommandRepair ? kInputRepair : kInputReinforce;
      MarkHexes(hexes, kHexSupportTarget);
      break;
    }
    case kCommandMerge:
      inputState = kInputMerge;
      g.CollectMergeHexes(&hexes, side, troop, targetCol, targetRow);
      MarkHexes(hexes, kHexSupportTarget);
      break;
    case kCommandSplit:
      inputState = kInputSplit;
      g.CollectSplitHexes(&hexes, side, troop, targetCol, targetRow);
      MarkHexes(hexes, kHexSupportTarget);
      break;
    case kCommandLoad: {
      std::vector<uint32_t> carriers;
      g.CollectLoadCandidates(&carriers, side, troop, targetCol, targetRow);
      // A single candidate is boarded at once. Otherwise the popup lists the troops on the hex and
      // those in the building's garrison separately; only troops of the same table that can take
      // this one are listed, and the troop itself is skipped.
      if (carriers.size() == 1) {
        ExecuteCommand(kCommandLoad, TroopRefTable(carriers[0]), static_cast<int>(carriers[0] >> 16));
        return;
      }
      std::vector<uint32_t> main{MakeItem(kItemHeader, 0)}, garrison;
      std::vector<NRXCHexTroopRef> here;
      g.ListHexTroops(targetCol, targetRow, &here);
      for (const NRXCHexTroopRef& r : here) {
        if (r.table != side || r.index == troop) continue;
        if (t->CanLoadInto(g, side, troop, r.table, r.index, -1, -1)) main.push_back(MakeItem(r.table, r.index));
      }
      here.clear();
      g.ListBuildingGarrison(targetCol, targetRow, &here);
      for (const NRXCHexTroopRef& r : here) {
        if (r.table != side || r.index == troop) continue;
        if (t->CanLoadInto(g, side, troop, r.table, r.index, -1, -1)) garrison.push_back(MakeItem(r.table, r.index));
      }
      ClearPopupChoices();
      popupPurpose = kPopupBoard;
      uint32_t choice = 0;
      if (RunPopup(kPopupBoard, main, garrison, &choice))
        OnSelectChoice(ItemCode(choice), ItemValue(choice));
      else
        SetTimer(map_->handle, 1, 200, nullptr);
      return;
    }
    case kCommandAirborne: BeginDropHexChoice(); return;
    case kCommandExchangeArms: {
      g.CollectArmsExchangeHexes(&hexes, side, troop, targetCol, targetRow);
      if (hexes.size() == 1) {
        std::vector<NRXCSourceEntry> partners;
        // The flag tells CollectBoardingTargets whether the partner's hex is another hex (1) or
        // the route's end itself (0). ArmsExchangeAt works it out the same way for a clicked hex.
        const int neighbour = hexes[0].col != targetCol || hexes[0].row != targetRow ? 1 : 0;
        g.CollectBoardingTargets(&partners, side, troop, targetCol, targetRow, hexes[0].col, hexes[0].row, neighbour);
        if (partners.size() == 1) {
          RunArmsExchange(partners[0].table, partners[0].index);
          return;
        }
      }
      inputState = kInputArmsExchange;
      MarkHexes(hexes, kHexChoice);
      break;
    }
    case kCommandBridge: BeginBridge(); return;
    case kCommandSupply: {
      const bool inside = (t->flags & (kTroopCarried | kTroopInBuilding)) != 0;
      // The source hex matters only for a troop in the open and away from a supply building. Then
      // the six neighbours are tested, and those with a negative column are skipped.
      if (!inside && !g.IsSupplyBuildingHex(side, troop, targetCol, targetRow)) {
        for (int d = 0; d < 6; ++d) {
          NRXCHexPoint n;
          g.Map().HexNeighbor(&n, targetCol, targetRow, d);
          if (n.col >= 0 && g.CanSupplyFrom(side, troop, n.col, n.row, targetCol, targetRow)) hexes.push_back(n);
        }
        // Only two or more sources make the player choose. With none or one, the state stays as it
        // was and the command runs at once a few lines below.
        if (hexes.size() >= 2) {
          inputState = kInputSupply;
          MarkHexes(hexes, kHexChoice);
        }
      }
      if (inputState != kInputSupply) ExecuteCommand(kCommandSupply, 0, 0);
      break;
    }
    case kCommandDisband:
      if (ConfirmDisband())
        ExecuteCommand(kCommandDisband, 0, 0);
      else
        ShowCommandWindow(true);
      return;
    case kCommandCivilianPickup:
    case kCommandCivilianRelease:
      inputState = code == kCommandCivilianPickup ? kInputCivilianPickup : kInputCivilianRelease;
      if (code == kCommandCivilianPickup)
        NRXCTroopCommandCivilianPickup(g, side, troop).CollectTargetHexes(&hexes, targetCol, targetRow);
      else
        NRXCTroopCommandCivilianRelease(g, side, troop).CollectTargetHexes(&hexes, targetCol, targetRow);
      MarkHexes(hexes, kHexShowTarget);
      break;
    case kCommandSelfDestruct: {
      // Only one question is asked, and being the last troop on the map outranks a victory
      // condition set on the troop. Treaties and alliances are not checked here, since the target
      // is not known yet; ExecuteCommand does that.
      const bool last = g.CountSideTroopsOnMap(side) == 1;
      const char* question = last ? "自爆攻撃を行います。\n最後の部隊ですがよろしいですか？"
                             : (t->goalMarks & 0x07) ? "自爆攻撃を行います。\n勝敗条件が設定されていますがよろしいですか？"
                                                     : nullptr;
      if (question && Ask(question, "確認", MB_YESNO) != IDYES) {
        ShowCommandWindow(true);
        return;
      }
      inputState = kInputSelfDestruct;
      std::vector<NRXCSourceEntry> targets;
      g.CollectSelfDestructTargets(&targets, side, troop, targetCol, targetRow, 1);
      for (const NRXCSourceEntry& e : targets) {
        const NRXCTroop* target = g.Troops().GetTroop(e.table, e.index);
        if (!target) continue;
        const int ts = SideOfTable(e.table);
        g.SetHexFlag(target->col, target->row,
                     g.IsAllied(ts, side) || g.HasTreaty(ts, side) ? kHexAllyTarget : kHexShowTarget);
      }
      break;
    }
    case kCommandClearLandMines:
    case kCommandSweepSeaMines:
      if (code == kCommandClearLandMines)
        g.CollectLandMineHexes(&hexes, side, targetCol, targetRow, 0);
      else
        g.CollectSeaMineHexes(&hexes, side, targetCol, targetRow, 0);
      // As with repair, mines only on the troop's own end hex need no click. The hex is passed
      // packed into the first argument.
      if (hexes.size() == 1 && hexes[0].col == targetCol && hexes[0].row == targetRow) {
        ExecuteCommand(code, static_cast<int32_t>(PackCommandHex(targetCol, targetRow)), 0);
        return;
      }
      inputState = code == kCommandClearLandMines ? kInputLandMines : kInputSeaMines;
      MarkHexes(hexes, kHexChoice);
      break;
    case kCommandCancel: OnRightClick(); return;
    default: return;
  }
  Redraw();
}

void NRXCMapInput::EndAction() {
  // kCommandNone is not one of the commands run on the troop's own hex, so ExecuteCommand takes
  // the route branch: the troop walks its laid route and does nothing at the end.
  if (Game().gameRunning) ExecuteCommand(kCommandNone, 0, 0);
}

void NRXCMapInput::OpenWeaponMenu(int kind, const std::vector<int>& slots, int purpose) {
  // The old pairs must go before the menu is built, because the menu adds its items through
  // AddPopupChoice and their ids are 40200 plus the index in that list. Leftover pairs would shift
  // the new items' indexes.
  ClearPopupChoices();
  popupPurpose = purpose;
  auto& menu = map_->weaponMenus[kind];
  // TrackPopupMenu is called without TPM_RETURNCMD, so the choice reaches the map window later as
  // WM_COMMAND. The menu object, popupPurpose and the choice list must therefore outlive this
  // call, which is why the menu is stored in the map window. Kind 0 is fire, 1 destroy and 2
  // self-destruct.
  menu = std::make_unique<NRXCWeaponSlotMenu>(slots, kind, [this](int c, int v) { return AddPopupChoice(c, v); });
  const POINT p = Cursor();
  TrackPopupMenu(menu->Handle(), TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, map_->handle, nullptr);
}

// ---- Confirmations ----

bool NRXCMapInput::ConfirmCapture() {
  NRXCGame& g = Game();
  const int side = SideOfTable(ActingSide());
  const NRXCBuilding* b = g.BuildingAt(targetCol, targetRow);
  if (!b) return true;
  std::string question;
  // Owners are side + 1, so 0 is neutral. For another side's building the pact with the owner
  // decides; for a neutral one it is the territory under it that can break a treaty. A building of
  // one's own, or of a side without a pact, asks nothing and returns true.
  if (b->owner != 0 && b->owner - 1 != side) {
    const int owner = b->owner - 1;
    if (g.IsAllied(owner, side))
      question = "同盟国の建物を占領します。\n締結している全ての同盟が破棄されます。よろしいですか？";
    else if (g.HasTreaty(owner, side))
      question = Format("%s の建物へ占領を行います。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(owner)->name);
  } else if (b->owner == 0) {
    const int territory = g.Map().MapCell(targetCol, targetRow)->territory;
    if (territory != 0 && g.HasTreaty(territory - 1, side))
      question = "不戦協定領内で中立建物を占領します。\n不戦協定が破棄されますが、よろしいですか？";
  }
  if (question.empty()) return true;
  if (Ask(question, "占領確認", MB_YESNO) == IDYES) return true;
  // Refusing takes the same way back as a right click, so the caller only has to leave the command
  // unexecuted.
  OnRightClick();
  return false;
}

bool NRXCMapInput::ConfirmDisband() {
  NRXCGame& g = Game();
  const int side = ActingSide(), troop = ActingTroop();
  const NRXCTroop* t = g.Troops().GetTroop(side, troop);
  if (!t) return false;
  bool carriesGoal = false;
  for (int k = 0; k < 8; ++k) {
    int table = side;
    // CarriedTroop gives the index plus 1, so an empty slot becomes -1 and is skipped. It may also
    // change the table, hence the fresh start from the troop's own table for each of the eight
    // slots.
    const int index = t->CarriedTroop(k, &table) - 1;
    const NRXCTroop* c = index >= 0 ? g.Troops().GetTroop(table, index) : nullptr;
    if (c && (c->goalMarks & 0x07)) carriesGoal = true;
  }
  const char* question = "部隊を解散します。\nよろしいですか？";
  // The troop's cargo is counted with it. With three troops on the map, one of them carrying the
  // other two, 3 <= 1 + 2 holds and the last-troop warning appears. The later warnings are reached
  // only if this one does not apply.
  if (g.CountSideTroopsOnMap(side) <= 1 + t->CountCargoDeep(g, side))
    question = "部隊を解散します。\n最後の部隊ですがよろしいですか？";
  else if (t->goalMarks & 0x07)
    question = "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？";
  else if (carriesGoal)
    question = "部隊を解散します。\n勝敗条件が設定された部隊を搭載していますがよろしいですか？";
  return Ask(question, "解散確認", MB_YESNO) == IDYES;
}

void NRXCMapInput::ConfirmAttack(int code, int value) {
  NRXCGame& g = Game();
  // Message boxes and modal windows run their own message loop, so timer 2 could otherwise fire in
  // the middle of the questions below.
  KillTimer(map_->handle, 2);
  const int side = SideOfTable(ActingSide());
  bool treatyAsked = false;
  // Codes below 109 are handled as troop tables. The hex code 250 carries a packed hex instead,
  // column in the low byte and row in the next: value 0x0503 is column 3, row 5.
  if (code < 109) {
    const int ts = SideOfTable(code);
    std::string question;
    if (ts != side && g.IsAllied(ts, side)) {
      question = "同盟国の部隊へ攻撃を行います。\n締結している全ての同盟が破棄されます。よろしいですか？";
    } else if (ts != side && g.HasTreaty(ts, side)) {
      question = Format("%s の部隊へ攻撃を行います。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(ts)->name);
      treatyAsked = true;
    }
    // A refusal leaves the input state and the marks alone, so the player can click another
    // target.
    if (!question.empty() && Ask(question, "攻撃確認", MB_YESNO) != IDYES) return;
  } else if (code == kItemHex && !treatyAsked) {
    const int col = value & 0xFF, row = (value >> 8) & 0xFF;
    const int territory = g.Map().IsOnMap(col, row) ? g.Map().MapCell(col, row)->territory : 0;
    if (territory != 0 && g.HasTreaty(territory - 1, side) &&
        Ask(Format("%s陣営領へ攻撃を行います。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(territory - 1)->name),
            "確認", MB_YESNO) != IDYES)
      return;
  }
  if (code < kItemBuilding) map_input_view::ShowTroop(g, code, value);
  const int moved = Moved() ? 1 : 0;
  // The forecast works on a local pair. It is copied into the game's pair only after the weapon
  // window is confirmed, so a cancelled window leaves the game's pair untouched. The attacker is
  // placed at the route's end, not at the hex where it stands now.
  NRXCCombatPair pair(&g);
  pair.SetAttacker(ActingSide(), ActingTroop(), targetCol, targetRow, moved);
  if (code == kItemHex)
    pair.SetDefenderHex(value & 0xFF, (value >> 8) & 0xFF);
  else
    pair.SetDefender(code, value);
  pair.Prepare();
  pair.Forecast();
  const int confirmed = map_->Host().RunAttackArms(map_, pair, moved);
  if (!confirmed) return;
  g.CombatPair() = pair;
  // The target travels as an item word, code low and value high, and the attacker's weapon slot is
  // read from the pair after the window has closed.
  ExecuteCommand(kCommandAttack, static_cast<int32_t>(MakeItem(code, value)), pair.entry[0].slot);
}

// Checks the land, then the building, then the ground troop on the hex. Each yes breaks the pact
// at once, before the next check, and the two flags keep the same kind of question from coming
// twice for one shot. Works for troops and for buildings, hence BuildingActorSide.
void NRXCMapInput::ConfirmFire(int col, int row) {
  NRXCGame& g = Game();
  const int s = BuildingActorSide();
  bool treatyAsked = false, allianceAsked = false;
  const int territory = g.Map().MapCell(col, row)->territory;
  // Territory is stored as side + 1 with 0 for no one, so both the zero test and the test against
  // one's own side must come before the treaty lookup.
  if (territory != 0 && territory - 1 != s && g.HasTreaty(territory - 1, s)) {
    if (Ask(Format("%s陣営領へ攻撃を行います。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(territory - 1)->name),
            "確認", MB_YESNO) != IDYES) {
      OnRightClick();
      return;
    }
    g.BreakTreaty(s, territory - 1);
    treatyAsked = true;
  }
  const NRXCBuilding* b = g.BuildingAt(col, row);
  if (b && b->owner != 0 && b->owner - 1 != s) {
    const int owner = b->owner - 1;
    if (g.IsAllied(owner, s)) {
      if (Ask("同盟国の建物があります。\n射撃をおこなうと同盟が破棄されますがよろしいですか？", "確認", MB_YESNO) != IDYES) {
        OnRightClick();
        return;
      }
      g.BreakAlliance(s);
      allianceAsked = true;
    } else if (!treatyAsked && g.HasTreaty(owner, s)) {
      if (Ask(Format("%s の建物へ攻撃を行います。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(owner)->name), "確認",
              MB_YESNO) != IDYES) {
        OnRightClick();
        return;
      }
      g.BreakTreaty(s, owner);
      treatyAsked = true;
    }
  }
  NRXCHexTroopRef ref;
  if (g.GetHexTroop(col, row, kLayerGround, &ref) && ref.side != s) {
    const NRXCTroop* t = g.Troops().GetTroop(ref.table, ref.index);
    const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
    // Only a troop whose weapon also belongs to the ground layer brings up the question; another
    // troop found on that layer is passed over.
    if (w && w->Layer() == kLayerGround) {
      if (g.IsAllied(ref.side, s) && !allianceAsked) {
        if (Ask("同盟国の部隊へ攻撃を行います。\n締結している全ての同盟が破棄されます。よろしいですか？", "確認", MB_YESNO) !=
            IDYES)
          return;
        g.BreakAlliance(s);
      } else if (g.HasTreaty(ref.side, s) && !treatyAsked) {
        if (Ask(Format("%s の部隊へ攻撃を行います。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(ref.side)->name),
                "確認", MB_YESNO) != IDYES)
          return;
        g.BreakTreaty(s, ref.side);
      }
    }
  }
  g.ClearHexFlagAll(kMarks);
  Redraw();
  // A building has neither troop nor route, so it skips ExecuteCommand. For a troop the second
  // argument holds the slot in the high and the launched weapon in the low 16 bits: slot 2 with
  // weapon 35 gives 131107.
  if (ActingSide() == kItemBuilding)
    ExecuteBuildingFire(kCommandFire, col, row);
  else
    ExecuteCommand(kCommandFire, static_cast<int32_t>(PackCommandHex(col, row)), (chosenFireSlot << 16) | chosenWeaponWord);
}

// Asks at most one question, and unlike ConfirmFire breaks no pact itself. The building's owner is
// tested before the land, so a hostile third side's building on treaty land asks nothing.
void NRXCMapInput::ConfirmDestroy(int col, int row) {
  NRXCGame& g = Game();
  const int s = SideOfTable(ActingSide());
  const NRXCBuilding* b = g.BuildingAt(col, row);
  const int territory = g.Map().MapCell(col, row)->territory;
  const bool treatyLand = territory != 0 && territory - 1 != s && g.HasTreaty(territory - 1, s);
  std::string question;
  if (b && b->owner != 0 && b->owner - 1 != s && g.IsAllied(b->owner - 1, s)) {
    question = "同盟国の建物を破壊します。\n締結している全ての同盟が破棄されます。よろしいですか？";
  } else if (b && b->owner != 0 && b->owner - 1 != s && g.HasTreaty(b->owner - 1, s)) {
    question = Format("%s の建物を破壊します。\n不戦協定が破棄されますが、よろしいですか？", g.GetSide(b->owner - 1)->name);
  } else if (b && b->owner == 0 && treatyLand) {
    question = "不戦協定領内で中立建物を破壊します。\n不戦協定が破棄されますが、よろしいですか？";
  } else if (!b && treatyLand) {
    const NRXCLandType* land = g.EffectiveLandType(col, row);
    const bool road = g.Map().MapCell(col, row)->roadMask != 0;
    // A road on the hex is named in the question before the land type; if neither is known the
    // name stays empty.
    question = Format("不戦協定領内で%sを破壊します。\n不戦協定が破棄されますが、よろしいですか？",
                      road ? "道路" : land ? land->name : "");
  }
  if (!question.empty() && Ask(question, "破壊確認", MB_YESNO) != IDYES) {
    OnRightClick();
    return;
  }
  // chosenWeaponWord holds the armament slot here, or -1 for no weapon. After BeginFire the same
  // field holds a weapon number instead.
  ExecuteCommand(kCommandDestroy, static_cast<int32_t>(PackCommandHex(col, row)), chosenWeaponWord);
}

// ---- Target marking ----

void NRXCMapInput::BeginFire(int slot) {
  NRXCGame& g = Game();
  const NRXCTroop* t = g.Troops().GetTroop(ActingSide(), ActingTroop());
  const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || slot < 0 || slot >= 5) return;
  const NRXCArmament* arm = g.Master().ArmamentById(w->slots[slot].armamentId);
  // Fire needs both values later: the launched weapon decides the reachable hexes and the slot
  // says which armament is spent on it, so both are kept until ConfirmFire packs them together.
  chosenWeaponWord = arm ? arm->launchedWeapon : 0;
  chosenFireSlot = slot;
  inputState = kInputFire;
  NRXCMissileTargetVisitor visitor(g, SideOfTable(ActingSide()), chosenWeaponWord, targetCol, targetRow, 1, true);
  // Must be set before the run. A troop's search starts at radius 2, while BeginBuildingFire
  // starts it at 1.
  visitor.minRadius = 2;
  visitor.RunFromLaunch();
  Redraw();
}

void NRXCMapInput::BeginDestroy(int slot) {
  NRXCGame& g = Game();
  const int side = ActingSide(), troop = ActingTroop();
  const NRXCTroop* t = g.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return;
  // Stored before anything is marked, because ConfirmDestroy reads it and can be called from
  // within this method.
  chosenWeaponWord = slot;
  const int moved = Moved() ? 1 : 0;
  std::vector<NRXCHexPoint> candidates;
  if (slot >= 0) {
    NRXCDestroyRangeVisitor visitor(g, side, troop, slot, targetCol, targetRow, moved);
    visitor.RunForSlot();
    for (const NRXCHexVisitResult& r : visitor.Results()) candidates.push_back({r.col, r.row});
  }
  // Weapons with one of these attribute bits can also destroy hexes through the command's own
  // list, without an armament. Those hexes are added to the slot's results without duplicates; if
  // the troop's end hex is the only candidate, the confirmation comes at once.
  if (w->attributes & 0x11) {
    std::vector<NRXCHexPoint> near;
    NRXCTroopCommandDestroy(g, side, troop).CollectTargetHexes(&near, targetCol, targetRow);
    if (candidates.empty() && near.size() == 1 && near[0].col == targetCol && near[0].row == targetRow) {
      ConfirmDestroy(targetCol, targetRow);
      return;
    }
    for (const NRXCHexPoint& p : near)
      if (std::find(candidates.begin(), candidates.end(), p) == candidates.end()) candidates.push_back(p);
  }
  if (candidates.empty()) return;
  inputState = kInputDestroy;
  MarkHexes(candidates, kHexShowTarget);
  Redraw();
}

void NRXCMapInput::ChooseSelfDestructWeapon(int table, int index) {
  NRXCGame& g = Game();
  const NRXCTroop* t = g.Troops().GetTroop(ActingSide(), ActingTroop());
  const NRXCTroop* target = g.Troops().GetTroop(table, index);
  if (!t || !target) return;
  std::vector<int> slots, usable;
  t->CollectSlotsKind12(g, &slots);
  const NRXCWeapon* w = g.Master().WeaponById(t->weaponId);
  // Only weapons that can hurt the target's class are offered.
  const NRXCWeapon* tw = g.Master().WeaponById(target->weaponId);
  // A target without a known weapon gets class -1, which makes every slot unusable. If no slot
  // remains nothing happens and the input state stays, so another hex can be clicked.
  const int targetClass = tw ? tw->TargetClass() : -1;
  for (int s : slots)
    if (w && g.Master().ArmamentById(w->slots[s].armamentId) && targetClass >= 0 && w->SlotAttackValue(g, s, targetClass) > 0)
      usable.push_back(s);
  if (usable.size() == 1) {
    ExecuteCommand(kCommandSelfDestruct, static_cast<int32_t>(MakeItem(table, index)), usable[0]);
  } else if (usable.size() > 1) {
    // The menu's choice arrives after this method has returned, so the target is kept in a field
    // until then.
    selfDestructTarget[0] = table;
    selfDestructTarget[1] = index;
    OpenWeaponMenu(2, usable, kPopupSelfDestructMenu);
  }
}

void NRXCMapInput::RunArmsExchange(int code, int value) {
  NRXCGame& g = Game();
  const int side = ActingSide(), troop = ActingTroop();
  // The troop list is switched off while the exchange window is open and must be switched on again
  // on every way out, so it is done before the result is looked at.
  map_input_view::EnableTroopList(g, 0);
  int pack = 0;
  bool ok = false;
  {
    // The window keeps the map's input off while it is open and puts back
    // what it found.
    NRXCArmChangeWindow arms(map_, g, side, troop, -1);
    arms.DoModal();
    ok = arms.result == 1;
    pack = arms.SelectedPack();
  }
  map_input_view::EnableTroopList(g, 1);
  // The troop is looked up again after the modal window, and the game must still be running.
  // Choosing the pack already fitted counts as no exchange.
  const NRXCTroop* t = g.Troops().GetTroop(side, troop);
  if (ok && g.gameRunning && t && pack != t->pack) {
    // The same price the rules charge, so a refusal comes before the walk.
    const int64_t price = g.PackChangePrice(side, troop, pack);
    // Partners in tables 0 to 7 are not checked for funds. With another partner, a price of 500
    // and funds of 499 lead to the warning, and then back to the command window as after a cancel.
    if (code < 8 || int64_t{g.GetSide(SideOfTable(side))->funds} >= price) {
      ExecuteCommand(kCommandExchangeArms, pack, static_cast<int32_t>(MakeItem(code, value)));
      return;
    }
    Ask("軍資金が不足しています。", "警告", MB_OK);
  }
  if (g.gameRunning) {
    g.ClearHexFlagAll(kMarks);
    Redraw();
    ShowCommandWindow(true);
  }
}

void NRXCMapInput::ArmsExchangeAt(int col, int row) {
  NRXCGame& g = Game();
  std::vector<NRXCSourceEntry> partners;
  const int neighbour = col != targetCol || row != targetRow ? 1 : 0;
  g.CollectBoardingTargets(&partners, ActingSide(), ActingTroop(), targetCol, targetRow, col, row, neighbour);
  if (partners.size() == 1) {
    RunArmsExchange(partners[0].table, partners[0].index);
  } else if (partners.size() > 1) {
    std::vector<uint32_t> items;
    for (const NRXCSourceEntry& e : partners) items.push_back(MakeItem(e.table, e.index));
    ClearPopupChoices();
    popupPurpose = kPopupArmsPartner;
    uint32_t choice = 0;
    if (RunPopup(kPopupArmsPartner, items, {}, &choice)) OnSelectChoice(ItemCode(choice), ItemValue(choice));
  }
}

void NRXCMapInput::SelfDestructAt(int col, int row) {
  NRXCGame& g = Game();
  std::vector<NRXCSourceEntry> targets;
  g.CollectSelfDestructTargets(&targets, ActingSide(), ActingTroop(), col, row, 0);
  if (targets.size() == 1) {
    ChooseSelfDestructWeapon(targets[0].table, targets[0].index);
  } else if (targets.size() > 1) {
    std::vector<uint32_t> items;
    const int first = targets[0].table;
    // The heading is chosen from the first target alone: 1 for a building or kind 7, 2 for troops.
    items.push_back(MakeItem(kItemHeader, first == kItemBuilding || first == kItemKind7 ? 1 : 2));
    for (const NRXCSourceEntry& e : targets) items.push_back(MakeItem(e.table, e.index));
    ClearPopupChoices();
    popupPurpose = kPopupSelfDestructTarget;
    uint32_t choice = 0;
    if (RunPopup(kPopupSelfDestructTarget, items, {}, &choice)) OnSelectChoice(ItemCode(choice), ItemValue(choice));
  }
}

void NRXCMapInput::BeginBridge() {
  std::vector<NRXCHexPoint> hexes;
  NRXCTroopCommandBridge(Game(), ActingSide(), ActingTroop()).CollectTargetHexes(&hexes, targetCol, targetRow);
  inputState = kInputBridgeFirst;
  MarkHexes(hexes, kHexChoice);
  Redraw();
}

void NRXCMapInput::BridgeFirstHex(int col, int row) {
  NRXCGame& g = Game();
  std::vector<NRXCHexPoint> far;
  NRXCTroopCommandBridge(g, ActingSide(), ActingTroop()).CollectFarSideHexes(&far, targetCol, targetRow, col, row);
  // Without a far side the bridge needs only this hex, and -1 as second argument says so.
  // Otherwise the first hex is remembered and the old marks are cleared, so that only the far-side
  // hexes stay marked for the second click.
  if (far.empty()) {
    ExecuteCommand(kCommandBridge, static_cast<int32_t>(PackCommandHex(col, row)), -1);
    return;
  }
  inputState = kInputBridgeSecond;
  bridgeStartCol = col;
  bridgeStartRow = row;
  g.ClearHexFlagAll(kMarks);
  MarkHexes(far, kHexChoice);
  Redraw();
}

void NRXCMapInput::BeginDropHexChoice() {
  std::vector<NRXCHexPoint> hexes;
  Game().CollectDropHexes(&hexes, ActingSide(), ActingTroop(), targetCol, targetRow);
  inputState = kInputDropHex;
  MarkHexes(hexes, kHexChoice);
  Redraw();
}

// ---- Building fire ----

bool NRXCMapInput::BeginBuildingFire(int building) {
  NRXCGame& g = Game();
  if (building < 0 || building >= g.GetBuildingCount()) return false;
  const NRXCBuilding& b = *g.GetBuilding(building);
  // The checks run from cheap to costly, and the building action begins only when the visitor has
  // accepted a hex. Until then no input state changes, so each refusal can simply return false.
  if (b.reload > 0) {
    char text[128];
    std::snprintf(text, sizeof text, "射撃可能まで、後 %d ターン必要です。", b.reload);
    Ask(text, "報告", MB_OK);
    return false;
  }
  // A neutral building has no side to be hostile to, so it skips this check.
  if (b.owner != 0 && g.HexHasHostileTroop(b.col, b.row, b.owner - 1)) {
    Ask("敵部隊が存在しているため、射撃不可能です。", "報告", MB_OK);
    return false;
  }
  // The weapon reference is stored plus 1, hence the subtraction.
  NRXCMissileTargetVisitor visitor(g, g.Progress().currentSide, b.GetWeaponRef() - 1, b.col, b.row, 1, true);
  visitor.minRadius = 1;
  visitor.RunFromLaunch();
  if (visitor.accepted > 0) {
    g.BeginBuildingAction(building);
    inputState = kInputBuildingFire;
    Redraw();
    return true;
  }
  Ask("射撃可能な地点がありません。", "報告", MB_OK);
  return false;
}

// Takes the place of ExecuteCommand for buildings: no troop moves and no route is walked, so the
// missile is launched, the building action is closed and the input goes idle. The command code is
// not used.
void NRXCMapInput::ExecuteBuildingFire(int, int col, int row) {
  NRXCGame& g = Game();
  actorSelected = false;
  g.LaunchBuildingMissile(col, row);
  g.EndBuildingAction();
  inputState = kInputIdle;
}

// ---- Execution ----

void NRXCMapInput::ExecuteCommand(int code, int32_t a, int32_t b) {
  NRXCGame& g = Game();
  // Pacts are checked here because ChooseSelfDestructWeapon picks only a weapon and asks nothing.
  // It has to come before the command window is closed, since a refusal still goes back by way of
  // OnRightClick.
  if (code == kCommandSelfDestruct) {
    int ts = a & 0xFFFF;
    // Turns a missile table into its side. The name is fetched only for sides 0 to 7, so GetSide
    // is not called with a building's code.
    if (ts > 99) ts -= kMissileTableBase;
    const int s = SideOfTable(ActingSide());
    const char* name = ts >= 0 && ts < 8 ? g.GetSide(ts)->name : "";
    std::string question;
    if (ts != s && g.HasTreaty(ts, s))
      question = Format("%s の部隊へ自爆攻撃を行います。\n不戦協定が破棄されますが、よろしいですか？", name);
    else if (ts != s && g.IsAllied(ts, s))
      question = Format("%s の部隊へ自爆攻撃を行います。\n締結している全ての同盟が破棄されますが、よろしいですか？", name);
    if (!question.empty() && Ask(question, "攻撃確認", MB_YESNO) != IDYES) {
      OnRightClick();
      return;
    }
  }
  CloseCommandWindow();
  actorSelected = false;
  const int side = ActingSide(), troop = ActingTroop();
  NRXCTroop* t = g.Troops().GetTroop(side, troop);
  if (!t) return;
  // An order given by hand replaces the troop's automatic-move setting.
  if (t->autoMoveSet) t->ClearAutoMove();
  // Read before the command runs, because running it may move the troop.
  const bool moved = Moved();
  // Transform, supply and disband run on the hex where the troop stands, whatever route was laid.
  // Fire and arms exchange do so only if the troop has not moved; all other commands walk the
  // route first.
  const bool ownHex = code == kCommandTransform || code == kCommandSupply || code == kCommandDisband ||
                      ((code == kCommandFire || code == kCommandExchangeArms) && !moved);
  // Set only around the execution, so that the rules can tell the player's own command from
  // others. An early return added between here and the reset would leave it on.
  g.Commands().playerCommand = 1;
  if (ownHex) {
    ExecuteTroopCommand(g, {NRXCHexPoint{t->col, t->row}}, t->col, t->row, code, a, b, 1);
  } else {
    ExecuteRoute(code, a, b, false);
  }
  g.Commands().playerCommand = 0;
  inputState = kInputIdle;
  g.EndTroopAction(code);
  SelectionNotice(false);
  Redraw();
}

void NRXCMapInput::ExecuteRoute(int code, int32_t a, int32_t b, bool) {
  NRXCGame& g = Game();
  const NRXCTroop* t = g.Troops().GetTroop(ActingSide(), ActingTroop());
  if (!t) return;
  int endCol = targetCol, endRow = targetRow;
  // A negative target column means no route end was chosen, so the troop's own hex is the end.
  if (endCol < 0) endCol = t->col, endRow = t->row;
  std::vector<NRXCHexPoint> route;
  // A fixed drop hex is reached directly, so the route is that single hex without any cells
  // between.
  if (dropHexFixed) {
    route.push_back({endCol, endRow});
  } else {
    route = g.routeCells;
    const NRXCHexPoint last = route.empty() ? NRXCHexPoint{t->col, t->row} : route.back();
    // Completes a copy of the route, not the game's own list. If the laid cells stop at (5,3) and
    // the target is (7,3), the rest is collected; if they already end on the target nothing is
    // added. An empty route is measured from the troop's hex.
    if (!(last.col == endCol && last.row == endRow)) g.CollectRouteTo(&route, endCol, endRow);
  }
  if (!route.empty()) {
    g.ClearHexFlag(route.back().col, route.back().row, kHexShowHead);
    if (NRXCMapCellBits* bits = g.GetMapCellBits()) bits->Set(route.back().col, route.back().row);
  }
  // Done before the execution, so that what happens at the route's end can be seen; the view stays
  // where it is if that hex is already visible.
  if (!map_->IsHexInView(endCol, endRow)) map_->CentreOn(endCol, endRow, false);
  ExecuteTroopCommand(g, route, endCol, endRow, code, a, b, 1);
}
