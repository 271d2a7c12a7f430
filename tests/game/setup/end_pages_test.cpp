// The end screen's later pages: the order of the pages by outcome and
// campaign, the evaluation page and its build-up, the troop parade and the
// ending, each driven tick by tick on the layer's clock.
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/setup/end_background.h"
#include "game/setup/end_window.h"
#include "game/state/master/weapon.h"
#include "game/state/sides/side.h"
#include "game/state/troops/troop.h"
#include "game/windows/play_window_fixture.h"

namespace {

using namespace nrxc;
using W = NRXCEndWindow;
using DD = NRXCEndBackground;

// ---- The page order ----

TEST(EndPageOrderTest, PagesAfterTheGraphsByOutcomeCampaignMarkAndParade) {
  struct Case {
    int outcome;
    bool campaign, ending, paradeEmpty;
    std::vector<int> forward;  // the pages after the last graph
    std::vector<int> back;     // back from the last of them
  };
  const int V = W::kVictory, U = W::kUndecided, D = W::kDefeat;
  const std::vector<Case> cases = {
      // Outside a campaign: the ending after a victory only, never a parade.
      {V, false, false, true, {8, 10, 11}, {8}},
      {U, false, false, true, {8, 11}, {7}},
      {D, false, false, true, {8, 11}, {7}},
      // A campaign map that does not end the campaign: the evaluation only.
      {V, true, false, true, {8, 11}, {7}},
      {D, true, false, true, {8, 11}, {7}},
      // The campaign's last map: the parade, and after a victory the ending.
      {V, true, true, false, {8, 9, 10, 11}, {9, 8}},
      {U, true, true, false, {8, 9, 11}, {8}},
      {D, true, true, false, {8, 9, 11}, {8}},
      // ... with nobody left to parade.
      {V, true, true, true, {8, 10, 11}, {8}},
      {D, true, true, true, {8, 11}, {7}},
  };
  for (const Case& c : cases) {
    std::vector<int> forward;
    for (int p = W::kLastGraphPage; p < W::kPastLastPage;) forward.push_back(p = W::PageAfter(p, c.outcome, c.campaign, c.ending, c.paradeEmpty));
    EXPECT_EQ(forward, c.forward) << c.outcome << c.campaign << c.ending << c.paradeEmpty;
    std::vector<int> back;
    const int last = forward.size() >= 2 ? forward[forward.size() - 2] : W::kLastGraphPage;
    for (int p = last; p > W::kEvaluationPage - 1 && back.size() < 3;) {
      p = W::PageBefore(p, c.paradeEmpty);
      back.push_back(p);
      if (p <= W::kEvaluationPage) break;
    }
    EXPECT_EQ(back, c.back) << c.outcome << c.campaign << c.ending << c.paradeEmpty;
  }
  EXPECT_EQ(W::PageBefore(W::kTitlePage, true), W::kTitlePage);
  EXPECT_EQ(W::PageAfter(W::kTitlePage, V, false, false, true), 1);
}

// ---- The evaluation's figures ----

TEST(EndEvaluationFiguresTest, EightPlacesAndTheSixtyFourBitFunds) {
  EXPECT_EQ(W::FormatCount8(-1), "--------");
  EXPECT_EQ(W::FormatCount8(0), "       0");
  EXPECT_EQ(W::FormatCount8(12345), "   12345");
  EXPECT_EQ(W::FormatCount8(99999999), "99999999");
  EXPECT_EQ(W::FormatCount8(100000000), "99999999");
  EXPECT_EQ(W::FormatCount8(123456789), "99999999");
  EXPECT_EQ(W::FormatCount8(int64_t(1) << 40), "99999999");
  NRXCResultEvaluation e;
  for (int32_t& v : e.values) v = -1;
  for (int k = 0; k < 4; ++k) {
    const W::Section s = W::SectionOf(e, k);
    EXPECT_EQ(s.percent, -1) << k;
    for (int64_t r : s.rows) EXPECT_EQ(r, -1) << k;
  }
  e.values[NRXCResultEvaluation::kFundsLow] = int32_t(0xCB41'0000u);  // 5 << 32 | 0xCB410000
  e.values[NRXCResultEvaluation::kFundsHigh] = 5;
  e.values[NRXCResultEvaluation::kKeptPercentLow] = 40;
  e.values[NRXCResultEvaluation::kKeptPercentHigh] = 0;
  const W::Section funds = W::SectionOf(e, 1);
  EXPECT_EQ(funds.rows[0], (int64_t(5) << 32) | 0xCB410000);
  EXPECT_EQ(funds.percent, 40);
  // Only both halves at -1 mean "no percentage".
  e.values[NRXCResultEvaluation::kKeptPercentHigh] = -1;
  EXPECT_NE(W::SectionOf(e, 1).percent, -1);
}

// ---- The screen over a game ----

// The main window's part the end screen asks for: its music.
class MusicHost : public PlayHost, public NRXCPlayWindowHost {
 public:
  MusicHost() : PlayHost(800, 600) {}
  void ShowTroopDetail(int, int, const std::vector<int>*) override { ADD_FAILURE() << "troop detail"; }
  void RefreshInfoPanelTroop() override {}
  void ShowTroopAndFlash(int, int) override { ADD_FAILURE() << "flash"; }
  ktCWindow* TroopListOptionWindow() const override { return nullptr; }
  void StartDeployOnMap(int) override { ADD_FAILURE() << "deploy"; }
  void RefreshTroopList(int) override {}
  void RedrawMap() override {}
  void RequestBgm(int track, int loop) override {
    tracks.push_back(track);
    loops += loop == 1;
  }
  void FadeOutBgm() override { ++fades; }
  void StopAllSound() override { ++stops; }
  void PlaySoundEffect(int) override {}
  void HideMapHover() override { ++hoverHidden; }
  std::vector<int> tracks;
  int loops = 0, fades = 0, stops = 0, hoverHidden = 0;
};

class EndPagesTest : public PlayWindowTest {
 protected:
  void OpenGame(uint16_t result0, bool campaign) {
    plat::testing::RunClock(0);
    game_ = NewGame();
    ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Heiya.n5m").c_str()));
    game_->Progress().viewSide = 0;
    game_->Progress().turn = 12;
    music_ = new MusicHost();
    host_ = music_;
    plat::testing::PumpMessages();
    theApp.dataObject = game_.get();
    Side(0, kControllerUser, 1, result0);
    Side(1, kControllerComputer, 1, 0);
    game_->campaignBlock[0] = campaign ? 1 : 0;
    game_->campaignBlock[kCampaignSideAt] = 0;
  }
  void TearDown() override {
    PlayWindowTest::TearDown();
    theApp.dataObject = nullptr;
  }
  void Side(int s, uint8_t controller, uint16_t inPlay, uint16_t result) {
    NRXCSide* side = game_->GetSide(s);
    side->controller = controller;
    side->inPlay = inPlay;
    side->result = result;
  }
  // The current campaign map ends the campaign for every outcome.
  void MarkCampaignEnding() {
    game_->campaignBlock[kCampaignMapNumberAt] = 1;
    for (int outcome = 0; outcome < 3; ++outcome) game_->campaignBlock[kFollowUpTableAt + outcome] = kFollowUpDone;
  }
  int AddTroop(int weaponId, int level, const char* name) {
    NRXCTroopTables& t = game_->Troops();
    int i = t.GetTroopCount(0);
    NRXCTroop* troop = t.GetTroop(0, i);
    troop->Clear();
    troop->SetAppearance(kAppearOnMap);
    troop->weaponId = uint16_t(weaponId);
    troop->experience = uint16_t(ExperienceThreshold(level));
    std::snprintf(troop->name, sizeof troop->name, "%s", name);
    t.SetTroopCount(0, i + 1);
    return i;
  }
  int AddCarryOver(int weaponId, int level, const char* name) {
    NRXCTroopTables& t = game_->Troops();
    if (int(t.carryOver.size()) <= t.carryOverCount) t.carryOver.resize(size_t(t.carryOverCount) + 1);
    NRXCTroop* troop = &t.carryOver[size_t(t.carryOverCount)];
    troop->Clear();
    troop->SetAppearance(kAppearCarryOver);
    troop->weaponId = uint16_t(weaponId);
    troop->experience = uint16_t(ExperienceThreshold(level));
    std::snprintf(troop->name, sizeof troop->name, "%s", name);
    return t.carryOverCount++;
  }
  void ClearTroops() {
    for (int i = 0; i < game_->Troops().GetTroopCount(0); ++i) game_->Troops().GetTroop(0, i)->Clear();
    game_->Troops().SetTroopCount(0, 0);
    game_->Troops().carryOverCount = 0;
  }
  W* Start() {
    OnPhaseThread([this] {
      W screen(host_);
      screen.DoModal();
      result_ = screen.result;
    });
    window_ = WaitForPopup();
    Settle();
    screen_ = window_ ? dynamic_cast<W*>(ktCWindow::FromHandle(window_)) : nullptr;
    return screen_;
  }
  // A button, and the new page drawn (or the screen gone).
  void Press(int id) {
    const int before = screen_->PageChanges();
    PostMessageA(window_, WM_COMMAND, WPARAM(id), 0);
    PumpUntil([&] { return !IsWindow(window_) || screen_->PageChanges() != before; });
    Settle();
  }
  // The button that goes past the last page: the screen ends with 1.
  void Finish(int id) {
    PostMessageA(window_, WM_COMMAND, WPARAM(id), 0);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(result_, 1);
  }
  void GoTo(int page) {
    while (IsWindow(window_) && screen_->Page() < page) Press(W::kNextId);
  }
  // One tick of a timer: the clock moves on and the screen handles it.
  // A timer that came due while its thread was busy fires a little later on
  // the clock: the clock is nudged on by a millisecond until it has.
  template <class Changed>
  void Tick(int ms, Changed changed) {
    plat::testing::RunClock(uint64_t(ms));
    for (int nudge = 0; nudge < ms && !changed(); ++nudge) {
      for (int i = 0; i < 200 && !changed(); ++i) {
        plat::testing::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!changed()) plat::testing::RunClock(1);
    }
    ASSERT_TRUE(PumpUntil(changed));
  }
  void EvaluationTicks(int n) {
    for (int i = 0; i < n; ++i) {
      const int stage = screen_->EvaluationStageNow(), counter = screen_->EvaluationCounter();
      Tick(W::kEvaluationMs, [&] {
        return screen_->EvaluationStageNow() != stage || screen_->EvaluationCounter() != counter;
      });
    }
    Settle();
  }
  static COLORREF At(const plat::Surface& pixels, POINT origin, int x, int y) {
    const uint32_t c = pixels.Row(origin.y + y)[origin.x + x];
    return RGB((c >> 16) & 255, (c >> 8) & 255, c & 255);
  }
  plat::Surface Client(POINT* origin) const {
    RECT frame{};
    GetWindowRect(window_, &frame);
    POINT client{0, 0};
    ClientToScreen(window_, &client);
    *origin = {client.x - frame.left, client.y - frame.top};
    return plat::testing::WindowPixels(window_);
  }
  // How many pixels of the client rectangle differ from the picture's
  // rectangle at (px, py) (magenta pixels of the picture are not counted).
  int Differences(const char* picture, int px, int py, RECT area) {
    std::unique_ptr<ktCBitmap> bmp = LoadPlayPicture(picture);
    if (!bmp) return -1;
    NRXCPictureDC pic(bmp->Handle());
    POINT origin{};
    const plat::Surface shown = Client(&origin);
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF want = GetPixel(pic.dc(), px + x - area.left, py + y - area.top);
        if (want == RGB(255, 0, 255)) continue;
        const COLORREF got = At(shown, origin, x, y);
        n += std::abs(GetRValue(want) - GetRValue(got)) > 8 || std::abs(GetGValue(want) - GetGValue(got)) > 8 ||
             std::abs(GetBValue(want) - GetBValue(got)) > 8;
      }
    bmp->Delete();
    return n;
  }
  int WhitePixels(RECT area) const {
    POINT origin{};
    const plat::Surface shown = Client(&origin);
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += At(shown, origin, x, y) == RGB(255, 255, 255);
    return n;
  }
  void Close() {
    if (IsWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Finished());
  }

  MusicHost* music_ = nullptr;
  HWND window_ = nullptr;
  W* screen_ = nullptr;
  int result_ = -1;
};

// The build-up of a won game's evaluation: 17 fade steps and the step that
// ends them, 11 ticks a section, the emblem's copy, its 17 blends and the end.
TEST_F(EndPagesTest, TheEvaluationBuildsUpTickByTickAndIsShownFinishedOnTheWayBack) {
  OpenGame(1, false);
  ASSERT_NE(Start(), nullptr);
  GoTo(W::kEvaluationPage);
  ASSERT_EQ(screen_->Page(), W::kEvaluationPage);
  const NRXCResultEvaluation& e = screen_->Evaluation();
  ASSERT_NE(e.values[NRXCResultEvaluation::kPoints], -1);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window_, W::kFinishId)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window_, W::kNextId)));
  EXPECT_TRUE(screen_->TimerRunning(W::kEvaluationTimer));
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalFade);
  EXPECT_TRUE(screen_->EvaluationPicturesHeld());
  EvaluationTicks(8);
  EXPECT_EQ(screen_->EvaluationCounter(), 8);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_evaluation_fading.png"));
  EvaluationTicks(9);
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalFade);
  // After the last blend the page is the evaluation background whole.
  EXPECT_EQ(Differences("end1_bg2.bmp", 0, 0, RECT{0, 0, 640, 100}), 0);
  EvaluationTicks(1);
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalFirstSection);
  EXPECT_EQ(screen_->EvaluationCounter(), 0);
  // Section 1: row 1 on the first tick, row 2 two ticks later, the grade at 6.
  const RECT row1{152, 126, 232, 142}, row2{152, 146, 232, 162}, grade{232, 112, 296, 176};
  EXPECT_EQ(WhitePixels(row1), 0);
  EvaluationTicks(1);
  PumpUntil([&] { return WhitePixels(row1) > 0; });
  EXPECT_GT(WhitePixels(row1), 0);
  EXPECT_EQ(WhitePixels(row2), 0);
  EvaluationTicks(2);
  PumpUntil([&] { return WhitePixels(row2) > 0; });
  EXPECT_GT(WhitePixels(row2), 0);
  const int g = e.values[NRXCResultEvaluation::kTurnGrade];
  EXPECT_GT(Differences("rank.bmp", 0, 64 * g, grade), 0);
  EvaluationTicks(4);
  PumpUntil([&] { return Differences("rank.bmp", 0, 64 * g, grade) == 0; });
  EXPECT_EQ(Differences("rank.bmp", 0, 64 * g, grade), 0);
  EvaluationTicks(4);
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalFirstSection + 1);
  EvaluationTicks(3 * 11);
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalEmblem);
  EvaluationTicks(9);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_evaluation_emblem_fading.png"));
  EvaluationTicks(9);
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalEmblem);
  EvaluationTicks(1);
  // 18 + 4 × 11 + 19 ticks: the pictures are freed and the timer stops.
  PumpUntil([&] { return !screen_->TimerRunning(W::kEvaluationTimer); });
  EXPECT_FALSE(screen_->TimerRunning(W::kEvaluationTimer));
  EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalIdle);
  EXPECT_FALSE(screen_->EvaluationPicturesHeld());
  const int r = e.values[NRXCResultEvaluation::kFinalGrade];
  EXPECT_EQ(Differences("emblem.bmp", 0, 240 * r, RECT{320, 200, 640, 440}), 0);
  EXPECT_EQ(Differences("evaluation.bmp", 0, 0, RECT{320, 136, 640, 200}), 0);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_evaluation_won.png"));
  // A victory outside a campaign goes on to the ending; back from it the
  // evaluation is drawn at once.
  Press(W::kFinishId);
  ASSERT_EQ(screen_->Page(), W::kEndingPage);
  Press(W::kBackId);
  ASSERT_EQ(screen_->Page(), W::kEvaluationPage);
  EXPECT_FALSE(screen_->TimerRunning(W::kEvaluationTimer));
  PumpUntil([&] { return Differences("emblem.bmp", 0, 240 * r, RECT{320, 200, 640, 440}) == 0; });
  EXPECT_EQ(Differences("emblem.bmp", 0, 240 * r, RECT{320, 200, 640, 440}), 0);
  EXPECT_EQ(Differences("rank.bmp", 0, 64 * g, grade), 0);
  // From the graphs it is built up again.
  Press(W::kBackId);
  Press(W::kNextId);
  EXPECT_TRUE(screen_->TimerRunning(W::kEvaluationTimer));
  // Leaving in the middle stops the timer at once.
  EvaluationTicks(3);
  Press(W::kFinishId);
  EXPECT_EQ(screen_->Page(), W::kEndingPage);
  EXPECT_FALSE(screen_->TimerRunning(W::kEvaluationTimer));
  EXPECT_TRUE(screen_->EvaluationPicturesHeld());
  Close();
  EXPECT_EQ(result_, 0);
}

