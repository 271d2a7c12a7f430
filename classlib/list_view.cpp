#include "classlib/list_view.h"

#include <vector>

void ktCListView::InsertColumn(int index, const char* text, int width) {
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.iSubItem = index;
  if (text) {
    column.mask |= LVCF_TEXT;
    column.pszText = const_cast<LPSTR>(text);
  }
  SendMessageA(handle, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
}

void ktCListView::SetCell(int item, int subItem, const char* text, LPARAM value) {
  LVITEMA cell{};
  cell.mask = LVIF_TEXT;
  cell.iItem = item;
  cell.iSubItem = subItem;
  cell.pszText = const_cast<LPSTR>(text ? text : "");
  if (subItem == 0) {
    cell.mask |= LVIF_PARAM;
    cell.lParam = value;
    SendMessageA(handle, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&cell));
  } else {
    SendMessageA(handle, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&cell));
  }
}

LPARAM ktCListView::GetItemParam(int item) {
  LVITEMA cell{};
  cell.mask = LVIF_PARAM;
  cell.iItem = item;
  SendMessageA(handle, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&cell));
  return cell.lParam;
}

HWND ktCListView::FindHeader() {
  if (HWND header = FindChildByClass(WC_HEADERA)) return header;
  std::vector<HWND> children;
  GetChildWindows(children);
  return children.empty() ? nullptr : children.front();
}

void ktCListView::SetHeaderFont(HFONT font) {
  if (HWND header = FindHeader()) SendMessageA(header, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}
