/*
 * Captions and side names are drawn once into the background picture, and the eight combo boxes
 * are laid over it as real controls. Nothing touches the game while the dialog is open: OnCommand
 * reads the boxes back on OK and writes each side's controller, then End stores 1 as the result.
 * Cancel, closing or a right click ends with 0 and leaves the sides as they were. Without a game
 * the dialog opens with no controls in it.
 */
#include "game/windows/change_player_dialog.h"

#include <cstring>
#include <string>

#include "classlib/app.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"
#include "game/state/sides/side.h"
#include "game/windows/side_info_window.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

constexpr const char* kPlacementName = "ChangePlayer";

}  // namespace

NRXCChangePlayerDialog::NRXCChangePlayerDialog(ktCWindow* parentWindow, int modelessFlag)
    : NRXCDialog(kTemplate, parentWindow, modelessFlag), game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  picture_ = info_page::LoadPicturePart("changeplayer.bmp", RECT{0, 0, kClientWidth, kClientHeight});
}

NRXCChangePlayerDialog::~NRXCChangePlayerDialog() {
  if (picture_) DeleteObject(picture_);
}

int NRXCChangePlayerDialog::OnInitDialog() {
  HWND owner = parent ? parent->GetHandle() : nullptr;
  info_page::CentreOnOwner(handle, owner, kClientWidth, kClientHeight);
  if (!game_) return 1;
  if (picture_) {
    // The text goes into the bitmap itself, so later painting needs only the picture. The old font
    // and bitmap are selected back before the DC is deleted, which leaves picture_ free for other
    // DCs.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture_);
    HGDIOBJ oldFont = SelectObject(dc, game_->GetFont(kPageFont14));
    SetBkMode(dc, TRANSPARENT);
    static const char* const kLabels[3] = {"国      色", "陣  営  名", "参  戦  者"};
    static const int kY[3] = {6, 29, 50};
    for (int block = 0; block < 2; ++block)
      for (int k = 0; k < 3; ++k)
        info_page::Text(dc, RECT{4, kY[k] + 69 * block, 104, kY[k] + 69 * block + 14}, kLabels[k], 0x2000000, true);
    for (int s = 0; s < 8; ++s) {
      const NRXCSide* side = game_->GetSide(s);
      if (!side->controller) continue;
      // Four sides to a row, the second row 69 pixels lower: side 5 gives y = 27 + 69 * 1 = 96.
      const int x = SideColumnX(s), y = 27 + 69 * (s / 4);
      // strnlen bounds the name to its array, so a name that fills it with no terminator is still
      // read correctly.
      info_page::Text(dc, RECT{x, y, x + 122, y + 14}, std::string(side->name, strnlen(side->name, sizeof side->name)).c_str(),
                      kPageWhite, true);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  HFONT font12 = game_->GetFont(kPageFont12), font14 = game_->GetFont(kPageFont14);
  for (int s = 0; s < 8; ++s) {
    const NRXCSide* side = game_->GetSide(s);
    HWND box = MakeDialogControl(handle, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                                 SideColumnX(s), 46 + 69 * (s / 4), 122, 64, kFirstSide + s, font12);
    if (!side->controller) {
      SendMessageA(box, CB_ADDSTRING, 0, LPARAM("不参戦"));
      SendMessageA(box, CB_SETCURSEL, 0, 0);
      EnableWindow(box, FALSE);
    } else if (side->inPlay != 1) {
      SendMessageA(box, CB_ADDSTRING, 0, LPARAM("滅亡"));
      SendMessageA(box, CB_SETCURSEL, 0, 0);
      EnableWindow(box, FALSE);
    } else {
      SendMessageA(box, CB_ADDSTRING, 0, LPARAM("USER"));
      SendMessageA(box, CB_ADDSTRING, 0, LPARAM("COMP"));
      // The entry order is a contract with OnCommand: index 0 is controller 1, index 1 is
      // controller 2. Any other non-zero controller is also shown as "COMP".
      SendMessageA(box, CB_SETCURSEL, side->controller == 1 ? 0 : 1, 0);
    }
  }
  MakeDialogControl(handle, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 398, 140, 96, 24, kOk, font14);
  MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 504, 140, 96, 24, kCancel, font14);
  info_page::PlaceInWorkArea(*this, kPlacementName);
  return 1;
}

void NRXCChangePlayerDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCChangePlayerDialog::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case kOk:
    case IDOK:
      if (game_)
        for (int s = 0; s < 8; ++s) {
          NRXCSide* side = game_->GetSide(s);
          // The same test as in OnInitDialog. A disabled box also has index 0 selected, so without
          // this skip a destroyed side would become controller 1.
          if (!side->controller || side->inPlay != 1) continue;
          const int selected = int(SendDlgItemMessageA(handle, kFirstSide + s, CB_GETCURSEL, 0, 0));
          // With no selection CB_GETCURSEL gives -1, neither line applies and the controller stays
          // unchanged.
          if (selected == 0) side->controller = 1;
          if (selected == 1) side->controller = 2;
        }
      End(1);
      return 1;
    case kCancel:
    case IDCANCEL: End(0); return 1;
    default: return 0;
  }
}

int NRXCChangePlayerDialog::OnMessage(ktCMessage* msg) {
  // A negative answer means the helper left the message alone; zero or more is returned as the
  // final answer.
  if (const int answered =
          info_page::AnswerPictureMessage(handle, msg, picture_, RECT{0, 0, kClientWidth, kClientHeight});
      answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_DESTROY: SavePlacement(kPlacementName); return 0;
    case WM_CLOSE:
    case WM_RBUTTONDOWN: End(0); return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default: return 0;
  }
}
