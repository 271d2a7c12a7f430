// Linked into a copy of the game program (its own run function, entry and
// resources): a player thread that plays the game as a person at the machine
// would, only through the injected mouse and scripted answers to the save
// dialog and the folder chooser; message boxes are drawn and answered with the mouse. It reads the
// game's state to find where to click and to check what happened, and never
// changes it.
//
// WG_PLAYER_SCRIPT=first: starts the border town from the title screen
// (its plate, ｹﾞｰﾑ開始, its briefing), plays the person's first turn (a move with a way point, an attack
// after the attack window with its battle film, a capture, production), ends it from the Game
// menu, lets the computer play with its think progress window, answers the
// income, supply and fill windows of the next turn, saves as WG_PLAYER_SAVE,
// saves over it through the save dialog with its preview and quits.
// WG_PLAYER_SCRIPT=resume: resumes WG_PLAYER_SAVE with the title screen's
// resume button and the resume dialog, hands the person's turns to the
// computer until the game ends, sees the result, starts the tutorial from
// the tutorial dialog and quits. WG_PLAYER_PICTURES names a folder for pictures of the steps.
// Every check is written as a line "check <name> ok|FAIL <detail>".
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "resources/wargame_ids.h"
#include "classlib/app.h"
#include "game/liveclash/live_clash.h"
#include "game/mainwin/main_window.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/phase_info_dialog.h"
#include "game/mainwin/troop_command_window.h"
#include "game/rules/action_state.h"
#include "game/rules/rules_constants.h"
#include "game/editors/my_troop_window.h"
#include "resources/wargame_ids.h"
#include "game/setup/end_window.h"
#include "game/setup/main_menu_window.h"
#include "game/setup/news_dialog.h"
#include "game/setup/save_game_dialog.h"
#include "game/setup/tutorial_dialog.h"
#include "game/state/game.h"
#include "game/windows/event_notice_window.h"
#include "game/windows/event_popup_window.h"
#include "game/windows/fill_troop_window.h"
#include "game/windows/game_end_window.h"
#include "game/windows/income_dialog.h"
#include "game/windows/production_window.h"
#include "game/windows/sel_attack_arms_window.h"
#include "game/windows/supply_troop_window.h"
#include "game/windows/think_progress_window.h"
#include "support/game_dialogs.h"
#include "testing.h"
#include "win/dlgs.h"
#include "windows.h"

using namespace nrxc;

namespace {

constexpr int kPerson = 0;
constexpr int kComputer = 1;
// The border scenario's tank that reaches the person's capital in turn 2
// (the last of the side's troops in the file).
constexpr int kReinforcement = 5;
constexpr NRXCHexPoint kPersonCapital{2, 5};
// The menu bar's popups.
constexpr int kFileMenu = 0;
constexpr int kGameMenu = 5;

std::atomic<bool> g_stop{false};
int g_failures = 0;

__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Check(const char* name, bool ok, const std::string& detail = "") {
  if (!ok) ++g_failures;
  Say("check %s %s %s", name, ok ? "ok" : "FAIL", detail.c_str());
}

void Nap(int ms = 20) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }
NRXCMainWindow* Main() { return dynamic_cast<NRXCMainWindow*>(theApp.mainWindow); }
NRXCMapWindow* Map() { return Main() ? Main()->MapWindow() : nullptr; }

void Picture(const char* name) {
  static int number = 0;
  const char* folder = std::getenv("WG_PLAYER_PICTURES");
  if (!folder) return;
  Nap(300);  // what the step drew reaches the desktop
  const char* script = std::getenv("WG_PLAYER_SCRIPT");
  char file[96];
  std::snprintf(file, sizeof file, "%s_%02d_%s.png", script ? script : "play", ++number, name);
  plat::testing::SaveDesktopPng((std::filesystem::path(folder) / file).string());
}

void ClickCentre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// ---- The windows of play the phase thread opens ----

int Strength(const NRXCTroop* t) {
  int sum = 0;
  if (t && t->IsUsed())
    for (uint8_t u : t->units) sum += u;
  return sum;
}


struct Seen {
  int fill = 0, supply = 0, income = 0, phase = 0, think = 0, notice = 0, popup = 0, gameEnd = 0;
  int reinforcementNotice = 0;
  uint32_t fundsBeforeFill = 0;
  int strengthBeforeFill = 0;
} g_seen;

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

template <class T>
T* OpenWindow(HWND* handle = nullptr) {
  for (HWND h : TopLevelWindows()) {
    if (!IsWindowVisible(h)) continue;
    if (T* w = dynamic_cast<T*>(ktCWindow::FromHandle(h))) {
      if (handle) *handle = h;
      return w;
    }
  }
  return nullptr;
}

bool ClickButtonIfThere(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  if (!b || !IsWindowVisible(b) || !IsWindowEnabled(b)) return false;
  ClickCentre(b);
  Nap(100);
  return true;
}

// A message box of the game that is open now, by its caption.
HWND OpenMessageBox() {
  static const char* const kCaptions[] = {"確認", "報告", "注意", "警告", "攻撃確認", "占領確認"};
  for (HWND h : TopLevelWindows()) {
    if (!IsWindowVisible(h) || ktCWindow::FromHandle(h)) continue;
    char caption[64] = {};
    GetWindowTextA(h, caption, sizeof caption);
    for (const char* c : kCaptions)
      if (std::string(caption) == c) return h;
  }
  return nullptr;
}

