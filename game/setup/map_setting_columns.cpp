// The side columns of the map settings dialog: four sides at a time, on one
// or two tabs, each column editing one side record. Participation,
// alliances, treaties and the civilians of sides not shown go to the
// records at once; a shown column's other values when its tab is left or
// OK is pressed.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/mci.h"
#include "game/setup/map_setting_dialog.h"
#include "game/setup/music_preview_host.h"
#include "game/state/master/game_sound.h"
#include "game/state/mbcs_text.h"
#include "game/state/game.h"
#include "game/state/sides/side_colors.h"
#include "game/state/state_constants.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels
// RuleOption number that switches on the per-side production limit. While the option is 0, that
// field stays disabled and SideProblem doesn't check its value.
constexpr int kProductionLimitRule = 50;
// Product type ids from 150 to 249 are matched by name as well as by id, because a side holds its
// own copy of the record, which can differ from the master entry now under that id.
constexpr int kOwnProductTypeFirst = 150, kOwnProductTypeEnd = 250;
// Ratio presets are listed from two id ranges, 0 to 3 and 100 to 119. UpdateRatioEdits compares
// with the start of the second range to decide whether the three shares can be typed.
constexpr int kOwnRatioFirst = 100, kOwnRatioEnd = 120, kStandardRatios = 4;
// Music numbers share one byte per side: anthems take 0 to 49 and background pieces start at 50,
// so background piece 3 is stored as 53.
constexpr int kFirstBgm = 50;
constexpr const char* kCaution = "注意";
// Rows of a column's labels (their ids are the label base + 12 c + row).
enum LabelRow { kJoinRow, kNameRow, kTypeRow, kFundsRow, kCapRow, kTroopRow, kMusicRow, kPolicyRow, kRatioRow,
                // kLabelRows must stay 12, the stride used in the label ids; a thirteenth row
                // would take the first label id of the next column. The music row has no label,
                // since the BGM button stands in its place, and ShowColumn skips the gap.
                kAllianceRow, kTreatyRow, kProductionRow, kLabelRows };

// Gives null when the data object is absent or of another class. Entry points test for that;
// helpers such as FillMusic and CurrentBlocs use the result unchecked, so their callers must have
// tested it.
NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }
// Mask bit of a side, valid for 0 to 7: side 3 gives 0x08. The alliance, treaty and civilian masks
// all use this layout.
uint8_t Bit(int side) { return uint8_t(1u << side); }
// Columns start 158 pixels apart and their boxes are 150 wide, so 8 pixels remain between them: 8,
// 166, 324, 482.
int ColumnX(int c) { return 8 + 158 * c; }

}  // namespace

// Simple mode leaves out the ratio, production limit, treaty and civilian controls, so code
// touching those must either ask this first or accept a null window. Without a game the answer is
// false.
bool NRXCMapSettingDialog::SimpleMode() const {
  NRXCGame* game = Game();
  return game && game->Master().simpleMode == 1;
}

bool NRXCMapSettingDialog::Checked(int id) const { return IsDlgButtonChecked(handle, id) == BST_CHECKED; }

