/*
 * Converts rule sets to and from flat blocks and runs a modal dialog on a private copy of one.
 * RunRuleSettingDialog picks the dialog class, runs it and copies the result back only after OK.
 * In between, block_ and the controls are two separate states: Load writes block_ into the
 * controls, Store reads them back, and a radio click changes the controls alone. OnInitDialog has
 * to build the controls before either direction can work.
 */
#include "game/editors/rule_setting_dialog.h"

#include <algorithm>
#include <cstring>

#include "classlib/app.h"
#include "game/editors/simple_rule_setting_dialog.h"
#include "game/state/game.h"
#include "game/state/mbcs_text.h"
#include "game/windows/picture_window_support.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr int kButtonFont = 4;  // 14 pixels

NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

}  // namespace

// Byte 0 is the class and option i sits at byte i + 1, so option 3 comes from block[4].
NRXCRuleSet RuleSetOfBlock(const uint8_t block[kRuleBlockBytes]) {
  NRXCRuleSet set;
  set.ruleClass = block[0];
  std::copy(block + 1, block + kRuleBlockBytes, set.options);
  return set;
}

// The block has no room for name, date and time, so a caller that needs them must carry them
// separately, as the constructor does.
void CopyRuleSetToBlock(const NRXCRuleSet& ruleSet, uint8_t block[kRuleBlockBytes]) {
  block[0] = ruleSet.ruleClass;
  std::copy(std::begin(ruleSet.options), std::end(ruleSet.options), block + 1);
}

const char* NRXCRuleSettingDialog::Title(int mode) {
  switch (mode) {
    case kModeEdit: return "ルール編集";
    case kModeShow: return "ルール確認";
    default: return "ルール設定";
  }
}

NRXCRuleSettingDialog::NRXCRuleSettingDialog(ktCWindow* parentWindow, const NRXCRuleSet& ruleSet, int mode)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      name_(ruleSet.name),
      date_(ruleSet.date),
      time_(ruleSet.time),
      mode_(mode) {
  CopyRuleSetToBlock(ruleSet, block_);
}

NRXCRuleSettingDialog::~NRXCRuleSettingDialog() = default;

NRXCRuleSet NRXCRuleSettingDialog::RuleSet() const {
  NRXCRuleSet set = RuleSetOfBlock(block_);
  set.name = name_;
  set.date = date_;
  set.time = time_;
  return set;
}

// The client size is turned into an outer size first, because centring works on the whole window
// with its frame.
void NRXCRuleSettingDialog::Frame(int clientHeight, int buttonsY) {
  const SIZE outer = OuterSizeForClient(handle, kClientWidth, clientHeight);
  CentreOnParent(*this, parent ? parent->GetHandle() : nullptr, outer.cx, outer.cy);
  NRXCGame* game = Game();
  HFONT font = game ? game->GetFont(kButtonFont) : nullptr;
  MakeDialogControl(handle, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 192, buttonsY, 96, 24, kOkId, font);
  MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 296, buttonsY, 96, 24, kCancelId, font);
  SetWindowTextA(handle, Title(mode_));
}

int NRXCRuleSettingDialog::OnInitDialog() {
  Frame(kClientHeight, 404);
  NRXCRulePage::Build(this, block_, mode_ != kModeShow, mode_ == kModeEdit, &controls_);
  // The old tab is -1 because no tab has been shown yet. tab_ must match the visible page, since
  // OnNotify passes it on as the tab to leave.
  NRXCRulePage::ShowTab(0, -1, &controls_);
  tab_ = 0;
  return 1;
}

int NRXCRuleSettingDialog::ExchangeData(int save) {
  if (!save) {
    if (mode_ == kModeEdit) {
      // A stored set is edited here, not the running game's rules, so the guard is off and every
      // class is editable.
      NRXCRulePage::Load(&controls_, block_, 1, 0);
      if (controls_.nameBox) SetWindowTextA(controls_.nameBox, name_.c_str());
    } else {
      // Outside edit mode only a class above 2 unlocks the options: class 2 loads locked, class 3
      // loads editable unless the dialog only shows.
      NRXCRulePage::Load(&controls_, block_, mode_ != kModeShow && block_[0] > kLastBuiltInRuleClass, 1);
    }
    return 1;
  }
  // Storing comes before the name check, so block_ already holds the shown options when a name is
  // refused. The caller sees none of this unless the dialog ends with 1.
  NRXCRulePage::Store(controls_, block_);
  if (mode_ == kModeEdit) {
    char text[64] = {};
    if (controls_.nameBox) GetWindowTextA(controls_.nameBox, text, sizeof text);
    std::string name;
    TrimTrailingBlanks(name, text);
    if (name.empty()) {
      info_page::GameMessageBox(Game(), handle, "ルール名を設定してください。", "注意", MB_OK | MB_ICONWARNING);
      return 0;
    }
    name_ = name;
  }
  dataSaved = 1;
  return 1;
}

