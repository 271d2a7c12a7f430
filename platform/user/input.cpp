// Input: raw events routed to the thread that owns their target, turned into
// window messages when that thread retrieves them; key state, focus,
// activation, capture, enabling and cursors.
#include <algorithm>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/server/window_server.h"
#include "platform/user/user_internal.h"

namespace plat::user {
namespace {

bool InShape(const Window* w, POINT screen) {
  if (!w->shape) return true;
  const RECT r = WindowRectOnScreenLocked(w);
  return w->shape->Contains(screen.x - r.left, screen.y - r.top);
}

Window* ChildAtPointLocked(Window* w, POINT screen) {
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    const RECT r = WindowRectOnScreenLocked(c);
    if (!PtInRect(&r, screen) || !InShape(c, screen)) continue;
    if (c->style & WS_DISABLED) {
      if (c->mouseTransparent) continue;
      return w;
    }
    Window* hit = ChildAtPointLocked(c, screen);
    // A transparent window lets the mouse through to what lies below, but
    // not past the controls it holds (a page of controls on a tab control).
    if (hit == c && c->mouseTransparent) continue;
    return hit;
  }
  return w;
}

void SetKeyDown(std::array<BYTE, 256>& keys, UINT vk, bool down) {
  auto one = [&](UINT k) {
    if (down) {
      if (!(keys[k] & 0x80)) keys[k] ^= 0x01;
      keys[k] |= 0x80;
    } else {
      keys[k] &= BYTE(~0x80);
    }
  };
  one(vk & 0xFF);
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: one(VK_SHIFT); break;
    case VK_LCONTROL:
    case VK_RCONTROL: one(VK_CONTROL); break;
    case VK_LMENU:
    case VK_RMENU: one(VK_MENU); break;
    case VK_SHIFT: one(VK_LSHIFT); break;
    case VK_CONTROL: one(VK_LCONTROL); break;
    case VK_MENU: one(VK_LMENU); break;
    default: break;
  }
}

constexpr UINT kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr UINT kClientDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kNcDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};

struct Converted {
  MSG msg{};
  int hit = HTCLIENT;
  bool drop = false;
  bool doubleClick = false;
};

Converted ConvertMouseLocked(Lock& lock, ThreadQueue& q, const RawInput& in) {
  State& s = S();
  Converted c;
  InputState& is = *q.inputState;
  HWND target = nullptr;
  int hit = HTCLIENT;
  if (in.kind == RawInput::Wheel) {
    target = is.focus ? is.focus : is.active;
    Window* w = FindLocked(target);
    if (!w || w->queue.get() != &q) {
      c.drop = true;
      return c;
    }
    c.msg = MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(in.mk), WORD(SHORT(in.wheel))), MAKELPARAM(in.pt.x, in.pt.y),
                in.time, in.pt};
    return c;
  }
  Window* cap = FindLocked(is.capture);
  if (cap && cap->queue.get() == &q) {
    target = cap->handle;
  } else {
    Window* w = WindowAtPointLocked(in.pt);
    if (!w) {
      c.drop = true;
      return c;
    }
    if (w->queue.get() != &q) {
      if (w->queue && w->queue->alive) QueueRawInputLocked(*w->queue, in);
      c.drop = true;
      return c;
    }
    Window* top = TopLevelOfLocked(w);
    if (top && (top->style & WS_DISABLED)) {
      // A window disabled under a modal one: the click goes to its enabled pop-up.
      if (in.kind == RawInput::MouseDown) {
        for (Window* o : s.desktop->children)
          if (o->owner == top && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
            ActivateLocked(lock, o, WA_ACTIVE, true);
            break;
          }
      }
      c.drop = true;
      return c;
    }
    target = w->handle;
    for (;;) {
      lock.unlock();
      hit = int(SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(in.pt.x, in.pt.y)));
      lock.lock();
      Window* tw = FindLocked(target);
      if (!tw) {
        c.drop = true;
        return c;
      }
      if (hit != HTTRANSPARENT) break;
      if (!(tw->style & WS_CHILD)) {
        c.drop = true;
        return c;
      }
      target = tw->parent->handle;
    }
  }
  Window* tw = FindLocked(target);
  if (!tw) {
    c.drop = true;
    return c;
  }
  const bool client = hit == HTCLIENT;
  const POINT origin = ClientOriginOnScreenLocked(tw);
  const LPARAM clientPos = MAKELPARAM(in.pt.x - origin.x, in.pt.y - origin.y);
  const LPARAM screenPos = MAKELPARAM(in.pt.x, in.pt.y);
  UINT msg = 0;
  switch (in.kind) {
    case RawInput::MouseMove: msg = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE; break;
    case RawInput::MouseDown: {
      msg = client ? kClientDown[in.button] : kNcDown[in.button];
      const bool classAllows = !client || (tw->cls && (tw->cls->style & CS_DBLCLKS));
      const DWORD elapsed = in.time - q.lastClickTime;
      if (classAllows && q.lastClickTime != 0 && q.lastClickWindow == target && q.lastClickButton == in.button &&
          elapsed <= s.doubleClickMs && std::abs(in.pt.x - q.lastClickPos.x) <= 2 &&
          std::abs(in.pt.y - q.lastClickPos.y) <= 2) {
        msg += 2;
        c.doubleClick = true;
      }
      break;
    }
    case RawInput::MouseUp: msg = (client ? kClientDown[in.button] : kNcDown[in.button]) + 1; break;
    default: break;
  }
  c.hit = hit;
  c.msg = MSG{target, msg, client ? in.mk : WPARAM(hit), client ? clientPos : screenPos, in.time, in.pt};
  return c;
}

