/*
 * Checks how window objects are bound to real windows: creation, message routing, deletion, lookup
 * by handle, placement and text. Probe records what reaches each handler, and a global counter
 * tells when probes are destroyed. A heap object goes away with its window, while a stack object
 * is only detached and stays readable. Child objects get their window either by CreateAt or by
 * AttachDialogItem, and both need the parent's window first.
 */
#include "classlib/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "classlib/app.h"
#include "testing.h"

namespace {

// Shared by all probes, so a test that checks it sets it to 0 first.
int g_destructions = 0;

class Probe : public ktCWindow {
 public:
  explicit Probe(const char* cls = "KT_PROBE", ktCWindow* parent = nullptr, int id = 0) : ktCWindow(cls, parent, id) {
    x = 10;
    y = 10;
    width = 200;
    height = 150;
    // Only top-level probes get a caption and are shown; children keep the style set by the base
    // class.
    if (!parent) style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  }
  ~Probe() override { ++g_destructions; }
  int OnMessage(ktCMessage* m) override {
    messages.push_back(m->message);
    // Returning 1 means handled and sends m->result back to the sender; 0 lets the message go on
    // to the class procedure.
    if (m->message == WM_USER + 1) {
      m->result = 77;
      return 1;
    }
    return 0;
  }
  int OnCommand(ktCMessage*, int commandId, int code) override {
    commands.emplace_back(commandId, code);
    return 1;
  }
  int OnNotify(ktCMessage*, int controlId, NMHDR* header) override {
    notifies.emplace_back(controlId, header ? header->code : 0);
    return 1;
  }
  std::vector<UINT> messages;
  std::vector<std::pair<int, int>> commands;
  std::vector<std::pair<int, UINT>> notifies;
};

TEST(WindowClass, HeapObjectDeletesItselfOnceWhenTheUserClosesIt) {
  g_destructions = 0;
  auto* w = new Probe();
  // The object already knows before Create that it came from new; this decides whether it deletes
  // itself later.
  EXPECT_EQ(w->heapOwned, 1);
  ASSERT_TRUE(w->Create());
  HWND h = w->GetHandle();
  EXPECT_EQ(ktCWindow::FromHandle(h), w);
  // The close box of the caption.
  RECT r;
  GetWindowRect(h, &r);
  plat::testing::PumpMessages();
  // The point is 14 pixels left of the right edge and 12 below the top, in screen coordinates, so
  // it depends on the layout of the caption.
  plat::testing::Click(r.right - 4 - 2 - 8, r.top + 4 + 8);
  plat::testing::PumpMessages();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(g_destructions, 1);
  // Messages left in the queue must not lead to a second deletion.
  plat::testing::PumpMessages();
  EXPECT_EQ(g_destructions, 1);
}

TEST(WindowClass, StackObjectIsOnlyDetached) {
  g_destructions = 0;
  {
    Probe w;
    EXPECT_EQ(w.heapOwned, 0);
    ASSERT_TRUE(w.Create());
    HWND h = w.GetHandle();
    w.Destroy();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(w.GetHandle(), nullptr);
    EXPECT_EQ(g_destructions, 0);
    // The object was still bound when WM_DESTROY came and was detached only afterwards.
    EXPECT_NE(std::find(w.messages.begin(), w.messages.end(), UINT(WM_DESTROY)), w.messages.end());
  }
  EXPECT_EQ(g_destructions, 1);
}

TEST(WindowClass, RoutingToTheThreeHandlersAndThePreviousProcedure) {
  Probe w;
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(SendMessageA(w.handle, WM_USER + 1, 0, 0), 77);
  // The low word carries the command id 40018 and the high word the code 1.
  SendMessageA(w.handle, WM_COMMAND, MAKEWPARAM(40018, 1), 0);
  NMHDR header{w.handle, 5, 123};
  SendMessageA(w.handle, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(w.commands, (std::vector<std::pair<int, int>>{{40018, 1}}));
  EXPECT_EQ(w.notifies, (std::vector<std::pair<int, UINT>>{{5, 123u}}));
  // Not handled: the class procedure (DefWindowProcA) answers.
  SetWindowTextA(w.handle, "abc");
  EXPECT_EQ(SendMessageA(w.handle, WM_GETTEXTLENGTH, 0, 0), 3);
  // Creation messages went to the class procedure, never to the object.
  EXPECT_EQ(std::find(w.messages.begin(), w.messages.end(), UINT(WM_CREATE)), w.messages.end());
  w.Destroy();
}

TEST(WindowClass, DrawItemGoesToTheControlObjectOrTheNormalPath) {
  struct Control : ktCWindow {
    Control(ktCWindow* p, int i) : ktCWindow("KT_CONTROL", p, i) {}
    void OnDrawItem(DRAWITEMSTRUCT* item) override { drawn = item->CtlID; }
    UINT drawn = 0;
  };
  Probe parent;
  ASSERT_TRUE(parent.Create());
  Control with(&parent, 10);
  ASSERT_TRUE(with.CreateAt(ktCWindowRect{0, 0, 20, 20}));
  // This window has the same class but no object behind it. It has to follow the object above,
  // because a plain CreateWindowExA needs the class to be registered already.
  HWND bare = CreateWindowExA(0, "KT_CONTROL", "", WS_CHILD, 0, 0, 5, 5, parent.handle,
                              reinterpret_cast<HMENU>(11), nullptr, nullptr);
  ASSERT_TRUE(bare);
  DRAWITEMSTRUCT item{};
  item.CtlID = 10;
  // The parent receives the message, finds the object of control 10 and lets it draw; the answer 1
  // says that it was handled.
  EXPECT_EQ(SendMessageA(parent.handle, WM_DRAWITEM, 10, reinterpret_cast<LPARAM>(&item)), 1);
  EXPECT_EQ(with.drawn, 10u);
  // Cleared so that the comparison below sees only what the next message brings.
  parent.messages.clear();
  item.CtlID = 11;
  SendMessageA(parent.handle, WM_DRAWITEM, 11, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(parent.messages, std::vector<UINT>{WM_DRAWITEM});
  // Child windows are destroyed along with their parent, while their stack objects still exist.
  parent.Destroy();
}

TEST(WindowClass, AttachDialogItemBindsAnExistingChildOrLeavesTheObjectUnbound) {
  Probe parent;
  ASSERT_TRUE(parent.Create());
  HWND item = CreateWindowExA(0, "KT_PROBE", "", WS_CHILD, 0, 0, 5, 5, parent.handle, reinterpret_cast<HMENU>(3),
                              nullptr, nullptr);
  Probe bound("KT_PROBE", &parent, 3);
  EXPECT_EQ(bound.AttachDialogItem(), 1);
  EXPECT_EQ(bound.GetHandle(), item);
  Probe missing("KT_PROBE", &parent, 4);
  EXPECT_EQ(missing.AttachDialogItem(), 0);
  EXPECT_EQ(missing.GetHandle(), nullptr);
  // After a failed attach the object can still create its own window, which takes the id 4 given
  // to the constructor.
  EXPECT_EQ(missing.CreateAt(ktCWindowRect{1, 2, 30, 40}), 1);
  EXPECT_EQ(GetDlgCtrlID(missing.GetHandle()), 4);
  parent.Destroy();
}

TEST(WindowClass, AttachedWindowIsFoundButGetsNoMessages) {
  HWND foreign = CreateWindowExA(0, "STATIC_TEST_CLASS", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
  // The class exists already when the test is repeated in one process, so it is registered only if
  // the first attempt fails.
  if (!foreign) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "STATIC_TEST_CLASS";
    RegisterClassA(&wc);
    foreign = CreateWindowExA(0, "STATIC_TEST_CLASS", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ASSERT_TRUE(foreign);
  const LONG_PTR proc = GetWindowLongPtrA(foreign, GWLP_WNDPROC);
  ktCAttachedWindow attached(foreign);
  EXPECT_EQ(ktCWindow::FromHandle(foreign), &attached);
  // The window procedure is unchanged, which is why the object gets no messages.
  EXPECT_EQ(GetWindowLongPtrA(foreign, GWLP_WNDPROC), proc);
  ktCWindow* seen = nullptr;
  // The lookup must also work from a thread that did not attach the window.
  std::thread([&] { seen = ktCWindow::FromHandle(foreign); }).join();
  EXPECT_EQ(seen, &attached);
  EXPECT_EQ(ktCWindow::FromHandle(nullptr), nullptr);
  DestroyWindow(foreign);
}

TEST(WindowClass, FrameWindowPostsQuitWhenItsObjectGoes) {
  auto* frame = new ktCFrameWindow("KT_FRAME");
  EXPECT_EQ(frame->style, DWORD(WS_OVERLAPPEDWINDOW));
  EXPECT_NE(frame->windowClass.hIcon, nullptr);
  ASSERT_TRUE(frame->Create());
  // The frame came from new, so destroying its window deletes the object as well, and that posts
  // the quit message.
  DestroyWindow(frame->GetHandle());
  MSG m;
  // PM_REMOVE also takes the quit message out of the queue, so that it does not reach a later
  // test.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
}

TEST(WindowClass, MoveInWorkArea) {
  Probe w;
  w.style = WS_POPUP;
  ASSERT_TRUE(w.Create());
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int R = work.right, B = work.bottom;
  // Mode 1 brings the whole 200 x 150 window inside, so x = R - 50 becomes R - 200. Mode 2 asks
  // only for the top-left corner, so y = B + 3 becomes B - 1. Mode 3 leaves the window alone if
  // one corner is inside and otherwise puts it at 0, 0: at x = -194 the right edge is at -194 +
  // 199 = 5, which is enough. Mode 9 changes nothing.
  struct Case {
    int x, y, mode, ex, ey, moved;
  } cases[] = {
      {-50, -20, 1, 0, 0, 1},           {R - 50, B - 10, 1, R - 200, B - 150, 1}, {30, 40, 1, 30, 40, 0},
      {-5, B + 3, 2, 0, B - 1, 1},      {R, 10, 2, R - 1, 10, 1},
      // Only the top-right corner inside: it stays.
      {-199 + 5, B - 5 - 149 + 150, 3, -194, B - 4, 0},
      {R + 10, B + 10, 3, 0, 0, 1},     {-500, -500, 9, -500, -500, 0},
  };
  for (const Case& c : cases) {
    // The result tells whether the requested place was corrected, not whether the window moved:
    // 30, 40 gives 0 although the window goes there.
    EXPECT_EQ(w.MoveInWorkArea(c.x, c.y, 200, 150, TRUE, c.mode), c.moved) << c.x << "," << c.y << " mode " << c.mode;
    RECT r;
    GetWindowRect(w.handle, &r);
    EXPECT_EQ(r.left, c.ex) << "mode " << c.mode;
    EXPECT_EQ(r.top, c.ey) << "mode " << c.mode;
  }
  w.Destroy();
}

TEST(WindowClass, PlacementIsSavedAndRestored) {
  const auto dir = std::filesystem::temp_directory_path() / ("wgplace" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The placement is stored in the ini file beside the module path, so this keeps it inside the
  // temporary directory.
  plat::testing::SetModulePath((dir / "prog").string());
  {
    Probe w;
    ASSERT_TRUE(w.Create());
    MoveWindow(w.handle, 30, 40, 300, 200, TRUE);
    w.SavePlacement("Main");
    w.Destroy();
  }
  Probe again;
  // Starting hidden shows that visibility follows the last argument of RestorePlacement: 0 leaves
  // the window hidden, 1 shows it.
  again.style &= ~DWORD(WS_VISIBLE);
  ASSERT_TRUE(again.Create());
  again.RestorePlacement("Main", 1, 0);
  RECT r;
  GetWindowRect(again.handle, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 330);
  EXPECT_EQ(r.bottom, 240);
  EXPECT_FALSE(IsWindowVisible(again.handle));
  // Missing keys leave the window where it was and show it as asked.
  again.RestorePlacement("Other", 1, 1);
  GetWindowRect(again.handle, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_TRUE(IsWindowVisible(again.handle));
  again.Destroy();
  std::filesystem::remove_all(dir);
}

TEST(WindowClass, FixedPointText) {
  Probe w;
  ASSERT_TRUE(w.Create());
  // The digits after the point are added as a whole number, without regard to how many there are:
  // at scale 1000, 1.500 gives 1000 + 500 and 1.5 gives 1000 + 5. The sign applies to the sum, so
  // -2.05 at scale 100 is -(200 + 5).
  struct Case {
    const char* text;
    int scale;
    int value;
  } reads[] = {{"-2.05", 100, -205}, {"3", 100, 300}, {"1.500", 1000, 1500}, {"1.5", 1000, 1005},
               {"-0.5", 10, -5},     {"12", 7, 84}};
  for (const Case& c : reads) {
    SetWindowTextA(w.handle, c.text);
    EXPECT_EQ(w.GetFixedPointText(c.scale), c.value) << c.text;
  }
  // The zeros of the scale set the number of decimals, three for 1000 and one for 10. With 7,
  // which is no power of ten, the value is written as it stands.
  struct Write {
    int value, scale;
    const char* text;
  } writes[] = {{-500, 1000, "0.500"}, {1234, 100, "12.34"}, {-1234, 10, "-123.4"}, {42, 7, "42"}};
  char buffer[32];
  for (const Write& c : writes) {
    w.SetFixedPointText(c.value, c.scale);
    GetWindowTextA(w.handle, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  w.Destroy();
}

TEST(WindowClass, FindChildByClassMatchesWholeNames) {
  Probe parent;
  ASSERT_TRUE(parent.Create());
  // The longer name is created first, so a search that compared only the beginning would return
  // this window for KT_CHILD.
  Probe a("KT_CHILD_AB", &parent, 1);
  ASSERT_TRUE(a.CreateAt(ktCWindowRect{0, 0, 5, 5}));
  Probe b("KT_CHILD", &parent, 2);
  ASSERT_TRUE(b.CreateAt(ktCWindowRect{0, 0, 5, 5}));
  EXPECT_EQ(parent.FindChildByClass("KT_CHILD"), b.GetHandle());
  EXPECT_EQ(parent.FindChildByClass("KT_CHILD_A"), nullptr);
  std::vector<HWND> kids;
  parent.GetChildWindows(kids);
  // The handles come in the order in which the children were created.
  EXPECT_EQ(kids, (std::vector<HWND>{a.GetHandle(), b.GetHandle()}));
  parent.Destroy();
}

}  // namespace
