#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/window_fixture.h"
#include "testing.h"
#include "windows.h"

namespace {

using plat::testing::Click;
using plat::testing::KeyDown;
using plat::testing::KeyPress;
using plat::testing::KeyUp;

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

bool IsMenuMessage(UINT msg) {
  switch (msg) {
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_UNINITMENUPOPUP: return true;
    default: return false;
  }
}

// Windows whose menu traffic is recorded; while a menu loop idles, the next
// step of a script runs (as a person would act on what is shown).
class MenuLoopTest : public testing::Test {
 public:
  HWND MakeWindow(const char* title, RECT r, HMENU menu = nullptr) {
    HWND h = wintest::Make(
        [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
          if (IsMenuMessage(msg)) seen_.push_back(Seen{hwnd, msg, w, l});
          if (msg == WM_ENTERIDLE && w == MSGF_MENU) {
            if (steps_.empty()) {
              ++unscripted_;
              EndMenu();
            } else {
              auto step = std::move(steps_.front());
              steps_.pop_front();
              step(reinterpret_cast<HWND>(l));
            }
            return 0;
          }
          if (msg == WM_MEASUREITEM && measure_) return measure_(reinterpret_cast<MEASUREITEMSTRUCT*>(l));
          if (msg == WM_DRAWITEM && draw_) return draw_(reinterpret_cast<DRAWITEMSTRUCT*>(l));
          if (msg == WM_INITMENUPOPUP && initPopup_) initPopup_(reinterpret_cast<HMENU>(w), LOWORD(l));
          return std::nullopt;
        },
        WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, nullptr, title);
    if (menu) SetMenu(h, menu);
    return h;
  }
  void Focus(HWND h) {
    SetForegroundWindow(h);
    SetFocus(h);
    plat::testing::PumpMessages();
    seen_.clear();
  }
  void Script(std::function<void(HWND)> step) { steps_.push_back(std::move(step)); }
  void ClickItem(HWND hwnd, HMENU menu, UINT item) {
    RECT r{};
    ASSERT_TRUE(GetMenuItemRect(hwnd, menu, item, &r)) << item;
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::vector<Seen> Of(UINT msg) const {
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.msg == msg) out.push_back(s);
    return out;
  }
  void TearDown() override { EXPECT_EQ(unscripted_, 0) << "a menu loop waited for a step the script did not have"; }

  std::vector<Seen> seen_;
  std::deque<std::function<void(HWND)>> steps_;
  std::function<std::optional<LRESULT>(MEASUREITEMSTRUCT*)> measure_;
  std::function<std::optional<LRESULT>(DRAWITEMSTRUCT*)> draw_;
  std::function<void(HMENU, int)> initPopup_;
  int unscripted_ = 0;
};

// The Info menu (bar position 1) greys its weapon list and checks its
// troop list as it opens.
void GreyAndCheckInInfoMenu(HMENU menu, int position) {
  if (position != 1) return;
  EnableMenuItem(menu, 40002, MF_BYCOMMAND | MF_GRAYED);
  CheckMenuItem(menu, 40001, MF_BYCOMMAND | MF_CHECKED);
}

HMENU ThreeItems() {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 101, "一(&A)");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING | MF_GRAYED, 102, "二(&B)");
  AppendMenuA(m, MF_STRING, 103, "三(&C)\tCtrl+C");
  return m;
}

