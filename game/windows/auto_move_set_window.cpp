/*
 * Turns the state of the map's way-point entry into enabled and lit buttons, and turns button
 * presses into messages posted to the main window. The constructor builds the panel complete and
 * visible. Afterwards the main window stores the entry state with SetEntryState and sends a
 * message that makes the panel apply it. Text is painted into canvas_, from which WM_PAINT and
 * WM_ERASEBKGND copy, while clean_ stays unpainted to wipe old text.
 */
#include "game/windows/auto_move_set_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/state/game.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels

}  // namespace

NRXCAutoMoveSetWindow::NRXCAutoMoveSetWindow(ktCWindow* parentWindow, NRXCGame* game)
    : ktCWindow(kClassName, parentWindow, 0), game_(game) {
  // Without a game argument the application's data object is used. If that is no NRXCGame either,
  // game_ stays null, which the methods below test for.
  if (!game_) game_ = dynamic_cast<NRXCGame*>(theApp.dataObject);
  heapOwned = 1;
  canvas_ = LoadPlayPicture("automove.bmp");
  clean_ = LoadPlayPicture("automove.bmp");
  style = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  exStyle = WS_EX_TOOLWINDOW;
  title = "オート移動";
  windowClass.hbrBackground = nullptr;
  x = 216, y = 0, width = kWidth, height = kHeight;
  // Everything after this needs the window handle, so a failed creation leaves an object without
  // window or buttons.
  if (!ktCWindow::Create()) return;
  RestorePlacement(kClassName, 0, 0);
  // Sets the outer size again after the placement is restored, so that the client area fits the
  // picture; the position is kept.
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  SetWindowPos(handle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER);
  Draw();
  auto own = [](ktCWindow* b) { b->heapOwned = 1; };
  own(new NRXCAutoMoveSubButton(this, 0, kStartId, 12, 12));
  own(new NRXCAutoMoveSubButton(this, 1, kNextId, 12, 38));
  own(new NRXCAutoMoveSubButton(this, 2, kSetId, 12, 64));
  own(new NRXCAutoMoveSubButton(this, 3, kRunAllId, 96, 64));
  own(new NRXCAutoMoveSubButton(this, 4, kEndId, 196, 64));
  Enable(kEndId, false);
  SetIdleStates();
  SetRunAllState();
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  UpdateWindow(handle);
}

NRXCAutoMoveSetWindow::~NRXCAutoMoveSetWindow() = default;

HBITMAP NRXCAutoMoveSetWindow::Canvas() const { return canvas_ ? canvas_->Handle() : nullptr; }

bool NRXCAutoMoveSetWindow::OpenForInput() const {
  return game_ && game_->Progress().phase == nrxc::kPhaseAction && game_->humanWaiting.load() != 0;
}

void NRXCAutoMoveSetWindow::Enable(int id, bool on) { EnableDialogItem(handle, id, on); }

void NRXCAutoMoveSetWindow::Light(int id, bool on) { LatchDialogButton(handle, id, on); }

void NRXCAutoMoveSetWindow::SetIdleStates() {
  Enable(kStartId, OpenForInput() && !entry_.commandEntering);
  Enable(kNextId, false);
  Enable(kSetId, false);
  Enable(kEndId, false);
  for (int id : {kStartId, kNextId, kSetId, kEndId}) Light(id, false);
}

// Leaves out whether the player's phase is waiting; OnCommand tests that when the button is
// pressed.
void NRXCAutoMoveSetWindow::SetRunAllState() {
  Enable(kRunAllId, game_ && game_->Progress().phase == nrxc::kPhaseAction && game_->HasAutoMoveTroop() &&
                        !entry_.commandEntering && entry_.stage < 0);
}

// Stage 0 lights the start button and opens the next step only with a troop selected. A later
// stage lights the next button and opens setting the orders. The end button works in both.
void NRXCAutoMoveSetWindow::SetStatesByEntry() {
  if (entry_.stage < 0) {
    SetIdleStates();
  } else if (entry_.stage == 0) {
    Enable(kStartId, false);
    Light(kStartId, true);
    Enable(kNextId, game_ && game_->SelectedTroopCount() > 0);
    Light(kNextId, false);
    Enable(kSetId, false);
    Enable(kEndId, true);
  } else {
    Enable(kStartId, false);
    Light(kStartId, false);
    Enable(kNextId, false);
    Light(kNextId, true);
    Enable(kSetId, true);
    Enable(kEndId, true);
  }
  SetRunAllState();
}

