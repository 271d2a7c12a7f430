#include "platform/backend/sdl_input.h"

#include <algorithm>

#include "platform/kernel/codepage.h"

namespace plat::backend {

UINT VirtualKeyFor(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return UINT(VK_F1 + (key - SDLK_F1));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return UINT(VK_NUMPAD1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

bool MakesText(UINT vk, Uint16 mod) {
  if (mod & (KMOD_CTRL | KMOD_ALT)) return false;
  return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE ||
         (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR) || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

std::string TextInputToCp932(const char* utf8) {
  std::string out;
  if (!utf8) return out;
  const std::string_view text(utf8);
  size_t i = 0;
  while (i < text.size()) {
    // One UTF-8 character at a time, so one CP932 lacks drops alone.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, text.size() - i);
    const std::string_view one = text.substr(i, n);
    const std::string converted = Utf8ToCp932(one);
    if (converted != "?" || one == "?") out += converted;
    i += n;
  }
  return out;
}

SDL_SystemCursor SystemCursorFor(HCURSOR cursor) {
  const auto is = [cursor](LPCSTR id) { return cursor == reinterpret_cast<HCURSOR>(const_cast<LPSTR>(id)); };
  if (is(IDC_IBEAM)) return SDL_SYSTEM_CURSOR_IBEAM;
  if (is(IDC_WAIT)) return SDL_SYSTEM_CURSOR_WAIT;
  if (is(IDC_CROSS)) return SDL_SYSTEM_CURSOR_CROSSHAIR;
  if (is(IDC_SIZENWSE)) return SDL_SYSTEM_CURSOR_SIZENWSE;
  if (is(IDC_SIZENESW)) return SDL_SYSTEM_CURSOR_SIZENESW;
  if (is(IDC_SIZEWE)) return SDL_SYSTEM_CURSOR_SIZEWE;
  if (is(IDC_SIZENS)) return SDL_SYSTEM_CURSOR_SIZENS;
  if (is(IDC_SIZEALL)) return SDL_SYSTEM_CURSOR_SIZEALL;
  if (is(IDC_NO)) return SDL_SYSTEM_CURSOR_NO;
  if (is(IDC_HAND)) return SDL_SYSTEM_CURSOR_HAND;
  if (is(IDC_APPSTARTING)) return SDL_SYSTEM_CURSOR_WAITARROW;
  return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace plat::backend
