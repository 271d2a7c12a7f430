// The drawn message box: a modal dialog with the icon, the text and the
// button set of its type, laid out around the text.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_internal.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/template_writer.h"

namespace plat::dialogs {
namespace {

constexpr int kMargin = 11;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTextIconGap = 12;
constexpr int kTextButtonsGap = 16;
constexpr int kMinTextWidth = 120;

struct ButtonDef {
  int id;
  const char* text;
};

std::vector<ButtonDef> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "中止"}, {IDRETRY, "再試行"}, {IDIGNORE, "無視"}};
    case MB_YESNOCANCEL: return {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}};
    case MB_YESNO: return {{IDYES, "はい"}, {IDNO, "いいえ"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "再試行"}, {IDCANCEL, "キャンセル"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "キャンセル"}, {IDTRYAGAIN, "再実行"}, {IDCONTINUE, "続行"}};
    default: return {{IDOK, "OK"}};
  }
}

struct Box {
  std::string text;
  UINT type = 0;
  std::vector<ButtonDef> buttons;
  RECT textRect{};
  bool hasCancel = false;
  // The thread's windows a task-modal box without an owner disabled.
  std::vector<HWND> disabled;
};

// Gives back what a task-modal box took, before the box goes away, so that
// the window under it is active again as the box closes.
void EnableDisabled(Box* box) {
  for (HWND w : box->disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  box->disabled.clear();
}

enum class Icon { None, Stop, Question, Exclamation, Information };

Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return Icon::Stop;
    case MB_ICONQUESTION: return Icon::Question;
    case MB_ICONEXCLAMATION: return Icon::Exclamation;
    case MB_ICONASTERISK: return Icon::Information;
    default: return Icon::None;
  }
}

