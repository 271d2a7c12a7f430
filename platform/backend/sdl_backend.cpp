// The SDL2 backend: a real window showing the desktop (1:1 where it fits,
// else scaled down by area), feeding mouse, keys and text (as CP932) into
// the window server.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/sdl_input.h"
#include "platform/server/window_server.h"
#include "windows.h"

namespace plat::backend {
namespace {

class SdlBackend : public Backend {
 public:
  bool Start(DesktopSize* desktop) {
    std::promise<bool> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, &ready] { Run(ready); });
    if (!started.get()) {
      thread_.join();
      return false;
    }
    *desktop = desktop_;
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
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const char* setting = std::getenv("WG_DESKTOP_SIZE");
    desktop_ = ChooseDesktopSize(setting, DesktopSize{usable.w, usable.h});
    // A desktop larger than the display (set by WG_DESKTOP_SIZE) opens in a
    // window that fits, shown scaled.
    const Placement first = usable.w > 0 ? PlaceDesktop(desktop_, usable.w, usable.h)
                                         : Placement{0, 0, desktop_.width, desktop_.height};
    SDL_Window* window = SDL_CreateWindow("wargame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width,
                                          first.height, SDL_WINDOW_RESIZABLE);
    if (window && usable.w > 0) FitFrameIntoUsableArea(window, usable, setting);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // The desktop 1:1 is drawn without filtering; a scaled view is filtered
    // here, by area, before it reaches the renderer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const int width = desktop_.width, height = desktop_.height;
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
    SDL_GetWindowSize(window, &outW_, &outH_);
    placement_ = PlaceDesktop(desktop_, outW_, outH_);
    SDL_StartTextInput();
    ready.set_value(true);

    Surface frame(width, height);
    SDL_Texture* scaledTexture = nullptr;
    int scaledW = 0, scaledH = 0;
    std::vector<uint32_t> scaled;
    auto lastFrame = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    uint64_t shownChanges = ~uint64_t(0);
    int mouseX = 0, mouseY = 0;
    while (!stop_) {
      SDL_Event e;
      while (SDL_WaitEventTimeout(&e, 5)) {
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED))
          shownChanges = ~uint64_t(0);
        Handle(e, mouseX, mouseY);
        if (stop_) break;
      }
      const int saver = screenSaver_.exchange(-1);
      if (saver == 0) SDL_DisableScreenSaver();
      if (saver == 1) SDL_EnableScreenSaver();
      ShowCursorOfPrograms();
      const auto now = std::chrono::steady_clock::now();
      // A scaled desktop costs a pass over every pixel: fewer frames of it.
      const auto gap = placement_.Scaled(desktop_) ? std::chrono::milliseconds(50) : std::chrono::milliseconds(16);
      if (now - lastFrame < gap) continue;
      // A still desktop is put together again only now and then (in case a
      // change went unnoted), so a waiting game leaves the processor alone.
      const uint64_t changes = server::ChangeCount();
      if (changes == shownChanges && now - lastFrame < std::chrono::milliseconds(250)) continue;
      shownChanges = changes;
      lastFrame = now;
      int outW = 0, outH = 0;
      if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0) SDL_GetWindowSize(window, &outW, &outH);
      const Placement place = PlaceDesktop(desktop_, outW, outH);
      placement_ = place;
      outW_ = outW;
      outH_ = outH;
      server::Composite(frame);
      SDL_Texture* shown = texture;
      if (place.Scaled(desktop_)) {
        if (!scaledTexture || scaledW != place.width || scaledH != place.height) {
          if (scaledTexture) SDL_DestroyTexture(scaledTexture);
          scaledTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                            place.width, place.height);
          scaledW = place.width;
          scaledH = place.height;
        }
        if (scaledTexture) {
          ScaleDownByArea(frame, place.width, place.height, scaled);
          SDL_UpdateTexture(scaledTexture, nullptr, scaled.data(), place.width * int(sizeof(uint32_t)));
          shown = scaledTexture;
        }
      }
      if (shown == texture) SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), width * int(sizeof(uint32_t)));
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      const SDL_Rect dst{place.x, place.y, place.width, place.height};
      SDL_RenderCopy(renderer, shown, nullptr, &dst);
      SDL_RenderPresent(renderer);
    }
    SDL_StopTextInput();
    for (SDL_Cursor* c : cursors_)
      if (c) SDL_FreeCursor(c);
    if (scaledTexture) SDL_DestroyTexture(scaledTexture);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // With a window manager, the window's frame takes part of the usable area:
  // once the frame is known, the desktop is what is left inside it, so that
  // it is still shown 1:1. A desktop set by WG_DESKTOP_SIZE keeps its size.
  void FitFrameIntoUsableArea(SDL_Window* window, const SDL_Rect& usable, const char* setting) {
    DesktopSize given;
    if (ParseDesktopSetting(setting, &given)) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    bool known = false;
    while (std::chrono::steady_clock::now() < until) {
      SDL_PumpEvents();
      if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        known = top || left || bottom || right;
        if (known) break;
      } else {
        break;  // no window manager, or one that does not tell: the frame takes nothing
      }
      SDL_Delay(10);
    }
    if (!known) return;
    desktop_ = ChooseDesktopSize(nullptr, DesktopSize{usable.w - left - right, usable.h - top - bottom});
    SDL_SetWindowSize(window, desktop_.width, desktop_.height);
    SDL_SetWindowPosition(window, usable.x + left, usable.y + top);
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

  // Mouse positions come in the window's points; the desktop may be shown
  // smaller than 1:1, or centred in a larger window.
  void ToDesktop(Uint32 windowId, int x, int y, int* dx, int* dy) const {
    int winW = 0, winH = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &winW, &winH);
    if (winW > 0 && winH > 0 && outW_ > 0 && outH_ > 0) {
      x = int(int64_t(x) * outW_ / winW);
      y = int(int64_t(y) * outH_ / winH);
    }
    WindowToDesktop(placement_, desktop_, x, y, dx, dy);
  }

  void Handle(const SDL_Event& e, int& mouseX, int& mouseY) {
    switch (e.type) {
      case SDL_QUIT: server::CloseRequested(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) server::CloseRequested();
        break;
      case SDL_MOUSEMOTION:
        ToDesktop(e.motion.windowID, e.motion.x, e.motion.y, &mouseX, &mouseY);
        server::MouseMove(mouseX, mouseY);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        ToDesktop(e.button.windowID, e.button.x, e.button.y, &mouseX, &mouseY);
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
  // Set on the backend's thread before it tells the starter it is ready.
  DesktopSize desktop_;
  // Where the desktop was last shown, for the mouse (the backend's thread only).
  Placement placement_;
  int outW_ = 0, outH_ = 0;
  std::atomic<int> screenSaver_{-1};
  std::atomic<bool> wanted_{true};
  // Used on the backend's thread only.
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors_{};
  SDL_SystemCursor cursorId_ = SDL_SYSTEM_CURSOR_ARROW;
  bool cursorShown_ = true;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(DesktopSize* desktop) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Start(desktop)) return nullptr;
  return b;
}

}  // namespace plat::backend
