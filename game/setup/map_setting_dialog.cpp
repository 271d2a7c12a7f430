/*
 * Edits the loaded map's settings in place, on the game's own records. The constructor takes a
 * snapshot of the side records, and OnInitDialog builds the controls from the map header and the
 * packed list of taking-part sides. OnOK stores the columns first, because its checks read the
 * sides rather than the controls, and touches the map header only once every check has passed.
 * Cancel, which closing the window also reaches, copies the snapshot back. Both ways out finish in
 * End, and the WM_DESTROY that follows silences any music preview.
 */
#include "game/setup/map_setting_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "game/controls/picture_panels.h"
#include "game/controls/picture_window_support.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/setup/map_setting_header.h"
#include "game/setup/music_preview_host.h"
#include "game/state/game.h"
#include "game/state/master/scenario_catalog.h"
#include "game/state/sides/side_colors.h"
#include "game/state/state_constants.h"
#include "game/controls/picture_window_support.h"
#include "game/windows/victory_conditions_window.h"

namespace {

constexpr int kTextFont = 6;    // 12 pixels
constexpr int kButtonFont = 4;  // 14 pixels
// A day-and-night period of this value means the map has no cycle; the night-first setting then
// tells day only (0) from night only (1). Real cycles must therefore stay below it.
constexpr int kNoCycle = 1000;
constexpr size_t kDescriptionAt = 16, kDescriptionSize = 514;
constexpr const char* kCaution = "注意";
constexpr int kProductionLimitRule = 50;

// Gives null when the application's data object is missing or of another type, so callers test the
// result before using it.
NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

}  // namespace

// The snapshot has to be taken here, before any control can write to the sides. The sides with a
// controller are then packed to the front of slots_: if only sides 0, 2 and 5 have one, the slots
// begin 0, 2, 5 and the rest stay -1, which the tab labels read as empty.
NRXCMapSettingDialog::NRXCMapSettingDialog(ktCWindow* parentWindow, int mode)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), mode_(mode) {
  if (NRXCGame* game = Game()) {
    for (int i = 0; i < 8; ++i) {
      savedSides_[size_t(i)] = *game->GetSide(i);
      savedProductTypes_[size_t(i)] = *game->GetSideProductType(i);
    }
    // The size comes from the saved array, so the game's civilian block must hold at least that
    // many bytes. Cancel copies the same number back.
    std::memcpy(savedCivilians_.data(), game->CivilianBlock(), savedCivilians_.size());
    slots_.fill(-1);
    for (int i = 0; i < 8; ++i)
      if (game->GetSide(i)->controller != nrxc::kControllerNone) slots_[size_t(participating_++)] = i;
    civilianTroops_ = game->CountTroops(nrxc::kCivilianSide);
    game->Master().EnumBgmFiles();
  }
}

