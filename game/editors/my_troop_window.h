// The player's kept troops ("マイ部隊"): the stored my troops listed over
// the picture "regist_bg2.bmp", filtered by layer and weapon type, sorted
// in four orders, summed per layer and shown in the troop detail window
// (confirmation mode, from the File menu). In registration mode the troops
// of the running game's human sides stand beside them over "regist_bg.bmp",
// to be registered, overwritten, deleted and saved.
#pragma once
#include <cstdint>
#include <memory>

#include "classlib/modal_dialog.h"
#include "game/editors/my_troop_lists.h"

class ktCBitmap;
class NRXCGame;
class NRXCMyTroopListBox;

class NRXCMyTroopWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 154;
  static constexpr int kRegistration = 0, kConfirmation = 1;
  static constexpr int kCandidateListId = 1000, kStoredListId = 1001, kTypeComboId = 1002, kFirstSideId = 1003;
  static constexpr int kFirstCandidateSortId = 1011, kFirstStoredSortId = 1015;
  static constexpr int kRegisterId = 1019, kCloseId = 1020, kSaveId = 1021, kDeleteId = 1022, kDetailsId = 1023;
  static constexpr int kFirstLayerId = 1024;
  static constexpr int kRegistrationWidth = 744, kRegistrationHeight = 544;
  static constexpr int kConfirmationWidth = 472, kConfirmationHeight = 572;
  static constexpr int kMaxRegistered = 1000, kMaxDeleted = 100;

  explicit NRXCMyTroopWindow(ktCWindow* parent);
  ~NRXCMyTroopWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // Set by the opener before the run: kRegistration or kConfirmation.
  uint8_t mode = kRegistration;

  // What the lists hold and show.
  NRXCMyTroopLists& Lists() { return *lists_; }
  int CurrentSide() const { return side_; }
  uint8_t LayerMask() const { return layers_; }
  bool Unsaved() const { return unsaved_ != 0; }
  HBITMAP Canvas() const;

  // The list boxes' painting.
  void DrawRow(NRXCMyTroopListBox& list, const DRAWITEMSTRUCT& item);
  UINT WheelMessage() const { return wheelMessage_; }

 private:
  bool Registration() const { return mode == kRegistration; }
  int ListX(bool candidates) const;
  int ListY() const;
  void MakeControls();
  void FillTypeCombo();
  int TypeData() const;
  NRXCMyTroopOrder Order(bool candidates) const;
  void RebuildViews(bool candidates, bool stored);
  void RefillList(bool candidates);
  void OnSort(bool candidates, int index);
  void OnLayer(int index);
  void OnSide(int side);
  void UpdateStates();
  std::vector<int> Selection(int listId) const;
  int SelectedUnregistered() const;
  void RegisterSelected();
  void DeleteSelected();
  void SaveStore();
  void ShowDetails();
  void Close();
  void DrawSummary();
  void PaintBelowRows(HWND list, HDC dc);
  void Latch(int id, bool on);
  void Enable(int id, bool on);
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  std::unique_ptr<NRXCMyTroopLists> lists_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> clean_;
  std::unique_ptr<ktCBitmap> buttons_;
  std::unique_ptr<ktCBitmap> badges_;
  bool categoryHeld_ = false;
  uint8_t layers_ = 0xFF;
  int side_ = -1;
  uint8_t unsaved_ = 0;
  int lastList_ = -1;
  int candidateSort_ = 0;
  int storedSort_ = 0;
  UINT wheelMessage_ = 0;
};
