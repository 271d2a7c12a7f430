// The viewer's weapon selection "兵器選択": a modeless list of every
// weapon-book record, narrowed by weapon type and sorted by type or name
// either way. A double click asks the main window to show the chosen record
// (WM_USER+107); closing it, by its close box or a right click anywhere,
// asks the main window to end it (WM_USER+106).
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/dialog.h"

class NRXCImageButton;
class NRXWBCWeaponListBox;
class ktCComboBox;

class NRXWBCWeaponSelectDialog : public ktCDialog {
 public:
  // Joins the application's modeless dialogs; shows every record in file
  // order. The window is made by CreateModeless.
  explicit NRXWBCWeaponSelectDialog(ktCWindow* owner);
  ~NRXWBCWeaponSelectDialog() override;

  void Destroy() override;
  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The record index last selected in the list, -1 for none.
  int ChosenRecord() const { return chosen_; }
  // Record indices in the order the list shows them.
  const std::vector<int>& ShownRecords() const { return shown_; }
  bool Reversed() const { return reversed_; }
  // The header whose order the list follows (1002 type, 1003 name).
  int ActiveHeader() const;
  int FrameWidth() const { return frameWidth_; }
  int FrameHeight() const { return frameHeight_; }

 private:
  void FillTypes();
  void FillList();
  void SortBy(int header);
  void ClickHeader(int header);
  void Reverse();
  void RepaintList();
  void TakeSelection();
  void RequestEnd();

  ktCWindow* owner_ = nullptr;
  int chosen_ = -1;
  std::vector<int> shown_;
  ktCBitmap listPicture_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool reversed_ = false;
  HBRUSH listBrush_ = nullptr;
  ktCComboBox* types_ = nullptr;
  NRXWBCWeaponListBox* list_ = nullptr;
  NRXCImageButton* headers_[2] = {};
};

// The game's selection sort: each place takes the last of the remaining
// entries that nothing later is less than, so equal entries come out in
// reverse order.
template <typename Less>
void SelectionSortBy(std::vector<int>& list, Less less) {
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    std::size_t pick = i;
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (!less(list[pick], list[j])) pick = j;
    std::swap(list[i], list[pick]);
  }
}
