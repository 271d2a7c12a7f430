/*
 * Builds and runs the palette of picture buttons, a child window that keeps no game state of its
 * own. Create makes the buttons and sets their first looks from the game, the parent and the rules
 * before the window is shown. A click arrives in OnCommand, which changes the button at once and
 * posts a request to the parent; messages from kMsgToolFirst to kMsgToolLast come back through
 * OnMessage and correct the looks. Latch, Enable and Show reach a button through its id and do
 * nothing when it is missing.
 */
#include "game/mainwin/tool_window.h"

#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/controls/main_window_messages.h"
#include "game/controls/picture_window_support.h"
#include "game/mainwin/main_window.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

using namespace nrxc;

namespace {

constexpr int kFirst = 1000;
// The ids run without a gap from 1000 to 1017 and index buttons_ as id - kFirst, so a new button
// also needs a larger array and a wider loop and range check. The middle zoom, 1007, is written
// kZoom16 + 1.
constexpr int kNextTroop = 1000, kNextBuilding = 1001, kTroopList = 1002, kSideInfo = 1003, kStatus = 1004,
              kRuleInfo = 1005, kZoom16 = 1006, kZoom48 = 1008, kWeaponList = 1009, kLandList = 1010,
              kHexFrame = 1011, kLabels = 1012, kBorders = 1013, kSupply = 1014, kVisual = 1015, kEndAction = 1016,
              kEndTurn = 1017;
constexpr int kSoundButton = 15;

NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The next-troop and next-building buttons act once per push that was drawn:
// a click the button never showed pushed selects nothing.
class NextButton : public NRXCToolButton80 {
 public:
  using NRXCToolButton80::NRXCToolButton80;
  // Notes that the pushed look was really drawn; OnCommand uses the note up with the click it
  // accepts.
  void OnDrawItem(DRAWITEMSTRUCT* item) override {
    if (item && (item->itemState & ODS_SELECTED)) pressedDrawn = true;
    NRXCToolButton80::OnDrawItem(item);
  }
  bool pressedDrawn = false;
};

}  // namespace

NRXCToolWindow::NRXCToolWindow(ktCWindow* mainWindow) : ktCWindow(kClassName, mainWindow, 0) {
  std::string path;
  BuildDataPath(path, "tool_bg.bmp", kDataFolderBitmap);
  auto* picture = new ktCBitmap;
  try {
    // background is set only after the load succeeds. On failure the error is shown, the bitmap is
    // freed and the palette goes on with a null background, which painting allows for.
    picture->LoadFile(path.c_str(), 0);
    background = picture;
  } catch (ktCError* error) {
    const ktCErrorPtr owned = ktCError::Take(error);
    error->Show(mainWindow ? mainWindow->GetHandle() : nullptr, nullptr);
    picture->Delete();
    delete picture;
  }
}

NRXCToolWindow::~NRXCToolWindow() {
  if (background) {
    background->Delete();
    delete background;
  }
}

bool NRXCToolWindow::Create() {
  style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  title = "ツール";
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const int defaultLeft = ktCProfile("Environment", "LeftInfoPanel").ReadInt(1) == 1
                              ? 216
                              : GetSystemMetrics(SM_CXVSCROLL);
  // The keys start with the class name that WM_DESTROY hands to SavePlacement. Without a stored
  // value the palette starts at the top, at x 216 with the left panel on and otherwise one scroll
  // bar's width in.
  const std::string name = kClassName;
  x = ktCProfile("WindowInfo", (name + "WindowPosLeft").c_str()).ReadInt(defaultLeft);
  y = ktCProfile("WindowInfo", (name + "WindowPosTop").c_str()).ReadInt(0);
  width = w;
  height = h;
  if (!ktCWindow::Create()) return false;
  MoveInWorkArea(x, y, w, h, 0, 1);
  // The window is still hidden here: buttons, their states and the shape are finished before
  // SetWindowPos shows it above its siblings.
  MakeButtons();
  RefreshEndButtons();
  ApplyShape();
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(handle);
  return true;
}

