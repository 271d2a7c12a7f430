// The message side of the map window: paint, scroll bars, wheel, arrow keys
// and right-button dragging, its requests, the start and end of a game's
// view, day and night, resizing and the info-panel layout.
#include <algorithm>

#include "classlib/direct_draw.h"
#include "classlib/event.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"

namespace {

using namespace nrxc;

// Turns window messages and the game's posted requests into changes of the view, and input into
// calls on the map input. Moves of the view share one path: set a new origin, bring it and the
// scroll bars into range, redraw into the back buffer, then copy that to the window. The boolean
// passed to the redraw and copy calls says whether the caller already holds the lock. User
// scrolling and dragging work while inputEnabled is set, which StartGameView does last and
// EndGameView undoes. Requests that another thread may wait for signal an event once their work is
// done.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
// A packed hex has its column in the low word and its row in the high word: 0x0005000A is column
// 10, row 5. Both come out unsigned, so 0xFFFF stays 65535, the value AnimateExchange takes for no
// hex.
int ColOf(WPARAM packed) { return int(packed & 0xFFFF); }
int RowOf(WPARAM packed) { return int((packed >> 16) & 0xFFFF); }

}  // namespace

// ---- Origin and scroll bars ----

void NRXCMapWindow::UpdateScrollBars() {
  // Callers may set an origin outside the map and rely on this method to correct it. It changes
  // the origin as well as the bars, so it has to run before the redraw.
  if (!game_ || !viewport_ || !handle) return;
  int cols, rows;
  VisibleHexCounts(&cols, &rows);
  auto axis = [&](int size, int visible, int origin) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    if (size < visible) {
      // A map smaller than the view is centred by a negative origin: 10 hexes in a view of 15 give
      // -2. The range 0 to 1 with a page of 2 leaves nothing to scroll, so the bar is shown
      // disabled.
      origin = -((visible - size) / 2);
      info.nMin = 0, info.nMax = 1, info.nPage = 2, info.nPos = 0;
    } else {
      // With 100 hexes and 20 visible the origin runs from 0 to 80, which is also the furthest
      // position Windows allows for nMax 99 and a page of 20.
      origin = Clamp(origin, 0, size - visible);
      info.nMin = 0, info.nMax = size - 1, info.nPage = UINT(std::max(visible, 0)), info.nPos = origin;
    }
    return std::pair<int, SCROLLINFO>(origin, info);
  };
  // Each axis is stored before the next is worked out, and the other coordinate is read afresh, so
  // the second SetOrigin keeps the corrected row.
  auto [row, vInfo] = axis(game_->Map().height, rows, OriginRow());
  SetOrigin(OriginCol(), row);
  SetScrollInfo(handle, SB_VERT, &vInfo, TRUE);
  auto [col, hInfo] = axis(game_->Map().width, cols, OriginCol());
  SetOrigin(col, OriginRow());
  SetScrollInfo(handle, SB_HORZ, &hInfo, TRUE);
}

// Works out the new position from the bar's own state, then moves the origin and the bar together.
// A page step is three quarters of the view, so 20 visible hexes move by 15 and some stay in
// sight.
void NRXCMapWindow::ScrollAxis(int bar, int code, int thumb) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(handle, bar, &info)) return;
  int pos = info.nPos;
  const int page = int(info.nPage);
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page * 3 / 4; break;
    case SB_PAGEDOWN: pos += page * 3 / 4; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    default: break;
  }
  pos = Clamp(pos, info.nMin, info.nMax - page + 1);
  // A bar of a map smaller than the view stays where it is.
  const int current = bar == SB_HORZ ? OriginCol() : OriginRow();
  // Without the first test a small map's bar position of 0 would replace its negative, centring
  // origin.
  if (info.nMax - info.nMin + 1 <= page || pos == current) return;
  if (bar == SB_HORZ)
    SetOrigin(pos, OriginRow());
  else
    SetOrigin(OriginCol(), pos);
  HideQuickPanel();
  // Just the position is written back; range and page stay as UpdateScrollBars set them.
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(handle, bar, &info, TRUE);
  RedrawAll(false);
  InvalidateMap(false);
}

