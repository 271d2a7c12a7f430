/*
 * Runs the modal result dialog at the end of a game: a title page with the table of sides, a graph
 * for each of seven statistics, an evaluation, and where they apply the parade and the ending. The
 * constructor fixes the outcome, the side in view and the parade list, and these decide which
 * pages the next and back buttons reach. Changing page stops the timers, moves page_ and calls
 * ShowPage, which draws into the shared background and starts the timer the page needs. OnTimer
 * passes ticks on to the animation that owns them. Painting just presents the background again, so
 * a page must be drawn there before it can be seen.
 */
#include "game/setup/end_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/setup/end_background.h"
#include "game/setup/end_drawing.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/history/turn_stats.h"
#include "game/state/sides/side.h"
#include "game/state/sides/side_colors.h"
#include "game/state/state_constants.h"
#include "game/windows/side_info_window.h"

namespace {

constexpr int kLabelFont = 4;   // 14 pixels
constexpr int kAxisFont = 6;    // 12 pixels
constexpr int kResultFont = 3;  // 16 pixels, bold
using end_drawing::kWhite;

COLORREF ResultColour(int outcome) {
  switch (outcome) {
    case NRXCEndWindow::kVictory: return RGB(255, 220, 120);
    case NRXCEndWindow::kDefeat: return RGB(230, 96, 96);
    default: return RGB(200, 214, 232);
  }
}

using BackBufferDC = end_drawing::SurfaceDC;

// LineTo leaves out the end point. A tick from x = 66 to 70 therefore covers 66 to 69 and stops
// beside the axis at 70.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The graph pages' backgrounds by outcome.
const char* GraphBackground(int outcome) {
  switch (outcome) {
    case NRXCEndWindow::kVictory: return "end1_bg1.bmp";
    case NRXCEndWindow::kDefeat: return "end2_bg1.bmp";
    default: return "end3_bg1.bmp";
  }
}

struct GraphPage {
  const char* title;
  int statistic;
};
// Indexed by page number minus one, so the order here is the page order. ValueScale treats page 3,
// the troop count, specially and must follow if that row moves.
constexpr GraphPage kGraphPages[7] = {
    {"領土数：数", NRXCTurnStats::kBuildings},       {"収入：資金", NRXCTurnStats::kIncome},
    {"戦力数：部隊数", NRXCTurnStats::kTroops},      {"戦力価値：価格", NRXCTurnStats::kTroopValue},
    {"撃破数：機数", NRXCTurnStats::kUnitsDestroyed}, {"損害数：機数", NRXCTurnStats::kUnitsLost},
    {"被害額：価格", NRXCTurnStats::kLossValue},
};

}  // namespace

// A campaign supplies its own outcome; in other games a win is tested before a loss, so it
// prevails if both hold.
int NRXCEndWindow::OutcomeOf(const NRXCGame& game) {
  if (game.IsCampaign()) return game.CampaignOutcome();
  if (game.HasPlayerWon()) return kVictory;
  return game.HasPlayerLost() ? kDefeat : kUndecided;
}

int NRXCEndWindow::ViewSideOf(const NRXCGame& game) {
  return game.IsCampaign() ? game.CampaignSide() % nrxc::kSideCount : game.GetViewSide();
}

// A side outside the table gives the bare result word, which also keeps GetSide from being asked
// for it.
std::string NRXCEndWindow::ResultText(const NRXCGame& game, int outcome, int side) {
  const char* word = outcome == kVictory ? "勝利" : outcome == kDefeat ? "敗北" : "決着つかず";
  if (side < 0 || side >= nrxc::kSideCount) return word;
  const NRXCSide* s = game.GetSide(side);
  return "〔" + std::string(s->name, strnlen(s->name, sizeof s->name)) + "〕　" + word;
}