TEST_F(MenuLoopTest, TrackPopupMenuSendsTheCommandToTheOwnerGiven) {
  struct Case {
    const char* how;
    std::function<void(MenuLoopTest*, HMENU)> script;
    UINT command;
  };
  const Case cases[] = {
      {"keys: down skips the separator, the greyed item is selectable",
       [](MenuLoopTest* t, HMENU) {
         t->Script([](HWND) { KeyPress(VK_DOWN); });  // 一
         t->Script([](HWND) { KeyPress(VK_DOWN); });  // 二 (greyed)
         t->Script([](HWND) { KeyPress(VK_DOWN); });  // 三
         t->Script([](HWND) { KeyPress(VK_RETURN); });
       },
       103},
      {"mouse",
       [](MenuLoopTest* t, HMENU m) { t->Script([t, m](HWND) { t->ClickItem(nullptr, m, 0); }); }, 101},
      {"mnemonic", [](MenuLoopTest* t, HMENU) { t->Script([](HWND) { KeyPress('C'); }); }, 103},
      {"a greyed item does nothing, Esc ends",
       [](MenuLoopTest* t, HMENU m) {
         t->Script([t, m](HWND) { t->ClickItem(nullptr, m, 2); });
         t->Script([](HWND) { KeyPress(VK_ESCAPE); });
       },
       0},
      {"a click outside ends", [](MenuLoopTest* t, HMENU) { t->Script([](HWND) { Click(5, 900); }); }, 0},
  };
  HWND focus = MakeWindow("focus", RECT{0, 0, 300, 200});
  HWND owner = MakeWindow("owner", RECT{400, 0, 700, 200});
  for (const Case& c : cases) {
    Focus(focus);
    HMENU m = ThreeItems();
    c.script(this, m);
    EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, 200, 300, 0, owner, nullptr)) << c.how;
    plat::testing::PumpMessages();
    const auto commands = Of(WM_COMMAND);
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u) << c.how;
      EXPECT_EQ(commands[0].hwnd, owner) << c.how;
      EXPECT_EQ(LOWORD(commands[0].wParam), c.command) << c.how;
      EXPECT_EQ(HIWORD(commands[0].wParam), 0) << c.how;
    } else {
      EXPECT_TRUE(commands.empty()) << c.how;
    }
    // The owner hears of the loop, the focus window of nothing.
    for (const Seen& s : seen_) EXPECT_EQ(s.hwnd, owner) << c.how << " message " << s.msg;
    ASSERT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_EQ(Of(WM_INITMENUPOPUP)[0].wParam, reinterpret_cast<WPARAM>(m));
    EXPECT_EQ(Of(WM_ENTERMENULOOP).at(0).wParam, WPARAM(TRUE));
    EXPECT_EQ(Of(WM_EXITMENULOOP).size(), 1u);
    EXPECT_EQ(plat::testing::FindWindowByClass("#32768"), nullptr) << "the popup is gone";
    DestroyMenu(m);
    seen_.clear();
  }
}

TEST_F(MenuLoopTest, ReturnCmdAnswersTheCommandInsteadOfPostingIt) {
  HWND owner = MakeWindow("owner", RECT{0, 0, 300, 200});
  Focus(owner);
  HMENU m = ThreeItems();
  Script([](HWND) { KeyPress('A'); });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, 0, owner, nullptr), 101);
  plat::testing::PumpMessages();
  EXPECT_TRUE(Of(WM_COMMAND).empty());
  EXPECT_TRUE(Of(WM_INITMENUPOPUP).empty());  // no notifications asked for
  DestroyMenu(m);
}

