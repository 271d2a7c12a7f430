// The my-troop window's two owner-drawn lists: rows of 18 pixels drawn by
// the window over its own picture, so the lists look transparent; they
// repaint whole whenever they scroll.
#pragma once
#include "classlib/control.h"

class NRXCMyTroopWindow;

class NRXCMyTroopListBox : public ktCControl {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kRowWidth = 308;
  static constexpr int kRows = 20;

  NRXCMyTroopListBox(NRXCMyTroopWindow& window, int id, bool candidates, int x, int y);
  void OnDrawItem(DRAWITEMSTRUCT* item) override;
  int OnMessage(ktCMessage* msg) override;

  bool Candidates() const { return candidates_; }
  // The top row last painted, for repainting while the mouse drags.
  int lastTop = 0;

 private:
  NRXCMyTroopWindow& window_;
  bool candidates_;
};

// List 1000: the running game's troops that can be registered.
class NRXCMyTroopCandidateListBox : public NRXCMyTroopListBox {
 public:
  NRXCMyTroopCandidateListBox(NRXCMyTroopWindow& window, int x, int y);
};

// List 1001: the stored my troops.
class NRXCMyTroopStoredListBox : public NRXCMyTroopListBox {
 public:
  NRXCMyTroopStoredListBox(NRXCMyTroopWindow& window, int x, int y);
};