// A defeat or an undecided end: the record is all -1, no grade and no
// emblem; the emblem stage ends at once and the screen closes after the
// evaluation.
TEST_F(EndPagesTest, WithoutAVictoryTheEvaluationShowsDashesWithoutGradesOrEmblem) {
  struct Case {
    uint16_t result0;
    const char* page;
    const char* png;
  };
  for (const Case& c : {Case{101, "end2_bg2.bmp", "wargame_end_evaluation_lost.png"},
                        Case{0, "end3_bg2.bmp", "wargame_end_evaluation_undecided.png"}}) {
    SCOPED_TRACE(c.page);
    OpenGame(c.result0, false);
    ASSERT_NE(Start(), nullptr);
    for (int32_t v : screen_->Evaluation().values) ASSERT_EQ(v, -1);
    GoTo(W::kEvaluationPage);
    EvaluationTicks(18 + 4 * 11);
    EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalEmblem);
    EvaluationTicks(1);
    EXPECT_EQ(screen_->EvaluationStageNow(), W::kEvalIdle);
    EXPECT_FALSE(screen_->TimerRunning(W::kEvaluationTimer));
    for (int k = 0; k < 4; ++k) {
      EXPECT_GT(WhitePixels(RECT{152, 126 + 100 * k, 232, 182 + 100 * k}), 0) << k;
      EXPECT_EQ(Differences(c.page, 232, 112 + 100 * k, RECT{232, 112 + 100 * k, 296, 176 + 100 * k}), 0) << k;
    }
    EXPECT_EQ(Differences(c.page, 320, 136, RECT{320, 136, 640, 440}), 0);
    plat::testing::SaveDesktopPng(PngPath(c.png));
    Finish(W::kFinishId);
    PlayWindowTest::TearDown();
  }
}