void NRXCMapSettingDialog::Check(int id, bool on) { CheckDlgButton(handle, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Returns the number attached to the selected list entry, not its position. An empty selection
// gives a negative index, and then the caller's own "none" value comes back.
unsigned NRXCMapSettingDialog::SelectedData(int id, unsigned none) const {
  HWND box = GetDlgItem(handle, id);
  const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  return at < 0 ? none : unsigned(SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0));
}

// Maps a column to a side through slots_, where the second tab's entries follow the first's: with
// four columns, column 2 on tab 1 reads slot 6. A column or tab out of range gives -1, which
// callers treat as an empty column.
int NRXCMapSettingDialog::SideAtColumn(int column, bool otherTab) const {
  const int tab = otherTab ? 1 - tab_ : tab_;
  if (column < 0 || column >= kColumns || tab < 0 || tab > 1) return -1;
  return slots_[size_t(tab * kColumns + column)];
}

// The reverse lookup of SideAtColumn. A result of -1 means the side isn't on that tab, which tells
// the bloc code to use its record instead of check boxes. The side >= 0 test keeps -1 from
// matching an empty column.
int NRXCMapSettingDialog::ColumnOfSide(int side, bool otherTab) const {
  for (int c = 0; c < kColumns; ++c)
    if (side >= 0 && SideAtColumn(c, otherTab) == side) return c;
  return -1;
}

// Judges by savedSides_, not by the live record. A side the player has just set to "不参戦" therefore
// stays editable here and can be brought back in. Accepts -1 and answers false.
bool NRXCMapSettingDialog::EditableInSnapshot(int side) const {
  return side >= 0 && side < 8 && savedSides_[size_t(side)].controller != 0 && savedSides_[size_t(side)].inPlay == 1;
}

// Creates the controls of all columns once, without values; FillColumn later loads them and hides
// columns without a side. A control's id is its base plus the column, except labels (12 per
// column) and the alliance and treaty boxes (8 per column).
void NRXCMapSettingDialog::BuildColumns() {
  NRXCGame* game = Game();
  HFONT text = game ? game->GetFont(kTextFont) : nullptr;
  const bool simple = SimpleMode();
  // Simple mode has no ratio block, so the alliance rows move up by 80 pixels, from y 445 to 365,
  // just below the policy list at 343.
  const int low = simple ? -80 : 0;  // the rows from the alliances down
  for (int c = 0; c < kColumns; ++c) {
    const int x = ColumnX(c);
    // The 3 added to y centres a 12 pixel text beside an 18 pixel field. The alliance and treaty
    // labels pass y - 3 to cancel it, because their check boxes are only 12 high.
    auto label = [&](int row, const char* caption, int lx, int y, int w) {
      MakeDialogControl(handle, "Static", caption, SS_LEFT, lx, y + 3, w, 12, kColumnLabelId + 12 * c + row, text);
    };
    auto edit = [&](int id, int cx, int y, int w, int digits, DWORD style) {
      HWND e = MakeDialogControl(handle, "Edit", "", style | WS_BORDER | WS_TABSTOP, cx, y, w, 18, id + c, text);
      SendMessageA(e, EM_LIMITTEXT, WPARAM(digits), 0);
    };
    // The height of 200 includes the opened list. No sort style is set, so entries keep the order
    // in which they are added; the policy list depends on that, because its position is itself the
    // stored value.
    auto combo = [&](int id, int y) {
      MakeDialogControl(handle, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x + 30, y, 114, 200, id + c,
                        text);
    };
    MakeDialogControl(handle, "Button", "", BS_GROUPBOX, x, 190, 150, simple ? 289 : 325, kColumnBoxId + c, text);
    label(kJoinRow, "参戦", x + 4, 203, 26);
    combo(kJoinId, 203);
    label(kNameRow, "陣営", x + 4, 223, 26);
    edit(kSideNameId, x + 30, 223, 114, 16, ES_AUTOHSCROLL);
    label(kTypeRow, "ﾀｲﾌﾟ", x + 4, 243, 26);
    combo(kProductTypeId, 243);
    label(kFundsRow, "資金", x + 4, 263, 26);
    edit(kFundsId, x + 30, 263, 114, 8, ES_NUMBER | ES_RIGHT);
    label(kCapRow, "上限", x + 4, 283, 26);
    edit(kFundsCapId, x + 30, 283, 114, 8, ES_NUMBER | ES_RIGHT);
    label(kTroopRow, "部隊", x + 4, 303, 26);
    edit(kTroopLimitId, x + 30, 303, simple ? 114 : 40, 3, ES_NUMBER | ES_RIGHT);
    if (!simple) {
      label(kProductionRow, "生産", x + 78, 303, 26);
      edit(kProductionLimitId, x + 104, 303, 40, 3, ES_NUMBER | ES_RIGHT);
    }
    MakeDialogControl(handle, "Button", "BGM", BS_PUSHBUTTON | WS_TABSTOP, x + 2, 323, 28, 20, kMusicButtonId + c, text);
    combo(kMusicId, 323);
    label(kPolicyRow, "行動", x + 4, 343, 26);
    combo(kPolicyId, 343);
    if (!simple) {
      label(kRatioRow, "比率", x + 4, 363, 26);
      combo(kRatioId, 363);
      const char* shares[3] = {"空", "陸", "海"};
      const int labels[3] = {kAirLabelId, kLandLabelId, kSeaLabelId}, edits[3] = {kAirId, kLandId, kSeaId};
      for (int i = 0; i < 3; ++i) {
        MakeDialogControl(handle, "Static", shares[i], SS_LEFT, x + 30, 386 + 20 * i, 16, 12, labels[i] + c, text);
        edit(edits[i], x + 50, 383 + 20 * i, 40, 3, ES_NUMBER | ES_RIGHT);
      }
      MakeDialogControl(handle, "Static", "", SS_LEFT, x + 96, 427, 48, 12, kRatioTotalId + c, text);
    }
    label(kAllianceRow, "同盟", x + 4, 445 + low - 3, 26);
    // Two rows of four boxes, one per side: side 5 goes to the second row, second place. The id 8
    // * c + k is taken apart again in OnColumnCommand, so column 2 and side 5 give offset 21,
    // which yields 21 / 8 = 2 and 21 % 8 = 5.
    for (int k = 0; k < 8; ++k) {
      const char initial[2] = {SideColorName(k)[0], 0};
      MakeDialogControl(handle, "Button", initial, BS_AUTOCHECKBOX | WS_TABSTOP, x + 30 + 29 * (k % 4),
                        445 + low + 12 * (k / 4), 29, 12, kAllianceId + 8 * c + k, text);
    }
    if (simple) continue;
    MakeDialogControl(handle, "Button", "民間人", BS_AUTOCHECKBOX | WS_TABSTOP, x + 30, 469, 54, 12, kCivilianId + c, text);
    label(kTreatyRow, "協定", x + 4, 483 - 3, 26);
    for (int k = 0; k < 8; ++k) {
      const char initial[2] = {SideColorName(k)[0], 0};
      MakeDialogControl(handle, "Button", initial, BS_AUTOCHECKBOX | WS_TABSTOP, x + 30 + 29 * (k % 4),
                        483 + 12 * (k / 4), 29, 12, kTreatyId + 8 * c + k, text);
    }
  }
}

// Each window is looked up and skipped if absent, so the same id list serves simple mode, where
// several of these controls are never created.
void NRXCMapSettingDialog::ShowColumn(int column, bool show) {
  const int how = show ? SW_SHOW : SW_HIDE;
  auto set = [&](int id) {
    if (HWND w = GetDlgItem(handle, id)) ShowWindow(w, how);
  };
  set(kColumnBoxId + column);
  for (int row = 0; row < kLabelRows; ++row) set(kColumnLabelId + 12 * column + row);
  for (int id : {kJoinId, kSideNameId, kProductTypeId, kFundsId, kFundsCapId, kTroopLimitId, kProductionLimitId, kMusicId,
                 kPolicyId, kCivilianId, kAirLabelId, kLandLabelId, kSeaLabelId, kAirId, kLandId, kSeaId, kRatioId,
                 kRatioTotalId, kMusicButtonId})
    set(id + column);
  for (int k = 0; k < 8; ++k) {
    set(kAllianceId + 8 * column + k);
    set(kTreatyId + 8 * column + k);
  }
}

// Rebuilds the list from the master data and selects the side's current music while adding. If
// that number is no longer listed, the first entry is selected, and StoreColumns will then write
// that entry's number to the side.
void NRXCMapSettingDialog::FillMusic(int column, int side) {
  NRXCGame* game = Game();
  HWND box = GetDlgItem(handle, kMusicId + column);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  const NRXCMasterData& master = game->Master();
  // Names and waves are separate lists; only an anthem that has both is offered.
  const size_t anthems = std::min(master.anthemNames.size(), master.anthemWaves.size());
  auto add = [&](const std::string& name, unsigned data) {
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    if (data == game->GetSide(side)->anthem) SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
  };
  // Anthems past number 49 are dropped, since their numbers would run into the background pieces.
  for (size_t i = 0; i < anthems && i < size_t(kFirstBgm); ++i) add(master.anthemNames[i], unsigned(i));
  // The number must fit the byte in the side record, so at most 206 background pieces are listed,
  // 50 to 255.
  for (size_t i = 0; i < master.bgmNames.size() && kFirstBgm + i < 256; ++i)
    add(master.bgmNames[i], unsigned(kFirstBgm + i));
  if (SendMessageA(box, CB_GETCURSEL, 0, 0) < 0) SendMessageA(box, CB_SETCURSEL, 0, 0);
}

// Lists the non-empty master types and selects the one the side uses. When none matches, the
// side's own copy is put on top under kKeepProductType, and StoreColumns then leaves the copy
// untouched instead of replacing it.
void NRXCMapSettingDialog::FillProductTypes(int column, int side) {
  NRXCGame* game = Game();
  HWND box = GetDlgItem(handle, kProductTypeId + column);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  const NRXCSide& s = *game->GetSide(side);
  const NRXCProductType& copy = *game->GetSideProductType(side);
  for (int id = 0; id < kOwnProductTypeEnd; ++id) {
    const NRXCProductType* type = game->Master().GetProductType(id);
    if (!type || type->IsEmpty()) continue;
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type->name));
    SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
    // Below 150 the id is enough. From 150 on the names must agree too: a side with id 160 whose
    // copy is named differently from master entry 160 isn't matched.
    const bool same = id == s.productTypeId &&
                      (id < kOwnProductTypeFirst || std::strncmp(type->name, copy.name, sizeof copy.name) == 0);
    if (same) SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
  }
  if (SendMessageA(box, CB_GETCURSEL, 0, 0) >= 0) return;
  // One byte longer than the record's field and zeroed, so that a name filling the whole field
  // still ends in a null.
  char name[sizeof copy.name + 1] = {};
  std::memcpy(name, copy.name, sizeof copy.name);
  SendMessageA(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendMessageA(box, CB_SETITEMDATA, 0, LPARAM(kKeepProductType));
  SendMessageA(box, CB_SETCURSEL, 0, 0);
}

