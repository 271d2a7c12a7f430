// The scenario's briefing: before a scenario starts and again during play
// (review). Shows the briefing's title, subtitle and text; ends with 1 for a
// start and 0 for a cancel.
#pragma once
#include "game/setup/form_dialog.h"

class NRXCBriefDialog : public NRXCFormDialog {
 public:
  static constexpr int kTemplate = 101;
  // Offsets and sizes of the briefing block's first three texts.
  static constexpr size_t kTitleOffset = 0, kTitleSize = 24;
  static constexpr size_t kSubtitleOffset = 24, kSubtitleSize = 42;
  static constexpr size_t kTextOffset = 66, kTextSize = 4802;

  NRXCBriefDialog(ktCWindow* parent, int review);
  int Review() const { return review_; }

 private:
  int review_ = 0;
};