// ---- The parade ----

TEST_F(EndPagesTest, TheParadeListsSurvivorsByLayerLevelAndTypeUnderTheirHeadings) {
  OpenGame(1, true);
  ClearTroops();
  const NRXCWeapon* tank = game_->Master().WeaponById(200);
  const NRXCWeapon* ifv = game_->Master().WeaponById(203);
  const NRXCWeapon* fighter = game_->Master().WeaponById(12);
  ASSERT_TRUE(tank && ifv && fighter);
  ASSERT_LT(fighter->Layer(), tank->Layer());
  ASSERT_EQ(tank->Layer(), ifv->Layer());
  ASSERT_LT(tank->weaponType, ifv->weaponType);
  const int a = AddTroop(203, 2, "第1機械化");     // ground, level 2, higher type
  const int b = AddTroop(200, 2, "第1戦車");       // ground, level 2, lower type
  const int c = AddTroop(200, 4, "第2戦車");       // ground, level 4
  const int d = AddTroop(12, 1, "第1飛行隊");      // air
  const int gone = AddTroop(200, 5, "生産中");     // in production: not shown
  game_->Troops().GetTroop(0, gone)->flags |= kTroopInProduction;
  const int arriving = AddTroop(200, 5, "増援");   // arrives later: not shown
  game_->Troops().GetTroop(0, arriving)->SetAppearance(300);
  const int kept = AddCarryOver(203, 3, "予備");   // carried over
  AddCarryOver(200, 5, "空き");                    // a free record
  game_->Troops().carryOver[1].Clear();
  const int L1 = fighter->Layer(), L3 = tank->Layer();
  auto troop = [](int i) { return uint32_t(0) + (uint32_t(i) << 16); };
  const std::vector<uint32_t> expected = {
      W::ParadeHeading(L1, 0), W::ParadeHeading(L1, 1), W::ParadeHeading(L1, 2), W::ParadeHeading(L1, 3), troop(d),
      W::ParadeHeading(L3, 0), W::ParadeHeading(L3, 1), W::ParadeHeading(L3, 2), W::ParadeHeading(L3, 3), troop(c),
      uint32_t(W::kParadeCarryOverTable) + (uint32_t(kept) << 16), troop(b), troop(a)};
  EXPECT_EQ(W::BuildParade(*game_), expected);
  // Nobody left: no list at all.
  ClearTroops();
  EXPECT_TRUE(W::BuildParade(*game_).empty());
}

