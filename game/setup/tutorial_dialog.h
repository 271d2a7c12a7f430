// The tutorial dialog: the tutorial campaigns of the scenario catalogue as
// a list of plates under the title window's picture, with start and
// resume. The title window reads the chosen row and whether it is to be
// resumed once the dialog has ended with 1.
#pragma once
#include <vector>

#include "classlib/modal_dialog.h"
#include "game/state/master/scenario_catalog.h"

class NRXCTutorialDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 133;
  static constexpr const char* kCaption = "Varnholt２００５チュートリアル";
  static constexpr int kStartId = 1000, kResumeId = 1001, kFirstRowId = 1002, kCloseId = 1023;
  // The row ids end below the close button's.
  static constexpr int kMaxRows = kCloseId - kFirstRowId;
  static constexpr int kClientWidth = 314, kRowHeight = 26;
  // The style a row's plate takes when its campaign cannot be read.
  static constexpr int kUnreadStyle = 4;

  // The tutorial entries of a freshly loaded catalogue (none when it
  // cannot be loaded); the dialog opens at the title window's point
  // (originX, originY).
  NRXCTutorialDialog(ktCWindow* parent, int originX, int originY);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Rows() const;
  int ChosenRow() const { return chosen_; }
  bool ResumeChosen() const { return resumeFlag_ != 0; }
  // The chosen row's entry; null when none is chosen.
  const NRXCScenarioEntry* ChosenEntry() const;

 private:
  void Choose(int row);
  void Confirm(int resume);

  std::vector<NRXCScenarioEntry> entries_;
  int originX_ = 0, originY_ = 0;
  int chosen_ = -1;
  int resumeFlag_ = 0;
};
