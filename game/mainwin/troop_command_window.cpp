/*
 * Shows the commands a troop can take at one hex and passes the clicked one to the map window. The
 * constructor does the whole job through Create: it places the window, gets the command mask from
 * the game, makes the buttons the rules allow and shows the result. The rules decide which buttons
 * exist, the mask which of them are enabled. OnCommand and the cancel clicks just post to the map
 * window, and on WM_DESTROY the window takes itself out of the map's input state.
 */
#include "game/mainwin/troop_command_window.h"

#include <string>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "windows.h"

using namespace nrxc;

namespace {

constexpr char kClassName[] = "NRXC_TROOPCOMMANDWINDOW_CNAME";
constexpr int kShapeWidth = 168;
constexpr int kShapeHeight = 228;
constexpr int kShadow = 8;

struct IdCode {
  int id;
  int code;
};
// For ids that have a button in Create's table, the code equals the mask bit that enables it: id
// 1018 sends 6 and needs bit 6. Keep the two tables in step.
constexpr IdCode kIdCodes[] = {{1000, 1},  {1001, 2},  {1002, 3},  {1003, 4},  {1004, 5},  {1018, 6},  {1005, 7},
                               {1006, 8},  {1007, 9},  {1008, 10}, {1009, 11}, {1010, 12}, {1021, 13}, {1011, 14},
                               {1012, 15}, {1013, 16}, {1014, 17}, {1015, 18}, {1016, 19}, {1019, 20}, {1020, 21},
                               {1024, 22}, {1022, 23}, {1023, 24}, {1017, 26}};

// In the order of Spec::n in Create, not of the ids.
const char* const kTips[] = {"攻撃", "射撃", "破壊", "自爆", "武装交換", "占領", "修復", "補強",
                             "収納", "変形", "ﾄｰﾁｶ設営", "架橋", "道路施設", "補給", "妨害", "地雷除去",
                             "機雷掃海", "搭載", "空挺", "民間人収容", "民間人解放", "合流", "分散", "解散"};

}  // namespace

NRXCTroopCommandWindow::NRXCTroopCommandWindow(NRXCMapWindow* map, int x, int y, int side, int troop, int col,
                                               int row, bool moved, bool fixedHexMode)
    : ktCWindow(kClassName, map, 0),
      side(side),
      troop(troop),
      col(col),
      row(row),
      wantX(x),
      wantY(y),
      moved(moved),
      fixedHexMode(fixedHexMode),
      map_(map) {
  title = "行動";
  try {
    std::string path;
    BuildDataPath(path, "com_bg.bmp", kDataFolderBitmap);
    auto picture = std::make_unique<ktCBitmap>();
    picture->LoadFile(path.c_str(), 0);
    background_ = std::move(picture);
  } catch (ktCError* e) {
    // A missing picture leaves the window without background.
    ktCError::Take(e);
  }
  // Runs last, since it reads the troop, the hex and the picture set above.
  Create();
}

NRXCTroopCommandWindow::~NRXCTroopCommandWindow() {
  if (background_) background_->Delete();
}

int NRXCTroopCommandWindow::CodeOfId(int id) {
  for (const IdCode& e : kIdCodes)
    if (e.id == id) return e.code;
  return -1;
}

HWND NRXCTroopCommandWindow::Button(int id) const { return handle ? GetDlgItem(handle, id) : nullptr; }

// -1 means the button was not made, because the rules in force leave that command out.
int NRXCTroopCommandWindow::ButtonX(int id) const {
  for (const auto& p : placed_)
    if (p.first == id) return p.second;
  return -1;
}