// Without a game only the bottom row of buttons is made and 1 is returned. Otherwise the focus is
// set here and 0 returned, which by the Win32 convention for WM_INITDIALOG keeps the system from
// choosing a focus of its own.
int NRXCMapSettingDialog::OnInitDialog() {
  NRXCGame* game = Game();
  const bool simple = game && game->Master().simpleMode == 1;
  const int height = simple ? kSimpleClientHeight : kClientHeight;
  SetWindowTextA(handle, kCaption);
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, height);
  CentreOnParent(*this, parent ? parent->GetHandle() : nullptr, outer.cx, outer.cy);
  HFONT text = game ? game->GetFont(kTextFont) : nullptr;
  HFONT buttons = game ? game->GetFont(kButtonFont) : nullptr;
  // The bottom row hangs from the client height, and the tab control must end above it. Normally
  // the tabs reach 166 + 356 = 522 and the buttons start at 530; in simple mode it is 486 and 494.
  // A change to one height needs the same change to the other.
  const int y = height - 28;
  MakeDialogControl(handle, "Button", "ルール設定", BS_PUSHBUTTON | WS_TABSTOP, 8, y, 96, 24, kRulesId, buttons);
  if (!simple)
    MakeDialogControl(handle, "Button", "勝利条件設定", BS_PUSHBUTTON | WS_TABSTOP, 112, y, 96, 24, kVictoryId, buttons);
  MakeDialogControl(handle, "Static", "", SS_LEFT, 220, y, 190, 24, kStatusId, text);
  MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 440, y, 96, 24, kOkId, buttons);
  MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 544, y, 96, 24, kCancelId, buttons);
  if (!game) return 1;

  const NRXCMapPictureRecord& map = game->mapHeader;
  preview_ = MakeMapSettingHeader(this, map, text,
                                  {kMapNameId, kSizeId, kPreviewId, kShowLabelId, kImageModeId, kBuildingModeId});
  char line[600];
  std::snprintf(line, sizeof line, "  難易度：%s", GetDifficultyStars(map.Difficulty()));
  MakeDialogControl(handle, "Static", line, SS_LEFT, 160, 50, 120, 12, kDifficultyId, text);
  MakeDialogControl(handle, "Static", " ﾀｰﾝ制限：", SS_LEFT, 160, 68, 72, 12, kTurnLimitLabelId, text);
  HWND turns = MakeDialogControl(handle, "Edit", std::to_string(map.TurnLimit()).c_str(), ES_NUMBER | WS_BORDER | WS_TABSTOP,
                                 224, 64, 30, 20, kTurnLimitId, text);
  // Three characters match the upper limit of 999 that OnOK enforces. The limit holds for typing
  // only: a longer number already in the map is still shown in full, then refused by OnOK.
  SendMessageA(turns, EM_LIMITTEXT, 3, 0);

  const int period = map.DayNightPeriod(), nightFirst = map.NightFirst();
  MakeDialogControl(handle, "Button", "昼のみ", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 290, 20, 60, 12, kDayOnlyId, text);
  MakeDialogControl(handle, "Button", "夜のみ", BS_AUTORADIOBUTTON, 290, 35, 60, 12, kNightOnlyId, text);
  MakeDialogControl(handle, "Button", "昼夜", BS_AUTORADIOBUTTON, 290, 50, 40, 12, kDayNightId, text);
  // Period 1000 with night-first 0 checks day only, and 1000 with 1 checks night only. Any other
  // pair, such as period 6, counts as a cycle.
  CheckDlgButton(handle,
                 period == kNoCycle && nightFirst == 0   ? kDayOnlyId
                 : period == kNoCycle && nightFirst == 1 ? kNightOnlyId
                                                         : kDayNightId,
                 BST_CHECKED);
  MakeDialogControl(handle, "Static", " 昼夜ﾀｰﾝ：", SS_LEFT, 330, 50, 60, 12, kCycleLabelId, text);
  // A map without a cycle holds 1000 here, which is no length to offer, so the field starts at 1
  // in case the player switches to a cycle.
  HWND cycle = MakeDialogControl(handle, "Edit", std::to_string(period >= kNoCycle ? 1 : period).c_str(),
                                 ES_NUMBER | WS_BORDER | WS_TABSTOP, 390, 47, 26, 18, kCycleId, text);
  SendMessageA(cycle, EM_LIMITTEXT, 3, 0);
  MakeDialogControl(handle, "Static", "開始時間：", SS_LEFT, 296, 65, 60, 12, kStartLabelId, text);
  // WS_GROUP starts a second set of radio buttons. Without it, choosing the starting time would
  // clear the choice among the three buttons above.
  MakeDialogControl(handle, "Button", "昼", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 356, 65, 30, 12, kDayFirstId, text);
  MakeDialogControl(handle, "Button", "夜", BS_AUTORADIOBUTTON, 386, 65, 30, 12, kNightFirstId, text);
  CheckDlgButton(handle, nightFirst == 1 ? kNightFirstId : kDayFirstId, BST_CHECKED);

  MakeDialogControl(handle, "Static", "建物数：", SS_LEFT, 423, 20, 48, 12, kBuildingLabelId, text);
  buildings_ = new NRXCBuildingCountPanel(this, kBuildingTableId, 423, 34, BS_OWNERDRAW);
  buildings_->fromGame = true;
  buildings_->Draw();
  MakeDialogControl(handle, "Static", "コメント：", SS_LEFT, 164, 86, 72, 12, kCommentLabelId, text);
  MakeDialogControl(handle, "Static", "建物収入：", SS_LEFT, 260, 86, 60, 12, kIncomeLabelId, text);
  MakeDialogControl(handle, "Button", "あり", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 320, 86, 48, 12, kIncomeOnId, text);
  MakeDialogControl(handle, "Button", "なし", BS_AUTORADIOBUTTON, 368, 86, 48, 12, kIncomeOffId, text);
  CheckDlgButton(handle, map.BuildingIncome() == 1 ? kIncomeOnId : kIncomeOffId, BST_CHECKED);
  // The text may fill its whole area without a terminating zero, so strnlen bounds the length.
  const char* description = reinterpret_cast<const char*>(map.bytes + kDescriptionAt);
  std::string shown;
  for (size_t i = 0, n = strnlen(description, kDescriptionSize); i < n; ++i) {
    // A multiline edit control breaks lines only at CR LF, so a lone LF gets a CR put before it.
    // "a\nb" becomes "a\r\nb", while a pair that is already complete stays as it is.
    if (description[i] == '\n' && (i == 0 || description[i - 1] != '\r')) shown += '\r';
    shown += description[i];
  }
  HWND edit = MakeDialogControl(handle, "Edit", shown.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 160,
                                102, 256, 62, kDescriptionId, text);
  HWND tabs = MakeDialogControl(handle, WC_TABCONTROLA, "", TCS_FOCUSNEVER | WS_CLIPSIBLINGS, 4, 166, 640,
                                simple ? 320 : 356, kTabsId, buttons);
  // Tab t stands for the kColumns slots from t * kColumns on. Its label joins the first letter of
  // each side's colour name, and empty slots add nothing.
  for (int t = 0; t < TabCount(); ++t) {
    std::string label;
    for (int c = 0; c < kColumns; ++c)
      if (const int side = slots_[size_t(t * kColumns + c)]; side >= 0) label += SideColorName(side)[0];
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = label.data();
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(t), reinterpret_cast<LPARAM>(&item));
  }
  game->Master().LoadAnthems();
  BuildColumns();
  // Below the columns' controls, so that clicks reach them: the group boxes
  // and, under everything, the tab control.
  for (int c = 0; c < kColumns; ++c)
    SetWindowPos(GetDlgItem(handle, kColumnBoxId + c), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Must come after the loop: each window sent to the bottom goes beneath those sent before, so
  // the last one moved ends up lowest.
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Reads the radio buttons, so they must have been checked by now.
  UpdateDayNightControls();
  for (int c = 0; c < kColumns; ++c) FillColumn(c, true);
  UpdateAllianceState();
  SetFocus(edit);
  return 0;
}

