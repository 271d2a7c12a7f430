// The modal dialog around the rule pages. It works on its own copy of a
// rule set (name, date, time and the 52-byte block); the caller reads the
// copy after OK and decides what to keep.
//   mode 0 "ルール設定": choose a rule class or edit the options;
//   mode 1 "ルール編集": edit a stored rule set with its name;
//   mode 2 "ルール確認": show the block only.
#pragma once
#include <cstdint>
#include <string>

#include "classlib/modal_dialog.h"
#include "game/editors/rule_page.h"
#include "game/state/master/rule_set.h"

class NRXCRuleSettingDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 108;
  enum : int { kModeChoose = 0, kModeEdit = 1, kModeShow = 2 };
  enum : int { kOkId = 1155, kCancelId = 1156 };
  static constexpr int kClientWidth = 400, kClientHeight = 436;
  static const char* Title(int mode);

  NRXCRuleSettingDialog(ktCWindow* parent, const NRXCRuleSet& ruleSet, int mode);
  ~NRXCRuleSettingDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;
  // 1: the shown options (and in mode 1 the name) into the copy; 0 when the
  // name is refused. 0: the copy into the page.
  int ExchangeData(int save) override;

  // The copy, as the caller takes it after OK.
  NRXCRuleSet RuleSet() const;
  const uint8_t* Block() const { return block_; }
  int Mode() const { return mode_; }
  int CurrentTab() const { return tab_; }
  const NRXCRuleControls& Controls() const { return controls_; }

 protected:
  // Sizes and places the dialog for its client height, makes OK and
  // Cancel at `buttonsY`, and sets the mode's title.
  void Frame(int clientHeight, int buttonsY);
  void ChooseClass();
  void End(int value);

  std::string name_, date_, time_;
  uint8_t block_[kRuleBlockBytes] = {};
  int mode_ = 0;
  int tab_ = 0;
  NRXCRuleControls controls_;
};

// Runs the rule setting dialog of the game's mode (the simple one in
// simple mode) on `ruleSet`; after OK the set holds the dialog's copy.
// The dialog's result.
int RunRuleSettingDialog(ktCWindow* parent, NRXCRuleSet& ruleSet, int mode);
// A rule set with an empty name, date and time holding the game's block.
NRXCRuleSet RuleSetOfBlock(const uint8_t block[kRuleBlockBytes]);
void CopyRuleSetToBlock(const NRXCRuleSet& ruleSet, uint8_t block[kRuleBlockBytes]);