bool NRXCTroopCommandWindow::Create() {
  NRXCGame& g = *map_->Game();
  style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  exStyle |= WS_EX_TOOLWINDOW;
  // Created without a parent and at a token size; the map window becomes its owner once the handle
  // exists, and the real size follows from the styles the window ended up with.
  parent = nullptr;
  x = 0, y = 0, width = 40, height = 40;
  if (!ktCWindow::Create()) return false;
  SetWindowLongPtrA(handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(map_->handle));

  // The wanted point is in the map's client coordinates. With a fixed command window it serves
  // only as the default for the stored position.
  POINT at{wantX, wantY};
  ClientToScreen(map_->handle, &at);
  if (g.environment.troopCommandFix) {
    at.x = ktCProfile("WindowInfo", (std::string(kClassName) + "WindowPosLeft").c_str()).ReadInt(at.x);
    at.y = ktCProfile("WindowInfo", (std::string(kClassName) + "WindowPosTop").c_str()).ReadInt(at.y);
  }
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(handle, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(handle, GWL_EXSTYLE)));
  SetWindowPos(handle, nullptr, at.x, at.y, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);

  tooltip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, handle, nullptr, nullptr, nullptr);
  if (tooltip_) SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, 0);

  // A troop that can no longer act gets bit 12 alone, so id 1010 stays enabled beside the cancel
  // button and the rest are greyed.
  if (fixedHexMode)
    mask_ = g.BuildCommandMask(side, troop, col, row);
  else if (g.CanTroopAct(side, troop, 0))
    mask_ = g.GetCommandMask(side, troop, col, row, moved ? 1 : 0);
  else
    mask_ = 1u << 12;

  const bool r15 = g.RuleOption(kRuleBombing) != 0, r47 = g.RuleOption(kRuleReinforce) != 0,
             r6 = g.RuleOption(kRuleStorage) != 0, r7 = g.RuleOption(kRuleSupplyPhase) != 0,
             r18 = g.RuleOption(kRuleMerge) != 0, r28 = g.RuleOption(kRuleDispersion) != 0,
             normal = g.Master().simpleMode == 0;
  struct Spec {
    int n, id, x, y, bit;
    bool shown;
  };
  // Without the bombing rule the button at 86 is left out, and the next two move 24 pixels to the
  // left.
  const int selfX = r15 ? 110 : 86;
  // Each rule that adds a button moves the ones after it 24 pixels on. With kRuleBombing on and
  // kRuleReinforce off, the repair button is at 62 and the store button at 86; the reinforce
  // button shares 86 but is not made.
  int rowTwo = 62;
  const int repairX = rowTwo;
  if (r15) rowTwo += 24;
  const int reinforceX = rowTwo;
  if (r47) rowTwo += 24;
  const int storeX = rowTwo;
  int rowFive = 38;
  const int mergeX = rowFive;
  if (r18) rowFive += 24;
  const int splitX = rowFive;
  if (r28) rowFive += 24;
  const Spec specs[] = {
      {0, 1000, 38, 12, 1, true},         {1, 1001, 62, 12, 2, true},          {2, 1004, 86, 12, 5, r15},
      {3, 1024, selfX, 12, 22, true},     {4, 1011, selfX + 24, 12, 14, true}, {5, 1002, 38, 48, 3, true},
      {6, 1005, repairX, 48, 7, r15},     {7, 1006, reinforceX, 48, 8, r47},   {8, 1009, storeX, 48, 11, r6},
      {9, 1003, 38, 84, 4, true},         {10, 1013, 62, 84, 16, true},        {11, 1012, 86, 84, 15, true},
      {12, 1014, 110, 84, 17, true},      {13, 1015, 134, 84, 18, !r7},        {14, 1018, 38, 108, 6, true},
      {15, 1022, 62, 108, 23, true},      {16, 1023, 86, 108, 24, true},       {17, 1010, 110, 108, 12, true},
      {18, 1021, 134, 108, 13, true},     {19, 1019, 38, 130, 20, normal},     {20, 1020, 62, 130, 21, normal},
      {21, 1007, mergeX, 164, 9, r18},    {22, 1008, splitX, 164, 10, r28},    {23, 1016, rowFive, 164, 19, true},
  };
  auto addTip = [&](HWND button, const char* text) {
    if (!tooltip_ || !button) return;
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    // TTF_SUBCLASS lets the tooltip watch the button's mouse messages itself, so nothing has to be
    // relayed here.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = handle;
    info.uId = reinterpret_cast<UINT_PTR>(button);
    info.lpszText = const_cast<char*>(text);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  };
  NRXCCommandButton24* fireButton = nullptr;
  for (const Spec& s : specs) {
    if (!s.shown) continue;
    auto* button = new NRXCCommandButton24(this, s.n, s.id, s.x, s.y);
    EnableWindow(button->handle, (mask_ >> s.bit) & 1 ? TRUE : FALSE);
    addTip(button->handle, kTips[s.n]);
    if (s.id == 1001) fireButton = button;
    placed_.emplace_back(s.id, s.x);
    buttons_.push_back(button);
  }
  auto* end = new NRXCCommandButton72(this, 0, kEndActionId, 8, 196);
  // Ending the action hangs on bit 25. The cancel button below asks no bit and stays enabled.
  EnableWindow(end->handle, (mask_ >> 25) & 1 ? TRUE : FALSE);
  addTip(end->handle, "行動終了");
  placed_.emplace_back(kEndActionId, 8);
  buttons_.push_back(end);
  auto* cancel = new NRXCCommandButton72(this, 1, kCancelId, 88, 196);
  addTip(cancel->handle, "ｷｬﾝｾﾙ");
  placed_.emplace_back(kCancelId, 88);
  buttons_.push_back(cancel);

  // The fire button counts the turns until a loaded slot is ready again.
  if (const NRXCTroop* t = g.Troops().GetTroop(side, troop); t && fireButton) {
    for (int s = 0; s < 5; ++s)
      if (t->ammo[s] > 0 && t->slotReload[s] > 0) {
        fireButton->showNumber = true;
        fireButton->number = t->slotReload[s];
      }
  }

  // Shaped before it is shown, then shown without activation, so opening it does not take the
  // focus away.
  SetShapeRegion();
  ShowWindow(handle, SW_SHOWNOACTIVATE);
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(handle);
  return true;
}

