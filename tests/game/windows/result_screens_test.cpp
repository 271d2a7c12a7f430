// The screens at the end of a game: the closing news with its pages and
// headline, and the "戦果報告" screen with the side table and the outcome.
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "game/setup/end_window.h"
#include "game/setup/news_dialog.h"
#include "game/state/history/turn_stats.h"
#include "game/state/sides/side_colors.h"
#include "classlib/bitmap.h"
#include "game/state/sides/side.h"
#include "game/windows/side_info_window.h"
#include "play_window_fixture.h"

namespace {

using namespace nrxc;

std::string Kanji(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "字";
  return s;
}

// ---- Reading lines and pages of the news text ----

TEST(NewsTextTest, LinesKeepDoubleByteCharactersWholeAndSkipEmptyLines) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty", "", 56, {}},
      {"fits", "abc", 56, {"abc"}},
      {"cut at width", std::string(60, 'x'), 56, {std::string(56, 'x'), "xxxx"}},
      // 28 two-byte characters fill 56 bytes; after one single byte the
      // 28th does not fit and starts the next line.
      {"double byte full", Kanji(29), 56, {Kanji(28), Kanji(1)}},
      {"double byte not split", "a" + Kanji(28), 56, {"a" + Kanji(27), Kanji(1)}},
      // Line feeds end lines; empty lines are skipped; carriage returns stay.
      {"line feeds", "one\n\n\ntwo\r\nthree\n", 56, {"one", "two\r", "three"}},
      {"narrow", Kanji(24), 46, {Kanji(23), Kanji(1)}},
      // Narrower than one character: one a line, never stuck.
      {"one byte wide", Kanji(2), 1, {Kanji(1), Kanji(1)}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    std::string line;
    for (int at = 0; (at = NRXCNewsDialog::ReadLine(c.text.c_str(), at, c.width, &line)) >= 0;) got.push_back(line);
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

TEST(NewsTextTest, PagesOfFourteenLinesWithTheNarrowLowerHalf) {
  auto lines = [](int n, int bytes) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::string(size_t(bytes), char('a' + i % 26)) + "\n";
    return text;
  };
  EXPECT_EQ(NRXCNewsDialog::Paginate(""), std::vector<int>{0});
  EXPECT_EQ(NRXCNewsDialog::Paginate("\n\n\n"), std::vector<int>{0});
  EXPECT_EQ(NRXCNewsDialog::Paginate(lines(14, 10).c_str()).size(), 1u);
  // Fourteen lines and only line feeds after them: still one page.
  EXPECT_EQ(NRXCNewsDialog::Paginate((lines(14, 10) + "\n\n").c_str()).size(), 1u);
  const std::string fifteen = lines(15, 10);
  EXPECT_EQ(NRXCNewsDialog::Paginate(fifteen.c_str()), (std::vector<int>{0, 14 * 11}));
  // Lines of 50 bytes fit the upper seven lines of a page but take two of
  // the narrower lower seven each: page 1 starts inside the 11th.
  const std::string wide = lines(14, 50);
  const std::vector<int> pages = NRXCNewsDialog::Paginate(wide.c_str());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], 7 * 51 + 3 * 51 + 46);  // after the 4th lower line's first 46 bytes
  // Never more than 600 pages.
  EXPECT_EQ(NRXCNewsDialog::Paginate(lines(9000, 1).c_str()).size(), 600u);
}

// ---- The dialogs over a game ----