Converted ConvertKeyLocked(ThreadQueue& q, const RawInput& in) {
  Converted c;
  InputState& is = *q.inputState;
  HWND target = nullptr;
  Window* t = FindLocked(in.target);
  if (t && t->queue.get() == &q && t->handle == is.focus) target = t->handle;
  if (!target) target = is.focus;
  const bool noFocus = !target;
  if (!target) target = is.active;
  Window* w = FindLocked(target);
  if (!w) {
    c.drop = true;
    return c;
  }
  if (w->queue.get() != &q) {
    if (w->queue && w->queue->alive) QueueRawInputLocked(*w->queue, in);
    c.drop = true;
    return c;
  }
  const bool alt = (is.keys[VK_MENU] & 0x80) || in.vk == VK_MENU || in.vk == VK_LMENU || in.vk == VK_RMENU;
  UINT msg;
  // Key messages name the plain key; the scan code and bit 24 tell the side.
  WPARAM wp = in.vk;
  if (in.vk == VK_LSHIFT || in.vk == VK_RSHIFT) wp = VK_SHIFT;
  if (in.vk == VK_LCONTROL || in.vk == VK_RCONTROL) wp = VK_CONTROL;
  if (in.vk == VK_LMENU || in.vk == VK_RMENU) wp = VK_MENU;
  if (in.kind == RawInput::Char) {
    msg = WM_CHAR;
    wp = in.ch;
  } else if (in.kind == RawInput::KeyDown) {
    msg = (alt || in.vk == VK_F10 || noFocus) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  } else {
    msg = (alt || in.vk == VK_F10 || noFocus) ? WM_SYSKEYUP : WM_KEYUP;
  }
  LPARAM lp = in.keyData;
  if (alt && in.kind != RawInput::Char) lp |= LPARAM(1) << 29;
  if (in.kind == RawInput::KeyDown && (is.keys[in.vk & 0xFF] & 0x80)) lp |= LPARAM(1) << 30;
  c.msg = MSG{target, msg, wp, lp, in.time, S().cursor};
  return c;
}

