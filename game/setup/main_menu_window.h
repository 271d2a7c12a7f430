// The title window: the game's first screen in normal mode, the picture map
// of the scenario catalogue inside the main window. The player points at an
// entry to read its title, description and picture and starts or resumes
// it; the window only names the entry to the main window (WM_USER+203 /
// +204 with the entry's type and number), which loads and starts the game.
// Tutorial entries open the tutorial dialog.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "classlib/window.h"

class ktCBitmap;
class NRXCScenarioCatalog;
struct NRXCScenarioEntry;

// The description as the title window shows it: at most eight lines of at
// most 66 bytes; a double-byte character is never split, the two
// characters "\" "n" end a line and are not shown.
std::vector<std::string> BreakEntryDescription(const std::string& text);

class NRXCMainMenuWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_MAINMENUWINDOW_CNAME";
  static constexpr int kPictureWidth = 960, kPictureHeight = 680;
  static constexpr int kStartId = 1000, kResumeId = 1001;
  static constexpr int kLineBytes = 66, kLines = 8;
  // Regions of the picture, relative to its origin.
  static constexpr RECT kPictureBox{8, 376, 264, 632};
  static constexpr RECT kTitleBox{280, 382, 760, 580};
  static constexpr RECT kDescriptionBox{280, 415, 940, 624};
  static constexpr POINT kStartAt{672, 640}, kResumeAt{816, 640};
  // Cells of "mapselect_btn.bmp".
  static constexpr int kHoverColumn = 144, kSelectedColumn = 288, kGroupColumn = 432;
  static constexpr int kCellRowStep = 22, kTutorialCellRow = 828, kGroupCellStep = 32, kGroupCellSize = 32;

  explicit NRXCMainMenuWindow(ktCWindow* parent);
  ~NRXCMainMenuWindow() override;

  // Builds, draws and shows the window over the parent's client area and
  // selects the remembered entry.
  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  void Resize(int cx, int cy);
  void Select(int type, int number);
  void SetHover(int type, int number);

  // The entry under a client point: false (and -1, -1) when none.
  bool EntryAt(int x, int y, int* type, int* number) const;
  // Whether the save folder holds a saved game begun from this entry.
  static bool HasSavedGameOf(int type, int number);

  const NRXCScenarioCatalog* Catalog() const { return catalog_.get(); }
  POINT Origin() const { return POINT{originX_, originY_}; }
  int SelectedType() const { return selectedType_; }
  int SelectedNumber() const { return selectedNumber_; }
  int HoverType() const { return hoverType_; }
  int HoverNumber() const { return hoverNumber_; }
  // The lines the description box shows now.
  const std::vector<std::string>& ShownLines() const { return shownLines_; }
  // Whether the picture box shows the entry's own picture.
  bool ShowsEntryPicture() const { return showsPicture_; }

 private:
  void DrawBackground(int cx, int cy);
  void DrawClearMarks();
  void PlaceButtons();
  void UpdateButtons();
  void EraseHighlights();
  void DrawHighlights();
  void DrawEntryText();
  void DrawEntryPicture();
  // Copies a rectangle of the background (picture coordinates) back into
  // the back buffer.
  void Restore(const RECT& r);
  void Invalidate(const RECT& r);
  void RequestStart(const NRXCScenarioEntry& entry);
  void RequestResume(int type, int number);
  void RunTutorialDialog();
  const NRXCScenarioEntry* Selected() const;
  RECT EntryRect(const NRXCScenarioEntry& e) const;

  // Paints r of the client from the back picture, black around the picture.
  void PaintFromBack(HDC dc, const RECT& r) const;
  HDC backDc_ = nullptr;
  HBITMAP backBitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::unique_ptr<NRXCScenarioCatalog> catalog_;
  int originX_ = 0, originY_ = 0;
  int selectedType_ = -1, selectedNumber_ = -1;
  int hoverType_ = -1, hoverNumber_ = -1;
  ktCBitmap* background_ = nullptr;
  ktCBitmap* cells_ = nullptr;
  HWND start_ = nullptr, resume_ = nullptr;
  std::vector<std::string> shownLines_;
  bool showsPicture_ = false;
};