// The screens at the end of a game, as the person met them.
struct ResultSeen {
  int news = 0, screen = 0;
  std::string order;
  int outcome = -1, viewSide = -1;
  // The outcome the side table gives for the side the screen shows.
  int expected = -1;
  bool newsByte = false;
  // The pages of the end screen the person saw, in order.
  std::string pages;
} g_end;

// Reads the closing news page by page and goes past the end screen.
bool AnswerResultScreens() {
  HWND h = nullptr;
  if (OpenWindow<NRXCNewsDialog>(&h)) {
    if (++g_end.news == 1) Picture("closing_news");
    g_end.order += "news ";
    for (int page = 0; page < NRXCNewsDialog::kMaxPages && IsWindow(h); ++page)
      if (!ClickButtonIfThere(h, NRXCNewsDialog::kNextId)) break;
    ClickButtonIfThere(h, NRXCNewsDialog::kCloseId);
    Nap(100);
    return true;
  }
  if (NRXCEndWindow* end = OpenWindow<NRXCEndWindow>(&h)) {
    ++g_end.screen;
    g_end.order += "end ";
    g_end.outcome = end->Outcome();
    g_end.viewSide = end->ViewSide();
    if (NRXCGame* g = Game(); g && g_end.viewSide >= 0 && g_end.viewSide < 8) {
      const NRXCSide* s = g->GetSide(g_end.viewSide);
      g_end.expected = s->inPlay == 1 && s->result >= 1 && s->result <= 99 ? 0 : (s->inPlay != 1 || s->result > 100) ? 2 : 1;
      g_end.newsByte = g->HasEndingNews();
    }
    Picture("end_screen");
    // Every page once, the first graph uncovered whole, then past the last.
    for (int step = 0; step < 16 && IsWindow(h); ++step) {
      g_end.pages += std::to_string(end->Page()) + " ";
      if (end->Page() == NRXCEndWindow::kFirstGraphPage) {
        Nap(NRXCEndWindow::kRevealMs * (NRXCEndWindow::kPlotWidth / NRXCEndWindow::kRevealStep) + 500);
        Picture("end_screen_graph");
      }
      if (!ClickButtonIfThere(h, NRXCEndWindow::kNextId) && !ClickButtonIfThere(h, NRXCEndWindow::kFinishId)) break;
    }
    Nap(100);
    return true;
  }
  return false;
}

// Answers what the phase thread asks the person: the questions with their
// first button (yes or OK), everything the fill and supply windows offer
// taken, the income notice read, the result screens passed.
void AnswerWindowsOfPlay() {
  HWND h = nullptr;
  NRXCGame* game = Game();
  if (AnswerResultScreens()) return;
  if ((h = OpenMessageBox())) {
    Nap(100);
    char caption[64] = {};
    GetWindowTextA(h, caption, sizeof caption);
    if (std::string(caption) == "報告") Picture("game_result");
    if (!ClickButtonIfThere(h, IDYES)) ClickButtonIfThere(h, IDOK);
    Nap(100);
    return;
  }
  if (OpenWindow<NRXCFillTroopWindow>(&h)) {
    ++g_seen.fill;
    if (g_seen.fill == 1 && game) {
      g_seen.fundsBeforeFill = game->GetSide(kPerson)->funds;
      g_seen.strengthBeforeFill = Strength(game->Troops().GetTroop(kPerson, 0));
      Picture("fill_window");
    }
    if (!ClickButtonIfThere(h, NRXCFillTroopWindow::kBothId)) ClickButtonIfThere(h, NRXCFillTroopWindow::kAddId);
    ClickButtonIfThere(h, NRXCFillTroopWindow::kOkId);
    Nap(100);
    return;
  }
  if (OpenWindow<NRXCSupplyTroopWindow>(&h)) {
    if (++g_seen.supply == 1) Picture("supply_window");
    ClickButtonIfThere(h, NRXCSupplyTroopWindow::kBothId);
    ClickButtonIfThere(h, NRXCSupplyTroopWindow::kOkId);
    Nap(100);
    return;
  }
  if (OpenWindow<NRXCIncomeDialog>(&h)) {
    if (++g_seen.income == 1) Picture("income_notice");
    ClickButtonIfThere(h, NRXCIncomeDialog::kOkId);
    Nap(100);
    return;
  }
  // The notices of play close by themselves; the person reads them and
  // clicks them away.
  if (NRXCEventNoticeWindow* notice = OpenWindow<NRXCEventNoticeWindow>(&h)) {
    if (notice->Code() == NRXCEventNoticeWindow::kReinforcement && ++g_seen.reinforcementNotice == 1)
      Picture("reinforcement_notice");
    if (++g_seen.notice == 1) Picture("event_notice");
    ClickCentre(h);
    Nap(100);
    return;
  }
  if (OpenWindow<NRXCEventPopupWindow>(&h)) {
    if (++g_seen.popup == 1) Picture("event_popup");
    ClickCentre(h);
    Nap(100);
    return;
  }
  if (OpenWindow<NRXCGameEndWindow>(&h)) {
    if (++g_seen.gameEnd == 1) Picture("game_end");
    ClickCentre(h);
    Nap(100);
    return;
  }
  if (OpenWindow<NRXCPhaseInfoDialog>(&h)) {
    ++g_seen.phase;
    ClickButtonIfThere(h, NRXCPhaseInfoDialog::kOkId);
    Nap(100);
    return;
  }
  if (plat::testing::FindWindowByClass(NRXCThinkProgressWindow::kClassName)) {
    if (++g_seen.think == 1) Picture("computer_thinking");
  }
}