void NotifyParentsOfClickLocked(Lock& lock, Window* child, UINT msg, POINT screen) {
  std::vector<std::pair<HWND, LPARAM>> chain;
  for (Window* c = child; c && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = c->parent) {
    Window* p = c->parent;
    if (!p || p == S().desktop) break;
    const POINT o = ClientOriginOnScreenLocked(p);
    chain.emplace_back(p->handle, MAKELPARAM(screen.x - o.x, screen.y - o.y));
  }
  if (chain.empty()) return;
  lock.unlock();
  for (auto& [h, lp] : chain) SendMessageA(h, WM_PARENTNOTIFY, MAKEWPARAM(msg, 0), lp);
  lock.lock();
}

}  // namespace

void SetMouseTransparent(HWND hwnd, bool transparent) {
  Lock lock(S().mutex);
  if (Window* w = FindLocked(hwnd)) w->mouseTransparent = transparent;
}

Window* WindowAtPointLocked(POINT screen) {
  for (Window* top : S().desktop->children) {
    if (!(top->style & WS_VISIBLE)) continue;
    if (!PtInRect(&top->rect, screen) || !InShape(top, screen)) continue;
    return ChildAtPointLocked(top, screen);
  }
  return nullptr;
}

void QueueRawInputLocked(ThreadQueue& q, RawInput in) {
  in.serial = q.nextInputSerial++;
  // Moves pile up faster than a busy thread takes them: keep the latest.
  if (in.kind == RawInput::MouseMove && !q.input.empty() && q.input.back().kind == RawInput::MouseMove) {
    q.input.back().pt = in.pt;
    q.input.back().time = in.time;
    q.input.back().mk = in.mk;
  } else {
    q.input.push_back(in);
  }
  WakeLocked(q);
}

