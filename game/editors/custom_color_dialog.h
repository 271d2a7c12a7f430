// The custom colour dialog: the hue turns in which the map draws the eight
// sides and the four interception and jamming marks, edited on a working
// copy of the game's colour table with live previews. OK writes the table
// into the game and saves it; the opener rebuilds the side-coloured
// pictures.
#pragma once
#include <memory>

#include "classlib/modal_dialog.h"
#include "game/state/master/custom_colors.h"

class NRXCColorButton;
class NRXCColorPreviews;
class NRXCCustomColorWindow;
class NRXCGame;

class NRXCCustomColorDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 145;
  static constexpr int kWidth = 530;
  static constexpr int kHeight = 246;
  static constexpr int kOkId = 1000, kCancelId = 1001, kTabId = 1002, kFirstLabelId = 1003, kFirstGridId = 1011;
  static constexpr int kSampleId = 1019, kBuildingId = 1020, kBorderId = 1021, kHueBarId = 1022, kHueEditId = 1023;
  static constexpr int kResetId = 1024, kApplyId = 1025;
  static constexpr int kGridCount = 8;
  static constexpr int kMaxHue = 360;
  static constexpr int kSideTab = 0, kCoverageTab = 1;

  explicit NRXCCustomColorDialog(ktCWindow* parent);
  ~NRXCCustomColorDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;

  int CurrentTab() const { return tab_; }
  int CurrentEntry() const { return entry_; }
  int EditedHue() const { return edited_.hue; }
  const NRXCCustomColorRow& WorkingRow(int i) const { return rows_[i]; }

  // The label of an entry: the side's colour name or the mark's name.
  static const char* EntryLabel(int entry);

 private:
  void ShowTab(int tab);
  void SelectEntry(int entry);
  void SetHueControls();
  void UpdatePreviews();
  void OnHueEdited();
  void OnHueScrolled(int code);
  void Repaint(int id);
  NRXCColorButton* Button(int id) const;
  int GridEntry(int gridIndex) const;
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  NRXCCustomColorRow rows_[NRXCCustomColors::kRowCount]{};
  NRXCCustomColorRow edited_{};
  std::unique_ptr<NRXCColorPreviews> previews_;
  NRXCCustomColorWindow* panel_ = nullptr;
  int tab_ = kSideTab;
  int entry_ = 4;
  bool ready_ = true;
};