// Polls `ready`, answering the windows of play meanwhile.
bool WaitUntil(const std::function<bool()>& ready, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end && !g_stop) {
    if (ready()) return true;
    AnswerWindowsOfPlay();
    Nap(30);
  }
  return ready();
}

bool PersonMay(int phase) {
  NRXCGame* g = Game();
  return g && g->gameRunning && g->humanWaiting && !g->actionBusy && !g->attackBusy &&
         g->Progress().currentSide == kPerson && g->Progress().phase == phase;
}

// ---- Menus and the map ----

// Opens the menu bar's popup `top` with the mouse and clicks item `id` in it
// (the game rebuilds its popups as they open: the item is looked for then).
bool ChooseMenuItem(int top, UINT id) {
  HWND main = Main()->GetHandle();
  HMENU bar = GetMenu(main);
  HMENU popup = GetSubMenu(bar, top);
  RECT r;
  if (!popup || !GetMenuItemRect(main, bar, top, &r)) return false;
  plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  RECT item;
  if (!WaitUntil([&] { return GetMenuItemRect(nullptr, popup, 0, &item) != 0; }, 10)) return false;
  Nap(200);
  int position = -1;
  for (int i = 0; i < GetMenuItemCount(popup); ++i)
    if (GetMenuItemID(popup, i) == id) position = i;
  const bool enabled = position >= 0 && !(GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
  if (!enabled || !GetMenuItemRect(nullptr, popup, position, &item)) {
    std::string ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) ids += std::to_string(GetMenuItemID(popup, i)) + " ";
    Say("menu item %u not usable; the menu holds %s", id, ids.c_str());
    // Not there or greyed: the menu is closed again as a person would.
    plat::testing::KeyPress(VK_ESCAPE);
    plat::testing::KeyPress(VK_ESCAPE);
    Nap(200);
    return false;
  }
  plat::testing::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  Nap(200);
  return true;
}

POINT HexOnScreen(int col, int row) {
  NRXCMapWindow* map = Map();
  int x = 0, y = 0;
  map->HexToClient(col, row, &x, &y);
  const int c = map->CellSize();
  POINT p{x + c / 2, y + c / 2};
  ClientToScreen(map->handle, &p);
  return p;
}

void ClickHex(int col, int row, int button = 0) {
  const POINT p = HexOnScreen(col, row);
  plat::testing::Click(p.x, p.y, button);
  Nap(150);
}

NRXCMapInput& Input() { return Map()->Input(); }

bool Idle() {
  return !Input().actorSelected && !Game()->actionBusy && !Game()->attackBusy && Game()->humanWaiting;
}

// Right clicks until nothing is selected.
void Deselect() {
  for (int i = 0; i < 4 && Input().actorSelected; ++i) ClickHex(0, 0, 1), Nap(100);
}

// A click on the troop's hex; once more when the map was not yet taking
// clicks (the game hands the map over a moment after the phase starts).
bool Selects(int col, int row) {
  for (int tries = 0; tries < 3; ++tries) {
    WaitUntil([] { return Game()->mapInputFlag != 0 && Map()->inputEnabled; }, 5);
    ClickHex(col, row);
    if (WaitUntil([] { return Input().actorSelected; }, 3)) return true;
  }
  return false;
}

int Distance(int c1, int r1, int c2, int r2) {
  // Offset rows, odd rows shifted right: through cube coordinates.
  auto cube = [](int c, int r, int* x, int* z) {
    *x = c - (r - (r & 1)) / 2;
    *z = r;
  };
  int x1, z1, x2, z2;
  cube(c1, r1, &x1, &z1);
  cube(c2, r2, &x2, &z2);
  const int y1 = -x1 - z1, y2 = -x2 - z2;
  return (std::abs(x1 - x2) + std::abs(y1 - y2) + std::abs(z1 - z2)) / 2;
}

struct Hex {
  int col = -1, row = -1;
};

// Lays a route from the selected troop at `from` through a way point to
// `to` and ends it there; the command window opens.
bool RouteWithWayPoint(Hex from, Hex to) {
  NRXCGame& g = *Game();
  // The way point: a reachable hex between the two.
  std::vector<Hex> points;
  for (int r = 0; r < g.Map().height; ++r)
    for (int c = 0; c < g.Map().width; ++c) {
      if (!g.IsHexReachableMarked(c, r) || (c == to.col && r == to.row) || (c == from.col && r == from.row)) continue;
      if (Distance(from.col, from.row, c, r) + Distance(c, r, to.col, to.row) ==
          Distance(from.col, from.row, to.col, to.row))
        points.push_back({c, r});
    }
  for (const Hex& w : points) {
    ClickHex(w.col, w.row);
    if (g.routeLegs.size() != 1) continue;
    ClickHex(to.col, to.row);
    if (g.routeLegs.size() == 2) {
      ClickHex(to.col, to.row);
      if (WaitUntil([] { return Input().inputState == kInputRouteEnd && Input().commandWindow; }, 5)) return true;
    }
    // Back to the troop's own hex: one step back per right click.
    for (int i = 0; i < 3 && g.routeLegs.size() > 0; ++i) ClickHex(from.col, from.row, 1);
  }
  return false;
}

bool PressCommand(int id) {
  NRXCTroopCommandWindow* w = Input().commandWindow;
  if (!w) return false;
  HWND b = w->Button(id);
  if (!b || !IsWindowEnabled(b)) return false;
  ClickCentre(b);
  Nap(150);
  return true;
}