void DeliverRawInputLocked(const RawInput& raw) {
  State& s = S();
  RawInput in = raw;
  in.time = static_cast<DWORD>(plat::clock::NowMs());
  switch (in.kind) {
    case RawInput::MouseMove:
    case RawInput::MouseDown:
    case RawInput::MouseUp:
    case RawInput::Wheel:
      in.pt.x = std::clamp<LONG>(in.pt.x, 0, DesktopWidth() - 1);
      in.pt.y = std::clamp<LONG>(in.pt.y, 0, DesktopHeight() - 1);
      s.cursor = in.pt;
      break;
    default: break;
  }
  if (in.kind == RawInput::MouseDown || in.kind == RawInput::MouseUp) {
    const UINT vk = kButtonVk[std::clamp(in.button, 0, 2)];
    SetKeyDown(s.asyncKeys, vk, in.kind == RawInput::MouseDown);
    if (in.kind == RawInput::MouseDown) s.asyncPressed[vk] = 1;
  }
  if (in.kind == RawInput::KeyDown || in.kind == RawInput::KeyUp) {
    SetKeyDown(s.asyncKeys, in.vk, in.kind == RawInput::KeyDown);
    if (in.kind == RawInput::KeyDown) s.asyncPressed[in.vk & 0xFF] = 1;
  }
  WPARAM mk = 0;
  if (s.asyncKeys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (s.asyncKeys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (s.asyncKeys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (s.asyncKeys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (s.asyncKeys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  in.mk = mk;

  std::shared_ptr<ThreadQueue> target;
  const bool mouse = in.kind <= RawInput::Wheel;
  if (mouse && in.kind != RawInput::Wheel) {
    for (auto& [id, q] : s.queues) {
      Window* cap = FindLocked(q->inputState->capture);
      if (cap && cap->queue == q) {
        target = q;
        break;
      }
    }
    const bool held = (s.asyncKeys[VK_LBUTTON] | s.asyncKeys[VK_RBUTTON] | s.asyncKeys[VK_MBUTTON]) & 0x80;
    if (!target && (held || in.kind == RawInput::MouseUp)) target = s.buttonQueue.lock();
    if (!target) {
      if (Window* w = WindowAtPointLocked(in.pt))
        target = w->queue;
      else
        s.currentCursor = LoadCursorA(nullptr, IDC_ARROW);  // the bare desktop's own cursor
    }
    if (in.kind == RawInput::MouseDown) s.buttonQueue = target;
  } else {
    Window* fg = FindLocked(s.foreground);
    if (fg) {
      target = fg->queue;
      if (!mouse && target) in.target = target->inputState->focus;
    }
  }
  if (target && target->alive) QueueRawInputLocked(*target, in);
}

bool RetrieveInputLocked(Lock& lock, ThreadQueue& q, const Filter& f, bool remove, MSG* out) {
  State& s = S();
  size_t i = 0;
  while (i < q.input.size()) {
    const RawInput in = q.input[i];
    const bool mouse = in.kind <= RawInput::Wheel;
    Converted c = mouse ? ConvertMouseLocked(lock, q, in) : ConvertKeyLocked(q, in);
    auto it = std::find_if(q.input.begin(), q.input.end(), [&](const RawInput& r) { return r.serial == in.serial; });
    if (it == q.input.end()) {
      i = 0;
      continue;
    }
    i = size_t(it - q.input.begin());
    if (c.drop) {
      q.input.erase(q.input.begin() + long(i));
      continue;
    }
    if (!f.MatchesWindowLocked(c.msg.hwnd) || !f.MatchesMessage(c.msg.message)) {
      ++i;
      continue;
    }
    if (!remove) {
      *out = c.msg;
      return true;
    }
    q.input.erase(q.input.begin() + long(i));
    InputState& is = *q.inputState;
    if (!mouse) {
      if (in.kind != RawInput::Char) {
        SetKeyDown(is.keys, in.vk, in.kind == RawInput::KeyDown);
        if (CallHooksLocked(lock, WH_KEYBOARD, HC_ACTION, c.msg.wParam, c.msg.lParam)) continue;
      }
      *out = c.msg;
      return true;
    }
    if (in.kind == RawInput::MouseDown || in.kind == RawInput::MouseUp)
      SetKeyDown(is.keys, kButtonVk[std::clamp(in.button, 0, 2)], in.kind == RawInput::MouseDown);
    MOUSEHOOKSTRUCT mh{in.pt, c.msg.hwnd, UINT(c.hit), 0};
    if (CallHooksLocked(lock, WH_MOUSE, HC_ACTION, c.msg.message, reinterpret_cast<LPARAM>(&mh))) continue;
    if (in.kind == RawInput::MouseDown) {
      if (c.doubleClick) {
        q.lastClickTime = 0;
      } else {
        q.lastClickTime = in.time ? in.time : 1;
        q.lastClickWindow = c.msg.hwnd;
        q.lastClickButton = in.button;
        q.lastClickPos = in.pt;
      }
      Window* tw = FindLocked(c.msg.hwnd);
      Window* top = TopLevelOfLocked(tw);
      if (top && !(top->exStyle & WS_EX_NOACTIVATE) && (is.active != top->handle || s.foreground != top->handle) &&
          !FindLocked(is.capture)) {
        const HWND topHandle = top->handle;
        lock.unlock();
        const LRESULT r = SendMessageA(c.msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                                       MAKELPARAM(c.hit, c.msg.message));
        lock.lock();
        if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT)
          if (Window* t = FindLocked(topHandle)) ActivateLocked(lock, t, WA_CLICKACTIVE, true);
        if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) continue;
      }
      if (c.hit == HTCLIENT)
        if (Window* t = FindLocked(c.msg.hwnd)) NotifyParentsOfClickLocked(lock, t, c.msg.message, in.pt);
    }
    if ((in.kind == RawInput::MouseMove || in.kind == RawInput::MouseDown) && !FindLocked(is.capture) &&
        FindLocked(c.msg.hwnd)) {
      lock.unlock();
      SendMessageA(c.msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(c.msg.hwnd), MAKELPARAM(c.hit, c.msg.message));
      lock.lock();
    }
    if (!FindLocked(c.msg.hwnd)) continue;
    *out = c.msg;
    return true;
  }
  return false;
}

// ---- Activation and focus ----------------------------------------------------

void ActivateLocked(Lock& lock, Window* w, int how, bool setForeground) {
  State& s = S();
  if (!w || !IsTopLevel(w) || !w->queue) return;
  const HWND hwnd = w->handle;
  if (w->threadId != CurrentThreadId()) {
    // Activation runs on the window's own thread.
    if (setForeground) s.foreground = hwnd;
    PostTaskLocked(*w->queue, [hwnd, how] {
      Lock l(S().mutex);
      if (Window* x = FindLocked(hwnd)) ActivateLocked(l, x, how, true);
    });
    return;
  }
  auto q = w->queue;
  InputState& in = *q->inputState;
  const HWND old = in.active;
  Window* fgOld = FindLocked(s.foreground);
  if (setForeground) {
    s.foreground = hwnd;
    s.foregroundInput = q->inputState;
  }
  if (fgOld && fgOld->handle != hwnd && fgOld->queue && fgOld->queue->inputState != q->inputState) {
    // The other thread's active window goes inactive in its own time.
    fgOld->queue->inputState->active = nullptr;
    const HWND other = fgOld->handle;
    PostTaskLocked(*fgOld->queue, [other, hwnd] {
      SendMessageA(other, WM_NCACTIVATE, FALSE, 0);
      SendMessageA(other, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    });
  }
  if (old == hwnd) {
    lock.unlock();
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    lock.lock();
    return;
  }
  in.active = hwnd;
  const bool oldMin = FindLocked(old) && (FindLocked(old)->style & WS_MINIMIZE);
  const bool newMin = w->style & WS_MINIMIZE;
  lock.unlock();
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMin), reinterpret_cast<LPARAM>(hwnd));
  }
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(how, newMin), reinterpret_cast<LPARAM>(old));
  lock.lock();
}

