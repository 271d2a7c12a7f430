/*
 * Checks how SDL's keys, text and cursors translate to and from their Win32 counterparts, and how
 * the window server answers the display's questions about closing and the cursor. The translation
 * tests call free functions with fixed inputs and compare the answers, so they need no window. The
 * close test makes real windows, sends one request and pumps messages before it looks at who was
 * told. The cursor test changes the program's cursor step by step, and each step builds on the
 * state the last one left.
 */
#include "platform/backend/sdl_input.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/server/window_server.h"
#include "tests/platform/user/window_fixture.h"

using namespace plat::backend;

namespace {

TEST(SdlInput, KeysMapToVirtualKeys) {
  struct {
    SDL_Keycode key;
    UINT vk;
  } table[] = {
      {SDLK_a, 'A'},         {SDLK_z, 'Z'},          {SDLK_0, '0'},           {SDLK_9, '9'},
      {SDLK_F1, VK_F1},      {SDLK_F12, VK_F12},     {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD9},
      {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU}, {SDLK_LEFT, VK_LEFT},   {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_CAPSLOCK, VK_CAPITAL},
      {SDLK_VOLUMEUP, 0},
  };
  // Left and right modifiers share one virtual key, as do the two Enter keys, and a key the
  // mapping leaves out, such as volume up, gives 0. The key's name goes into the failure message
  // because the compared values are bare numbers.
  for (const auto& row : table) EXPECT_EQ(VirtualKeyFor(row.key), row.vk) << SDL_GetKeyName(row.key);
}

TEST(SdlInput, OnlyPlainCharacterKeysComeAsTextToo) {
  EXPECT_TRUE(MakesText('A', KMOD_NONE));
  EXPECT_TRUE(MakesText('A', KMOD_LSHIFT));
  EXPECT_TRUE(MakesText(VK_SPACE, KMOD_NONE));
  EXPECT_TRUE(MakesText(VK_NUMPAD5, KMOD_NONE));
  // Control and Alt turn even a letter into a command, while Shift only changes which character is
  // typed.
  EXPECT_FALSE(MakesText('A', KMOD_LCTRL));
  EXPECT_FALSE(MakesText('A', KMOD_RALT));
  // SDL sends no text event for Return, although Windows programs do get a character for it, so it
  // has to count as a key without text.
  EXPECT_FALSE(MakesText(VK_RETURN, KMOD_NONE));
  EXPECT_FALSE(MakesText(VK_LEFT, KMOD_NONE));
  EXPECT_FALSE(MakesText(VK_F1, KMOD_NONE));
}

TEST(SdlInput, TextInputBecomesCp932AndDropsWhatCp932Lacks) {
  struct {
    const char* utf8;
    const char* cp932;
  } table[] = {
      {"a", "a"},
      {"?", "?"},
      {"\xE3\x81\x82", "\x82\xA0"},                       // あ
      {"\xEF\xBD\xB7", "\xB7"},                           // half-width ｷ
      {"\xE6\x88\xA6\xE8\xBB\x8A", "\x90\xED\x8E\xD4"},  // 戦車
      {"e\xC3\xA9" "f", "ef"},                            // é has no CP932 code
      {"\xF0\x9D\x84\x9E" "x", "x"},                      // nor has a character beyond the BMP
      {"", ""},
  };
  // A character without a code vanishes and its neighbours stay: "e", é, "f" gives "ef". The "?"
  // row shows that a real question mark survives, so the dropping cannot be done by stripping
  // question marks from the converted text.
  for (const auto& row : table) EXPECT_EQ(TextInputToCp932(row.utf8), row.cp932) << row.utf8;
  EXPECT_EQ(TextInputToCp932(nullptr), "");
}

// The backend window's close box: WM_CLOSE to the program's main window, the
// first unowned captioned window, not to a pop-up or a tool window of it.
TEST(SdlInput, CloseRequestGoesToTheMainWindow) {
  std::atomic<HWND> closed{nullptr};
  auto recordClose = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CLOSE) {
      closed = hwnd;
      // Answering here keeps WM_CLOSE from the default window procedure, which would destroy the
      // window.
      return 0;
    }
    return std::nullopt;
  };
  // The pop-up is unowned but has no caption, and the tool window has a caption but an owner. Each
  // fails one half of the test for a main window.
  HWND splash = wintest::Make(recordClose, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  HWND main = wintest::Make(recordClose, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, "main");
  HWND tool = wintest::Make(recordClose, WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 100, 100}, main, "tool");
  ASSERT_TRUE(splash && main && tool);
  plat::server::CloseRequested();
  plat::testing::PumpMessages();
  EXPECT_EQ(closed.load(), main);
}

}  // namespace

namespace {

TEST(SdlInput, StandardCursorsShowAsTheDisplaysOwn) {
  struct {
    LPCSTR id;
    SDL_SystemCursor want;
  } table[] = {
      {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},     {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},
      {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},     {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
      {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},   {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
      {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW}, {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
      {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
  };
  for (const auto& row : table) EXPECT_EQ(SystemCursorFor(LoadCursorA(nullptr, row.id)), row.want);
  EXPECT_EQ(SystemCursorFor(nullptr), SDL_SYSTEM_CURSOR_ARROW);
}

TEST(SdlInput, TheServerReportsTheProgramsCursor) {
  bool shown = false;
  // The arrow until a program sets another.
  EXPECT_EQ(plat::server::CurrentCursor(&shown), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(shown);
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(plat::server::CurrentCursor(&shown), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_TRUE(shown);
  // ShowCursor keeps a count, shown while it is 0 or more: this call takes it from 0 to -1, and
  // the later TRUE brings it back to 0.
  ShowCursor(FALSE);
  plat::server::CurrentCursor(&shown);
  EXPECT_FALSE(shown);
  ShowCursor(TRUE);
  // With the count back at 0, the null cursor alone makes the server report it as hidden.
  SetCursor(nullptr);
  plat::server::CurrentCursor(&shown);
  EXPECT_FALSE(shown);
}

}  // namespace
