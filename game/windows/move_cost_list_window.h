// The sideways terrain tables: movement cost ("地形移動表"), avoidance
// ("地形回避表") and transport landing ("輸送可能地形…") of every terrain type,
// one 20-pixel column per terrain under a fixed strip of row labels. The
// three windows share one design and differ in their rows and cells.
#pragma once
#include <string>
#include <vector>

#include "classlib/control.h"
#include "classlib/window.h"

class NRXCGame;
struct NRXCLandType;

enum class NRXCLandTableKind { kMoveCost, kAvoid, kTransport };

// What varies between the three tables.
struct NRXCLandTableSpec {
  NRXCLandTableKind kind;
  const char* className;
  const char* title;
  const char* picture;
  UINT closeMessage;  // to the main window
};
const NRXCLandTableSpec& LandTableSpec(NRXCLandTableKind kind);
// The rows shown (movement types or carriers) in this mode.
std::vector<int> LandTableRows(NRXCLandTableKind kind, bool simpleMode);
std::string LandTableRowLabel(NRXCLandTableKind kind, int row);
std::string LandTableCell(const NRXCGame& game, NRXCLandTableKind kind, int terrainIndex, int row);
// The transport code (0 "－", 1 mark, 2 "×", 9 nothing) of a carrier on a
// terrain index; indices past the table are "×".
int TransportCode(int terrainIndex, int carrier);
// One line per character, "ー" as "l".
void DrawVerticalText(HDC dc, int x, int y, const char* text);

// The columns of the table, one per terrain type, scrolled sideways. Its
// own child rather than a multi-column list box: a column is taller than the
// 255 pixels a list box item may be.
class NRXCLandTableListBox : public ktCWindow {
 public:
  NRXCLandTableListBox(ktCWindow* parent, NRXCGame* game, NRXCLandTableKind kind);
  ~NRXCLandTableListBox() override;
  int OnMessage(ktCMessage* msg) override;
  // Draws terrain `index` as the column at x.
  void DrawColumn(HDC dc, int x, int index);
  void UpdateScrollBar();
  int First() const { return first_; }
  void ScrollTo(int first);

 private:
  int VisibleColumns() const;
  NRXCGame* game_;
  NRXCLandTableKind kind_;
  HBITMAP picture_ = nullptr;
  int first_ = 0;
};

class NRXCLandTableWindow : public ktCWindow {
 public:
  static constexpr int kColumnWidth = 20, kLabelWidth = 64, kTop = 96, kRowHeight = 20;
  enum : int { kList = 1000, kCorner = 1002 };

  NRXCLandTableWindow(ktCWindow* parent, NRXCLandTableKind kind);
  ~NRXCLandTableWindow() override;
  void Open();
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  NRXCLandTableListBox* List() const { return list_; }

 protected:
  NRXCLandTableKind kind_;

 private:
  int TableHeight() const { return kTop + kRowHeight * RowCount(); }
  NRXCGame* game_ = nullptr;
  std::vector<int> rows_;
  HBITMAP labels_ = nullptr;
  int ncWidth_ = 0, ncHeight_ = 0, bar_ = 0;
  NRXCLandTableListBox* list_ = nullptr;
};

class NRXCLandMoveListWindow : public NRXCLandTableWindow {
 public:
  explicit NRXCLandMoveListWindow(ktCWindow* parent) : NRXCLandTableWindow(parent, NRXCLandTableKind::kMoveCost) {}
};
class NRXCLandAvoidListWindow : public NRXCLandTableWindow {
 public:
  explicit NRXCLandAvoidListWindow(ktCWindow* parent) : NRXCLandTableWindow(parent, NRXCLandTableKind::kAvoid) {}
};
class NRXCLandTransportListWindow : public NRXCLandTableWindow {
 public:
  explicit NRXCLandTransportListWindow(ktCWindow* parent) : NRXCLandTableWindow(parent, NRXCLandTableKind::kTransport) {}
};
