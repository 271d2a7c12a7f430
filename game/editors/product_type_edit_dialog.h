// The editor of one user product type over "edit_bg.bmp": the weapons that
// can be added and those in the type, filtered by weapon type and layer and
// sorted by their header buttons, moved between the lists, the type's name
// and its counts and troop values by layer. It works on a copy of the record
// and writes it back, saved at once, only when the player saves. Modal.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/modal_dialog.h"
#include "game/state/master/product_type.h"

class ktCBitmap;
class NRXCGame;
class NRXCProductWeaponRows;

class NRXCProductTypeEditDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 130;
  static constexpr int kFirstId = 150;
  static constexpr int kWidth = 784, kHeight = 544;
  static constexpr int kWeaponListId = 1002, kNameId = 1008, kAddId = 1009, kRemoveId = 1010;
  static constexpr int kFirstLayerId = 1011, kCandidateListId = 1017, kSaveId = 1018, kCloseId = 1019;
  static constexpr int kDetailsId = 1020, kFirstTypeSortId = 1021, kFirstCandidateSortId = 1023;
  static constexpr int kTypeFilterId = 1029;
  static constexpr int kNameLength = 14;
  static constexpr int kMaxMoved = 2000;
  static constexpr const char* kPlacementName = "ProductEdit";
  static constexpr const char* kTitle = "生産タイプ設定";

  NRXCProductTypeEditDialog(ktCWindow* parent, int row);
  ~NRXCProductTypeEditDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  // 1 saves the name and the weapons into the user slot; 0 fills the controls.
  int ExchangeData(int save) override;

  const NRXCProductType& WorkingCopy() const { return work_; }
  bool Modified() const { return modified_ != 0; }
  uint16_t LayerFilter() const { return layers_; }
  int ActiveList() const { return active_; }
  // The weapon ids of a list's rows, top to bottom.
  std::vector<int> ListedIds(int listId) const;
  HBITMAP Canvas() const;
  UINT WheelMessage() const { return wheelMessage_; }

  void DrawRow(NRXCProductWeaponRows& list, const DRAWITEMSTRUCT& item);

 private:
  int TypeFilter() const;
  void MakeControls();
  void RebuildCandidates();
  void RebuildTypeWeapons();
  void FillList(int listId, const std::vector<int>& ids);
  void SortList(bool candidates);
  void OnSortHeader(bool candidates, int key);
  void OnLayer(int layer);
  void Move(bool add);
  void UpdateStates();
  void DrawHeader();
  void ShowDetails();
  void Close();
  void PaintBelowRows(HWND list, HDC dc);
  std::vector<int> SelectedRows(int listId) const;
  void Latch(int id, bool on);
  void Enable(int id, bool on);
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  int row_;
  NRXCProductType work_;
  uint16_t layers_ = 0x00FF;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> cleanHeader_;
  std::unique_ptr<ktCBitmap> buttons_;
  bool categoryHeld_ = false;
  int typeSort_ = 0;
  uint8_t typeDescending_ = 0;
  int candidateSort_ = 0;
  uint8_t candidateDescending_ = 0;
  int active_ = -1;
  uint8_t modified_ = 0;
  uint8_t guard_ = 0;
  UINT wheelMessage_ = 0;
  HBRUSH nameBrush_ = nullptr;
};
