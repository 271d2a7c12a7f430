/*
 * Shows the terrain types as rows whose property columns can be switched on and off.
 * LandListColumns combines the stored option bits with the rules of the running game, and header,
 * rows, content width and check marks are derived from that one set. ComposeHeader packs the shown
 * columns of the source picture into a second picture, which the window paints as its header and
 * the list box uses as row background. After a toggle in the option window, kMsgColumnsChanged
 * makes FitWidth compose the picture again before it resizes and repaints.
 */
#include "game/windows/terrain_list_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "classlib/app.h"
#include "classlib/profile.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/pictures/game_pictures.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

// The name part, the sixteen column widths (724 together) and one closing pixel add up to the
// sheet width of 820, so a changed width has to match the picture.
constexpr int kNamePart = 95;
constexpr int kSheetWidth = 820;

bool RuleGate(const NRXCGame* game, int option) {
  // Without a running game there are no rules to ask, so nothing is held back.
  if (!game || !game->gameRunning.load()) return true;
  return game->RuleOption(option) != 0;
}

std::string Number(const char* format, int v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Gives a position in the source sheet, where all columns are present, not on the screen. Column 2
// starts at 95 + 44 + 76 = 215.
int ColumnStart(int column) {
  int x = kNamePart;
  for (int i = 0; i < column; ++i) x += kLandListColumns[i].width;
  return x;
}

}  // namespace

// The index of an entry is also its bit in the option mask, its case in LandListColumnAllowed and
// LandListCell, and its check box id minus 1004. The order must also match the sheet from left to
// right.
const NRXCLandListColumn kLandListColumns[16] = {
    {"収入", 44, 5, 36},     {"視界", 76, 5, 66},     {"占領耐久度", 64, 13, 36}, {"破壊耐久度", 64, 13, 36},
    {"収納", 32, 9, 12},     {"補充", 32, 9, 12},     {"修理", 32, 9, 12},         {"弾薬補給", 52, 21, 12},
    {"燃料補給", 52, 21, 12}, {"隠蔽", 32, 11, 12},   {"空挺", 32, 11, 12},         {"ヘリ着陸", 52, 19, 12},
    {"VTOL着陸", 52, 19, 12}, {"架橋", 32, 11, 12},   {"トーチカ", 44, 15, 12},     {"道路施設", 32, 11, 12},
};

bool IsBuildingIncomeOn(const NRXCGame* game) {
  if (!game || !game->gameRunning.load()) return true;
  return game->mapHeader.BuildingIncome() != 0;
}

bool LandListColumnAllowed(const NRXCGame* game, int column) {
  switch (column) {
    case 0: return IsBuildingIncomeOn(game);
    case 1: return IsDetectionRuleOn(game);
    case 2: return RuleGate(game, 5);
    case 3: return RuleGate(game, 15);
    case 4: return RuleGate(game, 6);
    case 5: return RuleGate(game, 29);
    case 6: return RuleGate(game, 48);
    case 9: return RuleGate(game, 10);
    // Columns without a case of their own depend on no rule; an index outside 0 to 15 is refused.
    default: return column >= 0 && column < 16;
  }
}

// Clears the bits of forbidden columns in a copy, so the stored option is untouched and a column
// returns once its rule allows it. With 0xFFFF stored and only column 0 forbidden, the result is
// 0xFFFE.
uint32_t LandListColumns(const NRXCGame* game) {
  uint32_t set = game ? uint32_t(game->environment.landListOption) : 0xFFFFu;
  for (int i = 0; i < 16; ++i)
    if (!LandListColumnAllowed(game, i)) set &= ~(1u << i);
  return set & 0xFFFFu;
}

int LandListContentWidth(uint32_t columns) {
  // The extra pixel is the closing edge that ComposeHeader copies from the end of the sheet.
  // Columns 0 and 1 alone give 95 + 1 + 44 + 76 = 216.
  int w = kNamePart + 1;
  for (int i = 0; i < 16; ++i)
    if (columns & (1u << i)) w += kLandListColumns[i].width;
  return w;
}

