// The briefing over the real main window, read by a person's clicks: the
// way through its three page sets, the thumbnail drawn from the map, the
// goal marks blinking on the layer's clock, the scrolling page, the way on
// to the map settings, and the page pictures' stand-ins. Pictures of every
// page set are written to the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classlib/bitmap.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/setup/news_dialog.h"
#include "game/state/master/land_type.h"
#include "game/state/pictures/game_pictures.h"
#include "game/state/troops/building.h"
#include "support/game_dialogs.h"

namespace {

using plat::testing::DialogStep;
namespace fs = std::filesystem;
using brief_pages::BlinkGrey;

std::string Png(const std::string& name) { return std::string(WG_BINARY_DIR) + "/wargame_" + name + ".png"; }
void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }

COLORREF PixelOf(HBITMAP picture, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c & 0xFFFFFF;
}

std::string Lines(int n, const std::string& stem) {
  std::string text;
  for (int i = 0; i < n; ++i) text += stem + std::to_string(i + 1) + "\n";
  return text;
}

class BriefDialogTest : public MainWindowFixture {
 public:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MakeMainWindow();
    ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap" / "Kokkyo.n5s").string().c_str()));
  }
  void SetText(size_t at, size_t size, const std::string& text) {
    std::memset(game_->briefing.data() + at, 0, size);
    std::memcpy(game_->briefing.data() + at, text.data(), std::min(text.size(), size - 1));
  }
  void SetStyles(int briefing, int mission) {
    game_->briefing[NRXCBriefDialog::kBriefingStyleAt] = uint8_t(briefing);
    game_->briefing[NRXCBriefDialog::kMissionStyleAt] = uint8_t(mission);
  }
  // Two pages in every set.
  void LongTexts() {
    SetText(NRXCBriefDialog::kTextOffset, NRXCBriefDialog::kTextSize, Lines(20, "国境の町の情勢 その"));
    SetText(NRXCBriefDialog::kMissionTextOffset, NRXCBriefDialog::kMissionTextSize, Lines(16, "作戦目標 第"));
    SetText(NRXCBriefDialog::kOutlineOffset, NRXCBriefDialog::kOutlineSize, Lines(13, "概要 "));
  }
  // Runs the dialog while the person does `steps`; a step that fails closes
  // its dialog, so that a failure never leaves the test waiting.
  int Run(NRXCBriefDialog& dialog, std::vector<DialogStep> steps) {
    for (DialogStep& step : steps) {
      auto act = step.act;
      step.act = [act](HWND d) {
        const bool done = act(d);
        if (!done && IsWindow(d)) PostMessageA(d, WM_CLOSE, 0, 0);
        return done;
      };
    }
    // Should the person give up on a later dialog, what is left open is
    // closed after a minute, the innermost first.
    std::atomic<bool> finished{false};
    std::thread watchdog([&finished] {
      for (int n = 0; n < 1200 && !finished; ++n) Nap(50);
      while (!finished) {
        for (const char* caption :
             {NRXCMapSettingDialog::kCaption, NRXCMapSettingListDialog::kCaption, wgtest::kBriefingCaption})
          if (HWND w = plat::testing::FindWindowByTitle(caption)) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            break;
          }
        Nap(500);
      }
    });
    EXPECT_EQ(Answered(std::move(steps), [&] { dialog.DoModal(); }), "");
    finished = true;
    watchdog.join();
    return dialog.result;
  }
};

// ---- The way through the page sets ----

struct NavigationCase {
  const char* name;
  int briefingStyle, missionStyle, review;
  bool laterCampaignMap;
  // Presses and the (set, page) after each; {-1, -1} when the dialog ended.
  std::vector<int> presses;
  std::vector<std::pair<int, int>> trail;
  std::pair<int, int> first;
  int result;
};

