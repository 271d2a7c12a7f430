// The choice of a weapon's armament pack: the packs side by side with the
// weapon's armament table, for a new troop, a production order or the arms
// exchange of a troop. It only reads the game; the opener applies the pack.
#pragma once
#include <memory>
#include <string>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;
struct NRXCWeapon;

class NRXCArmChangeWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 115;
  static constexpr int kWidth = 632;
  static constexpr int kHeight = 464;
  static constexpr int kConfirmId = 1001;
  static constexpr int kCancelId = 1002;
  static constexpr int kFirstPackId = 1004;
  static constexpr const char* kPlacementName = "ArmChange";

  // side -1: index is a weapon id (an order without a troop). initialPack
  // -1: the troop's pack, or the weapon's default pack.
  NRXCArmChangeWindow(ktCWindow* parent, NRXCGame& game, int side, int index, int initialPack);
  ~NRXCArmChangeWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int SelectedPack() const { return selected_; }
  int InitialPack() const { return initial_; }
  HBITMAP Picture() const;
  // The window's title for the phase (production phase: the first choice).
  static std::string Title(const NRXCGame& game, int side, int index);

 private:
  const NRXCWeapon* Weapon() const;
  void Draw();
  void LatchSelected();
  void End(int value);

  ktCWindow* owner_;
  NRXCGame& game_;
  std::unique_ptr<ktCBitmap> picture_;
  int side_;
  int index_;
  int selected_ = 0;
  int initial_;
  uint8_t savedMapInput_;
  bool buttonsHeld_ = false;
};