void ActivateAnotherLocked(Lock& lock, Window* leaving) {
  State& s = S();
  if (!leaving || !leaving->queue) return;
  InputState& in = *leaving->queue->inputState;
  if (in.active != leaving->handle && s.foreground != leaving->handle) return;
  auto usable = [&](Window* c) {
    return c && c != leaving && (c->style & WS_VISIBLE) && !(c->style & (WS_DISABLED | WS_MINIMIZE)) &&
           !c->destroying && !(c->exStyle & WS_EX_NOACTIVATE);
  };
  Window* next = usable(leaving->owner) ? leaving->owner : nullptr;
  if (!next)
    for (Window* c : s.desktop->children)
      if (usable(c) && c->threadId == leaving->threadId && !IsDescendantLocked(leaving, c)) {
        next = c;
        break;
      }
  if (!next)
    for (Window* c : s.desktop->children)
      if (usable(c)) {
        next = c;
        break;
      }
  if (next) {
    ActivateLocked(lock, next, WA_ACTIVE, true);
    return;
  }
  const HWND h = leaving->handle;
  const HWND focus = in.focus;
  in.active = nullptr;
  if (s.foreground == h) s.foreground = nullptr;
  Window* f = FindLocked(focus);
  if (f && (f == leaving || IsDescendantLocked(leaving, f))) in.focus = nullptr;
  else f = nullptr;
  lock.unlock();
  SendMessageA(h, WM_NCACTIVATE, FALSE, 0);
  SendMessageA(h, WM_ACTIVATE, WA_INACTIVE, 0);
  if (f) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
  lock.lock();
}