void NRXCMapSettingDialog::FillRatios(int column, int side) {
  NRXCGame* game = Game();
  const NRXCSide& s = *game->GetSide(side);
  // Setting an edit's text sends EN_UPDATE at once, which would recompute the total while only
  // some of the shares are written. The flag makes OnColumnCommand ignore these; FillColumn
  // updates the total afterwards.
  writingRatios_ = true;
  SetDlgItemInt(handle, kAirId + column, s.airShare, FALSE);
  SetDlgItemInt(handle, kLandId + column, s.landShare, FALSE);
  SetDlgItemInt(handle, kSeaId + column, s.seaShare, FALSE);
  writingRatios_ = false;
  HWND box = GetDlgItem(handle, kRatioId + column);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  auto add = [&](const char* name, unsigned data) {
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    if (data == s.productionRatioSet) SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
  };
  add("カスタム", kCustomRatio);
  auto addDefs = [&](int first, int end) {
    for (int id = first; id < end; ++id)
      if (const NRXCProductDef* def = game->Master().FindProductDef(id); def && !def->name.empty()) add(def->name.c_str(), unsigned(id));
  };
  addDefs(0, kStandardRatios);
  addDefs(kOwnRatioFirst, kOwnRatioEnd);
  // A side whose stored preset is not on offer falls back to the first entry, "カスタム".
  if (SendMessageA(box, CB_GETCURSEL, 0, 0) < 0) SendMessageA(box, CB_SETCURSEL, 0, 0);
}

