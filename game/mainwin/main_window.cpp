// The main window's life: construction, creation with its children, the
// close request, the teardown, and the ordinary window messages of the
// frame. The requests are in main_window_requests.cpp.
#include "game/mainwin/main_window.h"

#include <atomic>

#include "classlib/app.h"
#include "classlib/error.h"
#include "classlib/mci.h"
#include "classlib/sound_manager.h"
#include "game/controls/main_window_messages.h"
#include "game/liveclash/live_clash.h"
#include "game/mainwin/info_panel_window.h"
#include "game/mainwin/main_game_view.h"
#include "game/mainwin/map_window.h"
#include "game/setup/main_menu_window.h"
#include "game/state/game.h"
#include "game/windows/think_progress_window.h"
#include "resources/wargame_ids.h"

using namespace nrxc;

#ifndef WM_DISPLAYCHANGE
#define WM_DISPLAYCHANGE 0x007E
#endif

namespace {

// No WS_VISIBLE, so the window stays hidden until CreateChildWindows shows it; the sizing border
// and the minimize and maximize boxes come later from kFrameStyleBits.
constexpr DWORD kCreationStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFrameStyleBits = WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr UINT kMenuUnlockMs = 500;


RECT WorkArea() {
  // Prefilled with the whole primary screen, so a failed query still leaves a usable rectangle.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

// The old setting must be read before it is switched off. The change goes to the user's profile,
// so it outlives the process until the destructor writes the saved value back.
NRXCMainWindow::NRXCMainWindow() : ktCFrameWindow(kClassName) {
  BOOL active = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  savedScreenSaverActive = active;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE);
}

// Repeats part of the WM_DESTROY cleanup for an object whose window never existed or is already
// gone; the nulled pointers make a second pass do nothing. The view is detached first because
// gameView_ is freed right after this body.
NRXCMainWindow::~NRXCMainWindow() {
  DetachGameView();
  DestroyRunTimePopups();
  if (midiPlayer) {
    midiPlayer->Close();
    delete midiPlayer;
    midiPlayer = nullptr;
  }
  delete waveBank;
  waveBank = nullptr;
  ReleaseSound();
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(savedScreenSaverActive), nullptr,
                        SPIF_UPDATEINIFILE);
  if (theApp.mainWindow == this) theApp.mainWindow = nullptr;
  // ktCFrameWindow's destructor posts the quit message (exit code 0).
}

// The view object is made once and reused, so a later call hands the same one to the current game.
// Without a game it waits unattached.
void NRXCMainWindow::AttachGameView() {
  if (!gameView_) gameView_ = std::make_unique<NRXCMainGameView>(*this);
  if (NRXCGame* game = Game()) game->SetGameView(gameView_.get());
}

void NRXCMainWindow::DetachGameView() {
  NRXCGame* game = Game();
  // The addresses are compared so that a view set by someone else stays in place. The view object
  // itself lives on until the destructor.
  if (game && gameView_ && &game->View() == gameView_.get()) game->SetGameView(nullptr);
}

// Null both when there is no data object and when it is of another type, so callers test the
// result.
NRXCGame* NRXCMainWindow::Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

