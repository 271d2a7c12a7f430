// The question whether a stored my troop is overwritten by the same troop
// of the running game: the troop's card (left, in its side's colour) beside
// the stored record's (right), over "merge.bmp".
#pragma once
#include <memory>

#include "classlib/modal_dialog.h"
#include "game/editors/my_troop_lists.h"

class ktCBitmap;

class NRXCMyTroopOverwriteDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 118;
  static constexpr int kWidth = 438, kHeight = 127;
  static constexpr int kOverwriteId = 1021, kKeepId = 1020;

  // The candidate troop and the slot of its stored twin.
  NRXCMyTroopOverwriteDialog(ktCWindow* parent, const NRXCMyTroopLists& lists, const NRXCMyTroopEntry& candidate,
                             int slot);
  ~NRXCMyTroopOverwriteDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  HBITMAP Canvas() const;

 private:
  void DrawCards(HDC dc);
  void End(int value);

  const NRXCMyTroopLists& lists_;
  NRXCMyTroopEntry candidate_;
  NRXCMyTroopEntry stored_;
  ktCWindow* owner_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> badges_;
  bool categoryHeld_ = false;
};
