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
// the tutorial dialog and quits.
// WG_PLAYER_SCRIPT=simple: switches to simple mode from the File menu (the
// program starts again by itself), starts the simple mode's own scenario
// from its new-game window, moves a troop, ends a turn, lets the computer
// play, reads the simple rule window and quits.
// WG_PLAYER_SCRIPT=editors: from the title screen's File menu, the settings
// window with the night stage turned over and the custom colour dialog with
// the first side's hue changed and applied.
// WG_PLAYER_SCRIPT=campaign: starts the campaign from its plate on the title
// screen, wins its first map by taking the enemy capital, places the troops
// carried over on the second map, wins it, goes through the parade and the
// ending and comes back to the title screen.
// WG_PLAYER_SCRIPT=own_sets: from the title screen's File menu a product
// type made in the product-type editor, a production ratio and a rule set
// made in their slot lists; then a new game on a plain map whose settings
// choose them for its first side, played by them.
// WG_PLAYER_PICTURES names a folder for pictures of the steps.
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
#include "game/editors/simple_rule_info_window.h"
#include "game/editors/custom_color_dialog.h"
#include "game/editors/environment_window.h"
#include "game/editors/composition_ratio_dialog.h"
#include "game/editors/product_type_copy_dialog.h"
#include "game/editors/product_type_edit_dialog.h"
#include "game/editors/product_type_list_dialog.h"
#include "game/editors/rule_info_window.h"
#include "game/editors/rule_setting_dialog.h"
#include "game/editors/rule_slot_list_dialog.h"
#include "game/editors/think_slot_list_dialog.h"
#include "game/state/master/product_def.h"
#include "game/state/master/product_type.h"
#include "classlib/bitmap.h"
#include "game/state/pictures/game_pictures.h"
#include "resources/wargame_ids.h"
#include "game/setup/end_window.h"
#include "game/setup/main_menu_window.h"
#include "game/setup/news_dialog.h"
#include "game/setup/save_game_dialog.h"
#include "game/setup/tutorial_dialog.h"
#include "game/state/game.h"
#include "game/windows/campaign_troop_deploy_window.h"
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
// The File menu's product-type popup (after ﾏｲ部隊 and ﾏｲ部隊登録).
constexpr int kProductTypePopup = 9;

std::atomic<bool> g_stop{false};
// Whether the question to keep a won game's troops is answered いいえ.
bool g_declineRegistration = false;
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
  int registrationAsked = 0;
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
      // The evaluation built up whole; the ending after its fade, rolling.
      if (end->Page() == NRXCEndWindow::kEvaluationPage) {
        Nap(NRXCEndWindow::kEvaluationMs * (18 + 4 * 11 + 19) + 800);
        Picture("end_screen_evaluation");
      }
      if (end->Page() == NRXCEndWindow::kParadePage) {
        Nap(NRXCEndWindow::kParadeMs * 200);
        Picture("end_screen_parade");
      }
      if (end->Page() == NRXCEndWindow::kEndingPage) {
        // The roll's first lines come in once a screen's height of it has
        // gone by (2 pixels a step).
        Nap(NRXCEndWindow::kEndingFadeMs + 16 * NRXCEndWindow::kEndingFadeOnMs + 360 * NRXCEndWindow::kEndingRollMs);
        Picture("end_screen_ending");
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
    // After a won campaign the person keeps no troop as a my troop.
    const std::vector<plat::testing::MessageBoxCall> asked = plat::testing::MessageBoxCalls();
    if (g_declineRegistration && !asked.empty() && asked.back().text.find("マイ部隊に登録") != std::string::npos) {
      ++g_seen.registrationAsked;
      Picture("register_question");
      ClickButtonIfThere(h, IDNO);
      Nap(100);
      return;
    }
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
  // The graphs, the evaluation, and after a victory the ending (no
  // campaign: no parade).
  const std::string pages = std::string("0 1 2 3 4 5 6 7 8 ") + (g_end.outcome == NRXCEndWindow::kVictory ? "10 " : "");
  Check("end_screen_pages", g_end.pages == pages, g_end.pages);
  Check("end_screen_outcome", g_end.viewSide == kPerson && g_end.outcome == g_end.expected,
        std::to_string(g_end.viewSide) + " " + std::to_string(g_end.outcome) + " " + std::to_string(g_end.expected));
  Say("result: %s", g_end.outcome == 0 ? "victory" : g_end.outcome == 2 ? "defeat" : "undecided");
  Check("game_ended", WaitUntil([&] { return !g.gameRunning; }, 60));
  ReportState("end");
  Picture("game_over");
  MyTroopIsKept();
  StartTutorial();
}

// ---- A campaign ----

// The campaign's plate on the title screen; the run's program folder holds
// the test's own two-map campaign under its file name. On either map the
// person's infantry stands beside the enemy capital and the person's tank
// at home; the tank is carried over.
constexpr int kCampaignType = 4;
constexpr int kCampaignNumber = 1;
constexpr Hex kCampaignInfantry{5, 1};
constexpr Hex kEnemyCapital{6, 1};
constexpr int kCarriedTank = 200;

void ResetResultScreens() { g_end = ResultSeen{}; }
bool ClickListRow(HWND dialog, int id, int row);

