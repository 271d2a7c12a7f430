/*
 * Exercises the popups that report damage, repair, capture and terrain work, and the window that
 * ends a game. Each popup lives on the phase thread's stack, while the test thread reads its state
 * through a shared pointer and steers it with clock steps and clicks. A bar moves from a before
 * value to an after value by one point per 40 ms, unless there is nothing to animate. The end
 * window is tested by its minimum time and by a callback that says whether the music is still
 * playing.
 */
#include "game/windows/event_popup_window.h"

#include <cstring>

#include "game/windows/game_end_window.h"
#include "play_window_fixture.h"

namespace {

TEST(EventPopupFrames, ThePlacePictureOfEachTerrainType) {
  struct Case {
    int type, kind, capture, durability;
  };
  // The capture frame depends on the terrain type alone, the durability frame on the kind as well:
  // type 40 gives 9 with kind 12 but 3 with kind 11.
  for (const Case c : {Case{10, 12, 3, 3}, Case{30, 12, 3, 3}, Case{31, 12, 0, 0}, Case{32, 12, 1, 1},
                       Case{40, 12, 9, 9}, Case{40, 11, 9, 3}, Case{51, 13, 20, 20}, Case{52, 13, 0, 0}}) {
    EXPECT_EQ(NRXCEventPopupWindow::CaptureFrame(c.type), c.capture) << c.type;
    EXPECT_EQ(NRXCEventPopupWindow::DurabilityFrame(c.type, c.kind), c.durability) << c.type << " " << c.kind;
  }
  // A maximum of 0 gives 0 instead of a division by zero, and fractions are cut off: 29 of 30 is
  // 96.67, shown as 96.
  EXPECT_EQ(NRXCEventPopupWindow::Percent(7, 0), 0);
  EXPECT_EQ(NRXCEventPopupWindow::Percent(29, 30), 96);
}

class EventPopupTest : public PlayWindowTest {
 protected:
  void SetUp() override {
    PlayWindowTest::SetUp();
    Open();
    plat::testing::RunClock(0);
    building_ = game_->GetBuilding(0);
    land_ = game_->Master().LandType(building_->terrainType);
    ASSERT_NE(land_, nullptr);
  }
  // The window on the phase thread's stack, as the rules engine builds it.
  template <typename T, typename... A>
  void Run(A... args) {
    popup_ = nullptr;
    OnPhaseThread([this, args...] {
      T w(host_, *game_, args...);
      popup_ = &w;
      w.DoModal();
      popup_ = nullptr;
    });
    window_ = WaitForPopup();
    ASSERT_NE(window_, nullptr);
  }
  void Elapse(uint64_t ms) {
    plat::testing::RunClock(ms);
    Settle();
  }

  NRXCBuilding* building_ = nullptr;
  const NRXCLandType* land_ = nullptr;
  // Atomic because the phase thread writes it and the test thread reads it.
  std::atomic<NRXCEventPopupWindow*> popup_{nullptr};
  HWND window_ = nullptr;
};

TEST_F(EventPopupTest, ADestroyedBuildingsBarSlidesDownAClickFinishesItAndASecondCloses) {
  game_->SetRuleOption(47, 0);
  NRXCBuilding before = *building_;
  before.durability = land_->destructionDurability;
  // Integer halving need not give 50 percent: 25 becomes 12, which is 48. The after value is
  // therefore computed below, not written as a constant.
  building_->durability = static_cast<uint8_t>(land_->destructionDurability / 2);
  // Copied so that the popup gets the halved state as a value of its own, next to the full one in
  // before.
  const NRXCBuilding live = *building_;
  Run<NRXCBuildingDamagePopupWindow>(live, before);
  NRXCEventPopupWindow* p = popup_;
  ASSERT_NE(p, nullptr);
  RECT r{};
  GetClientRect(window_, &r);
  EXPECT_EQ(r.right, 280);
  EXPECT_EQ(r.bottom, 236);
  EXPECT_EQ(p->BeforeValue(), 100);
  EXPECT_EQ(p->AfterValue(), NRXCEventPopupWindow::Percent(live.durability, land_->destructionDurability));
  EXPECT_EQ(p->PanelX(), 280);
  EXPECT_TRUE(p->IsAnimating());
  // Five separate steps, each settled, let the other thread handle one tick at a time: 100 falls
  // to 95.
  for (int i = 0; i < 5; ++i) Elapse(40);
  EXPECT_EQ(p->ShownValue(), 95);
  EXPECT_EQ(p->BarWidth(), 95);
  plat::testing::SaveDesktopPng(PngPath("wargame_event_popup_damage.png"));
  // The first click only jumps to the end value and leaves the popup open; the second one closes
  // it.
  ClickAt(window_, 100, 100);
  Settle();
  EXPECT_EQ(p->ShownValue(), p->AfterValue());
  EXPECT_FALSE(p->IsAnimating());
  EXPECT_FALSE(done_.load());
  ClickAt(window_, 100, 100);
  EXPECT_TRUE(Finished());
}

TEST_F(EventPopupTest, WithoutAVisibleChangeThePopupShowsThreeSecondsWithoutAnimation) {
  game_->SetRuleOption(47, 0);
  NRXCBuilding before = *building_;
  before.durability = land_->destructionDurability;
  NRXCBuilding live = before;
  // One point off a durability above 100 moves no percentage.
  if (land_->destructionDurability > 100) live.durability = static_cast<uint8_t>(before.durability - 1);
  Run<NRXCBuildingRepairPopupWindow>(live, before);
  NRXCEventPopupWindow* p = popup_;
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsAnimating());
  EXPECT_EQ(p->ShownValue(), 100);
  Elapse(2900);
  EXPECT_FALSE(done_.load());
  Elapse(200);
  EXPECT_TRUE(Finished());
}

