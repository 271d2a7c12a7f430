/*
 * Shows a modal list of packed items and returns the picked one through chosen and choice. Run
 * sizes and shows the window, takes the mouse capture and pumps messages until Finish sets done_.
 * In between, OnMessage turns mouse input into a highlight, a Finish or an OpenCargo, which runs a
 * second popup of the same class inside the first one's message handling and hands its choice
 * outwards. Sizing, hit testing and drawing share RowTop, while purpose decides which rows can be
 * chosen and which get an arrow.
 */
#include "game/mainwin/selection_popup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/error.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/rules/action_state.h"
#include "game/state/game.h"
#include "game/state/pictures/game_pictures.h"

using namespace nrxc;

namespace {

constexpr char kClassName[] = "NRXC_SELECTPOPUP_CNAME";
const char* const kPrompts[4] = {"　 搭載先の部隊を選択してください", "　 攻撃目標を選択してください",
                                 "　 攻撃する部隊を選択してください", "　 移動目標を選択してください"};

bool IsTroopItem(int code) { return code >= 0 && code <= 8; }

}  // namespace

std::function<void(NRXCSelectPopup*)> NRXCSelectPopup::onShown;

// Both lists are copied, so the caller's vectors need not outlive the constructor, and either may
// be null. No window exists until Run.
NRXCSelectPopup::NRXCSelectPopup(NRXCMapWindow* owner, int purpose, int px, int py,
                                 const std::vector<uint32_t>* main, const std::vector<uint32_t>* garrison)
    : ktCWindow(kClassName, nullptr, 0), purpose(purpose), owner_(owner) {
  if (main) items_ = *main;
  // Counted before the garrison rows are appended, so mainCount_ is also the index of the first
  // garrison row.
  mainCount_ = static_cast<int>(items_.size());
  if (garrison) items_.insert(items_.end(), garrison->begin(), garrison->end());
  sideWidth_ = SideButtonWidth(*owner->Game());
  x = px;
  y = py;
}

NRXCSelectPopup::~NRXCSelectPopup() {
  if (handle) DestroyWindow(handle);
}

int NRXCSelectPopup::SideButtonWidth(const NRXCGame& game) { return game.RuleOption(kRuleProductionCount) ? 67 : 25; }

// The gap is added only when both groups have rows. With 3 main and 2 garrison rows, row 2 starts
// at 36 and row 3 at 3 * 18 + 4 = 58.
int NRXCSelectPopup::RowTop(int i) const {
  int top = i * kRowHeight;
  if (i >= mainCount_ && mainCount_ > 0 && mainCount_ < RowCount()) top += kSeparator;
  return top;
}

// Answers -1 for a point in the gap between the groups as well as outside the list, and then
// leaves *onSide untouched. With a 25 pixel side column, x 259 is on the row, 260 to 284 on the
// side and 285 outside.
int NRXCSelectPopup::RowAt(int px, int py, bool* onSide) const {
  for (int i = 0; i < RowCount(); ++i) {
    const int top = RowTop(i);
    if (py >= top && py < top + kRowHeight && px >= 0 && px < kRowWidth + sideWidth_) {
      if (onSide) *onSide = px >= kRowWidth;
      return i;
    }
  }
  return -1;
}

bool NRXCSelectPopup::IsRowEnabled(int i) const {
  const NRXCGame& g = *owner_->Game();
  const int code = ItemCode(items_[i]), value = ItemValue(items_[i]);
  if (code == kItemHeader) return false;
  const int mover = g.Progress().currentSide;
  switch (purpose) {
    case kPopupAttackTarget:
    case kPopupArmsPartner:
    case kPopupSelfDestructTarget: return true;
    case kPopupAutoMoveTarget: return code == kItemHex || (code >= 0 && code <= 7 && !g.IsSelectedTroop(code, value));
    case kPopupMultiSelect: return IsTroopItem(code) && !g.IsSelectedTroop(code, value);
    case kPopupPick: {
      if (IsTroopItem(code)) return true;
      if (code != kItemBuilding || g.Progress().phase != kPhaseAction || value < 0 || value >= g.GetBuildingCount())
        return false;
      const NRXCBuilding& b = *g.GetBuilding(value);
      // The building's owner is one above the side index: side 2 owns buildings with owner 3.
      return b.owner == mover + 1 && b.IsIntact() && b.GetWeaponRef() > 0 && b.missiles;
    }
    case kPopupBoard: {
      if (!IsTroopItem(code)) return false;
      // The row is the carrier and the acting troop is the passenger, so the acting troop's own
      // row is refused before the carrier is asked.
      const int as = g.Action().actingSide, at = g.Action().actingTroop;
      if (code == as && value == at) return false;
      const NRXCTroop* carrier = g.Troops().GetTroop(code, value);
      return carrier && carrier->CanTakeAboard(g, as, at, code, value, carrier->col, carrier->row, 0);
    }
    default: return false;
  }
}