// Loads one column from its side's record and overwrites whatever the controls held, so edits must
// be stored first, as ChangeTab does. The editable flag is narrowed twice: by the saved state of
// the side, then by whether it takes part now.
void NRXCMapSettingDialog::FillColumn(int column, bool editable) {
  NRXCGame* game = Game();
  const int side = SideAtColumn(column, false);
  if (side < 0 || !game) {
    ShowColumn(column, false);
    return;
  }
  ShowColumn(column, true);
  const bool simple = SimpleMode();
  const NRXCSide& s = *game->GetSide(side);
  editable = editable && EditableInSnapshot(side);
  SetDlgItemTextA(handle, kColumnBoxId + column, SideColorName(side));

  HWND join = GetDlgItem(handle, kJoinId + column);
  SendMessageA(join, CB_RESETCONTENT, 0, 0);
  auto addJoin = [&](const char* name, unsigned data) {
    const LRESULT at = SendMessageA(join, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(join, CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    // Translates the record's controller into the list's values, so the entry being added can be
    // recognised as the current one. Any other controller counts as 0, "不参戦".
    const unsigned current = s.controller == nrxc::kControllerUser       ? kJoinUser
                             : s.controller == nrxc::kControllerComputer ? kJoinComputer
                                                                         : 0;
    if (data == current) SendMessageA(join, CB_SETCURSEL, WPARAM(at), 0);
  };
  if (EditableInSnapshot(side)) {
    // With participating_ at 2 the way out isn't offered, so a side can't be withdrawn through
    // this list.
    if (participating_ != 2) addJoin("不参戦", 0);
    addJoin("USER", kJoinUser);
    addJoin("COMP", kJoinComputer);
  } else {
    addJoin("不参戦", 0);
    SendMessageA(join, CB_SETCURSEL, 0, 0);
  }
  // Uses the flag before it is narrowed by the controller: a side that isn't taking part must keep
  // this list open, or the player could never let it join.
  EnableWindow(join, editable && EditableInSnapshot(side));
  editable = editable && s.controller != nrxc::kControllerNone;

  FillMusic(column, side);
  char name[sizeof s.name + 1] = {};
  // Copies one byte less than the field, so the zeroed buffer always ends the string even if the
  // record has no null.
  std::memcpy(name, s.name, sizeof s.name - 1);
  SetDlgItemTextA(handle, kSideNameId + column, name);
  FillProductTypes(column, side);
  if (!simple) {
    FillRatios(column, side);
    // FillRatios must come first, because this reads the selected preset to decide whether the
    // shares are open.
    UpdateRatioEdits(column, editable);
    UpdateRatioTotal(column);
  }
  char number[16];
  std::snprintf(number, sizeof number, "%u", unsigned(s.funds));
  SetDlgItemTextA(handle, kFundsId + column, number);
  std::snprintf(number, sizeof number, "%u", unsigned(s.fundsMax));
  SetDlgItemTextA(handle, kFundsCapId + column, number);
  SetDlgItemInt(handle, kTroopLimitId + column, s.troopLimit, FALSE);
  if (!simple) SetDlgItemInt(handle, kProductionLimitId + column, s.productionLimit, FALSE);

  HWND policy = GetDlgItem(handle, kPolicyId + column);
  SendMessageA(policy, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < game->AiPolicyCount(); ++i)
    SendMessageA(policy, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(game->AiPolicyName(i)));
  // A stored policy beyond the list, such as 7 with five policies, selects the first one.
  SendMessageA(policy, CB_SETCURSEL, WPARAM(s.thinkLevel < game->AiPolicyCount() ? s.thinkLevel : 0), 0);

  for (int k = 0; k < 8; ++k) {
    // A side's own box is always ticked and is disabled below. ChangeParticipation counts on it:
    // one tick means no allies.
    Check(kAllianceId + 8 * column + k, k == side || (s.allianceMask >> k & 1));
    if (!simple) Check(kTreatyId + 8 * column + k, s.treatyMask >> k & 1);
  }
  EnableWindow(GetDlgItem(handle, kAllianceId + 8 * column + side), FALSE);
  if (!simple) Check(kCivilianId + column, civilianTroops_ > 0 && game->IsAllied(side, nrxc::kCivilianSide));
  // A locked column gets its fields disabled here and returns before UpdateColumnState. The window
  // test covers the controls simple mode lacks.
  if (!editable) {
    for (int id : {kSideNameId, kProductTypeId, kFundsId, kFundsCapId, kTroopLimitId, kProductionLimitId, kMusicId,
                   kMusicButtonId, kPolicyId, kRatioId})
      if (HWND w = GetDlgItem(handle, id + column)) EnableWindow(w, FALSE);
    return;
  }
  UpdateColumnState(column);
}

// Opens or closes a column's fields by whether the side takes part now. Run after each change of
// participation, it reads the live controller, so the record must be updated beforehand.
void NRXCMapSettingDialog::UpdateColumnState(int column) {
  NRXCGame* game = Game();
  const int side = SideAtColumn(column, false);
  if (!game || side < 0) return;
  const bool takes = EditableInSnapshot(side) && game->GetSide(side)->controller != nrxc::kControllerNone;
  for (int id : {kMusicId, kMusicButtonId, kSideNameId, kProductTypeId, kFundsId, kFundsCapId, kTroopLimitId, kPolicyId})
    EnableWindow(GetDlgItem(handle, id + column), takes);
  if (HWND limit = GetDlgItem(handle, kProductionLimitId + column))
    EnableWindow(limit, takes && game->RuleOption(kProductionLimitRule) != 0);
  if (SimpleMode()) return;
  EnableWindow(GetDlgItem(handle, kRatioId + column), takes);
  EnableWindow(GetDlgItem(handle, kRatioTotalId + column), takes);
  UpdateRatioEdits(column, takes);
}

// The shares can be typed only if enabled and the selected entry's number is 100 or more; presets
// 0 to 3 show their shares locked. With nothing selected the number is 0, hence locked.
void NRXCMapSettingDialog::UpdateRatioEdits(int column, bool enable) {
  const bool open = enable && SelectedData(kRatioId + column, 0) >= unsigned(kOwnRatioFirst);
  for (int id : {kAirId, kLandId, kSeaId})
    if (HWND w = GetDlgItem(handle, id + column)) EnableWindow(w, open);
}

// Empty or unreadable fields count as 0. The total is only shown here; SideProblem is what insists
// on 100.
void NRXCMapSettingDialog::UpdateRatioTotal(int column) {
  char line[32];
  const int total = int(GetDlgItemInt(handle, kAirId + column, nullptr, FALSE)) +
                    int(GetDlgItemInt(handle, kLandId + column, nullptr, FALSE)) +
                    int(GetDlgItemInt(handle, kSeaId + column, nullptr, FALSE));
  std::snprintf(line, sizeof line, "合計%4d", total);
  SetDlgItemTextA(handle, kRatioTotalId + column, line);
}

// Copies the chosen preset's shares into the fields. "カスタム" leaves the numbers as they are, as a
// starting point for typing. The total is updated once at the end, because the writes themselves
// are ignored.
void NRXCMapSettingDialog::ChangeRatioPreset(int column) {
  UpdateRatioEdits(column, true);
  const unsigned preset = SelectedData(kRatioId + column, kCustomRatio);
  if (preset != kCustomRatio)
    if (const NRXCProductDef* def = Game()->Master().FindProductDef(int(preset))) {
      writingRatios_ = true;
      SetDlgItemInt(handle, kAirId + column, def->air, FALSE);
      SetDlgItemInt(handle, kLandId + column, def->land, FALSE);
      SetDlgItemInt(handle, kSeaId + column, def->sea, FALSE);
      writingRatios_ = false;
    }
  UpdateRatioTotal(column);
}

// Gathers the state of all eight sides, from the check boxes for sides on the current tab and from
// the records for the rest. Shown boxes may be newer than their records, which StoreColumns
// updates only later.
NRXCSideBlocs NRXCMapSettingDialog::CurrentBlocs() const {
  NRXCGame* game = Game();
  NRXCSideBlocs blocs;
  const bool simple = SimpleMode();
  const uint8_t civilians = game->CivilianBlock()[0];
  for (int s = 0; s < 8; ++s) {
    const NRXCSide& side = *game->GetSide(s);
    if (side.controller != nrxc::kControllerNone) blocs.participants |= Bit(s);
    const int c = ColumnOfSide(s, false);
    uint8_t alliance = side.allianceMask, treaty = side.treatyMask;
    bool withCivilians = civilians >> s & 1;
    if (c >= 0) {
      alliance = 0;
      for (int k = 0; k < 8; ++k)
        if (Checked(kAllianceId + 8 * c + k)) alliance |= Bit(k);
      // Simple mode has no treaty or civilian boxes, so the values already taken from the records
      // stand.
      if (!simple) {
        treaty = 0;
        for (int k = 0; k < 8; ++k)
          if (Checked(kTreatyId + 8 * c + k)) treaty |= Bit(k);
        withCivilians = Checked(kCivilianId + c);
      }
    }
    // A side always belongs to its own alliance: side 2 with no ally gives 0x04, whatever its
    // record says.
    blocs.alliance[size_t(s)] = uint8_t(alliance | Bit(s));
    blocs.treaty[size_t(s)] = treaty;
    if (withCivilians) blocs.civilians |= Bit(s);
  }
  return blocs;
}

// The counterpart of CurrentBlocs: hidden sides are written to their records, shown sides to their
// boxes only. Ticking a box from code sends no BN_CLICKED, so the click handlers aren't entered
// again.
void NRXCMapSettingDialog::ApplyBlocs(const NRXCSideBlocs& blocs) {
  NRXCGame* game = Game();
  const bool simple = SimpleMode();
  for (int s = 0; s < 8; ++s) {
    const int c = ColumnOfSide(s, false);
    NRXCSide& side = *game->GetSide(s);
    if (c < 0) {
      side.allianceMask = blocs.alliance[size_t(s)];
      side.treatyMask = blocs.treaty[size_t(s)];
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      Check(kAllianceId + 8 * c + k, blocs.alliance[size_t(s)] >> k & 1);
      if (simple) continue;
      const int box = kTreatyId + 8 * c + k;
      Check(box, blocs.treaty[size_t(s)] >> k & 1);
      EnableWindow(GetDlgItem(handle, box), TreatyAllowed(blocs, s, k));
    }
  }
  // Without civilian troops the civilian mask is left exactly as it was.
  if (civilianTroops_ <= 0) return;
  uint8_t& civilians = game->CivilianBlock()[0];
  for (int s = 0; s < 8; ++s) {
    const bool with = blocs.civilians >> s & 1;
    // Where there is no box to hold the value, for a hidden side or in simple mode, the bit goes
    // straight into the civilian mask.
    if (const int c = ColumnOfSide(s, false); c >= 0 && !simple)
      Check(kCivilianId + c, with);
    else
      civilians = uint8_t(with ? civilians | Bit(s) : civilians & ~Bit(s));
  }
}

// Decides which alliance, treaty and civilian boxes can be clicked, after a tab or participation
// change. All decisions use one snapshot taken at the start, so treaties unticked on the way don't
// affect later columns.
void NRXCMapSettingDialog::UpdateAllianceState() {
  NRXCGame* game = Game();
  if (!game) return;
  const NRXCSideBlocs blocs = CurrentBlocs();
  const bool simple = SimpleMode();
  // Alliance boxes open only from three participants up; with two, all of them are disabled.
  const bool many = std::popcount(unsigned(blocs.participants)) > 2;
  for (int c = 0; c < kColumns; ++c) {
    const int s = SideAtColumn(c, false);
    if (s < 0) continue;
    for (int k = 0; k < 8; ++k) {
      EnableWindow(GetDlgItem(handle, kAllianceId + 8 * c + k), k != s && blocs.Takes(s) && blocs.Takes(k) && many);
      if (simple) continue;
      const int box = kTreatyId + 8 * c + k;
      const bool allowed = TreatyAllowed(blocs, s, k);
      EnableWindow(GetDlgItem(handle, box), allowed);
      if (!allowed) Check(box, false);
    }
    if (!simple) EnableWindow(GetDlgItem(handle, kCivilianId + c), blocs.Takes(s) && civilianTroops_ > 0);
  }
}

// Writes the choice to the record at once, because the bloc functions read participation from
// there. Leaving is refused while the side has allies; otherwise the remaining blocs are checked
// and both kinds of enabling are refreshed.
void NRXCMapSettingDialog::ChangeParticipation(int column) {
  NRXCGame* game = Game();
  const int side = SideAtColumn(column, false);
  if (!game || side < 0) return;
  NRXCSide& s = *game->GetSide(side);
  std::memset(s.reserved114, 0, sizeof s.reserved114);  // the takeover flag
  const unsigned join = SelectedData(kJoinId + column, 0);
  if (join == kJoinUser) s.controller = nrxc::kControllerUser;
  if (join == kJoinComputer) s.controller = nrxc::kControllerComputer;
  if (join == 0) {
    int allies = 0;
    for (int k = 0; k < 8; ++k) allies += Checked(kAllianceId + 8 * column + k);
    // The side's own ticked box is counted, so 1 means no ally and 2 means one ally.
    if (allies < 2) {
      // Must precede CurrentBlocs, so that the leaving side is no longer among the participants
      // SplitSingleBloc sees.
      s.controller = nrxc::kControllerNone;
      NRXCSideBlocs blocs = CurrentBlocs();
      if (SplitSingleBloc(blocs)) ApplyBlocs(blocs);
    } else {
      MessageBoxA(handle, "同盟を結んでいる陣営は不参戦に設定できません。", kCaution, MB_OK);
      // The record hasn't been changed on this path, so it still tells which entry to select
      // again. Selecting it from code sends no CBN_SELCHANGE.
      const unsigned back = s.controller == nrxc::kControllerComputer ? kJoinComputer : kJoinUser;
      HWND box = GetDlgItem(handle, kJoinId + column);
      for (LRESULT i = 0, n = SendMessageA(box, CB_GETCOUNT, 0, 0); i < n; ++i)
        if (unsigned(SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0)) == back) SendMessageA(box, CB_SETCURSEL, WPARAM(i), 0);
    }
  }
  UpdateColumnState(column);
  UpdateAllianceState();
}

void NRXCMapSettingDialog::ClickAllianceBox(int column, int other) {
  const int side = SideAtColumn(column, false);
  if (side < 0) return;
  NRXCSideBlocs blocs = CurrentBlocs();
  const bool ticked = Checked(kAllianceId + 8 * column + other);
  // The boxes already show the click; the bloc rules start from before it.
  if (ticked)
    blocs.alliance[size_t(side)] &= uint8_t(~Bit(other));
  else
    blocs.alliance[size_t(side)] |= Bit(other);
  // Gets the blocs as they were before the click plus the click itself. For side 1 ticking side 3,
  // the boxes read 0x0A, the mask passed is 0x02, and ticked is true. ApplyBlocs then spreads the
  // result to every side.
  ClickAlliance(blocs, side, other, ticked);
  ApplyBlocs(blocs);
}

// A treaty holds for both sides, so the click is mirrored to the other side: in its box if it is
// shown, else in its record. The clicked side's own mask follows when StoreColumns runs.
void NRXCMapSettingDialog::ClickTreatyBox(int column, int other) {
  NRXCGame* game = Game();
  const int side = SideAtColumn(column, false);
  if (side < 0 || !game) return;
  const bool on = Checked(kTreatyId + 8 * column + other);
  if (const int c = ColumnOfSide(other, false); c >= 0)
    Check(kTreatyId + 8 * c + side, on);
  else {
    uint8_t& mask = game->GetSide(other)->treatyMask;
    mask = uint8_t(on ? mask | Bit(side) : mask & ~Bit(side));
  }
}

void NRXCMapSettingDialog::ClickCivilianBox(int column) {
  const int side = SideAtColumn(column, false);
  if (side < 0 || civilianTroops_ <= 0) return;
  NRXCSideBlocs blocs = CurrentBlocs();
  ClickCivilians(blocs, side, Checked(kCivilianId + column));
  ApplyBlocs(blocs);
}

// Writes the visible controls into the side records. The flag only chooses which tab's sides
// receive them, as there is just one set of controls; it must therefore run before FillColumn
// loads other sides.
void NRXCMapSettingDialog::StoreColumns(bool otherTab) {
  NRXCGame* game = Game();
  if (!game) return;
  const bool simple = SimpleMode();
  for (int c = 0; c < kColumns; ++c) {
    const int side = SideAtColumn(c, otherTab);
    if (!EditableInSnapshot(side)) continue;
    const unsigned join = SelectedData(kJoinId + c, 0);
    // A side not taking part keeps its old name, funds and other values in the record.
    if (join == 0) continue;
    NRXCSide& s = *game->GetSide(side);
    s.controller = join == kJoinUser ? nrxc::kControllerUser : nrxc::kControllerComputer;
    // Clearing first leaves no remains of a longer old name behind the new one; the read below
    // cuts to the field and always ends it with a null.
    std::memset(s.name, 0, sizeof s.name);
    GetDlgItemTextA(handle, kSideNameId + c, s.name, int(sizeof s.name));
    const unsigned type = SelectedData(kProductTypeId + c, kKeepProductType);
    if (type != kKeepProductType)
      if (const NRXCProductType* record = game->Master().GetProductType(int(type))) {
        // The side gets its own copy of the record along with the id; FillProductTypes later
        // compares both.
        game->SetSideProductType(side, *record);
        s.productTypeId = uint8_t(type);
      }
    if (!simple) {
      const unsigned preset = SelectedData(kRatioId + c, 0);
      s.productionRatioSet = uint8_t(preset);
      s.airShare = uint8_t(GetDlgItemInt(handle, kAirId + c, nullptr, FALSE));
      s.landShare = uint8_t(GetDlgItemInt(handle, kLandId + c, nullptr, FALSE));
      s.seaShare = uint8_t(GetDlgItemInt(handle, kSeaId + c, nullptr, FALSE));
      s.productionLimit = uint16_t(GetDlgItemInt(handle, kProductionLimitId + c, nullptr, FALSE));
    }
    const unsigned funds = GetDlgItemInt(handle, kFundsId + c, nullptr, FALSE);
    s.funds = funds;
    s.initialFunds = funds;
    s.fundsMax = GetDlgItemInt(handle, kFundsCapId + c, nullptr, FALSE);
    s.troopLimit = uint16_t(GetDlgItemInt(handle, kTroopLimitId + c, nullptr, FALSE));
    s.anthem = uint8_t(SelectedData(kMusicId + c, 0));
    const LRESULT policy = SendMessageA(GetDlgItem(handle, kPolicyId + c), CB_GETCURSEL, 0, 0);
    s.thinkLevel = uint8_t(policy < 0 ? 0 : policy);
    // Both masks are rebuilt from the boxes, so a removed tick clears its bit. In simple mode the
    // treaty mask ends up 0.
    s.allianceMask = 0;
    s.treatyMask = 0;
    for (int k = 0; k < 8; ++k) {
      if (Checked(kAllianceId + 8 * c + k)) s.allianceMask |= Bit(k);
      if (!simple && Checked(kTreatyId + 8 * c + k)) s.treatyMask |= Bit(k);
    }
    if (simple) continue;
    uint8_t& civilians = game->CivilianBlock()[0];
    civilians = uint8_t(Checked(kCivilianId + c) ? civilians | Bit(side) : civilians & ~Bit(side));
  }
}

// Returns the first problem as the message to show, or an empty string. Shares, troop and
// production limits are tested only for sides in the examined mask; alliances and funds for all
// eight. It reads records, so StoreColumns must have run.
std::string NRXCMapSettingDialog::SideProblem(NRXCGame& game, uint8_t examined) {
  // The starting values pass every test below, so with no side examined, or with the production
  // rule off, the limits raise no message.
  int maxTroops = 0, minTroops = 1000, minProduction = 999, short_ = -1, owned = 0;
  for (int s = 0; s < 8; ++s) {
    const NRXCSide& side = *game.GetSide(s);
    if (!(examined >> s & 1) || side.controller == nrxc::kControllerNone) continue;
    maxTroops = std::max(maxTroops, int(side.troopLimit));
    minTroops = std::min(minTroops, int(side.troopLimit));
    const int troops = game.CountTroops(s);
    // Remembers only the first side whose limit is below the troops it has: limit 20 with 25
    // troops reports 25 as the least allowed.
    if (short_ < 0 && side.troopLimit < troops) short_ = s, owned = troops;
    if (game.RuleOption(kProductionLimitRule)) minProduction = std::min(minProduction, int(side.productionLimit));
    if (side.airShare + side.landShare + side.seaShare != 100)
      return "生産割合の設定で空陸海の合計が100になるよう設定してください。";
  }
  for (int s = 0; s < 8; ++s) {
    const NRXCSide& side = *game.GetSide(s);
    if (side.controller == nrxc::kControllerNone) continue;
    for (int k = 0; k < 8; ++k)
      if ((side.allianceMask >> k & 1) && game.GetSide(k)->controller == nrxc::kControllerNone)
        return "不参戦の陣営と同盟を結んでいます。";
  }
  // The two extremes stand for all examined sides: one limit above 999 or one of 0 is enough to
  // fail.
  if (maxTroops > 999 || minTroops == 0) return "部隊数制限には1～999までを指定してください。";
  if (short_ >= 0) {
    char line[256];
    std::snprintf(line, sizeof line, "%sは初期部隊、増援部隊で%d部隊保有しています。%d以上の部隊数を設定してください。",
                  SideColorName(short_), owned, owned);
    return line;
  }
  if (minProduction == 0) return "生産数制限には1～999までを指定してください。";
  for (int s = 0; s < 8; ++s) {
    const NRXCSide& side = *game.GetSide(s);
    if (side.controller != nrxc::kControllerNone && side.inPlay == 1 && uint32_t(side.funds) > side.fundsMax)
      return "軍資金上限には資金より大きい金額を設定してください。";
  }
  return "";
}

// With all set every side is examined, otherwise only those on the current tab, so leaving a tab
// isn't blocked by the limits or shares of sides the player can't see.
bool NRXCMapSettingDialog::CheckSides(bool all) {
  NRXCGame* game = Game();
  if (!game) return false;
  uint8_t examined = all ? 0xFF : 0;
  for (int c = 0; !all && c < kColumns; ++c)
    if (const int s = SideAtColumn(c, false); s >= 0) examined |= Bit(s);
  const std::string problem = SideProblem(*game, examined);
  if (problem.empty()) return true;
  MessageBoxA(handle, problem.c_str(), kCaution, MB_OK);
  return false;
}

// Stores and checks the old tab before showing the new one. The order matters: StoreColumns and
// CheckSides find their sides through tab_, which must still name the old tab.
void NRXCMapSettingDialog::ChangeTab(int tab) {
  HWND tabs = GetDlgItem(handle, kTabsId);
  if (tab == tab_ || tab < 0 || tab >= TabCount()) return;
  StoreColumns(false);
  if (!CheckSides(false)) {
    // The tab control has already switched when it notifies, so it is put back to match the
    // columns still shown. This message sends no new TCN_SELCHANGE.
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab_), 0);
    return;
  }
  tab_ = tab;
  for (int c = 0; c < kColumns; ++c) FillColumn(c, true);
  UpdateAllianceState();
}

