/*
 * Runs the Windows save-file dialog with an extra panel that previews the selected saved game. Run
 * fills in the dialog's structure and blocks until it closes; meanwhile HookProc builds the panel
 * and passes on selection changes. SelectionChanged either has ShowSaveHeader read the file into
 * preview_ or clears the preview, and both ways end in DrawThumbnail. The Windows callbacks are
 * static and find their object through active_, so only one object may be in use at a time.
 */
#include "game/setup/save_game_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/controls/picture_panels.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/master/scenario_catalog.h"
#include "game/state/map/map_picture_record.h"
#include "game/state/sides/side_colors.h"
#include "game/state/state_constants.h"
#include "game/controls/picture_window_support.h"
#include "win/commdlg.h"

namespace {

constexpr int kTextFont = 6;  // 12 pixels
constexpr size_t kMapNameAt = 538, kMapNameSize = 42;
constexpr int kExtensionSize = 3;

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// The field need not end in a NUL, so the length is capped by both the field and the remaining
// bytes. With 560 bytes, a name at 538 is read for at most 22 bytes instead of 42; a start beyond
// the end gives an empty string.
std::string Terminated(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
  if (at >= bytes.size()) return "";
  const char* text = reinterpret_cast<const char*>(bytes.data() + at);
  return std::string(text, strnlen(text, std::min(size, bytes.size() - at)));
}

// The full path of the file selected in the common dialog.
std::string SelectedPath(HWND dialog) {
  char path[MAX_PATH + 1] = {};
  // The buffer starts zeroed, so if the dialog writes nothing the path is empty, which
  // SelectionChanged takes as nothing to preview.
  SendMessageA(dialog, CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
  path[MAX_PATH] = 0;
  return path;
}

}  // namespace

NRXCSaveGameDialog* NRXCSaveGameDialog::active_ = nullptr;

NRXCSaveGameDialog::NRXCSaveGameDialog(ktCWindow* owner) : owner_(owner) {
  active_ = this;
  if (NRXCGame* game = TheGame()) game->mapHoverFlag = 0;
}

NRXCSaveGameDialog::~NRXCSaveGameDialog() {
  // Run deletes this object itself and leaves null behind, for which delete does nothing.
  delete panelWindow_;
  if (NRXCGame* game = TheGame()) game->mapHoverFlag = 1;
  if (active_ == this) active_ = nullptr;
}

bool NRXCSaveGameDialog::IsPreviewed(const std::string& name, bool simple) {
  const size_t n = name.size();
  // At least one character must precede the dot: "a.k5s" passes, ".k5s" does not. "a.K5S" fails
  // too, because the comparison is case-sensitive.
  if (n <= 4 || name[n - 4] != '.') return false;
  const std::string ext = name.substr(n - kExtensionSize);
  if (simple) return ext == "k5x";
  static const char* const kSaved[] = {"k5n", "k5s", "k5c", "v5s", "v5c"};
  return std::any_of(std::begin(kSaved), std::end(kSaved), [&](const char* e) { return ext == e; });
}

std::string NRXCSaveGameDialog::InformationText(const SYSTEMTIME* t, int turn, int side) {
  char date[24] = "", time[24] = "";
  if (t) {
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", t->wYear % 100, t->wMonth, t->wDay);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t->wHour, t->wMinute, t->wSecond);
  }
  const char* name = side >= 0 && side < nrxc::kSideCount ? SideColorName(side)
                     : side == nrxc::kCivilianSide       ? "民間人"
                                                         : "";
  char text[160];
  // The text goes into a multi-line edit control, which needs "\r\n" to break a line. Without a
  // time, the date and time stay empty but their labels remain.
  std::snprintf(text, sizeof text, "日　付：%s\r\n時　間：%s\r\nターン：%d\r\n担　当：%s", date, time, turn, name);
  return text;
}

bool NRXCSaveGameDialog::Run(const std::string& folder, int, const std::string& proposedName) {
  NRXCGame* game = TheGame();
  // Used in both directions: it carries the proposed name into the dialog and the chosen path out
  // of it.
  char file[MAX_PATH] = {};
  std::snprintf(file, sizeof file, "%s", proposedName.c_str());
  const char* extension = game ? game->GetSaveExtension(game->Progress().gameKind, 0, 0) : "k5n";
  const bool simple = game && game->Master().simpleMode == 1;
  // One filter pair: "Varnholt2005[ｼﾝﾌﾟﾙﾓｰﾄﾞ](*.ext)" and "*.ext".
  char filter[128] = {};
  const int described =
      std::snprintf(filter, sizeof filter, "%s%s(*.%s)", "Varnholt2005", simple ? "ｼﾝﾌﾟﾙﾓｰﾄﾞ" : "", extension);
  // The filter is a list of NUL-terminated strings closed by an extra NUL. For "k5n" outside
  // simple mode the description takes 19 bytes, so the pattern starts at 20, ends with its NUL at
  // 25, and the zeroed buffer supplies the closing NUL at 26. The size limit keeps that last byte
  // free.
  if (described > 0 && described + 8 < static_cast<int>(sizeof filter))
    std::snprintf(filter + described + 1, sizeof filter - static_cast<size_t>(described) - 2, "*.%s", extension);
  OPENFILENAMEA save{};
  save.lStructSize = sizeof save;
  save.hwndOwner = owner_ ? owner_->GetHandle() : nullptr;
  save.hInstance = theApp.instance;
  save.lpstrFilter = filter;
  save.nFilterIndex = 1;
  save.lpstrFile = file;
  save.nMaxFile = sizeof file;
  save.lpstrInitialDir = folder.c_str();
  save.lpstrTitle = kTitle;
  save.lpstrDefExt = extension;
  // OFN_OVERWRITEPROMPT is left out because Run asks about overwriting itself after the dialog has
  // closed. Declining there makes Run return false with path_ unchanged.
  save.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
               OFN_NOTESTFILECREATE;
  save.lpfnHook = HookProc;
  save.lpTemplateName = MAKEINTRESOURCEA(kPanelTemplate);
  const BOOL chosen = GetSaveFileNameA(&save);
  delete panelWindow_;
  panelWindow_ = nullptr;
  if (!chosen) return false;
  if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES &&
      MessageBoxA(save.hwndOwner, "同じ名前のファイルが存在しています。\n上書きしますか？", "確認", MB_YESNO) != IDYES)
    return false;
  path_ = file;
  // The folder ends where the file name begins.
  folder_ = path_.substr(0, std::min<size_t>(save.nFileOffset, path_.size()));
  return true;
}

