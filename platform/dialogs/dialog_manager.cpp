// The dialog manager: dialog windows built from templates, dialog units,
// modal loops with disabled owners, EndDialog.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/layer_start.h"
#include "platform/dialogs/dialog_hooks.h"
#include "platform/dialogs/dialog_internal.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/testing/dialog_testing.h"
#include "platform/user/user_internal.h"
#include "platform/core/never_destroyed.h"

namespace plat::dialogs {
namespace {

// Builds dialog windows from parsed templates and runs the modal ones until they end.
// CreateDialogFromSpec makes the window, its DialogState entry in a locked table and the controls,
// then sends WM_INITDIALOG; for modal dialogs RunModal disables the top-level owner before that,
// and RunModalLoop pumps messages after it. EndDialog marks the entry as ended and hides the
// window, and the loop then notices the mark, collects the result and destroys the window. Owners
// are enabled outside the table lock, because message handlers may come back to the table.
constexpr const char* kDialogClass = "#32770";
constexpr int kDialogUnitsX = 4;  // a base unit is 4 horizontal, 8 vertical dialog units
constexpr int kDialogUnitsY = 8;
constexpr int kPointsPerInch = 72;
constexpr const char* kAverageWidthSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct Table {
  std::mutex lock;
  std::unordered_map<HWND, DialogState> dialogs;
};

Table& Dialogs() {
  static NeverDestroyed<Table> table;
  return table.get();
}

void RegisterDialogWindowClass() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProcA;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kDialogClass;
  plat::user::RegisterSystemClass(wc);
}

// Base units of a font: the average width of the letters (rounded as the
// platform does) and the character height.
SIZE BaseUnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE extent{};
  GetTextExtentPoint32A(dc, kAverageWidthSample, int(std::strlen(kAverageWidthSample)), &extent);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The sample has 52 letters, so dividing by 26 gives twice the average width, and adding 1
  // before halving rounds it: an extent of 365 gives 14, then 15 / 2 = 7.
  SIZE units{(extent.cx / 26 + 1) / 2, tm.tmHeight};
  // Units of zero would shrink every control to nothing, so a font without usable measures counts
  // as 8 by 16.
  if (units.cx <= 0) units.cx = 8;
  if (units.cy <= 0) units.cy = 16;
  return units;
}

HFONT CreateTemplateFont(const DialogSpec& spec) {
  // A negative height asks for the character height without internal leading; 9 points give
  // MulDiv(9, 96, 72) = 12, passed as -12.
  const int height = -MulDiv(spec.pointSize, 96, kPointsPerInch);
  const int weight = spec.weight ? spec.weight : FW_NORMAL;
  return CreateFontA(height, 0, 0, 0, weight, spec.italic ? TRUE : FALSE, FALSE, FALSE,
                     spec.charset ? spec.charset : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, spec.faceName.c_str());
}

