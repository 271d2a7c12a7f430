// The SDL2 backend: a real window showing the desktop scaled to fit the
// display, feeding mouse, keys and text (as CP932) into the window server.
#include <SDL.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/server/window_server.h"
#include "windows.h"

namespace plat::backend {
namespace {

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

// True for keys whose character SDL also sends as text input.
bool MakesText(UINT vk, Uint16 mod) {
  if (mod & (KMOD_CTRL | KMOD_ALT)) return false;
  return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE ||
         (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR) || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

std::string Utf8ToCp932(const char* text) {
  iconv_t cd = iconv_open("CP932//TRANSLIT", "UTF-8");
  if (cd == iconv_t(-1)) return {};
  std::string in(text), out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
      // A character CP932 cannot hold is skipped.
      if (srcLeft == 0) break;
      ++src;
      --srcLeft;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

class SdlBackend : public Backend {
 public:
  bool Start() {
    std::promise<bool> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, &ready] { Run(ready); });
    if (!started.get()) {
      thread_.join();
      return false;
    }
    return true;
  }
  bool IsHeadless() const override { return false; }
  void SetScreenSaverEnabled(bool enabled) override {
    wanted_ = enabled;
    screenSaver_ = enabled ? 1 : 0;
  }
  bool ScreenSaverEnabled() const override { return wanted_; }
  void Stop() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run(std::promise<bool>& ready) {
    // SDL keeps the screen saver off by default; it stays the player's until
    // the program asks otherwise.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      ready.set_value(false);
      return;
    }
    const int width = server::Width(), height = server::Height();
    int winW = width, winH = height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      const double scale = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
      winW = std::max(320, int(width * scale));
      winH = std::max(240, int(height * scale));
    }
    SDL_Window* window = SDL_CreateWindow("wargame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height)
                 : nullptr;
    if (!texture) {
      if (renderer) SDL_DestroyRenderer(renderer);
      if (window) SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ready.set_value(false);
      return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Mouse positions arrive in desktop coordinates whatever the window's size.
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_StartTextInput();
    ready.set_value(true);

    Surface frame(width, height);
    auto lastFrame = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    int mouseX = 0, mouseY = 0;
    while (!stop_) {
      SDL_Event e;
      while (SDL_WaitEventTimeout(&e, 5)) {
        Handle(e, mouseX, mouseY);
        if (stop_) break;
      }
      const int saver = screenSaver_.exchange(-1);
      if (saver == 0) SDL_DisableScreenSaver();
      if (saver == 1) SDL_EnableScreenSaver();
      const auto now = std::chrono::steady_clock::now();
      if (now - lastFrame < std::chrono::milliseconds(16)) continue;
      lastFrame = now;
      server::Composite(frame);
      SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), width * int(sizeof(uint32_t)));
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    SDL_StopTextInput();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Handle(const SDL_Event& e, int& mouseX, int& mouseY) {
    switch (e.type) {
      case SDL_QUIT: server::CloseRequested(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) server::CloseRequested();
        break;
      case SDL_MOUSEMOTION:
        mouseX = e.motion.x;
        mouseY = e.motion.y;
        server::MouseMove(mouseX, mouseY);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        mouseX = e.button.x;
        mouseY = e.button.y;
        if (button >= 0) server::MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, mouseX, mouseY);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.y) server::MouseWheel(e.wheel.y * WHEEL_DELTA, mouseX, mouseY);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const UINT vk = VirtualKeyFor(e.key.keysym.sym);
        if (vk) server::Key(vk, e.type == SDL_KEYDOWN, MakesText(vk, e.key.keysym.mod));
        break;
      }
      case SDL_TEXTINPUT: {
        const std::string text = Utf8ToCp932(e.text.text);
        if (!text.empty()) server::Text(text);
        break;
      }
      default: break;
    }
  }

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> screenSaver_{-1};
  std::atomic<bool> wanted_{true};
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Start()) return nullptr;
  return b;
}

}  // namespace plat::backend