// Renews the product type copies of sides on the hidden tab from the master data. Only ids from
// 150 on with an unchanged name are renewed; if the master entry is now empty or named otherwise,
// the side keeps its copy.
void NRXCMapSettingDialog::UpdateOtherTabProductTypes() {
  NRXCGame* game = Game();
  if (!game || TabCount() < 2) return;
  for (int c = 0; c < kColumns; ++c) {
    const int side = SideAtColumn(c, true);
    if (side < 0) continue;
    const NRXCSide& s = *game->GetSide(side);
    if (s.controller == nrxc::kControllerNone || s.inPlay != 1 || s.productTypeId < kOwnProductTypeFirst) continue;
    const NRXCProductType* type = game->Master().GetProductType(s.productTypeId);
    const NRXCProductType& copy = *game->GetSideProductType(side);
    if (type && !type->IsEmpty() && std::strncmp(type->name, copy.name, sizeof copy.name) == 0)
      game->SetSideProductType(side, *type);
  }
}

int NRXCMapSettingDialog::OnNotify(ktCMessage*, int id, NMHDR* header) {
  if (id != kTabsId || !header || header->code != UINT(TCN_SELCHANGE)) return 0;
  ChangeTab(int(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
  return 1;
}

// Finds the control group by id range and the column by the offset in it. False means the id
// belongs to none of these groups, so the caller can go on looking.
bool NRXCMapSettingDialog::OnColumnCommand(int id, int code) {
  auto in = [id](int base, int count) { return id >= base && id < base + count; };
  if (in(kJoinId, kColumns)) {
    if (code == CBN_SELCHANGE) ChangeParticipation(id - kJoinId);
  } else if (in(kAllianceId, 8 * kColumns)) {
    if (code == BN_CLICKED) ClickAllianceBox((id - kAllianceId) / 8, (id - kAllianceId) % 8);
  } else if (in(kCivilianId, kColumns)) {
    ClickCivilianBox(id - kCivilianId);
  } else if (in(kTreatyId, 8 * kColumns)) {
    if (code == BN_CLICKED) ClickTreatyBox((id - kTreatyId) / 8, (id - kTreatyId) % 8);
  } else if (in(kAirId, kColumns) || in(kLandId, kColumns) || in(kSeaId, kColumns)) {
    if (code == EN_UPDATE && !writingRatios_) UpdateRatioTotal((id - kAirId) % 8);
  } else if (in(kMusicButtonId, kColumns)) {
    PreviewMusic(id - kMusicButtonId);
  } else if (in(kRatioId, kColumns)) {
    if (code == CBN_SELCHANGE) ChangeRatioPreset(id - kRatioId);
  } else {
    // These lists need no action when changed, since StoreColumns reads them later; they are only
    // claimed as handled. The first range also covers the kColumns ids that follow the product
    // type lists.
    return in(kProductTypeId, 2 * kColumns) || in(kMusicId, kColumns);
  }
  return true;
}

// Stops and closes the device before deleting it, and clears the pointer, so calling it again does
// nothing.
void NRXCMapSettingDialog::StopMidiPreview() {
  if (!midiPreview_) return;
  midiPreview_->Command(MCI_STOP, nullptr);
  midiPreview_->Close();
  delete midiPreview_;
  midiPreview_ = nullptr;
}

// Plays the column's selected music, whether or not it has been stored yet. The host's player is
// tried first, and only a MIDI file it can't play goes to the MCI sequencer.
void NRXCMapSettingDialog::PreviewMusic(int column) {
  NRXCGame* game = Game();
  auto* host = dynamic_cast<NRXCMusicPreviewHost*>(theApp.mainWindow);
  if (!game || !host) return;
  // Other sound is stopped only on the first preview; musicStopped_ records that this has
  // happened.
  if (!musicStopped_) {
    musicStopped_ = true;
    host->StopAllSound();
  }
  host->UnloadSound(NRXCMusicPreviewHost::kPreviewSlot);
  StopMidiPreview();
  // Music number 0 is valid, so an empty selection needs a value no list entry has.
  constexpr unsigned kNone = ~0u;
  const unsigned music = SelectedData(kMusicId + column, kNone);
  if (music == kNone) return;
  std::string path;
  GetMusicPath(*game, int(music), path);
  if (host->PlayPreviewLooped(path.c_str()) || !IsMidiFileName(path.c_str())) return;
  try {
    midiPreview_ = new ktCMCI("sequencer", path.c_str());
    midiPreview_->SetTimeFormat(MCI_FORMAT_MILLISECONDS, nullptr);
    midiPreview_->Play(handle);
  } catch (ktCError* error) {
    // If the constructor threw, the pointer is still null from StopMidiPreview and the delete does
    // nothing; if a later call threw, this frees the opened device. Clearing it keeps
    // StopMidiPreview from using a deleted object.
    delete midiPreview_;
    midiPreview_ = nullptr;
    ktCError::ShowAndDelete(error, handle);
  }
}