// The person's infantry takes the enemy capital: picked, its route ended on
// the capital, 占領; the capture decides the map.
bool TakeTheEnemyCapital(const char* step) {
  NRXCGame& g = *Game();
  const int infantry = FindTroopAt(kPerson, kCampaignInfantry.col, kCampaignInfantry.row);
  const int capital = g.FindBuildingAt(kEnemyCapital.col, kEnemyCapital.row);
  if (infantry < 0 || capital < 0 || !Selects(kCampaignInfantry.col, kCampaignInfantry.row)) return false;
  ClickHex(kEnemyCapital.col, kEnemyCapital.row);
  ClickHex(kEnemyCapital.col, kEnemyCapital.row);
  const bool ended = WaitUntil([] { return Input().inputState == kInputRouteEnd && Input().commandWindow; }, 5);
  if (!ended || !(Input().commandWindow->Mask() & (1u << 3))) return false;
  Picture(step);
  PressCommand(1002);
  return WaitUntil([&] { return g.GetBuilding(capital)->owner == kPerson + 1 || g_end.screen > 0; }, 60);
}

// Waits for the end screen of the map and goes through its pages.
bool PlayToTheEndScreen() {
  return WaitUntil([] { return g_end.screen > 0 && !OpenWindow<NRXCEndWindow>(); }, 600);
}

void PlayCampaign() {
  NRXCGame& g = *Game();
  g_declineRegistration = true;
  plat::testing::DialogAnswerer first({{wgtest::kBriefingCaption,
                                        [](HWND dialog) {
                                          Picture("campaign_briefing");
                                          return wgtest::ReadBriefing(dialog, true);
                                        }}},
                                      120000);
  Check("campaign_title_start", StartFromTitle(kCampaignType, kCampaignNumber, NRXCMainMenuWindow::kStartId));
  Check("campaign_briefing", first.WaitDone(120000) && first.Failure().empty(), first.Failure());
  const bool started = WaitUntil([] { return PersonMay(kPhaseAction); }, 120);
  Check("campaign_first_map", started && g.IsCampaign() && g.CampaignMapNumber() == 1,
        std::to_string(g.CampaignMapNumber()));
  if (!started) return;
  Picture("campaign_first_map");
  ReportState("campaign first");
  // The second map's briefing comes after the first map's end screen.
  plat::testing::DialogAnswerer second({{wgtest::kBriefingCaption,
                                         [](HWND dialog) {
                                           Picture("campaign_second_briefing");
                                           return wgtest::ReadBriefing(dialog, true);
                                         }}},
                                       600000);
  Check("campaign_first_capture", TakeTheEnemyCapital("campaign_first_capture"));
  Check("campaign_first_end_screen", PlayToTheEndScreen(), g_end.order);
  // A won map with a next map: the graphs and the evaluation, no parade and
  // no ending yet, and no question about my troops.
  Check("campaign_first_won", g_end.outcome == NRXCEndWindow::kVictory && g_end.viewSide == kPerson,
        std::to_string(g_end.outcome));
  Check("campaign_first_pages", g_end.pages == "0 1 2 3 4 5 6 7 8 ", g_end.pages);
  Say("campaign first pages: %s", g_end.pages.c_str());
  ResetResultScreens();
  Check("campaign_second_briefing", second.WaitDone(600000) && second.Failure().empty(), second.Failure());
  // The carried-over troops are placed before the second map is played.
  HWND deploy = nullptr;
  const bool deploying = WaitUntil([&] { return OpenWindow<NRXCCampaignTroopDeployWindow>(&deploy) != nullptr; }, 120);
  Check("carry_over_window", deploying && g.CampaignMapNumber() == 2, std::to_string(g.CampaignMapNumber()));
  if (!deploying) return;
  Nap(300);
  const int carried = g.GetCarryOverCount();
  std::string carriedWeapons;
  bool tankCarried = false;
  for (int i = 0; i < carried; ++i) {
    const int weapon = g.GetCarryOverTroop(i)->weaponId;
    carriedWeapons += std::to_string(weapon) + " ";
    tankCarried = tankCarried || weapon == kCarriedTank;
  }
  Check("carry_over_listed", carried >= 1 && tankCarried &&
                                 SendMessageA(GetDlgItem(deploy, NRXCCampaignTroopDeployWindow::kListId), LB_GETCOUNT, 0, 0) ==
                                     carried,
        carriedWeapons);
  Picture("carry_over_window");
  // The tank placed by hand on a free hex the map offers for it (its row,
  // 手動配置, a click on the map), the rest by 自動配置.
  using D = NRXCCampaignTroopDeployWindow;
  auto* window = dynamic_cast<D*>(ktCWindow::FromHandle(deploy));
  int tankRow = -1;
  if (window)
    for (size_t r = 0; r < window->Order().size(); ++r)
      if (g.GetCarryOverTroop(int(window->Order()[r]))->weaponId == kCarriedTank) tankRow = int(r);
  Hex placedAt;
  if (tankRow >= 0 && ClickListRow(deploy, D::kListId, tankRow) && ClickButtonIfThere(deploy, D::kManualId)) {
    WaitUntil([&] {
      for (int r = 0; r < g.Map().height && placedAt.col < 0; ++r)
        for (int c = 0; c < g.Map().width && placedAt.col < 0; ++c)
          if (g.IsHexReachableMarked(c, r) && g.FindBuildingAt(c, r) < 0 && FindTroopAt(kPerson, c, r) < 0) placedAt = {c, r};
      return placedAt.col >= 0;
    }, 10);
    Picture("carry_over_by_hand");
    if (placedAt.col >= 0) ClickHex(placedAt.col, placedAt.row);
    WaitUntil([&] { return IsWindowVisible(deploy) != FALSE; }, 10);
  }
  const int placedTank = placedAt.col >= 0 ? FindTroopAt(kPerson, placedAt.col, placedAt.row) : -1;
  Check("carry_over_by_hand",
        placedTank >= 0 && g.Troops().GetTroop(kPerson, placedTank)->weaponId == kCarriedTank,
        "row " + std::to_string(tankRow) + " hex " + std::to_string(placedAt.col) + "," + std::to_string(placedAt.row));
  Check("carry_over_auto", ClickButtonIfThere(deploy, NRXCCampaignTroopDeployWindow::kAutoId));
  Nap(300);
  Picture("carry_over_placed");
  Check("carry_over_start", ClickButtonIfThere(deploy, NRXCCampaignTroopDeployWindow::kStartId));
  const bool second_map = WaitUntil([] { return PersonMay(kPhaseAction); }, 120);
  Check("campaign_second_map", second_map && g.CampaignMapNumber() == 2);
  if (!second_map) return;
  // The tank of the first map stands on the second one, which has none.
  Hex tankAt;
  for (int i = 0; i < g.Troops().GetTroopCount(kPerson); ++i) {
    const NRXCTroop* t = g.Troops().GetTroop(kPerson, i);
    if (t && t->IsUsed() && t->IsOnMap() && t->weaponId == kCarriedTank) tankAt = {int(t->col), int(t->row)};
  }
  Check("carried_tank_on_map", tankAt.col >= 0 && tankAt.col == placedAt.col && tankAt.row == placedAt.row,
        std::to_string(tankAt.col) + "," + std::to_string(tankAt.row));
  // The title names the second map.
  char caption[256] = {};
  Check("campaign_second_title", WaitUntil([&] {
          GetWindowTextA(Main()->GetHandle(), caption, sizeof caption);
          return std::string(caption).find("[第2戦 丘の国境]") != std::string::npos;
        }, 10),
        caption);
  ReportState("campaign second");
  Picture("campaign_second_map");
  Check("campaign_second_capture", TakeTheEnemyCapital("campaign_second_capture"));
  Check("campaign_second_end_screen", PlayToTheEndScreen(), g_end.order);
  // The campaign won: its parade and its ending, then the title screen.
  Check("campaign_won", g_end.outcome == NRXCEndWindow::kVictory && g_end.viewSide == kPerson,
        std::to_string(g_end.outcome));
  Check("campaign_parade_and_ending", g_end.pages == "0 1 2 3 4 5 6 7 8 9 10 ", g_end.pages);
  Say("campaign last pages: %s", g_end.pages.c_str());
  Check("campaign_title_back", WaitUntil([&] { return TitleShown() != nullptr && !g.gameRunning; }, 120));
  Check("campaign_register_asked", g_seen.registrationAsked == 1, std::to_string(g_seen.registrationAsked));
  Picture("campaign_title_back");
}

// ---- Simple mode ----

void MoveATroopInSimpleMode();

// The simple mode's own scenario, the one file its new-game window lists.
constexpr const char* kSimpleScenario = "Kantan.n5x";

// The first start, in the normal mode: ﾓｰﾄﾞ切替 from the File menu asks,
// はい ends the program, which starts again in simple mode.
void SwitchToSimpleMode() {
  Check("simple_title_first", WaitUntil([] { return TitleShown() != nullptr; }, 60));
  Check("menu_switch_mode", ChooseMenuItem(kFileMenu, IDM_SWITCH_MODE));
  HWND box = nullptr;
  WaitUntil([&] { return (box = OpenMessageBox()) != nullptr; }, 10);
  Picture("switch_mode_question");
  const std::vector<plat::testing::MessageBoxCall> asked = plat::testing::MessageBoxCalls();
  const std::string text = asked.empty() ? "" : asked.back().text;
  Check("switch_asked", box != nullptr && text.find("ｼﾝﾌﾟﾙﾓｰﾄﾞへ切り替えを行います") != std::string::npos, text);
  Check("switch_confirmed", box && ClickButtonIfThere(box, IDYES));
}

// The second start, in simple mode: no title screen, the simple menu, the
// new-game window with the mode's own scenario only, a turn played and the
// simple rule window.
void PlaySimpleMode() {
  NRXCGame& g = *Game();
  Check("simple_mode_on", g.Master().simpleMode == 1);
  Nap(500);
  Picture("simple_start");
  // Simple mode opens on the map and panel, without the title screen; its
  // File menu has no editors.
  HMENU file = GetSubMenu(GetMenu(Main()->GetHandle()), kFileMenu);
  Check("simple_no_title", TitleShown() == nullptr);
  Check("simple_menu", file && GetMenuState(file, IDM_PRODUCT_TYPES_EDIT, MF_BYCOMMAND) == static_cast<UINT>(-1) &&
                           GetMenuState(file, IDM_SWITCH_MODE, MF_BYCOMMAND) != static_cast<UINT>(-1));
  std::vector<std::string> plates;
  std::string modeText;
  plat::testing::DialogAnswerer person(
      {{NRXCNewGameDialog::kNewGameCaption,
        [&](HWND dialog) {
          // The plates are filled once the window shows.
          WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, NRXCNewGameDialog::kFirstFileId)) != FALSE; }, 5);
          for (int id = NRXCNewGameDialog::kFirstFileId; id <= NRXCNewGameDialog::kLastFileId; ++id)
            if (IsWindowEnabled(GetDlgItem(dialog, id))) plates.push_back(plat::testing::ControlText(dialog, id));
          modeText = plat::testing::ControlText(dialog, NRXCNewGameDialog::kModeScenarioId);
          if (!plat::testing::ClickControlWithText(dialog, kSimpleScenario, 3000)) return false;
          if (!plat::testing::WaitEnabled(dialog, NRXCNewGameDialog::kStartId)) return false;
          Picture("simple_new_game");
          return plat::testing::ClickControl(dialog, NRXCNewGameDialog::kStartId);
        }},
       {wgtest::kBriefingCaption,
        [](HWND dialog) {
          Picture("simple_briefing");
          return wgtest::ReadBriefing(dialog, true);
        }}},
      120000);
  Check("simple_menu_new_game", ChooseMenuItem(kFileMenu, IDM_NEW_GAME));
  Check("simple_new_game_dialogs", person.WaitDone(120000) && person.Failure().empty(), person.Failure());
  std::string listed;
  for (const std::string& p : plates) listed += p + " ";
  Check("simple_own_scenarios", plates == std::vector<std::string>{kSimpleScenario} && modeText == "シンプル",
        listed + "/ " + modeText);
  const bool started = WaitUntil([] { return PersonMay(kPhaseAction); }, 120);
  char caption[256] = {};
  GetWindowTextA(Main()->GetHandle(), caption, sizeof caption);
  Check("simple_started", started && g.Progress().gameKind == 2, caption);
  if (!started) return;
  Picture("simple_game");
  ReportState("simple start");
  MoveATroopInSimpleMode();
  // The action phase ends from the Game menu, and with it the turn where
  // the rules have no production; the computer plays and the person's next
  // turn comes.
  const int turn = g.Progress().turn;
  Check("simple_end_turn", ChooseMenuItem(kGameMenu, IDM_END_ACTION_PHASE));
  bool produced = false;
  const bool next = WaitUntil([&] {
    if (PersonMay(kPhaseProduction) && !produced) produced = ChooseMenuItem(kGameMenu, IDM_END_TURN);
    return PersonMay(kPhaseAction) && g.Progress().turn == turn + 1;
  }, 240);
  Check("simple_next_turn", next, "turn " + std::to_string(g.Progress().turn));
  Check("simple_think_seen", g_seen.think >= 1);
  // Simple mode explains each phase to the person the first time it comes.
  Check("simple_phase_notices", g_seen.phase >= 1, std::to_string(g_seen.phase));
  Picture("simple_second_turn");
  ReportState("simple second");
  // The rules of the game in simple mode: one page of its own.
  Check("simple_menu_rules", ChooseMenuItem(1, IDM_RULE_INFO));
  HWND rules = nullptr;
  NRXCSimpleRuleInfoWindow* page = nullptr;
  WaitUntil([&] { return (page = OpenWindow<NRXCSimpleRuleInfoWindow>(&rules)) != nullptr; }, 10);
  RECT client{};
  if (rules) GetClientRect(rules, &client);
  Check("simple_rule_window", page != nullptr && client.bottom == NRXCSimpleRuleInfoWindow::kClientHeight,
        std::to_string(client.bottom));
  Picture("simple_rules");
  Check("simple_rule_window_closed",
        rules && ClickButtonIfThere(rules, NRXCRuleInfoWindow::kOkId) && WaitUntil([&] { return !IsWindowVisible(rules); }, 10));
}

