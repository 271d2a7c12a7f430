/*
 * Builds the rule pages, moves option values between a rule block and the radio buttons, and keeps
 * dependent options consistent. Build creates the header, tabs, pages and option controls,
 * recording the handles in NRXCRuleControls that the other methods work from. Load turns a block
 * into an NRXCRulePageState and Show writes that state to the controls; a click reads the state
 * back, applies the dependencies and shows it again. Store writes the buttons into a block. The
 * lock flags set by Load are applied after the dependencies, on a load as on a click.
 */
#include "game/editors/rule_page.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/windows/picture_window_support.h"

namespace {

constexpr int kTextFont = 6;   // 12 pixels
constexpr int kLabelFont = 4;  // 14 pixels
// The page takes two columns of 192 pixels and eleven rows of 30, which is the grid the table
// below is laid out on.
constexpr int kPageX = 8, kPageY = 60, kPageWidth = 384, kPageHeight = 330;

// Options on no page: the pages never change them.
constexpr int kUntouchedOption = 36;

NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }
HFONT Font(int i) {
  NRXCGame* game = Game();
  return game ? game->GetFont(i) : nullptr;
}

// x and y are relative to the page window of the tab; text0 and text1 label the values 0 and 1.
struct OptionRow {
  int tab, x, y, option;
  const char* label;
  const char* text0;
  const char* text1;
};

constexpr const char* kNo = "なし";
constexpr const char* kYes = "あり";

// An option may have one row at most, because AddOption stores its handles by option number and a
// second row would overwrite them. Options 35 and 36 have no row, so their handles stay null and
// Store leaves their bytes alone.
constexpr OptionRow kFullPage[] = {
    {0, 0, 0, 32, "●陣営情報", "非公開", "公開"},
    {0, 0, 30, 33, "●生産", kNo, kYes},
    {0, 0, 60, 13, "・生産可能建物は首都/司令部から", "８HEX以内", "無制限"},
    {0, 0, 90, 9, "・相場", kNo, kYes},
    {0, 0, 120, 45, "・生産カウント", kNo, kYes},
    {0, 0, 150, 37, "・初期生産", kNo, kYes},
    {0, 0, 180, 50, "・生産数制限", kNo, kYes},
    {0, 0, 210, 6, "●収納", kNo, kYes},
    {0, 0, 240, 14, "・首都/司令部隣接ﾍｯｸｽでの生産", kNo, kYes},
    {0, 0, 270, 26, "・搭載及び発進可能な建物", "味方建物", "全建物"},
    {0, 0, 300, 16, "●ミサイルフェイズ", kNo, kYes},
    {0, 192, 0, 8, "●補給で軍資金を消費", "しない", "する"},
    {0, 192, 30, 38, "●補給線", kNo, kYes},
    {0, 192, 60, 5, "●占領耐久度", kNo, kYes},
    {0, 192, 90, 15, "●建物の破壊", kNo, kYes},
    {0, 192, 120, 34, "・首都の破壊", kNo, kYes},
    {0, 192, 150, 24, "・破壊された建物の所有国", "そのまま", "中立国"},
    {0, 192, 180, 47, "・建物の補強", kNo, kYes},
    {0, 192, 210, 25, "●勝利条件達成時の敗北陣営建物", "達成国", "中立国"},
    {0, 192, 240, 43, "●陣営フェイズランダム", kNo, kYes},
    {0, 192, 270, 49, "・同一陣営フェイズの連続", kNo, kYes},
    {0, 192, 300, 7, "●補給フェイズ", kNo, kYes},
    {1, 0, 0, 17, "●スタック", kNo, kYes},
    {1, 0, 30, 1, "●ZOC(支配地域)", kNo, kYes},
    {1, 0, 60, 2, "・ZOC発生に攻撃可能武器が", "不要", "必要"},
    {1, 0, 90, 3, "●索敵", kNo, kYes},
    {1, 0, 120, 4, "・索敵の階層化", kNo, kYes},
    {1, 0, 150, 10, "・隠蔽", kNo, kYes},
    {1, 0, 180, 27, "●搭載機数制限", kNo, kYes},
    {1, 192, 0, 29, "●補充", kNo, kYes},
    {1, 192, 30, 48, "●修理", kNo, kYes},
    {1, 192, 60, 11, "●疲労度", kNo, kYes},
    {1, 192, 90, 12, "●経験値", kNo, kYes},
    {1, 192, 120, 0, "●最低燃料消費", "1/2", "1/4"},
    {1, 192, 150, 18, "●合流", kNo, kYes},
    {1, 192, 180, 28, "●分散", kNo, kYes},
    {1, 192, 210, 19, "●高速移動", kNo, kYes},
    {2, 0, 0, 31, "●迎撃", kNo, kYes},
    {2, 0, 30, 22, "●クリティカルヒット", kNo, kYes},
    {2, 0, 60, 20, "●誤射", kNo, kYes},
    {2, 0, 90, 30, "●味方命中時の損害", kNo, kYes},
    {2, 192, 0, 21, "●包囲効果", kNo, kYes},
    {2, 192, 30, 44, "●先制間接攻撃", kNo, kYes},
    {2, 192, 60, 46, "●地上指定攻撃", kNo, kYes},
    {3, 0, 0, 39, "●同盟陣営での生産", kNo, kYes},
    {3, 0, 30, 40, "●同盟陣営での補充", kNo, kYes},
    {3, 0, 60, 41, "●同盟陣営での修理", kNo, kYes},
    {3, 192, 0, 42, "●同盟陣営での弾薬補給", kNo, kYes},
    {3, 192, 30, 23, "●同盟陣営への占領／攻撃", kNo, kYes},
};