void NRXCTroopCommandWindow::SetShapeRegion() {
  HRGN shape = CreateRectRgn(0, 0, kShapeWidth, kShapeHeight);
  // The shadow: every other pixel along the right and bottom edges.
  for (int y = kShadow; y < kShapeHeight + kShadow; ++y) {
    // Rows beside the plate start at x 168, those below it at 8, and odd rows are shifted by one:
    // y 8 gives 168, 170, 172, 174 and y 9 gives 169, 171, 173, 175.
    const int firstX = y < kShapeHeight ? kShapeWidth : kShadow;
    for (int x = firstX + ((y - kShadow) & 1); x < kShapeWidth + kShadow; x += 2) {
      HRGN dot = CreateRectRgn(x, y, x + 1, y + 1);
      CombineRgn(shape, shape, dot, RGN_OR);
      DeleteObject(dot);
    }
  }
  SetWindowRgn(handle, shape, FALSE);
}

int NRXCTroopCommandWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      if (background_ && background_->Handle()) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, background_->Handle());
        TransparentBlt(dc, 0, 0, kClientWidth, kClientHeight, mem, 0, 0, kClientWidth, kClientHeight, RGB(255, 0, 255));
        // The bitmap is taken out of the DC before the DC goes, since background_ goes on using
        // it.
        SelectObject(mem, old);
        DeleteDC(mem);
      } else {
        RECT panel{0, 0, kShapeWidth, kShapeHeight};
        HBRUSH face = CreateSolidBrush(RGB(200, 196, 180));
        FillRect(dc, &panel, face);
        DeleteObject(face);
        HBRUSH dark = CreateSolidBrush(RGB(40, 40, 40));
        FrameRect(dc, &panel, dark);
        // The shadow is filled solid here, and the window region cuts it to every other pixel.
        RECT shadow{kShapeWidth, kShadow, kShapeWidth + kShadow, kShapeHeight + kShadow};
        FillRect(dc, &shadow, dark);
        RECT bottom{kShadow, kShapeHeight, kShapeWidth + kShadow, kShapeHeight + kShadow};
        FillRect(dc, &bottom, dark);
        DeleteObject(dark);
      }
      EndPaint(handle, &ps);
      msg->result = 0;
      return 1;
    }
    case WM_ERASEBKGND: msg->result = 1; return 1;
    // The plate acts as a title bar and can be dragged. Right clicks on it therefore arrive as
    // WM_NCRBUTTONDOWN, which is why both forms cancel.
    case WM_NCHITTEST: msg->result = HTCAPTION; return 1;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      PostMessageA(map_->handle, kMapUnitCommand, kCommandCancel, 0);
      return 1;
    case WM_PARENTNOTIFY:
      // A right click on a button goes to the button, and Windows reports it to this parent; it
      // cancels too.
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) PostMessageA(map_->handle, kMapUnitCommand, kCommandCancel, 0);
      return 0;
    case WM_DESTROY:
      SavePlacement(kClassName);
      // Cleared only if it still points here, so a newer command window registered in the meantime
      // is kept.
      if (map_->Input().commandWindow == this) map_->Input().commandWindow = nullptr;
      // The buttons go first: they still look at this window as it goes.
      for (NRXCImageButton* button : buttons_)
        if (button->handle) DestroyWindow(button->handle);
      buttons_.clear();
      if (tooltip_) DestroyWindow(tooltip_), tooltip_ = nullptr;
      return 0;
    default: return 0;
  }
}

int NRXCTroopCommandWindow::OnCommand(ktCMessage*, int id, int) {
  if (id == kEndActionId) {
    PostMessageA(map_->handle, kMapEndAction, 0, 0);
    return 1;
  }
  const int code = CodeOfId(id);
  if (code < 0) return 0;
  // Posted so that this handler returns before the map window acts. An id outside the table is
  // left unhandled with 0.
  PostMessageA(map_->handle, kMapUnitCommand, static_cast<WPARAM>(code), 0);
  return 1;
}
