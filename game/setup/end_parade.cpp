// The end screen's last pages: the parade of the campaign's surviving
// troops, scrolled up a pixel a tick with new rows drawn below, and the
// ending: the fade to its backdrop, the roll and the closing picture.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "game/controls/bitmap_cache.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/setup/end_background.h"
#include "game/setup/end_drawing.h"
#include "game/setup/end_window.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/troops/troop.h"

using namespace end_drawing;

namespace {

using DD = NRXCEndBackground;

// A layer's heading takes four list entries. Row 0 has a slice height of zero and draws nothing,
// so it leaves an empty line above the picture.
constexpr int kLayers = 6, kHeadingRows = 4;
constexpr int kHeadingBlock = 43, kHeadingWidth = 150, kHeadingX = 221;
// The slices of a layer's heading block that rows 1-3 show.
constexpr int kHeadingSliceTop[kHeadingRows] = {0, 0, 20, 40};
// The heights add up to kHeadingBlock (20 + 20 + 3 = 43) and each top is the sum of the heights
// before it, so the three change together.
constexpr int kHeadingSliceHeight[kHeadingRows] = {0, 20, 20, 3};
constexpr int kStripX = 24, kStripY = 76;
// This and kWork are both 320 by 120, because the closing blend pairs the two areas pixel for
// pixel.
constexpr RECT kClosingArea{160, 200, 480, 320};
constexpr RECT kWork{0, 0, 320, 120};

// An entry packs the table into its low 16 bits and the index into its high 16: troop 5 of side 1
// is 0x00050001. In a heading the high half is layer * 10 + row, so 23 is row 3 of layer 2.
int EntryTable(uint32_t e) { return int(e & 0xFFFF); }
int EntryIndex(uint32_t e) { return int(e >> 16); }
// Layer and row of a heading entry.
int HeadingKey(uint32_t e) { return int(e >> 16); }

const NRXCWeapon* WeaponOf(const NRXCGame& game, const NRXCTroop* t) {
  return t ? game.Master().WeaponById(t->weaponId) : nullptr;
}

// A missing troop counts as ground, and the clamp keeps the result a valid index into
// BuildParade's perLayer.
int LayerOf(const NRXCGame& game, const NRXCTroop* t) {
  return std::clamp(t ? t->Layer(game) : nrxc::kLayerGround, 0, kLayers - 1);
}

std::string Text(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// The game's selection sort: each place takes the last remaining entry
// that nothing later is less than.
template <typename Less>
void SelectionSort(std::vector<uint32_t>& list, Less less) {
  // Ties do not keep their order: equal entries A, B, C come out as C, A, B. Testing i + 1 < size
  // also copes with an empty list, where size() - 1 would wrap round.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    size_t pick = i;
    for (size_t j = i + 1; j < list.size(); ++j)
      if (!less(list[pick], list[j])) pick = j;
    std::swap(list[i], list[pick]);
  }
}

}  // namespace

// Gives null for a heading, for an index past its table's end, and for a table that is neither the
// carry-over one nor the given side's.
const NRXCTroop* NRXCEndWindow::ParadeTroop(const NRXCGame& game, int side, uint32_t e) {
  if (IsParadeHeading(e)) return nullptr;
  const int table = EntryTable(e), index = EntryIndex(e);
  if (table == kParadeCarryOverTable)
    return index < game.GetCarryOverCount() ? game.GetCarryOverTroop(index) : nullptr;
  if (table != side || table < 0 || table >= nrxc::kSideCount) return nullptr;
  return index < game.Troops().GetTroopCount(table) ? game.Troops().GetTroop(table, index) : nullptr;
}