// The four icons in the classic colours, drawn with GDI at (x, y).
void DrawBoxIcon(HDC dc, Icon icon, int x, int y) {
  if (icon == Icon::None) return;
  COLORREF fill = RGB(255, 0, 0), mark = RGB(255, 255, 255);
  const char* glyph = "×";
  switch (icon) {
    case Icon::Question: fill = RGB(0, 0, 255); glyph = "?"; break;
    case Icon::Information: fill = RGB(0, 0, 255); glyph = "i"; break;
    case Icon::Exclamation: fill = RGB(255, 255, 0); mark = RGB(0, 0, 0); glyph = "!"; break;
    default: break;
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (icon == Icon::Exclamation) {
    const POINT triangle[3] = {{x + kIconSize / 2, y + 1}, {x + kIconSize - 2, y + kIconSize - 3}, {x + 1, y + kIconSize - 3}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, x + 1, y + 1, x + kIconSize - 1, y + kIconSize - 1);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ ゴシック");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, mark);
  RECT r{x, y + (icon == Icon::Exclamation ? 4 : 0), x + kIconSize, y + kIconSize};
  DrawTextA(dc, glyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

HFONT DialogFont(HWND dialog) { return reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)); }

// Sizes the box around its text and buttons and centres it on the screen.
void Layout(HWND dialog, Box& box) {
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, DialogFont(dialog));
  const int maxText = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
  RECT text{0, 0, maxText, 0};
  DrawTextA(dc, box.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  int buttonWidth = kButtonWidth;
  for (const ButtonDef& b : box.buttons) {
    SIZE s{};
    GetTextExtentPoint32A(dc, b.text, int(std::string(b.text).size()), &s);
    buttonWidth = std::max<int>(buttonWidth, s.cx + 16);
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  const bool icon = IconOf(box.type) != Icon::None;
  const int textLeft = kMargin + (icon ? kIconSize + kTextIconGap : 0);
  const int textWidth = std::max<int>(text.right, kMinTextWidth);
  const int textHeight = std::max<int>(text.bottom, icon ? kIconSize : 0);
  const int textTop = kMargin + (icon && text.bottom < kIconSize ? (kIconSize - text.bottom) / 2 : 0);
  box.textRect = RECT{textLeft, textTop, textLeft + textWidth, textTop + text.bottom};
  const int n = int(box.buttons.size());
  const int rowWidth = n * buttonWidth + (n - 1) * kButtonGap;
  const int clientWidth = std::max(textLeft + textWidth + kMargin, rowWidth + 2 * kMargin);
  const int buttonsTop = kMargin + textHeight + kTextButtonsGap;
  const int clientHeight = buttonsTop + kButtonHeight + kMargin;
  int x = (clientWidth - rowWidth) / 2;
  for (const ButtonDef& b : box.buttons) {
    MoveWindow(GetDlgItem(dialog, b.id), x, buttonsTop, buttonWidth, kButtonHeight, FALSE);
    x += buttonWidth + kButtonGap;
  }
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongA(dialog, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(dialog, nullptr, std::max<int>(work.left, (work.left + work.right - w) / 2),
               std::max<int>(work.top, (work.top + work.bottom - h) / 2), w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Layout(dialog, *box);
      const size_t chosen = (box->type & MB_DEFMASK) >> 8;
      const ButtonDef& def = box->buttons[chosen < box->buttons.size() ? chosen : 0];
      SendMessageA(dialog, DM_SETDEFID, WPARAM(def.id), 0);
      SetDialogFocus(dialog, GetDlgItem(dialog, def.id));
      return FALSE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      DrawBoxIcon(dc, IconOf(box->type), kMargin, kMargin);
      HGDIOBJ old = SelectObject(dc, DialogFont(dialog));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      RECT r = box->textRect;
      DrawTextA(dc, box->text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // Escape and the close box: Cancel where there is one; a lone OK box
      // answers OK; other boxes wait for a button.
      if (id == IDCANCEL && !box->hasCancel) {
        if ((box->type & MB_TYPEMASK) != MB_OK) return TRUE;
        id = IDOK;
      }
      for (const ButtonDef& b : box->buttons)
        if (b.id == id) {
          EnableDisabled(box);
          EndDialog(dialog, id);
        }
      return TRUE;
    }
    default: return FALSE;
  }
}

// Top-level windows of the calling thread that a task-modal box disables.
std::vector<HWND> DisableThreadWindows() {
  std::vector<HWND> disabled;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM out) -> BOOL {
        if (IsWindowEnabled(w) && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  for (HWND w : disabled) EnableWindow(w, FALSE);
  return disabled;
}

}  // namespace

int ShowDrawnMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  Box box;
  box.text = text;
  box.type = type;
  box.buttons = ButtonsOf(type);
  for (const ButtonDef& b : box.buttons)
    if (b.id == IDCANCEL) box.hasCancel = true;
  // Boxes that must be answered by a button have no close box.
  const bool closeBox = box.hasCancel || (type & MB_TYPEMASK) == MB_OK;
  DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | (closeBox ? WS_SYSMENU : 0);
  TemplateWriter t(style, 0, 0, 100, 40, caption);
  t.SetFont(9, "ＭＳ Ｐゴシック");
  if (type & (MB_SYSTEMMODAL | MB_TOPMOST)) t.SetExStyle(WS_EX_TOPMOST);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    const DWORD defStyle = i == ((type & MB_DEFMASK) >> 8) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    t.AddItem("Button", box.buttons[i].text, box.buttons[i].id, WS_TABSTOP | WS_VISIBLE | (i == 0 ? WS_GROUP : 0) | defStyle,
              0, 0, 10, 10);
  }
  if ((type & MB_TASKMODAL) && !owner) box.disabled = DisableThreadWindows();
  const INT_PTR answer = DialogBoxIndirectParamA(nullptr, t.Get(), owner, BoxProc, reinterpret_cast<LPARAM>(&box));
  EnableDisabled(&box);  // a box that could not be made, or ended otherwise
  return answer < 0 ? 0 : int(answer);
}

}  // namespace plat::dialogs