// Moves the view by delta rows, negative upwards. It starts from the origin rather than the bar
// and does nothing when the end of the map is already reached.
void NRXCMapWindow::ScrollRowsBy(int delta) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(handle, SB_VERT, &info)) return;
  if (info.nMax - info.nMin + 1 <= int(info.nPage)) return;
  const int pos = Clamp(OriginRow() + delta, info.nMin, info.nMax - int(info.nPage) + 1);
  if (pos == OriginRow()) return;
  SetOrigin(OriginCol(), pos);
  HideQuickPanel();
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(handle, SB_VERT, &info, TRUE);
  RedrawAll(false);
  InvalidateMap(false);
}

void NRXCMapWindow::ScrollByKey(int key) {
  // Arrow keys are dropped until the view has started, while the game takes no map input and while
  // an attack runs.
  if (!inputEnabled || !game_ || !game_->mapInputFlag || game_->attackBusy) return;
  HideQuickPanel();
  Lock();
  const int bar = key == VK_LEFT || key == VK_RIGHT ? SB_HORZ : SB_VERT;
  // Whatever is not left or up counts as forward, so callers should pass arrow keys only.
  const int delta = key == VK_LEFT || key == VK_UP ? -1 : 1;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (GetScrollInfo(handle, bar, &info) && info.nMax - info.nMin + 1 > int(info.nPage)) {
    const int current = bar == SB_HORZ ? OriginCol() : OriginRow();
    const int pos = Clamp(current + delta, info.nMin, info.nMax - int(info.nPage) + 1);
    if (pos != current) {
      if (bar == SB_HORZ)
        SetOrigin(pos, OriginRow());
      else
        SetOrigin(OriginCol(), pos);
      info.fMask = SIF_POS;
      info.nPos = pos;
      SetScrollInfo(handle, bar, &info, TRUE);
      RedrawAll(true);
      InvalidateMap(true);
    }
  }
  Unlock();
}

void NRXCMapWindow::ScrollToPacked(uint32_t packed) {
  HideQuickPanel();
  Lock();
  // The packed hex becomes the top left of the view, not its centre, as far as the map's edges
  // allow.
  SetOrigin(int(packed & 0xFFFF), int(packed >> 16));
  UpdateScrollBars();
  // Keeps WM_PAINT and WM_ERASEBKGND from copying the back buffer while it is half redrawn.
  paintEnabled = 0;
  RedrawAll(true);
  InvalidateMap(true);
  paintEnabled = 1;
  Unlock();
}

void NRXCMapWindow::CentreOn(int col, int row, bool lockHeld) {
  HideQuickPanel();
  if (!lockHeld) Lock();
  int cols, rows;
  VisibleHexCounts(&cols, &rows);
  // With 20 columns and 15 rows visible, hex (50, 40) gives origin (40, 33). Near an edge the next
  // call pulls the origin back onto the map, so the hex is then off centre.
  SetOrigin(col - cols / 2, row - rows / 2);
  UpdateScrollBars();
  paintEnabled = 0;
  RedrawAll(true);
  InvalidateMap(true);
  paintEnabled = 1;
  if (!lockHeld) Unlock();
}

// Passes false, so the lock is taken inside CentreOn and need not be held by the caller.
void NRXCMapWindow::CentreOnLocked(int col, int row) { CentreOn(col, row, false); }

// ---- Dragging with the right button ----

void NRXCMapWindow::StartDrag(int x, int y) {
  // Timer 2 brings up the quick panel, which must not appear during a drag.
  KillTimer(handle, 2);
  dragging = 1;
  dragOriginCol = OriginCol();
  dragOriginRow = OriginRow();
  dragStartX = x;
  dragStartY = y;
  savedCursor = GetCursor();
  SetCursor(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1000)));
  // With the capture, moves and the button's release still arrive when the mouse leaves the
  // window.
  SetCapture(handle);
}