std::string LandListCell(const NRXCGame& game, const NRXCLandType& land, int column) {
  // Kind 11 is a building here but still falls under the "< 12" tests below, so it shows its
  // income and yet gets the plain circle for supply and landing.
  const bool building = land.kind > 10;
  // An empty mask gives the cross whatever the rules say. From kind 12 on the rule option picks
  // one of two words, and a negative option means that no rule is involved.
  auto supply = [&](uint16_t mask, int option) -> std::string {
    if (mask == 0) return "×";
    if (land.kind < 12) return "○";
    if (option < 0) return "味";
    return game.RuleOption(option) ? "味" : "自";
  };
  auto landing = [&](uint8_t bit) -> std::string {
    if (!(land.flags & bit)) return "×";
    if (land.kind < 12) return "○";
    return game.RuleOption(26) ? "全" : "味";
  };
  auto flag = [&](uint8_t bit) -> std::string { return (land.flags & bit) ? "○" : "×"; };
  switch (column) {
    case 0: return building ? Number("%4d", land.income) : "-";
    case 1: {
      if (!building) return "-";
      if (IsLayeredDetectionRuleOn(&game)) {
        char text[64];
        std::snprintf(text, sizeof text, "%d/%d/%d/%d/%d/%d", land.sight[0], land.sight[1], land.sight[2], land.sight[3],
                      land.sight[4], land.sight[5]);
        return text;
      }
      // Without layers only the largest sight value is shown: 2, 5, 0, 0, 0, 1 gives "5", where
      // the layered form lists all six.
      return Number("%d", *std::max_element(land.sight, land.sight + kLayerCount));
    }
    case 2: return building ? Number("%2d", land.captureDurability) : "-";
    // A durability of 0 becomes "-" only for terrain that is no building; a building shows the 0.
    case 3: return !building && land.destructionDurability == 0 ? "-" : Number("%2d", land.destructionDurability);
    case 4: return building ? Number("%d", land.storage) : "-";
    case 5: return supply(land.replenishClasses, 40);
    case 6: return supply(land.repairClasses, 41);
    case 7: return supply(land.ammoClasses, 42);
    case 8: return supply(land.fuelClasses, -1);
    case 9: return flag(0x01);
    case 10: return flag(0x10);
    case 11: return landing(0x08);
    case 12: return landing(0x04);
    case 13: return flag(0x20);
    case 14: return flag(0x40);
    case 15: return flag(0x80);
    default: return "";
  }
}

// ---- List ----

NRXCLandListBox::NRXCLandListBox(ktCWindow* parentWindow, NRXCGame* game)
    : ktCControl("ListBox", parentWindow, NRXCLandListWindow::kList,
                 WS_TABSTOP | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT),
      game_(game) {}

void NRXCLandListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  // Windows sends an item id of -1 when the focus is drawn in an empty list, and then there is no
  // row to look up.
  if (!game_ || int(item->itemID) < 0) return;
  // The item data is the index into landTypes that Open stored. It differs from the row number,
  // because the rows are sorted by id.
  const size_t index = size_t(item->itemData);
  if (index >= game_->Master().landTypes.size()) return;
  const NRXCLandType& land = game_->Master().landTypes[index];
  HDC dc = item->hDC;
  const int left = item->rcItem.left, top = item->rcItem.top;
  // Rows 20 to 38 of the composed picture lie below its header part and hold one row background,
  // exactly kRowHeight high.
  info_page::DrawPicture(dc, picture, left, top, RECT{0, 20, kSheetWidth, 38});
  game_->Pictures().DrawTerrainIcon16(dc, left + 2, top + 1, int(index), 0, 0, 16);
  HGDIOBJ old = SelectObject(dc, game_->GetFont(kPageFont12));
  SetBkMode(dc, TRANSPARENT);
  // The name may fill its array without a closing zero, so its length is bounded by the array
  // size.
  const std::string name(land.name, strnlen(land.name, sizeof land.name));
  info_page::Text(dc, RECT{left + 20, top + 3, left + 92, top + 15}, name.c_str(), 0x2000000, true);
  const uint32_t columns = LandListColumns(game_);
  // Steps over the shown columns in the same order and by the same widths as ComposeHeader;
  // otherwise the text would not fall on its background.
  int x = kNamePart;
  for (int i = 0; i < 16; ++i) {
    if (!(columns & (1u << i))) continue;
    const NRXCLandListColumn& c = kLandListColumns[i];
    info_page::Text(dc, RECT{left + x + c.offset, top + 3, left + x + c.offset + c.box, top + 15},
                    LandListCell(*game_, land, i).c_str(), 0x2000000, true);
    x += c.width;
  }
  SelectObject(dc, old);
}

// ---- Option window ----