std::string TroopTable(int side) {
  NRXCGame& g = *Game();
  std::string out;
  for (int i = 0; i < g.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = g.Troops().GetTroop(side, i);
    if (!t || !t->IsUsed()) continue;
    char line[96];
    std::snprintf(line, sizeof line, "%d:%d@%d,%d/%d ", i, int(t->weaponId), int(t->col), int(t->row), t->LivingUnits());
    out += line;
  }
  return out;
}

void ReportState(const char* when) {
  NRXCGame& g = *Game();
  Say("state %s: turn %d phase %d side %d funds %u/%u history %u", when, int(g.Progress().turn),
      int(g.Progress().phase), int(g.Progress().currentSide), unsigned(g.GetSide(0)->funds), unsigned(g.GetSide(1)->funds),
      g.GetHistoryCount());
  Say("troops %s 0: %s", when, TroopTable(0).c_str());
  Say("troops %s 1: %s", when, TroopTable(1).c_str());
}

int FindTroopAt(int side, int col, int row) {
  NRXCGame& g = *Game();
  for (int i = 0; i < g.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = g.Troops().GetTroop(side, i);
    if (t && t->IsUsed() && t->IsOnMap() && t->col == col && t->row == row) return i;
  }
  return -1;
}

// ---- The first session ----

void MoveAndAttack() {
  NRXCGame& g = *Game();
  // The person's tank and the enemy tank in front of it.
  const int tank = FindTroopAt(kPerson, 5, 5), enemy = FindTroopAt(kComputer, 9, 5);
  Check("tanks_in_place", tank >= 0 && enemy >= 0);
  if (tank < 0 || enemy < 0) return;
  const int enemyBefore = Strength(g.Troops().GetTroop(kComputer, enemy));
  const int tankBefore = Strength(g.Troops().GetTroop(kPerson, tank));
  const uint32_t history = g.GetHistoryCount();
  // The keys of the map: F9 cycles the zoom (32, 48, 16 pixels), three
  // presses come back to where it was.
  const int zoom = g.zoomLevel;
  plat::testing::KeyPress(VK_F9);
  const bool cycled = WaitUntil([&] { return g.zoomLevel != zoom; }, 5);
  const int next = g.zoomLevel;
  plat::testing::KeyPress(VK_F9);
  WaitUntil([&] { return g.zoomLevel != next; }, 5);
  plat::testing::KeyPress(VK_F9);
  Check("f9_cycles_zoom", cycled && WaitUntil([&] { return g.zoomLevel == zoom; }, 5),
        std::to_string(zoom) + "->" + std::to_string(next) + "->" + std::to_string(int(g.zoomLevel)));
  Check("select_troop", Selects(5, 5) && g.Action().actingTroop == tank);
  Picture("troop_selected");
  Check("route_with_way_point", RouteWithWayPoint({5, 5}, {8, 5}));
  Picture("route_and_commands");
  Check("attack_offered", Input().commandWindow && (Input().commandWindow->Mask() & 2));
  PressCommand(1000);
  Check("attack_targets", WaitUntil([&] { return (g.HexFlags(9, 5) & 0x0004) != 0; }, 5));
  ClickHex(9, 5);
  HWND window = nullptr;
  const bool asked = WaitUntil([&] { return OpenWindow<NRXCSelAttackArmsWindow>(&window) != nullptr; }, 10);
  Check("attack_window", asked);
  if (asked) {
    Picture("attack_window");
    ClickButtonIfThere(window, NRXCSelAttackArmsWindow::kYesId);
    // The battle film in its host dialog, once the troop has moved.
    const bool film = WaitUntil([] { return LiveClashShowing() && Main()->battleHostDialog.load(); }, 30);
    Check("battle_film", film);
    if (film) Picture("battle_film");
  }
  const bool done = WaitUntil([&] { return Idle() && g.GetHistoryCount() > history; }, 120);
  Check("attack_done", done);
  const NRXCTroop* t = g.Troops().GetTroop(kPerson, tank);
  Check("moved_by_way_point", t->col == 8 && t->row == 5, std::to_string(t->col) + "," + std::to_string(t->row));
  Check("acted", (t->flags & kTroopActed) != 0);
  // The battle's losses: strength off either troop.
  const int enemyAfter = Strength(g.Troops().GetTroop(kComputer, enemy)), tankAfter = Strength(t);
  Check("battle_losses", enemyAfter < enemyBefore || tankAfter < tankBefore,
        "enemy " + std::to_string(enemyBefore) + "->" + std::to_string(enemyAfter) + " tank " +
            std::to_string(tankBefore) + "->" + std::to_string(tankAfter));
  Picture("after_attack");
}

void Capture() {
  NRXCGame& g = *Game();
  const int infantry = FindTroopAt(kPerson, 6, 9);
  const int town = g.FindBuildingAt(7, 9);
  Check("town_is_the_enemys", town >= 0 && g.GetBuilding(town)->owner == kComputer + 1);
  if (infantry < 0 || town < 0) return;
  const uint32_t history = g.GetHistoryCount();
  Check("select_infantry", Selects(6, 9));
  ClickHex(7, 9);
  ClickHex(7, 9);
  const bool ended = WaitUntil([] { return Input().inputState == kInputRouteEnd && Input().commandWindow; }, 5);
  Check("capture_offered", ended && (Input().commandWindow->Mask() & (1u << 3)));
  PressCommand(1002);
  Check("capture_done", WaitUntil([&] { return Idle() && g.GetHistoryCount() > history; }, 60));
  Check("capture_popup_seen", g_seen.popup >= 1, std::to_string(g_seen.popup));
  Check("town_captured", g.GetBuilding(town)->owner == kPerson + 1,
        "owner " + std::to_string(g.GetBuilding(town)->owner));
  const NRXCTroop* t = g.Troops().GetTroop(kPerson, infantry);
  Check("infantry_in_town", t->col == 7 && t->row == 9);
  Picture("town_captured");
}

