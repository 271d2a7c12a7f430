/*
 * Lays out a fixed table of five options in two columns, reusing the full page's header, page
 * window and option builder.
 */
#include "game/editors/simple_rule_page.h"

namespace {

constexpr struct {
  int x, y, option;
  const char* label;
} kSimplePage[] = {
    {4, 0, 3, "●索敵"}, {4, 30, 12, "●経験値"}, {196, 0, 31, "●迎撃"}, {196, 30, 22, "●クリティカルヒット"}, {196, 60, 20, "●誤射"},
};

}  // namespace

void NRXCSimpleRulePage::Build(ktCWindow* owner, const uint8_t block[kRuleBlockBytes], int editable, int nameBox,
                               NRXCRuleControls* controls) {
  // Simple mode has one rule set; its name cannot be changed here.
  NRXCRulePage::BuildHeader(owner, block, editable, nameBox, 1, false, controls);
  auto* page = new NRXCRulePageWindow(owner, NRXCRulePage::kFirstPageId, 0, 40, kPageWidth, kPageHeight, true);
  // Every tab's page pointer refers to the same window, as there is only one page here.
  for (ktCWindow*& p : controls->pages) p = page;
  // Label ids follow the option number, not the row: option 3 gets 1002 + 3 * 3 = 1011.
  for (const auto& row : kSimplePage)
    NRXCRulePage::AddOption(page, row.label, "なし", "あり", NRXCRulePage::LabelId(row.option), row.x, row.y, controls);
}
