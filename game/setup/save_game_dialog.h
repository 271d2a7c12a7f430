// The save-game dialog: the system's save-file dialog for the running game's
// kind of saved file, with a panel of its own below the file list that
// previews the selected saved game (map name, thumbnail, difficulty, turn
// limit, file information, buildings per side), asking before it
// overwrites. Built on the caller's stack; the map shows no hover
// information while it exists. Only one exists at a time.
#pragma once
#include <string>

#include "windows.h"
#include "game/state/files/save_preview.h"

class ktCWindow;
class ktCAttachedWindow;
class NRXCMapPreviewPanel;
class NRXCBuildingCountPanel;

class NRXCSaveGameDialog {
 public:
  static constexpr const char* kTitle = "名前を付けてｹﾞｰﾑを保存";
  static constexpr int kPanelTemplate = 105;
  static constexpr int kPanelWidth = 510, kPanelHeight = 170;
  enum : int {
    kMapNameId = 1000,
    kThumbnailId = 1001,
    kImageModeId = 1002,
    kBuildingModeId = 1003,
    kTurnLabelId = 1004,
    kTurnsId = 1005,
    kDifficultyLabelId = 1006,
    kDifficultyId = 1007,
    kSizeId = 1008,
    kBuildingTableId = 1009,
    kShowLabelId = 1010,
    kInfoLabelId = 1011,
    kBuildingLabelId = 1012,
    kInfoId = 1013,
  };
  static constexpr const char* kWildcardMessage =
      "ファイル名に「*」や「?」は使えません。\n別の名前を入力してください。";

  explicit NRXCSaveGameDialog(ktCWindow* owner);
  ~NRXCSaveGameDialog();
  NRXCSaveGameDialog(const NRXCSaveGameDialog&) = delete;
  NRXCSaveGameDialog& operator=(const NRXCSaveGameDialog&) = delete;

  // True when a file was chosen and may be written: then Path() and Folder()
  // hold it. `network` is always 0 here.
  bool Run(const std::string& folder, int network, const std::string& proposedName);
  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_; }

  // Whether the dialog previews a file of this name: the saved games it
  // lists ("k5x" in simple mode; "k5n", "k5s", "k5c", "v5s", "v5c"
  // otherwise), compared as written.
  static bool IsPreviewed(const std::string& name, bool simple);
  // The file-information box: date and time of the last write, the turn
  // and the side in charge (an empty name for a side that is none).
  static std::string InformationText(const SYSTEMTIME* written, int turn, int side);

  // The dialog's panel while it is open; null otherwise.
  static NRXCSaveGameDialog* Active() { return active_; }
  const NRXCSavePreview& Preview() const { return preview_; }
  bool Previewing() const { return previewing_; }
  // The panel below the file list while the dialog is open.
  HWND Panel() const { return panel_; }

 private:
  static UINT_PTR CALLBACK HookProc(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CommonDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
  void BuildPanel(HWND panel);
  void SelectionChanged(HWND dialog);
  void ShowSaveHeader(const std::string& path);
  void ClearPreview();
  void DrawThumbnail();

  static NRXCSaveGameDialog* active_;
  ktCWindow* owner_;
  std::string path_;
  std::string folder_;
  HWND panel_ = nullptr;
  WNDPROC commonDialogProc_ = nullptr;
  ktCAttachedWindow* panelWindow_ = nullptr;
  NRXCMapPreviewPanel* thumbnail_ = nullptr;
  NRXCBuildingCountPanel* buildings_ = nullptr;
  NRXCSavePreview preview_;
  bool previewing_ = false;
};