RECT ToPixels(short x, short y, short cx, short cy, SIZE base) {
  const int left = MulDiv(x, base.cx, kDialogUnitsX);
  const int top = MulDiv(y, base.cy, kDialogUnitsY);
  // Width and height are scaled on their own and then added, so a control's size does not change
  // with the rounding of its position.
  return RECT{left, top, left + MulDiv(cx, base.cx, kDialogUnitsX), top + MulDiv(cy, base.cy, kDialogUnitsY)};
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Moves a top-level window rectangle inside the work area where it fits.
void KeepInWorkArea(RECT& r) {
  const RECT work = WorkArea();
  const int w = r.right - r.left, h = r.bottom - r.top;
  int x = r.left, y = r.top;
  if (x + w > work.right) x = work.right - w;
  if (y + h > work.bottom) y = work.bottom - h;
  // The left and top limits come last and win: a window larger than the work area keeps its upper
  // left corner in view and runs over the other edges.
  x = std::max<int>(x, work.left);
  y = std::max<int>(y, work.top);
  r = RECT{x, y, x + w, y + h};
}

bool IsDefaultPushButtonItem(const DialogItemSpec& item) {
  return strcasecmp(item.className.c_str(), "Button") == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void EnableOwnerAgain(HWND dialog) {
  HWND owner = nullptr;
  // The owner is taken out of the state under the lock and enabled after it, because EnableWindow
  // sends messages whose handlers may need the table. Clearing the field makes a second call do
  // nothing.
  ChangeDialogState(dialog, [&](DialogState& st) {
    owner = st.disabledOwner;
    st.disabledOwner = nullptr;
  });
  if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
}

}  // namespace

bool GetDialogState(HWND dialog, DialogState* out) {
  Table& t = Dialogs();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.dialogs.find(dialog);
  if (it == t.dialogs.end()) return false;
  if (out) *out = it->second;
  return true;
}

bool ChangeDialogState(HWND dialog, const std::function<void(DialogState&)>& change) {
  Table& t = Dialogs();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.dialogs.find(dialog);
  if (it == t.dialogs.end()) return false;
  // Runs with the table locked, and the mutex is not recursive: the callback must only touch the
  // state and must not call anything that reads the table or sends messages.
  change(it->second);
  return true;
}

void ForgetDialog(HWND dialog) {
  DialogState st;
  {
    Table& t = Dialogs();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.dialogs.find(dialog);
    if (it == t.dialogs.end()) return;
    // The entry is copied and erased first, so that the window call and the font deletion below
    // run without the lock, and a repeated call finds nothing to free.
    st = it->second;
    t.dialogs.erase(it);
  }
  // Gives the owner back when the dialog goes away before EnableOwnerAgain has run for it.
  if (st.disabledOwner && IsWindow(st.disabledOwner)) EnableWindow(st.disabledOwner, TRUE);
  if (st.ownsFont && st.font) DeleteObject(st.font);
}

// Returns null when the window or a required control cannot be made, or when the dialog is
// destroyed while it is being built. The caller has already disabled disabledOwner; here it is
// only recorded, so that ending the dialog can enable it again.
HWND CreateDialogFromSpec(HINSTANCE instance, const DialogSpec& spec, HWND owner, DLGPROC proc, LPARAM param,
                          bool modal, HWND disabledOwner) {
  plat::user::EnsureSystemClasses();
  DialogState state;
  state.modal = modal;
  state.disabledOwner = disabledOwner;
  if (spec.hasFont) {
    state.font = CreateTemplateFont(spec);
    state.ownsFont = state.font != nullptr;
  }
  const LONG systemUnits = GetDialogBaseUnits();
  // Without a font of its own the dialog is measured in the system font's units; the chosen pair
  // is stored for MapDialogRect.
  const SIZE base = state.font ? BaseUnitsOf(state.font) : SIZE{LOWORD(systemUnits), HIWORD(systemUnits)};
  state.baseX = base.cx;
  state.baseY = base.cy;

  DWORD style = spec.style;
  DWORD exStyle = spec.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    style &= ~DWORD(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  const bool child = style & WS_CHILD;
  RECT client = ToPixels(0, 0, spec.cx, spec.cy, base);
  RECT frame = client;
  // The template gives the size of the client area. The frame grows outward from it, so frame.left
  // and frame.top usually become negative.
  if (!child) AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Starting from the frame's offset puts the client area, not the border, at the template's
  // position: with frame.left at -3 and x at 0 the window starts at -3.
  POINT pos{frame.left, frame.top};
  if (!child && (style & (DS_CENTER | DS_CENTERMOUSE))) {
    POINT centre{};
    if (style & DS_CENTERMOUSE) {
      GetCursorPos(&centre);
    } else {
      const RECT work = WorkArea();
      centre = POINT{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
    }
    pos = POINT{centre.x - width / 2, centre.y - height / 2};
  } else {
    const RECT at = ToPixels(spec.x, spec.y, 0, 0, base);
    pos.x += at.left;
    pos.y += at.top;
    // Template positions count from the owner's client area unless DS_ABSALIGN makes them screen
    // positions; a child's stay relative to its parent.
    if (!child && owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &pos);
  }
  if (!child) {
    RECT r{pos.x, pos.y, pos.x + width, pos.y + height};
    KeepInWorkArea(r);
    pos = POINT{r.left, r.top};
  }

  const char* className = kDialogClass;
  if (spec.windowClass.ordinal) className = MAKEINTRESOURCEA(spec.windowClass.ordinal);
  else if (!spec.windowClass.name.empty()) className = spec.windowClass.name.c_str();
  // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has been answered.
  HWND dialog = CreateWindowExA(exStyle, className, spec.caption.c_str(), style & ~DWORD(WS_VISIBLE), pos.x, pos.y,
                                width, height, owner, nullptr, instance, reinterpret_cast<LPVOID>(param));
  if (!dialog) {
    if (state.ownsFont) DeleteObject(state.font);
    return nullptr;
  }
  {
    Table& t = Dialogs();
    std::lock_guard<std::mutex> hold(t.lock);
    // The entry needs the window handle, so messages sent during CreateWindowExA above find no
    // state for the dialog.
    t.dialogs[dialog] = state;
  }
  // Set only after creation, so the dialog procedure does not see the creation messages. It has to
  // be in place before WM_SETFONT and WM_INITDIALOG.
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (state.font) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), 0);

  int defId = 0;
  for (const DialogItemSpec& item : spec.items) {
    const RECT r = ToPixels(item.x, item.y, item.cx, item.cy, base);
    // A numbered text names a picture for icon and bitmap statics.
    const std::string numbered = item.title.ordinal ? "#" + std::to_string(item.title.ordinal) : std::string();
    const char* title = item.title.ordinal ? (lstrcmpiA(item.className.c_str(), "Static") == 0 ? numbered.c_str() : "")
                                           : item.title.name.c_str();
    LPVOID data = item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data());
    // The three-dimensional look of dialog templates: a bordered list box
    // is drawn sunken.
    DWORD itemStyle = item.style, itemExStyle = item.exStyle;
    if ((itemStyle & WS_BORDER) && lstrcmpiA(item.className.c_str(), "ListBox") == 0) {
      itemStyle &= ~DWORD(WS_BORDER);
      itemExStyle |= WS_EX_CLIENTEDGE;
    }
    // WS_EX_NOPARENTNOTIFY spares the dialog procedure a WM_PARENTNOTIFY for each control, which
    // would arrive before WM_INITDIALOG.
    HWND control = CreateWindowExA(itemExStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), title,
                                   itemStyle | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, data);
    // Creating a control sends messages, and a handler may have destroyed the dialog meanwhile.
    if (!IsWindow(dialog)) return nullptr;
    if (!control) {
      // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise one failure
      // takes the whole dialog down.
      if (spec.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    if (state.font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), 0);
    // The first default button in template order sets the id. A control's own answer counts too,
    // so a class other than Button can supply it.
    if (!defId && (IsDefaultPushButtonItem(item) || (DialogCode(control) & DLGC_DEFPUSHBUTTON))) defId = item.id;
  }
  // Stored before WM_INITDIALOG, so that a default id the procedure sets there is not overwritten.
  ChangeDialogState(dialog, [&](DialogState& st) { st.defId = defId; });

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // The procedure returns nonzero to have the focus put on the control passed in wParam, and zero
  // when it has placed the focus itself.
  const LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  // The procedure may have destroyed or moved the control during WM_INITDIALOG, so it is checked
  // again before it gets the focus.
  if (setFocus && first && IsChild(dialog, first)) SetDialogFocus(dialog, first);
  if (!modal && (spec.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

namespace {

// The modal dialogs whose loops run on this thread, innermost last.
thread_local std::vector<HWND> t_modalLoops;

// Counts a loop in or out of the one it runs inside.
void CountInnerLoop(int step) {
  // The last entry is taken as the enclosing dialog, so a loop must count itself in before it is
  // pushed and count itself out after it is popped.
  if (!t_modalLoops.empty()) ChangeDialogState(t_modalLoops.back(), [&](DialogState& st) { st.innerLoops += step; });
}

}  // namespace

// Takes the dialog over: it is destroyed before this returns. The result is the one given to
// EndDialog, -1 when the dialog has no state at the start, or 0 when the state vanished during the
// loop.
INT_PTR RunModalLoop(HWND dialog) {
  DialogState st;
  if (!GetDialogState(dialog, &st)) return -1;
  CountInnerLoop(+1);
  t_modalLoops.push_back(dialog);
  // A procedure may call EndDialog inside WM_INITDIALOG; such a dialog is never shown here, the
  // loop below does not run, and its result is still returned.
  if (!st.ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetActiveWindow(dialog);
  }
  MSG msg{};
  // The state is read afresh before each message, so both EndDialog and the loss of the entry stop
  // the loop.
  while (GetDialogState(dialog, &st) && !st.ended) {
    // No window filter: the thread's other windows, the disabled owner among them, go on being
    // painted and served while the dialog is up.
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program is ending: the dialog ends and the outer loop sees the quit.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (got == -1) continue;
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  t_modalLoops.pop_back();
  CountInnerLoop(-1);
  // Must be read before DestroyWindow, since the result lives in the dialog's state.
  const INT_PTR result = GetDialogState(dialog, &st) ? st.result : 0;
  // Enabled before the dialog is destroyed, so that the owner can be activated next. After an
  // EndDialog that had no inner loop running this finds nothing left to do.
  EnableOwnerAgain(dialog);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace plat::dialogs

using namespace plat::dialogs;

namespace {

HWND DisableOwnerFor(HWND owner) {
  // An owner that is already disabled yields null, so this dialog will not enable it on closing;
  // whoever disabled it first keeps that duty.
  if (!owner || !IsWindowEnabled(owner)) return nullptr;
  EnableWindow(owner, FALSE);
  return owner;
}

HWND TopLevelOwner(HWND owner) {
  if (!owner || !IsWindow(owner)) return nullptr;
  // A control may be passed as the owner; its top-level window is the one to disable, or the rest
  // of that window would still take input.
  HWND top = GetAncestor(owner, GA_ROOT);
  return top ? top : owner;
}

bool LoadTestTemplate(LPCSTR name, DialogSpec* spec) {
  if (!IS_INTRESOURCE(name)) return false;
  TestTemplates& t = Templates();
  // Held through the parsing as well, because the parser reads the bytes stored in the map.
  std::lock_guard<std::mutex> hold(t.lock);
  // The name is no string here but a small id carried in the pointer value, as MAKEINTRESOURCE
  // makes it.
  auto it = t.byId.find(int(reinterpret_cast<uintptr_t>(name)));
  return it != t.byId.end() && ParseDialogTemplate(it->second.data(), it->second.size(), spec);
}

}  // namespace

// A template from the program's resources; its size bounds the reader.
bool plat::dialogs::LoadDialogTemplate(HINSTANCE instance, LPCSTR name, DialogSpec* spec) {
  if (LoadTestTemplate(name, spec)) return true;
  HRSRC found = FindResourceA(reinterpret_cast<HMODULE>(instance), name, RT_DIALOG);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(reinterpret_cast<HMODULE>(instance), found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(reinterpret_cast<HMODULE>(instance), found);
  return data && size && ParseDialogTemplate(data, size, spec);
}

namespace {

INT_PTR RunModal(HINSTANCE instance, const DialogSpec& spec, HWND owner, DLGPROC proc, LPARAM param) {
  HWND top = TopLevelOwner(owner);
  HWND disabled = DisableOwnerFor(top);
  HWND dialog = CreateDialogFromSpec(instance, spec, top, proc, param, true, disabled);
  if (!dialog) {
    // No loop will run to give the owner back, so it is done here; otherwise the program's window
    // would stay dead to input.
    if (disabled && IsWindow(disabled)) EnableWindow(disabled, TRUE);
    return -1;
  }
  return RunModalLoop(dialog);
}

}  // namespace


HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                       LPARAM param) {
  DialogSpec spec;
  // The caller's pointer comes without a length, so 0 is passed where LoadDialogTemplate passes
  // the resource's size.
  if (!ParseDialogTemplate(dialogTemplate, 0, &spec)) return nullptr;
  return CreateDialogFromSpec(instance, spec, owner, proc, param, false, nullptr);
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  DialogSpec spec;
  if (!LoadDialogTemplate(instance, templateName, &spec)) return nullptr;
  return CreateDialogFromSpec(instance, spec, owner, proc, param, false, nullptr);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                       LPARAM param) {
  DialogSpec spec;
  if (!ParseDialogTemplate(dialogTemplate, 0, &spec)) return -1;
  return RunModal(instance, spec, owner, proc, param);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  DialogSpec spec;
  if (!LoadDialogTemplate(instance, templateName, &spec)) return -1;
  return RunModal(instance, spec, owner, proc, param);
}

// Does not destroy the dialog: for a modal one that is left to RunModalLoop, which may be further
// up the call stack. Returns FALSE for a window without dialog state.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  bool modal = false;
  bool nested = false;
  if (!ChangeDialogState(dialog, [&](DialogState& st) {
        st.result = result;
        st.ended = true;
        modal = st.modal;
        nested = st.innerLoops > 0;
      }))
    return FALSE;
  if (!modal) return TRUE;
  // The owner comes back before the dialog hides, so that it is the window
  // activated next; but while a dialog this one opened still runs its loop,
  // this loop cannot end yet, and the owner stays disabled until it does.
  if (!nested) EnableOwnerAgain(dialog);
  ShowWindow(dialog, SW_HIDE);
  // Wakes the loop: GetMessageA may be waiting with an empty queue, and the ended mark is looked
  // at only between messages.
  PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  // Measured once, on the first call, and kept for the rest of the run.
  static const SIZE units = BaseUnitsOf(nullptr);
  return LONG(MAKELONG(WORD(units.cx), WORD(units.cy)));
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  DialogState st;
  if (!rect || !GetDialogState(dialog, &st)) return FALSE;
  // The dialog's own units, so the same rectangle differs between fonts: with a base of 6 by 13, x
  // = 50 becomes 75 and y = 14 becomes 23.
  const SIZE base{st.baseX, st.baseY};
  rect->left = MulDiv(rect->left, base.cx, kDialogUnitsX);
  rect->right = MulDiv(rect->right, base.cx, kDialogUnitsX);
  rect->top = MulDiv(rect->top, base.cy, kDialogUnitsY);
  rect->bottom = MulDiv(rect->bottom, base.cy, kDialogUnitsY);
  return TRUE;
}

plat::dialogs::TestTemplates& plat::dialogs::Templates() {
  static NeverDestroyed<TestTemplates> t;
  return t.get();
}

// Called once as the layer starts (platform/core/layer_start.cpp).
void plat::dialogs::RegisterDialogClass() { RegisterDialogWindowClass(); }