TEST_F(MenuLoopTest, InitMenuPopupCarriesThePositionInTheBar) {
  HMENU bar = LoadMenuA(plat::testing::ResourceModule("wargame"), MAKEINTRESOURCEA(102));
  ASSERT_NE(bar, nullptr);
  HWND w = MakeWindow("bar", RECT{20, 20, 700, 400}, bar);
  Focus(w);
  // Alt alone selects the first menu; arrows walk the bar; Down opens.
  Script([](HWND) { KeyPress(VK_RIGHT); });
  Script([](HWND) { KeyPress(VK_RIGHT); });
  Script([](HWND) { KeyPress(VK_DOWN); });   // opens 検索 (2)
  Script([](HWND) { KeyPress(VK_RIGHT); });  // ｳｨﾝﾄﾞｳ (3), open
  Script([this, w, bar](HWND) { ClickItem(w, bar, 5); });  // ｹﾞｰﾑ (5)
  Script([](HWND) { KeyPress(VK_ESCAPE); });  // popup closes, the bar item stays
  Script([](HWND) { KeyPress(VK_ESCAPE); });  // the loop ends
  KeyPress(VK_MENU);
  plat::testing::PumpMessages();
  const auto popups = Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 3u);
  const int positions[] = {2, 3, 5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(LOWORD(popups[i].lParam), positions[i]);
    EXPECT_EQ(HIWORD(popups[i].lParam), 0);
    EXPECT_EQ(popups[i].wParam, reinterpret_cast<WPARAM>(GetSubMenu(bar, positions[i])));
  }
  ASSERT_EQ(Of(WM_INITMENU).size(), 1u);
  EXPECT_EQ(Of(WM_INITMENU)[0].wParam, reinterpret_cast<WPARAM>(bar));
  EXPECT_EQ(Of(WM_ENTERMENULOOP).at(0).wParam, WPARAM(FALSE));
  EXPECT_EQ(Of(WM_EXITMENULOOP).size(), 1u);
  EXPECT_TRUE(Of(WM_COMMAND).empty());
  const auto selects = Of(WM_MENUSELECT);
  ASSERT_FALSE(selects.empty());
  EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF);  // the loop's end
  EXPECT_EQ(selects.back().lParam, 0);
}

TEST_F(MenuLoopTest, AltAndAMnemonicOpenThatMenuAndEnterRunsItsFirstItem) {
  HMENU bar = LoadMenuA(plat::testing::ResourceModule("wargame"), MAKEINTRESOURCEA(102));
  HWND w = MakeWindow("bar", RECT{20, 20, 700, 400}, bar);
  Focus(w);
  Script([](HWND) { KeyPress(VK_RETURN); });
  KeyDown(VK_MENU);
  KeyPress('S');
  KeyUp(VK_MENU);
  plat::testing::PumpMessages();
  ASSERT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_INITMENUPOPUP)[0].lParam), 2);
  ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 40032);
}

TEST_F(MenuLoopTest, ClickingTheBarOpensItsPopupAndAnItemRunsItsCommand) {
  HMENU bar = LoadMenuA(plat::testing::ResourceModule("wargame"), MAKEINTRESOURCEA(102));
  HWND w = MakeWindow("bar", RECT{20, 20, 700, 400}, bar);
  Focus(w);
  initPopup_ = GreyAndCheckInInfoMenu;
  Script([this, bar](HWND) { ClickItem(nullptr, GetSubMenu(bar, 1), 0); });  // greyed: nothing
  Script([this, bar](HWND) { ClickItem(nullptr, GetSubMenu(bar, 1), 5); });  // 部隊表
  ClickItem(w, bar, 1);
  plat::testing::PumpMessages();
  ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 40001);
  EXPECT_EQ(LOWORD(Of(WM_INITMENUPOPUP).at(0).lParam), 1);
}

// A bar holding a popup (0), a command item (1) and a greyed command item (2).
HMENU BarWithCommandItems() {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 801, "開く(&O)");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
  AppendMenuA(bar, MF_STRING, 802, "実行(&R)");
  AppendMenuA(bar, MF_STRING | MF_GRAYED, 803, "停止(&S)");
  return bar;
}