// Two troops under one heading: nine entries, 580 pixels. The strip takes
// 20 rows every 400 ticks and the list starts over when it has run through.
TEST_F(EndPagesTest, TheParadeScrollsAPixelATickAndRefillsEveryFourHundred) {
  OpenGame(1, true);
  MarkCampaignEnding();
  ClearTroops();
  AddTroop(200, 4, "第1戦車中隊");
  AddTroop(227, 1, "第11歩兵小隊");
  for (int i = 0; i < 3; ++i) AddCarryOver(203, 2, "第1機械化歩兵中隊");
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(screen_->Parade().size(), 9u);
  ASSERT_EQ(screen_->ParadeHeight(), 9 * 20 + 400);
  GoTo(W::kParadePage);
  ASSERT_EQ(screen_->Page(), W::kParadePage);
  EXPECT_TRUE(screen_->TimerRunning(W::kParadeTimer));
  EXPECT_EQ(screen_->ParadeCounter(), 0);
  EXPECT_EQ(screen_->ParadeOffset(), 0);
  EXPECT_EQ(Differences("end_camptitle.bmp", 0, 0, RECT{80, 16, 560, 72}), 0);
  auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const int before = screen_->ParadeCounter();
      Tick(W::kParadeMs, [&] { return screen_->ParadeCounter() != before; });
    }
  };
  // The first row (the heading's empty row) enters from the bottom; the
  // heading's plate after 20 ticks, the first troop after 80.
  ticks(100);
  Settle();
  EXPECT_EQ(screen_->ParadeCounter(), 100);
  EXPECT_EQ(screen_->ParadeOffset(), 0);
  // Entry k is at strip row 400 + 20k, shown at 76 + row - (counter + 1).
  const int troopY = 76 + 400 + 20 * 4 - 101;
  EXPECT_GT(WhitePixels(RECT{24 + 282, troopY, 24 + 538, troopY + 16}), 0);
  EXPECT_GT(WhitePixels(RECT{24 + 546, troopY, 24 + 586, troopY + 16}), 0);
  {
    // The weapon's category icon in the side's colour at the row's start.
    POINT origin{};
    const plat::Surface shown = Client(&origin);
    int lit = 0;
    for (int y = troopY; y < troopY + 16; ++y)
      for (int x = 24; x < 24 + 16; ++x) lit += At(shown, origin, x, y) != RGB(0, 0, 0);
    EXPECT_GT(lit, 20);
  }
  plat::testing::SaveDesktopPng(PngPath("wargame_end_parade.png"));
  ticks(299);
  EXPECT_EQ(screen_->ParadeOffset(), 0);
  ticks(1);
  EXPECT_EQ(screen_->ParadeCounter(), 400);
  EXPECT_EQ(screen_->ParadeOffset(), 20);
  // The list now stands at the top of the view; below it, past its end,
  // the rows stay black.
  Settle();
  EXPECT_GT(WhitePixels(RECT{24, 76, 616, 76 + 180}), 0);
  EXPECT_EQ(WhitePixels(RECT{24, 76 + 180, 616, 476}), 0);
  ticks(180);
  EXPECT_EQ(screen_->ParadeCounter(), -1);
  ticks(1);
  EXPECT_EQ(screen_->ParadeCounter(), 0);
  EXPECT_EQ(screen_->ParadeOffset(), 0);
  ticks(101);
  Settle();
  EXPECT_GT(WhitePixels(RECT{24 + 282, troopY, 24 + 538, troopY + 16}), 0);
  // The parade then the ending after a won campaign; a page change stops it.
  Press(W::kNextId);
  EXPECT_EQ(screen_->Page(), W::kEndingPage);
  EXPECT_FALSE(screen_->TimerRunning(W::kParadeTimer));
  Press(W::kBackId);
  EXPECT_EQ(screen_->Page(), W::kParadePage);
  EXPECT_FALSE(screen_->EvaluationAnimated());
  Close();
}

