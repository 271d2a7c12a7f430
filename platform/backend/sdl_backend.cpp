// The SDL2 backend: a real window showing the desktop scaled to fit the
// display, feeding mouse, keys and text (as CP932) into the window server.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/backend/sdl_input.h"
#include "platform/server/window_server.h"
#include "windows.h"

namespace plat::backend {
namespace {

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
    // Xlib ends the program from this thread when the display goes away;
    // the exit handlers then run here and must not wait for themselves.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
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
    uint64_t shownChanges = ~uint64_t(0);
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
      ShowCursorOfPrograms();
      const auto now = std::chrono::steady_clock::now();
      if (now - lastFrame < std::chrono::milliseconds(16)) continue;
      // A still desktop is put together again only now and then (in case a
      // change went unnoted), so a waiting game leaves the processor alone.
      const uint64_t changes = server::ChangeCount();
      if (changes == shownChanges && now - lastFrame < std::chrono::milliseconds(250)) continue;
      shownChanges = changes;
      lastFrame = now;
      server::Composite(frame);
      SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), width * int(sizeof(uint32_t)));
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    SDL_StopTextInput();
    for (SDL_Cursor* c : cursors_)
      if (c) SDL_FreeCursor(c);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The standard cursors show as the display's own; a hidden or null cursor
  // hides it over the window.
  void ShowCursorOfPrograms() {
    bool shown = true;
    const HCURSOR cursor = server::CurrentCursor(&shown);
    const SDL_SystemCursor id = SystemCursorFor(cursor);
    if (shown != cursorShown_) {
      SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
      cursorShown_ = shown;
    }
    if (id == cursorId_) return;
    if (!cursors_[id]) cursors_[id] = SDL_CreateSystemCursor(id);
    if (cursors_[id]) SDL_SetCursor(cursors_[id]);
    cursorId_ = id;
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
        const SDL_Keycode sym = e.key.keysym.sym;
        UINT vk = VirtualKeyFor(sym);
        // The right-hand modifiers keep their side for the key state and the
        // messages' extended bit.
        if (sym == SDLK_RCTRL) vk = VK_RCONTROL;
        if (sym == SDLK_RALT) vk = VK_RMENU;
        if (sym == SDLK_RSHIFT) vk = VK_RSHIFT;
        if (vk) server::Key(vk, e.type == SDL_KEYDOWN, MakesText(vk, e.key.keysym.mod), sym == SDLK_KP_ENTER);
        break;
      }
      case SDL_TEXTINPUT: {
        const std::string text = TextInputToCp932(e.text.text);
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
  // Used on the backend's thread only.
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors_{};
  SDL_SystemCursor cursorId_ = SDL_SYSTEM_CURSOR_ARROW;
  bool cursorShown_ = true;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Start()) return nullptr;
  return b;
}

}  // namespace plat::backend
