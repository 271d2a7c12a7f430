#include "weaponbook/weapon_list_box.h"

#include <cstring>
#include <string>

#include "classlib/dc.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "weaponbook/book_data.h"
#include "weaponbook/viewer_constants.h"

using namespace nrxwb;

namespace {
constexpr COLORREF kIconKey = 0x2FF00FF;
constexpr int kCategoryCell = 16;
}  // namespace

NRXWBCWeaponListBox::NRXWBCWeaponListBox(ktCWindow* parentWindow, int controlId, const std::vector<int>& shown,
                                         const ktCBitmap& picture)
    : ktCControl("ListBox", parentWindow, controlId, kStyle), shown_(shown), picture_(picture) {}

void NRXWBCWeaponListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  HDC dc = item->hDC;
  const int left = item->rcItem.left, top = item->rcItem.top;
  if (picture_.Handle()) ktCDC(dc).DrawBitmap(left, top, picture_.Handle(), &kListRowPicture);
  const std::size_t slot = item->itemID;
  NRXWBCBookData* data = ViewerData();
  const NRXCWeapon* weapon = data && slot < shown_.size() ? data->RecordWeapon(shown_[slot]) : nullptr;
  if (weapon) {
    if (ktCBitmap* category = data->CategoryPicture(); category && category->Handle()) {
      const int icon = BookIconIndex(*weapon, data->Pages(), 1);
      int size[2] = {};
      category->GetSize(size);
      const RECT cell{kCategoryCell * icon, 0, kCategoryCell * icon + kCategoryCell, kCategoryCell};
      if (icon >= 0 && cell.right <= size[0] && cell.bottom <= size[1])
        ktCDC(dc).DrawBitmapKeyed(left + 2, top + 1, category->Handle(), &cell, kIconKey);
    }
    HGDIOBJ oldFont = SelectObject(dc, data->SmallFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, kListInk);
    RECT type{left + 20, top + 3, left + 116, top + 15};
    DrawTextA(dc, WeaponTypeName(weapon->weaponType), -1, &type, DT_NOPREFIX);
    const std::string name(weapon->name, strnlen(weapon->name, sizeof weapon->name));
    RECT box{left + 124, top + 3, left + 316, top + 15};
    DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &box, DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  if (item->itemState & ODS_SELECTED) InvertRect(dc, &item->rcItem);
}