// The cycle length and starting time matter only with a cycle. When greyed they keep their
// contents, so going back to the cycle brings the earlier entries back; OnOK ignores them
// meanwhile.
void NRXCMapSettingDialog::UpdateDayNightControls() {
  for (int id : {kDayOnlyId, kNightOnlyId, kDayNightId}) EnableWindow(GetDlgItem(handle, id), TRUE);
  const BOOL cycling = IsDlgButtonChecked(handle, kDayNightId) == BST_CHECKED;
  for (int id : {kCycleId, kCycleLabelId, kStartLabelId, kDayFirstId, kNightFirstId})
    EnableWindow(GetDlgItem(handle, id), cycling);
}

// Reads the leading digits only: "12a" gives 12, and an empty field gives 0, which OnOK refuses as
// below 1. The loop stops once the value reaches 100000, so the result never exceeds 999999 and
// cannot overflow.
int NRXCMapSettingDialog::NumberIn(int id) const {
  char text[16] = {};
  GetDlgItemTextA(handle, id, text, sizeof text);
  int value = 0;
  for (const char* c = text; *c >= '0' && *c <= '9' && value < 100000; ++c) value = value * 10 + (*c - '0');
  return value;
}

// A refusal leaves the dialog open with the columns already stored in the sides; Cancel can still
// undo that from the snapshot.
bool NRXCMapSettingDialog::OnOK() {
  NRXCGame* game = Game();
  if (!game) return false;
  StoreColumns(false);
  if (!CheckSides(true)) return false;
  // All sides of the map in one bloc leave nobody to fight.
  int participants = 0, last = -1;
  for (int i = 0; i < 8; ++i)
    if (game->GetSide(i)->controller != 0) {
      participants |= 1 << i;
      last = i;
    }
  // Compares the set of participants with the last one's allies plus itself. With sides 0, 2 and 5
  // the set is 0x25; if side 5's mask is 0x05, adding its own bit 0x20 gives 0x25 too, and the
  // setup is refused. A lone side with no allies is refused likewise. The test on last avoids a
  // shift by -1 when nobody takes part.
  if (last >= 0 && participants == ((game->GetSide(last)->allianceMask | (1 << last)) & 0xFF)) {
    MessageBoxA(handle, "敵対国が存在していません。", kCaution, MB_OK);
    return false;
  }
  const int turnLimit = NumberIn(kTurnLimitId);
  if (turnLimit < 1 || turnLimit > 999) {
    MessageBoxA(handle, "ターン制限には1～999までを指定してください。", kCaution, MB_OK);
    return false;
  }
  const bool cycling = IsDlgButtonChecked(handle, kDayNightId) == BST_CHECKED;
  const int cycle = NumberIn(kCycleId);
  if (cycling && cycle < 1) {
    MessageBoxA(handle, "昼夜ターンは1～999までを設定してください。", kCaution, MB_OK);
    return false;
  }
  // The turn limit is known to be at most 999 by now, so this also keeps the cycle below kNoCycle.
  if (cycling && cycle > turnLimit) {
    MessageBoxA(handle, "昼夜ターン数に最大ターン数以上の値が設定されています。", kCaution, MB_OK);
    return false;
  }
  NRXCMapPictureRecord& map = game->mapHeader;
  map.SetTurnLimit(turnLimit);
  // Both branches write the pair that OnInitDialog tells apart: a cycle of 5 starting at night is
  // stored as 5 and 1, night only as 1000 and 1.
  if (cycling) {
    map.SetDayNightPeriod(cycle);
    map.bytes[534] = IsDlgButtonChecked(handle, kNightFirstId) == BST_CHECKED ? 1 : 0;
  } else {
    map.SetDayNightPeriod(kNoCycle);
    map.bytes[534] = IsDlgButtonChecked(handle, kNightOnlyId) == BST_CHECKED ? 1 : 0;
  }
  map.SetBuildingIncome(IsDlgButtonChecked(handle, kIncomeOnId) == BST_CHECKED ? 1 : 0);
  UpdateOtherTabProductTypes();
  // Comes last because the settings above are read from controls that go away with the window.
  End(1);
  return true;
}