class BriefNavigation : public BriefDialogTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(BriefNavigation, PressesAndButtons) {
  const NavigationCase& c = GetParam();
  LongTexts();
  SetStyles(c.briefingStyle, c.missionStyle);
  if (c.laterCampaignMap) {
    game_->campaignBlock[0] = 1;
    game_->campaignBlock[nrxc::kCampaignMapNumberAt] = 2;
  }
  constexpr int B = NRXCBriefDialog::kBackId, N = NRXCBriefDialog::kNextId, F = NRXCBriefDialog::kFinishId;
  std::vector<std::pair<int, int>> trail;
  std::pair<int, int> first{-2, -2};
  std::vector<std::string> wrongButtons;
  bool backAtStart = true;
  auto buttonsRight = [&](HWND d, const NRXCBriefDialog* brief) {
    const bool last = brief->Set() == NRXCBriefDialog::kSummarySet && brief->Page() + 1 >= brief->PageCount();
    if (Shown(d, F) != last || Shown(d, N) == last ||
        Shown(d, NRXCBriefDialog::kMapSettingsId) != (last && !c.review))
      wrongButtons.push_back(std::to_string(brief->Set()) + "/" + std::to_string(brief->Page()));
  };
  NRXCBriefDialog dialog(theApp.mainWindow, c.review);
  DialogStep read{wgtest::kBriefingCaption, [&](HWND d) {
                    const NRXCBriefDialog* brief = wgtest::BriefingOf(d);
                    if (!brief) return false;
                    Nap(100);
                    first = {brief->Set(), brief->Page()};
                    backAtStart = Shown(d, B);
                    buttonsRight(d, brief);
                    for (int id : c.presses) {
                      if (!wgtest::PressBriefing(d, id)) return false;
                      if (!IsWindow(d) || !IsWindowVisible(d)) {
                        trail.emplace_back(-1, -1);
                        break;
                      }
                      trail.emplace_back(brief->Set(), brief->Page());
                      buttonsRight(d, brief);
                    }
                    return true;
                  }};
  EXPECT_EQ(Run(dialog, {read}), c.result);
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(trail, c.trail);
  EXPECT_TRUE(wrongButtons.empty()) << wrongButtons.front();
  EXPECT_EQ(backAtStart, !(c.laterCampaignMap && !c.review));
  EXPECT_FALSE(dialog.Blinking());
}

constexpr int B = NRXCBriefDialog::kBackId, N = NRXCBriefDialog::kNextId, F = NRXCBriefDialog::kFinishId;
INSTANTIATE_TEST_SUITE_P(
    SetUp, BriefNavigation,
    ::testing::Values(
        // Forward through every page, then back out past the first: the
        // start is abandoned.
        NavigationCase{"AllThreeSets", 1, 1, 0, false,
                       {N, N, N, N, N, B, B, B, B, B, B},
                       {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}, {-1, -1}},
                       {0, 0}, 0},
        NavigationCase{"NoStylesOpenOnTheSummary", 0, 0, 0, false, {N, B, B}, {{2, 1}, {2, 0}, {-1, -1}}, {2, 0}, 0},
        // The review never shows the briefing pages.
        NavigationCase{"ReviewSkipsTheBriefing", 1, 1, 1, false,
                       {N, N, B, B, B},
                       {{1, 1}, {2, 0}, {1, 1}, {1, 0}, {-1, -1}},
                       {1, 0}, 0},
        // A scrolling set is one page.
        NavigationCase{"ScrollingSets", 2, 2, 0, false,
                       {N, N, B, B, B},
                       {{1, 0}, {2, 0}, {1, 0}, {0, 0}, {-1, -1}},
                       {0, 0}, 0},
        // After a campaign's first map there is no way back from the start,
        // only on to the finish.
        NavigationCase{"LaterCampaignMapStarts", 1, 0, 0, true,
                       {N, N, N, F},
                       {{0, 1}, {2, 0}, {2, 1}, {-1, -1}},
                       {0, 0}, 1}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) { return std::string(info.param.name); });

// The close box and a right click end the briefing as a cancel.
TEST_F(BriefDialogTest, CloseBoxAndRightClickCancel) {
  for (UINT message : {UINT(WM_CLOSE), UINT(WM_RBUTTONUP)}) {
    NRXCBriefDialog dialog(theApp.mainWindow, 0);
    EXPECT_EQ(Run(dialog, {{wgtest::kBriefingCaption,
                            [message](HWND d) { return PostMessageA(d, message, 0, 0) != FALSE; }}}),
              0);
  }
  EXPECT_EQ(game_->mapHoverFlag, 1);
}

// ---- What the pages show ----