// ---- The ending ----

TEST_F(EndPagesTest, TheEndingFadesRollsAndShowsItsClosingPictureWithItsMusic) {
  OpenGame(1, false);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(music_->tracks, std::vector<int>{W::kVictoryTrack});
  // No hover information over the map while the screen is open.
  EXPECT_EQ(music_->hoverHidden, 1);
  EXPECT_EQ(game_->mapHoverFlag, 0);
  GoTo(W::kEndingPage);
  ASSERT_EQ(screen_->Page(), W::kEndingPage);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window_, W::kFinishId)));
  EXPECT_EQ(screen_->EndingStageNow(), W::kEndingFadeIn);
  auto ticks = [&](int ms, int n) {
    for (int i = 0; i < n; ++i) {
      const int stage = screen_->EndingStageNow(), counter = screen_->EndingCounter();
      Tick(ms, [&] { return screen_->EndingStageNow() != stage || screen_->EndingCounter() != counter; });
    }
    Settle();
  };
  // The first fade step, 100 ms after the page, fades the music out and asks
  // for the ending's; the next run every 80 ms.
  ticks(W::kEndingFadeMs, 1);
  EXPECT_EQ(screen_->EndingCounter(), 1);
  EXPECT_EQ(music_->fades, 1);
  EXPECT_EQ(music_->tracks, (std::vector<int>{W::kVictoryTrack, W::kEndingTrack}));
  EXPECT_TRUE(screen_->EndingChangedMusic());
  ticks(W::kEndingFadeOnMs, 7);
  EXPECT_EQ(screen_->EndingCounter(), 8);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_ending_fading.png"));
  ticks(W::kEndingFadeOnMs, 8);
  EXPECT_EQ(screen_->EndingCounter(), 16);
  EXPECT_EQ(Differences("end1_bg1.bmp", 0, 0, RECT{0, 0, 640, 470}), 0);
  ticks(W::kEndingFadeOnMs, 1);
  EXPECT_EQ(screen_->EndingStageNow(), W::kEndingRoll);
  EXPECT_EQ(music_->fades, 1);
  // The roll: two pixels a tick from the bottom, 1760 ticks, seen only
  // above the button band; the band keeps the backdrop (left of the
  // buttons, which stand over it).
  const RECT band{W::kRollArea.left, W::kRollArea.bottom, 440, 520};
  ticks(W::kEndingRollMs, 130);
  EXPECT_EQ(screen_->EndingCounter(), 130);
  EXPECT_EQ(Differences("end_roll.bmp", 0, 0, RECT{80, 520 - 260, 560, W::kRollArea.bottom}), 0);
  EXPECT_EQ(Differences("end1_bg1.bmp", band.left, band.top, band), 0);
  ticks(W::kEndingRollMs, 470);
  EXPECT_EQ(Differences("end_roll.bmp", 0, 1200 - 520, W::kRollArea), 0);
  EXPECT_EQ(Differences("end1_bg1.bmp", band.left, band.top, band), 0);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_ending_roll.png"));
  ticks(W::kEndingRollMs, 1160);
  EXPECT_EQ(screen_->EndingStageNow(), W::kEndingRoll);
  ticks(W::kEndingRollMs, 1);
  EXPECT_EQ(screen_->EndingStageNow(), W::kEndingClosing);
  ticks(W::kEndingRollMs, 65);
  EXPECT_EQ(screen_->EndingStageNow(), W::kEndingClosing);
  EXPECT_EQ(Differences("end.bmp", 0, 0, RECT{160, 200, 480, 320}), 0);
  ticks(W::kEndingRollMs, 1);
  EXPECT_EQ(screen_->EndingStageNow(), W::kEndingDone);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_ending_closing.png"));
  // Back: the ending's music stays until the evaluation page is left.
  Press(W::kBackId);
  EXPECT_EQ(screen_->Page(), W::kEvaluationPage);
  EXPECT_EQ(music_->tracks.size(), 2u);
  Press(W::kBackId);
  EXPECT_EQ(screen_->Page(), W::kLastGraphPage);
  EXPECT_EQ(music_->tracks, (std::vector<int>{W::kVictoryTrack, W::kEndingTrack, W::kVictoryTrack}));
  EXPECT_FALSE(screen_->EndingChangedMusic());
  Press(W::kNextId);
  Press(W::kFinishId);
  Finish(W::kFinishId);
  EXPECT_GE(music_->stops, 1);
  EXPECT_EQ(game_->mapHoverFlag, 1);
}

