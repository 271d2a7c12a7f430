// List-view operations of the library (report view: columns, cells, item values).
#pragma once
#include "classlib/window.h"

class ktCListView : public ktCWindow {
 public:
  ktCListView(ktCWindow* parent, int id) : ktCWindow(WC_LISTVIEWA, parent, id) {}

  // A left-aligned column of that width; text null leaves the header empty.
  void InsertColumn(int index, const char* text, int width);
  // Sub-item 0 inserts a new row with the value as its parameter; other sub-items set that cell.
  void SetCell(int item, int subItem, const char* text, LPARAM value);
  LPARAM GetItemParam(int item);
  void SetHeaderFont(HFONT font);
  // The header control: the child of class "SysHeader32", else the first child, else null.
  HWND FindHeader();
};
