// What the fill and supply questions of one troop share: a captionless
// picture dialog over its opener with the troop's icon and names at the
// top, three latching choice buttons, OK and cancel; the map input is taken
// for the window's lifetime. Each question says what its choices mean and
// draws what they give.
#pragma once
#include <cstdint>
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;
class NRXCImageButton;
struct NRXCTroop;
struct NRXCWeapon;

class NRXCTroopQuestionWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kOkId = 1000;
  static constexpr int kCancelId = 1001;

  ~NRXCTroopQuestionWindow() override;

  int OnMessage(ktCMessage* msg) override;
  // OK ends with 1, cancel with 0 (the choice dropped); a choice button
  // takes its choice and the window shows what it gives.
  int OnCommand(ktCMessage* msg, int id, int code) override;

  HBITMAP Picture() const;

 protected:
  // The picture (width × height of the bitmap folder's `picture`) twice: the
  // one drawn on and a clean copy to restore from.
  NRXCTroopQuestionWindow(ktCWindow* parent, NRXCGame& game, const char* picture, int width, int height);

  // Centred over the opener while the main window is shown, else on the
  // screen.
  void PlaceOverOwner();
  // The troop of a table (0-8) at index, null when there is none.
  static const NRXCTroop* TroopAt(const NRXCGame& game, int side, int index);
  // The troop's unit icon on a black square at (12, iconY), its name at
  // nameY and its weapon's at weaponY (x 84-276, 12 pixels high).
  void DrawTroopHeading(const NRXCTroop& troop, const NRXCWeapon& weapon, int side, int iconY, int nameY,
                        int weaponY);
  // A choice or end button owned by the window, greyed when not enabled.
  static void Adopt(NRXCImageButton* button, bool enabled);
  // The three choice buttons with `held` (0: none) latched.
  void LatchChoice(const int (&ids)[3], int held, bool repaint);
  void End(int value);

  // The choice of button `id`; false when it is no choice button.
  virtual bool Choose(int id) = 0;
  // A cancel: nothing is taken.
  virtual void DropChoice() = 0;
  // What the present choice gives, drawn into the picture.
  virtual void DrawResult() = 0;
  virtual void ShowChoice(bool repaint) = 0;

  static constexpr int kTextFont = 6;  // 12 pixels
  static constexpr COLORREF kWhite = 0x2FFFFFF;

  ktCWindow* owner_;
  NRXCGame& game_;
  std::unique_ptr<ktCBitmap> picture_;
  std::unique_ptr<ktCBitmap> clean_;

 private:
  int width_, height_;
  uint8_t savedMapInput_;
};