// A troop of the person's side moved in simple mode: picked with a click,
// its route ended on a free hex of its range two or more hexes away, and
// 行動終了 pressed; it stands there after.
void MoveATroopInSimpleMode() {
  NRXCGame& g = *Game();
  bool moved = false;
  for (int i = 0; i < g.Troops().GetTroopCount(kPerson) && !moved; ++i) {
    const NRXCTroop* t = g.Troops().GetTroop(kPerson, i);
    if (!t || !t->IsUsed() || !t->IsOnMap() || (t->flags & kTroopActed)) continue;
    const Hex from{int(t->col), int(t->row)};
    if (!Selects(from.col, from.row) || g.Action().actingTroop != i) {
      Deselect();
      continue;
    }
    // The range is marked once the troop is picked.
    Hex to;
    auto free = [&](int c, int r) {
      for (int side = 0; side < 8; ++side)
        if (FindTroopAt(side, c, r) >= 0) return false;
      return true;
    };
    WaitUntil([&] {
      for (int r = 0; r < g.Map().height && to.col < 0; ++r)
        for (int c = 0; c < g.Map().width && to.col < 0; ++c)
          if (g.IsHexReachableMarked(c, r) && Distance(from.col, from.row, c, r) >= 2 && free(c, r)) to = {c, r};
      return to.col >= 0;
    }, 3);
    if (to.col < 0) {
      Deselect();
      continue;
    }
    Picture("simple_troop_selected");
    ClickHex(to.col, to.row);
    ClickHex(to.col, to.row);
    const bool ended = WaitUntil([] { return Input().inputState == kInputRouteEnd && Input().commandWindow; }, 5);
    Check("simple_route_ended", ended, std::to_string(to.col) + "," + std::to_string(to.row));
    if (!ended) return;
    Picture("simple_route");
    Check("simple_end_action_pressed", PressCommand(NRXCTroopCommandWindow::kEndActionId));
    const bool done = WaitUntil([&] { return Idle() && t->col == to.col && t->row == to.row; }, 60);
    Check("simple_troop_moved", done && FindTroopAt(kPerson, to.col, to.row) == i,
          std::to_string(from.col) + "," + std::to_string(from.row) + "->" + std::to_string(t->col) + "," +
              std::to_string(t->row) + " wanted " + std::to_string(to.col) + "," + std::to_string(to.row));
    Check("simple_troop_acted", (t->flags & kTroopActed) != 0);
    Say("simple move: troop %d %d,%d -> %d,%d", i, from.col, from.row, int(t->col), int(t->row));
    Picture("simple_troop_moved");
    moved = true;
  }
  Check("simple_troop_found", moved);
  Deselect();
}