// Outside boarding the carrier flag is enough, and OpenCargo copes with an empty hold. When
// boarding, cargo must remain after the acting troop is left out, as OpenCargo leaves it out too.
bool NRXCSelectPopup::IsSideEnabled(int i) const {
  const NRXCGame& g = *owner_->Game();
  const int code = ItemCode(items_[i]), value = ItemValue(items_[i]);
  if (purpose == kPopupAttackTarget || purpose == kPopupMultiSelect) return false;
  if (code < 0 || code > 7 || code != g.Progress().currentSide) return false;
  const NRXCTroop* t = g.Troops().GetTroop(code, value);
  if (!t || !(t->flags & kTroopCarriesCargo)) return false;
  if (purpose != kPopupBoard) return true;
  for (int k = 0; k < 8; ++k) {
    // CarriedTroop counts from 1, so a result of 5 is troop 4 and 0 becomes -1, an empty slot.
    const int index = t->CarriedTroop(k, nullptr) - 1;
    if (index >= 0 && !(code == g.Action().actingSide && index == g.Action().actingTroop)) return true;
  }
  return false;
}

void NRXCSelectPopup::Run() {
  NRXCGame& g = *owner_->Game();
  int rows = 0;
  // The last pass leaves the bottom edge of the last row, gap included: 3 main and 2 garrison rows
  // give 76 + 18 = 94.
  for (int i = 0; i < RowCount(); ++i) rows = RowTop(i) + kRowHeight;
  style = WS_POPUP | WS_BORDER;
  exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  RECT frame{0, 0, kRowWidth + sideWidth_, rows};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  width = frame.right - frame.left;
  height = frame.bottom - frame.top;
  if (!Create()) return;
  SetWindowLongPtrA(handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_->handle));
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
  // With the capture, clicks beside the list arrive here too and can close it.
  SetCapture(handle);
  (void)g;
  if (onShown) onShown(this);
  MSG m;
  while (!done_ && GetMessageA(&m, nullptr, 0, 0) > 0) {
    // A right click anywhere ends the list without a choice.
    if (m.message == WM_RBUTTONDOWN || m.message == WM_NCRBUTTONDOWN) {
      // The loop reads messages for the thread's other windows as well, so this catches right
      // clicks on the map; the message is not dispatched further.
      Finish(false, 0);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // After a choice in a nested list this popup no longer holds the capture, so it is released only
  // if still owned.
  if (GetCapture() == handle) ReleaseCapture();
  if (handle) ShowWindow(handle, SW_HIDE);
}

// The result is stored before done_ is raised. A cancel stores choice 0, so chosen has to be read
// first. The posted empty message wakes the loop when Finish ran from a sent message, which
// GetMessageA handles without returning.
void NRXCSelectPopup::Finish(bool withChoice, uint32_t item) {
  chosen = withChoice;
  choice = item;
  done_ = true;
  PostMessageA(handle, WM_NULL, 0, 0);
}

void NRXCSelectPopup::OpenCargo(int i) {
  NRXCGame& g = *owner_->Game();
  const int code = ItemCode(items_[i]), value = ItemValue(items_[i]);
  const NRXCTroop* t = g.Troops().GetTroop(code, value);
  if (!t) return;
  std::vector<uint32_t> cargo;
  for (int k = 0; k < 8; ++k) {
    int table = code;
    const int index = t->CarriedTroop(k, &table) - 1;
    if (index < 0) continue;
    if (purpose == kPopupBoard && table == g.Action().actingSide && index == g.Action().actingTroop) continue;
    cargo.push_back(MakeItem(table, index));
  }
  if (cargo.empty()) return;
  RECT r{0, 0, 0, 0};
  GetWindowRect(handle, &r);
  int nx = r.left + kRowWidth + sideWidth_ + 2, ny = r.top + RowTop(i);
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // No room on the right: the sum comes to r.left - 260 - sideWidth_ less two dialog frames, which
  // puts the nested list just left of this one.
  if (nx + kRowWidth + sideWidth_ > work.right)
    nx = r.left + kRowWidth - 2 * GetSystemMetrics(SM_CXDLGFRAME) - sideWidth_ - 2 * kRowWidth;
  ReleaseCapture();
  // Run blocks here until the nested list ends. A choice made there ends this list too, level by
  // level; a cancel returns to this list, which takes the capture back.
  NRXCSelectPopup nested(owner_, purpose, nx, ny, &cargo, nullptr);
  nested.Run();
  if (nested.chosen) {
    Finish(true, nested.choice);
    return;
  }
  SetCapture(handle);
}

int NRXCSelectPopup::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      Paint(dc);
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND: msg->result = 1; return 1;
    case WM_MOUSEMOVE: {
      // The captured mouse can be left of or above the window, so the halves are read as signed:
      // 0xFFFF is -1, not 65535.
      const POINT p{static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam))};
      bool side = false;
      const int row = RowAt(p.x, p.y, &side);
      if (row != focus_) {
        focus_ = row;
        InvalidateRect(handle, nullptr, FALSE);
      }
      // Moving over a carrier's arrow opens its cargo, once per point.
      if (row >= 0 && side && IsSideEnabled(row) && !(p.x == lastMouse_.x && p.y == lastMouse_.y) &&
          lastMouse_.x >= 0)
        OpenCargo(row);
      // Stored after OpenCargo has returned, so a repeated move at the same point does not reopen
      // the list just closed. The initial -1 makes the first move merely record where the cursor
      // rests.
      lastMouse_ = p;
      return 1;
    }
    case WM_LBUTTONDOWN: {
      bool side = false;
      const int row = RowAt(static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam)), &side);
      if (row < 0) {
        POINT p{static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam))};
        RECT c;
        GetClientRect(handle, &c);
        // A click in the gap between the groups has no row but lies inside the client area, and
        // leaves the list open.
        if (!PtInRect(&c, p)) Finish(false, 0);
        return 1;
      }
      if (side && IsSideEnabled(row))
        OpenCargo(row);
      else if (!side && IsRowEnabled(row))
        Finish(true, items_[row]);
      return 1;
    }
    case WM_CLOSE: Finish(false, 0); return 1;
    default: return 0;
  }
}