class ResultScreenTest : public PlayWindowTest {
 protected:
  void Open(const std::string& map = "qpmap/Heiya.n5m", bool simple = false) {
    if (simple) {
      game_ = NewGame(true);
      ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Kantan.n5x").c_str()));
      host_ = new PlayHost(800, 600);
      plat::testing::PumpMessages();
    } else {
      PlayWindowTest::Open(map);
    }
    theApp.dataObject = game_.get();
    game_->Progress().turn = 12;
    game_->Progress().currentSide = 0;
  }
  void TearDown() override {
    PlayWindowTest::TearDown();
    theApp.dataObject = nullptr;
  }
  void SetNews(const std::string& title, const std::string& text) {
    std::memset(game_->briefing.data() + NRXCNewsDialog::kTitleOffset, 0, NRXCNewsDialog::kTitleSize);
    std::memset(game_->briefing.data() + NRXCNewsDialog::kTextOffset, 0, NRXCNewsDialog::kTextSize);
    std::memcpy(game_->briefing.data() + NRXCNewsDialog::kTitleOffset, title.data(),
                std::min(title.size(), NRXCNewsDialog::kTitleSize));
    std::memcpy(game_->briefing.data() + NRXCNewsDialog::kTextOffset, text.data(),
                std::min(text.size(), NRXCNewsDialog::kTextSize));
  }
  // Runs the dialog on the phase thread's stand-in; its result lands in result_.
  template <class Dialog>
  HWND Run() {
    OnPhaseThread([this] {
      Dialog dialog(host_);
      dialog.DoModal();
      result_ = dialog.result;
      if constexpr (std::is_same_v<Dialog, NRXCNewsDialog>) lastPage_ = dialog.Page();
    });
    HWND w = WaitForPopup();
    Settle();
    return w;
  }
  static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }
  static void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(dialog, id)));
    Settle();
  }
  NRXCNewsDialog* News(HWND w) { return dynamic_cast<NRXCNewsDialog*>(ktCWindow::FromHandle(w)); }

  std::atomic<int> result_{-1};
  std::atomic<int> lastPage_{-1};
};

TEST_F(ResultScreenTest, NewsPagesForwardAndBackWithTheirButtons) {
  Open();
  std::string text = "平原の戦いは終わった。\n青軍は赤軍の首都を占領し、平原全域を手中に収めた。\n";
  for (int i = 0; i < 20; ++i) text += "戦況報告 第" + std::to_string(i + 1) + "報：各地で掃討戦が続いている。\n";
  SetNews("平原に青軍の旗", text);
  game_->mapInputFlag = 1;
  HWND w = Run<NRXCNewsDialog>();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(News(w), nullptr);
  EXPECT_EQ(game_->mapInputFlag, 0);
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 512);
  EXPECT_EQ(News(w)->PageCount(), 2);
  EXPECT_EQ(News(w)->Title(), "平原に青軍の旗");
  EXPECT_EQ(News(w)->PageLines(0).front(), "平原の戦いは終わった。");
  EXPECT_EQ(News(w)->HeadlineFontHeight(), 48);
  plat::testing::SaveDesktopPng(PngPath("wargame_news_dialog.png"));
  // Page 0 of 2: next only.
  EXPECT_FALSE(Shown(w, NRXCNewsDialog::kBackId));
  EXPECT_TRUE(Shown(w, NRXCNewsDialog::kNextId));
  EXPECT_FALSE(Shown(w, NRXCNewsDialog::kCloseId));
  // Enter and Escape do nothing; back on the first page neither.
  for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(NRXCNewsDialog::kBackId)}) Press(w, int(id));
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(News(w)->Page(), 0);
  ClickAt(w, 508 + 56, 468 + 16);
  PumpUntil([&] { return News(w)->Page() == 1 && Shown(w, NRXCNewsDialog::kCloseId); });
  EXPECT_EQ(News(w)->Page(), 1);
  EXPECT_TRUE(Shown(w, NRXCNewsDialog::kBackId));
  EXPECT_FALSE(Shown(w, NRXCNewsDialog::kNextId));
  EXPECT_TRUE(Shown(w, NRXCNewsDialog::kCloseId));
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_news_dialog_page2.png"));
  Press(w, NRXCNewsDialog::kBackId);
  PumpUntil([&] { return News(w)->Page() == 0 && Shown(w, NRXCNewsDialog::kNextId); });
  EXPECT_EQ(News(w)->Page(), 0);
  EXPECT_FALSE(Shown(w, NRXCNewsDialog::kBackId));
  EXPECT_TRUE(Shown(w, NRXCNewsDialog::kNextId));
  Press(w, NRXCNewsDialog::kNextId);
  // Next on the last page is hidden; the close button ends with 1.
  ClickAt(w, 508 + 56, 468 + 16);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(lastPage_, 1);
  EXPECT_EQ(game_->mapInputFlag, 1);
}