void SetFocusLocked(Lock& lock, Window* w) {
  auto q = CurrentQueueLocked();
  InputState& in = *q->inputState;
  const HWND old = in.focus;
  const HWND target = w ? w->handle : nullptr;
  if (old == target) return;
  if (w) {
    Window* top = TopLevelOfLocked(w);
    if (top && in.active != top->handle) {
      ActivateLocked(lock, top, WA_ACTIVE, true);
      if (!(w = FindLocked(target))) return;
      if (in.focus == target) return;
    }
  }
  const HWND previous = in.focus;
  in.focus = target;
  lock.unlock();
  if (previous && IsWindow(previous)) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
  if (target && IsWindow(target)) SendMessageA(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  lock.lock();
}

void WindowGoneFromInputLocked(Lock&, Window* w) {
  State& s = S();
  for (auto& [id, q] : s.queues) {
    InputState& in = *q->inputState;
    if (in.focus == w->handle) in.focus = nullptr;
    if (in.active == w->handle) in.active = nullptr;
    if (in.capture == w->handle) in.capture = nullptr;
    for (RawInput& r : q->input)
      if (r.target == w->handle) r.target = nullptr;
    if (q->lastClickWindow == w->handle) q->lastClickWindow = nullptr;
  }
  if (s.foreground == w->handle) s.foreground = nullptr;
}

}  // namespace plat::user

using namespace plat::user;

HWND WINAPI SetFocus(HWND hwnd) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  const HWND previous = q->inputState->focus;
  Window* w = nullptr;
  if (hwnd) {
    w = FindOrFailLocked(hwnd);
    if (!w) return nullptr;
    if (w->queue && w->queue->inputState != q->inputState) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    Window* top = TopLevelOfLocked(w);
    if (top && (top->style & WS_MINIMIZE)) return nullptr;
  }
  SetFocusLocked(lock, w);
  return previous;
}

HWND WINAPI GetFocus(void) {
  Lock lock(S().mutex);
  return CurrentQueueLocked()->inputState->focus;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  const HWND previous = q->inputState->active;
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  w = TopLevelOfLocked(w);
  if (!w || w->threadId != CurrentThreadId()) return nullptr;
  ActivateLocked(lock, w, WA_ACTIVE, true);
  return previous;
}

HWND WINAPI GetActiveWindow(void) {
  Lock lock(S().mutex);
  return CurrentQueueLocked()->inputState->active;
}

HWND WINAPI GetForegroundWindow(void) {
  Lock lock(S().mutex);
  return FindLocked(S().foreground) ? S().foreground : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = TopLevelOfLocked(FindLocked(hwnd));
  if (!w || !(w->style & WS_VISIBLE)) return FALSE;
  ActivateLocked(lock, w, WA_ACTIVE, true);
  return TRUE;
}