// Sorts by layer, then troops by falling experience level, then by rising weapon type. A missing
// troop or weapon counts as 0.
bool NRXCEndWindow::CompareParadeEntries(const NRXCGame& game, uint32_t a, uint32_t b) {
  const bool headA = IsParadeHeading(a), headB = IsParadeHeading(b);
  if (headA && headB) return HeadingKey(a) < HeadingKey(b);
  const int side = game.CampaignSide() % nrxc::kSideCount;
  const NRXCTroop* ta = ParadeTroop(game, side, a);
  const NRXCTroop* tb = ParadeTroop(game, side, b);
  const int layerA = headA ? HeadingKey(a) / 10 : LayerOf(game, ta);
  const int layerB = headB ? HeadingKey(b) / 10 : LayerOf(game, tb);
  // A heading leads the troops of its layer.
  if (headA) return layerA <= layerB;
  // The equal case differs from the test above: on the same layer, heading against troop is true
  // and troop against heading is false, so both call orders agree.
  if (headB) return layerA < layerB;
  if (layerA != layerB) return layerA < layerB;
  const int levelA = ta ? ta->ExperienceLevel() : 0, levelB = tb ? tb->ExperienceLevel() : 0;
  if (levelA != levelB) return levelA > levelB;
  const NRXCWeapon* wa = WeaponOf(game, ta);
  const NRXCWeapon* wb = WeaponOf(game, tb);
  return (wa ? wa->weaponType : 0) < (wb ? wb->weaponType : 0);
}

std::vector<uint32_t> NRXCEndWindow::BuildParade(const NRXCGame& game) {
  std::vector<uint32_t> list;
  int perLayer[kLayers] = {};
  const int side = game.CampaignSide() % nrxc::kSideCount;
  for (int i = 0; i < game.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = game.Troops().GetTroop(side, i);
    // A troop of the side's own table must have appearLow 1 and appearHigh 0 and be out of
    // production; a carry-over troop is dropped just when both values are 0.
    if (t->appearLow != 1 || t->appearHigh != 0 || (t->flags & nrxc::kTroopInProduction)) continue;
    list.push_back(uint32_t(side) + (uint32_t(i) << 16));
    ++perLayer[LayerOf(game, t)];
  }
  for (int i = 0; i < game.GetCarryOverCount(); ++i) {
    const NRXCTroop* t = game.GetCarryOverTroop(i);
    if (t->appearLow == 0 && t->appearHigh == 0) continue;
    list.push_back(uint32_t(kParadeCarryOverTable) + (uint32_t(i) << 16));
    ++perLayer[LayerOf(game, t)];
  }
  // Returning before the headings are added keeps a parade without troops empty, which is what
  // makes the page steps skip it.
  if (list.empty()) return list;
  // The headings are appended here and the sort moves them before their troops. Two troops on
  // layer 0 and one on layer 3 make 4 + 2 + 4 + 1 = 11 entries.
  for (int layer = 0; layer < kLayers; ++layer)
    if (perLayer[layer])
      for (int row = 0; row < kHeadingRows; ++row) list.push_back(ParadeHeading(layer, row));
  SelectionSort(list, [&](uint32_t a, uint32_t b) { return CompareParadeEntries(game, a, b); });
  return list;
}

void NRXCEndWindow::DrawParadeRow(HDC dc, int k, uint32_t e) {
  // Rows are drawn into the strip's lower half, below the part in view, and reach the view as
  // ParadeStep moves its window down.
  const int y = DD::kStripHeight / 2 + kParadeRowHeight * k;
  if (IsParadeHeading(e)) {
    const int layer = HeadingKey(e) / 10, row = HeadingKey(e) % 10;
    if (row <= 0 || row >= kHeadingRows || layer >= kLayers || !paradeHeadings_) return;
    DrawPicturePiece(dc, kHeadingX, y, paradeHeadings_->Handle(), 0, kHeadingBlock * layer + kHeadingSliceTop[row],
                     kHeadingWidth, kHeadingSliceHeight[row]);
    return;
  }
  const int side = game_->CampaignSide() % nrxc::kSideCount;
  const NRXCTroop* t = ParadeTroop(*game_, side, e);
  if (!t) return;
  const NRXCWeapon* w = WeaponOf(*game_, t);
  HFONT font = game_->GetFont(kFigureFont);
  if (w) {
    if (const ktCBitmap* icons = NRXCBitmapCache::Get(NRXCBitmapCache::kCategory))
      DrawPicturePiece(dc, 0, y, icons->Handle(), 16 * w->IconIndex(*game_, 0), 16 * (side + 1), 16, 16, true);
    DrawPlayText(dc, RECT{18, y, 274, y + 16}, Text(w->name, sizeof w->name).c_str(), kWhite, font, DT_LEFT);
  }
  DrawPlayText(dc, RECT{282, y, 538, y + 16}, Text(t->name, sizeof t->name).c_str(), kWhite, font, DT_LEFT);
  char level[16];
  std::snprintf(level, sizeof level, "Lv.%s", ExperienceGradeName(t->ExperienceLevel()));
  DrawPlayText(dc, RECT{546, y, 586, y + 16}, level, kWhite, font, DT_LEFT);
}

