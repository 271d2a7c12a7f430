// The weapon list "兵器一覧": the weapons of a product type (or all) with
// category, name, units and price, sorted by a column button either way; a
// double click asks the main window for the weapon's detail window. It shows
// and changes the game's shared production list.
#pragma once
#include "classlib/control.h"
#include "classlib/window.h"
#include "game/windows/list_window_frame.h"

class NRXCGame;
class NRXCImageButton;

class NRXCWeaponListBox : public ktCControl {
 public:
  NRXCWeaponListBox(ktCWindow* parent, NRXCGame* game, HBITMAP sheet);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

 private:
  NRXCGame* game_;
  HBITMAP sheet_;
};

class NRXCWeaponListWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_WEAPONLISTWINDOW_CNAME";
  static constexpr UINT kMsgTypesChanged = WM_USER + 105;
  static constexpr UINT kMsgRebuild = WM_USER + 106;
  static constexpr UINT kMsgRestored = WM_USER + 107;
  static constexpr UINT kMsgGameEnded = WM_USER + 108;
  static constexpr UINT kMsgClose = WM_USER + 112;       // to the main window
  static constexpr UINT kMsgOpenWeapon = WM_USER + 151;  // to the main window: wParam the weapon id
  static constexpr int kRowHeight = 18, kListWidth = 408;
  enum : int { kList = 1000, kTypeButton = 1001, kNameButton = 1002, kUnitsButton = 1003, kPriceButton = 1004, kTypes = 1005 };

  explicit NRXCWeaponListWindow(ktCWindow* parent);
  ~NRXCWeaponListWindow() override;
  void Open();
  // keepGame: select the game's current product type, else keep the
  // selection and rebuild the production list for it.
  void FillProductTypes(bool keepGame);
  void SelectSortColumn(int column, bool fromButton);
  void FillList();
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  NRXCWeaponListBox* List() const { return list_; }
  ktCComboBox* Types() const { return types_; }

 private:
  void Rebuild();
  NRXCGame* game_ = nullptr;
  HBITMAP sheet_ = nullptr;
  HBRUSH background_ = nullptr;
  NRXCListWindowFrame frame_;
  NRXCWeaponListBox* list_ = nullptr;
  ktCComboBox* types_ = nullptr;
  NRXCImageButton* buttons_[4] = {};
};
