/*
 * Opens a map, builds the troop command window on it and checks what the finished window shows.
 * Each parameter row sets the rule options and simple mode before the window is built, because the
 * button positions are read straight after construction. The buttons are then compared with the
 * row, their enabled state with the window's own mask, and the client area with the class
 * constants. A separate test probes the window region pixel by pixel.
 */
#include "game/mainwin/troop_command_window.h"

#include <gtest/gtest.h>

#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window_fixture.h"

using namespace nrxc;

namespace {

// One layout case: the options going in and the x expected for five buttons. An x of -1 is the
// expected answer for a button the options leave out, as for storeX when r6 is false.
struct LayoutRow {
  const char* name;
  bool r15, r47, r6, r18, r28, simple;
  int selfX, exchangeX, storeX, splitX, disbandX;
  bool civilians;
};

class CommandLayout : public MapWindowTest, public ::testing::WithParamInterface<LayoutRow> {
 protected:
  void TearDown() override {
    // The window is destroyed before the fixture takes down the map under it. window_ is still
    // null if the test stopped before building it.
    if (window_ && window_->handle) DestroyWindow(window_->handle);
    MapWindowTest::TearDown();
  }
  NRXCTroopCommandWindow* window_ = nullptr;
};

TEST_P(CommandLayout, ButtonsFollowTheRuleOptions) {
  const LayoutRow& r = GetParam();
  Open("qpmap/Heiya.n5m", 800, 600, 1);
  game_->SetRuleOption(kRuleBombing, r.r15);
  game_->SetRuleOption(kRuleReinforce, r.r47);
  game_->SetRuleOption(kRuleStorage, r.r6);
  game_->SetRuleOption(kRuleMerge, r.r18);
  game_->SetRuleOption(kRuleDispersion, r.r28);
  game_->Master().simpleMode = r.simple;
  const NRXCTroop* t = game_->Troops().GetTroop(0, 2);
  window_ = new NRXCTroopCommandWindow(map_, 100, 100, 0, 2, t->col, t->row, false, false);
  EXPECT_EQ(window_->ButtonX(1024), r.selfX);
  EXPECT_EQ(window_->ButtonX(1011), r.exchangeX);
  EXPECT_EQ(window_->ButtonX(1009), r.storeX);
  EXPECT_EQ(window_->ButtonX(1008), r.splitX);
  EXPECT_EQ(window_->ButtonX(1016), r.disbandX);
  EXPECT_EQ(window_->Button(1019) != nullptr, r.civilians);
  EXPECT_EQ(window_->Button(1020) != nullptr, r.civilians);
  // Every button shown is enabled exactly when its mask bit is set.
  for (int id = 1000; id <= 1024; ++id) {
    HWND b = window_->Button(id);
    const int code = NRXCTroopCommandWindow::CodeOfId(id);
    // Only codes 1 to 24 are compared with the mask; buttons that are not shown are skipped too.
    // Code 3 is checked against bit 3, so bit 0 is not read.
    if (!b || code < 1 || code > 24) continue;
    EXPECT_EQ(IsWindowEnabled(b) != 0, ((window_->Mask() >> code) & 1) != 0) << id;
  }
  RECT client;
  GetClientRect(window_->handle, &client);
  EXPECT_EQ(client.right, NRXCTroopCommandWindow::kClientWidth);
  EXPECT_EQ(client.bottom, NRXCTroopCommandWindow::kClientHeight);
}

// Columns lie 24 pixels apart. With everything on, split takes 62 and pushes disband from 38 to
// 86; store and self then share x 110, so x alone does not tell two buttons apart.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLayout,
    ::testing::Values(LayoutRow{"AllOff", false, false, false, false, false, false, 86, 110, -1, -1, 38, true},
                      LayoutRow{"AllOn", true, true, true, true, true, false, 110, 134, 110, 62, 86, true},
                      LayoutRow{"SplitWithoutMerge", false, false, true, false, true, true, 86, 110, 62, 38, 62, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The shadow is a checkerboard along the right and bottom edges.
TEST_F(MapWindowTest, CommandWindowShapeHasACheckerShadow) {
  Open("qpmap/Heiya.n5m", 800, 600, 1);
  auto* window = new NRXCTroopCommandWindow(map_, 100, 100, 0, 2, 5, 11, false, false);
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first and
  // deleted by the test.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window->handle, rgn), ERROR);
  EXPECT_TRUE(PtInRegion(rgn, 0, 0));
  EXPECT_TRUE(PtInRegion(rgn, 167, 227));
  // The body is 168 by 228 and the shadow starts 8 pixels in, reaching 175,235. Within it a pixel
  // belongs when x + y is even: 168 + 8 = 176 is in, 169 + 8 = 177 is out. 7,229 has an even sum
  // but lies left of the shadow's start.
  EXPECT_FALSE(PtInRegion(rgn, 168, 7));
  EXPECT_TRUE(PtInRegion(rgn, 168, 8));
  EXPECT_FALSE(PtInRegion(rgn, 169, 8));
  EXPECT_TRUE(PtInRegion(rgn, 169, 9));
  EXPECT_TRUE(PtInRegion(rgn, 8, 228));
  EXPECT_FALSE(PtInRegion(rgn, 9, 228));
  EXPECT_TRUE(PtInRegion(rgn, 175, 235));
  EXPECT_FALSE(PtInRegion(rgn, 7, 229));
  DeleteObject(rgn);
  DestroyWindow(window->handle);
}

}  // namespace