void NRXCAutoMoveSetWindow::Draw() {
  if (!canvas_ || !game_) return;
  NRXCPictureDC dc(canvas_->Handle());
  if (!dc) return;
  const HBITMAP clean = clean_ ? clean_->Handle() : nullptr;
  DrawPicturePiece(dc.dc(), 0, 0, clean, 0, 0, kWidth, kHeight);
  RECT box{88, 16, 282, 30};
  FillRect(dc.dc(), &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HFONT font = game_->GetFont(kTextFont);
  const int count = game_->SelectedTroopCount();
  const int side = game_->Progress().currentSide;
  // Only the first selected troop is named; the number below tells how many there are. A side
  // beyond the normal ones gets no name.
  if (count > 0 && side < nrxc::kSideCount) {
    const int index = game_->GetSelectedTroop(0);
    if (index >= 0 && index < nrxc::kTroopSlots) {
      const NRXCTroop* t = game_->Troops().GetTroop(side, index);
      const std::string name(t->name, strnlen(t->name, sizeof t->name));
      DrawPlayText(dc.dc(), RECT{89, 17, 281, 29}, name.c_str(), RGB(255, 255, 255), font, DT_LEFT);
    }
  }
  DrawPicturePiece(dc.dc(), 239, 38, clean, 239, 38, 18, 12);
  char text[16];
  std::snprintf(text, sizeof text, "%3d", count);
  DrawPlayText(dc.dc(), RECT{239, 38, 257, 50}, text, RGB(255, 255, 255), font, DT_LEFT);
  // Only the name and number fields change between drawings, so just these two are repainted.
  if (handle) {
    InvalidateRect(handle, &box, FALSE);
    RECT n{239, 38, 257, 50};
    InvalidateRect(handle, &n, FALSE);
  }
}

int NRXCAutoMoveSetWindow::OnMessage(ktCMessage* msg) {
  HWND main = parent ? parent->GetHandle() : nullptr;
  switch (msg->message) {
    case WM_PAINT:
      return PaintPicturePiece(handle, Canvas(), 0, 0) ? 1 : 0;
    case WM_ERASEBKGND:
      if (!EraseWithPicturePiece(handle, reinterpret_cast<HDC>(msg->wParam), Canvas(), 0, 0)) return 0;
      msg->result = 1;
      return 1;
    // The panel does not destroy itself; it asks the main window to toggle it and answers the
    // message to stop the default closing.
    case WM_CLOSE:
      if (main) PostMessageA(main, kMsgToggle, 0, 0);
      return 1;
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_DESTROY:
      // The placement has to be saved while the window still exists.
      SavePlacement(kClassName);
      // The object goes with this message; its buttons, which point back
      // to it, go first.
      for (int id : {kStartId, kNextId, kSetId, kEndId, kRunAllId})
        if (HWND b = GetDlgItem(handle, id)) DestroyWindow(b);
      return 0;
    // Applies the stored entry state, so SetEntryState has to come before this message.
    case kMsgRefresh:
      SetStatesByEntry();
      Draw();
      UpdateWindow(handle);
      return 1;
    // Opens the next step without consulting the entry stage.
    case kMsgTroopChosen:
      Enable(kNextId, true);
      Draw();
      UpdateWindow(handle);
      return 1;
    case kMsgIdle:
      SetIdleStates();
      SetRunAllState();
      return 1;
    case kMsgProductionPhase:
      for (int id : {kStartId, kNextId, kSetId, kEndId, kRunAllId}) Enable(id, false);
      Light(kStartId, false);
      Light(kNextId, false);
      return 1;
    default:
      return 0;
  }
}

int NRXCAutoMoveSetWindow::OnCommand(ktCMessage*, int id, int) {
  HWND main = parent ? parent->GetHandle() : nullptr;
  if (!main) return 0;
  switch (id) {
    case kStartId:
      // Tested again at the press, because the phase may have moved on since the button was
      // enabled.
      if (OpenForInput()) PostMessageA(main, kMsgStartEntry, 0, 0);
      return 1;
    case kNextId:
      PostMessageA(main, kMsgToDestination, 0, 0);
      return 1;
    case kSetId:
      PostMessageA(main, kMsgSetOrders, 0, 0);
      return 1;
    case kRunAllId:
      if (!OpenForInput()) return 1;
      PostMessageA(main, kMsgRunAll, 0, 0);
      // The request is only posted, so the button goes off at once to keep a second press from
      // queuing another run.
      Enable(kRunAllId, false);
      return 1;
    case kEndId:
      PostMessageA(main, kMsgEndEntry, 0, 0);
      return 1;
    default:
      return 0;
  }
}