NRXCLandListOptionWindow::NRXCLandListOptionWindow(ktCWindow* parentWindow, ktCWindow* listWindow, NRXCGame* game)
    : NRXCCompanionWindow(kClassName, parentWindow, listWindow), game_(game) {
  if (!Create()) return;
  HFONT font = game_ ? game_->GetFont(kPageFont12) : nullptr;
  auto* label = new ktCStatic(this, 1020, SS_LEFT);
  label->CreateWithText("表示項目", ktCWindowRect{4, 4, 48, 12});
  SendMessageA(label->handle, WM_SETFONT, WPARAM(font), 0);
  const uint32_t shown = LandListColumns(game_);
  int y0 = 20, boxes = 0;
  for (int i = 0; i < 16; ++i) {
    // A forbidden column leaves no gap in the window, but the ids keep the column number: column 3
    // is 1007 wherever its box stands.
    if (!LandListColumnAllowed(game_, i)) continue;
    auto* box = new ktCCheckBox(this, 1004 + i, 0);
    box->CreateWithText(kLandListColumns[i].title, ktCWindowRect{4, y0, 78, 14});
    SendMessageA(box->handle, WM_SETFONT, WPARAM(font), 0);
    SendMessageA(box->handle, BM_SETCHECK, (shown & (1u << i)) ? BST_CHECKED : BST_UNCHECKED, 0);
    y0 += 16, ++boxes;
  }
  // The height follows the boxes really made: five of them need 20 + 16 * 5 = 100 pixels.
  SizeClient(86, 20 + 16 * boxes);
  Place();
}

void NRXCLandListOptionWindow::LeaveCompanion() {
  // The list window's pointer is cleared only while it still names this window, so a different
  // option window set there stays linked.
  if (auto* owner = dynamic_cast<NRXCLandListWindow*>(companion); owner && owner->options == this) owner->options = nullptr;
}

int NRXCLandListOptionWindow::OnCommand(ktCMessage*, int id, int) {
  if (id < 1004 || id > 1019 || !game_) return 0;
  // Ids 1004 to 1019 map to bits 0 to 15, so id 1009 toggles 1u << 5, which is 0x20.
  ToggleOption(id, 1u << (id - 1004), game_->environment.landListOption, "LandListOption",
               NRXCLandListWindow::kMsgColumnsChanged);
  return 1;
}

// ---- Window ----

NRXCLandListWindow::NRXCLandListWindow(ktCWindow* parentWindow)
    : ktCWindow(kClassName, parentWindow, 0), game_(dynamic_cast<NRXCGame*>(theApp.dataObject)) {
  // Two copies of the same part are loaded: source_ stays whole, while composed_ is overwritten on
  // each compose. With one copy, a column once hidden could not be brought back.
  source_ = info_page::LoadPicturePart("list_land.bmp", RECT{0, 0, kSheetWidth, 38});
  composed_ = info_page::LoadPicturePart("list_land.bmp", RECT{0, 0, kSheetWidth, 38});
  Open();
}

NRXCLandListWindow::~NRXCLandListWindow() {
  if (source_) DeleteObject(source_);
  if (composed_) DeleteObject(composed_);
}

int NRXCLandListWindow::ContentWidth() const { return LandListContentWidth(LandListColumns(game_)); }

void NRXCLandListWindow::Open() {
  if (!frame_.Create(*this, "地形情報")) return;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const int content = ContentWidth();
  frame_.PlaceSaved(*this, kClassName, game_, content + bar, 380);
  RECT client;
  GetClientRect(handle, &client);
  optionButton_ = new ktCPushButton(this, kOptionButton, WS_TABSTOP);
  optionButton_->CreateWithText(">>", ktCWindowRect{content + bar - 16, 0, 16, 16});
  if (game_) SendMessageA(optionButton_->handle, WM_SETFONT, WPARAM(game_->GetFont(kPageFont12)), 0);
  list_ = new NRXCLandListBox(this, game_);
  // The list box only borrows this bitmap; the window keeps ownership and deletes it in its
  // destructor.
  list_->picture = composed_;
  list_->CreateAt(ktCWindowRect{0, 20, content + bar, int(client.bottom) - 20});
  SendMessageA(list_->handle, LB_SETITEMHEIGHT, 0, kRowHeight);
  if (game_) {
    std::vector<std::pair<int, int>> rows;
    for (size_t i = 0; i < game_->Master().landTypes.size(); ++i) rows.emplace_back(game_->Master().landTypes[i].id, int(i));
    // Equal ids keep their table order. The list box has neither LBS_SORT nor LBS_HASSTRINGS, so
    // it keeps the order of adding and stores the passed index itself as item data.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : rows) SendMessageA(list_->handle, LB_ADDSTRING, 0, LPARAM(r.second));
  }
  ComposeHeader();
}

void NRXCLandListWindow::ComposeHeader() {
  if (!source_ || !composed_) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, composed_);
  info_page::DrawPicture(dc, source_, 0, 0, RECT{0, 0, kNamePart, 38});
  int x = kNamePart;
  const uint32_t columns = LandListColumns(game_);
  for (int i = 0; i < 16; ++i) {
    if (!(columns & (1u << i))) continue;
    // The source position counts all columns, while x counts only the shown ones. With column 1 as
    // the only one, the piece at 139 is copied to 95.
    const int start = ColumnStart(i);
    info_page::DrawPicture(dc, source_, x, 0, RECT{start, 0, start + kLandListColumns[i].width, 38});
    x += kLandListColumns[i].width;
  }
  info_page::DrawPicture(dc, source_, x, 0, RECT{kSheetWidth - 1, 0, kSheetWidth, 38});
  // A bitmap can be selected into only one device context at a time, so composed_ is released here
  // before painting needs it again.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Composes first so that the repaint at the end finds the new picture. With the right edge at
