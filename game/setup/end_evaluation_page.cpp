// The end screen's evaluation page: the four graded sections of the side's
// result and the emblem of its overall grade, built up tick by tick the
// first time the page is reached.
#include <algorithm>
#include <cstdio>

#include "classlib/bitmap.h"
#include "game/controls/picture_window_support.h"
#include "game/setup/end_background.h"
#include "game/setup/end_drawing.h"
#include "game/setup/end_window.h"
#include "game/state/game.h"

using namespace end_drawing;

namespace {

using DD = NRXCEndBackground;

constexpr int kGradeCell = 64, kEmblemWidth = 320, kEmblemHeight = 240, kHeadingHeight = 64;
constexpr int kGrades = 6;
// The emblem's place on the page: its heading, then the emblem itself.
constexpr RECT kEmblemArea{320, 136, 640, 440};
constexpr int kRowX = 152, kRowWidth = 80, kGradeX = 232;

// Sections lie 100 pixels apart and their rows 20: row 1 of section 2 is at 126 + 200 + 20 = 346.
int RowY(int k, int row) { return 126 + 100 * k + 20 * row; }

const char* PageBackground(int outcome) {
  switch (outcome) {
    case NRXCEndWindow::kVictory: return "end1_bg2.bmp";
    case NRXCEndWindow::kDefeat: return "end2_bg2.bmp";
    default: return "end3_bg2.bmp";
  }
}

// Joins two ints into one 64-bit value. Going through uint32_t keeps a negative low word from
// filling the high half with ones: low -1 with high 0 gives 4294967295, and only both at -1 give
// -1.
int64_t Wide(const NRXCResultEvaluation& e, int low) {
  return int64_t(uint64_t(uint32_t(e.values[low])) | uint64_t(uint32_t(e.values[low + 1])) << 32);
}

}  // namespace

std::string NRXCEndWindow::FormatCount8(int64_t value) {
  if (value < 0) return "--------";
  // Larger values would break the eight-character column, and the cap also makes the cast to int
  // below lossless.
  if (value >= 100000000) return "99999999";
  char text[16];
  std::snprintf(text, sizeof text, "%8d", int(value));
  return text;
}

NRXCEndWindow::Section NRXCEndWindow::SectionOf(const NRXCResultEvaluation& e, int k) {
  using E = NRXCResultEvaluation;
  const int* v = e.values;
  switch (k) {
    case 0: return {{v[E::kTurnLimit], v[E::kTurnsUsed], v[E::kTurnsLeft]}, v[E::kTurnsLeftPercent], v[E::kTurnGrade]};
    case 1:
      return {{Wide(e, E::kFundsLow), Wide(e, E::kSpentLow), Wide(e, E::kKeptLow)}, Wide(e, E::kKeptPercentLow),
              v[E::kFundsGrade]};
    case 2:
      return {{v[E::kUnitsTotal], v[E::kUnitsLost], v[E::kUnitsSurviving]}, v[E::kSurvivingPercent],
              v[E::kSurvivalGrade]};
    default:
      return {{v[E::kBuildings], v[E::kBuildingsNotHeld], v[E::kBuildingsHeld]}, v[E::kBuildingsHeldPercent],
              v[E::kBuildingGrade]};
  }
}

bool NRXCEndWindow::EvaluationPicturesHeld() const { return evaluationHeld_; }

void NRXCEndWindow::FreeEvaluation() {
  // Serves as the reset before a new page and as the end of the build-up. What is already drawn in
  // the back buffer stays, since only the timer, the stage and the source pictures go.
  StopTimer(kEvaluationTimer);
  evalStage_ = kEvalIdle;
  if (rank_) rank_->Delete();
  rank_.reset();
  if (background_)
    for (int id : {DD::kEvaluationPage, DD::kEmblemWork, DD::kEvaluationHead, DD::kEmblems}) background_->DeleteSurface(id);
  evaluationHeld_ = false;
}

// Either draws the whole page at once or, when animated, only loads the pictures and leaves the
// drawing to EvaluationStep, tick by tick.
void NRXCEndWindow::DrawEvaluationPage() {
  FreeEvaluation();
  if (!background_) return;
  const RECT all{0, 0, kWidth, kHeight};
  // Has to come before any drawing, as the fade starts from this copy of the old screen.
  background_->ScreenToSurface(DD::kPrevious, 0, 0, all);
  try {
    // The height of 64 + 240 = 304 matches kEmblemArea, 440 - 136, so the later blend covers the
    // area pixel for pixel.
    background_->CreateSurface(DD::kEmblemWork, kEmblemWidth, kHeadingHeight + kEmblemHeight);
  } catch (ktCError* e) {
    // Without the work area the emblem is drawn straight onto the page.
    ktCError::Take(e);
  }
  background_->LoadPicture(PageBackground(outcome_), DD::kEvaluationPage, false);
  background_->LoadPicture("evaluation.bmp", DD::kEvaluationHead, true);
  background_->LoadPicture("emblem.bmp", DD::kEmblems, true);
  rank_ = LoadPlayPicture("rank.bmp");
  evaluationHeld_ = true;
  if (animateEvaluation_) {
    evalStage_ = kEvalFade;
    evalCounter_ = 0;
    StartTimer(kEvaluationTimer, kEvaluationMs);
    return;
  }
  background_->ToScreen(0, 0, DD::kEvaluationPage, all, false);
  if (evaluation_.values[NRXCResultEvaluation::kPoints] != -1) DrawEmblem();
  for (int k = 0; k < 4; ++k)
    for (int part = 0; part < 4; ++part) DrawEvaluationSection(k, part);
  Present();
}

