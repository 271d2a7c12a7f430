// What the rule pages make of a rule block: the dependencies between the
// options when a block is loaded and when an option is clicked, the locks
// of a game whose troops are placed or stored, and the conflicts that
// refuse a rule class.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/editors/rule_page.h"

namespace {

// Every option 1 but the ones given, in a custom block.
struct Block {
  uint8_t bytes[kRuleBlockBytes];
  explicit Block(const std::vector<int>& zeros) {
    std::memset(bytes, 1, sizeof bytes);
    bytes[0] = kCustomRuleClass;
    for (int o : zeros) bytes[1 + o] = 0;
  }
};

std::array<bool, kRuleOptionCount> FullPage() {
  std::array<bool, kRuleOptionCount> on{};
  on.fill(true);
  on[35] = on[36] = false;
  return on;
}

std::array<bool, kRuleOptionCount> SimplePage() {
  std::array<bool, kRuleOptionCount> on{};
  for (int o : {3, 12, 31, 22, 20}) on[size_t(o)] = true;
  return on;
}

std::set<int> Zeros(const NRXCRulePageState& s) {
  std::set<int> out;
  for (int o = 0; o < kRuleOptionCount; ++o)
    if (s.onPage[size_t(o)] && s.value[size_t(o)] == 0) out.insert(o);
  return out;
}

std::set<int> Disabled(const NRXCRulePageState& s) {
  std::set<int> out;
  for (int o = 0; o < kRuleOptionCount; ++o)
    if (s.onPage[size_t(o)] && !s.enabled[size_t(o)]) out.insert(o);
  return out;
}

std::string Show(const std::set<int>& s) {
  std::string out;
  for (int o : s) out += std::to_string(o) + " ";
  return out;
}

struct LoadCase {
  const char* name;
  std::vector<int> zeros;  // options off in the block
  bool simple, editable, stored, placed;
  std::set<int> shownZero;  // options shown as 0 after the load
  std::set<int> disabled;
};

class RuleLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(RuleLoad, ShowsTheBlockWithItsDependencies) {
  const LoadCase& c = GetParam();
  Block block(c.zeros);
  const NRXCRulePageState s =
      LoadRulePageState(c.simple ? SimplePage() : FullPage(), block.bytes, c.editable, c.stored, c.placed);
  EXPECT_EQ(Show(Zeros(s)), Show(c.shownZero));
  EXPECT_EQ(Show(Disabled(s)), Show(c.disabled));
  EXPECT_FALSE(s.onPage[36]);
}

std::set<int> AllFull() {
  std::set<int> all;
  for (int o = 0; o < kRuleOptionCount; ++o)
    if (o != 35 && o != 36) all.insert(o);
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    RulePages, RuleLoad,
    ::testing::Values(
        // Storage on (every option 1) holds its two sub-options at 0.
        LoadCase{"StorageOn", {}, false, true, false, false, {14, 26}, {14, 26}},
        LoadCase{"ProductionOff", {33, 6}, false, true, false, false, {33, 6, 13, 9, 45, 50, 14, 37},
                 {13, 9, 45, 50, 14, 37}},
        LoadCase{"ProductionCountOff", {45, 6}, false, true, false, false, {45, 6, 37}, {37}},
        LoadCase{"SearchOff", {3, 6}, false, true, false, false, {3, 6, 4, 10}, {4, 10}},
        LoadCase{"ZocOff", {1, 6}, false, true, false, false, {1, 6, 2}, {2}},
        LoadCase{"DestructionOff", {15, 6}, false, true, false, false, {15, 6, 24, 34, 47}, {24, 34, 47}},
        LoadCase{"RandomPhasesOff", {43, 6}, false, true, false, false, {43, 6, 49}, {49}},
        // Read-only: the values as they are, nothing can be clicked.
        LoadCase{"ReadOnly", {33, 3}, false, false, false, false, {33, 3}, AllFull()},
        // Stored troops lock the storage options, placed troops stacking; the
        // values stay.
        LoadCase{"TroopsStored", {6}, false, true, true, false, {6}, {6, 14, 26}},
        LoadCase{"TroopsPlaced", {6}, false, true, false, true, {6}, {17}},
        // The simple page has none of the dependent options.
        LoadCase{"SimpleSearchOff", {3}, true, true, false, false, {3}, {}},
        LoadCase{"SimpleReadOnly", {22}, true, false, true, true, {22}, {3, 12, 31, 22, 20}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct ClickCase {
  const char* name;
  std::vector<int> zeros;  // the block loaded (editable, no locks)
  int option, value;                 // then the option clicked to the value
  std::set<int> shownZero, disabled;
};

class RuleClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(RuleClick, DependentOptionsFollow) {
  const ClickCase& c = GetParam();
  Block block(c.zeros);
  NRXCRulePageState s = LoadRulePageState(FullPage(), block.bytes, true, false, false);
  s.value[size_t(c.option)] = uint8_t(c.value);
  FollowRuleDependencies(s, c.option);
  EXPECT_EQ(Show(Zeros(s)), Show(c.shownZero));
  EXPECT_EQ(Show(Disabled(s)), Show(c.disabled));
}

INSTANTIATE_TEST_SUITE_P(
    RulePages, RuleClick,
    ::testing::Values(
        ClickCase{"ProductionSwitchedOff", {6}, 33, 0, {6, 33, 13, 9, 45, 50, 14, 37}, {13, 9, 45, 50, 14, 37}},
        // Back on: the count was reset, so the initial production stays off;
        // storage is off, so production next to the capital opens.
        ClickCase{"ProductionSwitchedOn", {6, 33}, 33, 1, {6, 13, 9, 45, 50, 14, 37}, {37}},
        ClickCase{"ProductionOnWithStorage", {33}, 33, 1, {13, 9, 45, 50, 14, 37, 26}, {14, 26, 37}},
        ClickCase{"StorageSwitchedOn", {6}, 6, 1, {14, 26}, {14, 26}},
        ClickCase{"StorageOffWithoutProduction", {33}, 6, 0, {6, 33, 13, 9, 45, 50, 14, 37, 26},
                  {13, 9, 45, 50, 14, 37}},
        ClickCase{"CountSwitchedOn", {6, 45}, 45, 1, {6, 37}, {}},
        ClickCase{"SearchSwitchedOn", {6, 3}, 3, 1, {6, 4, 10}, {}},
        // An option nothing depends on changes only itself.
        ClickCase{"Interception", {6}, 31, 0, {6, 31}, {}}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

struct ConflictCase {
  const char* name;
  int blockStorage, setStorage, blockStacking, setStacking;
  bool stored, placed;
  const char* message;  // null: the class may be chosen
};

class RuleClassChoice : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(RuleClassChoice, RefusesWhatTheTroopsForbid) {
  const ConflictCase& c = GetParam();
  Block block({}), set({});
  block.bytes[1 + 6] = uint8_t(c.blockStorage), set.bytes[1 + 6] = uint8_t(c.setStorage);
  block.bytes[1 + 17] = uint8_t(c.blockStacking), set.bytes[1 + 17] = uint8_t(c.setStacking);
  const char* message = RuleClassConflict(block.bytes, set.bytes, c.stored, c.placed);
  if (!c.message) {
    EXPECT_EQ(message, nullptr) << message;
  } else {
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, c.message);
  }
}

constexpr const char* kStorageRefused = "収納部隊が配置されているために、収納なしに設定できません。";
constexpr const char* kStackingRefused = "部隊が配置されているために、スタックありなしの変更はできません。";

INSTANTIATE_TEST_SUITE_P(RulePages, RuleClassChoice,
                         ::testing::Values(ConflictCase{"StorageOffWhileStored", 1, 0, 1, 1, true, false, kStorageRefused},
                                           ConflictCase{"StorageOnWhileStored", 0, 1, 1, 1, true, true, nullptr},
                                           ConflictCase{"StorageOffWithNothingStored", 1, 0, 1, 1, false, true, nullptr},
                                           ConflictCase{"StackingWhilePlaced", 1, 1, 0, 1, false, true, kStackingRefused},
                                           ConflictCase{"SameStackingWhilePlaced", 1, 0, 1, 1, false, true, nullptr},
                                           ConflictCase{"StackingWithNothingPlaced", 1, 1, 1, 0, true, false, nullptr},
                                           ConflictCase{"Both", 1, 0, 1, 0, true, true, kStorageRefused}),
                         [](const ::testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

TEST(RulePages, ControlIdsNameTheirOption) {
  EXPECT_EQ(NRXCRulePage::LabelId(0), 1002);
  EXPECT_EQ(NRXCRulePage::OptionOfControl(1002 + 3 * 33 + 2), 33);
  EXPECT_EQ(NRXCRulePage::OptionOfControl(1002 + 3 * 50 + 201 + 1), 50);
  EXPECT_EQ(NRXCRulePage::OptionOfControl(NRXCRulePage::kNameBoxId), -1);
  EXPECT_EQ(NRXCRulePage::OptionOfControl(1001), -1);
}

}  // namespace