NRXCEndWindow::NRXCEndWindow(ktCWindow* parentWindow)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), owner_(parentWindow),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)), hoverOff_(game_, parentWindow) {
  if (game_) {
    // Map input is switched off while the dialog lives; the destructor puts the saved value back.
    savedMapInput_ = game_->mapInputFlag;
    game_->mapInputFlag = 0;
    outcome_ = OutcomeOf(*game_);
    viewSide_ = ViewSideOf(*game_);
    // One bit per side that has a controller: sides 0 and 2 give binary 101, or 5. All present
    // sides thus start out shown in the graphs.
    for (int s = 0; s < nrxc::kSideCount; ++s)
      if (game_->GetSide(s)->controller != nrxc::kControllerNone) selection_ |= uint8_t(1u << s);
    evaluation_.Evaluate(*game_, viewSide_);
    // IsCampaignEnding reads outcome_, so the outcome has to be set before this line. Otherwise
    // parade_ stays empty and its page is skipped.
    if (IsCampaignEnding()) parade_ = BuildParade(*game_);
  } else {
    // Without a game the evaluation's values are all set to -1 instead of being worked out.
    std::fill(std::begin(evaluation_.values), std::end(evaluation_.values), -1);
  }
}

NRXCEndWindow::~NRXCEndWindow() {
  if (game_) game_->mapInputFlag = savedMapInput_;
  FreeEvaluation();
  background_.reset();
  // Pictures get Delete before their pointers go, the same pattern as for the local pictures in
  // the drawing methods.
  if (sideTable_) sideTable_->Delete();
  if (graph_) graph_->Delete();
  if (paradeHeadings_) paradeHeadings_->Delete();
  // The release pairs with the Acquire in DrawParadeRows and runs only if that one succeeded.
  if (categoryHeld_) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
}

bool NRXCEndWindow::IsCampaignEnding() const {
  return game_ && game_->IsCampaign() && game_->IsCampaignEnding(outcome_);
}

// The parade test comes first and its skip feeds the ending test, so one step can pass over both.
// The ending needs a victory, and in a campaign also the campaign's ending; a victory outside a
// campaign is enough by itself.
int NRXCEndWindow::PageAfter(int page, int outcome, bool campaign, bool campaignEnding, bool paradeEmpty) {
  if (page >= kPastLastPage) return kPastLastPage;
  int next = page + 1;
  if (next == kParadePage && paradeEmpty) ++next;
  if (next == kEndingPage && (outcome != kVictory || (campaign && !campaignEnding))) ++next;
  return next;
}

// Stops at the title page, and passes over an empty parade just as PageAfter does.
int NRXCEndWindow::PageBefore(int page, bool paradeEmpty) {
  if (page <= kTitlePage) return kTitlePage;
  int before = page - 1;
  if (before == kParadePage && paradeEmpty) --before;
  return before;
}

// If the owner is not a play window host, the cast gives null and the request is dropped.
void NRXCEndWindow::RequestMusic(int track) {
  if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(owner_)) main->RequestBgm(track, 1);
}

HBITMAP NRXCEndWindow::SideTable() const { return sideTable_ ? sideTable_->Handle() : nullptr; }
HBITMAP NRXCEndWindow::GraphLayer() const { return graph_ ? graph_->Handle() : nullptr; }

// Takes the smallest listed end that holds the turn: turn 120 gives 250. Turns beyond 1000 still
// get 1000.
int NRXCEndWindow::TurnAxisEnd(int turn) {
  for (int end : {50, 100, 250, 500, 1000})
    if (end >= turn) return end;
  return 1000;
}

// The values are the axis end, the turns between ticks and the turns between numbers. An axis of
// 250 has a tick every 5 turns and a number every 50.
NRXCEndWindow::Scale NRXCEndWindow::TurnScale(int axisEnd) {
  if (axisEnd <= 100) return {axisEnd, 1, 10};
  if (axisEnd <= 250) return {axisEnd, 5, 50};
  return {axisEnd, 10, 50};
}

// Picks the first row whose maximum is at least m; a larger m than any row holds gets the last
// row, and GraphLine then clamps the curve to the top.
NRXCEndWindow::Scale NRXCEndWindow::ValueScale(int64_t m, int page) {
  static constexpr Scale kRows[] = {
      {50, 1, 10},          {100, 1, 10},          {200, 5, 50},          {400, 5, 50},
      {800, 10, 50},        {2000, 20, 100},       {4000, 50, 200},       {5000, 50, 200},
      {10000, 100, 500},    {20000, 200, 1000},    {50000, 500, 2000},    {100000, 1000, 5000},
      {200000, 2000, 10000}, {500000, 5000, 20000}, {1000000, 10000, 100000}};
  // Troop counts step more finely in their sixth row.
  constexpr int kTroopPage = 3;
  for (Scale row : kRows) {
    // The row is a copy, so the table itself stays unchanged. On the troop page a peak of 900 gets
    // the 1000 scale, while 1500 passes over it and gets 4000.
    if (page == kTroopPage && row.maximum == 2000) row = {1000, 10, 100};
    if (row.maximum >= m) return row;
  }
  return kRows[std::size(kRows) - 1];
}