// ---- Blends that cannot get their surfaces ----

TEST_F(EndPagesTest, ABlendGivesUpOnSurfacesThatStayBusyOrLost) {
  OpenGame(1, false);
  ASSERT_NE(Start(), nullptr);
  NRXCEndBackground* dd = screen_->Drawing();
  ASSERT_NE(dd, nullptr);
  ASSERT_TRUE(dd->UsesDirectDraw());
  const RECT all{0, 0, DD::kWidth, DD::kHeight};
  using plat::ddraw::FaultOp;
  namespace ddt = plat::ddraw::testing;
  struct Case {
    HRESULT result;
    int times;
    bool done;
  };
  for (const Case& c : {Case{DDERR_SURFACEBUSY, 3, true}, Case{DDERR_WASSTILLDRAWING, 5, true},
                        Case{DDERR_SURFACELOST, 2, true}, Case{DDERR_SURFACEBUSY, 1 << 30, false},
                        Case{DDERR_WASSTILLDRAWING, 1 << 30, false}, Case{DDERR_SURFACELOST, 1 << 30, false}}) {
    ddt::ClearInjections();
    ddt::InjectResult(FaultOp::Lock, c.result, c.times);
    EXPECT_EQ(dd->BlendArea(DD::kBackBuffer, all, DD::kPrevious, all, DD::kBackdrop, all, 8), c.done) << c.result;
    EXPECT_LE(dd->LastBlendTries(), DD::kBlendTries);
    if (!c.done) {
      EXPECT_EQ(dd->LastBlendTries(), DD::kBlendTries);
    }
  }
  ddt::ClearInjections();
  EXPECT_TRUE(dd->BlendArea(DD::kBackBuffer, all, DD::kPrevious, all, DD::kBackdrop, all, 8));
  EXPECT_EQ(dd->LastBlendTries(), 1);
  Close();
}

}  // namespace