// Every page set drawn from the scenario: the thumbnail's pixels are the
// strips' cells of the hexes' terrain, the transport destination a white
// frame, and the goal marks blink 255 → 75 → 255 on the layer's clock while
// only the mission pages are shown.
TEST_F(BriefDialogTest, ThumbnailAndBlinkingGoals) {
  plat::testing::RunClock(0);
  LongTexts();
  SetStyles(1, 1);
  // One goal troop and one transport destination on the map.
  NRXCTroop* goal = game_->Troops().GetTroop(1, 0);
  NRXCTroop* carrier = game_->Troops().GetTroop(0, 0);
  ASSERT_TRUE(goal && carrier && goal->IsUsed() && carrier->IsUsed());
  goal->goalMarks |= 0x01;
  carrier->goalMarks |= 0x02;
  carrier->transportCol = 3;
  carrier->transportRow = 4;
  const int w = game_->Map().width, h = game_->Map().height;
  ASSERT_LE(std::max(w, h), 64);

  std::vector<std::string> mismatches;
  std::vector<int> greys, counters;
  int countAfterLeaving = -1, countLater = -2;
  bool blinkingOnBriefing = true, transportFramed = false, canvasFollows = false;
  NRXCBriefDialog dialog(theApp.mainWindow, 0);
  DialogStep read{wgtest::kBriefingCaption, [&](HWND d) {
                    const NRXCBriefDialog* brief = wgtest::BriefingOf(d);
                    Nap(200), plat::testing::SaveDesktopPng(Png("briefing_pages"));
                    blinkingOnBriefing = brief->Blinking();
                    if (!wgtest::PressBriefing(d, NRXCBriefDialog::kNextId) ||
                        !wgtest::PressBriefing(d, NRXCBriefDialog::kNextId))
                      return false;
                    // The mission set: its thumbnail, hex by hex.
                    const brief_pages::ThumbScale s = brief->Thumb();
                    const NRXCGamePictures& pictures = game_->Pictures();
                    HBITMAP terrain = pictures.Get(NRXCGamePictures::kPictureMiniTerrain2)->Handle();
                    HBITMAP buildings = pictures.Get(NRXCGamePictures::kPictureMiniSide2)->Handle();
                    for (int r = 0; r < h; ++r)
                      for (int col = 0; col < w; ++col) {
                        const NRXCLandType* land = game_->Master().LandType(game_->EffectiveTerrain(col, r));
                        const COLORREF want = land->kind > 11 ? PixelOf(buildings, 8 * 2 + 1, 1)
                                                              : PixelOf(terrain, land->overviewPicture * 2 + 1, 1);
                        const COLORREF got = PixelOf(brief->Thumbnail(), col * 2 + 1, r * 2 + 1);
                        bool underMark = false;
                        for (const NRXCHexPoint& m : brief->GoalMarks())
                          underMark |= col * 2 + 1 >= m.col && col * 2 + 1 < m.col + 5 && r * 2 + 1 >= m.row &&
                                       r * 2 + 1 < m.row + 5;
                        const NRXCHexPoint t = brief_pages::MarkCorner(s, {3, 4});
                        underMark |= col * 2 + 1 >= t.col && col * 2 + 1 < t.col + 5 && r * 2 + 1 >= t.row &&
                                     r * 2 + 1 < t.row + 5;
                        if (!underMark && got != want)
                          mismatches.push_back(std::to_string(col) + "," + std::to_string(r));
                      }
                    const NRXCHexPoint t = brief_pages::MarkCorner(s, {3, 4});
                    transportFramed = PixelOf(brief->Thumbnail(), t.col, t.row) == RGB(255, 255, 255) &&
                                      PixelOf(brief->Thumbnail(), t.col + 4, t.row + 4) == RGB(255, 255, 255);
                    const NRXCHexPoint m = brief_pages::MarkCorner(s, {goal->col, goal->row});
                    if (std::find(brief->GoalMarks().begin(), brief->GoalMarks().end(), m) == brief->GoalMarks().end())
                      return false;
                    for (int tick = 1; tick <= 27; ++tick) {
                      const int before = brief->BlinkCounter();
                      plat::testing::RunClock(NRXCBriefDialog::kBlinkPeriod);
                      for (int n = 0; n < 300 && brief->BlinkCounter() == before; ++n) Nap(5);
                      Nap(20);
                      counters.push_back(brief->BlinkCounter());
                      greys.push_back(int(GetRValue(PixelOf(brief->Thumbnail(), m.col + 2, m.row + 2))));
                      if (tick == 12) {
                        const NRXCHexPoint at = brief->ThumbCorner();
                        canvasFollows = PixelOf(brief->Canvas(), at.col + m.col + 2, at.row + m.row + 2) ==
                                        PixelOf(brief->Thumbnail(), m.col + 2, m.row + 2);
                        plat::testing::SaveDesktopPng(Png("briefing_mission"));
                      }
                    }
                    // The mission's second page, then the summary: the blinking stops.
                    if (!wgtest::PressBriefing(d, NRXCBriefDialog::kNextId) ||
                        !wgtest::PressBriefing(d, NRXCBriefDialog::kNextId))
                      return false;
                    countAfterLeaving = brief->BlinkCounter();
                    plat::testing::RunClock(1000);
                    Nap(100);
                    countLater = brief->BlinkCounter();
                    Nap(200), plat::testing::SaveDesktopPng(Png("briefing_summary"));
                    return wgtest::ReadBriefing(d, true);
                  }};
  EXPECT_EQ(Run(dialog, {read}), 1);
  EXPECT_FALSE(blinkingOnBriefing);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " pixels, first " << mismatches.front();
  EXPECT_TRUE(transportFramed);
  EXPECT_TRUE(canvasFollows);
  ASSERT_EQ(greys.size(), 27u);
  for (int tick = 1; tick <= 27; ++tick) {
    EXPECT_EQ(counters[size_t(tick - 1)], tick);
    EXPECT_EQ(greys[size_t(tick - 1)], BlinkGrey(tick - 1)) << tick;
  }
  EXPECT_EQ(countAfterLeaving, countLater);
}

