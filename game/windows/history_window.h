// The history window "履歴": the game's history log as a four-column list
// (turn, position, event, result) ten turns a page, filtered by the view
// side and by the record kinds ticked in its option window, with a text
// export of every turn that passes the filters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/control.h"
#include "classlib/list_view.h"
#include "classlib/window.h"
#include "game/windows/companion_window.h"

class NRXCGame;
class NRXCHistoryRecord;

// Draws (or, without a context, measures) the event and result cells of a
// record: texts are 6 pixels a byte wide, icons 16.
class NRXCHistoryRowPainter {
 public:
  NRXCHistoryRowPainter(const NRXCGame& game, HDC dc) : game_(game), dc_(dc) {}
  // Both return the x where the drawing ended (the measured width when the
  // cell starts at 0).
  int Event(const NRXCHistoryRecord& r, int left, int right);
  int Result(const NRXCHistoryRecord& r, int left, int right);
  // The participant (slot 0 or 1) is seen by the view side.
  bool Seen(const NRXCHistoryRecord& r, int slot) const;

 private:
  int Text(int x, const std::string& text);
  int Participant(const NRXCHistoryRecord& r, int slot, int x, bool iconOnly);
  int Building(int terrain, int owner, int x);
  int UnknownBox(int x);
  int Counts(const NRXCHistoryRecord& r, int slot, int x, uint16_t pair, uint16_t second);
  int MineCounts(const NRXCHistoryRecord& r, int x);

  const NRXCGame& game_;
  HDC dc_;
  int right_ = 0;
};

class NRXCHistoryListView : public ktCListView {
 public:
  NRXCHistoryListView(ktCWindow* parent, NRXCGame* game);
  ~NRXCHistoryListView() override;
  int OnMessage(ktCMessage* msg) override;
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  int headerHeight = 0;

 private:
  NRXCGame* game_;
  ktCBitmap row_;
};

class NRXCHistoryOptionWindow : public NRXCCompanionWindow {
 public:
  static constexpr const char* kClassName = "NRXC_HISTORYOPTIONWINDOW_CNAME";
  // Box i (id 1004 + i): its label and the record kinds it shows.
  struct Box {
    const char* label;
    uint32_t kinds;
  };
  static const Box kBoxes[28];

  NRXCHistoryOptionWindow(ktCWindow* parent, ktCWindow* history, NRXCGame* game);
  int OnCommand(ktCMessage* msg, int id, int code) override;

 protected:
  void LeaveCompanion() override;

 private:
  NRXCGame* game_;
};

class NRXCHistoryWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_HISTORYWINDOW_CNAME";
  static constexpr UINT kMsgRefresh = WM_USER + 105;
  static constexpr UINT kMsgUpdateExport = WM_USER + 106;
  static constexpr UINT kMsgClose = WM_USER + 185;        // to the main window
  static constexpr UINT kMsgToggleOptions = WM_USER + 186;  // to the main window
  enum : int { kList = 1000, kOptionButton = 1001, kStrip = 1002, kPages = 1032, kExport = 1033 };
  static constexpr int kRowHeight = 18;

  explicit NRXCHistoryWindow(ktCWindow* parent);
  ~NRXCHistoryWindow() override;
  // Creates the window where it was left and fills it.
  bool Open();
  void Refresh();
  void UpdateExportButton();
  // Writes the filtered history of every turn; false when nothing was
  // written (cancelled or failed; a failure is reported).
  bool ExportHistoryText();
  // The records of the export, oldest first, as text with CR LF line ends.
  std::string ExportText() const;
  void PlaceOptionWindow();

  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;

  // "%03d-%03dターン" entries of a page list at turn t.
  static std::vector<std::string> PageLabels(int turn);
  // The export's proposed name "%s_%d.txt": the map's name made safe for a
  // file name (no separators or "..", bounded).
  static std::string ExportFileName(const char* mapName, size_t size, int turn);
  // The height a sizing drag leaves: whole rows under the frame.
  static int SnapHeight(int proposed, int frameHeight);
  // The record indexes the list shows, top row first.
  std::vector<int> Rows() const;

  NRXCHistoryOptionWindow* options = nullptr;  // the main window's, when set
  NRXCHistoryListView* list = nullptr;

 private:
  void FillPages();

  NRXCGame* game_ = nullptr;
  uint8_t sideFilter_ = 0;
  uint32_t scanned_ = 0;
  uint32_t kindFilter_ = 0;
  int page_ = 0;
  int pageTurn_ = -1;
  int frameHeight_ = 0;
  ktCComboBox* pages_ = nullptr;
  ktCPushButton* export_ = nullptr;
  ktCPushButton* optionButton_ = nullptr;
  ktCStatic* strip_ = nullptr;
};
