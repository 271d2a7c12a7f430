/*
 * Runs the dialog in which a saved game, map, scenario or campaign file is picked from a folder.
 * The constructor settles the mode and folder, OnInitDialog builds the controls, and FillList
 * shows what ListFiles finds on disk for that mode and folder. Picking an entry leads to
 * SelectFile, which reads the file, fills the labels through ShowFileInfo and lends its header and
 * cells to the two picture panels. The state that ties it together is path_: it is empty until a
 * file has been read in full, and OnOK refuses to close the dialog while it is. Changes of mode,
 * folder or page must set mode_, folder_ and page_ before the list is refilled, since the list is
 * computed from them.
 */
#include "game/setup/new_game_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/control_messages.h"
#include "classlib/error.h"
#include "classlib/profile.h"
#include "game/controls/picture_panels.h"
#include "game/controls/picture_window_support.h"
#include "game/controls/play_window_host.h"
#include "game/state/files/save_preview.h"
#include "game/state/files/scenario_file.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/sides/side_colors.h"
#include "win/commdlg.h"

namespace {

constexpr int kTextFont = 6;   // 12 pixels
constexpr int kPageFont = 2;   // 16 pixels
constexpr int kListItemHeight = 15;
// Offset in a save's campaign block: byte 0 is a flag compared with 1, and the name runs from byte
// 1 to the end of the block. The next two offsets belong to the campaign file's record instead.
constexpr int kCampaignNameAt = 1;
constexpr int kCampaignMapCountAt = 35;
constexpr size_t kCampaignStyleAt = 2487;
constexpr size_t kHeaderStyleAt = 530, kMapNameAt = 538;
// Offsets into a save's progress block. The origin is a single byte; the others are read as 16-bit
// values, so the node takes bytes 14 and 15 and a filter check needs at least 16 bytes.
constexpr size_t kProgressTurnAt = 0, kProgressSideAt = 4, kProgressOriginAt = 10, kProgressRootAt = 12,
                 kProgressNodeAt = 14;
// The description fills header bytes 16 to 529, ending just where the two style bytes at 530
// begin.
constexpr size_t kDescriptionAt = 16, kDescriptionSize = 514;
// The first three texts of a briefing block and their sizes.
constexpr size_t kBriefingTexts[3][2] = {{0, 24}, {24, 42}, {66, 4802}};

// Null when the application's data object is unset or of another type, so callers test the result
// before using it.
NRXCGame* Game() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

HFONT Font(int index) {
  NRXCGame* game = Game();
  return game ? game->GetFont(index) : nullptr;
}

// Reads a little-endian value: bytes 34 12 (hex) give 0x1234. When either byte lies past the end
// the result is 0, which a caller cannot tell from a stored 0.
int U16(const std::vector<uint8_t>& bytes, size_t at) {
  return at + 1 < bytes.size() ? bytes[at] | (bytes[at + 1] << 8) : 0;
}

// The length is bounded by the field size, so a field filled to its last byte without a terminator
// still reads correctly.
std::string Text(const uint8_t* bytes, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
}

// Bare line feeds become CR LF for the edit control.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a line feed without a carriage return before it gains one, so "a\nb\r\n" becomes
    // "a\r\nb\r\n" and existing pairs are not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The failure value has all bits set, the directory bit included, so it must be ruled out first
  // or a missing path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder remembered under key; the data folder when none is, or when
// the remembered one went away (its list would only be empty).
std::string RememberedFolder(const char* key, const char* name, int category) {
  std::string folder;
  // The default is built first and replaced only by a remembered folder that still exists, so the
  // result falls back without a separate error path.
  BuildDataPath(folder, name, category);
  std::string setting;
  ktCProfile("Environment", key).ReadStdString(setting);
  if (!setting.empty() && IsFolder(setting)) folder = setting;
  return folder;
}

// Shows the chooser's folder on its status line from the start, and each
// folder picked after.
int CALLBACK BrowseCallback(HWND chooser, UINT msg, LPARAM lParam, LPARAM data) {
  if (msg == BFFM_INITIALIZED) {
    // The status line is the static that is not the title: a taller line,
    // shortened in the path's middle, in the dialog's own font.
    HWND status = nullptr;
    for (HWND child = GetWindow(chooser, GW_CHILD); child && !status; child = GetWindow(child, GW_HWNDNEXT)) {
      char className[16] = {}, text[8] = {};
      GetClassNameA(child, className, sizeof className);
      GetWindowTextA(child, text, sizeof text);
      // The title is recognised by its first character, the one kBrowseTitle starts with. If that
      // title changes, this test must change with it, or the title may be resized in place of the
      // status line. The short buffer is enough because only the prefix is compared.
      if (lstrcmpiA(className, "Static") == 0 && std::strncmp(text, "参", std::strlen("参")) != 0) status = child;
    }
    if (status) {
      RECT r{};
      GetWindowRect(status, &r);
      // GetWindowRect gives screen coordinates while MoveWindow wants them relative to the parent;
      // treating the rectangle as two points converts both corners at once.
      MapWindowPoints(nullptr, chooser, reinterpret_cast<POINT*>(&r), 2);
      MoveWindow(status, r.left, r.top - 6, r.right - r.left, 28, TRUE);
      SetWindowLongA(status, GWL_STYLE, GetWindowLongA(status, GWL_STYLE) | SS_PATHELLIPSIS);
      if (HFONT font = Font(kTextFont)) SendMessageA(status, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    SendMessageA(chooser, BFFM_SETSTATUSTEXTA, 0, data);
    // TRUE tells the chooser that data is a path string and not an item list. BrowseFolder passes
    // the current folder's text here.
    SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, data);
  } else if (msg == BFFM_SELCHANGED) {
    char path[MAX_PATH] = {};
    // Shell items with no place in the file system yield no path; the status line then keeps its
    // earlier text.
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
      SendMessageA(chooser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

}  // namespace

// Of the scenario catalogue, whose entry type shares its name with the
// scenario file's entry numbers.
const char* GetDifficultyStars(int level);

NRXCNewGameDialog::NRXCNewGameDialog(ktCWindow* parentWindow, int kind, int resume, int startType, int option)
    : ktCModalDialog(kTemplate, parentWindow, nullptr), kind_(kind), resume_(resume ? 1 : 0), startType_(startType) {
  NRXCGame* game = Game();
  simple_ = game && game->Master().simpleMode == 1;
  // Depends on simple_ having been set just above. Outside simple mode an option beyond 0 to 2 is
  // pulled to the nearest mode, so mode_ can index the three-entry tables.
  mode_ = simple_ ? 1 : std::clamp(option, 0, 2);
  if (resume_) {
    // All modes of a resume share this one folder; they differ only in the file extension they
    // list.
    folder_ = SaveFolder();
  } else if (simple_) {
    folder_ = RememberedFolder(kNewGameFolderKeys[0], "", kDataFolderMap);
  } else {
    // Our maps are installed in the map folder, the scenarios and the
    // campaign beside them in the scenario-map folder.
    static constexpr int kShippedIn[3] = {kDataFolderMap, kDataFolderScenarioMap, kDataFolderScenarioMap};
    // All three folders are resolved at the start, so a later change of mode only copies a string.
    for (int m = 0; m < 3; ++m) modeFolders_[m] = RememberedFolder(kNewGameFolderKeys[m], "", kShippedIn[m]);
    folder_ = modeFolders_[mode_];
  }
}

std::string NRXCNewGameDialog::SaveFolder() { return RememberedFolder(kSaveFolderKey, "save\\", kDataFolderProgram); }

// Either value other than -1 turns the filter on. That changes the save extension asked for in
// MaskOf, hides the mode buttons and makes ListFiles open each save, so it has to be set before
// OnInitDialog runs.
void NRXCNewGameDialog::SetFilter(int root, int node) {
  filterRoot_ = root;
  filterNode_ = node;
}

void NRXCNewGameDialog::SetMode(int mode) {
  // Simple mode stays on mode 1 whatever is asked for.
  if (simple_) return;
  mode_ = std::clamp(mode, 0, 2);
  if (FolderPerMode()) folder_ = modeFolders_[mode_];
}

const char* NRXCNewGameDialog::FolderKey() const {
  if (resume_) return kSaveFolderKey;
  // Simple mode runs as mode 1 but keeps its folder under the first key, the same one the
  // constructor read it from. OnOK writes through this key, so the two must agree.
  return kNewGameFolderKeys[FolderPerMode() ? mode_ : 0];
}

int NRXCNewGameDialog::FileTypeOf(const std::string& path) {
  // The last dot of the whole path is taken. With a dot only in a folder name, as in "a.b\file",
  // the extension becomes "b\file", matches nothing and gives -1.
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return -1;
  const std::string ext = Lower(path.substr(dot + 1));
  // The simple mode's files are its scenarios ("n5x", offered under
  // "シンプル" in the scenarios' place) and its campaigns ("n5y").
  if (ext == "n5m") return 0;
  if (ext == "n5s" || ext == "n5x") return 1;
  if (ext == "n5c" || ext == "n5y") return 2;
  return -1;
}

std::string NRXCNewGameDialog::PathOf(const std::string& name) const {
  std::string path = folder_;
  // A folder written with forward slashes (the desktop's own form) goes on
  // in that form.
  const char separator = folder_.find('\\') == std::string::npos && folder_.find('/') != std::string::npos ? '/' : '\\';
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += separator;
  return path + name;
}

std::string NRXCNewGameDialog::MaskOf(int mode) const {
  if (!resume_) {
    if (simple_) return mode == 2 ? "*.n5y" : "*.n5x";
    return mode == 0 ? "*.n5m" : mode == 1 ? "*.n5s" : "*.n5c";
  }
  // Normal game, scenario, campaign: the game kinds 0, 2 and 1.
  static constexpr int kKindOfMode[3] = {0, 2, 1};
  NRXCGame* game = Game();
  const char* ext = game ? game->GetSaveExtension(kKindOfMode[std::clamp(mode, 0, 2)], Filtered() ? 1 : 0, 1) : "k5n";
  return std::string("*.") + ext;
}

// Searches the current folder once per mode's mask and keeps the latest write time. The times are
// compared as stored, with no need for local time.
int NRXCNewGameDialog::NewestSaveMode() const {
  int newest = -1;
  FILETIME newestTime{};
  for (int m = 0; m < 3; ++m) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(PathOf(MaskOf(m)).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // The comparison is strict, so when two modes tie the one searched first, with the lower
      // number, is kept.
      if (newest < 0 || CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0) {
        newest = m;
        newestTime = found.ftLastWriteTime;
      }
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  return newest;
}

// Scans the disk anew at each call and caches nothing. PageCount and FillFilePage both go through
// here, so they follow files that appear or vanish while the dialog is open.
std::vector<std::string> NRXCNewGameDialog::ListFiles() const {
  NRXCGame* game = Game();
  const std::string mask = MaskOf(mode_);
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(PathOf(mask).c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string name = found.cFileName;
      // The title-screen entry a save came from is known only from inside it, so with a filter
      // each candidate's header is read. One that does not read is left out of the list without a
      // message.
      if (resume_ && Filtered()) {
        NRXCSavePreview preview;
        preview.wantProgress = true;
        if (!game || !game->ReadSaveHeaderFile(PathOf(name).c_str(), &preview, kind_ != 0)) continue;
        const std::vector<uint8_t>& p = preview.progress;
        // The size test demands all 16 bytes, so U16 cannot return its out-of-range 0 and match a
        // filter value of 0 by accident.
        if (p.size() <= kProgressNodeAt + 1 || p[kProgressOriginAt] != 1 || U16(p, kProgressRootAt) != filterRoot_ ||
            U16(p, kProgressNodeAt) != filterNode_)
          continue;
      }
      names.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  // The search returns names in the file system's own order. Pages are cut from this list by
  // index, so it needs the same order at each call.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; });
  return names;
}

int NRXCNewGameDialog::PageCount() const {
  const int files = static_cast<int>(ListFiles().size());
  // Rounds up with a floor of one page: 14 files give 27 / 14 = 1, 15 give 28 / 14 = 2, and an
  // empty folder still counts as page one, which keeps the clamp in OnCommand valid.
  return std::max(1, (files + kFilesPerPage - 1) / kFilesPerPage);
}

int NRXCNewGameDialog::OnInitDialog() {
  const int width = Width();
  const SIZE outer = OuterSizeForClient(handle, width, kClientHeight);
  POINT origin{0, 0};
  // Places the dialog at the top left of the parent's client area; without a parent window it
  // starts from the screen origin.
  if (parent && parent->GetHandle()) ClientToScreen(parent->GetHandle(), &origin);
  MoveInWorkArea(origin.x, origin.y, outer.cx, outer.cy, 1, 1);
  SetWindowTextA(handle, resume_ ? kResumeCaption : kNewGameCaption);

  HFONT text = Font(kTextFont);
  HFONT large = Font(kPageFont);
  const DWORD push = BS_PUSHLIKE | BS_AUTORADIOBUTTON | WS_TABSTOP;
  const bool modesShown = !simple_ && !Filtered();
  // Unfiltered, the resume opens where the last game was saved: a plain
  // map's save is listed under ノーマル only.
  if (resume_ && modesShown) {
    // Must come before the mode buttons are checked and the list is filled, as both use mode_. The
    // folder needs no change because saves of all modes share it. With no saves at all the given
    // mode stays.
    const int newest = NewestSaveMode();
    if (newest >= 0) mode_ = newest;
  }
  HWND scenario = MakeDialogControl(handle, "Button", simple_ ? "シンプル" : "シナリオ", push | WS_GROUP, 8, 8, 80, 22,
                                    kModeScenarioId, text);
  HWND campaign = MakeDialogControl(handle, "Button", "キャンペーン", push, 96, 8, 80, 22, kModeCampaignId, text);
  HWND normal = MakeDialogControl(handle, "Button", "ノーマル", push, 184, 8, 80, 22, kModeNormalId, text);
  // The buttons are created even when unused and only hidden, so the same ids exist in each form
  // of the dialog.
  for (HWND mode : {scenario, campaign, normal})
    if (!modesShown) ShowWindow(mode, SW_HIDE);
  CheckDlgButton(handle, mode_ == 0 ? kModeNormalId : mode_ == 1 ? kModeScenarioId : kModeCampaignId, BST_CHECKED);

  MakeDialogControl(handle, "Static", resume_ ? "ﾏｯﾌﾟ名：" : "ﾌｧｲﾙ名：", SS_LEFT | SS_NOPREFIX, 8, 36, 276, 12,
                    kNameLabelId, text);
  preview_ = new NRXCMapPreviewPanel(this, kPreviewId, 8, 50, BS_OWNERDRAW);
  MakeDialogControl(handle, "Static", "表示切替：", SS_RIGHT, 156, 50, 60, 12, kShowLabelId, text);
  // WS_GROUP starts a new radio group here. Without it a click on this pair could clear the mode
  // button chosen above.
  MakeDialogControl(handle, "Button", "ｲﾒｰｼﾞ", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 216, 50, 48, 12, kImageModeId,
                    text);
  MakeDialogControl(handle, "Button", "建物", BS_AUTORADIOBUTTON, 216, 65, 48, 12, kBuildingModeId, text);
  CheckDlgButton(handle, kImageModeId, BST_CHECKED);
  buildings_ = new NRXCBuildingCountPanel(this, kBuildingTableId, 8, 198, BS_OWNERDRAW);
  MakeDialogControl(handle, "Static", "難易度：", SS_RIGHT, 156, 80, 60, 12, kDifficultyLabelId, text);
  MakeDialogControl(handle, "Static", "", SS_LEFT, 216, 80, 60, 12, kDifficultyId, text);
  MakeDialogControl(handle, "Static", "ﾀｰﾝ制限：", SS_RIGHT, 156, 95, 60, 12, kTurnLabelId, text);
  MakeDialogControl(handle, "Static", "", SS_LEFT, 216, 95, 60, 12, kTurnsId, text);
  MakeDialogControl(handle, "Static", "サイズ：", SS_RIGHT, 156, 110, 60, 12, kSizeLabelId, text);
  MakeDialogControl(handle, "Static", "", SS_LEFT, 216, 110, 60, 12, kSizeId, text);
  MakeDialogControl(handle, "Edit", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 8, 319, 268, 160, kInfoId,
                    text);
  if (resume_) {
    HWND list = MakeDialogControl(handle, "ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 292, 50,
                                  200, 349, kListId, text);
    SendMessageA(list, LB_SETITEMHEIGHT, 0, kListItemHeight);
    MakeDialogControl(handle, "Button", "参照", BS_PUSHBUTTON | WS_TABSTOP, 412, 404, 80, 22, kBrowseId, text);
  } else {
    MakeDialogControl(handle, "Button", "<<", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 292, 8, 149, 26,
                      kPreviousPageId, large);
    MakeDialogControl(handle, "Button", ">>", BS_PUSHBUTTON | WS_TABSTOP, 441, 8, 149, 26, kNextPageId, large);
    // The 14 plates take ids 1022 to 1035, matching kFirstFileId and kLastFileId. At 26 pixels
    // each they run from 34 to 398, where the page label starts, so changing kFilesPerPage means
    // changing the ids and the layout too.
    for (int i = 0; i < kFilesPerPage; ++i) {
      auto* button = new NRXCTitlePanel(this, kFirstFileId + i, 292, 34 + 26 * i, BS_OWNERDRAW | WS_TABSTOP);
      button->focusToParent = 1;
    }
    MakeDialogControl(handle, "Static", "", SS_CENTER, 292, 398, 298, 26, kPageLabelId, large);
    MakeDialogControl(handle, "Button", "参照", BS_PUSHBUTTON | WS_TABSTOP, 510, 424, 80, 22, kBrowseId, text);
  }
  // Starts disabled; SelectFile enables it once a file has been read and ClearFileInfo disables it
  // again. Measured from the right edge, both buttons keep an 8 pixel margin in either width.
  MakeDialogControl(handle, "Button", resume_ ? "ｹﾞｰﾑ再開" : "ｹﾞｰﾑ開始", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED,
                    width - 176, 458, 80, 22, kStartId, text);
  MakeDialogControl(handle, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, width - 88, 458, 80, 22, kCancelId, text);
  FillList();
  return 1;
}

void NRXCNewGameDialog::FillList() {
  if (resume_) {
    HWND list = GetDlgItem(handle, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The list box has no sort style, so entries stay in the order ListFiles gives them.
    for (const std::string& name : ListFiles()) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    return;
  }
  FillFilePage();
  UpdatePageButtons();
  ShowPageNumber();
}

void NRXCNewGameDialog::FillFilePage() {
  const std::vector<std::string> files = ListFiles();
  // Always 14 entries, empty for unused plates, so a plate's position indexes its file name
  // directly in OnMessage and OnCommand.
  pageFiles_.assign(kFilesPerPage, std::string());
  for (int i = 0; i < kFilesPerPage; ++i) {
    HWND button = GetDlgItem(handle, kFirstFileId + i);
    auto* panel = dynamic_cast<NRXCTitlePanel*>(ktCWindow::FromHandle(button));
    if (!panel) continue;
    panel->SetStyle(0, 0);
    panel->SetText("");
    SetWindowTextA(button, "");
    // For example, plate 3 on page_ 2 shows entry 2 * 14 + 3 = 31.
    const size_t entry = static_cast<size_t>(page_ * kFilesPerPage + i);
    if (entry < files.size()) {
      // The window text names the file; the plate shows the map's or the
      // campaign's own name and title style (empty when it cannot be read).
      pageFiles_[static_cast<size_t>(i)] = files[entry];
      SetWindowTextA(button, files[entry].c_str());
      const std::string path = PathOf(files[entry]);
      if (mode_ == 2 && !simple_) {
        uint8_t record[NRXCCampaignFile::kRecordSize] = {};
        if (NRXCCampaignFile::ReadRecord(path.c_str(), record)) {
          // The record as read ends with the title style; its colour byte
          // lies beyond it.
          panel->SetStyle(record[kCampaignStyleAt], 0);
          panel->SetText(Text(record, 35).c_str());
        }
      } else {
        NRXCScenarioSections sections;
        bool read = false;
        // The reader can report failure by throwing as well as by returning false. Both leave the
        // plate blank and let the loop go on, so one bad file does not keep the rest of the page
        // from showing.
        try {
          read = NRXCScenarioFile::ReadFile(path.c_str(), &sections);
        } catch (ktCError* error) {
          ktCError::Take(error);
        }
        if (read) {
          panel->SetStyle(sections.header.bytes[kHeaderStyleAt], sections.header.bytes[kHeaderStyleAt + 1]);
          panel->SetText(Text(sections.header.bytes + kMapNameAt, 42).c_str());
        }
      }
    }
    // A plate without a file is disabled, so it takes neither focus nor clicks.
    EnableWindow(button, entry < files.size());
    panel->Draw();
    InvalidateRect(button, nullptr, FALSE);
  }
}

void NRXCNewGameDialog::UpdatePageButtons() {
  const int pages = PageCount();
  HWND previous = GetDlgItem(handle, kPreviousPageId), next = GetDlgItem(handle, kNextPageId);
  // Noted before the buttons change state. Focus left on a button that becomes disabled would
  // leave the keyboard without a working control, so the loop below hands it to the other arrow,
  // or to Cancel when there is only one page.
  HWND focus = GetFocus();
  EnableWindow(previous, page_ >= 1);
  EnableWindow(next, page_ < pages - 1);
  for (HWND button : {previous, next}) {
    if (focus != button || IsWindowEnabled(button)) continue;
    HWND other = button == previous ? next : previous;
    SetFocus(IsWindowEnabled(other) ? other : GetDlgItem(handle, kCancelId));
  }
}

void NRXCNewGameDialog::ShowPageNumber() {
  char text[16];
  std::snprintf(text, sizeof text, "-%d-", page_ + 1);
  SetDlgItemTextA(handle, kPageLabelId, text);
}

// Mode and folder are set before FillList, which lists by both. The page returns to the first
// because the old number means nothing in another list, and the picked file is dropped because it
// belonged to the previous mode.
void NRXCNewGameDialog::ChangeMode(int mode) {
  mode_ = mode;
  if (FolderPerMode()) folder_ = modeFolders_[mode_];
  page_ = 0;
  FillList();
  ClearFileInfo();
}

// Puts the dialog back to having no file picked. SelectFile calls it first, so a file that fails
// to read cannot leave the previous one's details or an enabled start button behind.
void NRXCNewGameDialog::ClearFileInfo() {
  path_.clear();
  previewCells_.clear();
  if (preview_) {
    preview_->drawable = false;
    preview_->Clear();
    InvalidateRect(preview_->GetHandle(), nullptr, FALSE);
  }
  if (buildings_) {
    buildings_->Clear();
    InvalidateRect(buildings_->GetHandle(), nullptr, FALSE);
  }
  SetDlgItemTextA(handle, kNameLabelId, resume_ ? "ﾏｯﾌﾟ名：" : "ﾌｧｲﾙ名：");
  for (int id : {kDifficultyId, kTurnsId, kSizeId, kInfoId}) SetDlgItemTextA(handle, id, "");
  EnableWindow(GetDlgItem(handle, kStartId), FALSE);
}

void NRXCNewGameDialog::ShowFileInfo(const std::string& name, const std::string& mapName, int turns, int difficulty,
                                     int width, int height, const std::string& info) {
  char line[320];
  // In campaign mode the label is left alone, since SelectFile writes the campaign's name there
  // itself.
  if (mode_ != 2) {
    if (!resume_)
      std::snprintf(line, sizeof line, "ﾌｧｲﾙ名：%s", name.c_str());
    else
      std::snprintf(line, sizeof line, mode_ == 1 ? "ｼﾅﾘｵ名：%s" : "ﾏｯﾌﾟ名：%s", mapName.c_str());
    SetDlgItemTextA(handle, kNameLabelId, line);
  }
  std::snprintf(line, sizeof line, "%d", turns);
  SetDlgItemTextA(handle, kTurnsId, line);
  SetDlgItemTextA(handle, kDifficultyId, GetDifficultyStars(difficulty));
  std::snprintf(line, sizeof line, "%dx%d", width, height);
  SetDlgItemTextA(handle, kSizeId, line);
  SetDlgItemTextA(handle, kInfoId, info.c_str());
  // Draws from previewHeader_ and previewCells_, so the caller must have stored the new file's
  // data in them before calling.
  DrawPreview();
}

void NRXCNewGameDialog::DrawPreview() {
  if (!preview_ || !buildings_) return;
  preview_->mapHeader = buildings_->mapHeader = previewHeader_.bytes;
  // The panels get raw pointers into this dialog's own members. Assigning previewCells_ can move
  // its storage, so each new file's cells must be followed by a call here before the panels draw
  // again.
  preview_->mapCells = buildings_->mapCells = previewCells_.data();
  preview_->mapCellCount = buildings_->mapCellCount = previewCells_.size();
  preview_->drawable = true;
  // Read from the radio button at each draw, which is why OnCommand only has to call this method
  // when the view is switched.
  preview_->secondColours = IsDlgButtonChecked(handle, kBuildingModeId) == BST_CHECKED ? 1 : 0;
  preview_->Draw();
  buildings_->Draw();
  InvalidateRect(preview_->GetHandle(), nullptr, FALSE);
  InvalidateRect(buildings_->GetHandle(), nullptr, FALSE);
}

// Clears the old selection, reads the file in the way its mode needs, and sets path_ and the start
// button only at the very end. Each early return therefore leaves nothing picked.
void NRXCNewGameDialog::SelectFile(const std::string& name) {
  ClearFileInfo();
  if (name.empty()) return;
  const std::string path = PathOf(name);
  NRXCGame* game = Game();
  char line[320];
  if (resume_) {
    NRXCSavePreview preview;
    preview.wantCampaign = preview.wantHeader = preview.wantProgress = true;
    // The header must hold a full record before it is copied below. A save that falls short is
    // passed over without a message, unlike the new-game files.
    if (!game || !game->ReadSaveHeaderFile(path.c_str(), &preview, kind_ != 0) ||
        preview.header.size() < NRXCMapPictureRecord::kSize || preview.progress.size() <= kProgressNodeAt)
      return;
    NRXCMapPictureRecord header;
    std::memcpy(header.bytes, preview.header.data(), NRXCMapPictureRecord::kSize);
    previewHeader_ = header;
    previewCells_ = preview.cells;
    // The file's last write, local time.
    std::string date, time;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      // The search is needed only for the file's write time, which stays in found after the handle
      // is closed.
      FindClose(find);
      FILETIME local;
      SYSTEMTIME t;
      // If either conversion fails, date and time stay empty and the rest of the details are still
      // shown.
      if (FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &t)) {
        std::snprintf(line, sizeof line, "%02d/%02d/%02d", t.wYear % 100, t.wMonth, t.wDay);
        date = line;
        std::snprintf(line, sizeof line, "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
        time = line;
      }
    }
    const int side = U16(preview.progress, kProgressSideAt);
    std::snprintf(line, sizeof line, "日　付：%s\r\n時　間：%s\r\nターン：%d\r\n担　当：%s", date.c_str(), time.c_str(),
                  U16(preview.progress, kProgressTurnAt), side <= 7 ? SideColorName(side) : "");
    ShowFileInfo(name, Text(header.bytes + 538, 42), header.TurnLimit(), header.Difficulty(), header.Width(),
                 header.Height(), line);
    // Comes after ShowFileInfo because that call writes the same label outside campaign mode; the
    // campaign's name has to be written last to remain.
    if (preview.campaign.size() > kCampaignNameAt && preview.campaign[0] == 1) {
      std::snprintf(line, sizeof line, "ｷｬﾝﾍﾟｰﾝ名：%s",
                    Text(preview.campaign.data() + kCampaignNameAt, preview.campaign.size() - kCampaignNameAt).c_str());
      SetDlgItemTextA(handle, kNameLabelId, line);
    }
  } else if (mode_ == 2 && !simple_) {
    uint8_t record[NRXCCampaignFile::kRecordSize] = {};
    std::vector<uint8_t> first;
    // The record supplies the campaign's name and map count, and member 0 supplies the picture,
    // size and briefing. Both must be readable for the file to be picked.
    if (!NRXCCampaignFile::ReadRecord(path.c_str(), record) || !NRXCCampaignFile::ReadMember(path.c_str(), 0, &first))
      return TellUnreadable(NRXCCampaignFile::Problem(path.c_str(), 0));
    std::snprintf(line, sizeof line, "キャンペーン名：%s", Text(record, 35).c_str());
    SetDlgItemTextA(handle, kNameLabelId, line);
    NRXCScenarioSections sections;
    try {
      if (!NRXCScenarioFile::ReadImage(first.data(), first.size(), &sections))
        return TellUnreadable(NRXCCampaignFile::Problem(path.c_str(), 0));
    } catch (ktCError* error) {
      ktCError::Take(error);
      return TellUnreadable(NRXCCampaignFile::Problem(path.c_str(), 0));
    }
    std::string info = "キャンペーン総枚数：" + std::to_string(static_cast<int8_t>(record[kCampaignMapCountAt])) +
                       "枚\r\n\r\n";
    // Joins the three briefing texts with a line break between them. Each is cut at its first zero
    // byte, so the padding of the fixed fields does not reach the edit control.
    for (int i = 0; i < 3; ++i) {
      if (i) info += "\r\n";
      info += WithCrLf(Text(sections.briefing.data() + kBriefingTexts[i][0], kBriefingTexts[i][1]));
    }
    const NRXCMapPictureRecord& h = sections.header;
    previewHeader_ = h;
    previewCells_ = sections.hexes;
    ShowFileInfo(name, h.MapName(), h.TurnLimit(), h.Difficulty(), h.Width(), h.Height(), info);
  } else {
    NRXCScenarioSections sections;
    try {
      if (!NRXCScenarioFile::ReadFile(path.c_str(), &sections))
        return TellUnreadable(NRXCScenarioFile::Problem(path.c_str()));
    } catch (ktCError* error) {
      ktCError::Take(error);
      return TellUnreadable(NRXCScenarioFile::Problem(path.c_str()));
    }
    const NRXCMapPictureRecord& h = sections.header;
    previewHeader_ = h;
    previewCells_ = sections.hexes;
    ShowFileInfo(name, Text(h.bytes + 538, 42), h.TurnLimit(), h.Difficulty(), h.Width(), h.Height(),
                 Text(h.bytes + kDescriptionAt, kDescriptionSize));
  }
  // Reached only when one of the branches above has read and shown the file, so a non-empty path_
  // means a readable pick.
  path_ = path;
  EnableWindow(GetDlgItem(handle, kStartId), TRUE);
}

void NRXCNewGameDialog::TellUnreadable(const std::string& message) {
  // The file stays listed, its plate blank and the start disabled; the box
  // says which file it is and what is wrong with it.
  if (!message.empty()) ktCError(0, "警告").Show(handle, message.c_str());
}

void NRXCNewGameDialog::BrowseFolder() {
  char chosen[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = handle;
  info.pszDisplayName = chosen;
  info.lpszTitle = kBrowseTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = BrowseCallback;
  // This pointer is used by BrowseCallback while the chooser is open. It stays valid because
  // folder_ is not assigned until the chooser has returned.
  info.lParam = reinterpret_cast<LPARAM>(folder_.c_str());
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (!item) return;
  char folder[MAX_PATH] = {};
  // Choosing the same folder again keeps the page number, but the list below is still read afresh
  // and the picked file dropped.
  if (SHGetPathFromIDListA(item, folder) && folder_ != folder) {
    folder_ = folder;
    // Keeps the per-mode copy in step, or switching modes and back would bring the old folder
    // back.
    if (FolderPerMode()) modeFolders_[mode_] = folder_;
    page_ = 0;
  }
  // The item list was allocated by the shell and belongs to the caller, so it is freed whether or
  // not a path came out of it.
  CoTaskMemFree(item);
  FillList();
  ClearFileInfo();
}

void NRXCNewGameDialog::OnOK() {
  // Guards the routes that do not check the start button, such as a double click on a file that
  // could not be read.
  if (path_.empty()) return;
  // Only the current mode's folder is stored, and only on acceptance; cancelling leaves the
  // remembered folders as they were.
  ktCProfile("Environment", FolderKey()).WriteString(folder_.c_str());
  result = 1;
  Destroy();
}

int NRXCNewGameDialog::OnMessage(ktCMessage* msg) {
  if (msg->message == kMsgControlFocusGained) {
    // Clicking or tabbing onto a file plate previews its file.
    auto* control = reinterpret_cast<ktCControl*>(msg->lParam);
    const int id = control ? GetDlgCtrlID(control->GetHandle()) : 0;
    // The size check covers focus arriving before FillFilePage has first filled pageFiles_.
    if (id >= kFirstFileId && id <= kLastFileId && size_t(id - kFirstFileId) < pageFiles_.size())
      SelectFile(pageFiles_[size_t(id - kFirstFileId)]);
    return 1;
  }
  if (msg->message != WM_CLOSE) return 0;
  result = 0;
  Destroy();
  return 1;
}

int NRXCNewGameDialog::OnCommand(ktCMessage*, int id, int code) {
  switch (id) {
    case IDOK:
      // Enter can arrive as IDOK without any button of that id, so the start button's state is
      // checked here.
      if (IsWindowEnabled(GetDlgItem(handle, kStartId))) OnOK();
      return 1;
    case kStartId:
      OnOK();
      return 1;
    case IDCANCEL:
    case kCancelId:
      result = 0;
      Destroy();
      return 1;
    case kModeNormalId:
    case kModeScenarioId:
    case kModeCampaignId:
      // A click on the mode already chosen passes this test too, so it reads the list again and
      // returns to the first page.
      if (code == BN_CLICKED && IsDlgButtonChecked(handle, id) == BST_CHECKED)
        ChangeMode(id == kModeNormalId ? 0 : id == kModeScenarioId ? 1 : 2);
      return 1;
    case kListId:
      if (code == LBN_SELCHANGE) {
        HWND list = GetDlgItem(handle, kListId);
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        char name[260] = {};
        // A negative index means no selection. The length excludes the terminator, so below 260
        // leaves room for it; otherwise name stays empty and SelectFile merely clears the details.
        if (at >= 0 && SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) < LRESULT(sizeof name))
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
        SelectFile(name);
      } else if (code == LBN_DBLCLK) {
        // The first click of the pair has already selected the entry and set path_, so nothing is
        // loaded here.
        OnOK();
      }
      return 1;
    case kBrowseId:
      BrowseFolder();
      return 1;
    case kImageModeId:
    case kBuildingModeId:
      if (code == BN_CLICKED && !path_.empty()) DrawPreview();
      return 1;
    case kPreviousPageId:
    case kNextPageId: {
      // The count is taken from the disk at this moment, so if files have vanished the page falls
      // back to the last one that exists.
      page_ = std::clamp(page_ + (id == kNextPageId ? 1 : -1), 0, PageCount() - 1);
      if (auto* main = dynamic_cast<NRXCPlayWindowHost*>(theApp.mainWindow)) {
        NRXCGame* game = Game();
        if (game && game->environment.playSe) main->PlaySoundEffect(10);
      }
      // Turning a page does not clear the details: the picked file stays picked, and can be
      // started, while another page is shown.
      FillFilePage();
      UpdatePageButtons();
      ShowPageNumber();
      return 1;
    }
    default:
      break;
  }
  if (id >= kFirstFileId && id <= kLastFileId) {
    // A click previews the file; a double click takes it.
    const std::string& name = pageFiles_.size() > size_t(id - kFirstFileId) ? pageFiles_[size_t(id - kFirstFileId)] : "";
    // Gaining focus may already have loaded this file through OnMessage; comparing paths avoids
    // reading it a second time.
    if (code == BN_CLICKED && !name.empty() && path_ != PathOf(name)) SelectFile(name);
    if (code == BN_DOUBLECLICKED && !name.empty()) {
      if (path_ != PathOf(name)) SelectFile(name);
      OnOK();
    }
    return 1;
  }
  return 0;
}