// Gives -1 outside the graph pages, so callers must be on one before they use the result to read
// statistics.
int NRXCEndWindow::StatisticOf(int page) {
  return page >= kFirstGraphPage && page <= kLastGraphPage ? kGraphPages[page - 1].statistic : -1;
}

const char* NRXCEndWindow::TitleOf(int page) {
  return page >= kFirstGraphPage && page <= kLastGraphPage ? kGraphPages[page - 1].title : "";
}

// Turns the values of one side into plot points, with y counted down from the top: the maximum
// lands at 0 and zero at kPlotHeight. The first value stands alone at x = 0; later ones that fall
// into the same pixel column are averaged into one point.
std::vector<POINT> NRXCEndWindow::GraphLine(const std::vector<uint32_t>& values, int axisEnd, int64_t maximum) {
  std::vector<POINT> line;
  if (values.empty() || axisEnd <= 0 || maximum <= 0) return line;
  // The product is formed in 64 bits, so large values do not overflow before the division, and min
  // keeps values above the maximum inside the plot.
  auto height = [&](int64_t value) { return LONG(kPlotHeight - std::min<int64_t>(value * kPlotHeight / maximum, kPlotHeight)); };
  line.push_back({0, height(values[0])});
  int64_t sum = 0, count = 0;
  LONG x = -1;
  for (size_t i = 1; i < values.size(); ++i) {
    const LONG at = LONG(int64_t(i) * kPlotWidth / axisEnd);
    // A new column closes the one before it. With axisEnd twice kPlotWidth, values 2 and 3 both
    // fall into column 1 and are written as one average when value 4 opens column 2. The count
    // test skips the start, where x is still -1.
    if (at != x && count > 0) {
      line.push_back({x, height(sum / count)});
      sum = count = 0;
    }
    x = at;
    sum += values[i];
    ++count;
  }
  // The loop writes a column only when the next one begins, so the last column is written here.
  if (count > 0) line.push_back({x, height(sum / count)});
  return line;
}

int NRXCEndWindow::OnInitDialog() {
  // The screen is painted around the buttons, never over them.
  SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_CLIPCHILDREN);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  SetWindowTextA(handle, "戦果報告");
  try {
    background_ = std::make_unique<NRXCEndBackground>(this);
  } catch (ktCError* e) {
    // Without a screen the pages stay black; the buttons still lead on.
    ktCError::Take(e);
  }
  const int y = game_ && game_->Master().simpleMode ? 480 : 487;
  auto* back = new NRXCEndButton(this, 0, kBackId, 440, y);
  auto* next = new NRXCEndButton(this, 1, kNextId, 544, y);
  // Next and finish share one place; the page changes show one and hide the other.
  auto* finish = new NRXCEndButton(this, 2, kFinishId, 544, y);
  for (NRXCImageButton* b : {back, next, finish}) b->heapOwned = 1;
  EnableWindow(back->GetHandle(), FALSE);
  ShowWindow(finish->GetHandle(), SW_HIDE);
  // k counts only the sides present, so the marks close up: with sides 0 and 2 they stand at x =
  // 71 and 89. The id still carries the side number, which OnCommand turns back into a side.
  for (int s = 0, k = 0; s < nrxc::kSideCount && game_; ++s) {
    if (game_->GetSide(s)->controller == nrxc::kControllerNone) continue;
    marks_[s] = new NRXCMarkButton(this, s, kFirstMarkId + s, 71 + 18 * k++, 480);
    marks_[s]->heapOwned = 1;
    marks_[s]->latched = SideSelected(s) ? 1 : 0;
  }
  ShowPage();
  RequestMusic(outcome_ == kVictory ? kVictoryTrack : kDefeatTrack);
  return 1;
}

void NRXCEndWindow::ShowMarks(bool shown) {
  for (NRXCMarkButton* m : marks_)
    if (m) ShowWindow(m->GetHandle(), shown ? SW_SHOW : SW_HIDE);
}