TEST_F(MenuLoopTest, CommandItemsOnTheBarRunByClickMnemonicAndEnter) {
  struct Case {
    const char* how;
    std::function<void(MenuLoopTest*, HWND, HMENU)> act;
    UINT command;
  };
  const Case cases[] = {
      {"click", [](MenuLoopTest* t, HWND w, HMENU bar) { t->ClickItem(w, bar, 1); }, 802},
      {"Alt with the mnemonic",
       [](MenuLoopTest*, HWND, HMENU) {
         KeyDown(VK_MENU);
         KeyPress('R');
         KeyUp(VK_MENU);
       },
       802},
      {"Alt, then the mnemonic",
       [](MenuLoopTest* t, HWND, HMENU) {
         t->Script([](HWND) { KeyPress('R'); });
         KeyPress(VK_MENU);
       },
       802},
      {"Alt, Right, Enter",
       [](MenuLoopTest* t, HWND, HMENU) {
         t->Script([](HWND) { KeyPress(VK_RIGHT); });
         t->Script([](HWND) { KeyPress(VK_RETURN); });
         KeyPress(VK_MENU);
       },
       802},
      {"pressed on the popup's title, let go over the command",
       [](MenuLoopTest* t, HWND w, HMENU bar) {
         RECT from{}, to{};
         ASSERT_TRUE(GetMenuItemRect(w, bar, 0, &from));
         ASSERT_TRUE(GetMenuItemRect(w, bar, 1, &to));
         t->Script([to](HWND) {
           plat::testing::MouseMove((to.left + to.right) / 2, (to.top + to.bottom) / 2);
           plat::testing::MouseUp((to.left + to.right) / 2, (to.top + to.bottom) / 2);
         });
         plat::testing::MouseDown((from.left + from.right) / 2, (from.top + from.bottom) / 2);
       },
       802},
      {"a greyed command does nothing",
       [](MenuLoopTest* t, HWND w, HMENU bar) {
         t->Script([](HWND) { KeyPress(VK_ESCAPE); });
         t->ClickItem(w, bar, 2);
       },
       0},
  };
  for (const Case& c : cases) {
    HMENU bar = BarWithCommandItems();
    HWND w = MakeWindow("bar", RECT{20, 20, 500, 300}, bar);
    Focus(w);
    c.act(this, w, bar);
    plat::testing::PumpMessages();
    const auto commands = Of(WM_COMMAND);
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u) << c.how;
      EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.command, 0)) << c.how;
      EXPECT_EQ(commands[0].lParam, 0) << c.how;
    } else {
      EXPECT_TRUE(commands.empty()) << c.how;
    }
    EXPECT_EQ(Of(WM_EXITMENULOOP).size(), 1u) << c.how;
    EXPECT_EQ(Of(WM_INITMENUPOPUP).size(), c.command == 802 && std::string(c.how).starts_with("pressed") ? 1u : 0u)
        << c.how << ": only the popup pressed on opens";
    DestroyWindow(w);
    seen_.clear();
  }
}