void NRXCSelectPopup::Paint(HDC dc) {
  RECT all;
  GetClientRect(handle, &all);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int i = 0; i < RowCount(); ++i) {
    const RECT r{0, RowTop(i), kRowWidth + sideWidth_, RowTop(i) + kRowHeight};
    DrawRow(dc, i, r);
  }
  if (mainCount_ > 0 && mainCount_ < RowCount()) {
    // The same strip RowTop leaves free: for 3 main rows, 54 to 58.
    RECT sep{0, mainCount_ * kRowHeight, kRowWidth + sideWidth_, mainCount_ * kRowHeight + kSeparator};
    DrawEdge(dc, &sep, EDGE_SUNKEN, BF_RECT);
  }
}

void NRXCSelectPopup::DrawRow(HDC dc, int i, const RECT& r) {
  NRXCGame& g = *owner_->Game();
  const int code = ItemCode(items_[i]), value = ItemValue(items_[i]);
  const bool enabled = IsRowEnabled(i);
  const int mover = g.Progress().currentSide;
  HGDIOBJ oldFont = SelectObject(dc, g.GetFont(6));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT row{r.left, r.top, r.left + kRowWidth, r.bottom};
  RECT side{r.left + kRowWidth, r.top, r.right, r.bottom};
  RECT name{18, r.top + 2, 242, r.top + 18};
  RECT number{244, r.top + 2, 258, r.top + 18};
  char text[64];
  if (code == kItemHeader) {
    HBRUSH menu = GetSysColorBrush(COLOR_MENU);
    FillRect(dc, &row, menu);
    FillRect(dc, &side, menu);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    RECT all = row;
    DrawTextA(dc, kPrompts[value & 3], -1, &all, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  } else if (code == kItemBuilding && value >= 0 && value < g.GetBuildingCount()) {
    const NRXCBuilding& b = *g.GetBuilding(value);
    const NRXCLandType* land = g.Master().LandType(b.terrainType);
    DrawTextA(dc, land ? land->name : "", -1, &name, DT_SINGLELINE | DT_LEFT);
    std::snprintf(text, sizeof text, "%2d", b.durability);
    DrawTextA(dc, text, -1, &number, DT_SINGLELINE | DT_RIGHT);
  } else if (code == kItemKind7 && value >= 0 && value < static_cast<int>(g.Kind7Hexes().size())) {
    // A pillbox record: the name of the pillbox terrain type.
    const NRXCHexRecord& k = *g.GetKind7Hex(value);
    std::string landName;
    for (const NRXCLandType& land : g.Master().landTypes)
      if (land.kind == kTerrainPillbox) {
        landName.assign(land.name, strnlen(land.name, sizeof land.name));
        break;
      }
    DrawTextA(dc, landName.c_str(), -1, &name, DT_SINGLELINE | DT_LEFT);
    std::snprintf(text, sizeof text, "%2d", k.durability);
    DrawTextA(dc, text, -1, &number, DT_SINGLELINE | DT_RIGHT);
  } else if (code == kItemHex) {
    // The value packs two bytes: 0x0305 asks for 5 and 3.
    const NRXCLandType* land = g.EffectiveLandType(value & 0xFF, (value >> 8) & 0xFF);
    DrawTextA(dc, land ? land->name : "", -1, &name, DT_SINGLELINE | DT_LEFT);
  } else if (const NRXCTroop* t = g.Troops().GetTroop(code, value)) {
    try {
      g.Pictures().DrawUnitIcon(dc, r.left, r.top + 1, code == kCivilianSide ? 8 : code, t->weaponId, 1);
    } catch (ktCError* e) {
      ktCError::Take(e);
    }
    // Later tests override earlier ones: grey for production wins over green, and green over the
    // blue of a distinction.
    COLORREF color = RGB(0, 0, 0);
    if (t->distinction > 0) color = RGB(0, 0, 255);
    if (t->flags & kTroopInProduction)
      color = RGB(128, 128, 128);
    else if (code == mover && (t->autoMoveSet == 1 || g.IsSelectedTroop(code, value)))
      color = RGB(0, 128, 0);
    SetTextColor(dc, color);
    DrawTextA(dc, t->name, -1, &name, DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS);
    std::snprintf(text, sizeof text, "%2d", t->LivingUnits());
    DrawTextA(dc, text, -1, &number, DT_SINGLELINE | DT_RIGHT);
    RECT mark{side.left + 2, side.top + 2, side.left + 16, side.top + 16};
    if (t->flags & kTroopInProduction) {
      std::snprintf(text, sizeof text, "生産%3dt", t->productionTurns);
      RECT wide{side.left + 2, side.top + 2, side.left + 58, side.top + 16};
      SetTextColor(dc, RGB(128, 128, 128));
      DrawTextA(dc, text, -1, &wide, DT_SINGLELINE | DT_LEFT);
    } else if (code == mover) {
      const bool acted = t->flags & kTroopActed;
      SetTextColor(dc, acted ? RGB(255, 0, 0) : RGB(0, 0, 0));
      DrawTextA(dc, acted ? "済" : "未", -1, &mark, DT_SINGLELINE | DT_LEFT);
    }
    if (IsSideEnabled(i)) {
      // The arrow that opens the cargo list.
      const int ax = side.left + (sideWidth_ > 25 ? 58 : 16);
      POINT tri[3] = {{ax + 1, r.top + 4}, {ax + 7, r.top + 9}, {ax + 1, r.top + 14}};
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      HGDIOBJ oldBrush = SelectObject(dc, black);
      Polygon(dc, tri, 3);
      SelectObject(dc, oldBrush);
    }
  }
  // Inverting comes last so that it covers the finished row; the side column keeps its colours.
  if (i == focus_ && enabled) InvertRect(dc, &row);
  SelectObject(dc, oldFont);
}
