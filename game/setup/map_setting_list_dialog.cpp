/*
 * Shows a loaded map's settings as plain text and read-only fields. OnInitDialog lays out the
 * map's part from the header record, then calls AddSidePanel for each of the eight sides; none of
 * the fields is read back. The two constructor flags decide which buttons appear along the bottom.
 * Each way out goes through End, and the opener needs both the result and ChangeRequested, because
 * asking for a change ends with the same result as OK.
 */
#include "game/setup/map_setting_list_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/mainwin/picture_panels.h"
#include "game/setup/map_setting_header.h"
#include "game/state/game.h"
#include "game/state/master/product_def.h"
#include "game/state/master/scenario_catalog.h"
#include "game/state/sides/side.h"
#include "game/state/sides/side_colors.h"
#include "game/windows/picture_window_support.h"
#include "game/windows/victory_conditions_window.h"

namespace {

constexpr int kTextFont = 6;    // 12 pixels
constexpr int kButtonFont = 4;  // 14 pixels
constexpr int kNoCycle = 1000;
// A side whose production ratio set has this value is labelled as custom instead of being looked
// up among the product definitions.
constexpr int kCustomRatio = 200;
// The civilians' index, one past the playing sides 0 to 7.
constexpr int kCivilians = 8;
constexpr size_t kDescriptionAt = 16, kDescriptionSize = 514;
// The order is shared with values[] and the row part of FieldId in AddSidePanel, so all three must
// change together. The last row is left out in simple mode.
constexpr const char* kRowLabels[8] = {"参戦", "陣営", "ﾀｲﾌﾟ", "資金", "部隊", "BGM", "行動", "比率"};

NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The format must hold exactly one %s. Results longer than 599 bytes are cut.
std::string Format(const char* format, const char* value) {
  char text[600];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Number(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// The music files are listed before the controls exist, because the side panels look up their
// names when they are built.
NRXCMapSettingListDialog::NRXCMapSettingListDialog(ktCWindow* parentWindow, int cancelFlag, int changeFlag)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), cancelFlag_(cancelFlag), changeFlag_(changeFlag) {
  if (NRXCGame* game = Game()) game->EnumBgmFiles();
}

const char* NRXCMapSettingListDialog::DayNightText(int period, int nightFirst) {
  if (period == kNoCycle && nightFirst == 0) return "昼のみ";
  if (period == kNoCycle && nightFirst == 1) return "夜のみ";
  return "昼夜";
}

int NRXCMapSettingListDialog::OnInitDialog() {
  NRXCGame* game = Game();
  const bool simple = game && game->simpleMode == 1;
  const int height = simple ? kSimpleClientHeight : kClientHeight;
  SetWindowTextA(handle, kCaption);
  CentreOnParent(*this, parent ? parent->GetHandle() : nullptr, OuterSizeForClient(handle, kClientWidth, height).cx,
                 OuterSizeForClient(handle, kClientWidth, height).cy);
  HFONT text = game ? game->GetFont(kTextFont) : nullptr;
  HFONT buttons = game ? game->GetFont(kButtonFont) : nullptr;

  const int y = height - 28;
  // OK takes the rightmost place when there is no Cancel button and moves left to make room for
  // one.
  MakeDialogControl(handle, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, cancelFlag_ ? 440 : 544, y, 96, 24, kOkId,
                    buttons);
  if (cancelFlag_) MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 544, y, 96, 24, kCancelId, buttons);
  // The change button and the rules button share the same spot, so at most one of them is made.
  // The buttons for viewing rules and victory conditions appear only in a campaign, and only when
  // changing is not offered.
  if (changeFlag_)
    MakeDialogControl(handle, "Button", "設定変更", BS_PUSHBUTTON | WS_TABSTOP, 8, y, 96, 24, kChangeId, buttons);
  else if (game && game->IsCampaign()) {
    MakeDialogControl(handle, "Button", "ルール設定", BS_PUSHBUTTON | WS_TABSTOP, 8, y, 96, 24, kRulesId, buttons);
    MakeDialogControl(handle, "Button", "勝利条件設定", BS_PUSHBUTTON | WS_TABSTOP, 112, y, 96, 24, kVictoryId, buttons);
  }
  // With no game there is nothing to show beyond the bottom buttons; AddSidePanel relies on this
  // return and does not test for a game itself.
  if (!game) return 1;

  const NRXCMapPictureRecord& map = game->mapHeader;
  preview_ = MakeMapSettingHeader(this, map, text,
                                  {kMapNameId, kSizeId, kPreviewId, kShowLabelId, kImageModeId, kBuildingModeId});
  MakeDialogControl(handle, "Static", Format("  難易度：%s", GetDifficultyStars(map.Difficulty())).c_str(), SS_LEFT, 160,
                    50, 120, 12, kDifficultyId, text);
  MakeDialogControl(handle, "Static", Number(" ﾀｰﾝ制限：%d", map.TurnLimit()).c_str(), SS_LEFT, 160, 68, 90, 12,
                    kTurnLimitId, text);
  MakeDialogControl(handle, "Static", Format("建物収入：%s", map.BuildingIncome() == 1 ? "あり" : "なし").c_str(), SS_LEFT,
                    160, 86, 90, 12, kIncomeId, text);
  const int period = map.DayNightPeriod(), nightFirst = map.NightFirst();
  MakeDialogControl(handle, "Static", DayNightText(period, nightFirst), SS_LEFT, 296, 50, 36, 12, kDayNightId, text);
  // The cycle's length and starting time are shown only for a map that alternates; for day only or
  // night only they would mean nothing.
  if (std::strcmp(DayNightText(period, nightFirst), "昼夜") == 0) {
    MakeDialogControl(handle, "Static", Number(" 昼夜ﾀｰﾝ：%d", period < kNoCycle ? period : 1).c_str(), SS_LEFT, 330, 50,
                      78, 12, kDayNightTurnsId, text);
    MakeDialogControl(handle, "Static", Format("開始時間：%s", nightFirst ? "夜" : "昼").c_str(), SS_LEFT, 296, 65, 72, 12,
                      kStartTimeId, text);
  }
  // The length is bounded because the description may fill its area without a terminating zero.
  const std::string description(reinterpret_cast<const char*>(map.bytes + kDescriptionAt),
                                strnlen(reinterpret_cast<const char*>(map.bytes + kDescriptionAt), kDescriptionSize));
  std::string shown;
  for (size_t i = 0; i < description.size(); ++i) {
    // The edit control needs CR LF to break a line, so a CR is added before an LF that lacks one.
    if (description[i] == '\n' && (i == 0 || description[i - 1] != '\r')) shown += '\r';
    shown += description[i];
  }
  HWND edit = MakeDialogControl(handle, "Edit", shown.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 160,
                                102, 256, 62, kDescriptionId, text);
  MakeDialogControl(handle, "Static", "建物数：", SS_LEFT, 423, 20, 48, 12, kBuildingLabelId, text);
  buildings_ = new NRXCBuildingCountPanel(this, kBuildingTableId, 423, 34, BS_OWNERDRAW);
  buildings_->fromGame = true;
  buildings_->Draw();
  for (int side = 0; side < 8; ++side) AddSidePanel(side, simple);
  SetFocus(edit);
  return 0;
}

// Panels stand in two rows of four. Side 5 lands at x = 8 + 158 = 166 and y = 166 + 248 = 414, or
// 378 in simple mode. Two rows end at 166 + 496 = 662, exactly where the bottom buttons start (690
// - 28); in simple mode both are 590. Panel and client heights must therefore change together.
void NRXCMapSettingListDialog::AddSidePanel(int index, bool simple) {
  NRXCGame* game = Game();
  NRXCSide* side = game->GetSide(index);
  HFONT text = game->GetFont(kTextFont);
  const int panel = simple ? 212 : 248;
  const int x = 8 + 158 * (index % 4), y = 166 + panel * (index / 4);
  // A side needs both a controller and the in-play mark. Otherwise its values are still filled in,
  // but the whole panel is greyed at the end.
  const bool takesPart = side->controller != 0 && side->inPlay != 0;
  std::vector<HWND> enabled;
  enabled.push_back(MakeDialogControl(handle, "Button", SideColorName(index), BS_GROUPBOX, x, y, 150, panel - 3,
                                      kFirstSideGroupId + index, text));
  const int rows = simple ? 7 : 8;
  for (int j = 0; j < rows; ++j)
    enabled.push_back(MakeDialogControl(handle, "Static", kRowLabels[j], SS_LEFT, x + 4, y + 17 + 20 * j, 24, 12, -1, text));

  std::string values[9];
  values[0] = !takesPart ? "不参戦" : side->controller == 1 ? "USER" : "COMP";
  // The name may use its whole array without a terminating zero, hence the bounded length here and
  // for the type below.
  values[1] = std::string(side->name, strnlen(side->name, sizeof side->name));
  const NRXCProductType* type = game->GetSideProductType(index);
  values[2] = std::string(type->name, strnlen(type->name, sizeof type->name));
  char funds[48];
  std::snprintf(funds, sizeof funds, "%8u/%u", side->funds.load(), side->fundsMax);
  values[3] = funds;
  values[4] = std::to_string(side->troopLimit);
  const int music = side->anthem;
  // Numbers below 50 choose an anthem, those from 50 on a music file: 53 is bgmNames[3]. An anthem
  // is named only if both its name and its wave entry exist. An index outside the lists, a
  // negative one included, leaves the field blank.
  if (music < 50) {
    if (size_t(music) < game->anthemNames.size() && size_t(music) < game->anthemWaves.size())
      values[5] = game->anthemNames[size_t(music)];
  } else if (size_t(music - 50) < game->bgmNames.size()) {
    values[5] = game->bgmNames[size_t(music - 50)];
  }
  values[6] = side->thinkLevel < kAiPolicyCount ? kAiPolicyNames[side->thinkLevel] : "";
  if (side->productionRatioSet == kCustomRatio)
    values[7] = "カスタム";
  else if (const NRXCProductDef* ratio = game->FindProductDef(side->productionRatioSet))
    values[7] = ratio->name;
  values[8] = std::to_string(side->productionLimit);

  for (int j = 0; j < rows; ++j) {
    // The troop row shares its line with the production limit, except in simple mode. Its field
    // ends at x + 70 instead of x + 144, leaving room for the label at x + 78 and the second field
    // from x + 104 to x + 144.
    const int width = j == 4 && !simple ? 40 : 114;
    // Ids run nine to a side: side 2, row 3 is 1340 + 18 + 3 = 1361. Row 8 is the production
    // limit, made separately below.
    enabled.push_back(MakeDialogControl(handle, "Edit", values[j].c_str(), ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, x + 30,
                                        y + 13 + 20 * j, width, 20, FieldId(index, j), text));
  }
  if (!simple) {
    enabled.push_back(MakeDialogControl(handle, "Static", "生産", SS_LEFT, x + 78, y + 97, 24, 12, -1, text));
    enabled.push_back(MakeDialogControl(handle, "Edit", values[8].c_str(), ES_READONLY | WS_BORDER, x + 104, y + 93, 40,
                                        20, FieldId(index, 8), text));
  }
  // The alliances and treaties as ticks nobody can change.
  auto box = [&](const char* caption, int bx, int by, int w, bool ticked) {
    HWND b = MakeDialogControl(handle, "Button", caption, BS_CHECKBOX, bx, by, w, 12, -1, text);
    if (ticked) SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(b, FALSE);
  };
  auto initial = [](int k) { return std::string(1, SideColorName(k)[0]); };
  enabled.push_back(MakeDialogControl(handle, "Static", "同盟", SS_LEFT, x + 4, y + 178, 24, 12, -1, text));
  // Bit k of the mask stands for side k, so 0x24 ticks sides 2 and 5. A side's own box is ticked
  // whatever the mask says, unlike in the treaty boxes below.
  for (int k = 0; k < 8; ++k)
    box(initial(k).c_str(), x + 30 + 29 * (k % 4), y + 175 + 12 * (k / 4), 29, k == index || ((side->allianceMask >> k) & 1));
  if (!simple) {
    // Ticked only if civilians have troops on the map, so an alliance with nobody does not show.
    box("民間人", x + 30, y + 199, 54, game->CountTroops(kCivilians) > 0 && game->IsAllied(index, kCivilians));
    enabled.push_back(MakeDialogControl(handle, "Static", "協定", SS_LEFT, x + 4, y + 216, 24, 12, -1, text));
    for (int k = 0; k < 8; ++k)
      box(initial(k).c_str(), x + 30 + 29 * (k % 4), y + 213 + 12 * (k / 4), 29, (side->treatyMask >> k) & 1);
  }
  // Runs last, when the list holds the group box and all labels and fields.
  for (HWND h : enabled) EnableWindow(h, takesPart ? TRUE : FALSE);
}

void NRXCMapSettingListDialog::End(int value) {
  result = value;
  Destroy();
}

// Closing the window counts as Cancel, even when no Cancel button is shown.
int NRXCMapSettingListDialog::OnMessage(ktCMessage* msg) {
  if (msg->message != WM_CLOSE) return 0;
  End(0);
  return 1;
}

int NRXCMapSettingListDialog::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kImageModeId:
    case kBuildingModeId:
      FollowMapSettingSwitch(handle, preview_, kBuildingModeId);
      return 1;
    case kOkId:
      End(1);
      return 1;
    case kCancelId:
      End(0);
      return 1;
    case kChangeId:
      // Set before End, so that the opener finds it once the dialog has closed.
      changeRequest_ = 1;
      End(1);
      return 1;
    case kRulesId: {
      // A look at the rules the map will be played by: nothing is taken back.
      NRXCGame* game = Game();
      if (!game) return 1;
      NRXCRuleSet rules = RuleSetOfBlock(game->ruleBlock);
      RunRuleSettingDialog(this, rules, NRXCRuleSettingDialog::kModeShow);
      return 1;
    }
    case kVictoryId: {
      // A look at the conditions: nothing is taken back.
      NRXCGame* game = Game();
      if (!game) return 1;
      uint8_t conditions[40] = {};
      game->GetVictoryFlags(conditions);
      NRXCWinInfoWindow window(this, 0, conditions, 1);
      window.DoModal();
      return 1;
    }
    case IDOK:
    case IDCANCEL:
      // Enter and Escape do nothing here.
      return 1;
    default:
      return 0;
  }
}