// With an Explorer-style template the hook receives the panel, a child of the real dialog; that is
// why the dialog itself is reached through GetParent.
UINT_PTR CALLBACK NRXCSaveGameDialog::HookProc(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam) {
  NRXCSaveGameDialog* self = active_;
  if (!self) return 0;
  switch (msg) {
    case WM_INITDIALOG:
      self->BuildPanel(panel);
      return TRUE;
    case WM_DRAWITEM:
      return ktCWindow::DrawControlItem(panel, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Switching the view redraws from the data already in preview_; the file is not read again.
      if ((id == kImageModeId || id == kBuildingModeId) && HIWORD(wParam) == BN_CLICKED) self->DrawThumbnail();
      return 0;
    }
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
      if (notice && notice->hdr.code == CDN_SELCHANGE) self->SelectionChanged(GetParent(panel));
      return 0;
    }
    case WM_DESTROY:
      // The panel's controls go with it (their objects with them); the
      // panel's own object outlives them and goes when the dialog has.
      self->thumbnail_ = nullptr;
      self->buildings_ = nullptr;
      // Once these are null, DrawThumbnail and ClearPreview no longer touch any window.
      // commonDialogProc_ is kept, because the dialog still receives messages after its child
      // panel is destroyed.
      self->panel_ = nullptr;
      return 0;
    default:
      return 0;
  }
}

