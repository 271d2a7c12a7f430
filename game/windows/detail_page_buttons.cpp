/*
 * Keeps a detail window's picture buttons in a table indexed by id minus 1000, through which the
 * other methods find them. Create fills the table and notes the first pack id, on which ShowPacks
 * and HoldPack depend. A button's look follows its latched flag, so each change of the flag is
 * followed by an invalidation. AnswerDetailWindowMessage empties the table when the window is
 * destroyed.
 */
#include "game/windows/detail_page_buttons.h"

#include "classlib/window.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/windows/weapon_capability_pages.h"
#include "game/state/master/weapon.h"

// The kind selects the button class by strip width; an unknown kind leaves a null entry, which the
// other methods skip.
void NRXCDetailPageButtons::Create(ktCWindow* window, std::initializer_list<Def> defs, int pack0) {
  pack0_ = pack0;
  for (const Def& d : defs) {
    NRXCImageButton* b = nullptr;
    if (d.kind == 80) b = new NRXCInfoButton80(window, d.cell, d.id, d.x, d.y);
    if (d.kind == 56) b = new NRXCInfoButton56(window, d.cell, d.id, d.x, d.y);
    if (d.kind == 72) b = new NRXCInfoButton72(window, d.cell, d.id, d.x, d.y);
    if (d.id >= kFirstId && d.id < kFirstId + kCapacity) buttons_[d.id - kFirstId] = b;
  }
  // The four pack buttons stand 64 pixels apart, at x 460, 524, 588 and 652.
  for (int i = 0; i < 4; ++i)
    if (pack0 + i >= kFirstId && pack0 + i < kFirstId + kCapacity)
      buttons_[pack0 + i - kFirstId] = new NRXCInfoButton48(window, i, pack0 + i, 460 + 64 * i, 432);
}

NRXCImageButton* NRXCDetailPageButtons::Get(int id) const {
  return id >= kFirstId && id < kFirstId + kCapacity ? buttons_[id - kFirstId] : nullptr;
}

void NRXCDetailPageButtons::Hold(int pressed, int released) {
  for (int id : {pressed, released}) {
    NRXCImageButton* b = Get(id);
    if (!b) continue;
    // If both ids are the same, the button ends up held down.
    b->latched = id == pressed ? 1 : 0;
    if (b->GetHandle()) InvalidateRect(b->GetHandle(), nullptr, FALSE), UpdateWindow(b->GetHandle());
  }
}

void NRXCDetailPageButtons::Show(int id, bool on) {
  if (NRXCImageButton* b = Get(id); b && b->GetHandle()) ShowWindow(b->GetHandle(), on ? SW_SHOW : SW_HIDE);
}

// A null weapon hides all four buttons, and a pack outside 0 to 3 leaves none latched.
void NRXCDetailPageButtons::ShowPacks(int pack, const NRXCWeapon* weapon, bool update) {
  for (int i = 0; i < 4; ++i) {
    NRXCImageButton* b = Get(pack0_ + i);
    if (!b || !b->GetHandle()) continue;
    b->latched = i == pack ? 1 : 0;
    ShowWindow(b->GetHandle(), weapon && weapon->HasPack(i) ? SW_SHOW : SW_HIDE);
    InvalidateRect(b->GetHandle(), nullptr, FALSE);
    if (update) UpdateWindow(b->GetHandle());
  }
}

void NRXCDetailPageButtons::HoldPack(int id) {
  for (int i = 0; i < 4; ++i)
    if (NRXCImageButton* b = Get(pack0_ + i)) {
      b->latched = pack0_ + i == id ? 1 : 0;
      if (b->GetHandle()) InvalidateRect(b->GetHandle(), nullptr, FALSE), UpdateWindow(b->GetHandle());
    }
}

void NRXCDetailPageButtons::DestroyAll() {
  for (NRXCImageButton*& b : buttons_) {
    if (b && b->GetHandle()) DestroyWindow(b->GetHandle());
    b = nullptr;
  }
}

int AnswerDetailWindowMessage(ktCWindow& window, ktCMessage* msg, HBITMAP page, const RECT& shown,
                              const char* placement, NRXCDetailPageButtons& buttons, const std::function<void()>& close) {
  // Picture messages are settled first; only a negative answer lets the switch below see the
  // message.
  if (const int answered = info_page::AnswerPictureMessage(window.GetHandle(), msg, page, shown); answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_DESTROY:
      window.SavePlacement(placement);
      // The buttons go first: they still read the window object while they go.
      buttons.DestroyAll();
      return 0;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      close();
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default:
      return -1;
  }
}