TEST_F(ResultScreenTest, EmptyNewsIsOnePageWithTheCloseButtonAndAClosedBoxGivesZero) {
  Open();
  SetNews("", "");
  for (int way = 0; way < 2; ++way) {
    HWND w = Run<NRXCNewsDialog>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(News(w)->PageCount(), 1);
    EXPECT_TRUE(News(w)->PageLines(0).empty());
    EXPECT_FALSE(Shown(w, NRXCNewsDialog::kBackId));
    EXPECT_FALSE(Shown(w, NRXCNewsDialog::kNextId));
    EXPECT_TRUE(Shown(w, NRXCNewsDialog::kCloseId));
    if (way == 0)
      ClickAt(w, 300, 200, 1);
    else
      PostMessageA(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Finished()) << way;
    EXPECT_EQ(result_, 0) << way;
  }
}

TEST_F(ResultScreenTest, AnOverWideHeadlineTakesTheSmallFontAndIsCentredOnItsBand) {
  Open();
  struct Case {
    std::string title;
    int font;
    bool shifted;
  };
  for (const Case& c : {Case{Kanji(8), 48, false}, Case{Kanji(14), 28, false}, Case{Kanji(30), 28, true}}) {
    SetNews(c.title, "本文");
    HWND w = Run<NRXCNewsDialog>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(News(w)->HeadlineFontHeight(), c.font) << c.title.size();
    if (c.shifted)
      EXPECT_LT(News(w)->HeadlineShift(), 0);
    else
      EXPECT_EQ(News(w)->HeadlineShift(), 0);
    if (c.shifted) plat::testing::SaveDesktopPng(PngPath("wargame_news_dialog_wide_title.png"));
    PostMessageA(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Finished());
  }
}

// A packed 24-bit DIB of one colour.
std::vector<uint8_t> SolidDib(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  BITMAPINFOHEADER hd{};
  hd.biSize = sizeof hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = 24;
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> dib(sizeof hd + stride * size_t(h), 0);
  std::memcpy(dib.data(), &hd, sizeof hd);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = dib.data() + sizeof hd + stride * size_t(y) + size_t(x) * 3;
      p[0] = b, p[1] = g, p[2] = r;
    }
  return dib;
}

// The news picture is fitted into its 216 × 160 box: a large one scaled
// down to fill it, a small one centred at its own size.
TEST_F(ResultScreenTest, TheNewsPictureIsFittedIntoItsBox) {
  Open();
  SetNews("写真", "本文");
  struct Case {
    int w, h;
    POINT inside, outside;
  };
  for (const Case& c : {Case{432, 320, {19, 303}, {18 + 216 + 4, 380}}, Case{100, 50, {126, 382}, {20, 304}}}) {
    game_->briefingPictures[1] = SolidDib(c.w, c.h, 255, 0, 0);
    HWND w = Run<NRXCNewsDialog>();
    ASSERT_NE(w, nullptr);
    {
      NRXCPictureDC page(News(w)->Canvas());
      EXPECT_EQ(GetPixel(page.dc(), c.inside.x, c.inside.y), RGB(255, 0, 0)) << c.w;
      EXPECT_NE(GetPixel(page.dc(), c.outside.x, c.outside.y), RGB(255, 0, 0)) << c.w;
    }
    if (c.w == 432) plat::testing::SaveDesktopPng(PngPath("wargame_news_dialog_picture.png"));
    PostMessageA(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Finished());
  }
}