// ---- The editors of the File menu ----

// The first side's pixels of the side-coloured unit sheet the map draws
// its troops from.
std::vector<uint32_t> UnitSheetPixels() {
  NRXCGame* g = Game();
  const ktCBitmap* sheet = g ? g->Pictures().Get(NRXCGamePictures::kPictureUnitSheet) : nullptr;
  if (!sheet) return {};
  return plat::testing::BitmapPixels(sheet->Handle()).pixels;
}

// 環境設定 from the File menu: the night stage's box clicked, 色の設定 opens
// the custom colour dialog, the first side's hue typed as 120, 適用 and OK;
// then OK stores the settings.
void ChangeSettingsAndColours() {
  NRXCGame& g = *Game();
  Check("editors_title", WaitUntil([] { return TitleShown() != nullptr; }, 60));
  const uint8_t night = g.environment.stageNight;
  const std::vector<uint32_t> sheetBefore = UnitSheetPixels();
  constexpr int kNightStageId = 1027;
  constexpr int kHue = 120;
  plat::testing::DialogAnswerer person(
      {{"環境設定",
        [](HWND window) {
          Picture("environment_window");
          if (!plat::testing::ClickControl(window, kNightStageId)) return false;
          Nap(200);
          return plat::testing::ClickControl(window, NRXCEnvironmentWindow::kColorsId);
        },
        true},
       {"色のカスタマイズ",
        [](HWND dialog) {
          // The first side's row is the one the dialog opens on.
          HWND edit = GetDlgItem(dialog, NRXCCustomColorDialog::kHueEditId);
          if (!edit) return false;
          ClickCentre(edit);
          Nap(100);
          plat::testing::KeyPress(VK_END);
          for (int i = 0; i < 5; ++i) plat::testing::KeyPress(VK_BACK);
          plat::testing::TypeText(std::to_string(kHue));
          Nap(200);
          if (!plat::testing::ClickControl(dialog, NRXCCustomColorDialog::kApplyId)) return false;
          Nap(300);
          Picture("custom_colours");
          return plat::testing::ClickControl(dialog, NRXCCustomColorDialog::kOkId);
        }},
       {"環境設定",
        [](HWND window) {
          Nap(200);
          return plat::testing::ClickControl(window, NRXCEnvironmentWindow::kOkId);
        }}},
      60000);
  Check("menu_environment", ChooseMenuItem(kFileMenu, IDM_ENVIRONMENT));
  Check("environment_dialogs", person.WaitDone(60000) && person.Failure().empty(), person.Failure());
  // A box may follow the change (the display method's notice): answered.
  Nap(300);
  if (HWND box = OpenMessageBox()) ClickButtonIfThere(box, IDOK);
  Check("setting_stored", WaitUntil([&] { return g.environment.stageNight != night; }, 10),
        std::to_string(night) + "->" + std::to_string(g.environment.stageNight));
  const int hue = g.Master().customColors.Row(NRXCCustomColors::kFirstSideRow).hue;
  Check("colour_changed", hue == kHue, std::to_string(hue));
  Check("colour_file_written", std::filesystem::exists("cstmcl.dat"));
  const std::vector<uint32_t> sheetAfter = UnitSheetPixels();
  Check("colour_drawn", !sheetAfter.empty() && sheetAfter.size() == sheetBefore.size() && sheetAfter != sheetBefore,
        std::to_string(sheetBefore.size()) + " " + std::to_string(sheetAfter.size()));
  Say("stage night: %d", g.environment.stageNight);
}

// ---- The editors' own sets used in a new game ----

// Types into a box as a person does: click, clear, type.
bool TypeInto(HWND dialog, int id, const char* text) {
  if (!plat::testing::ClickControl(dialog, id)) return false;
  plat::testing::KeyPress(VK_END);
  for (int i = 0; i < 16; ++i) plat::testing::KeyPress(VK_BACK);
  plat::testing::TypeText(text);
  Nap(60);
  return true;
}

// Drops the combo list and takes the entry that reads `text` with the keys.
bool ChooseComboText(HWND dialog, int id, const char* text) {
  HWND list = GetDlgItem(dialog, id);
  const LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
  if (at < 0 || !plat::testing::WaitEnabled(dialog, id)) return false;
  RECT r{};
  GetWindowRect(list, &r);
  plat::testing::Click(r.left + 20, r.top + 10);
  Nap(100);
  plat::testing::KeyPress(VK_HOME);
  for (LRESULT i = 0; i < at; ++i) plat::testing::KeyPress(VK_DOWN);
  plat::testing::KeyPress(VK_RETURN);
  Nap(150);
  return SendMessageA(list, CB_GETCURSEL, 0, 0) == at;
}

// Clicks row `row` of a list box (shown at the top of the list).
bool ClickListRow(HWND dialog, int id, int row) {
  HWND list = GetDlgItem(dialog, id);
  RECT r{};
  if (!list || SendMessageA(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)) == LB_ERR) return false;
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &at);
  plat::testing::Click(at.x, at.y);
  Nap(200);
  return true;
}