// The first call prepares the page and resets the scroll; later calls move the strip on by one
// batch of kParadeRowsAtOnce rows.
void NRXCEndWindow::DrawParadeRows(bool first) {
  if (!background_ || !game_) return;
  const RECT lower{0, DD::kStripHeight / 2, DD::kStripWidth, DD::kStripHeight};
  if (first) {
    if (!paradeHeadings_) paradeHeadings_ = LoadPlayPicture("end_campt.bmp");
    // The category icons of the rows, held for as long as the screen lives.
    if (!categoryHeld_) categoryHeld_ = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory) != nullptr;
    {
      SurfaceDC page(background_.get());
      if (page) {
        FillBlack(page.dc(), 0, 0, kWidth, kHeight);
        if (std::unique_ptr<ktCBitmap> title = LoadPlayPicture("end_camptitle.bmp")) {
          DrawPicturePiece(page.dc(), 80, 16, title->Handle(), 0, 0, 480, 56);
          title->Delete();
        }
      }
    }
    paradeOffset_ = 0;
    paradeCounter_ = 0;
    SurfaceDC strip(background_.get(), DD::kParadeStrip);
    if (strip) FillBlack(strip.dc(), 0, 0, DD::kStripWidth, DD::kStripHeight);
  } else {
    // The lower half must be copied up before it is blacked out, or the rows still in view would
    // be lost.
    background_->ToSurface(DD::kParadeStrip, 0, 0, DD::kParadeStrip, lower, false);
    SurfaceDC strip(background_.get(), DD::kParadeStrip);
    if (strip) FillBlack(strip.dc(), lower.left, lower.top, lower.right, lower.bottom);
    paradeOffset_ += kParadeRowsAtOnce;
  }
  {
    SurfaceDC strip(background_.get(), DD::kParadeStrip);
    if (strip)
      for (int k = 0; k < kParadeRowsAtOnce; ++k) {
        const int64_t at = int64_t(paradeOffset_) + k;
        // Rows past the end of the list stay empty.
        if (at < 0 || at >= int64_t(parade_.size())) continue;
        DrawParadeRow(strip.dc(), k, parade_[size_t(at)]);
      }
  }
  if (first) {
    StartTimer(kParadeTimer, kParadeMs);
    Present();
  }
}

void NRXCEndWindow::ParadeStep() {
  if (!background_ || parade_.empty()) return StopTimer(kParadeTimer);
  // The counter moves on when the tick's drawing is done.
  const int counter = paradeCounter_ + 1;
  // Each full kParadeView ticks the strip is shifted and refilled, and in the same tick top falls
  // back to 1. Between refills top climbs to kParadeView, one pixel a tick.
  if (counter % kParadeView == 0) DrawParadeRows(false);
  const int top = counter % kParadeView + 1;
  background_->ToScreen(kStripX, kStripY, DD::kParadeStrip, RECT{0, top, DD::kStripWidth, top + kParadeView}, false);
  Present();
  if (counter >= ParadeHeight()) {
    // The list runs again from its top: the next tick draws its first rows.
    paradeOffset_ = -kParadeRowsAtOnce;
    // With -1 the next counter is 0, a multiple of kParadeView, so DrawParadeRows runs and raises
    // the offset from -kParadeRowsAtOnce to 0.
    paradeCounter_ = -1;
    return;
  }
  paradeCounter_ = counter;
}