// ---- The end screen ----

void SetResult(NRXCGame& game, int side, uint8_t controller, uint16_t inPlay, uint16_t result) {
  NRXCSide* s = game.GetSide(side);
  s->controller = controller;
  s->inPlay = inPlay;
  s->result = result;
}

TEST_F(ResultScreenTest, OutcomeAndViewSideInAndOutsideACampaign) {
  Open();
  struct Case {
    const char* name;
    bool campaign;
    uint16_t inPlay0, result0;
    int outcome;
  };
  for (const Case& c : {Case{"won", false, 1, 1, NRXCEndWindow::kVictory},
                        Case{"lost", false, 1, 101, NRXCEndWindow::kDefeat},
                        Case{"undecided", false, 1, 0, NRXCEndWindow::kUndecided},
                        Case{"campaign won", true, 1, 1, NRXCEndWindow::kVictory},
                        Case{"campaign eliminated", true, 2, 0, NRXCEndWindow::kDefeat},
                        Case{"campaign undecided", true, 1, 100, NRXCEndWindow::kUndecided}}) {
    game_->campaignBlock[0] = c.campaign ? 1 : 0;
    game_->campaignBlock[kCampaignSideAt] = 0;
    SetResult(*game_, 0, kControllerUser, c.inPlay0, c.result0);
    SetResult(*game_, 1, kControllerComputer, 1, 0);
    EXPECT_EQ(NRXCEndWindow::OutcomeOf(*game_), c.outcome) << c.name;
    EXPECT_EQ(NRXCEndWindow::ViewSideOf(*game_), 0) << c.name;
  }
  EXPECT_EQ(NRXCEndWindow::ResultText(*game_, NRXCEndWindow::kVictory, 0), "〔青軍〕　勝利");
  EXPECT_EQ(NRXCEndWindow::ResultText(*game_, NRXCEndWindow::kDefeat, 1), "〔赤軍〕　敗北");
  EXPECT_EQ(NRXCEndWindow::ResultText(*game_, NRXCEndWindow::kUndecided, -1), "決着つかず");
}