// Switches the block to the class picked in the list. A rule set replaces all options, while a
// value above the sets changes only the class byte.
void NRXCRuleSettingDialog::ChooseClass() {
  HWND list = controls_.classList;
  const LRESULT at = list ? SendMessageA(list, CB_GETCURSEL, 0, 0) : CB_ERR;
  // CB_ERR is negative, so a missing list and an empty selection both end here.
  if (at < 0) return;
  const int value = int(SendMessageA(list, CB_GETITEMDATA, WPARAM(at), 0));
  // What the player set on the page stays with the block ("カスタム" keeps
  // the options as they are shown).
  NRXCRulePage::Store(controls_, block_);
  NRXCGame* game = Game();
  if (value <= kLastRuleSetClass) {
    if (!game || value >= int(game->ruleSets.size())) return;
    uint8_t set[kRuleBlockBytes];
    CopyRuleSetToBlock(game->ruleSets[size_t(value)], set);
    // Checked before block_ is overwritten. The list already shows the new choice at this point,
    // so a refusal has to put the old entry back.
    if (const char* conflict = RuleClassConflict(block_, set, !game->NoCarrierUsed(), !game->NoTroopPlaced())) {
      info_page::GameMessageBox(game, handle, conflict, "注意", MB_OK | MB_ICONWARNING);
      NRXCRulePage::SelectClassEntry(controls_, block_[0]);
      return;
    }
    std::memcpy(block_, set, sizeof block_);
  }
  // The class byte takes the list's value even if the copied set carries another one. Value 1 then
  // loads locked, and 200 loads editable except in show mode.
  block_[0] = uint8_t(value);
  NRXCRulePage::Load(&controls_, block_, mode_ != kModeShow && value > kLastBuiltInRuleClass, 1);
}

// The result is set before the window goes, because RunRuleSettingDialog reads it once DoModal
// returns.
void NRXCRuleSettingDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCRuleSettingDialog::OnMessage(ktCMessage* msg) {
  // Controls on a page are not direct children of the dialog. Their forwarded commands are
  // unpacked here so that they take the same path as the dialog's own buttons.
  if (msg->message == NRXCRulePage::kMsgPageCommand) return OnCommand(msg, LOWORD(msg->wParam), HIWORD(msg->wParam));
  if (!IsCloseOrRightClick(*msg)) return 0;
  End(0);
  return 1;
}

int NRXCRuleSettingDialog::OnCommand(ktCMessage*, int id, int code) {
  switch (id) {
    case kOkId:
    case IDOK:
      // A refused name keeps the dialog open for another try.
      if (ExchangeData(1)) End(1);
      return 1;
    case kCancelId:
    case IDCANCEL:
      End(0);
      return 1;
    case NRXCRulePage::kClassListId:
      if (code == CBN_SELCHANGE) ChooseClass();
      return 1;
    default:
      return NRXCRulePage::OnRadioClick(&controls_, id) ? 1 : 0;
  }
}

int NRXCRuleSettingDialog::OnNotify(ktCMessage*, int id, NMHDR* header) {
  if (id != NRXCRulePage::kTabsId || !header || header->code != UINT(TCN_SELCHANGE)) return 0;
  const int selected = int(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
  if (selected < 0 || selected == tab_) return 1;
  // ShowTab needs the tab being left, so tab_ is updated only afterwards.
  NRXCRulePage::ShowTab(selected, tab_, &controls_);
  tab_ = selected;
  return 1;
}

int RunRuleSettingDialog(ktCWindow* parent, NRXCRuleSet& ruleSet, int mode) {
  NRXCGame* game = Game();
  // Taking the base class by reference lets one lambda serve both dialogs. The dialog object
  // outlives its window, so its copy can still be read after DoModal.
  auto run = [&](NRXCRuleSettingDialog& dialog) {
    dialog.DoModal();
    if (dialog.result == 1) ruleSet = dialog.RuleSet();
    return dialog.result;
  };
  if (game && game->simpleMode == 1) {
    NRXCSimpleRuleSettingDialog dialog(parent, ruleSet, mode);
    return run(dialog);
  }
  NRXCRuleSettingDialog dialog(parent, ruleSet, mode);
  return run(dialog);
}