// An option's first (1) or second (2) radio button on the rule dialog's
// pages, clicked on its circle.
bool ClickRuleRadio(HWND dialog, int option, int which) {
  HWND radio = nullptr;
  for (int page = NRXCRulePage::kFirstPageId; page < NRXCRulePage::kFirstPageId + 4 && !radio; ++page)
    if (HWND p = GetDlgItem(dialog, page)) radio = GetDlgItem(p, NRXCRulePage::LabelId(option) + which);
  if (!radio || !IsWindowVisible(radio) || !IsWindowEnabled(radio)) return false;
  RECT rc{};
  GetWindowRect(radio, &rc);
  plat::testing::Click(rc.left + 6, (rc.top + rc.bottom) / 2);
  Nap(100);
  return SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool ClickRuleTab(HWND dialog, int tab) {
  HWND tabs = GetDlgItem(dialog, NRXCRulePage::kTabsId);
  RECT item{};
  if (!tabs || !SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item))) return false;
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(tabs, &p);
  plat::testing::Click(p.x, p.y);
  Nap(150);
  return int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) == tab;
}

// Opens the popup at `position` of the menu bar's popup `top` and clicks
// item `id` of it.
bool ChooseSubMenuItem(int top, int position, UINT id) {
  HWND main = Main()->GetHandle();
  HMENU bar = GetMenu(main);
  HMENU popup = GetSubMenu(bar, top);
  RECT r;
  if (!popup || !GetMenuItemRect(main, bar, top, &r)) return false;
  plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  RECT item;
  if (!WaitUntil([&] { return GetMenuItemRect(nullptr, popup, 0, &item) != 0; }, 10)) return false;
  Nap(200);
  HMENU sub = GetSubMenu(popup, position);
  if (!sub || !GetMenuItemRect(nullptr, popup, position, &item)) return false;
  plat::testing::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  int at = -1;
  if (WaitUntil([&] { return GetMenuItemRect(nullptr, sub, 0, &item) != 0; }, 10))
    for (int i = 0; i < GetMenuItemCount(sub); ++i)
      if (GetMenuItemID(sub, i) == id) at = i;
  if (at < 0 || !GetMenuItemRect(nullptr, sub, at, &item)) {
    plat::testing::KeyPress(VK_ESCAPE);
    plat::testing::KeyPress(VK_ESCAPE);
    plat::testing::KeyPress(VK_ESCAPE);
    return false;
  }
  Nap(150);
  Picture("product_type_menu");
  plat::testing::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  Nap(200);
  return true;
}

// A question box the editors may ask on the way (a close after changes):
// answered with はい.
void AnswerAnyQuestion() {
  Nap(200);
  if (HWND box = OpenMessageBox()) {
    if (!ClickButtonIfThere(box, IDYES)) ClickButtonIfThere(box, IDOK);
    Nap(200);
  }
}

constexpr const char* kOwnTypeName = "遠征軍";
constexpr const char* kOwnRatioName = "海空重視";
constexpr const char* kOwnRuleName = "演習規定";
// The rule set's user slot (class 7) and the ratio's (the second user
// slot, set 101).
constexpr int kOwnRuleSlot = 4;
constexpr int kOwnRuleClass = NRXCRuleSlotListDialog::kFirstRuleSet + kOwnRuleSlot;
constexpr int kOwnRatioSlot = 1;
constexpr int kOwnRatioSet = 101;
// The two options the rule set turns over: the supply lines and the
// critical hits (on the first and third tab).
constexpr int kSupplyLineOption = 38, kCriticalOption = 22;

struct OwnSets {
  int typeRow = -1, addedWeapon = -1;
  NRXCRuleSet rules;
} g_own;

// 生産タイプ → 編集: the first empty user slot, 複製 of the militia type,
// 編集 with a weapon added from the candidates, named and saved.
void MakeOwnProductType() {
  NRXCGame& g = *Game();
  for (int r = 0; r < NRXCProductTypeListDialog::kRows && g_own.typeRow < 0; ++r)
    if (g.Master().userProductTypes[size_t(r)].IsEmpty()) g_own.typeRow = r;
  Check("own_type_slot_free", g_own.typeRow >= 0);
  if (g_own.typeRow < 0) return;
  const int row = g_own.typeRow;
  using L = NRXCProductTypeListDialog;
  using E = NRXCProductTypeEditDialog;
  plat::testing::DialogAnswerer person(
      {{L::ModeHeading(L::kEditMode),
        [row](HWND list) {
          if (!ClickListRow(list, L::kListId, row)) return false;
          Picture("product_type_list");
          return plat::testing::ClickControl(list, L::kCopyId);
        },
        true},
       {"生産タイプの複製",
        [](HWND d) {
          if (!plat::testing::ClickListLine(d, NRXCProductTypeCopyDialog::kListId, "民兵")) return false;
          Picture("product_type_copy");
          return plat::testing::ClickControl(d, NRXCProductTypeCopyDialog::kOkId);
        }},
       {L::ModeHeading(L::kEditMode), [](HWND list) { return plat::testing::ClickControl(list, L::kMainId); }, true},
       {E::kTitle,
        [](HWND d) {
          auto* editor = dynamic_cast<E*>(ktCWindow::FromHandle(d));
          if (!editor) return false;
          const std::vector<int> offered = editor->ListedIds(E::kCandidateListId);
          if (offered.empty() || !ClickListRow(d, E::kCandidateListId, 0)) return false;
          if (!plat::testing::ClickControl(d, E::kAddId)) return false;
          Nap(200);
          if (!TypeInto(d, E::kNameId, kOwnTypeName)) return false;
          g_own.addedWeapon = offered[0];
          Picture("product_type_editor");
          if (!plat::testing::ClickControl(d, E::kSaveId)) return false;
          AnswerAnyQuestion();
          if (!plat::testing::ClickControl(d, E::kCloseId)) return false;
          AnswerAnyQuestion();
          return true;
        }},
       {L::ModeHeading(L::kEditMode),
        [](HWND list) {
          Picture("product_type_list_made");
          return plat::testing::ClickControl(list, L::kCloseId);
        }}},
      60000);
  Check("menu_product_types", ChooseSubMenuItem(kFileMenu, kProductTypePopup, IDM_PRODUCT_TYPES_EDIT));
  Check("product_type_dialogs", person.WaitDone(60000) && person.Failure().empty(), person.Failure());
  const NRXCProductType& made = g.Master().userProductTypes[size_t(row)];
  Check("product_type_made", std::string(made.name) == kOwnTypeName && g_own.addedWeapon >= 0 && made.HasWeapon(g_own.addedWeapon),
        std::string(made.name) + " " + std::to_string(g_own.addedWeapon));
}