constexpr const char* kTabNames[NRXCRuleControls::kPageCount] = {"陣営", "部隊", "攻撃", "同盟"};

// The options whose dependencies a load applies when they are off, and the
// value that counts as off for each.
constexpr struct {
  // Option 6 is listed with 1 because it is its on state that shuts other options out. Only these
  // off cases run on a load, and they only clear and grey, so no entry reopens what another has
  // closed.
  int option;
  uint8_t off;
} kLoadRules[] = {{3, 0}, {1, 0}, {6, 1}, {15, 0}, {33, 0}, {45, 0}, {43, 0}};

// Greying an option also resets it to 0, so a choice is lost when the option it depends on is
// switched off. Enabling leaves the value alone, and an option that is not on the page is not
// touched.
void Allow(NRXCRulePageState& s, int option, bool enable) {
  if (!s.onPage[size_t(option)]) return;
  s.enabled[size_t(option)] = enable;
  if (!enable) s.value[size_t(option)] = 0;
}

}  // namespace

// ---- What a page shows ----

void FollowRuleDependencies(NRXCRulePageState& s, int option) {
  if (option < 0 || option >= kRuleOptionCount || !s.onPage[size_t(option)]) return;
  // The state must already hold the option's new value; it decides which way the dependents go.
  const bool on = s.value[size_t(option)] == 1;
  switch (option) {
    case 3:
      Allow(s, 4, on);
      Allow(s, 10, on);
      break;
    case 1: Allow(s, 2, on); break;
    case 6:
      if (on) {
        Allow(s, 14, false);
        Allow(s, 26, false);
      } else {
        Allow(s, 26, true);
        // Option 14 needs option 33 on and option 6 off. Both cases test the other option, so the
        // result does not depend on which of the two was clicked last.
        Allow(s, 14, s.value[33] == 1);
      }
      break;
    case 15:
      for (int o : {24, 34, 47}) Allow(s, o, on);
      break;
    case 33:
      for (int o : {13, 9, 45, 50}) Allow(s, o, on);
      if (on) {
        Allow(s, 14, s.value[6] == 0);
        // Option 37 hangs on 45, which itself hangs on 33. The cases do not call each other, so 33
        // has to settle 37 as well. If 33 is switched on while 45 is 0, 45 opens but 37 stays
        // grey.
        Allow(s, 37, s.value[45] == 1);
      } else {
        Allow(s, 14, false);
        Allow(s, 37, false);
      }
      break;
    case 45: Allow(s, 37, on); break;
    case 43: Allow(s, 49, on); break;
    default: break;
  }
}

namespace {

// Locks greyed options without changing their values, unlike Allow. It has to run after the
// dependencies: switching 33 on may enable 14, which must be grey again while troops are stored.
void ApplyGuard(NRXCRulePageState& s, bool troopsStored, bool troopsPlaced) {
  if (troopsStored)
    for (int o : {6, 14, 26}) s.enabled[size_t(o)] = false;
  if (troopsPlaced) s.enabled[17] = false;
}

}  // namespace

