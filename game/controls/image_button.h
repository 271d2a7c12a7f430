// The game's push buttons drawn from strip pictures of the bitmap folder:
// each subclass cuts its normal, pushed, disabled and sometimes focus cells
// out of one file when it is created.
#pragma once
#include "classlib/button.h"

// Every image-button family; the cell table below is indexed by it.
enum class NRXCImageButtonKind {
  kMark, kButton24x20, kCommand24, kButton28x20, kButton32x20, kButton48x16, kButton48x20, kCommand72,
  kButton68x20, kEnv80, kButton96x20, kNews, kEnv160, kButton228x20, kButton272x20, kPanel20, kPanel30,
  kPanel32, kTool40, kInfo48, kInfo56, kPanel64, kInfo72, kInfo80, kPanel80, kTool80, kTool160, kEditA,
  kEditB, kEditC, kWeaponList, kEditD, kIncome, kFillTroop72, kSupplyTroop72, kFillTroop96, kSupplyTroop96,
  kFillTroop104, kSupplyTroop104, kEnd, kAutoMoveSub, kMerge, kEditE, kEditF,
};

// Where a button of a family with cell index n finds its pictures. A family
// without a cell for n has an empty file name.
struct NRXCImageButtonCells {
  const char* file = "";
  int width = 0;
  int height = 0;
  RECT normal{};
  RECT pushed{};
  RECT disabled{};
  bool hasFocus = false;
  RECT focus{};
  bool holdAfterClick = false;
  bool focusFollowsMouse = false;
};
NRXCImageButtonCells ImageButtonCells(NRXCImageButtonKind kind, int n);

// Which cell an owner-draw shows: 0 normal, 1 pushed, 2 disabled, 3 focus.
int ChooseImageButtonCell(bool selected, bool latched, bool disabled, bool ignoreDisabled, bool hasDisabledCell,
                          bool focused, bool hasFocusCell);

class NRXCImageButton : public ktCButton {
 public:
  // Creates the child window at once at (x, y) with the size.
  NRXCImageButton(ktCWindow* parent, int id, int x, int y, int width, int height);
  ~NRXCImageButton() override = default;

  int OnMessage(ktCMessage* msg) override;
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  bool drawnOnce = false;
  ktCBitmap* currentCell = nullptr;
  bool clickMark = false;
  bool holdAfterClick = false;

 protected:
  // The subclasses' construction: size and cells from the table.
  NRXCImageButton(ktCWindow* parent, int id, int x, int y, const NRXCImageButtonCells& cells);
  void DrawCell(DRAWITEMSTRUCT* item);
};

// The troop-command button that can show a count over its picture.
class NRXCCommandButton24 : public NRXCImageButton {
 public:
  NRXCCommandButton24(ktCWindow* parent, int n, int id, int x, int y);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  bool showNumber = false;
  int number = 0;
};

#define NRXC_IMAGE_BUTTON(Name, Kind)                                                       \
  class Name : public NRXCImageButton {                                                     \
   public:                                                                                  \
    Name(ktCWindow* parent, int n, int id, int x, int y)                                   \
        : NRXCImageButton(parent, id, x, y, ImageButtonCells(NRXCImageButtonKind::Kind, n)) {} \
  };
NRXC_IMAGE_BUTTON(NRXCMarkButton, kMark)
NRXC_IMAGE_BUTTON(NRXCButton24x20, kButton24x20)
NRXC_IMAGE_BUTTON(NRXCButton28x20, kButton28x20)
NRXC_IMAGE_BUTTON(NRXCButton32x20, kButton32x20)
NRXC_IMAGE_BUTTON(NRXCButton48x16, kButton48x16)
NRXC_IMAGE_BUTTON(NRXCButton48x20, kButton48x20)
NRXC_IMAGE_BUTTON(NRXCCommandButton72, kCommand72)
NRXC_IMAGE_BUTTON(NRXCButton68x20, kButton68x20)
NRXC_IMAGE_BUTTON(NRXCEnvButton80, kEnv80)
NRXC_IMAGE_BUTTON(NRXCButton96x20, kButton96x20)
NRXC_IMAGE_BUTTON(NRXCNewsButton, kNews)
NRXC_IMAGE_BUTTON(NRXCEnvButton160, kEnv160)
NRXC_IMAGE_BUTTON(NRXCButton228x20, kButton228x20)
NRXC_IMAGE_BUTTON(NRXCButton272x20, kButton272x20)
NRXC_IMAGE_BUTTON(NRXCPanelButton20, kPanel20)
NRXC_IMAGE_BUTTON(NRXCPanelButton30, kPanel30)
NRXC_IMAGE_BUTTON(NRXCPanelButton32, kPanel32)
NRXC_IMAGE_BUTTON(NRXCToolButton40, kTool40)
NRXC_IMAGE_BUTTON(NRXCInfoButton48, kInfo48)
NRXC_IMAGE_BUTTON(NRXCInfoButton56, kInfo56)
NRXC_IMAGE_BUTTON(NRXCPanelButton64, kPanel64)
NRXC_IMAGE_BUTTON(NRXCInfoButton72, kInfo72)
NRXC_IMAGE_BUTTON(NRXCInfoButton80, kInfo80)
NRXC_IMAGE_BUTTON(NRXCPanelButton80, kPanel80)
NRXC_IMAGE_BUTTON(NRXCToolButton80, kTool80)
NRXC_IMAGE_BUTTON(NRXCToolButton160, kTool160)
NRXC_IMAGE_BUTTON(NRXCEditButtonA, kEditA)
NRXC_IMAGE_BUTTON(NRXCEditButtonB, kEditB)
NRXC_IMAGE_BUTTON(NRXCEditButtonC, kEditC)
NRXC_IMAGE_BUTTON(NRXCWeaponListButton, kWeaponList)
NRXC_IMAGE_BUTTON(NRXCEditButtonD, kEditD)
NRXC_IMAGE_BUTTON(NRXCIncomeButton, kIncome)
NRXC_IMAGE_BUTTON(NRXCFillTroopButton72, kFillTroop72)
NRXC_IMAGE_BUTTON(NRXCSupplyTroopButton72, kSupplyTroop72)
NRXC_IMAGE_BUTTON(NRXCFillTroopButton96, kFillTroop96)
NRXC_IMAGE_BUTTON(NRXCSupplyTroopButton96, kSupplyTroop96)
NRXC_IMAGE_BUTTON(NRXCFillTroopButton104, kFillTroop104)
NRXC_IMAGE_BUTTON(NRXCSupplyTroopButton104, kSupplyTroop104)
NRXC_IMAGE_BUTTON(NRXCEndButton, kEnd)
NRXC_IMAGE_BUTTON(NRXCAutoMoveSubButton, kAutoMoveSub)
NRXC_IMAGE_BUTTON(NRXCMergeButton, kMerge)
NRXC_IMAGE_BUTTON(NRXCEditButtonE, kEditE)
NRXC_IMAGE_BUTTON(NRXCEditButtonF, kEditF)
#undef NRXC_IMAGE_BUTTON