void NRXCMapWindow::DragTo(int x, int y) {
  if (game_->actionBusy) return;
  const int c = CellSize();
  int cols, rows;
  VisibleHexCounts(&cols, &rows);
  // Measured from where the drag began, not from the last move, so rounding does not add up. At
  // cell 32 a column takes 32 pixels and a row 24: dragging 70 right and 50 up moves the origin 2
  // columns left and 2 rows down.
  const int col = Clamp(dragOriginCol - (x - dragStartX) / c, 0, std::max(game_->Map().width - cols, 0));
  const int row = Clamp(dragOriginRow - (y - dragStartY) / (3 * c / 4), 0, std::max(game_->Map().height - rows, 0));
  HideQuickPanel();
  if (col == OriginCol() && row == OriginRow()) return;
  Lock();
  MarkAllDirty();
  SetOrigin(col, row);
  UpdateScrollBars();
  RedrawAll(true);
  InvalidateMap(true);
  Unlock();
}

// May be called when no drag is running; the test keeps it from releasing a capture or cursor it
// did not set.
void NRXCMapWindow::EndDrag() {
  if (!dragging) return;
  ReleaseCapture();
  dragging = 0;
  if (savedCursor) SetCursor(savedCursor);
}

// ---- Game view ----

void NRXCMapWindow::StartGameView() {
  dragging = 0;
  input_->Reset();
  Lock();
  TileBackgroundIfPending();
  // The 0 loads the terrain without drawing it, as the unit pictures and the origin are not in
  // place yet.
  ReloadTerrainForNight(0);
  LoadUnitBitmaps();
  Unlock();
  if (game_) {
    SetOrigin(game_->viewCol, game_->viewRow);
    if (viewport_) viewport_->SetBackgroundImage(game_->BackgroundImage());
  }
  // No drawn origin or cell size matches -1, so RedrawAll cannot reuse a picture left from before
  // this game.
  drawnOriginCol = drawnOriginRow = drawnCellSize = -1;
  MarkAllDirty();
  UpdateScrollBars();
  RedrawBackgroundLocked();
  RedrawAll(false);
  InvalidateMap(false);
  // Set after the first full picture is shown, so input cannot scroll a view that is still being
  // built.
  inputEnabled = 1;
  if (game_) game_->SignalMapReady(0);
}

// Covers the map with background tiles and stops scrolling, dragging and clicks. Surfaces stay
// loaded.
void NRXCMapWindow::EndGameView() {
  Lock();
  TileBackground();
  Unlock();
  UpdateScrollBars();
  InvalidateMap(false);
  inputEnabled = 0;
}

void NRXCMapWindow::ApplyNightSetting(int flag) {
  if (!game_ || !viewport_) return;
  const int night = game_->environment.stageNight && game_->IsNightTurn() ? 1 : 0;
  // Posted rather than called, so the sheets are reloaded later on the window's own thread, under
  // the lock taken by that message's handler.
  if (night != viewport_->night) PostMessageA(handle, kMapNightReload, WPARAM(flag), 0);
}

// Works out night again from the game's present state. A flag of 1 also redraws the whole map;
// other values leave that to the caller.
void NRXCMapWindow::ReloadTerrainForNight(int flag) {
  if (!game_) return;
  const int night = game_->environment.stageNight && game_->IsNightTurn() ? 1 : 0;
  LoadTerrainBitmaps(night, 0);
  if (flag == 1) {
    MarkAllDirty();
    RedrawAndPresent();
  }
}