void NRXCToolWindow::MakeButtons() {
  // Every button's cells come from a few strip pictures: each is read once.
  ktCBitmap::PartFiles strips;
  NRXCGame* game = Game();
  // Files a button under its control id. One whose window could not be made stays out of the
  // array, and Button then answers null for that id.
  auto put = [this](NRXCImageButton* b) {
    for (int i = 0; i < 18; ++i)
      if (!buttons_[i] && b->GetHandle() && GetDlgCtrlID(b->GetHandle()) == kFirst + i) buttons_[i] = b;
  };
  put(new NextButton(this, 0, kNextTroop, 4, 4));
  put(new NextButton(this, 1, kNextBuilding, 84, 4));
  for (int i = 0; i < 3; ++i) put(new NRXCToolButton40(this, i, kZoom16 + i, 44 + 40 * i, 30));
  put(new NRXCToolButton160(this, 0, kVisual, 4, 52));
  put(new NRXCToolButton80(this, 2, kHexFrame, 4, 74));
  put(new NRXCToolButton80(this, 3, kLabels, 84, 74));
  put(new NRXCToolButton80(this, 4, kBorders, 4, 96));
  put(new NRXCToolButton80(this, 5, kSupply, 84, 96));
  put(new NRXCToolButton80(this, 6, kWeaponList, 4, 122));
  put(new NRXCToolButton80(this, 7, kLandList, 84, 122));
  put(new NRXCToolButton80(this, 8, kTroopList, 4, 144));
  put(new NRXCToolButton80(this, 9, kSideInfo, 84, 144));
  put(new NRXCToolButton80(this, 10, kStatus, 4, 166));
  put(new NRXCToolButton80(this, 11, kRuleInfo, 84, 166));
  // Both end buttons occupy the same place, so one of them must be hidden at a time;
  // RefreshEndButtons keeps to this.
  put(new NRXCToolButton160(this, 1, kEndAction, 4, 194));
  put(new NRXCToolButton160(this, 2, kEndTurn, 4, 194));
  Show(kEndAction, false);
  Enable(kEndTurn, false);
  RefreshZoomButtons();
  if (game) {
    const bool hasPicture = !game->BackgroundImage().empty();
    Latch(kVisual, game->mapDisplaySwitches[0] != 0);
    Enable(kVisual, hasPicture);
    Latch(kHexFrame, game->mapDisplaySwitches[1] != 0);
    Latch(kLabels, game->environment.mapOnLabel || game->environment.mapOnWinLabel);
    Latch(kBorders, game->mapDisplaySwitches[3] != 0);
    // Without the supply rule the button is disabled and shown released, whatever the stored
    // switch says.
    const bool supply = game->RuleOption(kRuleSupplyLines) != 0;
    Latch(kSupply, supply && game->mapDisplaySwitches[2] != 0);
    Enable(kSupply, supply);
  }
  auto open = [this](NRXCMainWindow::ToolSlot slot) {
    auto* main = dynamic_cast<NRXCMainWindow*>(parent);
    return main && main->ToolWindow(slot) != nullptr;
  };
  Latch(kWeaponList, open(NRXCMainWindow::kWeaponList));
  Latch(kLandList, open(NRXCMainWindow::kLandList));
  Latch(kTroopList, open(NRXCMainWindow::kTroopList));
  Latch(kSideInfo, open(NRXCMainWindow::kCountryInfo));
  Latch(kStatus, open(NRXCMainWindow::kConditionInfo));
  Latch(kRuleInfo, open(NRXCMainWindow::kRuleInfo));
}

void NRXCToolWindow::ApplyShape() {
  // The plate and a one-pixel checkerboard shadow right and below it.
  HRGN shape = CreateRectRgn(0, 0, 168, 220);
  auto addPixel = [&shape](int px, int py) {
    HRGN dot = CreateRectRgn(px, py, px + 1, py + 1);
    CombineRgn(shape, shape, dot, RGN_OR);
    DeleteObject(dot);
  };
  // An odd sum of coordinates is kept, so (169, 8) is a dot, (170, 8) a hole and (170, 9) a dot
  // again.
  for (int py = 8; py <= 219; ++py)
    for (int px = 169; px <= 176; ++px)
      if ((px + py) % 2) addPixel(px, py);
  for (int py = 220; py <= 227; ++py)
    for (int px = 9; px <= 176; ++px)
      if ((px + py) % 2) addPixel(px, py);
  // After a successful call the system owns the region, so it is not deleted here.
  SetWindowRgn(handle, shape, TRUE);
}

NRXCImageButton* NRXCToolWindow::Button(int id) const {
  if (id < kFirst || id > kEndTurn) return nullptr;
  return buttons_[id - kFirst];
}

void NRXCToolWindow::Latch(int id, bool on) {
  NRXCImageButton* b = Button(id);
  if (!b) return;
  b->latched = on ? 1 : 0;
  if (b->GetHandle()) {
    InvalidateRect(b->GetHandle(), nullptr, FALSE);
    UpdateWindow(b->GetHandle());
  }
}

void NRXCToolWindow::Enable(int id, bool on) {
  if (NRXCImageButton* b = Button(id); b && b->GetHandle()) EnableWindow(b->GetHandle(), on ? TRUE : FALSE);
}

