// The owner-drawn ten-column troop table shared by the troop list (one
// side's troop table) and the campaign deployment window (the troops
// carried over from the last map).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "classlib/control.h"

class NRXCGame;
class NRXCTroop;

class NRXCTroopListBox : public ktCListBox {
 public:
  static constexpr int kColumnCount = 10;
  static constexpr int kRowHeight = 18;
  static constexpr int kAllColumns = (1 << kColumnCount) - 1;
  static constexpr int kColumnWidths[kColumnCount] = {24, 24, 48, 48, 228, 228, 32, 28, 32, 32};
  static constexpr int kRowPictureWidth = 724;
  static const char* const kColumnNames[kColumnCount];

  // What a row shows.
  enum class RowKind { kEmpty, kTroop, kWaiting };

  // order: the entries, one per row, owned by the caller. In the troop list an
  // entry is (index << 16) | table; in deployment mode a carry-over index.
  NRXCTroopListBox(ktCWindow* parent, int id, const std::vector<uint32_t>* order, bool deployment);
  ~NRXCTroopListBox() override;

  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  void SetOrder(const std::vector<uint32_t>* order) { order_ = order; }
  const std::vector<uint32_t>* Order() const { return order_; }
  // Bit c shows column c (deployment mode always shows all).
  void SetColumnMask(int mask) { columnMask_ = mask; }
  int ColumnMask() const { return deployment_ ? kAllColumns : columnMask_; }
  // The side whose colours the category icons take.
  void SetIconSide(int side) { iconSide_ = side; }
  bool IsDeployment() const { return deployment_; }

  // Row k's kind and record (null for an empty row).
  RowKind ClassifyRow(const NRXCGame& game, int row, const NRXCTroop** troop) const;
  // Draws row k into dc at (0, 0), width wide.
  void DrawRow(HDC dc, const NRXCGame& game, int row, int width, bool selected) const;
  // Sets the number of rows (all empty items).
  void SetRowCount(int rows);

 private:
  const std::vector<uint32_t>* order_;
  bool deployment_;
  int columnMask_ = kAllColumns;
  int iconSide_ = 0;
  HBITMAP rowPicture_ = nullptr;
};

// Status word of a troop row and its colour.
const char* TroopStatusWord(int flags, int autoMove, COLORREF* color);
// Sum of the widths of the columns in the mask.
int TroopListColumnsWidth(int mask);