BOOL WINAPI AttachThreadInput(DWORD attachFrom, DWORD attachTo, BOOL attach) {
  Lock lock(S().mutex);
  if (attachFrom == attachTo) return FALSE;
  auto from = QueueForThreadLocked(attachFrom, false);
  auto to = QueueForThreadLocked(attachTo, false);
  if (!from || !to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (attach) {
    if (from->inputState == to->inputState) return TRUE;
    InputState& t = *to->inputState;
    const InputState& f = *from->inputState;
    if (!t.active) t.active = f.active;
    if (!t.focus) t.focus = f.focus;
    if (!t.capture) t.capture = f.capture;
    from->inputState = to->inputState;
    return TRUE;
  }
  if (from->inputState != to->inputState) return FALSE;
  auto own = std::make_shared<InputState>(*to->inputState);
  auto mine = [&](HWND h) {
    Window* w = FindLocked(h);
    return w && w->threadId == attachFrom ? h : nullptr;
  };
  own->active = mine(own->active);
  own->focus = mine(own->focus);
  own->capture = mine(own->capture);
  from->inputState = own;
  return TRUE;
}

HWND WINAPI SetCapture(HWND hwnd) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  InputState& in = *q->inputState;
  const HWND old = in.capture;
  if (hwnd && !FindLocked(hwnd)) return nullptr;
  in.capture = hwnd;
  if (old && old != hwnd) {
    lock.unlock();
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return old;
}

HWND WINAPI GetCapture(void) {
  Lock lock(S().mutex);
  return CurrentQueueLocked()->inputState->capture;
}

BOOL WINAPI ReleaseCapture(void) {
  Lock lock(S().mutex);
  auto q = CurrentQueueLocked();
  const HWND old = q->inputState->capture;
  q->inputState->capture = nullptr;
  if (old) {
    lock.unlock();
    SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return FALSE;
    wasDisabled = w->style & WS_DISABLED;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
      w->style &= ~DWORD(WS_DISABLED);
    } else {
      w->style |= WS_DISABLED;
      // A disabled window keeps neither focus nor capture.
      if (w->queue) {
        InputState& in = *w->queue->inputState;
        if (in.capture == hwnd) in.capture = nullptr;
        Window* f = FindLocked(in.focus);
        if (f && (f == w || IsDescendantLocked(w, f))) {
          in.focus = nullptr;
          const HWND focus = f->handle;
          lock.unlock();
          SendMessageA(focus, WM_KILLFOCUS, 0, 0);
          lock.lock();
        }
      }
    }
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  const bool was = w->ncActive;
  if (invert) {
    w->ncActive = !w->ncActive;
    w->frameDirty = true;
    RefreshPaintCountLocked(w);
  }
  return was;
}

HWND WINAPI WindowFromPoint(POINT pt) {
  Lock lock(S().mutex);
  Window* w = WindowAtPointLocked(pt);
  return w ? w->handle : nullptr;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) {
  Lock lock(S().mutex);
  Window* p = FindLocked(parent);
  if (!p) return nullptr;
  const POINT o = ClientOriginOnScreenLocked(p);
  const POINT screen{pt.x + o.x, pt.y + o.y};
  const RECT pr = WindowRectOnScreenLocked(p);
  if (!PtInRect(&pr, screen)) return nullptr;
  for (Window* c : p->children) {
    const RECT r = WindowRectOnScreenLocked(c);
    if (PtInRect(&r, screen)) return c->handle;
  }
  return parent;
}

SHORT WINAPI GetKeyState(int vk) {
  Lock lock(S().mutex);
  const BYTE k = CurrentQueueLocked()->inputState->keys[size_t(vk & 0xFF)];
  return SHORT((k & 0x80 ? 0xFF80 : 0) | (k & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vk) {
  State& s = S();
  Lock lock(s.mutex);
  const size_t i = size_t(vk & 0xFF);
  const SHORT r = SHORT((s.asyncKeys[i] & 0x80 ? 0x8000 : 0) | (s.asyncPressed[i] ? 1 : 0));
  s.asyncPressed[i] = 0;
  return r;
}

BOOL WINAPI GetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  Lock lock(S().mutex);
  const auto& keys = CurrentQueueLocked()->inputState->keys;
  std::copy(keys.begin(), keys.end(), state);
  return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  Lock lock(S().mutex);
  *pt = S().cursor;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  Lock lock(S().mutex);
  RawInput in;
  in.kind = RawInput::MouseMove;
  in.pt = POINT{x, y};
  DeliverRawInputLocked(in);
  return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) {
  Lock lock(S().mutex);
  return S().doubleClickMs;
}

BOOL WINAPI SetDoubleClickTime(UINT ms) {
  Lock lock(S().mutex);
  S().doubleClickMs = ms ? ms : 500;
  return TRUE;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

// LoadCursorA and LoadIconA live with the resources (platform/resources).

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  Lock lock(S().mutex);
  const HCURSOR old = S().currentCursor;
  S().currentCursor = cursor;
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  Lock lock(S().mutex);
  return S().currentCursor;
}

int WINAPI ShowCursor(BOOL show) {
  Lock lock(S().mutex);
  S().cursorShowCount += show ? 1 : -1;
  return S().cursorShowCount;
}

BOOL WINAPI ClipCursor(const RECT*) { return TRUE; }
BOOL WINAPI DestroyIcon(HICON) { return TRUE; }
BOOL WINAPI DestroyCursor(HCURSOR) { return TRUE; }
