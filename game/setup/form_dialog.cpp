/*
 * Builds a modal form in code: OnInitDialog sizes the window from the number of text lines, then
 * creates the heading, the lines and the buttons as child controls at computed places. The public
 * members lines, okText and cancelText are read at that moment, so they have to be filled before
 * the dialog is run. User actions reach OnMessage or OnCommand, which finish through End with 1
 * for OK and 0 for the ways of backing out.
 */
#include "game/controls/picture_window_support.h"
#include "game/setup/form_dialog.h"

#include <algorithm>
#include <cstring>

#include "classlib/app.h"
#include "game/state/game.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr int kHeadingFont = 4;    // 14 pixels
constexpr int kMargin = 12;
constexpr int kButtonWidth = 96, kButtonHeight = 24;

}  // namespace

// Null text gives no lines. Blank lines inside the text are kept, but a final line feed adds none:
// "a\r\n\nb\n" becomes "a", "" and "b". Comparing single bytes is enough because a Shift-JIS trail
// byte is never below 0x40.
std::vector<std::string> SplitTextLines(const char* text, size_t size) {
  std::vector<std::string> out;
  if (!text) return out;
  const size_t length = strnlen(text, size);
  std::string line;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(line);
      line.clear();
      continue;
    }
    line += c;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

NRXCFormDialog::NRXCFormDialog(int templateId, ktCWindow* parentWindow, std::string heading)
    : ktCModalDialog(templateId, parentWindow, nullptr), heading_(std::move(heading)) {}

// The sum follows the layout in OnInitDialog, so a change to one needs the other. Three lines give
// 12 + 20 + 8 + 54 + 12 + 24 + 12 = 142 pixels; from 20 lines on it stays at 448.
int NRXCFormDialog::ClientHeight() const {
  const int shown = std::min<int>(static_cast<int>(lines.size()), kMaxLines);
  return kMargin + 20 + 8 + shown * kLineHeight + 12 + kButtonHeight + kMargin;
}

int NRXCFormDialog::OnInitDialog() {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE));
  const int height = ClientHeight();
  RECT frame{0, 0, kClientWidth, height};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // Centred over the parent's client area.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  POINT origin{0, 0};
  if (parent && parent->GetHandle()) {
    GetClientRect(parent->GetHandle(), &area);
    ClientToScreen(parent->GetHandle(), &origin);
  }
  MoveInWorkArea(origin.x + (area.right - area.left - w) / 2, origin.y + (area.bottom - area.top - h) / 2, w, h, 1, 1);
  // Also the name of a caption-less form.
  SetWindowTextA(handle, heading_.c_str());

  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  HFONT font = game ? game->GetFont(kInterfaceFont) : nullptr;
  HFONT headingFont = game ? game->GetFont(kHeadingFont) : nullptr;
  MakeDialogControl(handle, "Static", heading_.c_str(), SS_LEFT, kMargin, kMargin, kClientWidth - 2 * kMargin, 20, kHeadingId,
              headingFont);
  const int shown = std::min<int>(static_cast<int>(lines.size()), kMaxLines);
  // SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
  for (int i = 0; i < shown; ++i)
    MakeDialogControl(handle, "Static", lines[static_cast<size_t>(i)].c_str(), SS_LEFT | SS_NOPREFIX, kMargin + 8,
                kMargin + 28 + i * kLineHeight, kClientWidth - 2 * kMargin - 8, kLineHeight, kFirstLineId + i, font);
  // OK first, so that it has the focus; Cancel to its right.
  const int y = height - kMargin - kButtonHeight;
  // With both buttons Cancel is at x 372 and OK at 268; without Cancel, OK moves to 372.
  const int right = kClientWidth - kMargin - kButtonWidth;
  const int okX = cancelText.empty() ? right : right - kButtonWidth - 8;
  MakeDialogControl(handle, "Button", okText.c_str(), BS_DEFPUSHBUTTON | WS_TABSTOP, okX, y, kButtonWidth, kButtonHeight, IDOK,
              font);
  if (!cancelText.empty())
    MakeDialogControl(handle, "Button", cancelText.c_str(), BS_PUSHBUTTON | WS_TABSTOP, right, y, kButtonWidth,
                kButtonHeight, IDCANCEL, font);
  SetFocus(GetDlgItem(handle, IDOK));
  return 1;
}

void NRXCFormDialog::End(int value) {
  result = value;
  Destroy();
}

int NRXCFormDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE:
    case WM_RBUTTONUP:
      End(0);
      return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default:
      return 0;
  }
}

// Accept runs while the controls still exist, so an override can read them; it returns nothing and
// cannot keep the dialog open. Escape arrives as IDCANCEL even when the form has no Cancel button.
int NRXCFormDialog::OnCommand(ktCMessage*, int id, int) {
  switch (id) {
    case IDOK:
      Accept();
      End(1);
      return 1;
    case IDCANCEL:
      End(0);
      return 1;
    default:
      return 0;
  }
}
