// The folder browser: a list of folders to walk, its title and status
// lines, the program's callback, and item lists that carry a folder path.
#include <cstring>
#include <string>

#include "platform/dialogs/answer_script.h"
#include "platform/dialogs/dialog_internal.h"
#include "platform/dialogs/file_paths.h"
#include "platform/dialogs/template_writer.h"
#include "platform/kernel/codepage.h"
#include "platform/testing/dialog_testing.h"
#include "platform/core/never_destroyed.h"

namespace plat::dialogs {
namespace {

constexpr int kTreeId = 0x3741;
constexpr int kTitleId = 0x3742;
constexpr int kStatusId = 0x3743;
constexpr UINT kRunScript = WM_APP + 0x3E1;
constexpr char kListMagic[4] = {'W', 'G', 'P', 'F'};

AnswerScript& TheScript() {
  static NeverDestroyed<AnswerScript> s;
  return s.get();
}

// One item holding the magic and the path, then the ending zero.
LPITEMIDLIST MakeList(const std::string& path) {
  const size_t itemSize = sizeof(USHORT) + sizeof kListMagic + path.size() + 1;
  auto* bytes = static_cast<uint8_t*>(CoTaskMemAlloc(itemSize + sizeof(USHORT)));
  if (!bytes) return nullptr;
  const USHORT cb = USHORT(itemSize);
  std::memcpy(bytes, &cb, sizeof cb);
  std::memcpy(bytes + sizeof cb, kListMagic, sizeof kListMagic);
  std::memcpy(bytes + sizeof cb + sizeof kListMagic, path.c_str(), path.size() + 1);
  std::memset(bytes + itemSize, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

bool PathOfList(LPCITEMIDLIST list, std::string* out) {
  if (!list) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(list);
  USHORT cb;
  std::memcpy(&cb, bytes, sizeof cb);
  if (cb < sizeof cb + sizeof kListMagic + 1 || std::memcmp(bytes + sizeof cb, kListMagic, sizeof kListMagic) != 0)
    return false;
  const char* text = reinterpret_cast<const char*>(bytes + sizeof cb + sizeof kListMagic);
  *out = std::string(text, strnlen(text, cb - sizeof cb - sizeof kListMagic));
  return true;
}

struct Browser {
  BROWSEINFOA* info = nullptr;
  std::string folder;     // the folder whose sub-folders are listed
  std::string selection;  // the folder OK would choose
  bool useScript = false;
  HWND dialog = nullptr;
};

void CallBack(Browser& b, UINT msg, LPARAM lParam) {
  if (b.info->lpfn) b.info->lpfn(b.dialog, msg, lParam, b.info->lParam);
}

void SelectionChanged(Browser& b, const std::string& selection) {
  b.selection = selection;
  LPITEMIDLIST list = MakeList(selection);
  CallBack(b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
  CoTaskMemFree(list);
}

void Fill(Browser& b) {
  HWND list = GetDlgItem(b.dialog, kTreeId);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (!IsRootFolder(b.folder)) AddListEntry(list, "[..]", 1);
  for (const std::string& f : ListFolder(b.folder, "").folders) AddListEntry(list, f, 0);
}

void Enter(Browser& b, const std::string& folder) {
  b.folder = folder;
  Fill(b);
  SelectionChanged(b, folder);
}

std::string EntryAt(Browser& b, int index, bool* parent) {
  HWND list = GetDlgItem(b.dialog, kTreeId);
  *parent = SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0) == 1;
  return *parent ? ParentFolder(b.folder) : JoinPath(b.folder, ListEntryText(list, index));
}

INT_PTR CALLBACK BrowserProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* b = reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      b = reinterpret_cast<Browser*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      b->dialog = dialog;
      Fill(*b);
      b->selection = b->folder;
      CallBack(*b, BFFM_INITIALIZED, 0);
      if (b->useScript) PostMessageA(dialog, kRunScript, 0, 0);
      return TRUE;
    case kRunScript: {
      ScriptedAnswer a;
      if (!TheScript().Next(&a) || a.cancel || !IsFolder(a.path)) {
        EndDialog(dialog, IDCANCEL);
      } else {
        Enter(*b, a.path);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    }
    case BFFM_SETSELECTIONA: {
      std::string path;
      if (wParam) {
        if (lParam) path = reinterpret_cast<const char*>(lParam);
      } else {
        PathOfList(reinterpret_cast<LPCITEMIDLIST>(lParam), &path);
      }
      if (IsFolder(path)) Enter(*b, path);
      return TRUE;
    }
    case BFFM_SETSTATUSTEXTA:
      SetDlgItemTextA(dialog, kStatusId, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
      } else if (id == kTreeId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const LRESULT at = SendMessageA(GetDlgItem(dialog, kTreeId), LB_GETCURSEL, 0, 0);
        bool parent = false;
        const std::string path = at >= 0 ? EntryAt(*b, int(at), &parent) : "";
        if (path.empty()) return TRUE;
        if (code == LBN_DBLCLK || parent)
          Enter(*b, path);
        else
          SelectionChanged(*b, path);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace
}  // namespace plat::dialogs

using namespace plat::dialogs;

namespace plat::testing {

void PushFolderAnswer(const std::string& folder) { TheScript().Push({false, folder}); }
void PushFolderCancel() { TheScript().Push({true, ""}); }
void ClearFolderScript() { TheScript().Clear(); }

}  // namespace plat::testing

LPITEMIDLIST WINAPI SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) return nullptr;
  Browser b;
  b.info = info;
  std::string root;
  b.folder = PathOfList(info->pidlRoot, &root) && IsFolder(root) ? root : CurrentFolder();
  b.useScript = TheScript().HasAnswer() || !DialogsAreAttended();
  TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOFAILCREATE | DS_3DLOOK, 0, 0, 200, 200,
                   "フォルダーの参照");
  t.SetFont(9, "ＭＳ Ｐゴシック");
  const DWORD child = WS_CHILD | WS_VISIBLE;
  t.AddItem("#130", info->lpszTitle ? info->lpszTitle : "", kTitleId, child | SS_NOPREFIX, 8, 6, 184, 20);
  if (info->ulFlags & BIF_STATUSTEXT) t.AddItem("#130", "", kStatusId, child | SS_NOPREFIX, 8, 28, 184, 10);
  t.AddItem("#131", "", kTreeId, child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 8, 42,
            184, 128);
  t.AddItem("#128", "OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 86, 178, 50, 14);
  t.AddItem("#128", "キャンセル", IDCANCEL, child | WS_TABSTOP, 142, 178, 50, 14);
  const INT_PTR r =
      DialogBoxIndirectParamA(nullptr, t.Get(), info->hwndOwner, BrowserProc, reinterpret_cast<LPARAM>(&b));
  if (r != IDOK || b.selection.empty()) return nullptr;
  if (info->pszDisplayName) {
    std::string name = b.selection.substr(NameOffset(b.selection));
    if (name.empty()) name = b.selection;
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, name.data(), n);
    info->pszDisplayName[n] = 0;
  }
  return MakeList(b.selection);
}

BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  std::string p;
  if (!path) return FALSE;
  path[0] = 0;
  if (!PathOfList(list, &p) || p.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, p.c_str(), p.size() + 1);
  return TRUE;
}

void WINAPI ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }
