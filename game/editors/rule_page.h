// The rule pages: a rule block shown as pairs of radio buttons (the first
// stands for 0, the second for 1) on four tabs, with the options that depend
// on others kept consistent. What the radio buttons show is computed by the
// plain functions below; the page only mirrors it in its controls.
#pragma once
#include <array>
#include <cstdint>

#include "classlib/window.h"
#include "game/editors/rule_controls.h"

inline constexpr int kRuleBlockBytes = 1 + kRuleOptionCount;
inline constexpr int kCustomRuleClass = 200;
// Rule classes 0-2 are the built-in sets; a class above the last set marks
// a custom block.
inline constexpr int kLastBuiltInRuleClass = 2;
inline constexpr int kLastRuleSetClass = kRuleClassCount - 1;

// One page window: a plain child that paints its option labels transparent
// and hands every command of its children to the owner as kMsgPageCommand.
class NRXCRulePageWindow : public ktCWindow {
 public:
  NRXCRulePageWindow(ktCWindow* owner, int id, int x, int y, int width, int height, bool visible);
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
};

// What a page shows of each option: whether it is on the page, the value
// its radio buttons show and whether they can be clicked.
struct NRXCRulePageState {
  std::array<bool, kRuleOptionCount> onPage{};
  std::array<uint8_t, kRuleOptionCount> value{};
  std::array<bool, kRuleOptionCount> enabled{};
};

// The options that depend on `option` follow the value it shows: disabled
// and reset to 0, or enabled. Options not on the page are left alone.
void FollowRuleDependencies(NRXCRulePageState& state, int option);
// A block as a page shows it: values from the block (36 never), every
// option enabled when editable, the dependencies of the options that are
// off, and with the running-game guard the storage options locked while
// troops are stored in buildings and stacking while troops are placed.
NRXCRulePageState LoadRulePageState(const std::array<bool, kRuleOptionCount>& onPage,
                                    const uint8_t block[kRuleBlockBytes], bool editable, bool troopsStored,
                                    bool troopsPlaced);
// Why the rule set `set` may not replace the dialog's `block` in a game
// whose troops are stored or placed; null when it may.
const char* RuleClassConflict(const uint8_t block[kRuleBlockBytes], const uint8_t set[kRuleBlockBytes],
                              bool troopsStored, bool troopsPlaced);

class NRXCRulePage {
 public:
  static constexpr UINT kMsgPageCommand = WM_USER + 205;
  enum : int {
    kClassListId = 1000,
    kRuleLabelId = 1001,
    kFirstOptionLabelId = 1002,
    kNameBoxId = 1157,
    kTabsId = 1158,
    kFirstPageId = 1159,
    kLastTransparentId = 1201,
    kValueTextOffset = 201,
  };
  static constexpr int kNameLength = 12;

  static int LabelId(int option) { return kFirstOptionLabelId + 3 * option; }
  // The option of a label, radio button or value text id; -1 for others.
  static int OptionOfControl(int id);

  // The full page: "ルール：", the name box or the rule-class list, the tab
  // control and the four pages with their options.
  static void Build(ktCWindow* owner, const uint8_t block[kRuleBlockBytes], int editable, int nameBox,
                    NRXCRuleControls* controls);
  // Shows a block; with the guard the running game's stored and placed
  // troops lock the options they depend on.
  static void Load(NRXCRuleControls* controls, const uint8_t block[kRuleBlockBytes], int editable, int guard);
  static void ShowTab(int tab, int oldTab, NRXCRuleControls* controls);
  // One option's label, radio buttons and value texts on a page.
  static void AddOption(ktCWindow* page, const char* label, const char* text0, const char* text1, int labelId, int x,
                        int y, NRXCRuleControls* controls);

  // A click on one of an option's radio buttons: its value texts and the
  // options that depend on it follow. False for other ids.
  static bool OnRadioClick(NRXCRuleControls* controls, int id);
  // The values the radio buttons show into the block (36 never).
  static void Store(const NRXCRuleControls& controls, uint8_t block[kRuleBlockBytes]);
  // Selects the list entry of a rule class ("カスタム" above the sets).
  static void SelectClassEntry(const NRXCRuleControls& controls, int ruleClass);

  // The "ルール：" label and the name box or rule-class list of every page.
  static void BuildHeader(ktCWindow* owner, const uint8_t block[kRuleBlockBytes], int editable, int nameBox,
                          int classCount, bool nameEditable, NRXCRuleControls* controls);

 private:
  static NRXCRulePageState StateOf(const NRXCRuleControls& controls);
  static void Show(NRXCRuleControls* controls, const NRXCRulePageState& state);
};