TEST_F(EventPopupTest, CaptureBarsAreFullWithoutTheCaptureRuleAndALabelNamesThePlace) {
  game_->SetRuleOption(5, 0);
  // The label sits on the building's own hex, so its text replaces the name of the terrain type in
  // the popup.
  game_->hexLabels.GetEntry(0)->Set("中央駅", building_->col, building_->row);
  NRXCBuilding before = *building_;
  before.captureDurability = land_->captureDurability;
  NRXCBuilding live = before;
  // Zero would empty the bar if capture points counted. With option 5 off the bar stays at 100 and
  // does not move.
  live.captureDurability = 0;
  Run<NRXCCapturePopupWindow>(live, before);
  NRXCEventPopupWindow* p = popup_;
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsAnimating());
  EXPECT_EQ(p->BarWidth(), 100);
  EXPECT_EQ(p->Name(), "中央駅");
  EXPECT_EQ(p->PictureFrame(), NRXCEventPopupWindow::CaptureFrame(building_->terrainType));
  plat::testing::SaveDesktopPng(PngPath("wargame_event_popup_capture.png"));
  ClickAt(window_, 10, 10, 1);
  EXPECT_TRUE(Finished());
}

TEST_F(EventPopupTest, WithTheCaptureRuleTheBarMovesAPointAStep) {
  game_->SetRuleOption(5, 1);
  NRXCBuilding before = *building_;
  before.captureDurability = land_->captureDurability;
  NRXCBuilding live = before;
  // Three points less, but not below 0, which would wrap in the unsigned byte.
  live.captureDurability = static_cast<uint8_t>(land_->captureDurability > 3 ? land_->captureDurability - 3 : 0);
  Run<NRXCCapturePopupWindow>(live, before);
  NRXCEventPopupWindow* p = popup_;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name(), std::string(land_->name, strnlen(land_->name, sizeof land_->name)));
  EXPECT_TRUE(p->IsAnimating());
  Elapse(40);
  // Here the bar counts raw capture points, not percentages, so one tick takes exactly one point
  // off.
  EXPECT_EQ(p->ShownValue(), before.captureDurability - 1);
  // Six ticks in all for a change of at most three points: the value must stop at its target and
  // not run past it.
  for (int i = 0; i < 5; ++i) Elapse(40);
  EXPECT_EQ(p->ShownValue(), live.captureDurability);
  EXPECT_FALSE(p->IsAnimating());
  Elapse(3000);
  EXPECT_TRUE(Finished());
}

TEST_F(EventPopupTest, ATerrainObjectShowsItsTerrainTypeAndFrame) {
  game_->SetRuleOption(47, 1);
  const NRXCLandType* bridge = game_->Master().LandType(53);
  ASSERT_NE(bridge, nullptr);
  Run<NRXCTerrainReinforcePopupWindow>(10, bridge->maxDurability, 0);
  NRXCEventPopupWindow* p = popup_;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name(), std::string(bridge->name, strnlen(bridge->name, sizeof bridge->name)));
  EXPECT_EQ(p->PictureFrame(), 18);
  EXPECT_EQ(p->PanelX(), 840);
  // The durability given is the maximum, hence 100 percent, or 0 when the maximum itself is 0.
  EXPECT_EQ(p->AfterValue(), bridge->maxDurability > 0 ? 100 : 0);
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Finished());
}

class GameEndTest : public PlayWindowTest {};

TEST_F(GameEndTest, ItStaysEightSecondsAndUntilTheFanfareEnds) {
  Open();
  plat::testing::RunClock(0);
  // Read by the window's callback on the phase thread and changed by the test, hence atomic. It is
  // captured by reference, so the window must have closed before the test returns.
  std::atomic<bool> playing{true};
  OnPhaseThread([&] {
    NRXCGameEndWindow w(host_, *game_, 1, 0, [&] { return playing.load(); });
    w.DoModal();
  });
  HWND window = WaitForPopup();
  ASSERT_NE(window, nullptr);
  RECT r{};
  GetClientRect(window, &r);
  EXPECT_EQ(r.right, 336);
  EXPECT_EQ(r.bottom, 268);
  Settle();
  // Message 189 has been posted once by the time the window is up, and 190 once after it has
  // closed.
  EXPECT_EQ(host_->posted[189].load(), 1);
  plat::testing::SaveDesktopPng(PngPath("wargame_game_end.png"));
  plat::testing::RunClock(8000);
  Settle();
  // Eight seconds are over, but the callback still returns true, so three further seconds must not
  // close the window.
  for (int i = 0; i < 3; ++i) {
    plat::testing::RunClock(1000);
    Settle();
  }
  EXPECT_FALSE(done_.load());
  playing = false;
  plat::testing::RunClock(1000);
  EXPECT_TRUE(Finished());
  Settle();
  EXPECT_EQ(host_->posted[190].load(), 1);
}

TEST_F(GameEndTest, AClickClosesItAtOnce) {
  Open();
  plat::testing::RunClock(0);
  OnPhaseThread([&] {
    // The callback never reports an end and the clock does not move, so only the click can close
    // this window.
    NRXCGameEndWindow w(host_, *game_, 0, 3, [] { return true; });
    w.DoModal();
  });
  HWND window = WaitForPopup();
  ASSERT_NE(window, nullptr);
  ClickAt(window, 50, 50);
  EXPECT_TRUE(Finished());
  EXPECT_STREQ(NRXCGameEndWindow::ReasonText(3), "が降伏しました。");
  // A reason without a text gives an empty string, not null.
  EXPECT_STREQ(NRXCGameEndWindow::ReasonText(8), "");
}

}  // namespace