// A map beyond 128 hexes is drawn every second hex at a pixel a hex: a
// block shows the first building among its other three hexes (right,
// below, below right) in its owner's colour, else its own hex (buildings
// of their own hex in the colour of no owner).
TEST_F(BriefDialogTest, HalvedThumbnailTakesTheBlocksBuildings) {
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpmap" / "Bench255.n5m").string().c_str()));
  SetStyles(1, 0);
  const int w = game_->Map().width, h = game_->Map().height;
  ASSERT_GT(std::max(w, h), 128);
  std::vector<std::string> mismatches;
  int buildingBlocks = 0;
  NRXCBriefDialog dialog(theApp.mainWindow, 0);
  DialogStep look{wgtest::kBriefingCaption, [&](HWND d) {
                    const NRXCBriefDialog* brief = wgtest::BriefingOf(d);
                    Nap(150);
                    EXPECT_EQ(brief->Thumb(), brief_pages::ThumbnailScale(w, h));
                    HBITMAP terrain = game_->Pictures().Get(NRXCGamePictures::kPictureMiniTerrain1)->Handle();
                    HBITMAP owners = game_->Pictures().Get(NRXCGamePictures::kPictureMiniSide1)->Handle();
                    auto kind = [&](int col, int row) {
                      return game_->Master().LandType(game_->EffectiveTerrain(col, row))->kind;
                    };
                    for (int r = 0; r < h / 2; ++r)
                      for (int c = 0; c < w / 2; ++c) {
                        COLORREF want = 0;
                        bool found = false;
                        for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
                          const int col = 2 * c + dc, row = 2 * r + dr;
                          if (col >= w || row >= h || kind(col, row) <= 11) continue;
                          const NRXCBuilding* b = game_->BuildingAt(col, row);
                          want = PixelOf(owners, b && b->owner >= 1 && b->owner <= 8 ? b->owner - 1 : 8, 0);
                          found = true;
                          break;
                        }
                        if (!found) {
                          const NRXCLandType* land = game_->Master().LandType(game_->EffectiveTerrain(2 * c, 2 * r));
                          want = land->kind > 11 ? PixelOf(owners, 8, 0) : PixelOf(terrain, land->overviewPicture, 0);
                        }
                        buildingBlocks += found;
                        if (PixelOf(brief->Thumbnail(), c, r) != want)
                          mismatches.push_back(std::to_string(c) + "," + std::to_string(r));
                      }
                    plat::testing::SaveDesktopPng(Png("briefing_large_map"));
                    return PostMessageA(d, WM_CLOSE, 0, 0) != FALSE;
                  }};
  EXPECT_EQ(Run(dialog, {look}), 0);
  EXPECT_GT(buildingBlocks, 0);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " pixels, first " << mismatches.front();
}

