// Acts on a modal window from inside its own modal loop: `trigger` opens
// the window (and returns once it has closed); a timer of `owner` finds the
// window by its title and hands it to `act`, which must end it. Scripts
// nest: an act may open a further modal window with its own script.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "testing.h"

class ModalScript {
 public:
  // True when the window showed and `act` ran on it.
  static bool Run(HWND owner, const char* title, const std::function<void()>& trigger,
                  std::function<void(HWND)> act) {
    Stack().push_back(Step{title, std::move(act), false, owner});
    const UINT_PTR timer = kFirstTimer + Stack().size();
    SetTimer(owner, timer, 50, Tick);
    trigger();
    KillTimer(owner, timer);
    const bool ran = Stack().back().ran;
    Stack().pop_back();
    return ran;
  }

 private:
  static constexpr UINT_PTR kFirstTimer = 700;
  struct Step {
    std::string title;
    std::function<void(HWND)> act;
    bool ran;
    HWND owner;
  };
  static std::vector<Step>& Stack() {
    static std::vector<Step> steps;
    return steps;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    if (id != kFirstTimer + Stack().size()) return;
    Step& step = Stack().back();
    if (step.ran) return;
    HWND window = plat::testing::FindWindowByTitle(step.title.c_str());
    if (!window || !IsWindowVisible(window)) return;
    step.ran = true;
    std::function<void(HWND)> act = step.act;
    act(window);
  }
};