// In the production phase: a click on a building of the person's side that
// can produce opens the production window; a weapon row is chosen with the
// mouse and "生産" makes the troop on the building's hex.
void OrderProduction() {
  NRXCGame& g = *Game();
  Hex at;
  for (const NRXCBuilding& b : g.Buildings())
    if (at.col < 0 && b.owner == kPerson + 1 && g.GetDeployCapability(b.col, b.row, kPerson, 1, 0) != 0 &&
        FindTroopAt(kPerson, b.col, b.row) < 0)
      at = {int(b.col), int(b.row)};
  Check("production_building", at.col >= 0);
  if (at.col < 0) return;
  const int troopsBefore = g.CountTroops(kPerson);
  const uint32_t fundsBefore = g.GetSide(kPerson)->funds;
  const uint32_t history = g.GetHistoryCount();
  ClickHex(at.col, at.row);
  HWND h = nullptr;
  NRXCProductionWindow* window = nullptr;
  const bool open = WaitUntil([&] { return (window = OpenWindow<NRXCProductionWindow>(&h)) != nullptr; }, 10);
  Check("production_window", open);
  if (!open) return;
  Nap(300);
  // A weapon with one armament pack that the funds pay for, on a row the
  // list shows.
  HWND list = GetDlgItem(h, NRXCProductionWindow::kListId);
  const int top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  const int shown = client.bottom / NRXCProductionListBox::kRowHeight;
  const std::vector<int> weapons = window->Weapons();
  int row = -1, weapon = -1;
  for (int r = top; r < top + shown && r < int(weapons.size()) && row < 0; ++r) {
    const NRXCWeapon* w = g.Master().WeaponById(weapons[size_t(r)]);
    if (w && !w->HasSeveralPacks() && NRXCProductionListBox::Price(g, *w, kPerson, 10) < int(fundsBefore) / 2)
      row = r, weapon = weapons[size_t(r)];
  }
  Check("production_row", row >= 0);
  if (row < 0) {
    ClickButtonIfThere(h, NRXCProductionWindow::kCancelId);
    return;
  }
  POINT p{40, (row - top) * NRXCProductionListBox::kRowHeight + NRXCProductionListBox::kRowHeight / 2};
  ClientToScreen(list, &p);
  plat::testing::Click(p.x, p.y);
  Nap(300);
  Picture("production_window");
  ClickButtonIfThere(h, NRXCProductionWindow::kProduceId);
  const bool closed = WaitUntil([&] { return !IsWindow(h); }, 10);
  Check("production_done", closed && g.CountTroops(kPerson) == troopsBefore + 1,
        std::to_string(troopsBefore) + "->" + std::to_string(g.CountTroops(kPerson)));
  const int made = FindTroopAt(kPerson, at.col, at.row);
  Check("produced_on_the_building", made >= 0 && g.Troops().GetTroop(kPerson, made)->weaponId == weapon,
        "weapon " + std::to_string(weapon));
  Check("production_paid", g.GetSide(kPerson)->funds < fundsBefore,
        std::to_string(fundsBefore) + "->" + std::to_string(g.GetSide(kPerson)->funds));
  Check("production_in_history", g.GetHistoryCount() > history);
  Picture("produced");
}

// The question before a changed game is ended: waits for it and answers
// with `button`.
bool AnswerEndQuestion(int button) {
  HWND box = nullptr;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(box = OpenMessageBox()) && std::chrono::steady_clock::now() < end && !g_stop) Nap(30);
  if (!box) return false;
  Nap(100);
  Picture("end_game_question");
  return ClickButtonIfThere(box, button);
}

// A question box of the game: waited for and answered with `button`.
bool AnswerBox(int button) {
  HWND box = nullptr;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(box = OpenMessageBox()) && std::chrono::steady_clock::now() < end && !g_stop) Nap(30);
  if (!box) return false;
  Nap(100);
  return ClickButtonIfThere(box, button);
}

// The my-troop window in `mode`, once it shows.
NRXCMyTroopWindow* WaitForMyTroopWindow(HWND* h) {
  NRXCMyTroopWindow* w = nullptr;
  WaitUntil([&] { return (w = OpenWindow<NRXCMyTroopWindow>(h)) != nullptr; }, 20);
  return w;
}

// The first troop of the person's side kept as a my troop: ﾏｲ部隊登録 in
// the File menu, its first row clicked, 登録, 保存 and 閉じる.
void RegisterMyTroop() {
  Check("menu_register_my_troops", ChooseMenuItem(kFileMenu, IDM_REGISTER_MY_TROOPS));
  HWND h = nullptr;
  NRXCMyTroopWindow* w = WaitForMyTroopWindow(&h);
  Check("registration_window", w != nullptr);
  if (!w) return;
  Nap(300);
  RECT row{};
  HWND list = GetDlgItem(h, NRXCMyTroopWindow::kCandidateListId);
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  ClientToScreen(list, &at);
  plat::testing::Click(at.x, at.y);
  Nap(200);
  const std::string name = w->Lists().candidateView.empty() ? "" : w->Lists().CandidateName(w->Lists().candidateView[0]);
  Check("register_enabled", ClickButtonIfThere(h, NRXCMyTroopWindow::kRegisterId));
  Nap(200);
  Check("registered", SendMessageA(GetDlgItem(h, NRXCMyTroopWindow::kStoredListId), LB_GETCOUNT, 0, 0) == 1);
  Picture("my_troop_registration");
  Check("save_my_troops", ClickButtonIfThere(h, NRXCMyTroopWindow::kSaveId) && AnswerBox(IDYES));
  Nap(200);
  Check("close_registration", ClickButtonIfThere(h, NRXCMyTroopWindow::kCloseId) && AnswerBox(IDYES));
  Check("registration_closed", WaitUntil([&] { return !IsWindow(h); }, 10));
  Say("registered: %s", name.c_str());
}