// Starting a timer that already runs replaces its interval, which EndingStep uses to change speed
// between stages.
void NRXCEndWindow::StartTimer(int id, int ms) {
  StopTimer(id);
  if (!handle) return;
  SetTimer(handle, UINT_PTR(id), UINT(ms), nullptr);
  timers_[id] = true;
}

// KillTimer does not remove a WM_TIMER already in the queue. Clearing the flag makes OnTimer drop
// such a late tick.
void NRXCEndWindow::StopTimer(int id) {
  if (handle && timers_[id]) KillTimer(handle, UINT_PTR(id));
  timers_[id] = false;
}

void NRXCEndWindow::StopAllTimers() {
  // Relies on the timer ids being consecutive from kRevealTimer to kEvaluationTimer; a new id has
  // to lie in that range, which OnTimer checks too.
  for (int id = kRevealTimer; id <= kEvaluationTimer; ++id) StopTimer(id);
}

void NRXCEndWindow::Present() {
  if (!background_) return;
  try {
    background_->Present(0);
  } catch (ktCError* e) {
    // A screen that cannot be shown now is shown at the next paint.
    ktCError::Take(e);
  }
}

// Draws the page that page_ names and starts its animation. A graph page begins with its axes
// alone, since revealWidth_ is 0 until the first tick, and the side marks are shown on graph pages
// only.
void NRXCEndWindow::ShowPage() {
  StopTimer(kRevealTimer);
  const bool graph = page_ >= kFirstGraphPage && page_ <= kLastGraphPage;
  if (page_ == kTitlePage) DrawTitlePage();
  if (graph) {
    DrawStatsPage();
    revealWidth_ = 0;
    StartTimer(kRevealTimer, kRevealMs);
  }
  if (page_ == kEvaluationPage) DrawEvaluationPage();
  if (page_ == kParadePage) DrawParadeRows(true);
  if (page_ == kEndingPage) StartEnding();
  ShowMarks(graph);
  if (handle) {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
  }
}

void NRXCEndWindow::DrawTitlePage() {
  if (!game_) return;
  const bool simple = game_->Master().simpleMode != 0;
  const char* tableFile = simple ? "sejinei.bmp" : "ejinei.bmp";
  std::unique_ptr<ktCBitmap> table = LoadPlayPicture(tableFile);
  // Without the table picture the page stays as it was.
  if (!table) return;
  if (sideTable_) sideTable_->Delete();
  // The table is filled in as a picture of its own and then copied to the page as a whole.
  sideTable_ = std::move(table);
  {
    // The clean copy wipes the cells the columns write.
    std::unique_ptr<ktCBitmap> clean = LoadPlayPicture(tableFile);
    {
      // The inner scope ends this DC before DrawPicturePiece below reads the same bitmap, as GDI
      // lets a bitmap be selected into one DC at a time.
      NRXCPictureDC cells(sideTable_->Handle());
      if (cells) {
        DrawSideTableLabels(cells.dc(), *game_, true);
        DrawSideTableColumns(cells.dc(), *game_, clean ? clean->Handle() : nullptr, false, true);
      }
    }
    if (clean) clean->Delete();
  }
  BackBufferDC dc(background_.get());
  if (!dc) return;
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  int size[2] = {};
  sideTable_->GetSize(size);
  // The top edge is 36 in simple mode and 16 otherwise.
  DrawPicturePiece(dc.dc(), 16, (simple ? 0 : -20) + 36, sideTable_->Handle(), 0, 0, size[0], size[1]);
  const int y1 = simple ? 0 : -8;
  HFONT font = game_->GetFont(kLabelFont);
  const char* mapName = game_->mapHeader.MapName();
  // Reads at most 42 bytes of the map name, even if no terminating zero is found.
  const std::string name = "マップ名： " + std::string(mapName, strnlen(mapName, 42));
  DrawPlayText(dc.dc(), RECT{10, y1 + 10, 381, y1 + 24}, name.c_str(), kWhite, font, DT_LEFT);
  char turn[48];
  // The turn counter may stand past the limit; with a limit of 30 and the counter at 31 the page
  // shows 30.
  std::snprintf(turn, sizeof turn, "終了ターン数： %d",
                std::min<int>(game_->Progress().turn, game_->mapHeader.TurnLimit()));
  DrawPlayText(dc.dc(), RECT{380, y1 + 10, 506, y1 + 24}, turn, kWhite, font, DT_LEFT);
  const int buttonsY = simple ? 480 : 487;
  const std::string result = ResultText(*game_, outcome_, viewSide_);
  DrawPlayText(dc.dc(), RECT{16, buttonsY, 432, buttonsY + 32}, result.c_str(), ResultColour(outcome_),
               game_->GetFont(kResultFont), DT_LEFT | DT_VCENTER);
}

