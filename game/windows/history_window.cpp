/*
 * Lists the game's logged events in pages of up to ten turns, filtered by viewing side and event
 * kind, and writes them to a text file on request. Refresh copies records out of the log and gives
 * each accepted one a row with its log index and texts that only set a width; OnDrawItem reads the
 * record again by that index and has the row painter draw it. The painter also runs without a
 * device context, to measure. A change of turn, page, side or kinds makes Refresh start over;
 * otherwise it goes on after the last record scanned.
 */
#include "game/windows/history_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "classlib/profile.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/history/history.h"
#include "game/state/master/data_path.h"
#include "game/state/master/weapon.h"
#include "game/state/pictures/game_pictures.h"
#include "game/windows/list_window_frame.h"
#include "game/windows/weapon_capability_pages.h"

using namespace nrxc;

namespace {

constexpr int kFont12 = 6;
constexpr int kFont12Bold = 7;
constexpr COLORREF kBlack = 0x2000000;
constexpr COLORREF kGrey = 0x2B4B4B4;
// This and the next two tables are indexed by column. The widths are read from these keys when the
// window opens and written back when it is destroyed.
constexpr const char* kWidthKeys[4] = {"HistoryWinTimeWidth", "HistoryWinPosWidth", "HistoryWinActionWidth",
                                       "HistoryWinResultWidth"};
constexpr int kDefaultWidths[4] = {54, 54, 240, 180};
constexpr const char* kHeaders[4] = {"ターン", "座標", "出来事", "結果"};

std::string Format(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// For many kinds detail packs two 16-bit numbers, the value after in the low half and the value
// before in the high half: 0x00500032 reads 80 → 50.
uint16_t Lo(const NRXCHistoryRecord& r) { return uint16_t(r.detail & 0xFFFF); }
uint16_t Hi(const NRXCHistoryRecord& r) { return uint16_t(r.detail >> 16); }

// The view side's bit of the side filter.
uint8_t SideBit(int view) { return view > 7 ? 0xFF : uint8_t(1u << view); }

}  // namespace

// ---- Row painter ----

bool NRXCHistoryRowPainter::Seen(const NRXCHistoryRecord& r, int slot) const {
  // A participant counts as seen if the view side's bit is set in its mask or the view side owns
  // it. View sides from 8 up have no bit and can match only as owner.
  const int view = game_.Progress().viewSide;
  const int side = (slot == 0 ? r.side0 : r.side1) & 0x7F;
  const uint8_t seen = slot == 0 ? r.seen0 : r.seen1;
  return (view < 8 && (seen & (1u << view))) || view == side;
}

// Returns where the text ends at 6 pixels a byte, so a two-byte character counts 12. Clipping and
// the ellipsis do not shorten the result, and without a device context nothing is drawn, which
// lets the same code measure a row.
int NRXCHistoryRowPainter::Text(int x, const std::string& text) {
  if (dc_ && x < right_) {
    RECT box{x, 4, right_, 18};
    DrawTextA(dc_, text.c_str(), -1, &box, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
  }
  return x + 6 * static_cast<int>(text.size());
}

int NRXCHistoryRowPainter::UnknownBox(int x) {
  if (dc_) {
    ktCDC out(dc_);
    out.FillRect(x + 1, 2, std::min(x + 15, right_), 16, RGB(0, 0, 0));
    const COLORREF old = SetTextColor(dc_, RGB(255, 255, 255));
    // The white question mark is drawn four times, shifted by 0 or 1 pixel each way, which
    // thickens it.
    for (int d = 0; d < 4; ++d) {
      RECT box{x + 4 + (d & 1), 3 + (d >> 1), std::min(x + 16, right_), 17};
      DrawTextA(dc_, "？", -1, &box, DT_NOPREFIX | DT_SINGLELINE);
    }
    SetTextColor(dc_, old);
  }
  return x + 16;
}

int NRXCHistoryRowPainter::Participant(const NRXCHistoryRecord& r, int slot, int x, bool iconOnly) {
  if (!Seen(r, slot)) {
    const int end = UnknownBox(x);
    if (iconOnly) return end;
    Text(x + 17, "Unknwon");
    // 17 pixels for the box and 7 letters of 6 pixels make 59.
    return x + 59;
  }
  const int side = (slot == 0 ? r.side0 : r.side1) & 0x7F;
  const NRXCWeapon* w = game_.Master().WeaponById(slot == 0 ? r.weapon0 : r.weapon1);
  // Row 0 of the icons serves sides from 8 up, so the others are shifted by one. An unknown weapon
  // leaves the place empty.
  if (dc_ && w) info_page::CategoryIcon(dc_, game_, x, 1, w->IconIndex(game_, 1), side >= 8 ? 0 : side + 1);
  if (iconOnly) return x + 16;
  const char* name = slot == 0 ? r.name0 : r.name1;
  return Text(x + 17, std::string(name, strnlen(name, NRXCHistoryRecord::kNameSize)));
}

int NRXCHistoryRowPainter::Building(int terrain, int owner, int x) {
  if (dc_) game_.Pictures().DrawTerrainIcon16(dc_, x, 1, terrain, owner, 0, 16);
  return x + 16;
}

// Each pair holds the count before in its high byte and the count after in its low byte: 0x0A07
// gives 10 → 7. A second pair of 0 is left out. Unseen counts show question marks in a text as
// wide as one pair, and the last 13 pixels keep the next participant apart.
int NRXCHistoryRowPainter::Counts(const NRXCHistoryRecord& r, int slot, int x, uint16_t pair, uint16_t second) {
  Participant(r, slot, x, true);
  std::string text = " ? →  ?";
  if (Seen(r, slot)) {
    text = Format("%2d → %2d", pair >> 8, pair & 0xFF);
    if (second) text += Format(" (%2d → %2d)", second >> 8, second & 0xFF);
  }
  Text(x + 17, text);
  return x + 16 + 6 * static_cast<int>(text.size()) + 13;
}

// Here the count before is the low half of detail and the count after the high half, the reverse
// of the durability kinds. Only the second pair is packed in bytes.
int NRXCHistoryRowPainter::MineCounts(const NRXCHistoryRecord& r, int x) {
  Participant(r, 0, x, true);
  std::string text = " ? →  ?";
  if (Seen(r, 0)) {
    const uint16_t second = uint16_t(r.detail2 & 0xFFFF);
    text = second ? Format("%2d → %2d (%2d → %2d)", Lo(r), Hi(r), second >> 8, second & 0xFF)
                  : Format("%2d → %2d", Lo(r), Hi(r));
  }
  return Text(x + 17, text);
}

int NRXCHistoryRowPainter::Event(const NRXCHistoryRecord& r, int left, int right) {
  right_ = right;
  const int lo = Lo(r);
  // The word's four double-width characters take 48 pixels, so the participant begins at 49.
  auto standard = [&](const char* word) {
    Text(left, word);
    return Participant(r, 0, left + 49, false);
  };
  // The record's fields change meaning with the kind. side1 is a number compared with the new
  // value for kinds 1 and 27, weapon1 a flag for completion in 5 and 25, and a detail of
  // 0xFFFFFFFF marks a failure in 7 and 8.
  switch (r.kind) {
    case 0: return standard("生産完了");
    case 1: return standard(lo == r.side1 ? "修復完了" : "修復実行");
    case 2: {
      // Slot 1 is the form before the change and slot 0 the form after, so slot 1 is drawn first.
      Text(left, "変形完了");
      const int x = Participant(r, 1, left + 49, false);
      Text(x, " → ");
      return Participant(r, 0, x + 24, false);
    }
    case 3: return standard(lo != 0 ? "占領実行" : "占領完了");
    case 4: return standard(r.detail == 1 ? "補給完了" : "補給不可");
    case 5: return standard(r.weapon1 == 1 ? "補充完了" : "補充実行");
    case 6: return standard(Hi(r) == Lo(r) ? "交換不可" : "交換完了");
    case 7: return standard(r.detail == 0xFFFFFFFFu ? "合流失敗" : "合流完了");
    case 8: return standard(r.detail == 0xFFFFFFFFu ? "分散失敗" : "分散完了");
    case 9: return standard("設営完了");
    case 10: return standard("架橋完了");
    case 11:
    case 14:
    case 15: {
      Text(left, r.kind == 11 ? "自爆　　" : r.kind == 14 ? "戦闘発生" : "誤射発生");
      const int x = Participant(r, 0, left + 49, false);
      Text(x, r.kind == 11 ? " -> " : r.oneWay ? " → " : " vs ");
      return Participant(r, 1, x + 24, false);
    }
    case 12: return standard(lo != 0 ? "破壊実行" : "破壊完了");
    case 13: return standard("妨害開始");
    case 16: return standard("機雷掃海");
    case 17: return standard("部隊解散");
    case 18: return standard("機雷作動");
    case 19: {
      Text(left, "ﾐｻｲﾙ発射");
      // Bit 3 of side0 selects a building as the launcher. weapon0 then holds terrain in the low
      // byte and owner in the high byte instead of a weapon id: 0x0305 is terrain 5 of owner 3.
      int x;
      if (r.side0 & 0x08)
        x = Building(r.weapon0 & 0xFF, r.weapon0 >> 8, left + 49) + 1;
      else
        x = Participant(r, 0, left + 49, false);
      Text(x, " → ");
      Building(r.weapon1 & 0xFF, r.weapon1 >> 8, x + 24);
      return Text(x + 24 + 17, std::string(r.name1, strnlen(r.name1, NRXCHistoryRecord::kNameSize)));
    }
    case 20: return standard("地雷作動");
    case 21:
    case 22: return standard("燃料切れ");
    case 23: return standard("生産開始");
    case 24: return standard("増援登場");
    case 25: return standard(r.weapon1 == 1 ? "修理完了" : "修理実行");
    case 26: return standard("道路施設");
    case 27: return standard(lo == r.side1 ? "補強完了" : "補強実行");
    case 28:
    case 30: {
      Text(left, r.kind == 28 ? "地上攻撃" : "誤射発生");
      const int x = Participant(r, 0, left + 49, false);
      Text(x, " vs ");
      Building(r.weapon1 & 0xFF, r.weapon1 >> 8, x + 24);
      return Text(x + 24 + 17, std::string(r.name1, strnlen(r.name1, NRXCHistoryRecord::kNameSize)));
    }
    case 29: return standard("地雷除去");
    case 31: return standard("輸送完了");
    default: return left;
  }
}

int NRXCHistoryRowPainter::Result(const NRXCHistoryRecord& r, int left, int right) {
  right_ = right;
  const int lo = Lo(r), hi = Hi(r);
  auto building = [&]() { return Building(r.weapon1 & 0xFF, r.weapon1 >> 8, left); };
  auto durability = [&]() {
    building();
    return Text(left + 17, Format("耐久度 %d → %d", hi, lo));
  };
  switch (r.kind) {
    case 1:
    case 12:
    case 27: return durability();
    case 3:
      building();
      // A value left above 0 means the capture goes on. At 0 the old owner's icon, an arrow and
      // the new owner's icon are shown, the last at 17 + 24 = 41 pixels.
      if (lo != 0) return Text(left + 17, Format(" %d → %d", hi, lo));
      Text(left + 17, " → ");
      // The building now in the capturer's colour.
      return Building(r.weapon1 & 0xFF, ((r.side0 & 0x7F) + 1) & 0xFF, left + 41);
    case 4: return r.detail == 0 ? Text(left, "軍資金不足") : left;
    case 5: return Text(left, Format("機数 %d → %d", hi, lo));
    // Packs count from 0 in the record and from 1 on screen: hi 0 and lo 1 show PACK1 → PACK2.
    // Equal values mean no change was made and leave the cell empty.
    case 6: return hi != lo ? Text(left, Format("PACK%d → PACK%d", hi + 1, lo + 1)) : left;
    case 7:
      return r.detail == 0xFFFFFFFFu ? left : Text(left, Format("合流後機数 %d  合流元残機数 %d", lo, hi));
    case 8:
      return r.detail == 0xFFFFFFFFu ? left : Text(left, Format("分散後機数 %d  分散元残機数 %d", lo, hi));
    case 11:
    case 14:
    case 15: {
      int x = left;
      const uint16_t second0 = uint16_t(r.detail2 & 0xFFFF), second1 = uint16_t(r.detail2 >> 16);
      // A one-way fight shows only slot 1's counts, except for kind 11. The low halves of detail
      // and detail2 belong to slot 0, the high halves to slot 1: a detail of 0x05020A07 gives 10 →
      // 7 and 5 → 2.
      if (r.kind == 11 || r.oneWay == 0) x = Counts(r, 0, x, uint16_t(lo), second0);
      return Counts(r, 1, x, uint16_t(hi), second1);
    }
    case 16: return Text(left, r.side1 ? "掃海完了" : "未確認");
    case 18:
    case 20: return MineCounts(r, left);
    case 19: return Text(left, Format("残ミサイル数 %d", int(r.detail)));
    case 21: return Text(left, "墜落");
    case 22: return Text(left, "燃料残 0");
    case 25: return Text(left, Format("耐久度 %d → %d", hi, lo));
    case 26: return Text(left, Format("%3d,%3d → %3d,%3d", lo, hi, r.col, r.row));
    case 28:
    case 30: {
      Participant(r, 0, left, true);
      const std::string own = Seen(r, 0) ? Format("%2d → %2d", lo >> 8, lo & 0xFF) : " ? →  ?";
      int x = Text(left + 17, own) + 13;
      // The other party's counts stay question marks even when slot 0 is seen.
      UnknownBox(x);
      return Text(x + 17, " ? →  ?");
    }
    case 29: return Text(left, r.side1 ? "除去完了" : "未確認");
    case 31: {
      const int x = Participant(r, 1, left, false);
      return Text(x, Seen(r, 1) ? Format("%2d", int(r.detail)) : " ?");
    }
    default: return left;
  }
}

// ---- List ----

NRXCHistoryListView::NRXCHistoryListView(ktCWindow* parentWindow, NRXCGame* game)
    : ktCListView(parentWindow, NRXCHistoryWindow::kList), game_(game) {}

NRXCHistoryListView::~NRXCHistoryListView() { row_.Delete(); }

int NRXCHistoryListView::OnMessage(ktCMessage* msg) {
  if (msg->message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(handle, &client);
    const int rows = static_cast<int>(SendMessageA(handle, LVM_GETITEMCOUNT, 0, 0));
    // Rows that fill the window paint all of it, so the erase is reported as done; erasing first
    // would make the list flicker.
    if (rows * NRXCHistoryWindow::kRowHeight >= client.bottom) {
      msg->result = 1;
      return 1;
    }
  }
  return ktCListView::OnMessage(msg);
}

void NRXCHistoryListView::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!game_) return;
  NRXCHistoryRecord r;
  // The phase thread may be appending: read a copy under the log's lock.
  if (!game_->History().CopyRecord(static_cast<uint32_t>(item->itemData), &r)) return;  // the history was replaced
  // One bitmap is made on the first draw and reused for each row. Painting there and copying the
  // finished row keeps half-drawn cells off the screen.
  if (!row_.Handle()) row_.CreateCompatible(item->hDC, 2048, NRXCHistoryWindow::kRowHeight);
  HDC dc = CreateCompatibleDC(item->hDC);
  HGDIOBJ oldBitmap = SelectObject(dc, row_.Handle());
  HGDIOBJ oldFont = SelectObject(dc, game_->GetFont(kFont12));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  ktCDC out(dc);
  out.FillRect(0, 0, 1024, NRXCHistoryWindow::kRowHeight, RGB(255, 255, 255));
  // Cells are laid out from x 0 and only the final copy is moved to rcItem.left, which takes care
  // of a list scrolled sideways.
  const int left0 = item->rcItem.left;
  const int width = item->rcItem.right - item->rcItem.left;
  HWND header = FindHeader();
  const int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 4;
  int x = 0;
  NRXCHistoryRowPainter painter(*game_, dc);
  for (int c = 0; c < std::min(columns, 4); ++c) {
    const int w = static_cast<int>(SendMessageA(handle, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
    const int right = x + w;
    // The clip is set for one column and undone by RestoreDC; otherwise the next IntersectClipRect
    // would meet the old clip and leave its column empty.
    SaveDC(dc);
    IntersectClipRect(dc, x, 0, right, NRXCHistoryWindow::kRowHeight);
    if (c == 0 || c == 1) {
      RECT box{x + 1, 3, right, 15};
      const std::string text = c == 0 ? Format("%03d", r.turn) : Format("%03d,%03d", r.col, r.row);
      DrawTextA(dc, text.c_str(), -1, &box, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
    } else if (c == 2) {
      painter.Event(r, x + 1, right);
    } else {
      painter.Result(r, x + 1, right);
    }
    RestoreDC(dc, -1);
    out.DrawLine(right - 1, 0, right - 1, 17, kGrey, nullptr);
    x = right;
  }
  // The line under the row is black where the turn changes.
  const int count = static_cast<int>(SendMessageA(handle, LVM_GETITEMCOUNT, 0, 0));
  // The last row, and a row whose successor can no longer be read, count as the same turn and get
  // the grey line.
  bool sameTurn = true;
  if (static_cast<int>(item->itemID) + 1 < count) {
    NRXCHistoryRecord next;
    sameTurn = !game_->History().CopyRecord(static_cast<uint32_t>(GetItemParam(static_cast<int>(item->itemID) + 1)), &next) ||
               next.turn == r.turn;
  }
  out.DrawLine(0, 17, width - 1, 17, sameTurn ? kGrey : kBlack, nullptr);
  BitBlt(item->hDC, left0, item->rcItem.top, width, NRXCHistoryWindow::kRowHeight, dc, 0, 0, SRCCOPY);
  // The row bitmap must leave this context before the context is deleted: GDI lets a bitmap be
  // selected into only one at a time, and the next row needs it again.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
}

// ---- Option window ----

const NRXCHistoryOptionWindow::Box NRXCHistoryOptionWindow::kBoxes[28] = {
    {"生産", (1u << 0) | (1u << 23)}, {"増援登場", 1u << 24},           {"輸送完了", 1u << 31},
    {"燃料切れ", (1u << 21) | (1u << 22)}, {"戦闘", (1u << 14) | (1u << 28)}, {"射撃", 1u << 19},
    {"自爆", 1u << 11},               {"誤射", (1u << 15) | (1u << 30)}, {"地雷作動", 1u << 20},
    {"機雷作動", 1u << 18},           {"占領", 1u << 3},                 {"変形", 1u << 2},
    {"破壊", 1u << 12},               {"修復", 1u << 1},                 {"補強", 1u << 27},
    {"合流", 1u << 7},                {"分散", 1u << 8},                 {"武装交換", 1u << 6},
    {"妨害", 1u << 13},               {"ﾄｰﾁｶ設営", 1u << 9},             {"架橋", 1u << 10},
    {"道路施設", 1u << 26},           {"補給", 1u << 4},                 {"補充", 1u << 5},
    {"修理", 1u << 25},               {"解散", 1u << 17},                {"地雷除去", 1u << 29},
    {"機雷掃海", 1u << 16},
};

NRXCHistoryOptionWindow::NRXCHistoryOptionWindow(ktCWindow* parentWindow, ktCWindow* historyWindow, NRXCGame* game)
    : NRXCCompanionWindow(kClassName, parentWindow, historyWindow), game_(game) {
  Create();
  SizeClient(142, 242);
  Place();
  HFONT font = game_ ? game_->GetFont(kFont12) : nullptr;
  auto* label = new ktCStatic(this, 1003, SS_LEFT);
  label->CreateWithText("表示項目", ktCWindowRect{4, 4, 48, 12});
  SendMessageA(label->handle, WM_SETFONT, WPARAM(font), 0);
  // Without a game all bits are set and each box starts checked. A box that stands for two kinds
  // is checked if either bit is set.
  const uint32_t option = game_ ? uint32_t(game_->environment.historyOption) : 0xFFFFFFFFu;
  for (int i = 0; i < 28; ++i) {
    auto* box = new ktCCheckBox(this, 1004 + i, 0);
    box->CreateWithText(kBoxes[i].label, ktCWindowRect{i % 2 ? 76 : 4, 20 + 16 * (i / 2), 66, 14});
    SendMessageA(box->handle, WM_SETFONT, WPARAM(font), 0);
    SendMessageA(box->handle, BM_SETCHECK, (option & kBoxes[i].kinds) ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void NRXCHistoryOptionWindow::LeaveCompanion() {
  // Clears the pointer only if it still names this window, so that a newer option window is not
  // forgotten.
  if (auto* owner = dynamic_cast<NRXCHistoryWindow*>(companion); owner && owner->options == this) owner->options = nullptr;
}

int NRXCHistoryOptionWindow::OnCommand(ktCMessage*, int id, int) {
  // The range keeps id - 1004 within the 28 boxes, whose bits together cover each kind from 0 to
  // 31 once.
  if (id < 1004 || id > 1031 || !game_) return 0;
  ToggleOption(id, kBoxes[id - 1004].kinds, game_->environment.historyOption, "HistoryOption",
               NRXCHistoryWindow::kMsgRefresh);
  return 1;
}

// ---- Window ----

NRXCHistoryWindow::NRXCHistoryWindow(ktCWindow* parentWindow)
    : ktCWindow(kClassName, parentWindow, 0), game_(TheGame()) {
  page_ = game_ ? game_->Progress().turn / 10 : 0;
}

NRXCHistoryWindow::~NRXCHistoryWindow() = default;

// Pages start at turns 1, 10, 20 and so on, and the last ends at the current turn: turn 23 gives
// 001-009, 010-019 and 020-023.
std::vector<std::string> NRXCHistoryWindow::PageLabels(int turn) {
  std::vector<std::string> labels;
  for (int i = 0; i <= turn / 10; ++i) labels.push_back(Format("%03d-%03dターン", i == 0 ? 1 : 10 * i, std::min(10 * i + 9, turn)));
  return labels;
}

std::string NRXCHistoryWindow::ExportFileName(const char* mapName, size_t size, int turn) {
  std::string name;
  for (size_t i = 0; mapName && i < size && mapName[i] && name.size() < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(mapName[i]);
    // A Shift-JIS lead byte is copied together with its second byte, since that one may have the
    // value of a backslash or bar without being one. Replacing it would break the character.
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && i + 1 < size && mapName[i + 1]) {
      name.append(mapName + i, 2);
      ++i;
      continue;
    }
    // Characters a file name may not hold become "_".
    name.push_back(c < 0x20 || std::strchr("\\/:*?\"<>|", c) ? '_' : static_cast<char>(c));
  }
  while (name.find("..") != std::string::npos) name.replace(name.find(".."), 2, "_");
  // The map name A/B at turn 12 gives A_B_12.txt; an empty name or a lone dot gives
  // history_12.txt.
  if (name.empty() || name == ".") name = "history";
  return name + Format("_%d.txt", turn);
}

// Rounds the height down so that only whole rows show below the frame and the 20-pixel strip. With
// rows of 18 pixels, a frame of 50 and a proposal of 200, 130 / 18 gives 7 rows and a height of
// 196.
int NRXCHistoryWindow::SnapHeight(int proposed, int frameHeight) {
  return frameHeight + 20 + kRowHeight * std::max(0, (proposed - frameHeight - 20) / kRowHeight);
}

bool NRXCHistoryWindow::Open() {
  style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  exStyle = WS_EX_TOOLWINDOW;
  title = "履歴";
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  x = 0, y = 0, width = 40, height = 40;
  if (!Create()) return false;
  SetWindowTextA(handle, "履歴");
  // An empty client rectangle grown by the style leaves just the borders and caption, from which
  // the default size is built.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int ncw = frame.right - frame.left, nch = frame.bottom - frame.top;
  POINT origin{game_ && game_->environment.leftInfoPanel ? 216 : GetSystemMetrics(SM_CXVSCROLL), 0};
  if (parent && parent->handle) ClientToScreen(parent->handle, &origin);
  const int w = GetSystemMetrics(SM_CXVSCROLL) + ncw + 548, h = nch + 378;
  auto key = [&](const char* suffix, int fallback) {
    return ktCProfile("WindowInfo", (std::string(kClassName) + suffix).c_str()).ReadInt(fallback);
  };
  // The stored values are the four edges, not a size, so width and height are taken by
  // subtraction.
  const int left = key("WindowPosLeft", origin.x), top = key("WindowPosTop", origin.y);
  const int right = key("WindowPosRight", left + w), bottom = key("WindowPosBottom", top + h);
  MoveInWorkArea(left, top, right - left, bottom - top, 0, 1);
  frameHeight_ = nch;

  RECT client;
  GetClientRect(handle, &client);
  HFONT font = game_ ? game_->GetFont(kFont12) : nullptr;
  auto setFont = [&](ktCWindow* c) { SendMessageA(c->handle, WM_SETFONT, WPARAM(font), 0); };
  strip_ = new ktCStatic(this, kStrip, 0);
  strip_->CreateWithText("", ktCWindowRect{0, 0, int(client.right), 20});
  pages_ = new ktCComboBox(this, kPages, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  pages_->exStyle = WS_EX_CLIENTEDGE;
  pages_->CreateAt(ktCWindowRect{0, 0, 106, 128});
  setFont(pages_);
  export_ = new ktCPushButton(this, kExport, WS_TABSTOP);
  export_->CreateWithText("ﾃｷｽﾄ出力", ktCWindowRect{int(client.right) - 106, 0, 80, 20});
  setFont(export_);
  EnableWindow(export_->handle, FALSE);
  optionButton_ = new ktCPushButton(this, kOptionButton, WS_TABSTOP);
  optionButton_->CreateWithText(">>", ktCWindowRect{int(client.right) - 16, 0, 16, 16});
  setFont(optionButton_);
  FillPages();

  list = new NRXCHistoryListView(this, game_);
  list->style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER;
  list->CreateAt(ktCWindowRect{0, 20, int(client.right), int(client.bottom) - 20});
  setFont(list);
  if (HWND header = list->FindHeader(); header && game_) SendMessageA(header, WM_SETFONT, WPARAM(game_->GetFont(kFont12Bold)), 0);
  for (int c = 0; c < 4; ++c) {
    const int width = std::max(10, ktCProfile("Environment", kWidthKeys[c]).ReadInt(kDefaultWidths[c]));
    list->InsertColumn(c, kHeaders[c], width);
  }
  if (HWND header = list->FindHeader()) {
    RECT hr;
    GetWindowRect(header, &hr);
    list->headerHeight = hr.bottom - hr.top;
  }
  // The list's own header counts as frame, so that SnapHeight fits rows to the space left under
  // it.
  frameHeight_ += list->headerHeight;
  Refresh();
  return true;
}

void NRXCHistoryWindow::FillPages() {
  // Refresh compares this with the current turn to learn when the page labels are out of date.
  pageTurn_ = game_ ? game_->Progress().turn : 0;
  if (!pages_ || !pages_->handle) return;
  SendMessageA(pages_->handle, CB_RESETCONTENT, 0, 0);
  for (const std::string& label : PageLabels(pageTurn_))
    SendMessageA(pages_->handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
  SendMessageA(pages_->handle, CB_SETCURSEL, WPARAM(page_), 0);
}

void NRXCHistoryWindow::Refresh() {
  if (!game_ || !list || !list->handle) return;
  const int view = game_->Progress().viewSide;
  const uint8_t bit = SideBit(view);
  const uint32_t option = uint32_t(game_->environment.historyOption);
  const int turn = game_->Progress().turn;
  if (turn != pageTurn_) {
    // A new turn takes the list to its page, even if an older one was open. A side filter of 0
    // equals no side's bit and so forces the rebuild below.
    page_ = turn / 10;
    FillPages();
    sideFilter_ = 0;
  }
  if (bit != sideFilter_ || option != kindFilter_) {
    sideFilter_ = bit;
    scanned_ = 0;
    SendMessageA(list->handle, LVM_DELETEALLITEMS, 0, 0);
  }
  kindFilter_ = option;
  // Page 2 at turn 23 covers turns 20 to 23.
  const int low = page_ == 0 ? 1 : 10 * page_, high = std::min(10 * page_ + 9, turn);
  const uint32_t count = game_->History().LockedCount();
  NRXCHistoryRowPainter measure(*game_, nullptr);
  // Starting at scanned_ leaves the rows already listed alone and adds only newer records. A
  // record that cannot be copied ends the loop.
  for (uint32_t i = scanned_; i < count; ++i) {
    NRXCHistoryRecord r;
    if (!game_->History().CopyRecord(i, &r)) break;
    if (r.turn < low || r.turn > high || !(r.sideMask & bit) || r.kind > 31 || !(kindFilter_ & (1u << r.kind))) continue;
    // The cells hold texts as wide as the drawing, for the header's fit.
    list->SetCell(0, 0, "000", LPARAM(i));
    list->SetCell(0, 1, "000,000", 0);
    // Measured against a right edge far beyond any row and rounded up to whole characters: 250
    // pixels become 42 blanks, or 252 pixels.
    const int event = measure.Event(r, 0, 1 << 20), result = measure.Result(r, 0, 1 << 20);
    list->SetCell(0, 2, std::string(size_t((event + 5) / 6), ' ').c_str(), 0);
    list->SetCell(0, 3, std::string(size_t((result + 5) / 6), ' ').c_str(), 0);
  }
  scanned_ = count;
}

// The values are log indices in the order of the rows, not row numbers.
std::vector<int> NRXCHistoryWindow::Rows() const {
  std::vector<int> rows;
  if (!list || !list->handle) return rows;
  const int n = static_cast<int>(SendMessageA(list->handle, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) rows.push_back(static_cast<int>(list->GetItemParam(i)));
  return rows;
}

void NRXCHistoryWindow::UpdateExportButton() {
  if (!export_ || !export_->handle || !game_) return;
  EnableWindow(export_->handle, game_->humanWaiting.load() && game_->Progress().phase == kPhaseAction);
}

std::string NRXCHistoryWindow::ExportText() const {
  std::string out;
  if (!game_) return out;
  // Goes through the whole log, so the open page does not limit the export, but the side and kind
  // filters last used for the list do.
  const uint32_t count = game_->History().LockedCount();
  for (uint32_t i = 0; i < count; ++i) {
    NRXCHistoryRecord r;
    if (!game_->History().CopyRecord(i, &r)) break;
    if (!(r.sideMask & sideFilter_) || r.kind > 31 || !(kindFilter_ & (1u << r.kind))) continue;
    out += FormatHistoryLine(*game_, r);
    out += "\r\n";
  }
  return out;
}

bool NRXCHistoryWindow::ExportHistoryText() {
  if (!game_) return false;
  std::string folder;
  BuildDataPath(folder, "data", kDataFolderProgram);
  char file[MAX_PATH] = {};
  const std::string proposed =
      ExportFileName(game_->mapHeader.MapName(), NRXCMapPictureRecord::kSize - 538, game_->Progress().turn);
  std::snprintf(file, sizeof file, "%s", proposed.c_str());
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent ? parent->handle : handle;
  // The literal's own final zero follows the written one, giving the double zero that ends a
  // filter list.
  ofn.lpstrFilter = "ﾃｷｽﾄﾌｧｲﾙ(*.txt)\0*.txt\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = "履歴テキストの出力";
  ofn.lpstrDefExt = "*.txt";
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOTESTFILECREATE;
  if (!GetSaveFileNameA(&ofn)) return false;
  // The dialog is opened without its overwrite prompt, so the question is asked here; declining
  // leaves the old file as it is.
  if (ktCFile::Exists(file) &&
      info_page::GameMessageBox(game_, ofn.hwndOwner, "同じ名前のファイルが存在しています。\n上書きしますか？", "確認",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  const std::string text = ExportText();
  try {
    // Written aside and renamed over the old file when complete.
    ktCFile out(file, ktCFile::kCreate);
    out.Write(text.data(), DWORD(text.size()));
    out.Close();
  } catch (ktCError* e) {
    ktCError::Take(e);
    info_page::GameMessageBox(game_, ofn.hwndOwner, "履歴テキストを出力できませんでした。", "注意", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

void NRXCHistoryWindow::PlaceOptionWindow() {
  if (options) options->Place();
}

int NRXCHistoryWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_DESTROY: {
      // Placement and column widths are read while the window and the list still exist, before the
      // children are destroyed. The option window's link back is cut so that it does not keep a
      // dead pointer.
      SavePlacement(kClassName);
      if (options && options->companion == this) options->companion = nullptr;
      options = nullptr;
      if (list && list->handle)
        for (int c = 0; c < 4; ++c)
          ktCProfile("Environment", kWidthKeys[c])
              .WriteInt(static_cast<int>(SendMessageA(list->handle, LVM_GETCOLUMNWIDTH, WPARAM(c), 0)));
      NRXCListWindowFrame::DestroyOwnChildren(*this);
      list = nullptr, pages_ = nullptr, export_ = nullptr, optionButton_ = nullptr, strip_ = nullptr;
      return 0;
    }
    case WM_SIZE: {
      const int w = LOWORD(msg->lParam), h = HIWORD(msg->lParam);
      // Each child is tested because a size message can arrive while Open is still creating them.
      if (optionButton_) MoveWindow(optionButton_->handle, w - 16, 0, 16, 16, TRUE);
      if (strip_) MoveWindow(strip_->handle, 0, 0, w, 20, TRUE);
      if (export_) MoveWindow(export_->handle, w - 106, 0, 80, 20, TRUE);
      if (list) MoveWindow(list->handle, 0, 20, w, h - 20, TRUE);
      PlaceOptionWindow();
      return 0;
    }
    case WM_MOVE: PlaceOptionWindow(); return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
      if (!(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter == HWND_TOP) PlaceOptionWindow();
      return 0;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(msg->lParam);
      const int h = SnapHeight(r->bottom - r->top, frameHeight_);
      info_page::SizeToHeight(r, static_cast<int>(msg->wParam), h);
      msg->result = 1;
      return 1;
    }
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(msg->lParam)->ptMinTrackSize.x = 220;
      return 1;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(msg->lParam)->itemHeight = kRowHeight;
      msg->result = 1;
      return 1;
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
      // The window does not destroy itself: it posts a request to its parent, and the answer 1
      // keeps the default handling of WM_CLOSE from destroying it at once.
      if (parent && parent->handle) PostMessageA(parent->handle, kMsgClose, 0, 0);
      return 1;
    case WM_PARENTNOTIFY:
      // Clicks on child controls are reported here, as they do not reach the window's own button
      // cases.
      if (LOWORD(msg->wParam) == WM_RBUTTONDOWN && parent && parent->handle)
        PostMessageA(parent->handle, kMsgClose, 0, 0);
      if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    case WM_LBUTTONDOWN: SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 0;
    case kMsgRefresh: Refresh(); return 1;
    case kMsgUpdateExport: UpdateExportButton(); return 1;
    default: return 0;
  }
}

int NRXCHistoryWindow::OnCommand(ktCMessage*, int id, int code) {
  switch (id) {
    case kOptionButton: {
      SetFocus(GetDlgItem(handle, 1));
      // The state is read before the toggle, since the message is only posted, so the label
      // already shows what follows: << for an option window about to appear.
      const bool shown = options && options->handle && IsWindowVisible(options->handle);
      SetWindowTextA(optionButton_->handle, shown ? ">>" : "<<");
      if (parent && parent->handle) PostMessageA(parent->handle, kMsgToggleOptions, 0, 0);
      return 1;
    }
    case kPages:
      if (code == CBN_SELCHANGE) {
        const int selected = static_cast<int>(SendMessageA(pages_->handle, CB_GETCURSEL, 0, 0));
        if (selected >= 0 && selected != page_) {
          page_ = selected;
          // Makes Refresh clear the list and scan the log from the start for the new page.
          sideFilter_ = 0;
          Refresh();
        }
      }
      return 1;
    case kExport: ExportHistoryText(); return 1;
    case IDOK:
    case IDCANCEL: return 1;
    default: return 0;
  }
}

int NRXCHistoryWindow::OnNotify(ktCMessage*, int, NMHDR* header) {
  if (header && header->code == HDN_DIVIDERDBLCLICKA && list && list->handle) {
    // The rows are owner-drawn to the column widths, so a fitted column needs the whole list
    // painted again at once.
    InvalidateRect(list->handle, nullptr, FALSE);
    UpdateWindow(list->handle);
    return 1;
  }
  return 0;
}