// The heading and the emblem of the overall grade, keyed over the page.
void NRXCEndWindow::DrawEmblem() {
  const int grade = evaluation_.values[NRXCResultEvaluation::kFinalGrade];
  background_->ToScreen(kEmblemArea.left, kEmblemArea.top, DD::kEvaluationHead,
                        RECT{0, 0, kEmblemWidth, kHeadingHeight}, true);
  // A grade outside the emblem sheet has no emblem.
  if (grade < 0 || grade >= kGrades) return;
  // The grades are stacked downwards in the sheet: grade 3 takes the rows from 720 to 960.
  background_->ToScreen(kEmblemArea.left, kEmblemArea.top + kHeadingHeight, DD::kEmblems,
                        RECT{0, kEmblemHeight * grade, kEmblemWidth, kEmblemHeight * (grade + 1)}, true);
}

// Part 0-2 writes row 1-3 of section k, part 3 its grade cell.
void NRXCEndWindow::DrawEvaluationSection(int k, int part) {
  if (!game_) return;
  const Section s = SectionOf(evaluation_, k);
  // The DC is released when this method returns, thus before the caller's Present; DirectDraw
  // keeps a surface locked while its DC is out.
  SurfaceDC dc(background_.get());
  if (!dc) return;
  if (part < 3) {
    const int y = RowY(k, part);
    DrawPlayText(dc.dc(), RECT{kRowX, y, kRowX + kRowWidth, y + 16}, FormatCount8(s.rows[part]).c_str(), kWhite,
                 game_->GetFont(kFigureFont), DT_LEFT);
    return;
  }
  // A percentage of -1 means the section has no grade to show; its three rows are written all the
  // same.
  if (s.percent == -1 || !rank_ || s.grade < 0 || s.grade >= kGrades) return;
  DrawPicturePiece(dc.dc(), kGradeX, 112 + 100 * k, rank_->Handle(), 0, kGradeCell * s.grade, kGradeCell, kGradeCell,
                   true);
}

void NRXCEndWindow::EvaluationStep() {
  if (!background_) return FreeEvaluation();
  // The counter and the stage move on when the tick's drawing is done.
  const int counter = evalCounter_;
  const RECT all{0, 0, kWidth, kHeight};
  switch (evalStage_) {
    case kEvalFade:
      if (counter < kEvalFadeTicks) {
        // The counter itself is the weight: 0 shows the old screen and 16 the new page. BlendArea
        // clamps anything higher, so further ticks would just repeat the full page.
        background_->BlendArea(DD::kBackBuffer, all, DD::kPrevious, all, DD::kEvaluationPage, all, counter);
        Present();
        evalCounter_ = counter + 1;
      } else {
        evalCounter_ = 0;
        evalStage_ = kEvalFirstSection;
      }
      return;
    case kEvalEmblem: {
      if (evaluation_.values[NRXCResultEvaluation::kPoints] == -1) return FreeEvaluation();
      const RECT work{0, 0, kEmblemWidth, kHeadingHeight + kEmblemHeight};
      if (counter == 0) {
        // The work area first gets the page as it stands, then the heading and emblem keyed over
        // it. The blend knows no transparent colour, so it needs this finished picture as its
        // second source.
        background_->ScreenToSurface(DD::kEmblemWork, 0, 0, kEmblemArea);
        const int grade = evaluation_.values[NRXCResultEvaluation::kFinalGrade];
        background_->ToSurface(DD::kEmblemWork, 0, 0, DD::kEvaluationHead, RECT{0, 0, kEmblemWidth, kHeadingHeight},
                               true);
        if (grade >= 0 && grade < kGrades)
          background_->ToSurface(DD::kEmblemWork, 0, kHeadingHeight, DD::kEmblems,
                                 RECT{0, kEmblemHeight * grade, kEmblemWidth, kEmblemHeight * (grade + 1)}, true);
      } else if (counter < kEvalEmblemTicks) {
        // Tick 0 went into preparing the work area, so tick 1 blends with weight 0 and tick 17
        // would reach the full 16. The area starts at x 320, right of the grade cells, which end
        // at 232 + 64 = 296, so the sections stay untouched.
        background_->BlendArea(DD::kBackBuffer, kEmblemArea, DD::kEvaluationPage, kEmblemArea, DD::kEmblemWork, work,
                               counter - 1);
        Present();
      } else {
        return FreeEvaluation();
      }
      evalCounter_ = counter + 1;
      return;
    }
    case kEvalIdle: StopTimer(kEvaluationTimer); return;
    default: {
      const int k = evalStage_ - kEvalFirstSection;
      if (counter < 8) {
        // Each part is drawn on two ticks running: counters 0 and 1 write the first row, 6 and 7
        // the grade cell. From 8 on nothing is drawn until kEvalSectionTicks ends the section.
        DrawEvaluationSection(k, counter / 2);
        Present();
      } else if (counter >= kEvalSectionTicks) {
        evalCounter_ = 0;
        // Stages follow the order of their enumerators, so the sections have to be consecutive.
        // The emblem stage is entered through this step too, as no other line here sets it.
        ++evalStage_;
        return;
      }
      evalCounter_ = counter + 1;
      return;
    }
  }
}