void NRXCEndWindow::DrawStatsPage() {
  if (!game_) return;
  const int statistic = StatisticOf(page_);
  int64_t m = 0;
  // The peak is taken over all sides, not just the selected ones, so the scale stays put when a
  // mark is toggled. Without records it is 0 and the smallest scale, 50, is used.
  for (const NRXCTurnStats& t : game_->TurnStatsList())
    for (int s = 0; s < NRXCTurnStats::kSides; ++s) m = std::max<int64_t>(m, t.Get(s, statistic));
  const int axisEnd = TurnAxisEnd(game_->Progress().turn);
  const Scale scale = ValueScale(m, page_);
  const char* file = GraphBackground(outcome_);
  {
    BackBufferDC dc(background_.get());
    if (!dc) return;
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (std::unique_ptr<ktCBitmap> picture = LoadPlayPicture(file)) {
      DrawPicturePiece(dc.dc(), 0, 0, picture->Handle(), 0, 0, kWidth, kHeight);
      picture->Delete();
    }
    DrawTurnAxis(dc.dc(), axisEnd);
    DrawValueAxis(dc.dc(), scale);
    DrawPlayText(dc.dc(), RECT{100, 10, 240, 24}, TitleOf(page_), kWhite, game_->GetFont(kLabelFont), DT_LEFT);
  }
  // The graph gets the same axis end and maximum as the axes just drawn, otherwise curve and
  // numbers would not agree. The background's DC is closed by now.
  BuildGraph(axisEnd, scale.maximum, file);
}