// Takes the size of the parent's client area. With width 1000, a fixed panel of 200 and
// frameExtraW 20, the window becomes 800 wide and its client area 780, limited by the size the
// surface manager reports.
void NRXCMapWindow::Resize(int width, int height) {
  if (!surfaces_) return;
  const int panel = game_ && game_->environment.fixedInfoPanel ? game_->GetInfoPanelWidth() : 0;
  MoveScreen();
  int screen[2] = {0, 0};
  surfaces_->GetScreenSize(0, screen);
  clientRect = RECT{0, 0, std::clamp(width - frameExtraW - panel, 0, screen[0]),
                    std::clamp(height - frameExtraH, 0, screen[1])};
  surfaces_->ResizeScreen(clientRect.right, clientRect.bottom);
  SetWindowPos(handle, nullptr, 0, 0, std::max(width - panel, 1), std::max(height, 1),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The viewport gets the new rectangle before the scroll bars and the redraw below use it.
  if (viewport_) viewport_->clientRect = clientRect;
  if (inputEnabled) {
    RedrawBackgroundLocked();
    const int col = OriginCol(), row = OriginRow();
    UpdateScrollBars();
    // A larger view can push the origin back: 100 columns at origin 80 with 30 now visible move to
    // 70. The old picture no longer fits, so every hex is redrawn.
    if (col != OriginCol() || row != OriginRow()) MarkAllDirty();
    RedrawAll(false);
  }
  HideQuickPanel();
  InvalidateMap(false);
}

void NRXCMapWindow::MoveScreen() {
  if (!surfaces_) return;
  POINT origin{0, 0};
  // The surface manager works in screen coordinates, so it has to be told again whenever the
  // window's client corner moves.
  ClientToScreen(handle, &origin);
  surfaces_->MoveScreen(origin.x, origin.y);
  InvalidateMap(false);
}

void NRXCMapWindow::ApplyPanelLayout() {
  if (!game_ || !handle) return;
  LONG ex = GetWindowLongA(handle, GWL_EXSTYLE);
  int left = 0;
  // The scroll bar goes on the side away from the info panel. A panel that is not fixed takes no
  // room, so the map then starts at 0.
  if (game_->environment.leftInfoPanel) {
    ex &= ~LONG(WS_EX_LEFTSCROLLBAR);
    left = game_->environment.fixedInfoPanel ? game_->GetInfoPanelWidth() : 0;
  } else {
    ex |= WS_EX_LEFTSCROLLBAR;
  }
  SetWindowLongA(handle, GWL_EXSTYLE, ex);
  // SWP_FRAMECHANGED makes Windows apply the changed style. The window is placed here because
  // Resize keeps the position and changes the size alone.
  SetWindowPos(handle, nullptr, left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RECT parentRect{};
  if (parent && parent->handle && GetClientRect(parent->handle, &parentRect)) Resize(parentRect.right, parentRect.bottom);
}

// ---- Messages ----

int NRXCMapWindow::OnCommand(ktCMessage*, int id, int) { return game_ && input_->OnCommand(UINT(id)) ? 1 : 0; }

// Returns 1 for messages settled here, with any answer in msg->result. Some return 0 although work
// was done, such as WM_DESTROY and WM_WINDOWPOSCHANGING.
int NRXCMapWindow::OnMessage(ktCMessage* msg) {
  UINT message = msg->message;
  WPARAM wParam = msg->wParam;
  // This message carries its wheel distance in the low word. Shifting it up gives the layout of
  // WM_MOUSEWHEEL, so 120 becomes 0x00780000 and both share one case; 0 means no such message is
  // known.
  if (wheelMessage && message == wheelMessage) {
    message = WM_MOUSEWHEEL;
    wParam = WPARAM(uint32_t(wParam) << 16);
  }
  switch (message) {
    case WM_DESTROY:
      input_->Reset();
      if (keyboardHook_) UnhookWindowsHookEx(keyboardHook_), keyboardHook_ = nullptr;
      KillTimer(handle, 2);
      return 0;
    case WM_PAINT: {
      if (!surfaces_) return 0;
      PAINTSTRUCT ps;
      // The pair draws nothing but marks the window as painted; without it Windows would keep
      // sending WM_PAINT. BeginPaint may send WM_ERASEBKGND, which copies the map itself and sets
      // skipNextPaint to avoid a second copy.
      BeginPaint(handle, &ps);
      EndPaint(handle, &ps);
      if (skipNextPaint)
        skipNextPaint = 0;
      else if (paintEnabled)
        InvalidateMap(false);
      return 1;
    }
    case WM_ERASEBKGND:
      if (!surfaces_ || !paintEnabled) return 0;
      InvalidateMap(false);
      msg->result = 1;
      skipNextPaint = 1;
      return 1;
    case WM_WINDOWPOSCHANGING:
      // Keeps the map beneath its sibling windows whenever its place in the order would change.
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(msg->lParam)) pos->hwndInsertAfter = HWND_BOTTOM;
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (inputEnabled) ScrollAxis(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), int16_t(HIWORD(wParam)));
      return 1;
    case WM_MOUSEWHEEL:
      // One notch of 120 moves one row, upwards when turned forward. Distances below 120 divide to
      // 0 and are dropped.
      if (inputEnabled) ScrollRowsBy(-(int16_t(HIWORD(wParam)) / 120));
      return 1;
    case WM_MOUSEMOVE:
      if (game_ && !game_->environment.fixedInfoPanel) {
        // The strip that counts as the panel's edge is half a cell wide, 16 pixels at cell 32.
        // Coordinates are read as signed because the capture lets them go negative.
        const int x = int16_t(LOWORD(msg->lParam)), h = CellSize() / 2;
        host_.OnInfoPanelEdge(game_->environment.leftInfoPanel ? x < h : x >= clientRect.right - h);
      }
      if (inputEnabled && dragging) {
        // A release that never reached the window is noticed here, by a move without the button
        // down.
        if (wParam & MK_RBUTTON)
          DragTo(int16_t(LOWORD(msg->lParam)), int16_t(HIWORD(msg->lParam)));
        else
          EndDrag();
      } else {
        OnMouseMove(int16_t(LOWORD(msg->lParam)), int16_t(HIWORD(msg->lParam)));
      }
      return 1;
    case WM_TIMER:
      if (wParam == 2) {
        ShowQuickPanelNow();
        return 1;
      }
      if (wParam == 1 && game_) {
        input_->OnCommandWindowTimer();
        return 1;
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (inputEnabled) {
        EndDrag();
        if (game_) input_->OnLeftButtonDown(int16_t(LOWORD(msg->lParam)), int16_t(HIWORD(msg->lParam)));
      }
      return 1;
    case WM_RBUTTONDOWN:
      // A right click ends deploy mode first, then is offered to the map input, and starts a drag
      // only if neither used it.
      if (game_ && input_->deployMode) {
        input_->EndDeployMode(0);
        return 1;
      }
      if (inputEnabled && !dragging && game_ &&
          input_->OnRightButtonDown(int16_t(LOWORD(msg->lParam)), int16_t(HIWORD(msg->lParam)),
                                    (GetKeyState(VK_SHIFT) & 0x8000) != 0))
        return 1;
      if (inputEnabled && !dragging) StartDrag(int16_t(LOWORD(msg->lParam)), int16_t(HIWORD(msg->lParam)));
      return 1;
    case kMapUnitCommand:
      if (game_) input_->OnUnitCommand(int(wParam));
      return 1;
    case kMapEndAction:
      if (game_) input_->EndAction();
      return 1;
    case kMapStartMultiSelection:
      if (game_) input_->StartMultiSelection();
      return 1;
    case kMapApplyAutoMove:
      if (game_) input_->ApplyAutoMove(int(wParam), int(msg->lParam & 0xFFFF), int((msg->lParam >> 16) & 0xFFFF));
      return 1;
    case kMapCancelSelection:
      if (game_) input_->CancelSelection();
      return 1;
    case kMapBeginDeployMode:
      if (game_) input_->BeginDeployMode(int(wParam));
      return 1;
    case WM_RBUTTONUP:
      if (inputEnabled && dragging) EndDrag();
      return 1;
    case WM_EXITMENULOOP:
      // From here on AnyWeaponMenu is false, so the measure and draw cases below ignore menu items
      // that are not for an open weapon menu.
      for (auto& menu : weaponMenus) menu.reset();
      input_->debugMenu.reset();
      InvalidateMap(false);
      return 1;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(msg->lParam);
      if (!item || item->CtlType != ODT_MENU || !AnyWeaponMenu()) return 0;
      NRXCWeaponSlotMenu::MeasureItem(item);
      msg->result = TRUE;
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(msg->lParam);
      if (!item || item->CtlType != ODT_MENU || !AnyWeaponMenu() || !game_) return 0;
      NRXCWeaponSlotMenu::DrawItem(*game_, *item);
      msg->result = TRUE;
      return 1;
    }
    case kMapStartGameView:
      if (surfaces_) Guarded([&] { StartGameView(); });
      // The phase thread waits for the view; without surfaces there is
      // nothing to draw, and a failed start must not hold the game.
      if (game_) game_->SignalMapReady(0);
      return 1;
    case kMapRedraw:
      RedrawAndPresent();
      if (auto* e = reinterpret_cast<ktCEvent*>(wParam)) e->Signal(0);
      return 1;
    case kMapFlashCell:
      FlashCell(ColOf(wParam), RowOf(wParam));
      SetMapWaitEvent();
      return 1;
    case kMapScrollTo: ScrollToPacked(uint32_t(wParam)); return 1;
    case kMapFlashTroop: FlashTroop(int(wParam), int(msg->lParam)); return 1;
    case kMapBombing:
      AnimateBombing(ColOf(wParam), RowOf(wParam), int(msg->lParam & 0xFFFF), int((msg->lParam >> 16) & 0xFFFF));
      SetMapWaitEvent();
      return 1;
    case kMapExplosion:
      AnimateExplosion(ColOf(wParam), RowOf(wParam), int(msg->lParam & 0xFFFF), int((msg->lParam >> 16) & 0xFFFF));
      SetMapWaitEvent();
      return 1;
    case kMapExchange:
      AnimateExchange(ColOf(wParam), RowOf(wParam), ColOf(WPARAM(msg->lParam)), RowOf(WPARAM(msg->lParam)));
      SetMapWaitEvent();
      return 1;
    case kMapAreaBlast:
      AnimateAreaBlast(ColOf(wParam), RowOf(wParam));
      SetMapWaitEvent();
      return 1;
    case kMapLevelChange:
      // The record is read in place, so the sender must keep it alive until the event is
      // signalled. A null record still signals, or the sender would wait on.
      if (auto* record = reinterpret_cast<const NRXCLevelChange*>(wParam))
        AnimateLevelChange(*record, reinterpret_cast<ktCEvent*>(msg->lParam));
      else if (auto* e = reinterpret_cast<ktCEvent*>(msg->lParam))
        e->Signal(0);
      return 1;
    case kMapRedrawCell:
      RedrawCell(int(wParam), int(msg->lParam));
      SetMapWaitEvent();
      return 1;
    case kMapEndGameView: EndGameView(); return 1;
    case kMapCentreOn:
      CentreOnLocked(int(wParam), int(msg->lParam));
      SetMapWaitEvent();
      return 1;
    case kMapNightReload:
      // The lock keeps animations on another thread from drawing out of sheets that are being
      // replaced.
      Lock();
      Guarded([&] { ReloadTerrainForNight(int(wParam)); });
      Unlock();
      return 1;
    case kMapReloadEffects:
      Lock();
      Guarded([&] {
        LoadEcmBitmaps();
        LoadEffectBitmaps();
      });
      Unlock();
      return 1;
    case kMapReloadUnits:
      Lock();
      Guarded([&] { LoadUnitBitmaps(); });
      Unlock();
      return 1;
    case kMapReloadAll:
      if (surfaces_) {
        Lock();
        Guarded([&] {
          LoadEcmBitmaps();
          LoadUnitBitmaps();
          LoadEffectBitmaps();
        });
        Unlock();
      }
      return 1;
    case kMapPanelLayout: ApplyPanelLayout(); return 1;
    case kMapScrollKey: ScrollByKey(int(wParam)); return 1;
    case kMapPresent: InvalidateMap(false); return 1;
    default: return 0;
  }
}