// Every side of a game of eight in the table; the pictures for a person to
// look at: a victory with two sides, a defeat with eight, and simple mode.
TEST_F(ResultScreenTest, TitlePageShowsTheSideTableAndTheOutcome) {
  struct Case {
    const char* png;
    std::string map;
    bool simple;
    int sides;
    uint16_t result0;
    int outcome;
    int white;  // column heads in white: the sides neither beaten nor eliminated
  };
  for (const Case& c :
       {Case{"wargame_end_screen_win_2.png", "qpmap/Heiya.n5m", false, 2, 1, NRXCEndWindow::kVictory, 2},
        Case{"wargame_end_screen_loss_8.png", "qpmap/Kaikyo.n5m", false, 8, 101, NRXCEndWindow::kDefeat, 6},
        Case{"wargame_end_screen_simple.png", "", true, 2, 1, NRXCEndWindow::kVictory, 2}}) {
    SCOPED_TRACE(c.png);
    Open(c.map, c.simple);
    static const char* const kNames[8] = {"", "", "", "", "紫軍", "水軍", "橙軍", "桃軍"};
    for (int s = 4; s < c.sides; ++s) {
      std::snprintf(game_->GetSide(s)->name, sizeof game_->GetSide(s)->name, "%s", kNames[s]);
      SetResult(*game_, s, kControllerComputer, 1, 0);
    }
    SetResult(*game_, 0, kControllerUser, 1, c.result0);
    if (c.sides == 8) SetResult(*game_, 2, kControllerComputer, 2, 0);  // eliminated
    HWND w = Run<NRXCEndWindow>();
    ASSERT_NE(w, nullptr);
    auto* screen = dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w));
    ASSERT_NE(screen, nullptr);
    char caption[64] = {};
    GetWindowTextA(w, caption, sizeof caption);
    EXPECT_STREQ(caption, "戦果報告");
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 520);
    EXPECT_EQ(screen->Outcome(), c.outcome);
    EXPECT_EQ(screen->Page(), 0);
    EXPECT_NE(screen->SideTable(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, NRXCEndWindow::kBackId)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, NRXCEndWindow::kNextId)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, NRXCEndWindow::kFinishId)));
    // The table shows each side's column head: grey for beaten sides.
    NRXCPictureDC table(screen->SideTable());
    int lit = 0;
    for (int s = 0; s < 8; ++s) {
      const int x = SideColumnX(s), top = SideBlockTop(*game_, s, true);
      bool any = false;
      for (int px = x; px < x + 122 && !any; ++px)
        for (int py = top + 27; py < top + 41 && !any; ++py) any = GetPixel(table.dc(), px, py) == RGB(255, 255, 255);
      lit += any;
    }
    EXPECT_EQ(lit, c.white);
    plat::testing::SaveDesktopPng(PngPath(c.png));
    // Back, Enter and Escape do nothing; next (the finish button on the
    // last graph, in the same place) goes past the last page: 1.
    for (int id : {int(NRXCEndWindow::kBackId), IDOK, IDCANCEL}) PostMessageA(w, WM_COMMAND, WPARAM(id), 0);
    Settle();
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(screen->Page(), 0);
    for (int page = 1; page <= NRXCEndWindow::kLastGraphPage; ++page) {
      ClickAt(w, 544 + 44, (c.simple ? 480 : 487) + 16);
      PumpUntil([&] { return screen->Page() == page && screen->TimerRunning(NRXCEndWindow::kRevealTimer); });
      Settle();
      ASSERT_TRUE(IsWindow(w)) << page;
      EXPECT_EQ(screen->Page(), page);
    }
    ClickAt(w, 544 + 44, (c.simple ? 480 : 487) + 16);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(result_, 1);
    PlayWindowTest::TearDown();
  }
}

TEST_F(ResultScreenTest, ClosingTheEndScreenOrARightClickGivesZero) {
  Open();
  for (int way = 0; way < 2; ++way) {
    HWND w = Run<NRXCEndWindow>();
    ASSERT_NE(w, nullptr);
    if (way == 0)
      PostMessageA(w, WM_CLOSE, 0, 0);
    else
      ClickAt(w, 320, 200, 1);
    ASSERT_TRUE(Finished()) << way;
    EXPECT_EQ(result_, 0) << way;
  }
}

// ---- The graph pages ----

TEST(EndGraphScaleTest, TurnAndValueAxes) {
  struct TurnCase {
    int turn, end;
    NRXCEndWindow::Scale scale;
  };
  for (const TurnCase& c : {TurnCase{1, 50, {50, 1, 10}}, TurnCase{37, 50, {50, 1, 10}},
                            TurnCase{50, 50, {50, 1, 10}}, TurnCase{51, 100, {100, 1, 10}},
                            TurnCase{101, 250, {250, 5, 50}}, TurnCase{260, 500, {500, 10, 50}},
                            TurnCase{999, 1000, {1000, 10, 50}}, TurnCase{4000, 1000, {1000, 10, 50}}}) {
    EXPECT_EQ(NRXCEndWindow::TurnAxisEnd(c.turn), c.end) << c.turn;
    EXPECT_EQ(NRXCEndWindow::TurnScale(c.end), c.scale) << c.turn;
  }
  struct ValueCase {
    int64_t m;
    int page;
    NRXCEndWindow::Scale scale;
  };
  for (const ValueCase& c :
       {ValueCase{0, 1, {50, 1, 10}}, ValueCase{50, 1, {50, 1, 10}}, ValueCase{51, 1, {100, 1, 10}},
        ValueCase{801, 1, {2000, 20, 100}}, ValueCase{900, 3, {1000, 10, 100}}, ValueCase{1500, 3, {4000, 50, 200}},
        ValueCase{1500, 2, {2000, 20, 100}}, ValueCase{4001, 4, {5000, 50, 200}},
        ValueCase{1000000, 7, {1000000, 10000, 100000}}, ValueCase{int64_t(4) << 32, 2, {1000000, 10000, 100000}}}) {
    EXPECT_EQ(NRXCEndWindow::ValueScale(c.m, c.page), c.scale) << c.m << " page " << c.page;
  }
}