// 構成比率: the second user slot edited to 45 / 15 / 40 and named.
void MakeOwnRatio() {
  using C = NRXCCompositionRatioDialog;
  plat::testing::DialogAnswerer person(
      {{"構成比率",
        [](HWND list) {
          return plat::testing::ClickControl(list, NRXCThinkSlotListDialog::kFirstSlotId + kOwnRatioSlot) &&
                 plat::testing::ClickControl(list, NRXCThinkSlotListDialog::kEditId);
        },
        true},
       {"構成比率設定",
        [](HWND d) {
          if (!TypeInto(d, C::kNameId, kOwnRatioName) || !TypeInto(d, C::kAirId, "45") || !TypeInto(d, C::kLandId, "15") ||
              !TypeInto(d, C::kSeaId, "40"))
            return false;
          Picture("ratio_dialog");
          return plat::testing::ClickControl(d, C::kOkId);
        }},
       {"構成比率",
        [](HWND list) {
          Picture("ratio_list");
          return plat::testing::ClickControl(list, NRXCThinkSlotListDialog::kCloseId);
        }}},
      60000);
  Check("menu_ratios", ChooseMenuItem(kFileMenu, IDM_COMPOSITION));
  Check("ratio_dialogs", person.WaitDone(60000) && person.Failure().empty(), person.Failure());
  const NRXCProductDef* def = Game()->Master().FindProductDef(kOwnRatioSet);
  Check("ratio_made", def && def->name == std::string(kOwnRatioName), def ? def->name : "none");
}

// ﾙｰﾙ作成: the fifth user slot edited, named, its supply lines and
// critical hits turned over.
void MakeOwnRuleSet() {
  using R = NRXCRuleSettingDialog;
  const NRXCRuleSet before = Game()->Master().ruleSets[kOwnRuleClass];
  plat::testing::DialogAnswerer person(
      {{NRXCRuleSlotListDialog::kTitle,
        [](HWND list) {
          return plat::testing::ClickControl(list, NRXCRuleSlotListDialog::kFirstSlotId + kOwnRuleSlot) &&
                 plat::testing::ClickControl(list, NRXCRuleSlotListDialog::kEditId);
        },
        true},
       {R::Title(R::kModeEdit),
        [&](HWND d) {
          if (!TypeInto(d, NRXCRulePage::kNameBoxId, kOwnRuleName) ||
              !ClickRuleRadio(d, kSupplyLineOption, before.options[kSupplyLineOption] ? 1 : 2) || !ClickRuleTab(d, 2) ||
              !ClickRuleRadio(d, kCriticalOption, before.options[kCriticalOption] ? 1 : 2))
            return false;
          Picture("rule_set_editor");
          return plat::testing::ClickControl(d, R::kOkId);
        }},
       {NRXCRuleSlotListDialog::kTitle,
        [](HWND list) {
          Picture("rule_set_list");
          return plat::testing::ClickControl(list, NRXCRuleSlotListDialog::kCloseId);
        }}},
      60000);
  Check("menu_rule_sets", ChooseMenuItem(kFileMenu, IDM_RULE_SLOTS));
  Check("rule_set_dialogs", person.WaitDone(60000) && person.Failure().empty(), person.Failure());
  g_own.rules = Game()->Master().ruleSets[kOwnRuleClass];
  int named = 0;
  for (const NRXCRuleSet& set : Game()->Master().ruleSets) named += set.name == kOwnRuleName ? 1 : 0;
  Check("rule_set_name_unique", named == 1, std::to_string(named));
  Check("rule_set_made",
        g_own.rules.name == kOwnRuleName && g_own.rules.options[kSupplyLineOption] != before.options[kSupplyLineOption] &&
            g_own.rules.options[kCriticalOption] != before.options[kCriticalOption],
        g_own.rules.name);
  // The set is kept in its own file.
  char file[32];
  std::snprintf(file, sizeof file, "class%d.rul", kOwnRuleClass);
  Check("rule_set_file", std::filesystem::exists(std::filesystem::path("qprule") / file));
}