void NRXCEndWindow::StartEnding() {
  if (!background_) return;
  // Keeps what is on the screen now as the picture the fade starts from, so it has to happen
  // before anything of the ending is drawn.
  background_->ScreenToSurface(DD::kPrevious, 0, 0, RECT{0, 0, kWidth, kHeight});
  endingStage_ = kEndingFadeIn;
  endingCounter_ = 0;
  StartTimer(kEndingTimer, kEndingFadeMs);
}

// Moves the ending on by one timer tick. The stages run fade, roll, closing, done; endingCounter_
// counts within a stage and goes back to 0 when the fade and the roll end.
void NRXCEndWindow::EndingStep() {
  if (!background_) return StopTimer(kEndingTimer);
  switch (endingStage_) {
    case kEndingFadeIn:
      if (endingCounter_ < kEndingFadeSteps) {
        const int step = endingCounter_ + 1;
        background_->Blend(step);
        // The first step swaps the starting delay for the fade's own interval and changes the
        // music. endingMusic_ lets PrevPage know that the result track must be asked for again.
        if (step == 1) {
          StartTimer(kEndingTimer, kEndingFadeOnMs);
          auto* main = dynamic_cast<NRXCPlayWindowHost*>(owner_);
          if (main && game_ && game_->environment.playBgm) main->FadeOutBgm();
          RequestMusic(kEndingTrack);
          endingMusic_ = true;
        }
        endingCounter_ = step;
      } else {
        endingStage_ = kEndingRoll;
        endingCounter_ = 0;
        StartTimer(kEndingTimer, kEndingRollMs);
      }
      return;
    case kEndingRoll: {
      const int step = endingCounter_ + 1, h = 2 * step;
      if (h > kRollEnd) {
        // WorkB becomes the blend's target: the backdrop's closing area first, then the closing
        // picture over it.
        background_->ToSurface(DD::kWorkB, 0, 0, DD::kBackdrop, kClosingArea, false);
        background_->ToSurface(DD::kWorkB, 0, 0, DD::kClosing, kWork, true);
        endingStage_ = kEndingClosing;
        endingCounter_ = 0;
        return;
      }
      // The backdrop is put back on every tick to wipe the roll's last position, two pixels lower.
      background_->ToScreen(80, 0, DD::kBackdrop, RECT{80, 0, 560, kHeight}, false);
      // Row r of the roll stands at y = kHeight - h + r; only the rows
      // inside the roll's area are drawn.
      const int first = std::max(0, h - kHeight), top = kHeight - h + first;
      // The last bound comes from kHeight - h + r < kRollArea.bottom solved for r.
      const int last = std::min({h, int(DD::kRollHeight), h - kHeight + int(kRollArea.bottom)});
      if (last > first)
        background_->ToScreen(kRollArea.left, top, DD::kRoll, RECT{0, first, DD::kRollWidth, last}, true);
      Present();
      endingCounter_ = step;
      return;
    }
    case kEndingClosing:
      if (endingCounter_ <= kClosingSteps) {
        // The division holds each strength for four ticks: counters 0 to 3 give 0, 4 to 7 give 1.
        background_->BlendArea(DD::kWorkA, kWork, DD::kBackdrop, kClosingArea, DD::kWorkB, kWork, endingCounter_ / 4);
        background_->ToScreen(kClosingArea.left, kClosingArea.top, DD::kWorkA, kWork, false);
        Present();
        ++endingCounter_;
      } else {
        // Nothing is drawn after this, so the last blend stays on the page.
        endingStage_ = kEndingDone;
        StopTimer(kEndingTimer);
      }
      return;
    default: StopTimer(kEndingTimer); return;
  }
}