TEST(EndGraphScaleTest, LinePointsAverageTheTurnsOnOneColumnAndStopAtTheTop) {
  using Points = std::vector<std::pair<int, int>>;
  auto line = [](const std::vector<uint32_t>& values, int end, int64_t maximum) {
    Points out;
    for (POINT p : NRXCEndWindow::GraphLine(values, end, maximum)) out.emplace_back(int(p.x), int(p.y));
    return out;
  };
  // Fifty turns: a column of ten pixels for each.
  EXPECT_EQ(line({10, 20, 50}, 50, 50), (Points{{0, 320}, {10, 240}, {20, 0}}));
  // A thousand turns: two turns share a pixel column and average.
  EXPECT_EQ(line({0, 10, 30, 50}, 1000, 100), (Points{{0, 400}, {0, 360}, {1, 240}}));
  // Values past the scale stop at the top; 64-bit sums never wrap.
  EXPECT_EQ(line({4000000000u, 4000000000u, 4000000000u}, 1000, 1000000), (Points{{0, 0}, {0, 0}, {1, 0}}));
  EXPECT_TRUE(line({}, 50, 50).empty());
  EXPECT_EQ(line({7}, 50, 50), (Points{{0, 344}}));
}

class EndGraphTest : public ResultScreenTest {
 protected:
  // A two-side game of 30 turns: side 0 owns more buildings each turn, side
  // 1 stays at 5; every other statistic stays 0.
  void OpenWithStats(uint16_t result0) {
    Open();
    SetResult(*game_, 0, kControllerUser, 1, result0);
    SetResult(*game_, 1, kControllerComputer, 1, 0);
    game_->Progress().turn = 30;
    game_->ClearTurnStats();
    for (int t = 0; t < 30; ++t) {
      NRXCTurnStats r;
      r.values[0][NRXCTurnStats::kBuildings] = uint32_t(10 + t);
      r.values[1][NRXCTurnStats::kBuildings] = 5;
      game_->AppendTurnStats(r);
    }
  }
  // Reveal ticks one by one: each due tick is handled before the clock goes
  // on, as a person's machine keeps up with a 50 ms timer.
  void Ticks(NRXCEndWindow* screen, int n) {
    for (int i = 0; i < n; ++i) {
      const int before = screen->RevealWidth();
      plat::testing::RunClock(NRXCEndWindow::kRevealMs);
      PumpUntil([&] { return screen->RevealWidth() != before || !screen->TimerRunning(NRXCEndWindow::kRevealTimer); });
    }
    Settle();
  }
  // The client area of the window as shown on the screen.
  static plat::Surface Client(HWND w, POINT* origin) {
    RECT frame{};
    GetWindowRect(w, &frame);
    POINT client{0, 0};
    ClientToScreen(w, &client);
    *origin = {client.x - frame.left, client.y - frame.top};
    return plat::testing::WindowPixels(w);
  }
  static COLORREF Shown(const plat::Surface& pixels, POINT origin, int x, int y) {
    const uint32_t c = pixels.Row(origin.y + y)[origin.x + x];
    return RGB((c >> 16) & 255, (c >> 8) & 255, c & 255);
  }
  // Equal but for the rounding of a screen with fewer bits a channel.
  static bool Near(COLORREF a, COLORREF b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
  }
  // Pixels of a side's colour in a column range of the plot as shown
  // (0-500 plot coordinates).
  static int SidePixels(HWND w, int side, int fromX, int toX) {
    POINT origin{};
    const plat::Surface pixels = Client(w, &origin);
    int n = 0;
    for (int x = fromX; x < toX; ++x)
      for (int y = 0; y < NRXCEndWindow::kPlotHeight; ++y)
        n += Near(Shown(pixels, origin, NRXCEndWindow::kPlotLeft + x, NRXCEndWindow::kPlotTop + y), *SideColor(side + 1));
    return n;
  }
  using ResultScreenTest::Shown;
  void Next(HWND w) {
    auto* screen = dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w));
    const int before = screen ? screen->Page() : -1;
    PostMessageA(w, WM_COMMAND, WPARAM(NRXCEndWindow::kNextId), 0);
    // A graph page is shown whole once its reveal timer runs.
    PumpUntil([&] {
      return !screen || (screen->Page() != before && (screen->Page() > NRXCEndWindow::kLastGraphPage ||
                                                      screen->TimerRunning(NRXCEndWindow::kRevealTimer)));
    });
    Settle();
  }
};