// An ordinary program: a frame with a menu bar over a child that acts on
// clicks. A press away from the menus ends the menu loop and still reaches
// the child, also after Esc has closed the popup and left its bar item lit;
// no capture is left behind.
TEST_F(MenuLoopTest, TheClickThatLeavesAMenuActsWhereItFalls) {
  struct Case {
    const char* how;
    std::function<void(MenuLoopTest*, HWND, HMENU, POINT)> act;
  };
  const Case cases[] = {
      {"the popup opened by a click, closed with Esc",
       [](MenuLoopTest* t, HWND w, HMENU bar, POINT at) {
         t->Script([](HWND) { KeyPress(VK_ESCAPE); });
         t->Script([at](HWND) { Click(at.x, at.y); });
         t->ClickItem(w, bar, 0);
       }},
      {"the popup open",
       [](MenuLoopTest* t, HWND w, HMENU bar, POINT at) {
         t->Script([at](HWND) { Click(at.x, at.y); });
         t->ClickItem(w, bar, 0);
       }},
      {"the bar lit by Alt",
       [](MenuLoopTest* t, HWND, HMENU, POINT at) {
         t->Script([at](HWND) { Click(at.x, at.y); });
         KeyPress(VK_MENU);
       }},
      {"a shortcut menu closed with Esc",
       [](MenuLoopTest* t, HWND w, HMENU, POINT at) {
         HMENU m = ThreeItems();
         t->Script([](HWND) { KeyPress(VK_ESCAPE); });
         EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, at.x, at.y, 0, w, nullptr));
         DestroyMenu(m);
         Click(at.x, at.y);
       }},
  };
  for (const Case& c : cases) {
    HMENU bar = BarWithCommandItems();
    HWND w = MakeWindow("program", RECT{20, 20, 500, 360}, bar);
    std::vector<Seen> clicks;
    HWND map = wintest::Make(
        [&clicks](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
          if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) clicks.push_back(Seen{hwnd, msg, wParam, lParam});
          return std::nullopt;
        },
        WS_CHILD | WS_VISIBLE, RECT{40, 40, 240, 200}, w);
    Focus(w);
    RECT r{};
    GetWindowRect(map, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    c.act(this, w, bar, at);
    plat::testing::PumpMessages();
    ASSERT_EQ(clicks.size(), 2u) << c.how;
    EXPECT_EQ(clicks[0].msg, UINT(WM_LBUTTONDOWN)) << c.how;
    EXPECT_EQ(clicks[1].msg, UINT(WM_LBUTTONUP)) << c.how;
    for (const Seen& click : clicks) {
      EXPECT_EQ(click.hwnd, map) << c.how;
      EXPECT_EQ(click.lParam, MAKELPARAM(at.x - r.left, at.y - r.top)) << c.how;
    }
    EXPECT_TRUE(Of(WM_COMMAND).empty()) << c.how;
    EXPECT_EQ(Of(WM_EXITMENULOOP).size(), 1u) << c.how;
    EXPECT_EQ(GetCapture(), nullptr) << c.how;
    EXPECT_EQ(plat::testing::FindWindowByClass("#32768"), nullptr) << c.how;
    DestroyWindow(w);
    seen_.clear();
  }
}

TEST_F(MenuLoopTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwnerWithTheirData) {
  HWND owner = MakeWindow("owner", RECT{0, 0, 400, 300});
  Focus(owner);
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_OWNERDRAW | MF_DISABLED, 40200, reinterpret_cast<LPCSTR>(uintptr_t(0x80000000)));
  AppendMenuA(m, MF_OWNERDRAW, 40201, reinterpret_cast<LPCSTR>(uintptr_t(3)));
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  measure_ = [&](MEASUREITEMSTRUCT* mis) -> std::optional<LRESULT> {
    measured.push_back(*mis);
    mis->itemWidth = 238;
    mis->itemHeight = 18;
    return TRUE;
  };
  draw_ = [&](DRAWITEMSTRUCT* dis) -> std::optional<LRESULT> {
    drawn.push_back(*dis);
    return TRUE;
  };
  RECT item{};
  Script([&](HWND) {
    ASSERT_TRUE(GetMenuItemRect(nullptr, m, 1, &item));
    KeyPress(VK_DOWN);
  });
  Script([](HWND) { KeyPress(VK_DOWN); });
  Script([](HWND) { KeyPress(VK_RETURN); });
  TrackPopupMenu(m, 0, 10, 10, 0, owner, nullptr);
  plat::testing::PumpMessages();
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[0].CtlType, UINT(ODT_MENU));
  EXPECT_EQ(measured[0].itemData, 0x80000000u);
  EXPECT_EQ(measured[1].itemID, 40201u);
  EXPECT_GE(item.right - item.left, 238);
  EXPECT_EQ(item.bottom - item.top, 18);
  ASSERT_FALSE(drawn.empty());
  bool selectedSlot = false;
  for (const DRAWITEMSTRUCT& d : drawn) {
    EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(m));
    if (d.itemID == 40201 && (d.itemState & ODS_SELECTED)) selectedSlot = d.itemData == 3;
    if (d.itemID == 40200) {
      EXPECT_TRUE(d.itemState & ODS_DISABLED);
    }
  }
  EXPECT_TRUE(selectedSlot);
  ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 40201);  // the disabled heading was passed over
  DestroyMenu(m);
}