void NRXCEndWindow::DrawTurnAxis(HDC dc, int axisEnd) {
  const Scale scale = TurnScale(axisEnd);
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, 71, 436, 570, 436);
  // The spacing is rounded down before it is multiplied by k, so ticks meet GraphLine's columns
  // exactly only while step * kPlotWidth divides evenly by axisEnd.
  const int spacing = int(scale.step * kPlotWidth / axisEnd);
  for (int k = 1; k * scale.step <= axisEnd; ++k) {
    const int x = 70 + k * spacing;
    const int64_t turn = k * scale.step;
    // Multiples of the label distance get a longer tick and a number. With a step of 1 and labels
    // every 10, turns 1 to 9 have short ticks and turn 10 is numbered.
    if (turn % scale.label == 0) {
      Line(dc, x, 436, x, 440);
      char label[16];
      std::snprintf(label, sizeof label, "%d", int(turn));
      DrawPlayText(dc, RECT{x - 12, 442, x + 12, 454}, label, kWhite, game_->GetFont(kAxisFont), DT_CENTER);
    } else {
      Line(dc, x, 436, x, 438);
    }
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected into a DC.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void NRXCEndWindow::DrawValueAxis(HDC dc, const Scale& scale) {
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, 70, 36, 70, 436);
  // Rounded down like the turn axis, and ticks are counted up from the base line at y = 436. A
  // maximum of 800 with step 10 gives 80 ticks, of which the multiples of 50 are numbered.
  const int spacing = int(scale.step * kPlotHeight / scale.maximum);
  for (int k = 1; k * scale.step <= scale.maximum; ++k) {
    const int y = 436 - k * spacing;
    const int64_t value = k * scale.step;
    if (value % scale.label == 0) {
      Line(dc, 66, y, 70, y);
      char label[24];
      std::snprintf(label, sizeof label, "%lld", static_cast<long long>(value));
      DrawPlayText(dc, RECT{10, y - 6, 64, y + 6}, label, kWhite, game_->GetFont(kAxisFont), DT_RIGHT);
    } else {
      Line(dc, 68, y, 70, y);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Draws the curves of the selected sides into a separate layer, which RevealGraph uncovers from
// the left. The old layer goes first, so after a failure graph_ is null and nothing is revealed.
void NRXCEndWindow::BuildGraph(int axisEnd, int64_t maximum, const char* background) {
  if (graph_) graph_->Delete();
  graph_.reset();
  HDC desktop = GetDC(nullptr);
  auto layer = std::make_unique<ktCBitmap>();
  // The bitmap is made to match the screen's DC, since one made to match a fresh memory DC would
  // be monochrome.
  layer->CreateCompatible(desktop, kPlotWidth, kPlotHeight);
  ReleaseDC(nullptr, desktop);
  if (!layer->Handle()) return;
  NRXCPictureDC dc(layer->Handle());
  if (!dc) {
    layer->Delete();
    return;
  }
  RECT all{0, 0, kPlotWidth, kPlotHeight};
  FillRect(dc.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (std::unique_ptr<ktCBitmap> picture = LoadPlayPicture(background)) {
    // Copies the part of the background that lies behind the plot, so the layer can be laid over
    // the page without a visible edge.
    DrawPicturePiece(dc.dc(), 0, 0, picture->Handle(), kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight);
    picture->Delete();
  }
  const std::vector<NRXCTurnStats>& records = game_->TurnStatsList();
  const int statistic = StatisticOf(page_);
  for (int s = 0; s < NRXCTurnStats::kSides; ++s) {
    if (!SideSelected(s)) continue;
    std::vector<uint32_t> values;
    values.reserve(records.size());
    for (const NRXCTurnStats& t : records) values.push_back(t.Get(s, statistic));
    const std::vector<POINT> line = GraphLine(values, axisEnd, maximum);
    HPEN pen = CreatePen(PS_SOLID, 1, *SideColor(s + 1));
    HGDIOBJ old = SelectObject(dc.dc(), pen);
    // A segment needs two points, so a side with a single record draws nothing.
    for (size_t i = 1; i < line.size(); ++i) {
      // A side with nothing on both ends draws nothing along the axis.
      if (line[i - 1].y == kPlotHeight && line[i].y == kPlotHeight) continue;
      Line(dc.dc(), line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
    }
    SelectObject(dc.dc(), old);
    DeleteObject(pen);
  }
  // Set only once the layer is complete; the early returns above leave it null.
  graph_ = std::move(layer);
}

// Copies the leftmost revealWidth_ columns of the layer from its start each time, so it can also
// restore the plot after the page was redrawn.
void NRXCEndWindow::RevealGraph() {
  if (!graph_ || revealWidth_ <= 0) return;
  {
    BackBufferDC dc(background_.get());
    if (!dc) return;
    DrawPicturePiece(dc.dc(), kPlotLeft, kPlotTop, graph_->Handle(), 0, 0, revealWidth_, kPlotHeight);
  }
  if (handle) {
    RECT area{kPlotLeft, kPlotTop, kPlotLeft + kPlotWidth, kPlotTop + kPlotHeight};
    InvalidateRect(handle, &area, FALSE);
    UpdateWindow(handle);
  }
}

void NRXCEndWindow::OnTimer(int id) {
  // The range is tested before the id is used as an index, and a tick of a stopped timer is
  // ignored.
  if (id < kRevealTimer || id > kEvaluationTimer || !timers_[id]) return;
  if (id == kEvaluationTimer) return EvaluationStep();
  if (id == kParadeTimer) return ParadeStep();
  if (id == kEndingTimer) return EndingStep();
  // Ids not sent elsewhere above end up here; min makes the last step stop exactly at the plot's
  // edge.
  revealWidth_ = std::min(revealWidth_ + kRevealStep, kPlotWidth);
  RevealGraph();
  if (revealWidth_ >= kPlotWidth) StopTimer(kRevealTimer);
}

void NRXCEndWindow::ToggleSide(int side) {
  if (side < 0 || side >= nrxc::kSideCount || !marks_[side]) return;
  selection_ ^= uint8_t(1u << side);
  marks_[side]->latched = SideSelected(side) ? 1 : 0;
  InvalidateRect(marks_[side]->GetHandle(), nullptr, FALSE);
  if (page_ < kFirstGraphPage || page_ > kLastGraphPage) return;
  // Redrawing the page wipes the plot, so the new layer is laid back at the width reached so far
  // and a running reveal goes on from there.
  DrawStatsPage();
  RevealGraph();
  if (handle) {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
  }
}

void NRXCEndWindow::NextPage() {
  // The old page's timers stop before page_ changes, or a late tick could draw over the new page.
  StopAllTimers();
  if (page_ == kTitlePage) EnableWindow(GetDlgItem(handle, kBackId), TRUE);
  page_ = PageAfter(page_, outcome_, game_ && game_->IsCampaign(), IsCampaignEnding(), parade_.empty());
  if (page_ >= kPastLastPage) {
    End(1);
    return;
  }
  // These pages offer finish in place of next. Both buttons lead here, so finish closes the dialog
  // only when no further page applies.
  if (page_ == kEvaluationPage || page_ == kEndingPage) {
    ShowWindow(GetDlgItem(handle, kNextId), SW_HIDE);
    ShowWindow(GetDlgItem(handle, kFinishId), SW_SHOW);
  }
  ShowPage();
  ++pageChanges_;
}

void NRXCEndWindow::PrevPage() {
  StopAllTimers();
  if (page_ == kTitlePage) return;
  if (page_ == kEvaluationPage || page_ == kEndingPage) {
    ShowWindow(GetDlgItem(handle, kFinishId), SW_HIDE);
    ShowWindow(GetDlgItem(handle, kNextId), SW_SHOW);
  }
  // The ending's music plays on when the player goes back to the evaluation; the result track
  // returns on leaving that page backwards.
  if (page_ == kEvaluationPage && endingMusic_) {
    RequestMusic(outcome_ == kVictory ? kVictoryTrack : kDefeatTrack);
    endingMusic_ = false;
  }
  // Back from the parade or the ending the evaluation is shown finished.
  animateEvaluation_ = page_ != kEndingPage && page_ != kParadePage;
  page_ = PageBefore(page_, parade_.empty());
  ShowPage();
  if (page_ == kTitlePage) EnableWindow(GetDlgItem(handle, kBackId), FALSE);
  ++pageChanges_;
}

// Closes the dialog with a result: 1 after the last page, 0 when it is closed early.
void NRXCEndWindow::End(int value) {
  StopAllTimers();
  result = value;
  Destroy();
}

int NRXCEndWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint draw nothing but mark the window as valid; without them Windows
      // would go on sending WM_PAINT.
      BeginPaint(handle, &ps);
      EndPaint(handle, &ps);
      Present();
      return 1;
    }
    case WM_ERASEBKGND:
      if (GetUpdateRect(handle, nullptr, FALSE)) Present();
      // A nonzero result tells Windows the background is done, so it is not filled in before the
      // page appears.
      msg->result = 1;
      return 1;
    case WM_MOVE:
      // The background follows the client area's screen position. It may be missing, since
      // OnInitDialog places the window before creating it and carries on if creation fails.
      if (background_) {
        POINT origin{0, 0};
        ClientToScreen(handle, &origin);
        background_->MoveScreen(origin.x, origin.y);
      }
      return 0;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    case WM_WINDOWPOSCHANGED:
      // Presents again after a change in the window order, when parts of the dialog may have come
      // into view.
      if (!(reinterpret_cast<const WINDOWPOS*>(msg->lParam)->flags & SWP_NOZORDER)) Present();
      return 0;
    case WM_TIMER:
      OnTimer(int(msg->wParam));
      return 1;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      End(0);
      return 1;
    case WM_DESTROY:
      StopAllTimers();
      // The destructor calls FreeEvaluation as well, so it has to stand being called twice.
      FreeEvaluation();
      if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(owner_)) main->StopAllSound();
      return 0;
    default:
      return 0;
  }
}

int NRXCEndWindow::OnCommand(ktCMessage*, int id, int) {
  if (id >= kFirstMarkId && id < kFirstMarkId + nrxc::kSideCount) {
    ToggleSide(id - kFirstMarkId);
    return 1;
  }
  switch (id) {
    case kNextId:
    case kFinishId: NextPage(); return 1;
    case kBackId: PrevPage(); return 1;
    // Enter and Escape do nothing.
    case IDOK:
    case IDCANCEL: return 1;
    default: return 0;
  }
}