// 新規ｹﾞｰﾑ with a plain map: its settings changed, the rules chosen by the
// set's name, the first column's side given the product type and the
// ratio; the game plays by them.
void PlayWithOwnSets() {
  NRXCGame& g = *Game();
  using S = NRXCMapSettingDialog;
  using R = NRXCRuleSettingDialog;
  const std::string map = (std::filesystem::current_path() / "qpmap" / "Heiya.n5m").string();
  std::string columnSide;
  plat::testing::DialogAnswerer person(
      {wgtest::PickNewGameFile(map), wgtest::MapSummary(NRXCMapSettingListDialog::kChangeId),
       {S::kCaption, [](HWND d) { return plat::testing::ClickControl(d, S::kRulesId); }, true},
       {R::Title(R::kModeChoose),
        [](HWND d) {
          HWND list = GetDlgItem(d, NRXCRulePage::kClassListId);
          char text[64] = {};
          const bool chosen = ChooseComboText(d, NRXCRulePage::kClassListId, kOwnRuleName);
          SendMessageA(list, CB_GETLBTEXT, WPARAM(SendMessageA(list, CB_GETCURSEL, 0, 0)), reinterpret_cast<LPARAM>(text));
          Picture("rules_chosen");
          return chosen && std::string(text) == kOwnRuleName && plat::testing::ClickControl(d, R::kOkId);
        }},
       {S::kCaption,
        [&](HWND d) {
          columnSide = plat::testing::ControlText(d, S::kSideNameId);
          if (!ChooseComboText(d, S::kProductTypeId, kOwnTypeName)) return false;
          if (!ChooseComboText(d, S::kRatioId, kOwnRatioName)) return false;
          if (plat::testing::ControlText(d, S::kAirId) != "45") return false;
          Picture("map_settings_own_sets");
          return plat::testing::ClickControl(d, S::kOkId);
        }}},
      120000);
  Check("own_sets_menu_new_game", ChooseMenuItem(kFileMenu, IDM_NEW_GAME));
  Check("own_sets_new_game_dialogs", person.WaitDone(120000) && person.Failure().empty(), person.Failure());
  const bool started = WaitUntil([] { return Game()->gameRunning && Game()->CanUserOperate() && !TitleShown(); }, 120);
  Check("own_sets_started", started);
  if (!started) return;
  Picture("own_sets_game");
  // The game plays by the set ...
  bool same = g.ruleBlock[0] == kOwnRuleClass;
  std::string differ;
  for (int o = 0; o < kRuleOptionCount; ++o)
    if (g.RuleOption(o) != g_own.rules.options[o]) differ += " " + std::to_string(o);
  Check("own_rules_in_effect", same && differ.empty(), "class " + std::to_string(int(g.ruleBlock[0])) + " options" + differ);
  // ... the first column's side produces the type by the ratio.
  int sides = 0, shares = 0;
  std::string named;
  for (int s = 0; s < 8; ++s) {
    const NRXCSide& side = *g.GetSide(s);
    if (side.productionRatioSet != kOwnRatioSet) continue;
    ++sides;
    named = side.name;
    if (side.airShare == 45 && side.landShare == 15 && side.seaShare == 40) ++shares;
  }
  Check("own_ratio_in_effect", sides == 1 && shares == 1 && named == columnSide, named + " / " + columnSide);
  const NRXCProductType* type = g.GetSideProductType(0);
  Check("own_type_in_effect", std::string(type->name) == kOwnTypeName && type->HasWeapon(g_own.addedWeapon), type->name);
  // The rule information window names the set.
  Check("own_sets_menu_rules", ChooseMenuItem(1, IDM_RULE_INFO));
  HWND info = nullptr;
  WaitUntil([&] { return OpenWindow<NRXCRuleInfoWindow>(&info) != nullptr; }, 10);
  Check("own_rules_named", info && plat::testing::ControlText(info, NRXCRulePage::kNameBoxId) == kOwnRuleName,
        info ? plat::testing::ControlText(info, NRXCRulePage::kNameBoxId) : "no window");
  Picture("own_rules_info");
  if (info) ClickButtonIfThere(info, NRXCRuleInfoWindow::kOkId);
}

void Play(HWND main) {
  const char* script = std::getenv("WG_PLAYER_SCRIPT");
  if (!script) return;
  (void)main;
  // Every box is drawn and answered with the mouse, on either backend.
  plat::testing::SetDialogsDrawn(true);
  if (std::string(script) == "simple") {
    // Two starts of the program: the mode is switched in the first.
    if (Game()->Master().simpleMode == 0) {
      SwitchToSimpleMode();
      Say("player: simple switched, %d failures", g_failures);
      return;
    }
    PlaySimpleMode();
    Check("menu_quit", ChooseMenuItem(kFileMenu, IDM_EXIT));
    Check("quit_asked", AnswerEndQuestion(IDYES));
    Say("player: %s done, %d failures", script, g_failures);
    return;
  }
  if (std::string(script) == "editors") {
    ChangeSettingsAndColours();
    Check("menu_quit", ChooseMenuItem(kFileMenu, IDM_EXIT));
    Say("player: %s done, %d failures", script, g_failures);
    return;
  }
  if (std::string(script) == "campaign") {
    PlayCampaign();
    Check("menu_quit", ChooseMenuItem(kFileMenu, IDM_EXIT));
    Say("player: %s done, %d failures", script, g_failures);
    return;
  }
  if (std::string(script) == "own_sets") {
    Check("own_sets_title", WaitUntil([] { return TitleShown() != nullptr; }, 60));
    MakeOwnProductType();
    MakeOwnRatio();
    MakeOwnRuleSet();
    PlayWithOwnSets();
    Check("menu_quit", ChooseMenuItem(kFileMenu, IDM_EXIT));
    Check("quit_asked", AnswerEndQuestion(IDYES));
    Say("player: %s done, %d failures", script, g_failures);
    return;
  }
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
