// The screens at the end of a game: the closing news with its pages and
// headline, and the "戦果報告" screen with the side table and the outcome.
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "game/setup/end_window.h"
#include "game/setup/news_dialog.h"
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
  Settle();
  EXPECT_EQ(News(w)->Page(), 1);
  EXPECT_TRUE(Shown(w, NRXCNewsDialog::kBackId));
  EXPECT_FALSE(Shown(w, NRXCNewsDialog::kNextId));
  EXPECT_TRUE(Shown(w, NRXCNewsDialog::kCloseId));
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_news_dialog_page2.png"));
  Press(w, NRXCNewsDialog::kBackId);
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
    // Back, Enter and Escape do nothing; next goes past the last page: 1.
    for (int id : {int(NRXCEndWindow::kBackId), IDOK, IDCANCEL}) PostMessageA(w, WM_COMMAND, WPARAM(id), 0);
    Settle();
    ASSERT_TRUE(IsWindow(w));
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

}  // namespace