TEST_F(EndGraphTest, TheGraphIsUncoveredFiveColumnsATickAndTheMarksSelectSides) {
  OpenWithStats(1);
  HWND w = Run<NRXCEndWindow>();
  ASSERT_NE(w, nullptr);
  auto* screen = dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w));
  ASSERT_NE(screen, nullptr);
  // Marks only for the sides in the game, hidden on the title page.
  EXPECT_FALSE(Shown(w, NRXCEndWindow::kFirstMarkId + 0));
  EXPECT_EQ(GetDlgItem(w, NRXCEndWindow::kFirstMarkId + 2), nullptr);
  Next(w);
  ASSERT_EQ(screen->Page(), 1);
  EXPECT_TRUE(Shown(w, NRXCEndWindow::kFirstMarkId + 0));
  EXPECT_TRUE(Shown(w, NRXCEndWindow::kFirstMarkId + 1));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, NRXCEndWindow::kBackId)));
  EXPECT_EQ(screen->RevealWidth(), 0);
  EXPECT_TRUE(screen->TimerRunning(NRXCEndWindow::kRevealTimer));
  EXPECT_EQ(SidePixels(w, 0, 0, 500), 0);
  for (int tick = 1; tick <= 3; ++tick) {
    Ticks(screen, 1);
    EXPECT_EQ(screen->RevealWidth(), 5 * tick);
  }
  // 30 turns on a 50-turn axis: the lines run to column 290.
  Ticks(screen, 57);
  EXPECT_EQ(screen->RevealWidth(), 300);
  PumpUntil([&] { return SidePixels(w, 0, 0, 300) > 0 && SidePixels(w, 1, 0, 300) > 0; });
  EXPECT_GT(SidePixels(w, 0, 0, 300), 0);
  EXPECT_GT(SidePixels(w, 1, 0, 300), 0);
  plat::testing::SaveDesktopPng(PngPath("wargame_end_screen_graph_revealing.png"));
  Ticks(screen, 40);
  // No tick past the end.
  plat::testing::RunClock(NRXCEndWindow::kRevealMs * 4);
  Settle();
  EXPECT_EQ(screen->RevealWidth(), 500);
  EXPECT_FALSE(screen->TimerRunning(NRXCEndWindow::kRevealTimer));
  plat::testing::SaveDesktopPng(PngPath("wargame_end_screen_graph_won.png"));
  // Both sides off: the graph is empty at once; side 1 back: its line alone,
  // as far as the graph was uncovered.
  for (int side : {0, 1}) PostMessageA(w, WM_COMMAND, WPARAM(NRXCEndWindow::kFirstMarkId + side), 0);
  PumpUntil([&] { return !screen->SideSelected(0) && !screen->SideSelected(1); });
  PumpUntil([&] { return SidePixels(w, 0, 0, 500) + SidePixels(w, 1, 0, 500) == 0; });
  EXPECT_FALSE(screen->SideSelected(0));
  EXPECT_EQ(SidePixels(w, 0, 0, 500) + SidePixels(w, 1, 0, 500), 0);
  PostMessageA(w, WM_COMMAND, WPARAM(NRXCEndWindow::kFirstMarkId + 1), 0);
  PumpUntil([&] { return SidePixels(w, 1, 0, 300) > 0; });
  EXPECT_EQ(SidePixels(w, 0, 0, 500), 0);
  EXPECT_GT(SidePixels(w, 1, 0, 300), 0);
  // Every page change starts the graph again; back on the title the marks go.
  Next(w);
  EXPECT_EQ(screen->Page(), 2);
  EXPECT_EQ(screen->RevealWidth(), 0);
  for (int page = 2; page > 0; --page) {
    PostMessageA(w, WM_COMMAND, WPARAM(NRXCEndWindow::kBackId), 0);
    PumpUntil([&] { return screen->Page() == page - 1; });
  }
  // The page number changes first; the title page's marks and buttons follow.
  PumpUntil([&] {
    return !Shown(w, NRXCEndWindow::kFirstMarkId + 0) && !IsWindowEnabled(GetDlgItem(w, NRXCEndWindow::kBackId)) &&
           !screen->TimerRunning(NRXCEndWindow::kRevealTimer);
  });
  EXPECT_EQ(screen->Page(), 0);
  EXPECT_FALSE(screen->TimerRunning(NRXCEndWindow::kRevealTimer));
  EXPECT_FALSE(Shown(w, NRXCEndWindow::kFirstMarkId + 0));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, NRXCEndWindow::kBackId)));
  PostMessageA(w, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(result_, 0);
}