// The scrolling briefing: its page runs in the picture window, whose range
// is the first page and 24 pixels a following line; the bar moves by lines
// and pages and stops where the last line is in view.
TEST_F(BriefDialogTest, ScrollingPageShowsEveryLine) {
  SetStyles(2, 2);
  SetText(NRXCBriefDialog::kTextOffset, NRXCBriefDialog::kTextSize, Lines(60, "国境付近の報告 第"));
  const int following = 60 - 14;
  std::vector<int> positions;
  bool shown = false, darkAtTheEnd = false;
  int range = 0;
  NRXCBriefDialog dialog(theApp.mainWindow, 0);
  DialogStep read{wgtest::kBriefingCaption, [&](HWND d) {
                    const NRXCBriefDialog* brief = wgtest::BriefingOf(d);
                    Nap(150);
                    NRXCBriefBitmapWindow* page = brief->PictureWindow();
                    if (!page) return false;
                    HWND pw = page->GetHandle();
                    shown = IsWindowVisible(pw) != 0;
                    SCROLLINFO info{};
                    info.cbSize = sizeof info;
                    info.fMask = SIF_ALL;
                    GetScrollInfo(pw, SB_VERT, &info);
                    range = info.nMax + 1;
                    plat::testing::SaveDesktopPng(Png("briefing_scrolling"));
                    for (int request : {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP, SB_PAGEUP, SB_BOTTOM}) {
                      SendMessageA(pw, WM_VSCROLL, WPARAM(request), 0);
                      positions.push_back(page->Position());
                    }
                    // The last line at the bottom of the page.
                    const int lastY = 336 + 24 * (following - 1) - page->Position();
                    for (int y = lastY; y < lastY + 16 && !darkAtTheEnd; ++y)
                      for (int x = 0; x < 200 && !darkAtTheEnd; ++x)
                        darkAtTheEnd = GetRValue(PixelOf(page->BackBuffer(), x, y)) < 80;
                    Nap(100), plat::testing::SaveDesktopPng(Png("briefing_scrolled"));
                    if (!wgtest::PressBriefing(d, NRXCBriefDialog::kNextId)) return false;
                    Nap(150), plat::testing::SaveDesktopPng(Png("briefing_mission_scrolling"));
                    return PostMessageA(d, WM_CLOSE, 0, 0) != FALSE;
                  }};
  EXPECT_EQ(Run(dialog, {read}), 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(range, 336 + 24 * following);
  const int bottom = range - 336;
  EXPECT_EQ(positions, (std::vector<int>{12, 24, 12, 12 + 252, 12, 0, bottom}));
  EXPECT_TRUE(darkAtTheEnd);
}

// From the last page the map settings summary, its change request and the
// map settings; their OK gives each playing side of a music-folder file its
// path, and one whose number is past the folder's list keeps none.
TEST_F(BriefDialogTest, MapSettingsFromTheLastPageCarryTheMusic) {
  SetStyles(0, 0);
  game_->Master().EnumBgmFiles();
  const auto paths = game_->Master().bgmPaths;
  ASSERT_GE(paths.size(), 2u);
  std::vector<int> playing;
  for (int s = 0; s < nrxc::kSideCount; ++s)
    if (game_->GetSide(s)->controller != 0 && game_->GetSide(s)->inPlay == 1) playing.push_back(s);
  ASSERT_GE(playing.size(), 2u);
  game_->GetSide(playing[0])->anthem = uint8_t(50 + 1);
  game_->GetSide(playing[1])->anthem = uint8_t(50 + paths.size());
  std::memset(game_->Progress().anthemNames, 0, sizeof game_->Progress().anthemNames);
  NRXCBriefDialog dialog(theApp.mainWindow, 0);
  std::vector<DialogStep> steps{
      {wgtest::kBriefingCaption,
       [](HWND d) { return wgtest::ReadBriefingToEnd(d) && plat::testing::ClickControl(d, NRXCBriefDialog::kMapSettingsId); },
       true},
      wgtest::LookAndPress(NRXCMapSettingListDialog::kCaption, NRXCMapSettingListDialog::kChangeId, {}),
      wgtest::MapSettings(),
      wgtest::Press(wgtest::kBriefingCaption, NRXCBriefDialog::kFinishId)};
  EXPECT_EQ(Run(dialog, steps), 1);
  EXPECT_EQ(std::string(game_->Progress().anthemNames[playing[0]]), paths[1]);
  EXPECT_EQ(std::string(game_->Progress().anthemNames[playing[1]]), "");
}

// The shipped scenario carries its aerial photograph and its news
// photograph; the briefing page shows the first fitted into its box.
TEST_F(BriefDialogTest, ShippedScenarioCarriesItsPhotographs) {
  std::unique_ptr<ktCBitmap> photo(game_->CreateBriefingPicture()), news(game_->CreateNewsPicture());
  ASSERT_TRUE(photo && photo->Handle());
  ASSERT_TRUE(news && news->Handle());
  int size[2] = {};
  photo->GetSize(size);
  const brief_pages::FitRect at = brief_pages::FitPicture(size[0], size[1], 18, 302);
  std::vector<std::pair<COLORREF, COLORREF>> samples;
  NRXCBriefDialog dialog(theApp.mainWindow, 0);
  EXPECT_EQ(Run(dialog, {{wgtest::kBriefingCaption,
                          [&](HWND d) {
                            Nap(150);
                            for (auto [x, y] : {std::pair{10, 10}, {size[0] / 2, size[1] / 2}, {size[0] - 20, size[1] - 30}})
                              samples.emplace_back(PixelOf(wgtest::BriefingOf(d)->Canvas(), at.x + x, at.y + y),
                                                   PixelOf(photo->Handle(), x, y));
                            return PostMessageA(d, WM_CLOSE, 0, 0) != FALSE;
                          }}}),
            0);
  for (auto [shown, taken] : samples) EXPECT_EQ(shown, taken);
  // The scenario's closing news with its photograph.
  NRXCNewsDialog closing(theApp.mainWindow);
  EXPECT_EQ(Answered({{"ニュース",
                       [](HWND d) {
                         Nap(150), plat::testing::SaveDesktopPng(Png("news_shipped"));
                         return PostMessageA(d, WM_COMMAND, NRXCNewsDialog::kCloseId, 0) != FALSE;
                       }}},
                     [&] { closing.DoModal(); }),
            "");
  EXPECT_EQ(closing.result, 1);
  photo->Delete();
  news->Delete();
}

// Without the page pictures the briefing and the news draw on plain panels
// and still work.
TEST_F(BriefDialogTest, MissingPagePicturesGivePlainPanels) {
  const fs::path bitmaps = OwnFolder("qpbmp");
  for (const char* name : {"news.bmp", "news2.bmp", "mission01.bmp", "mission02.bmp"}) fs::remove(bitmaps / name);
  SetStyles(1, 1);
  NRXCBriefDialog brief(theApp.mainWindow, 0);
  ASSERT_NE(brief.Canvas(), nullptr);
  EXPECT_EQ(Run(brief, {{wgtest::kBriefingCaption,
                         [](HWND d) {
                           Nap(150), plat::testing::SaveDesktopPng(Png("briefing_plain"));
                           return wgtest::ReadBriefing(d, true);
                         }}}),
            1);
  NRXCNewsDialog news(theApp.mainWindow);
  ASSERT_NE(news.Canvas(), nullptr);
  EXPECT_EQ(Answered({{"ニュース",
                       [](HWND d) {
                         Nap(150), plat::testing::SaveDesktopPng(Png("news_plain"));
                         return PostMessageA(d, WM_COMMAND, NRXCNewsDialog::kCloseId, 0) != FALSE;
                       }}},
                     [&] { news.DoModal(); }),
            "");
  EXPECT_EQ(news.result, 1);
}

}  // namespace