NRXCRulePageState LoadRulePageState(const std::array<bool, kRuleOptionCount>& onPage,
                                    const uint8_t block[kRuleBlockBytes], bool editable, bool troopsStored,
                                    bool troopsPlaced) {
  NRXCRulePageState s;
  s.onPage = onPage;
  s.onPage[kUntouchedOption] = false;
  for (int o = 0; o < kRuleOptionCount; ++o) {
    if (!s.onPage[size_t(o)]) continue;
    // Byte 0 of the block is the rule class, so option o sits at byte 1 + o. Any value other than
    // 1 reads as 0.
    s.value[size_t(o)] = block[1 + o] == 1 ? 1 : 0;
    s.enabled[size_t(o)] = editable;
  }
  // A read-only page skips the dependencies, because they would reset dependent options and the
  // page would no longer show the block's own values.
  if (editable)
    for (const auto& rule : kLoadRules)
      if (s.onPage[size_t(rule.option)] && s.value[size_t(rule.option)] == rule.off) FollowRuleDependencies(s, rule.option);
  ApplyGuard(s, troopsStored, troopsPlaced);
  return s;
}

const char* RuleClassConflict(const uint8_t block[kRuleBlockBytes], const uint8_t set[kRuleBlockBytes],
                              bool troopsStored, bool troopsPlaced) {
  constexpr int kStorage = 1 + 6, kStacking = 1 + 17;
  // Storage is refused only when the new set switches it off while troops are stored; switching it
  // on passes.
  if (block[kStorage] != set[kStorage] && set[kStorage] == 0 && troopsStored)
    return "収納部隊が配置されているために、収納なしに設定できません。";
  // Stacking is refused in either direction once troops are placed. A null result means the set
  // can be taken over.
  if (block[kStacking] != set[kStacking] && troopsPlaced)
    return "部隊が配置されているために、スタックありなしの変更はできません。";
  return nullptr;
}

// ---- Page windows ----

NRXCRulePageWindow::NRXCRulePageWindow(ktCWindow* owner, int pageId, int px, int py, int w, int h, bool visible)
    : ktCWindow("Static", owner, pageId) {
  // The style has to be set before Create makes the window from it.
  style = WS_CHILD | (visible ? WS_VISIBLE : 0);
  x = px, y = py, width = w, height = h;
  Create();
}

int NRXCRulePageWindow::OnMessage(ktCMessage* msg) {
  if (msg->message != WM_CTLCOLORSTATIC && msg->message != WM_CTLCOLORBTN) return 0;
  // The labels and radio buttons show the page through; the value texts
  // keep their own background so that greying them repaints cleanly.
  const int child = GetDlgCtrlID(reinterpret_cast<HWND>(msg->lParam));
  if (child > NRXCRulePage::kLastTransparentId) return 0;
  SetBkMode(reinterpret_cast<HDC>(msg->wParam), TRANSPARENT);
  // The null brush paints nothing, so what lies behind the control stays visible.
  msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  return 1;
}

int NRXCRulePageWindow::OnCommand(ktCMessage* msg, int, int) {
  // Sent on under a message of its own with both parameters intact, so the owner still finds the
  // control id and the notification code in wParam.
  if (parent && parent->GetHandle())
    SendMessageA(parent->GetHandle(), NRXCRulePage::kMsgPageCommand, msg->wParam, msg->lParam);
  return 1;
}

// ---- Building ----

int NRXCRulePage::OptionOfControl(int id) {
  // Each option owns three ids in a row: label, first button, second button. With the first label
  // at L, option 2 has L+6 to L+8, and (8 / 3) gives 2 again. The value texts lie kValueTextOffset
  // higher; that offset must be at least 153, three ids for 51 options, or button ids would be
  // taken for texts.
  int base = id;
  if (id >= kFirstOptionLabelId + kValueTextOffset) base = id - kValueTextOffset;
  if (base < kFirstOptionLabelId || base >= kFirstOptionLabelId + 3 * kRuleOptionCount) return -1;
  return (base - kFirstOptionLabelId) / 3;
}

void NRXCRulePage::AddOption(ktCWindow* page, const char* label, const char* text0, const char* text1, int labelId,
                             int x, int y, NRXCRuleControls* controls) {
  const int option = (labelId - kFirstOptionLabelId) / 3;
  if (option < 0 || option >= kRuleOptionCount) return;
  HWND p = page->GetHandle();
  HFONT font = Font(kTextFont);
  // Six pixels per byte, so a label of 10 bytes gets 60 pixels.
  const int labelWidth = 6 * int(std::strlen(label));
  MakeDialogControl(p, "Static", label, SS_LEFT, x, y, labelWidth, 12, labelId, font);
  // WS_GROUP on the first button only makes the pair a group of its own, so that checking one
  // clears just its partner. The buttons have no caption; separate texts allow each value to be
  // greyed by itself.
  controls->first[option] = MakeDialogControl(p, "Button", "", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, x + 16,
                                              y + 13, 96, 12, labelId + 1, font);
  controls->firstText[option] =
      MakeDialogControl(p, "Static", text0, SS_LEFT, x + 32, y + 13, 80, 12, labelId + kValueTextOffset, font);
  // The 18 extra pixels make room for the button. A text of 4 bytes gives 42 pixels, 26 of them
  // for the text; from 13 bytes on the width stays at 96.
  const int w = std::min(6 * int(std::strlen(text1)) + 18, 96);
  controls->second[option] =
      MakeDialogControl(p, "Button", "", BS_AUTORADIOBUTTON, x + 112, y + 13, w, 12, labelId + 2, font);
  controls->secondText[option] =
      MakeDialogControl(p, "Static", text1, SS_LEFT, x + 128, y + 13, w - 16, 12, labelId + kValueTextOffset + 1, font);
}