TEST_F(MenuLoopTest, AGreyedCloseCommandRefusesEveryWayOfClosing) {
  HWND w = MakeWindow("close", RECT{100, 100, 400, 300});
  Focus(w);
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
  ASSERT_NE(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  const plat::Surface before = plat::testing::WindowPixels(w);
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  const plat::Surface after = plat::testing::WindowPixels(w);
  int changed = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = before.width - 30; x < before.width; ++x) changed += before.Row(y)[x] != after.Row(y)[x];
  EXPECT_GT(changed, 0) << "the close box is drawn greyed";

  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  KeyDown(VK_MENU);
  KeyPress(VK_F4);
  KeyUp(VK_MENU);
  plat::testing::PumpMessages();
  EXPECT_TRUE(IsWindow(w));
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(MenuLoopTest, AcceleratorsSendTheirCommandUnlessTheMenuGreysIt) {
  HMENU bar = LoadMenuA(plat::testing::ResourceModule("wargame"), MAKEINTRESOURCEA(102));
  HWND w = MakeWindow("keys", RECT{0, 0, 500, 300}, bar);
  HACCEL keys = LoadAcceleratorsA(plat::testing::ResourceModule("wargame"), MAKEINTRESOURCEA(130));
  ASSERT_NE(keys, nullptr);
  bool grey = false;
  initPopup_ = [&](HMENU menu, int) { EnableMenuItem(menu, 40001, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED)); };
  MSG f7{w, WM_KEYDOWN, VK_F7, 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(w, keys, &f7), 1);
  ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(Of(WM_COMMAND)[0].wParam, MAKEWPARAM(40001, 1));
  EXPECT_EQ(LOWORD(Of(WM_INITMENUPOPUP).at(0).lParam), 1);  // refreshed as if the Info menu opened
  seen_.clear();
  grey = true;
  EXPECT_EQ(TranslateAcceleratorA(w, keys, &f7), 1);
  EXPECT_TRUE(Of(WM_COMMAND).empty());
  seen_.clear();
  MSG f10{w, WM_SYSKEYDOWN, VK_F10, 0, 0, {}};  // F10 comes as a system key
  EXPECT_EQ(TranslateAcceleratorA(w, keys, &f10), 1);
  ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 40106);
  MSG other{w, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(w, keys, &other), 0);
  MSG up{w, WM_KEYUP, VK_F7, 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(w, keys, &up), 0);
  DestroyAcceleratorTable(keys);
}

TEST_F(MenuLoopTest, ScreenshotOfTheMenuBarWithAnOpenPopup) {
  HMENU bar = LoadMenuA(plat::testing::ResourceModule("wargame"), MAKEINTRESOURCEA(102));
  HWND w = MakeWindow("Varnholt2005", RECT{40, 40, 680, 440}, bar);
  Focus(w);
  initPopup_ = GreyAndCheckInInfoMenu;
  HWND popup = nullptr;
  plat::Surface shot;
  Script([](HWND) { KeyPress(VK_DOWN); });
  Script([](HWND) { KeyPress(VK_DOWN); });
  Script([&](HWND shown) {
    popup = shown;
    shot = plat::testing::DesktopPixels();
    plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/menu.png");
    KeyPress(VK_ESCAPE);
  });
  Script([](HWND) { KeyPress(VK_ESCAPE); });
  KeyDown(VK_MENU);
  KeyPress('I');
  KeyUp(VK_MENU);
  plat::testing::PumpMessages();
  ASSERT_NE(popup, nullptr);
  // The second item of the popup is selected: its row shows the highlight colour.
  const uint32_t highlight = wintest::SysPixel(COLOR_HIGHLIGHT);
  int highlighted = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) highlighted += shot.Row(y)[x] == highlight;
  EXPECT_GT(highlighted, 100 * 10);
}

}  // namespace
