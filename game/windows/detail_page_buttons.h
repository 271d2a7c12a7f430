// The picture buttons of the troop and weapon detail windows: navigation,
// close, other form, the page pairs and the four pack buttons, by id from
// 1000, with the held-down state of a page pair and the pack row.
#pragma once
#include <functional>
#include <initializer_list>

#include "windows.h"

class ktCWindow;
struct ktCMessage;
class NRXCImageButton;
struct NRXCWeapon;

class NRXCDetailPageButtons {
 public:
  static constexpr int kFirstId = 1000;
  static constexpr int kCapacity = 14;
  // A button of the table: its id, its strip (80, 56 or 72 pixels wide), its
  // cell in the strip and its place in the window.
  struct Def {
    int id, kind, cell, x, y;
  };

  // Creates the buttons of the table and the four pack buttons (ids pack0 to
  // pack0 + 3, at (460 + 64i, 432)) in `window`.
  void Create(ktCWindow* window, std::initializer_list<Def> defs, int pack0);
  NRXCImageButton* Get(int id) const;
  // Holds `pressed` down and lets `released` up, repainting both at once.
  void Hold(int pressed, int released);
  void Show(int id, bool on);
  // Pack `pack` held down; each pack button shown when the weapon has that
  // pack (update: repainted at once, else only invalidated).
  void ShowPacks(int pack, const NRXCWeapon* weapon, bool update);
  // The pack button `id` held down, the others let up, all repainted.
  void HoldPack(int id);
  // Destroys the buttons before their window goes: they still read it.
  void DestroyAll();

 private:
  NRXCImageButton* buttons_[kCapacity] = {};
  int pack0_ = 0;
};

// What both detail windows answer alike: their page shown as its part
// `shown`, WM_MOVING kept reachable, the close box and a right click through
// `close`; when the window goes, its placement saved under `placement` and
// its buttons destroyed first (answered 0, the library's handling follows).
// The window procedure's answer, or -1 for any other message.
int AnswerDetailWindowMessage(ktCWindow& window, ktCMessage* msg, HBITMAP page, const RECT& shown,
                              const char* placement, NRXCDetailPageButtons& buttons, const std::function<void()>& close);