TEST_F(EndGraphTest, EachOutcomeHasItsBackgroundAndTheLastGraphFinishes) {
  struct Case {
    uint16_t result0;
    const char* picture;
    const char* png;
  };
  for (const Case& c : {Case{1, "end1_bg1.bmp", "wargame_end_screen_graph_victory.png"},
                        Case{101, "end2_bg1.bmp", "wargame_end_screen_graph_defeat.png"},
                        Case{0, "end3_bg1.bmp", "wargame_end_screen_graph_undecided.png"}}) {
    SCOPED_TRACE(c.picture);
    OpenWithStats(c.result0);
    std::unique_ptr<ktCBitmap> expected = LoadPlayPicture(c.picture);
    ASSERT_NE(expected, nullptr);
    HWND w = Run<NRXCEndWindow>();
    ASSERT_NE(w, nullptr);
    auto* screen = dynamic_cast<NRXCEndWindow*>(ktCWindow::FromHandle(w));
    for (int page = 1; page <= NRXCEndWindow::kLastGraphPage; ++page) Next(w);
    ASSERT_EQ(screen->Page(), NRXCEndWindow::kLastGraphPage);
    EXPECT_TRUE(Shown(w, NRXCEndWindow::kFinishId));
    EXPECT_FALSE(Shown(w, NRXCEndWindow::kNextId));
    {
      NRXCPictureDC pic(expected->Handle());
      POINT origin{};
      const plat::Surface pixels = Client(w, &origin);
      for (POINT p : {POINT{600, 200}, POINT{20, 460}, POINT{300, 470}})
        EXPECT_EQ(Shown(pixels, origin, p.x, p.y), GetPixel(pic.dc(), p.x, p.y)) << p.x << "," << p.y;
    }
    expected->Delete();
    Ticks(screen, 100);
    plat::testing::SaveDesktopPng(PngPath(c.png));
    PostMessageA(w, WM_COMMAND, WPARAM(NRXCEndWindow::kFinishId), 0);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(result_, 1);
    PlayWindowTest::TearDown();
  }
}

}  // namespace