void NRXCToolWindow::Show(int id, bool on) {
  if (NRXCImageButton* b = Button(id); b && b->GetHandle()) ShowWindow(b->GetHandle(), on ? SW_SHOW : SW_HIDE);
}

// The current zoom is latched and disabled, so it cannot be asked for again. Without a game the
// middle level counts as current.
void NRXCToolWindow::RefreshZoomButtons() {
  NRXCGame* game = Game();
  const int zoom = game ? game->zoomLevel : 1;
  for (int i = 0; i < 3; ++i) {
    Latch(kZoom16 + i, i == zoom);
    Enable(kZoom16 + i, i != zoom);
  }
}

// While a human is to move, one of the two end buttons is shown and enabled. Ending the action
// phase gets its own button only when the production rule is on; otherwise the turn button stands
// in for it and OnCommand posts the matching request. While nobody is awaited the turn button
// stays visible but disabled.
void NRXCToolWindow::RefreshEndButtons() {
  NRXCGame* game = Game();
  if (game && game->humanWaiting) {
    const bool actionEnd = game->Progress().phase == kPhaseAction && game->RuleOption(kRuleProduction) != 0;
    Enable(actionEnd ? kEndAction : kEndTurn, true);
    Show(kEndAction, actionEnd);
    Show(kEndTurn, !actionEnd);
    Enable(kNextTroop, true);
    Enable(kNextBuilding, true);
  } else {
    Enable(kEndAction, false);
    Show(kEndAction, false);
    Enable(kEndTurn, false);
    Show(kEndTurn, true);
    Enable(kNextTroop, false);
    Enable(kNextBuilding, false);
  }
  RefreshWindowButtons();
}

void NRXCToolWindow::RefreshWindowButtons() {
  NRXCGame* game = Game();
  // The information windows are also open to the player while the computer thinks, once a pause
  // has been requested.
  const bool on = game && (game->humanWaiting || (game->computerThinking && game->thinkPauseRequest));
  for (int id : {kTroopList, kSideInfo, kStatus, kRuleInfo, kWeaponList, kLandList}) Enable(id, on);
}

void NRXCToolWindow::Click() {
  NRXCGame* game = Game();
  if (!game || !game->environment.playSe) return;
  if (auto* main = dynamic_cast<NRXCMainWindow*>(parent)) main->PlaySoundEffect(kSoundButton);
}

// Posted, not sent, so the calling handler finishes before the main window acts on the request.
void NRXCToolWindow::Post(UINT request, WPARAM wParam) {
  if (parent && parent->GetHandle()) PostMessageA(parent->GetHandle(), request, wParam, 0);
}