bool NRXCMainWindow::Create() {
  try {
    const RECT area = WorkArea();
    NRXCGame* game = Game();
    const bool simple = game && game->Master().simpleMode == 1;
    style = kCreationStyle;
    title = kTitle;
    x = 0;
    y = 0;
    width = 20;
    height = 40;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.hIcon = LoadIconA(theApp.instance, MAKEINTRESOURCEA(IDI_WARGAME));
    if (!ktCWindow::Create()) return false;
    if (HMENU menu = LoadMenuA(theApp.instance, MAKEINTRESOURCEA(simple ? IDR_MENU_SIMPLE : IDR_MENU_NORMAL)))
      SetMenu(handle, menu);
    // Size zero at the middle of the work area: 1920 by 1040 at the origin gives position 960,
    // 520. CreateChildWindows sets the real size.
    SetWindowPos(handle, nullptr, (area.right - area.left) / 2, (area.bottom - area.top) / 2, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // This number is known only at run time, so OnMessage compares it outside its switch, and
    // tests it for zero because registration can fail.
    wheelMessage = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    AttachGameView();
    // Comes before the children because CreateChildWindows ends by starting the title music.
    InitSound();
    CreateChildWindows();
    UpdateWindow(handle);
  } catch (ktCError* error) {
    ktCError::ShowAndDelete(error, handle);
  }
  // An error caught after the window was made still returns true, since only the handle decides.
  return handle != nullptr;
}

void NRXCMainWindow::CreateChildWindows() {
  const RECT area = WorkArea();
  SetWindowLongPtrA(handle, GWL_STYLE, static_cast<LONG_PTR>(GetWindowLongPtrA(handle, GWL_STYLE) | kFrameStyleBits));
  // SWP_FRAMECHANGED makes Windows recompute the frame for the style bits just added; without it
  // the old border could remain.
  SetWindowPos(handle, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_FRAMECHANGED);
  infoPanel = new NRXCInfoPanelWindow(this);
  infoPanel->Create();
  // Published atomically because other threads read this handle to post their notices.
  panelHandle_.store(infoPanel->GetHandle());
  CreateMapWindow();
  ShowTitleWindow();
  // The frame took its size before its children existed.
  RECT client;
  GetClientRect(handle, &client);
  // SendMessage runs the WM_SIZE branch of OnMessage before it returns, so the children are laid
  // out before the frame is first shown.
  SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
  LiveClashInit(theApp.instance, handle);
  PlayBgm(0, 1);
}

// Simple mode has no title window and just shows the panel and map. Otherwise an existing title
// window is reused or a new one made, and the panel and map are hidden behind it.
void NRXCMainWindow::ShowTitleWindow() {
  NRXCGame* game = Game();
  if (game && game->Master().simpleMode == 1) {
    if (infoPanel && infoPanel->GetHandle()) ShowWindow(infoPanel->GetHandle(), SW_SHOW);
    if (mapWindow && mapWindow->GetHandle()) ShowWindow(mapWindow->GetHandle(), SW_SHOW);
    return;
  }
  if (mainMenuWindow && mainMenuWindow->GetHandle()) {
    ShowWindow(mainMenuWindow->GetHandle(), SW_SHOW);
    InvalidateRect(mainMenuWindow->GetHandle(), nullptr, TRUE);
  } else {
    mainMenuWindow = new NRXCMainMenuWindow(this);
    if (!mainMenuWindow->Create()) {
      delete mainMenuWindow;
      // Null lets the next call try again and makes the sizing code treat the frame as having no
      // title window.
      mainMenuWindow = nullptr;
    }
  }
  if (infoPanel && infoPanel->GetHandle()) ShowWindow(infoPanel->GetHandle(), SW_HIDE);
  if (mapWindow && mapWindow->GetHandle()) ShowWindow(mapWindow->GetHandle(), SW_HIDE);
}

void NRXCMainWindow::ShowGameWindows() {
  NRXCGame* game = Game();
  if (game && game->Master().simpleMode == 1) return;
  if (infoPanel && infoPanel->GetHandle()) {
    ShowWindow(infoPanel->GetHandle(), SW_SHOW);
    InvalidateRect(infoPanel->GetHandle(), nullptr, TRUE);
    UpdateWindow(infoPanel->GetHandle());
  }
  if (mapWindow && mapWindow->GetHandle()) {
    ShowWindow(mapWindow->GetHandle(), SW_SHOW);
    InvalidateRect(mapWindow->GetHandle(), nullptr, TRUE);
  }
  if (mainMenuWindow) {
    // The object deletes itself with its window.
    NRXCMainMenuWindow* title = mainMenuWindow;
    // Cleared before Destroy, so messages that reach the frame during the destruction no longer
    // find the dying object.
    mainMenuWindow = nullptr;
    title->Destroy();
  }
  // Sizes the panel for a frame without title window.
  RECT client;
  GetClientRect(handle, &client);
  if (infoPanel) infoPanel->Resize(client.right, client.bottom, 1);
}

void NRXCMainWindow::Quit() {
  NRXCGame* game = Game();
  NRXCThinkProgressWindow* progress = ThinkProgressWindow();
  if (game && game->battleShowing) {
    // The show ends first; the rules engine asks again afterwards.
    if (progress) {
      game->battleStopRequest = 1;
      game->battleQuitRequest = 1;
    }
    return;
  }
  if (game && game->gameRunning) {
    // Quit runs again on each re-post; this test keeps the pause message from being posted more
    // than once while the request stands.
    if (progress && !game->thinkPauseRequest) {
      PostMessageA(progress->GetHandle(), kMsgThinkPauseLook, 0, 0);
      game->thinkPauseRequest = 1;
    }
    game->AbortPhaseThread();
  }
  // No game counts as finished. The game ends and the sound goes before Destroy, while the window
  // still exists.
  if (!game || game->IsPhaseThreadFinished()) {
    if (game) game->EndGame();
    ReleaseSound();
    Destroy();
    return;
  }
  // Posting instead of waiting keeps the message loop alive. The phase thread's requests are
  // answered on this thread, so blocking here could leave both waiting for each other.
  PostMessageA(handle, kMsgQuitAfterBattle, 0, 0);
}

void NRXCMainWindow::SwitchMode() {
  NRXCGame* game = Game();
  const bool simple = game && game->Master().simpleMode == 1;
  const char* text = simple ? "通常ﾓｰﾄﾞへ切り替えを行います。\n切り替えには本ゲームの再起動が必要になります\nよろしいですか？"
                            : "ｼﾝﾌﾟﾙﾓｰﾄﾞへ切り替えを行います。\n切り替えには本ゲームの再起動が必要になります\nよろしいですか？";
  if (MessageBoxA(handle, text, "確認", MB_YESNO) != IDYES || !ConfirmEndGame()) return;
  // Requested before Quit, which may destroy the window before it returns.
  NRXCGame::RequestRestart();
  Quit();
}

void NRXCMainWindow::SetCloseEnabled(bool enabled) {
  if (HMENU system = GetSystemMenu(handle, FALSE))
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void NRXCMainWindow::TakeBackActivation() {
  // A window of play disables this window and closes before enabling it
  // again, so activation fell to a tool window or to nothing, and the
  // disabling took the map's focus.
  const HWND front = GetForegroundWindow();
  if (front != handle) {
    // Activation counts as fallen when nothing, an invisible window or one of the tool windows is
    // in front. Any other visible window, such as another program's, keeps it, and the focus is
    // left alone.
    bool fallen = !front || !IsWindowVisible(front);
    for (const auto& slot : slotHandles_)
      if (front && slot.load() == front) fallen = true;
    if (!fallen) return;
    SetForegroundWindow(handle);
  }
  if (mapWindow && mapWindow->GetHandle() && IsWindowVisible(mapWindow->GetHandle())) SetFocus(mapWindow->GetHandle());
}

void NRXCMainWindow::DestroyRunTimePopups() {
  // The loop takes the members' addresses so that each handle is cleared once destroyed, which
  // makes repeated calls harmless.
  for (HMENU* popup : {&searchLayerPopup, &troopLayerPopup, &analysisMapPopup}) {
    if (*popup) DestroyMenu(*popup);
    *popup = nullptr;
  }
}

void NRXCMainWindow::TakeMapLockForMenu() {
  // mapLockHeld pairs one Lock with one Unlock, so opening several menus in a row does not stack
  // locks.
  if (mapLockHeld || !mapWindow) return;
  LockMapWindow();
  mapLockHeld = 1;
}

void NRXCMainWindow::ReleaseMenuLock() {
  menuUnlockArmed = 0;
  if (!mapLockHeld) return;
  UnlockMapWindow();
  mapLockHeld = 0;
}

// Routes a message three ways: WM_USER numbers to HandleRequest, the registered wheel message to
// the map's focus, the rest to the switch. Returns 1 only for what was fully dealt with here.
int NRXCMainWindow::OnMessage(ktCMessage* msg) {
  const UINT m = msg->message;
  int handled = 0;
  // The range is 0x0400 to 0x7FFF. Registered messages start at 0xC000, so the wheel message
  // cannot be taken for a request.
  if (m >= WM_USER && m < WM_APP) {
    handled = HandleRequest(m, msg->wParam, msg->lParam) ? 1 : 0;
    if (handled) msg->result = 0;
  } else if (wheelMessage && m == wheelMessage) {
    if (mapWindow && mapWindow->GetHandle()) SetFocus(mapWindow->GetHandle());
  } else {
    switch (m) {
      case WM_MOUSEWHEEL:
        if (mapWindow && mapWindow->GetHandle()) SetFocus(mapWindow->GetHandle());
        break;
      case WM_DESTROY:
        DetachGameView();
        // Windows sends WM_DESTROY to the parent before its children are destroyed, so other
        // threads find null handles before those windows are gone.
        panelHandle_.store(nullptr);
        mapHandle_.store(nullptr);
        for (auto& slot : slotHandles_) slot.store(nullptr);
        for (int i = 0; i < 2; ++i)
          if (HWND film = LiveClashWindow(i)) PostMessageA(film, kMsgBattleWindowClose, 0, 0);
        LiveClashTerm();
        if (menuUnlockArmed) {
          // The timer belongs to this handle, so the pending release is done now instead of
          // waiting for a tick that will not come.
          KillTimer(handle, kTimerMenuUnlock);
          ReleaseMenuLock();
        }
        if (midiPlayer) {
          midiPlayer->Close();
          delete midiPlayer;
          midiPlayer = nullptr;
        }
        delete waveBank;
        waveBank = nullptr;
        break;
      case WM_MOVE:
        MoveMapScreen();
        handled = 1;
        break;
      case WM_SIZE: {
        const int w = LOWORD(msg->lParam), h = HIWORD(msg->lParam);
        // A minimized frame reports 0 by 0; skipping it keeps the children's last layout.
        if (w != 0 || h != 0) {
          ResizeMapWindow(w, h);
          if (infoPanel) {
            infoPanel->Resize(w, h, mainMenuWindow ? 0 : 1);
            PostMessageA(infoPanel->GetHandle(), kMsgPanelLayout, 0, 0);
          }
          if (mainMenuWindow) mainMenuWindow->Resize(w, h);
        }
        handled = 1;
        break;
      }
      case WM_ENABLE:
        if (msg->wParam) TakeBackActivation();
        break;
      case WM_CLOSE:
        if (ConfirmEndGame()) Quit();
        // Set whatever the answer, because the default handling of WM_CLOSE would destroy the
        // window.
        handled = 1;
        break;
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
        info->ptMinTrackSize.x = kMinTrackWidth;
        info->ptMinTrackSize.y = kMinTrackHeight;
        handled = 1;
        break;
      }
      case WM_DISPLAYCHANGE: {
        RecreateMapSurfaces(LOWORD(msg->lParam), HIWORD(msg->lParam));
        NRXCGame* game = Game();
        if (game && game->gameRunning && game->GetMapCellBits()) game->GetMapCellBits()->SetAll();
        RECT client;
        GetClientRect(handle, &client);
        ResizeMapWindow(client.right, client.bottom);
        if (mainMenuWindow) mainMenuWindow->Resize(client.right, client.bottom);
        break;
      }
      case WM_SYSCOMMAND: {
        // Windows uses the low four bits internally: 0xF063 masks to 0xF060, which is SC_CLOSE.
        const UINT command = static_cast<UINT>(msg->wParam & 0xFFF0);
        if (command == SC_RESTORE) {
          if (NRXCThinkProgressWindow* progress = ThinkProgressWindow()) {
            if (!IsWindowVisible(progress->GetHandle())) {
              ShowWindow(progress->GetHandle(), SW_SHOWNOACTIVATE);
              UpdateWindow(progress->GetHandle());
            }
            for (int i = 0; i < 2; ++i)
              if (HWND film = LiveClashWindow(i)) ShowWindow(film, SW_HIDE);
          }
        } else if (command == SC_CLOSE) {
          // While a battle show is on, the command is swallowed, so no WM_CLOSE follows from it.
          handled = battleDoneFlag.load() || battleHostDialog.load() ? 1 : 0;
        } else if (command == SC_MINIMIZE) {
          if (battleDoneFlag.load() || battleHostDialog.load()) {
            for (int i = 0; i < 2; ++i)
              if (HWND film = LiveClashWindow(i)) ShowWindow(film, SW_HIDE);
            // Hiding the films would leave the show pending, so it is marked done. handled stays 0
            // and the minimizing goes ahead.
            MarkBattleShowDone();
          }
        }
        break;
      }
      case WM_TIMER:
        if (msg->wParam == kTimerGameResult) {
          // Timers repeat until killed; stopping it first keeps a message loop run by the result
          // display from triggering it again.
          KillTimer(handle, kTimerGameResult);
          ShowGameResult();
        } else if (msg->wParam == kTimerMenuUnlock) {
          KillTimer(handle, kTimerMenuUnlock);
          ReleaseMenuLock();
        }
        break;
      case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(msg->wParam), LOWORD(msg->lParam));
        msg->result = 0;
        handled = 1;
        break;
      case WM_EXITMENULOOP: {
        DestroyRunTimePopups();
        if (mapWindow && mapWindow->GetHandle()) {
          InvalidateRect(mapWindow->GetHandle(), nullptr, FALSE);
          UpdateWindow(mapWindow->GetHandle());
        }
        if (NRXCGame* game = Game()) game->mapInputFlag = 1;
        handled = 1;
        break;
      }
      default:
        break;
    }
  }
  // The first unhandled message after a menu took the lock starts one 500 ms timer; later messages
  // do not extend it. Mouse moves do not count. When the timer's own message arrives here,
  // ReleaseMenuLock has already cleared mapLockHeld, so nothing is armed again.
  if (!handled && m != WM_MOUSEMOVE && m != WM_DESTROY && mapLockHeld && !menuUnlockArmed && mapWindow) {
    SetTimer(handle, kTimerMenuUnlock, kMenuUnlockMs, nullptr);
    menuUnlockArmed = 1;
  }
  return handled;
}

