// The "Button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.
#include <algorithm>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Runs every kind of button from one window procedure, with the data kept per window in this
// struct. Mouse and space-bar input goes through SetPushed for the pressed look and, when released
// while still pressed, through Click, which updates the check mark and then notifies the parent.
// Check changes go through BM_SETCHECK, so its limits on values hold for user clicks and program
// calls alike. Paint picks one of four painters by style; the check box and group box painters
// also record whether the parent gave a hollow brush, which Repaint needs for the next redraw.
struct ButtonState {
  HFONT font = nullptr;
  // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; BM_SETCHECK is the one place that
  // writes it and reduces other values first.
  int check = BST_UNCHECKED;
  // Changed only through SetPushed, so the notification and the repaint stay in step with it.
  bool pushed = false;
  bool focus = false;
  bool tracking = false;  // left button went down on us and is still held
  // Set by a fresh space press and cleared on release or focus loss; a space release without it
  // does not click.
  bool spaceDown = false;
  bool hollow = false;    // last paint had no background brush
  HANDLE image = nullptr;
};

constexpr int kBoxSize = 13;

// The button types are numbers packed into the low style bits, not separate flags, so they must be
// masked out and compared for equality.
DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }

bool IsCheckable(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
// A check box or radio button with BS_PUSHLIKE counts here too: it keeps its check state but is
// painted as a push button.
bool IsPushType(DWORD type, DWORD style) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_PUSHBOX ||
         (IsCheckable(type) && (style & BS_PUSHLIKE));
}

// The hollow flag is ignored for push types because PaintPush never updates it, so it could be
// left over from before a BM_SETSTYLE.
void Repaint(HWND hwnd, ButtonState* s) { Redraw(hwnd, s->hollow && !IsPushType(TypeOf(StyleOf(hwnd)), StyleOf(hwnd))); }