int NRXCToolWindow::OnMessage(ktCMessage* msg) {
  const UINT m = msg->message;
  switch (m) {
    case WM_DESTROY:
      SavePlacement(kClassName);
      // The buttons go first: they still reach this object while they die.
      for (NRXCImageButton*& b : buttons_) {
        if (b && b->GetHandle()) DestroyWindow(b->GetHandle());
        // Cleared so that a late Latch or Enable finds null instead of a dying button.
        b = nullptr;
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      if (background) {
        int size[2] = {0, 0};
        background->GetSize(size);
        DrawPicturePiece(dc, 0, 0, background->Handle(), 0, 0, size[0], size[1]);
      }
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND: {
      RECT update{};
      if (!EraseUpdateFromPicture(handle, reinterpret_cast<HDC>(msg->wParam),
                                  background ? background->Handle() : nullptr, update))
        return 0;
      msg->result = 1;
      return 1;
    }
    case WM_CLOSE:
      // The palette does not destroy itself; it asks the main window to close it.
      Post(kMsgCloseTool);
      return 1;
    case WM_NCHITTEST:
      // Posing as a title bar lets the player drag the palette by its plate; the drag then passes
      // through WM_MOVING.
      msg->result = HTCAPTION;
      return 1;
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default: break;
  }
  if (m < kMsgToolFirst || m > kMsgToolLast) return 0;
  auto* main = dynamic_cast<NRXCMainWindow*>(parent);
  auto open = [main](NRXCMainWindow::ToolSlot slot) { return main && main->ToolWindow(slot) != nullptr; };
  // Inverts the look shown instead of reading the game's switch, so one message has to stand for
  // exactly one change. The list messages below ask whether the window is open and can be repeated
  // without harm.
  auto flip = [this](int id) {
    if (NRXCImageButton* b = Button(id)) Latch(id, !b->latched);
  };
  NRXCGame* game = Game();
  switch (m) {
    case kMsgToolZoomChanged: RefreshZoomButtons(); break;
    case kMsgToolPhaseChanged:
      RefreshEndButtons();
      UpdateWindow(handle);
      break;
    case kMsgToolWeaponListShown: Latch(kWeaponList, open(NRXCMainWindow::kWeaponList)); break;
    case kMsgToolLandListShown: Latch(kLandList, open(NRXCMainWindow::kLandList)); break;
    case kMsgToolCountryInfoShown: Latch(kSideInfo, open(NRXCMainWindow::kCountryInfo)); break;
    case kMsgToolTroopListShown: Latch(kTroopList, open(NRXCMainWindow::kTroopList)); break;
    case kMsgToolConditionInfoShown: Latch(kStatus, open(NRXCMainWindow::kConditionInfo)); break;
    case kMsgToolRuleInfoShown: Latch(kRuleInfo, open(NRXCMainWindow::kRuleInfo)); break;
    case kMsgToolLabelsChanged:
      Latch(kLabels, game && (game->environment.mapOnLabel || game->environment.mapOnWinLabel));
      break;
    case kMsgToolHexFrameFlipped: flip(kHexFrame); break;
    case kMsgToolVisualMapFlipped: flip(kVisual); break;
    case kMsgToolBorderFlipped: flip(kBorders); break;
    case kMsgToolSupplyLineFlipped: flip(kSupply); break;
    case kMsgToolProductionPhase:
      for (int id : {kEndAction, kEndTurn, kNextTroop, kNextBuilding}) Enable(id, false);
      break;
    case kMsgToolPhaseEndRefused: Enable(kEndAction, true); break;
    case kMsgToolPhaseEndTaken: Enable(kEndAction, false); break;
    case kMsgToolSelectionStarted:
      Enable(kEndAction, false);
      Enable(kEndTurn, false);
      break;
    case kMsgToolSelectionEnded:
      Enable(kEndAction, true);
      Enable(kEndTurn, true);
      break;
    case kMsgToolTurnEndTaken: Enable(kEndTurn, false); break;
    case kMsgToolTurnEndRefused: Enable(kEndTurn, true); break;
    case kMsgToolThinkPause: RefreshWindowButtons(); break;
    default: break;
  }
  return 1;
}

int NRXCToolWindow::OnCommand(ktCMessage*, int id, int) {
  NRXCImageButton* b = Button(id);
  if (!b) return 0;
  NRXCGame* game = Game();
  switch (id) {
    case kNextTroop:
    case kNextBuilding: {
      // The cast holds because MakeButtons creates these two ids as NextButton.
      auto* next = static_cast<NextButton*>(b);
      if (!next->pressedDrawn) return 1;
      // Cleared here, so the next click needs a newly drawn push.
      next->pressedDrawn = false;
      Click();
      Post(id == kNextTroop ? kMsgSelectNextTroop : kMsgSelectNextBuilding);
      return 1;
    }
    case kZoom16:
    case kZoom16 + 1:
    case kZoom48:
      Click();
      Latch(id, !b->latched);
      // 1006, 1007 and 1008 give 16, 32 and 48.
      Post(kMsgSetZoom, WPARAM(16 * (id - kZoom16 + 1)));
      return 1;
    case kEndAction:
      if (game && game->actionBusy) return 1;
      // Disabled before the request goes out, so a second click cannot queue another.
      // kMsgToolPhaseEndRefused enables it again.
      Enable(kEndAction, false);
      Click();
      Post(kMsgEndActionPhase);
      return 1;
    case kEndTurn:
      if (game && game->actionBusy) return 1;
      Enable(kEndTurn, false);
      Click();
      // Without the production rule, or without a game, this button ends the action phase instead
      // of the turn.
      Post(game && game->RuleOption(kRuleProduction) ? kMsgEndTurn : kMsgEndActionPhase);
      return 1;
    default: break;
  }
  static constexpr struct {
    int id;
    UINT request;
  } kRequests[] = {{kTroopList, kMsgToggleTroopList},   {kSideInfo, kMsgToggleCountryInfo},
                   {kStatus, kMsgToggleConditionInfo},  {kRuleInfo, kMsgToggleRuleInfo},
                   {kWeaponList, kMsgToggleWeaponList}, {kLandList, kMsgToggleLandList},
                   {kHexFrame, kMsgToggleHexFrame},     {kLabels, kMsgToggleAllLabels},
                   {kBorders, kMsgToggleBorder},        {kSupply, kMsgToggleSupplyLine},
                   {kVisual, kMsgToggleVisualMap}};
  for (const auto& r : kRequests) {
    if (r.id != id) continue;
    Click();
    Post(r.request);
    // The look changes before the main window has acted; for the window buttons the shown messages
    // later set it from what is really open.
    Latch(id, !b->latched);
    return 1;
  }
  return 0;
}