// 1000, a new width of 400 puts the left edge at 600; the resulting WM_SIZE lays out the list and
// the button again.
void NRXCLandListWindow::FitWidth() {
  ComposeHeader();
  RECT r;
  GetWindowRect(handle, &r);
  const int w = ContentWidth() + GetSystemMetrics(SM_CXVSCROLL) + frame_.ncWidth;
  // The right edge stays where it was.
  MoveWindow(handle, r.right - w, r.top, w, r.bottom - r.top, TRUE);
  InvalidateRect(handle, nullptr, TRUE);
  if (list_) InvalidateRect(list_->handle, nullptr, TRUE);
  UpdateWindow(handle);
}

void NRXCLandListWindow::PlaceOptions() {
  if (options) options->Place();
}

int NRXCLandListWindow::OnCommand(ktCMessage*, int id, int) {
  if (id == kOptionButton) {
    if (list_) SetFocus(list_->handle);
    const bool shown = options && options->handle && IsWindowVisible(options->handle);
    // The caption already shows the state after the toggle, because the main window handles the
    // posted message only later.
    SetWindowTextA(optionButton_->handle, shown ? ">>" : "<<");
    if (parent && parent->handle) PostMessageA(parent->handle, kMsgToggleOptions, 0, 0);
    return 1;
  }
  return id == IDOK || id == IDCANCEL ? 1 : 0;
}

int NRXCLandListWindow::OnMessage(ktCMessage* msg) {
  // A negative result means the frame did not answer, and the message goes on to the switch below.
  if (const int answered = NRXCListWindowFrame::AnswerCommonMessage(*this, msg, kMsgClose); answered >= 0)
    return answered;
  switch (msg->message) {
    case WM_DESTROY: {
      SavePlacement(kClassName);
      // The link is cut in both directions, so an option window that outlives this one does not
      // reach back into it.
      if (options && options->companion == this) options->companion = nullptr;
      options = nullptr;
      NRXCListWindowFrame::DestroyOwnChildren(*this);
      // The children are destroyed by now; the null pointers make later layout and repaint code
      // skip them.
      list_ = nullptr, optionButton_ = nullptr;
      return 0;
    }
    case WM_SIZE: {
      const int w = LOWORD(msg->lParam), h = HIWORD(msg->lParam);
      if (list_) MoveWindow(list_->handle, 0, 20, ContentWidth() + GetSystemMetrics(SM_CXVSCROLL), h - 20, TRUE);
      if (optionButton_) MoveWindow(optionButton_->handle, w - 16, 0, 16, 16, TRUE);
      PlaceOptions();
      return 0;
    }
    case WM_MOVE: PlaceOptions(); return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
      // The option window is placed again only when this window was put on top, not on every
      // change of position.
      if (!(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter == HWND_TOP) PlaceOptions();
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      const int w = ContentWidth();
      // Only the 20 pixel header strip is painted here, cut to the part that needs it. Window and
      // picture coordinates are the same, so one rectangle serves as target and source.
      RECT area{std::max<LONG>(ps.rcPaint.left, 0), std::max<LONG>(ps.rcPaint.top, 0), std::min<LONG>(ps.rcPaint.right, w),
                std::min<LONG>(ps.rcPaint.bottom, 20)};
      if (area.right > area.left && area.bottom > area.top) info_page::DrawPicture(dc, composed_, area.left, area.top, area);
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_GETMINMAXINFO: {
      frame_.Limit(reinterpret_cast<MINMAXINFO*>(msg->lParam), ContentWidth() + GetSystemMetrics(SM_CXVSCROLL), 20,
                   kRowHeight, int(game_ ? game_->Master().landTypes.size() : 0), false);
      return 1;
    }
    case WM_SIZING: {
      frame_.SnapToRows(reinterpret_cast<RECT*>(msg->lParam), static_cast<int>(msg->wParam), 20, kRowHeight);
      msg->result = 1;
      return 1;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case kMsgGameStarted:
    case kMsgGameEnded:
      ComposeHeader();
      InvalidateRect(handle, nullptr, TRUE);
      if (list_) InvalidateRect(list_->handle, nullptr, TRUE);
      UpdateWindow(handle);
      return 1;
    case kMsgColumnsChanged: FitWidth(); return 1;
    default: return 0;
  }
}