LRESULT CALLBACK NRXCSaveGameDialog::CommonDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  NRXCSaveGameDialog* self = active_;
  const WNDPROC previous = self ? self->commonDialogProc_ : nullptr;
  if (self && msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    // A name with "*" or "?" would only filter the list: it cannot be a
    // saved game's name, and the player is told so.
    char typed[MAX_PATH + 1] = {};
    SendMessageA(dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(typed));
    typed[MAX_PATH] = 0;
    // Searching byte by byte is enough in Shift-JIS too: second bytes start at 0x40, above both
    // "*" (0x2A) and "?" (0x3F). Returning 0 without passing the command on keeps the dialog open.
    if (std::strpbrk(typed, "*?")) {
      MessageBoxA(dialog, kWildcardMessage, "警告", MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  // The previous procedure has to go through CallWindowProcA, since the value returned on
  // subclassing may be a special handle instead of a plain function address.
  return previous ? CallWindowProcA(previous, dialog, msg, wParam, lParam) : DefWindowProcA(dialog, msg, wParam, lParam);
}

void NRXCSaveGameDialog::BuildPanel(HWND panel) {
  panel_ = panel;
  SetWindowPos(panel, nullptr, 0, 0, kPanelWidth, kPanelHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND dialog = GetParent(panel);
  RECT outer{}, client{};
  GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &client);
  // Widens the dialog by what its client area lacks: with a client width of 450 and an outer width
  // of 466, the outer width becomes 466 + 510 - 450 = 526.
  if (client.right < kPanelWidth)
    SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + kPanelWidth - client.right, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  commonDialogProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NRXCSaveGameDialog::CommonDialogProc)));

  NRXCGame* game = TheGame();
  HFONT font = game ? game->GetFont(kTextFont) : nullptr;
  struct Item {
    const char* cls;
    const char* text;
    DWORD style;
    int x, y, w, h, id;
  };
  // WS_GROUP on the first radio button opens the group in which the two exclude each other, so
  // they must stay adjacent and in this order. SS_NOPREFIX keeps an "&" in a map name from being
  // shown as an underline.
  static constexpr Item kItems[] = {
      {"Static", "マップ名：", SS_LEFT | SS_NOPREFIX, 8, 0, 300, 12, kMapNameId},
      {"Static", "表示切替：", SS_RIGHT, 157, 16, 60, 12, kShowLabelId},
      {"Button", "ｲﾒｰｼﾞ", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 217, 16, 48, 12, kImageModeId},
      {"Button", "建物", BS_AUTORADIOBUTTON, 217, 31, 48, 12, kBuildingModeId},
      {"Static", "難易度：", SS_RIGHT, 157, 46, 60, 12, kDifficultyLabelId},
      {"Static", "", SS_LEFT, 217, 46, 60, 12, kDifficultyId},
      {"Static", "ﾀｰﾝ制限：", SS_RIGHT, 157, 60, 60, 12, kTurnLabelId},
      {"Static", "", SS_LEFT, 217, 60, 60, 12, kTurnsId},
      {"Static", "ファイル情報：", SS_LEFT, 157, 94, 84, 12, kInfoLabelId},
      {"Edit", "", ES_MULTILINE | ES_READONLY, 157, 108, 103, 52, kInfoId},
      {"Static", "サイズ：", SS_LEFT | SS_NOPREFIX, 293, 16, 96, 12, kSizeId},
      {"Static", "建物数：", SS_LEFT, 293, 40, 48, 12, kBuildingLabelId},
  };
  for (const Item& item : kItems)
    MakeDialogControl(panel, item.cls, item.text, item.style, item.x, item.y, item.w, item.h, item.id, font);
  CheckDlgButton(panel, kImageModeId, BST_CHECKED);
  // The library's controls need an object for their parent.
  panelWindow_ = new ktCAttachedWindow(panel);
  thumbnail_ = new NRXCMapPreviewPanel(panelWindow_, kThumbnailId, 8, 16, BS_OWNERDRAW);
  buildings_ = new NRXCBuildingCountPanel(panelWindow_, kBuildingTableId, 293, 54, BS_OWNERDRAW);
  // Must come last, because it fills the controls and draws both panels in their empty state.
  ClearPreview();
}