// ---- The map window ----

void NRXCMainWindow::CreateMapWindow() {
  try {
    auto* map = new NRXCMapWindow(this, Game(), *this);
    // The constructor already tries to make the window; without a handle the object is dropped and
    // mapWindow stays null, which the other map methods accept.
    if (!map->GetHandle()) {
      delete map;
      return;
    }
    mapWindow = map;
    mapHandle_.store(map->GetHandle());
  } catch (ktCError* error) {
    ktCError::ShowAndDelete(error, handle);
  }
}

void NRXCMainWindow::ResizeMapWindow(int width, int height) {
  if (!mapWindow) return;
  try {
    mapWindow->Resize(width, height);
  } catch (ktCError* error) {
    // The map keeps its old surfaces; nothing to tell the player.
    ktCError::Take(error);
  }
}

void NRXCMainWindow::MoveMapScreen() {
  if (mapWindow) mapWindow->MoveScreen();
}

void NRXCMainWindow::RecreateMapSurfaces(int width, int height) {
  if (!mapWindow) return;
  try {
    // Unlike a failed resize, a failure here is shown to the player.
    mapWindow->CreateSurfaces(width, height);
  } catch (ktCError* error) {
    ktCError::ShowAndDelete(error, handle);
  }
}

void NRXCMainWindow::LockMapWindow() {
  if (mapWindow) mapWindow->Lock();
}

void NRXCMainWindow::UnlockMapWindow() {
  if (mapWindow) mapWindow->Unlock();
}

void NRXCMainWindow::FlashTroopHex(int table, int index) {
  NRXCGame* game = Game();
  // The table is checked before GetTroopCount uses it, and the index against that table's count:
  // with 5 troops, 0 to 4 pass.
  if (!mapWindow || !game || table < 0 || table > 8 || index < 0 || index >= game->Troops().GetTroopCount(table)) return;
  const NRXCTroop* troop = game->Troops().GetTroop(table, index);
  if (game->Map().IsOnMap(troop->col, troop->row)) mapWindow->FlashCell(troop->col, troop->row);
}