// After the game the kept troop is in the store of the next start: the
// File menu's ﾏｲ部隊 lists it.
void MyTroopIsKept() {
  Check("menu_my_troops", ChooseMenuItem(kFileMenu, 40113));
  HWND h = nullptr;
  NRXCMyTroopWindow* w = WaitForMyTroopWindow(&h);
  Check("my_troop_window", w != nullptr);
  if (!w) return;
  Nap(300);
  Picture("my_troops");
  const NRXCMyTroopView& stored = w->Lists().storedView;
  Check("my_troop_kept", stored.size() == 1, std::to_string(stored.size()));
  if (!stored.empty()) Say("kept: %s", w->Lists().StoredName(stored[0]).c_str());
  Check("close_my_troops", ClickButtonIfThere(h, NRXCMyTroopWindow::kCloseId) && AnswerBox(IDYES));
  Check("my_troops_closed", WaitUntil([&] { return !IsWindow(h); }, 10));
}

// 新規ｹﾞｰﾑ in the middle of a game: the question, いいえ keeps the game; then
// はい and キャンセル in the new-game window keep it too.
void NewGameKeepsTheRunningGame() {
  NRXCGame& g = *Game();
  const int turn = g.Progress().turn;
  Check("menu_new_game_asks", ChooseMenuItem(kFileMenu, 40007) && AnswerEndQuestion(IDNO));
  Check("no_keeps_the_game", WaitUntil([&] { return PersonMay(kPhaseAction) && g.Progress().turn == turn; }, 10));
  plat::testing::DialogAnswerer person(
      {wgtest::LookAndPress(NRXCNewGameDialog::kNewGameCaption, NRXCNewGameDialog::kCancelId, nullptr)}, 30000);
  Check("menu_new_game_yes", ChooseMenuItem(kFileMenu, 40007) && AnswerEndQuestion(IDYES));
  Check("new_game_cancelled", person.WaitDone(30000) && person.Failure().empty(), person.Failure());
  Check("cancel_keeps_the_game",
        WaitUntil([&] { return PersonMay(kPhaseAction) && g.Progress().turn == turn && Main()->TitleWindow() == nullptr; }, 10));
}

// ---- The title screen ----

// The border town's entry in the scenario catalogue.
constexpr int kBorderType = 5;
constexpr int kBorderNumber = 1;
constexpr int kTutorialType = 8;
constexpr int kTutorialNumber = 1;

NRXCMainMenuWindow* TitleShown() {
  NRXCMainMenuWindow* title = Main() ? Main()->TitleWindow() : nullptr;
  return title && IsWindowVisible(title->GetHandle()) ? title : nullptr;
}

// Points at the entry's plate (it lights up) and clicks it.
bool PickTitleEntry(int type, int number, const char* picture) {
  if (!WaitUntil([] { return TitleShown() != nullptr; }, 30)) return false;
  NRXCMainMenuWindow* title = TitleShown();
  POINT at;
  if (!wgtest::TitleEntryPoint(title, type, number, &at)) return false;
  plat::testing::MouseMove(at.x - 3, at.y);
  plat::testing::MouseMove(at.x, at.y);
  const bool lit = WaitUntil([&] { return title->HoverType() == type && title->HoverNumber() == number; }, 5);
  if (picture) Picture(picture);
  plat::testing::Click(at.x, at.y);
  return lit;
}

// Picks the entry and presses the title screen's start or resume button.
bool PressTitleButton(int type, int number, int button) {
  if (!PickTitleEntry(type, number, button == NRXCMainMenuWindow::kStartId ? "title_screen" : nullptr)) return false;
  NRXCMainMenuWindow* title = TitleShown();
  const bool chosen = title && WaitUntil([&] { return title->SelectedType() == type && title->SelectedNumber() == number; }, 5);
  HWND b = title ? GetDlgItem(title->GetHandle(), button) : nullptr;
  if (!chosen || !b || !WaitUntil([&] { return IsWindowEnabled(b) != FALSE; }, 5)) return false;
  Picture(button == NRXCMainMenuWindow::kStartId ? "title_chosen" : "title_resume");
  ClickCentre(b);
  return true;
}

bool StartFromTitle(int type, int number, int button) { return PressTitleButton(type, number, button); }
bool ResumeFromTitle(int type, int number) { return PressTitleButton(type, number, NRXCMainMenuWindow::kResumeId); }

