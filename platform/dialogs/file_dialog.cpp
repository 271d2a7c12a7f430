// The open and save dialogs, drawn by the layer: a folder list, a file name,
// the filter choice, an optional hook with its child dialog, the CDN_
// notifications and CDM_ messages; answered from a script in tests.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs/answer_script.h"
#include "platform/dialogs/dialog_hooks.h"
#include "platform/dialogs/dialog_internal.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/file_paths.h"
#include "platform/dialogs/template_writer.h"
#include "platform/kernel/codepage.h"
#include "platform/testing/dialog_testing.h"
#include "win/dlgs.h"
#include "platform/core/never_destroyed.h"

namespace plat::dialogs {

AnswerScript& TheScript() {
  static NeverDestroyed<AnswerScript> s;
  return s.get();
}

FileDialogCallLog& TheCalls() {
  static NeverDestroyed<FileDialogCallLog> c;
  return c.get();
}

namespace {

// Combo box and edit messages (values as documented).

constexpr int kUpButton = 0x04A0;
constexpr UINT kRunScript = WM_APP + 0x3E0;
// These kinds are stored as the item data of the list entries, so a file really named "[x]" is
// still told from a folder shown as "[x]".
constexpr LRESULT kParentEntry = 2;
constexpr LRESULT kFolderEntry = 1;
constexpr LRESULT kFileEntry = 0;

// Kept per thread and cleared at each start, so a plain cancel leaves 0, and CommDlgExtendedError
// must be asked on the thread that ran the dialog.
thread_local DWORD t_lastError = 0;

struct FilterPair {
  std::string description;
  std::string patterns;  // ';'-separated masks
};

// The texts "Text", "*.txt", "All", "*.*" and the closing empty text give two pairs; a null filter
// gives none.
std::vector<FilterPair> ReadFilter(const char* filter) {
  std::vector<FilterPair> pairs;
  if (!filter) return pairs;
  // Pairs of null-terminated texts, ended by an empty text.
  for (const char* p = filter; *p;) {
    FilterPair pair;
    pair.description = p;
    p += pair.description.size() + 1;
    pair.patterns = p;
    p += pair.patterns.size() + 1;
    pairs.push_back(pair);
    // A description without masks means that the closing null was just taken as the mask text, so
    // p now points past the list and must not be read.
    if (pair.patterns.empty()) break;
  }
  return pairs;
}

// State of one dialog run. It lives on RunFileDialog's stack, and the dialog reaches it through
// the pointer kept in DWLP_USER; ofn stays the caller's memory and is written to as the user
// chooses.
struct FileDialog {
  OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  bool useScript = false;
  std::vector<FilterPair> filters;
  std::string patterns = "*.*";
  std::string folder;
  std::string defExt;
  HWND dialog = nullptr;
  HWND child = nullptr;
  std::string chosen;
  // EndDialog only marks the dialog for closing and the running handler goes on, so this flag
  // tells RunScriptStep whether another step is due.
  bool ended = false;
};

void End(FileDialog& fd, INT_PTR code) {
  fd.ended = true;
  EndDialog(fd.dialog, code);
}

std::string Title(const FileDialog& fd) {
  if (fd.ofn->lpstrTitle && *fd.ofn->lpstrTitle) return fd.ofn->lpstrTitle;
  return fd.save ? "名前を付けて保存" : "ファイルを開く";
}

std::string ItemText(HWND dialog, int id) {
  char buffer[MAX_PATH * 2] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Sends a CDN_ notification to the hook's dialog; its answer (the result
// slot) is non-zero when it refuses.
LRESULT Notify(FileDialog& fd, UINT code) {
  if (!fd.child) return 0;
  OFNOTIFYA n{};
  n.hdr.hwndFrom = fd.dialog;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = fd.ofn;
  n.pszFile = fd.ofn->lpstrFile;
  // Sending waits for the answer, so the structure may live on the stack. pszFile is the caller's
  // own buffer, which holds the new path only once StoreResult has run.
  return SendMessageA(fd.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Rebuilds the list from folder and patterns, so both must be set before the call. The reset also
// drops the selection.
void FillList(FileDialog& fd) {
  HWND list = GetDlgItem(fd.dialog, lst1);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const FolderListing listing = ListFolder(fd.folder, fd.patterns);
  if (!IsRootFolder(fd.folder)) AddListEntry(list, "[..]", kParentEntry);
  for (const std::string& f : listing.folders) AddListEntry(list, "[" + f + "]", kFolderEntry);
  for (const std::string& f : listing.files) AddListEntry(list, f, kFileEntry);
  SetDlgItemTextA(fd.dialog, cmb2, fd.folder.c_str());
}

// The entry's plain name ("[name]" shows a folder).
std::string EntryName(HWND dialog, int index, LRESULT* kind) {
  HWND list = GetDlgItem(dialog, lst1);
  *kind = SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0);
  std::string text = ListEntryText(list, index);
  if (*kind != kFileEntry && text.size() >= 2) text = text.substr(1, text.size() - 2);
  return text;
}

// The hook is told last, so that it finds the new folder and its list already in place.
void ChangeFolder(FileDialog& fd, const std::string& folder) {
  fd.folder = folder;
  FillList(fd);
  Notify(fd, CDN_FOLDERCHANGE);
}

void OpenEntry(FileDialog& fd, int index) {
  LRESULT kind;
  const std::string name = EntryName(fd.dialog, index, &kind);
  if (kind == kParentEntry)
    ChangeFolder(fd, ParentFolder(fd.folder));
  else if (kind == kFolderEntry)
    ChangeFolder(fd, JoinPath(fd.folder, name));
}

int FindEntry(HWND dialog, const std::string& name) {
  const LRESULT count = SendMessageA(GetDlgItem(dialog, lst1), LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    LRESULT kind;
    if (EntryName(dialog, i, &kind) == name && kind == kFileEntry) return i;
  }
  return -1;
}

void SelectionChanged(FileDialog& fd) {
  const LRESULT at = SendMessageA(GetDlgItem(fd.dialog, lst1), LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  LRESULT kind;
  const std::string name = EntryName(fd.dialog, int(at), &kind);
  if (kind == kFileEntry) SetDlgItemTextA(fd.dialog, edt1, name.c_str());
  Notify(fd, CDN_SELCHANGE);
}

// The path that the dialog's name field names now, the default extension
// added to a name without one.
std::string TypedPath(const FileDialog& fd) {
  std::string name = ItemText(fd.dialog, edt1);
  if (name.empty()) return "";
  std::string path = IsAbsolutePath(name) ? name : JoinPath(fd.folder, name);
  // With the default extension "txt", "report" becomes "report.txt" and "report.doc" stays. An
  // existing folder's name is left alone, so that OK can still open it.
  if (!fd.defExt.empty() && ExtensionOffset(path) == path.size() && !IsFolder(path)) path += "." + fd.defExt;
  return path;
}

int Box(const FileDialog& fd, const std::string& text, UINT type) {
  return MessageBoxA(fd.dialog, text.c_str(), Title(fd).c_str(), type);
}

// Stores the chosen path into the caller's structure; false when the
// caller's buffer is too small.
bool StoreResult(FileDialog& fd, const std::string& path) {
  OPENFILENAMEA& o = *fd.ofn;
  // The size must include the closing null: a path of 13 bytes needs an nMaxFile of 14. A null
  // buffer fails with the same error, but no size is written.
  if (!o.lpstrFile || path.size() + 1 > o.nMaxFile) {
    t_lastError = FNERR_BUFFERTOOSMALL;
    if (o.lpstrFile && o.nMaxFile >= 2) {
      // The documented answer: the size needed, in the first two bytes.
      const WORD need = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(o.lpstrFile, &need, sizeof need);
    }
    return false;
  }
  std::memcpy(o.lpstrFile, path.c_str(), path.size() + 1);
  const size_t nameAt = NameOffset(path);
  o.nFileOffset = WORD(nameAt);
  const size_t ext = ExtensionOffset(path);
  // For "C:\work\a.txt" the name starts at 8 and the extension at 10, after the dot. Without an
  // extension the field points at the closing null.
  o.nFileExtension = WORD(ext < path.size() ? ext + 1 : path.size());
  if (o.lpstrFileTitle && o.nMaxFileTitle > 0) {
    const std::string title = path.substr(nameAt);
    const size_t n = std::min<size_t>(title.size(), o.nMaxFileTitle - 1);
    std::memcpy(o.lpstrFileTitle, title.data(), n);
    o.lpstrFileTitle[n] = 0;
  }
  if (!o.lpstrFilter) return true;
  const LRESULT type = SendMessageA(GetDlgItem(fd.dialog, cmb1), CB_GETCURSEL, 0, 0);
  // The box counts from 0 and nFilterIndex from 1; with no selection the caller's value stays.
  if (type >= 0) o.nFilterIndex = DWORD(type + 1);
  return true;
}

// A plain byte search will do, since the second byte of a CP932 character is never below 0x40 and
// so cannot be "*" (0x2A) or "?" (0x3F).
bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Whether a typed name could name a file: none of the characters the file
// system refuses (a drive's colon aside), and no wildcard before the last part.
bool IsValidName(const std::string& typed) {
  const size_t name = NameOffset(typed);
  for (size_t i = 0; i < typed.size(); ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    // Steps over both bytes of a double-byte character, because the second can equal a refused
    // one: "ポ" is 0x83 0x7C, and 0x7C is "|".
    if (IsCp932LeadByte(c) && i + 1 < typed.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || std::strchr("<>|\"", c)) return false;
    // "C:\a.txt" passes, while "ab:c" and "1:x" are refused.
    if (c == ':' && !(i == 1 && std::isalpha(static_cast<unsigned char>(typed[0])))) return false;
    // "C:\a\*.txt" passes as a mask; "C:\a*\b.txt" is refused.
    if ((c == '*' || c == '?') && i < name) return false;
  }
  return true;
}

// OK: checks the typed name the way the flags ask, lets the hook refuse,
// and ends the dialog with the file.
bool TryAccept(FileDialog& fd) {
  const std::string typed = ItemText(fd.dialog, edt1);
  if (typed.empty()) {
    const LRESULT at = SendMessageA(GetDlgItem(fd.dialog, lst1), LB_GETCURSEL, 0, 0);
    if (at >= 0) OpenEntry(fd, int(at));
    return false;
  }
  if (!IsValidName(typed)) {
    Box(fd, typed + "\nファイル名が正しくありません。", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (HasWildcard(typed)) {
    // A mask, not a file: the list shows what matches it, in the folder the
    // name goes into when it has one.
    const size_t nameAt = NameOffset(typed);
    if (nameAt > 0) {
      const std::string part = typed.substr(0, nameAt);
      const std::string folder = IsAbsolutePath(part) ? part : JoinPath(fd.folder, part);
      if (!IsFolder(folder)) {
        Box(fd, folder + "\nパスが存在しません。\nパスが正しいかどうか確認してください。", MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
      // Set before ChangeFolder, which fills the list from the new folder and the mask at once.
      // "sub\*.txt" typed in C:\work lists "*.txt" in its folder sub.
      fd.patterns = typed.substr(nameAt);
      ChangeFolder(fd, folder);
    } else {
      fd.patterns = typed;
      FillList(fd);
    }
    SetDlgItemTextA(fd.dialog, edt1, fd.patterns.c_str());
    return false;
  }
  std::string path = TypedPath(fd);
  const std::string asTyped = IsAbsolutePath(typed) ? typed : JoinPath(fd.folder, typed);
  if (IsFolder(asTyped)) {
    // Cleared before the hook is told, so that the folder's name is not taken for a file name when
    // the hook asks for the path.
    SetDlgItemTextA(fd.dialog, edt1, "");
    ChangeFolder(fd, asTyped);
    return false;
  }
  const DWORD flags = fd.ofn->Flags;
  const bool exists = FileExists(path);
  if (((flags & OFN_PATHMUSTEXIST) || (flags & OFN_FILEMUSTEXIST)) && !IsFolder(ParentFolder(path))) {
    Box(fd, path + "\nパスが存在しません。\nパスが正しいかどうか確認してください。", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Tested before OFN_FILEMUSTEXIST, so with both flags a missing file leads to a question and not
  // to a refusal. With neither flag a missing file passes.
  if (!fd.save && (flags & OFN_CREATEPROMPT) && !exists) {
    if (Box(fd, path + "\nこのファイルは存在しません。\nファイルを作成しますか?", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
  } else if (!fd.save && (flags & OFN_FILEMUSTEXIST) && !exists) {
    Box(fd, path + "\nファイルが見つかりません。\nファイル名を確認して再実行してください。", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (fd.save && exists && (flags & OFN_OVERWRITEPROMPT) &&
      Box(fd, path + " は既に存在します。\n上書きしますか?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return false;
  if (fd.save && !exists && !(flags & OFN_NOTESTFILECREATE) && !CanCreateFile(path)) {
    Box(fd, path + "\nこのファイルを作成できません。\nファイル名とフォルダーを確認してください。", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Must come before CDN_FILEOK, because the hook reads the path from the caller's buffer. A
  // failed store closes the dialog as cancelled, with the reason left in t_lastError.
  if (!StoreResult(fd, path)) {
    End(fd, IDCANCEL);
    return true;
  }
  if (Notify(fd, CDN_FILEOK)) return false;
  fd.chosen = path;
  End(fd, IDOK);
  return true;
}

// One scripted answer: the file is picked in the list when it is there, as
// a person would, otherwise typed; then OK.
void RunScriptStep(FileDialog& fd) {
  ScriptedAnswer answer;
  // An unattended run without a prepared answer also arrives here and is closed as a cancel.
  if (!TheScript().Next(&answer) || answer.cancel) {
    End(fd, IDCANCEL);
    return;
  }
  const std::string& p = answer.path;
  const bool inFolder = !IsAbsolutePath(p) || FoldersEqual(ParentFolder(p), fd.folder);
  const int entry = inFolder ? FindEntry(fd.dialog, p.substr(NameOffset(p))) : -1;
  if (entry >= 0) {
    SendMessageA(GetDlgItem(fd.dialog, lst1), LB_SETCURSEL, WPARAM(entry), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler is called by hand and the hook hears of
    // the pick.
    SelectionChanged(fd);
  }
  SetDlgItemTextA(fd.dialog, edt1, p.c_str());
  // OK as a person presses it: through the dialog's own procedure, which a
  // program may have subclassed to check the name first.
  SendMessageA(fd.dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(fd.dialog, IDOK)));
  // OK may only have opened a folder or been refused; the next step then takes the next answer,
  // and cancels when none is left. Posting lets this handler return first.
  if (!fd.ended) PostMessageA(fd.dialog, kRunScript, 0, 0);
}

// The result is the full size needed with the null, even when the text was cut: "a.txt" returns 6,
// and a buffer of 4 gets "a.t". A null buffer or size 0 only asks for the size.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (out && size > 0) {
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
  }
  return LRESULT(text.size() + 1);
}

// Places the hook's child dialog below the standard controls and sizes the
// dialog around both.
void LayOutChild(FileDialog& fd) {
  RECT client;
  GetClientRect(fd.dialog, &client);
  int width = client.right, height = client.bottom;
  if (fd.child) {
    RECT c;
    GetWindowRect(fd.child, &c);
    SetWindowPos(fd.child, nullptr, 0, height, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    width = std::max<int>(width, c.right - c.left);
    height += c.bottom - c.top;
  }
  RECT frame{0, 0, width, height};
  // Turns the client size into a window size: a client of 420 by 280 with a child of 300 by 80
  // asks for 420 by 360 plus the frame. The frame reaches into negative coordinates, so the size
  // is the difference of the edges.
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(fd.dialog, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongA(fd.dialog, GWL_EXSTYLE)));
  SetWindowPos(fd.dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The dialog grew without moving and may now reach beyond the screen; this message brings it
  // back into view.
  SendMessageA(fd.dialog, DM_REPOSITION, 0, 0);
}

INT_PTR CALLBACK PlainChildProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

void MakeChild(FileDialog& fd) {
  const OPENFILENAMEA& o = *fd.ofn;
  const bool hook = (o.Flags & OFN_ENABLEHOOK) && o.lpfnHook;
  const bool custom = (o.Flags & OFN_ENABLETEMPLATE) && o.lpTemplateName;
  if (!hook && !custom) return;
  DialogSpec spec;
  // A hook without a template, or a template that cannot be loaded, gets an empty child of size 0,
  // since the hook still needs a window to receive its notifications.
  if (!custom || !LoadDialogTemplate(o.hInstance, o.lpTemplateName, &spec)) {
    TemplateWriter empty(DS_CONTROL | DS_3DLOOK | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0);
    ParseDialogTemplate(empty.Get(), empty.Size(), &spec);
  }
  spec.style = (spec.style & ~DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD | DS_CONTROL;
  DLGPROC proc = hook ? reinterpret_cast<DLGPROC>(o.lpfnHook) : PlainChildProc;
  fd.child = CreateDialogFromSpec(o.hInstance, spec, fd.dialog, proc, reinterpret_cast<LPARAM>(fd.ofn), false,
                                  nullptr);
  if (fd.child) ShowWindow(fd.child, SW_SHOWNA);
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* fd = reinterpret_cast<FileDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // A dialog procedure's return value only says whether the message was handled, so the CDM_
  // results go through the DWLP_MSGRESULT slot.
  auto answer = [&](LRESULT r) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, r);
    return TRUE;
  };
  switch (msg) {
    case WM_INITDIALOG: {
      fd = reinterpret_cast<FileDialog*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      fd->dialog = dialog;
      HWND types = GetDlgItem(dialog, cmb1);
      for (const FilterPair& f : fd->filters)
        SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
      if (!fd->filters.empty()) {
        // nFilterIndex counts from 1, with 0 for no choice. Of three filters, 2 selects the
        // second, while 0 or 5 selects the first.
        size_t index = fd->ofn->nFilterIndex ? fd->ofn->nFilterIndex - 1 : 0;
        if (index >= fd->filters.size()) index = 0;
        SendMessageA(types, CB_SETCURSEL, index, 0);
        fd->patterns = fd->filters[index].patterns;
      }
      const std::string initial = fd->ofn->lpstrFile ? fd->ofn->lpstrFile : "";
      // A full path in the caller's buffer beats lpstrInitialDir when its folder exists, and then
      // only its name is shown.
      if (IsAbsolutePath(initial) && IsFolder(ParentFolder(initial))) {
        fd->folder = ParentFolder(initial);
        SetDlgItemTextA(dialog, edt1, initial.substr(NameOffset(initial)).c_str());
      } else {
        SetDlgItemTextA(dialog, edt1, initial.c_str());
      }
      FillList(*fd);
      // The child has to exist before the layout measures it, and both steps come before
      // CDN_INITDONE tells the hook that the dialog is ready.
      MakeChild(*fd);
      LayOutChild(*fd);
      Notify(*fd, CDN_INITDONE);
      if (fd->useScript) PostMessageA(dialog, kRunScript, 0, 0);
      SetDialogFocus(dialog, GetDlgItem(dialog, edt1));
      return FALSE;
    }
    case kRunScript: RunScriptStep(*fd); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (id == IDOK) {
        TryAccept(*fd);
      } else if (id == IDCANCEL) {
        End(*fd, IDCANCEL);
      } else if (id == kUpButton) {
        if (!IsRootFolder(fd->folder)) ChangeFolder(*fd, ParentFolder(fd->folder));
      } else if (id == lst1 && code == LBN_SELCHANGE) {
        SelectionChanged(*fd);
      } else if (id == lst1 && code == LBN_DBLCLK) {
        LRESULT kind;
        const LRESULT at = SendMessageA(GetDlgItem(dialog, lst1), LB_GETCURSEL, 0, 0);
        if (at >= 0) {
          EntryName(dialog, int(at), &kind);
          if (kind == kFileEntry)
            TryAccept(*fd);
          else
            OpenEntry(*fd, int(at));
        }
      } else if (id == cmb1 && code == CBN_SELCHANGE) {
        const LRESULT at = SendMessageA(GetDlgItem(dialog, cmb1), CB_GETCURSEL, 0, 0);
        if (at >= 0 && size_t(at) < fd->filters.size()) {
          fd->patterns = fd->filters[size_t(at)].patterns;
          // Written before the notification, so that the hook reads the new choice from lpOFN.
          fd->ofn->nFilterIndex = DWORD(at + 1);
          FillList(*fd);
          Notify(*fd, CDN_TYPECHANGE);
        }
      }
      return TRUE;
    }
    case CDM_GETSPEC: return answer(CopyOut(ItemText(dialog, edt1), wParam, lParam));
    case CDM_GETFILEPATH: {
      std::string path = TypedPath(*fd);
      // With no name typed, a selected file or folder gives the path; the parent entry or no
      // selection gives the open folder.
      if (path.empty()) {
        const LRESULT at = SendMessageA(GetDlgItem(dialog, lst1), LB_GETCURSEL, 0, 0);
        LRESULT kind = kFileEntry;
        const std::string name = at >= 0 ? EntryName(dialog, int(at), &kind) : "";
        path = name.empty() || kind == kParentEntry ? fd->folder : JoinPath(fd->folder, name);
      }
      return answer(CopyOut(path, wParam, lParam));
    }
    case CDM_GETFOLDERPATH: return answer(CopyOut(fd->folder, wParam, lParam));
    case CDM_SETCONTROLTEXT:
      SetDlgItemTextA(dialog, int(wParam), reinterpret_cast<const char*>(lParam));
      return answer(0);
    case CDM_HIDECONTROL:
      if (HWND c = GetDlgItem(dialog, int(wParam))) ShowWindow(c, SW_HIDE);
      return answer(0);
    case CDM_SETDEFEXT:
      // Copied, so the sender's text need not outlive the message. TypedPath uses it from then on,
      // and null turns the added extension off.
      fd->defExt = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return answer(0);
    default: return FALSE;
  }
}

// The class numbers are those of PredefinedClassName in decimal: #128 is 0x80, a button, and #133
// is 0x85, a combo box. The order of the items is the tab order, and each label stands just before
// its field so that its access key leads there.
void BuildTemplate(TemplateWriter& t, const FileDialog& fd) {
  const DWORD label = WS_VISIBLE | WS_CHILD;
  const DWORD hideReadOnly = fd.save || (fd.ofn->Flags & OFN_HIDEREADONLY);
  t.SetFont(9, "ＭＳ Ｐゴシック");
  t.AddItem("#130", "ファイルの場所(&I):", stc4, label, 6, 8, 62, 8);
  t.AddItem("#129", "", cmb2, label | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 70, 6, 160, 12);
  t.AddItem("#128", "上へ(&U)", kUpButton, label | WS_TABSTOP, 236, 5, 38, 14);
  t.AddItem("#131", "", lst1, label | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 6, 24,
            268, 96);
  t.AddItem("#130", "ファイル名(&N):", stc3, label, 6, 128, 62, 8);
  t.AddItem("#129", "", edt1, label | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 126, 146, 12);
  t.AddItem("#128", fd.save ? "保存(&S)" : "開く(&O)", IDOK, label | WS_TABSTOP | BS_DEFPUSHBUTTON, 222, 125, 52, 14);
  t.AddItem("#130", "ファイルの種類(&T):", stc2, label, 6, 146, 62, 8);
  t.AddItem("#133", "", cmb1, label | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 70, 144, 146, 80);
  t.AddItem("#128", "キャンセル", IDCANCEL, label | WS_TABSTOP, 222, 143, 52, 14);
  if (!hideReadOnly)
    t.AddItem("#128", "読み取り専用ファイルとして開く(&R)", chx1, label | WS_TABSTOP | BS_AUTOCHECKBOX, 70, 160, 146, 10);
}

// Must run before the dialog, while lpstrFile and nFilterIndex still hold the caller's input. The
// lock lets dialogs on several threads share the log.
void Record(const FileDialog& fd) {
  const OPENFILENAMEA& o = *fd.ofn;
  plat::testing::FileDialogCall call;
  call.save = fd.save;
  call.owner = o.hwndOwner;
  call.title = Title(fd);
  call.initialDir = o.lpstrInitialDir ? o.lpstrInitialDir : "";
  call.initialFile = o.lpstrFile ? o.lpstrFile : "";
  call.flags = o.Flags;
  call.filterIndex = o.nFilterIndex;
  call.defaultExtension = o.lpstrDefExt ? o.lpstrDefExt : "";
  for (const FilterPair& f : fd.filters) call.filter.push_back({f.description, f.patterns});
  FileDialogCallLog& log = TheCalls();
  std::lock_guard<std::mutex> hold(log.lock);
  log.calls.push_back(call);
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
  t_lastError = 0;
  if (!ofn) return FALSE;
  // Accepts the shorter structure that ends before pvReserved, so fields from there on must not be
  // read in this code.
  if (ofn->lStructSize < offsetof(OPENFILENAMEA, pvReserved)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  FileDialog fd;
  fd.ofn = ofn;
  fd.save = save;
  fd.filters = ReadFilter(ofn->lpstrFilter);
  fd.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  fd.folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : CurrentFolder();
  if (!IsFolder(fd.folder)) fd.folder = CurrentFolder();
  Record(fd);
  const bool scripted = TheScript().HasAnswer();
  // An unattended dialog without an answer takes the script path too, so that it cancels itself
  // and does not wait for a user who is not there.
  fd.useScript = scripted || !DialogsAreAttended();
  if (fd.useScript && !scripted)
    std::fprintf(stderr, "[%s] no answer: cancelled\n", plat::Cp932ToUtf8(Title(fd)).c_str());
  TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOFAILCREATE | DS_3DLOOK, 20, 20, 280, 176,
                   Title(fd));
  BuildTemplate(t, fd);
  const INT_PTR r = DialogBoxIndirectParamA(ofn->hInstance, t.Get(), ofn->hwndOwner, FileDialogProc,
                                            reinterpret_cast<LPARAM>(&fd));
  if (r == -1) {
    t_lastError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  if (r != IDOK || fd.chosen.empty()) return FALSE;
  // This moves the current folder of the whole process: relative paths elsewhere follow it, and
  // the next dialog without an initial folder opens there.
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(ParentFolder(fd.chosen).c_str());
  return TRUE;
}

}  // namespace
}  // namespace plat::dialogs


BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return plat::dialogs::RunFileDialog(ofn, false); }
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return plat::dialogs::RunFileDialog(ofn, true); }
DWORD WINAPI CommDlgExtendedError(void) { return plat::dialogs::t_lastError; }

// Returns 0 when the name was copied, -1 when there is none, and otherwise the size needed.
// "C:\work\a.txt" with a buffer of 5 returns 6 and leaves the buffer as it was.
short WINAPI GetFileTitleA(LPCSTR file, LPSTR title, WORD size) {
  if (!file) return -1;
  const std::string path = file;
  const std::string name = path.substr(plat::dialogs::NameOffset(path));
  if (name.empty()) return -1;
  if (!title || size < name.size() + 1) return short(name.size() + 1);
  std::memcpy(title, name.c_str(), name.size() + 1);
  return 0;
}
