// The weapon detail window: a weapon type on the capability pages with its
// description in a scrolled box, its packs, stepping through the production
// list and the switch to its other form. Modeless; the main window keeps at
// most two, each under a number, and closes them on WM_USER+152.
#pragma once
#include <functional>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/dialog.h"
#include "game/windows/detail_page_buttons.h"
#include "game/windows/weapon_text_scroller.h"

class NRXCGame;
class NRXCImageButton;

class NRXCWeaponInfoWindow : public NRXCDialog {
 public:
  static constexpr int kTemplate = 111;
  static constexpr int kPageWidth = 720, kPageHeight = 608;
  static constexpr UINT kMsgClose = WM_USER + 152;  // to the main window: wParam the number
  static constexpr UINT kMsgGameStarted = WM_USER + 105;
  static constexpr UINT kMsgGameEnded = WM_USER + 106;
  enum : int {
    kClose = 1000, kOtherForm = 1003, kPack0 = 1004, kNext = 1008, kPrevious = 1009,
    kBadgesPage = 1010, kMovePage = 1011, kScrollBar = 1014,
  };
  static constexpr int kVisibleLines = 10;

  NRXCWeaponInfoWindow(ktCWindow* parent, int weaponId, int number, int opener);
  ~NRXCWeaponInfoWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // Lines of a description: a Shift-JIS pair is one character, NUL ends the
  // text, LF ends a line, a last line counts when it has a character.
  static int CountLines(const std::string& text);
  // Line n of the text without its CR bytes.
  static std::string Line(const std::string& text, int n);

  void FindNeighbours(int* previous, int* next) const;
  void SelectPack(int pack);

  int Number() const { return number_; }
  int ShownWeapon() const { return weapon_; }
  int ListWeapon() const { return listWeapon_; }
  int Pack() const { return pack_; }
  int LineCount() const { return lines_; }
  NRXCWeaponTextScroller* ScrollBar() const { return scroll_; }
  HBITMAP Page() const { return page_; }
  // The opener's record of which weapon each window shows (the main
  // window's SetWeaponInfoKey): called with the number and the new weapon.
  std::function<void(int number, int weaponId)> onWeaponChanged;
  // Times the pack panel was redrawn (a pack chosen again draws nothing).
  int packDraws = 0;

 private:
  void DrawPage();
  void DrawDescription();
  void LoadDescription();
  void UpdateNavigation();
  void Hold(int pressed, int released);
  void PostClose();

  NRXCGame* game_ = nullptr;
  HBITMAP page_ = nullptr;
  HBITMAP noText_ = nullptr;
  HBITMAP cleanText_ = nullptr;
  int number_ = 0;
  int weapon_ = 0;
  int listWeapon_ = 0;
  int pack_ = 0;
  int opener_ = 0;
  int firstPage_ = 0;
  int lines_ = 0;
  std::string text_;
  NRXCWeaponTextScroller* scroll_ = nullptr;
  NRXCDetailPageButtons buttons_;
};