// After the game the title screen is back: the tutorial plate opens the
// tutorial dialog, whose row and ｹﾞｰﾑ開始 start the tutorial campaign.
void StartTutorial() {
  NRXCGame& g = *Game();
  Check("title_back", WaitUntil([] { return TitleShown() != nullptr; }, 60));
  plat::testing::DialogAnswerer person(
      {{NRXCTutorialDialog::kCaption,
        [](HWND dialog) {
          if (!plat::testing::ClickControl(dialog, NRXCTutorialDialog::kFirstRowId)) return false;
          if (!plat::testing::WaitEnabled(dialog, NRXCTutorialDialog::kStartId)) return false;
          Picture("tutorial_dialog");
          return plat::testing::ClickControl(dialog, NRXCTutorialDialog::kStartId);
        }},
       wgtest::Briefing()},
      120000);
  Check("tutorial_dialog", PickTitleEntry(kTutorialType, kTutorialNumber, nullptr));
  Check("tutorial_dialogs", person.WaitDone(120000) && person.Failure().empty(), person.Failure());
  Check("tutorial_started", WaitUntil([&] { return g.gameRunning && g.humanWaiting && Main()->TitleWindow() == nullptr; }, 120));
  Picture("tutorial");
}

// Save-as once more: the saved game's line in the list shows its preview,
// 保存 and はい to the overwrite question.
void SaveOverWithPreview(const std::string& save) {
  bool previewed = false;
  plat::testing::DialogAnswerer person(
      {{NRXCSaveGameDialog::kTitle, [&](HWND dialog) {
          if (!plat::testing::ClickListLine(dialog, lst1, std::filesystem::path(save).filename().string())) return false;
          previewed = WaitUntil([] {
            NRXCSaveGameDialog* d = NRXCSaveGameDialog::Active();
            return d && d->Previewing();
          }, 5);
          Picture("save_dialog");
          return plat::testing::ClickControl(dialog, IDOK);
        }}},
      60000);
  Check("menu_save_as_again", ChooseMenuItem(kFileMenu, 40014));
  Check("save_dialog_preview", person.WaitDone(60000) && person.Failure().empty() && previewed, person.Failure());
  Check("overwrite_asked", AnswerEndQuestion(IDYES));
}

void FirstSession() {
  NRXCGame& g = *Game();
  const char* open = std::getenv("WG_PLAYER_OPEN");
  const char* save = std::getenv("WG_PLAYER_SAVE");
  if (!open || !save) return;
  // The program opens on the title screen: the border town's plate is
  // pointed at, picked and started, then its briefing, all by clicks.
  // The briefing is read page by page, each page set looked at; from its
  // last page the person opens the map settings, asks for the change and
  // confirms them, then starts.
  auto readToMapSettings = [](HWND dialog) {
    int lastSet = -1;
    const bool read = wgtest::ReadBriefingToEnd(dialog, [&](HWND d) {
      const NRXCBriefDialog* brief = wgtest::BriefingOf(d);
      if (!brief || brief->Set() == lastSet) return;
      lastSet = brief->Set();
      static const char* const kNames[3] = {"briefing", "briefing_mission", "briefing_summary"};
      Picture(kNames[lastSet]);
    });
    return read && plat::testing::ClickControl(dialog, NRXCBriefDialog::kMapSettingsId);
  };
  plat::testing::DialogAnswerer person(
      {{wgtest::kBriefingCaption, readToMapSettings, true},
       wgtest::LookAndPress(NRXCMapSettingListDialog::kCaption, NRXCMapSettingListDialog::kChangeId,
                            [] { Picture("briefing_map_summary"); }),
       wgtest::MapSettings(),
       wgtest::Press(wgtest::kBriefingCaption, NRXCBriefDialog::kFinishId)},
      120000);
  Check("title_start", StartFromTitle(kBorderType, kBorderNumber, NRXCMainMenuWindow::kStartId));
  Check("new_game_dialogs", person.WaitDone(120000) && person.Failure().empty(), person.Failure());
  // The fill window of the under-strength infantry in the capital comes
  // before the person may act.
  const bool started = WaitUntil([] { return PersonMay(kPhaseAction); }, 120);
  Check("person_may_act", started);
  if (!started) return;
  Picture("scenario_opened");
  ReportState("start");
  MoveAndAttack();
  Deselect();
  Capture();
  Deselect();
  ReportState("acted");

  // End of the action phase and the turn from the Game menu: the question
  // to end the turn, the production question, the production phase, the
  // end of the turn.
  const int turn = g.Progress().turn;
  Check("menu_end_action", ChooseMenuItem(kGameMenu, 40018));
  Check("production_phase", WaitUntil([] { return PersonMay(kPhaseProduction); }, 60));
  OrderProduction();
  Check("menu_end_turn", ChooseMenuItem(kGameMenu, 40019));
  // The computer's turn with its think progress window, then the person's
  // next turn: income notice and supply windows first.
  const bool next = WaitUntil([&] { return PersonMay(kPhaseAction) && g.Progress().turn == turn + 1; }, 240);
  Check("next_turn", next, "turn " + std::to_string(g.Progress().turn));
  Check("think_progress_seen", g_seen.think >= 1);
  Check("income_notice_seen", g_seen.income >= 1);
  // The scenario's tank reinforcement came to the capital with its notice.
  const NRXCTroop* arrived = g.Troops().GetTroop(kPerson, kReinforcement);
  Check("reinforcement_arrived", arrived && arrived->IsOnMap() && HexDistance({arrived->col, arrived->row}, kPersonCapital) <= 2,
        arrived ? std::to_string(arrived->col) + "," + std::to_string(arrived->row) : "none");
  Check("event_notice_seen", g_seen.notice >= 1 && g_seen.reinforcementNotice >= 1,
        std::to_string(g_seen.notice) + " " + std::to_string(g_seen.reinforcementNotice));
  Check("supply_window_answered", g_seen.supply >= 1);
  // The tank that fought stands on the base: the fill window offered its
  // repair, which was taken and paid for.
  Check("fill_window_answered", g_seen.fill >= 1, std::to_string(g_seen.fill));
  Check("fill_paid", g.GetSide(kPerson)->funds < g_seen.fundsBeforeFill,
        std::to_string(g_seen.fundsBeforeFill) + "->" + std::to_string(g.GetSide(kPerson)->funds));
  Check("fill_repaired", Strength(g.Troops().GetTroop(kPerson, 0)) > g_seen.strengthBeforeFill,
        std::to_string(g_seen.strengthBeforeFill) + "->" + std::to_string(Strength(g.Troops().GetTroop(kPerson, 0))));
  ReportState("second");
  Picture("second_turn");
  NewGameKeepsTheRunningGame();
  RegisterMyTroop();

  plat::testing::PushFileDialogAnswer(save);
  Check("menu_save_as", ChooseMenuItem(kFileMenu, 40014));
  // The title follows the save on the user-interface thread: waited for.
  char title[512] = {};
  auto savedThere = [&] {
    GetWindowTextA(Main()->GetHandle(), title, sizeof title);
    return std::filesystem::exists(save) && g.currentSavePath == save &&
           std::string(title).find(save) != std::string::npos;
  };
  Check("saved", WaitUntil(savedThere, 30));
  SaveOverWithPreview(save);
  Check("saved_again", WaitUntil(savedThere, 30));
  Say("saved title: %s", title);
  ReportState("saved");
}