// The siblings that form the radio group of `hwnd`: from the nearest sibling
// at or before it with WS_GROUP to the next one with WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd) {
  std::vector<HWND> siblings;
  HWND parent = GetParent(hwnd);
  // Without a parent, or if the window is not found among the children, the group is the button
  // alone.
  if (!parent) return {hwnd};
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  auto self = std::find(siblings.begin(), siblings.end(), hwnd);
  if (self == siblings.end()) return {hwnd};
  auto first = self;
  while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  // Starts one past the button so that its own WS_GROUP does not end the group at once. With
  // siblings A (WS_GROUP), B, C, D (WS_GROUP), a call for C walks back to A and stops before D,
  // giving A, B, C.
  auto last = self + 1;
  while (last != siblings.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// The automatic types change their check state before BN_CLICKED goes out, so a parent that asks
// for BM_GETCHECK in its handler sees the new value. The other types only notify, and the parent
// sets the check itself.
void Click(HWND hwnd, ButtonState* s) {
  const DWORD style = StyleOf(hwnd);
  switch (TypeOf(style)) {
    case BS_AUTOCHECKBOX: SendMessageA(hwnd, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Cycles 0, 1, 2, 0: unchecked, checked, indeterminate, unchecked.
    case BS_AUTO3STATE: SendMessageA(hwnd, BM_SETCHECK, WPARAM((s->check + 1) % 3), 0); break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      for (HWND other : GroupOf(hwnd)) {
        if (other == hwnd) continue;
        char cls[16] = {};
        GetClassNameA(other, cls, sizeof cls);
        // The group may hold windows of other classes, whose low style bits mean something else,
        // so the class is tested before the type. A class name too long for the buffer is cut off
        // and still cannot equal "Button".
        if (lstrcmpiA(cls, "Button") == 0 && TypeOf(StyleOf(other)) == BS_AUTORADIOBUTTON)
          SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      break;
    default: break;
  }
  SendCommand(hwnd, BN_CLICKED);
}

UINT TextFormat(DWORD style, bool pushType) {
  UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  // BS_CENTER is BS_LEFT and BS_RIGHT combined, so this mask yields four cases: left, right, both
  // for centred, and neither, where the kind of button decides.
  switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= pushType ? DT_CENTER : DT_LEFT; break;
  }
  // BS_VCENTER likewise combines BS_TOP and BS_BOTTOM; both bits or neither end up vertically
  // centred.
  switch (style & BS_VCENTER) {
    case BS_TOP: f |= DT_TOP; break;
    case BS_BOTTOM: f |= DT_BOTTOM; break;
    default: f |= DT_VCENTER; break;
  }
  return f;
}

// Text of the button into `rect`, embossed grey when disabled; returns the rectangle the text took.
RECT DrawLabel(HDC dc, HWND hwnd, RECT rect, UINT format, bool enabled) {
  const std::string text = WindowText(hwnd);
  RECT calc = rect;
  // Only measures. The text is then placed by hand, because DT_VCENTER and DT_BOTTOM work for
  // single lines only, while a BS_MULTILINE label may wrap.
  DrawTextA(dc, text.c_str(), int(text.size()), &calc, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
  const int h = calc.bottom - calc.top, w = calc.right - calc.left;
  RECT placed = rect;
  // For a rectangle from 0 to 100 and text 40 wide, the text runs from 30 to 70.
  if (format & DT_CENTER) placed.left = rect.left + (rect.right - rect.left - w) / 2;
  else if (format & DT_RIGHT) placed.left = rect.right - w;
  placed.right = placed.left + w;
  if (format & DT_VCENTER) placed.top = rect.top + (rect.bottom - rect.top - h) / 2;
  else if (format & DT_BOTTOM) placed.top = rect.bottom - h;
  placed.bottom = placed.top + h;
  if (text.empty()) return placed;
  SetBkMode(dc, TRANSPARENT);
  // The rectangle is already in its final place, so the alignment flags are dropped to keep
  // DrawTextA from applying them again.
  const UINT drawFormat = (format & ~(DT_VCENTER | DT_BOTTOM | DT_CENTER | DT_RIGHT)) | DT_LEFT;
  RECT r = placed;
  r.right = std::max(r.right, r.left + w);
  if (!enabled) {
    // The light copy goes down first, one pixel right and below, and the grey text on top; in the
    // other order the highlight would cover the text.
    const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shadow = r;
    OffsetRect(&shadow, 1, 1);
    DrawTextA(dc, text.c_str(), int(text.size()), &shadow, drawFormat);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), int(text.size()), &r, drawFormat);
    SetTextColor(dc, old);
  } else {
    DrawTextA(dc, text.c_str(), int(text.size()), &r, drawFormat);
  }
  return placed;
}

void PaintPush(HWND hwnd, ButtonState* s, HDC dc, RECT rc, DWORD style, bool enabled) {
  // The returned brush is not used, since the face is painted in system colours.
  ParentColors(hwnd, dc, WM_CTLCOLORBTN);
  const bool isDefault = TypeOf(style) == BS_DEFPUSHBUTTON;
  // A checked push-like button looks down even when nobody is pressing it; an indeterminate one
  // does not.
  const bool down = s->pushed || (IsCheckable(TypeOf(style)) && s->check == BST_CHECKED);
  if (isDefault) {
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The default button's extra frame takes the outermost pixel, so everything after this is
    // drawn one pixel further in.
    InflateRect(&rc, -1, -1);
  }
  if (s->pushed) {
    // The classic pressed look: flat with a shadow line inside a dark frame.
    FrameRect(dc, &rc, GetSysColorBrush(isDefault ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME));
    RECT inner = rc;
    InflateRect(&inner, -1, -1);
    if (!isDefault) FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&inner, -1, -1);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    RECT frame = rc;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_CHECKED : 0));
  }
  RECT text = rc;
  InflateRect(&text, -4, -2);
  // The label moves with the face, one pixel right and down.
  if (down) OffsetRect(&text, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawLabel(dc, hwnd, text, TextFormat(style, true), enabled);
  if (s->focus) {
    RECT f = rc;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

void PaintCheck(HWND hwnd, ButtonState* s, HDC dc, RECT rc, DWORD style, bool enabled) {
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  s->hollow = IsHollowBrush(brush);
  FillBackground(dc, rc, brush);
  const bool leftText = style & BS_LEFTTEXT;
  // Centres the box: in a client area 20 high the top is (20 - 13) / 2 = 3 and the bottom 16.
  const int top = (rc.top + rc.bottom - kBoxSize) / 2;
  RECT box{leftText ? rc.right - kBoxSize : rc.left, top, 0, top + kBoxSize};
  box.right = box.left + kBoxSize;
  UINT state = IsRadio(TypeOf(style)) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (s->check == BST_CHECKED || s->check == BST_INDETERMINATE) state |= DFCS_CHECKED;
  if (s->pushed) state |= DFCS_PUSHED;
  // The indeterminate state is shown as a check mark in a greyed box, so it carries both the
  // checked and the inactive flag.
  if (!enabled || s->check == BST_INDETERMINATE) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
  RECT text = rc;
  if (leftText)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // DT_CENTER is removed so the text stays beside the box. Enabled is passed as true even for a
  // disabled button: the grey colour is already set, and the embossed look is for push buttons.
  const RECT placed = DrawLabel(dc, hwnd, text, TextFormat(style, false) & ~DT_CENTER, true);
  if (s->focus && !WindowText(hwnd).empty()) {
    RECT f{placed.left - 1, placed.top - 1, placed.right + 1, placed.bottom + 1};
    // The focus rectangle is one pixel larger than the text on each side and could otherwise leave
    // the client area.
    IntersectRect(&f, &f, &rc);
    DrawFocusRect(dc, &f);
  }
}

void PaintGroup(HWND hwnd, ButtonState* s, HDC dc, RECT rc, DWORD, bool enabled) {
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  s->hollow = IsHollowBrush(brush);
  const std::string text = WindowText(hwnd);
  const int lh = LineHeight(dc);
  RECT frame = rc;
  // The top line of the frame runs through the middle of the caption: with a line height of 16 it
  // starts 8 pixels down.
  frame.top += lh / 2;
  int textLeft = rc.left + 8, textRight = textLeft;
  // The four extra pixels leave two on either side of the caption; the text itself starts two
  // pixels in.
  if (!text.empty()) textRight = textLeft + TextWidth(dc, text.c_str(), int(text.size())) + 4;
  // The etched frame with a gap for the caption.
  const HRGN clip = CreateRectRgnIndirect(&rc);
  if (!text.empty()) {
    const HRGN gap = CreateRectRgn(textLeft, rc.top, textRight, rc.top + lh);
    CombineRgn(clip, clip, gap, RGN_DIFF);
    DeleteObject(gap);
  }
  // The clip region must be gone again before the caption is drawn, because the caption lies
  // exactly in the gap that was cut out.
  SaveDC(dc);
  ExtSelectClipRgn(dc, clip, RGN_AND);
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  RestoreDC(dc, -1);
  DeleteObject(clip);
  if (text.empty()) return;
  RECT tr{textLeft, rc.top, textRight, rc.top + lh};
  if (!s->hollow) FillRect(dc, &tr, brush);
  tr.left += 2;
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

void PaintOwnerDraw(HWND hwnd, ButtonState* s, HDC dc, RECT rc, bool enabled) {
  ParentColors(hwnd, dc, WM_CTLCOLORBTN);
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_BUTTON;
  di.CtlID = UINT(IdOf(hwnd));
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
  di.hwndItem = hwnd;
  di.hDC = dc;
  di.rcItem = rc;
  HWND parent = NotifyTarget(hwnd);
  // The structure lives on this stack frame, so the parent may use it only while it handles the
  // message.
  if (parent) SendMessageA(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
}

void Paint(HWND hwnd, ButtonState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const DWORD type = TypeOf(style);
  const bool enabled = IsWindowEnabled(hwnd);
  const RECT rc = paint.client();
  if (type == BS_OWNERDRAW)
    PaintOwnerDraw(hwnd, s, dc, rc, enabled);
  else if (type == BS_GROUPBOX)
    PaintGroup(hwnd, s, dc, rc, style, enabled);
  else if (IsPushType(type, style))
    PaintPush(hwnd, s, dc, rc, style, enabled);
  else
    PaintCheck(hwnd, s, dc, rc, style, enabled);
}

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
  // Mouse moves call this continuously, so an unchanged state must neither notify nor repaint.
  if (s->pushed == pushed) return;
  s->pushed = pushed;
  if (StyleOf(hwnd) & BS_NOTIFY) SendCommand(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
  Repaint(hwnd, s);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<ButtonState>(hwnd);
    SetMouseTransparent(hwnd, TypeOf(reinterpret_cast<CREATESTRUCTA*>(lParam)->style) == BS_GROUPBOX);
  }
  ButtonState* s = StateOf<ButtonState>(hwnd);
  // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when no state exists.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const DWORD style = StyleOf(hwnd);
  const DWORD type = TypeOf(style);
  switch (msg) {
    case WM_NCDESTROY:
      FreeState<ButtonState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Repaint(hwnd, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      Repaint(hwnd, s);
      return r;
    }
    case WM_ENABLE: Repaint(hwnd, s); return 0;
    // Reports the background as erased; the painters fill what they need, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_LBUTTONDBLCLK:
      // These types report a double click as such. For the rest the second click of a quick pair
      // falls through and counts as an ordinary press, so fast clicking loses none.
      if (type == BS_OWNERDRAW || type == BS_RADIOBUTTON || type == BS_USERBUTTON || (style & BS_NOTIFY)) {
        SendCommand(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // With the capture the release arrives here even when the mouse has left the button.
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(hwnd, s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking && GetCapture() == hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Dragging off the button lets it up and dragging back presses it again, so a release
        // outside does not click.
        SetPushed(hwnd, s, PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      const bool wasPushed = s->pushed;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler must
      // not take this for a lost capture. The pushed state was read earlier because SetPushed
      // resets it.
      s->tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      SetPushed(hwnd, s, false);
      if (wasPushed) Click(hwnd, s);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture in mid-press: the button comes up and no click is sent.
      if (s->tracking) {
        s->tracking = false;
        SetPushed(hwnd, s, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down, which filters out the auto-repeat of a held
      // space bar.
      if (wParam == VK_SPACE && type != BS_GROUPBOX && !(lParam & (LPARAM(1) << 30))) {
        s->spaceDown = true;
        SetPushed(hwnd, s, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = false;
        const bool wasPushed = s->pushed;
        SetPushed(hwnd, s, false);
        if (wasPushed) Click(hwnd, s);
      }
      return 0;
    case WM_SETFOCUS:
      s->focus = true;
      Repaint(hwnd, s);
      if (style & BS_NOTIFY) SendCommand(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      s->spaceDown = false;
      // While the mouse still holds the button, its own release or capture loss ends the press.
      if (s->pushed && !s->tracking) SetPushed(hwnd, s, false);
      Repaint(hwnd, s);
      if (style & BS_NOTIFY) SendCommand(hwnd, BN_KILLFOCUS);
      return 0;
    case BM_GETCHECK: return IsCheckable(type) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK: {
      if (!IsCheckable(type)) return 0;
      int v = int(wParam);
      if (v != BST_CHECKED && v != BST_INDETERMINATE) v = BST_UNCHECKED;
      // Two-state buttons have no indeterminate state and become checked instead.
      if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
      if (v != s->check) {
        s->check = v;
        Repaint(hwnd, s);
      }
      return 0;
    }
    case BM_GETSTATE:
      return (IsCheckable(type) ? s->check : 0) | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE:
      // Replaces the type bits alone; the other style bits, such as WS_GROUP or BS_NOTIFY, are
      // kept.
      SetWindowLongA(hwnd, GWL_STYLE, LONG((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      SetMouseTransparent(hwnd, (wParam & BS_TYPEMASK) == BS_GROUPBOX);
      if (lParam) Repaint(hwnd, s);
      return 0;
    case BM_CLICK:
      // Clicks directly, without the pressed look or a change of focus.
      if (IsWindowEnabled(hwnd) && type != BS_GROUPBOX) Click(hwnd, s);
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
      // The previous handle goes back to the caller; nothing here deletes it.
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      Repaint(hwnd, s);
      return reinterpret_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterButtonClass() { RegisterControlClass("Button", ButtonProc, CS_DBLCLKS); }

}  // namespace plat::controls