// The map header needs no restoring, since this class writes to it only in OnOK after the checks.
void NRXCMapSettingDialog::Cancel() {
  if (musicStopped_)
    if (auto* host = dynamic_cast<NRXCMusicPreviewHost*>(theApp.mainWindow)) host->ResumeBgm();
  if (NRXCGame* game = Game()) {
    for (int i = 0; i < 8; ++i) {
      *game->GetSide(i) = savedSides_[size_t(i)];
      game->SetSideProductType(i, savedProductTypes_[size_t(i)]);
    }
    std::memcpy(game->CivilianBlock(), savedCivilians_.data(), savedCivilians_.size());
  }
  End(0);
}

void NRXCMapSettingDialog::EditRules() {
  NRXCGame* game = Game();
  if (!game) return;
  // The rules are taken at once; Cancel of this dialog leaves them.
  NRXCRuleSet rules = RuleSetOfBlock(game->ruleBlock);
  if (RunRuleSettingDialog(this, rules, NRXCRuleSettingDialog::kModeChoose) != 1) return;
  // Read before the block is overwritten, so that the old and new values can be compared. The
  // columns are refreshed only if this rule changed.
  const int limits = game->RuleOption(kProductionLimitRule);
  CopyRuleSetToBlock(rules, game->ruleBlock);
  if (game->RuleOption(kProductionLimitRule) != limits)
    for (int c = 0; c < kColumns; ++c) UpdateColumnState(c);
}

// The result is set before the window goes, ready for the opener: 1 after OK, 0 after Cancel.
void NRXCMapSettingDialog::End(int value) {
  result = value;
  Destroy();
}

// Returns 1 only for the messages it has dealt with. A right click on the dialog cancels it just
// as closing does.
int NRXCMapSettingDialog::OnMessage(ktCMessage* msg) {
  if (msg->message == WM_DESTROY) {
    if (auto* host = dynamic_cast<NRXCMusicPreviewHost*>(theApp.mainWindow))
      host->UnloadSound(NRXCMusicPreviewHost::kPreviewSlot);
    StopMidiPreview();
    return 0;
  }
  if (msg->message != WM_CLOSE && msg->message != WM_RBUTTONDOWN) return 0;
  Cancel();
  return 1;
}

int NRXCMapSettingDialog::OnCommand(ktCMessage*, int id, int code) {
  NRXCGame* game = Game();
  switch (id) {
    case kImageModeId:
    case kBuildingModeId:
      FollowMapSettingSwitch(handle, preview_, kBuildingModeId);
      return 1;
    case kDayOnlyId:
    case kNightOnlyId:
    case kDayNightId:
      UpdateDayNightControls();
      return 1;
    case kRulesId:
      EditRules();
      return 1;
    case kVictoryId: {
      if (!game) return 1;
      uint8_t conditions[40] = {};
      game->GetVictoryFlags(conditions);
      const int readOnly = mode_ == 4 || mode_ == 5 ? 1 : 0;
      NRXCWinInfoWindow window(this, 0, conditions, readOnly);
      window.DoModal();
      // Conditions are taken only when that window ended with 1 and was opened for editing, which
      // modes 4 and 5 rule out.
      if (window.result == 1 && !readOnly) game->SetVictoryFlags(window.Conditions());
      return 1;
    }
    case kOkId:
      OnOK();
      return 1;
    case kCancelId:
      Cancel();
      return 1;
    // Enter and Escape arrive under these ids in a dialog. They are swallowed, so only the
    // dialog's own buttons, which have other ids, confirm or cancel.
    case IDOK:
    case IDCANCEL:
      return 1;
    default:
      return OnColumnCommand(id, code) ? 1 : 0;
  }
}