// ---- The second session ----

void SecondSession() {
  NRXCGame& g = *Game();
  const char* save = std::getenv("WG_PLAYER_SAVE");
  if (!save) return;
  // The title screen remembers the border town: its resume button lists
  // the games begun from it, the saved one among them.
  plat::testing::DialogAnswerer person({wgtest::PickSavedGame(save, false, [] { Picture("resume_dialog"); })}, 120000);
  Check("title_resume", ResumeFromTitle(kBorderType, kBorderNumber));
  Check("resume_dialog", person.WaitDone(120000) && person.Failure().empty(), person.Failure());
  const bool resumed = WaitUntil([] { return PersonMay(kPhaseAction); }, 120);
  Check("resumed", resumed);
  if (!resumed) return;
  ReportState("resumed");
  Picture("resumed");
  // The rest of the game by the computer: the person hands each turn over.
  plat::testing::ClearMessageBoxCalls();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(900);
  bool over = false;
  int delegated = 0;
  while (!over && std::chrono::steady_clock::now() < end && !g_stop) {
    if (PersonMay(kPhaseAction)) {
      // After two turns left to the computer the person gives up: the
      // announcement of the surrender, then the end of the game.
      if (delegated >= 2)
        ChooseMenuItem(kGameMenu, 40044);
      else if (ChooseMenuItem(kGameMenu, 40063))
        ++delegated;
      Nap(300);
    } else if (PersonMay(kPhaseProduction)) {
      ChooseMenuItem(kGameMenu, 40019);
      Nap(300);
    }
    AnswerWindowsOfPlay();
    over = g_end.screen > 0;
    Nap(50);
  }
  Check("turns_delegated", delegated >= 1, std::to_string(delegated));
  Check("game_over_reported", over);
  Check("game_end_announced", g_seen.gameEnd >= 1);
  // The news (when the map has one and the person's side won), then the
  // end screen with the outcome of the person's side.
  const bool newsDue = g_end.newsByte && g_end.outcome == NRXCEndWindow::kVictory;
  Check("result_screens", g_end.order == (newsDue ? "news end " : "end "), g_end.order);
  Check("end_screen_pages", g_end.pages == "0 1 2 3 4 5 6 7 ", g_end.pages);
  Check("end_screen_outcome", g_end.viewSide == kPerson && g_end.outcome == g_end.expected,
        std::to_string(g_end.viewSide) + " " + std::to_string(g_end.outcome) + " " + std::to_string(g_end.expected));
  Say("result: %s", g_end.outcome == 0 ? "victory" : g_end.outcome == 2 ? "defeat" : "undecided");
  Check("game_ended", WaitUntil([&] { return !g.gameRunning; }, 60));
  ReportState("end");
  Picture("game_over");
  MyTroopIsKept();
  StartTutorial();
}

void Play(HWND main) {
  const char* script = std::getenv("WG_PLAYER_SCRIPT");
  if (!script) return;
  (void)main;
  // Every box is drawn and answered with the mouse, on either backend.
  plat::testing::SetDialogsDrawn(true);
  if (std::string(script) == "first")
    FirstSession();
  else
    SecondSession();
  // Quit from the File menu; the program ends through its own loop. The
  // tutorial of the second session was never saved: the question first.
  Check("menu_quit", ChooseMenuItem(kFileMenu, 40008));
  if (std::string(script) != "first") Check("quit_asked", AnswerEndQuestion(IDYES));
  Say("player: %s done, %d failures", script, g_failures);
}

struct Player {
  Player()
      : thread([] {
          for (int tries = 0; tries < 2400 && !g_stop; ++tries) {
            Nap(50);
            HWND main = FindWindowA(NRXCMainWindow::kClassName, nullptr);
            if (!main || !IsWindowVisible(main) || !Main() || !Map()) continue;
            Nap(500);
            Play(main);
            return;
          }
          if (g_stop) return;
          Say("no main window");
          std::_Exit(2);
        }) {}
  ~Player() {
    g_stop = true;
    if (thread.joinable()) thread.join();
  }
  std::thread thread;
};

Player g_player;

}  // namespace