void NRXCSaveGameDialog::SelectionChanged(HWND dialog) {
  const std::string path = SelectedPath(dialog);
  const size_t name = path.find_last_of("\\/");
  NRXCGame* game = TheGame();
  const bool simple = game && game->Master().simpleMode == 1;
  if (!path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
      IsPreviewed(name == std::string::npos ? path : path.substr(name + 1), simple))
    ShowSaveHeader(path);
  else
    ClearPreview();
}

void NRXCSaveGameDialog::ShowSaveHeader(const std::string& path) {
  NRXCGame* game = TheGame();
  preview_ = NRXCSavePreview{};
  preview_.wantHeader = preview_.wantProgress = true;
  // A damaged file has been told about by the reader; what it could not
  // read stays empty.
  if (!game || !game->ReadSaveHeaderFile(path.c_str(), &preview_) || preview_.header.size() < NRXCMapPictureRecord::kSize) {
    ClearPreview();
    return;
  }
  NRXCMapPictureRecord header;
  std::memcpy(header.bytes, preview_.header.data(), NRXCMapPictureRecord::kSize);
  NRXCGameProgress progress;
  progress.FromBytes(preview_.progress.data(), preview_.progress.size());
  char line[160];
  std::snprintf(line, sizeof line, "マップ名：%s", Terminated(preview_.header, kMapNameAt, kMapNameSize).c_str());
  SetDlgItemTextA(panel_, kMapNameId, line);
  std::snprintf(line, sizeof line, "サイズ：%dx%d", header.Width(), header.Height());
  SetDlgItemTextA(panel_, kSizeId, line);
  // The last write in local time; a file gone since the selection shows
  // no date.
  SYSTEMTIME written{};
  bool dated = false;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(path.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    // Only the data already copied into found is needed, so the search handle is closed at once.
    // The file time is in UTC and is made local before being split; if either step fails, no date
    // is shown.
    FindClose(find);
    FILETIME local;
    dated = FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &written);
  }
  SetDlgItemTextA(panel_, kInfoId, InformationText(dated ? &written : nullptr, progress.turn, progress.currentSide).c_str());
  SetDlgItemTextA(panel_, kDifficultyId, GetDifficultyStars(header.Difficulty()));
  std::snprintf(line, sizeof line, "%d", header.TurnLimit());
  SetDlgItemTextA(panel_, kTurnsId, line);
  // Must be set before DrawThumbnail, which otherwise hands the panels null pointers and clears
  // them.
  previewing_ = true;
  DrawThumbnail();
}

void NRXCSaveGameDialog::DrawThumbnail() {
  if (!thumbnail_ || !buildings_) return;
  // The panels read the cells the reader sized; a header promising more
  // cells than were read draws nothing.
  thumbnail_->mapHeader = buildings_->mapHeader = previewing_ ? preview_.header.data() : nullptr;
  thumbnail_->mapCells = buildings_->mapCells = previewing_ ? preview_.cells.data() : nullptr;
  thumbnail_->mapCellCount = buildings_->mapCellCount = previewing_ ? preview_.cells.size() : 0;
  thumbnail_->drawable = previewing_;
  thumbnail_->secondColours = IsDlgButtonChecked(panel_, kBuildingModeId) == BST_CHECKED ? 1 : 0;
  if (previewing_) {
    thumbnail_->Draw();
    buildings_->Draw();
  } else {
    thumbnail_->Clear();
    buildings_->Clear();
  }
  InvalidateRect(thumbnail_->GetHandle(), nullptr, TRUE);
  InvalidateRect(buildings_->GetHandle(), nullptr, TRUE);
}

void NRXCSaveGameDialog::ClearPreview() {
  previewing_ = false;
  preview_ = NRXCSavePreview{};
  // With no panel open, resetting the data is all there is to do.
  if (!panel_) return;
  SetDlgItemTextA(panel_, kMapNameId, "マップ名：");
  SetDlgItemTextA(panel_, kSizeId, "サイズ：");
  for (int id : {kTurnsId, kDifficultyId, kInfoId}) SetDlgItemTextA(panel_, id, "");
  DrawThumbnail();
}