void NRXCRulePage::BuildHeader(ktCWindow* owner, const uint8_t block[kRuleBlockBytes], int editable, int nameBox,
                               int classCount, bool nameEditable, NRXCRuleControls* controls) {
  HWND o = owner->GetHandle();
  HFONT font = Font(kLabelFont);
  MakeDialogControl(o, "Static", "ルール：", SS_LEFT, 8, 11, 56, 12, kRuleLabelId, font);
  // The header gets either the name box or the class list, and the handle of the other is not set.
  if (nameBox) {
    HWND name = MakeDialogControl(o, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 68, 8, 96, 24, kNameBoxId,
                                  font);
    SetWindowLongPtrA(name, GWL_EXSTYLE, GetWindowLongPtrA(name, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SendMessageA(name, EM_LIMITTEXT, kNameLength, 0);
    EnableWindow(name, editable && nameEditable ? TRUE : FALSE);
    controls->nameBox = name;
    return;
  }
  HWND list = MakeDialogControl(o, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 68, 8, 112, 224,
                                kClassListId, font);
  SetWindowLongPtrA(list, GWL_EXSTYLE, GetWindowLongPtrA(list, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  auto add = [list](const char* text, int value) {
    const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The class number travels as item data because the position differs from it: the custom entry
    // comes first, so class 0 stands at position 1. A negative position means the entry was not
    // added.
    if (at >= 0) SendMessageA(list, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
  };
  add("カスタム", kCustomRuleClass);
  NRXCGame* game = Game();
  // Limited by both the caller's count and the sets the game has; without a game only the custom
  // entry remains.
  const int sets = game ? std::min(classCount, int(game->ruleSets.size())) : 0;
  for (int c = 0; c < sets; ++c) add(game->ruleSets[size_t(c)].name.c_str(), c);
  controls->classList = list;
  // Has to follow the filling, since it looks for the class among the entries.
  SelectClassEntry(*controls, block[0]);
  EnableWindow(list, editable ? TRUE : FALSE);
}

void NRXCRulePage::Build(ktCWindow* owner, const uint8_t block[kRuleBlockBytes], int editable, int nameBox,
                         NRXCRuleControls* controls) {
  BuildHeader(owner, block, editable, nameBox, kRuleClassCount, true, controls);
  // The pages become siblings of the tab control, not its children; WS_CLIPSIBLINGS keeps the
  // control from painting over a page that lies above it.
  HWND tabs = MakeDialogControl(owner->GetHandle(), WC_TABCONTROLA, "", TCS_FOCUSNEVER | WS_CLIPSIBLINGS, 0, 36, 400,
                                360, kTabsId, Font(kLabelFont));
  for (int t = 0; t < NRXCRuleControls::kPageCount; ++t) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(kTabNames[t]);
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(t), reinterpret_cast<LPARAM>(&item));
    // Every page starts hidden, so the caller has to call ShowTab once after building.
    controls->pages[t] = new NRXCRulePageWindow(owner, kFirstPageId + t, kPageX, kPageY, kPageWidth, kPageHeight, false);
  }
  // The options come after the pages because each control is created as a child of its page's
  // window.
  for (const OptionRow& row : kFullPage)
    AddOption(controls->pages[row.tab], row.label, row.text0, row.text1, LabelId(row.option), row.x, row.y, controls);
}

void NRXCRulePage::ShowTab(int tab, int oldTab, NRXCRuleControls* controls) {
  // The new page goes up before the old one goes away, so that what the
  // old one uncovers is repainted with the new page already in place.
  if (tab >= 0 && tab < NRXCRuleControls::kPageCount && controls->pages[tab])
    SetWindowPos(controls->pages[tab]->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // The old page stays if the new tab uses the same window, as when one page fills all four
  // entries; hiding it would leave nothing on show. An old tab of -1 hides nothing, and an invalid
  // new tab only hides the old page.
  if (oldTab >= 0 && oldTab < NRXCRuleControls::kPageCount && controls->pages[oldTab] && oldTab != tab &&
      (tab < 0 || tab >= NRXCRuleControls::kPageCount || controls->pages[oldTab] != controls->pages[tab]))
    ShowWindow(controls->pages[oldTab]->GetHandle(), SW_HIDE);
}

// ---- Loading, clicks and storing ----

NRXCRulePageState NRXCRulePage::StateOf(const NRXCRuleControls& c) {
  NRXCRulePageState s;
  for (int o = 0; o < kRuleOptionCount; ++o) {
    if (!c.first[o] || !c.second[o]) continue;
    s.onPage[size_t(o)] = true;
    // The second button alone gives the value: checked is 1, anything else 0.
    s.value[size_t(o)] = SendMessageA(c.second[o], BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    s.enabled[size_t(o)] = IsWindowEnabled(c.first[o]) != 0;
  }
  return s;
}

void NRXCRulePage::Show(NRXCRuleControls* c, const NRXCRulePageState& s) {
  for (int o = 0; o < kRuleOptionCount; ++o) {
    if (!s.onPage[size_t(o)] || !c->first[o] || !c->second[o]) continue;
    const bool one = s.value[size_t(o)] == 1;
    // BM_SETCHECK does not clear the other button of a group, so both are set.
    SendMessageA(c->first[o], BM_SETCHECK, one ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageA(c->second[o], BM_SETCHECK, one ? BST_CHECKED : BST_UNCHECKED, 0);
    // The text of the value not chosen is greyed even when the option can be changed, so the
    // choice can be read on a locked page too.
    if (c->firstText[o]) EnableWindow(c->firstText[o], one ? FALSE : TRUE);
    if (c->secondText[o]) EnableWindow(c->secondText[o], one ? TRUE : FALSE);
    const BOOL enabled = s.enabled[size_t(o)] ? TRUE : FALSE;
    EnableWindow(c->first[o], enabled);
    EnableWindow(c->second[o], enabled);
  }
}

void NRXCRulePage::Load(NRXCRuleControls* controls, const uint8_t block[kRuleBlockBytes], int editable, int guard) {
  std::array<bool, kRuleOptionCount> onPage{};
  for (int o = 0; o < kRuleOptionCount; ++o) onPage[size_t(o)] = controls->first[o] && controls->second[o];
  NRXCGame* game = Game();
  // Both flags are kept in the controls because OnRadioClick applies them again without asking the
  // game. Without guard or without a game they are false.
  controls->troopsStored = guard && game && !game->NoCarrierUsed();
  controls->troopsPlaced = guard && game && !game->NoTroopPlaced();
  Show(controls, LoadRulePageState(onPage, block, editable != 0, controls->troopsStored, controls->troopsPlaced));
}

bool NRXCRulePage::OnRadioClick(NRXCRuleControls* controls, int id) {
  const int option = OptionOfControl(id);
  // Labels and value texts also map to an option, so only the two button ids are let through.
  if (option < 0 || (id != LabelId(option) + 1 && id != LabelId(option) + 2)) return false;
  if (!controls->first[option]) return false;
  // An automatic radio button has changed its check by the time the click is reported, so the
  // state read here already holds the new value.
  NRXCRulePageState s = StateOf(*controls);
  FollowRuleDependencies(s, option);
  ApplyGuard(s, controls->troopsStored, controls->troopsPlaced);
  Show(controls, s);
  return true;
}

void NRXCRulePage::Store(const NRXCRuleControls& controls, uint8_t block[kRuleBlockBytes]) {
  for (int o = 0; o < kRuleOptionCount; ++o) {
    // Options without a button keep their bytes, as does byte 0, so the rule class is left for the
    // caller to set.
    if (o == kUntouchedOption || !controls.first[o]) continue;
    // Greyed options are stored too; those closed by a dependency read as 0 because Allow reset
    // them.
    block[1 + o] = SendMessageA(controls.first[o], BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
  }
}

void NRXCRulePage::SelectClassEntry(const NRXCRuleControls& controls, int ruleClass) {
  if (!controls.classList) return;
  // All classes above the last rule set share the custom entry.
  const int wanted = ruleClass > kLastRuleSetClass ? kCustomRuleClass : ruleClass;
  const int count = int(SendMessageA(controls.classList, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (int(SendMessageA(controls.classList, CB_GETITEMDATA, WPARAM(i), 0)) == wanted) {
      SendMessageA(controls.classList, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  // A class with no entry of its own falls back to position 0, where BuildHeader puts the custom
  // entry.
  SendMessageA(controls.classList, CB_SETCURSEL, 0, 0);
}
