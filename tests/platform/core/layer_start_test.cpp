// Every part of the layer is there from the first call that needs it,
// whichever call comes first in a fresh process.
#include <gtest/gtest.h>

#include "windows.h"

namespace {

TEST(LayerStart, LoadingALibraryFirstFindsTheSoundModule) {
  HMODULE dsound = LoadLibraryA("dsound.dll");
  ASSERT_NE(dsound, nullptr);
  EXPECT_NE(GetProcAddress(dsound, "DirectSoundCreate"), nullptr);
  WNDCLASSA wc{};
  EXPECT_TRUE(GetClassInfoA(nullptr, "Button", &wc));
  FreeLibrary(dsound);
}

TEST(LayerStart, LookingUpAClassFirstFindsEveryPartsClasses) {
  WNDCLASSA wc{};
  for (const char* name : {"Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar", "#32770", "#32768"})
    EXPECT_TRUE(GetClassInfoA(nullptr, name, &wc)) << name;
  EXPECT_NE(LoadLibraryA("dsound.dll"), nullptr);
}

// The menus' extension of the default window procedure is in place: F10
// on a window with a menu bar enters the menu loop as a system command.
TEST(LayerStart, TheDefaultWindowProcedureAnswersForTheMenus) {
  static UINT seen = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
      seen = msg;
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  };
  wc.lpszClassName = "LayerStartMenuOwner";
  ASSERT_TRUE(RegisterClassA(&wc));
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "File");
  HWND w = CreateWindowExA(0, "LayerStartMenuOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, bar, nullptr,
                           nullptr);
  ASSERT_NE(w, nullptr);
  DefWindowProcA(w, WM_SYSKEYDOWN, VK_F10, 0);
  EXPECT_EQ(seen, UINT(WM_SYSCOMMAND));
  DestroyWindow(w);
}

}  // namespace
