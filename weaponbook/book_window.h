// The book window: the whole client area of the viewer's main window, one
// weapon-book record at a time. The weapon's data page (the game's weapon
// page), its description with a scroll bar and its picture; buttons step
// through the records, switch the lower page and the armament pack, and close
// the viewer. Every drawing goes into the page picture, which painting copies.
#pragma once
#include <string>

#include "classlib/bitmap.h"
#include "classlib/window.h"
#include "game/windows/detail_page_buttons.h"

class NRXCWeaponTextScroller;
class NRXWBCBookData;
class NRXWBCMeshWindow;
class NRXWBCTrackBar;
struct NRXCWeapon;

class NRXWBCBookWindow : public ktCWindow {
 public:
  // Loads the pictures and makes the window and its controls, shown.
  explicit NRXWBCBookWindow(ktCWindow* parent);
  ~NRXWBCBookWindow() override;

  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The record change: the caller has set the record index.
  void SetRecord();
  void SetRecordIndex(int index) { record_ = index; }

  int RecordIndex() const { return record_; }
  int LowerPage() const { return lowerPage_; }
  int Pack() const { return pack_; }
  int LineCount() const { return lines_; }
  const std::string& Text() const { return text_; }
  NRXCWeaponTextScroller* Scroller() const { return scroller_; }
  NRXWBCTrackBar* TrackBar() const { return trackBar_; }
  // The model's zoom level (0-10), which the trackbar and the wheel set.
  int ZoomLevel() const;
  // The model window; null when it could not be made.
  NRXWBCMeshWindow* MeshWindow() const { return meshWindow_; }
  // The picture area shows the model rather than the weapon's picture.
  bool ShowsModel() const;
  HBITMAP PagePicture() const { return page_.Handle(); }
  // Lines of the description drawn by the last text drawing (0-based).
  int FirstDrawnLine() const { return firstDrawn_; }
  int LastDrawnLine() const { return lastDrawn_; }

 private:
  const NRXCWeapon* Weapon() const;
  void UpdateButtons();
  void SetPackButtons();
  void DrawFullPage();
  void ChangePack(int pack);
  void LoadText();
  void DrawDescription();
  void DrawPicture(HDC dc, const NRXCWeapon& weapon);
  void ShowTrackBar();

  NRXWBCBookData* data_ = nullptr;
  NRXWBCMeshWindow* meshWindow_ = nullptr;
  ktCBitmap page_;
  ktCBitmap textPanel_;
  int record_ = 0;
  int lowerPage_ = 0;
  int pack_ = 0;
  std::string text_;
  int lines_ = 0;
  int firstDrawn_ = -1, lastDrawn_ = -1;
  NRXCWeaponTextScroller* scroller_ = nullptr;
  NRXWBCTrackBar* trackBar_ = nullptr;
  int zoom_ = 0;
  NRXCDetailPageButtons buttons_;
};
