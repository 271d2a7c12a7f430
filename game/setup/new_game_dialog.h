// The new-game and resume dialog: the player picks the file to play from a
// folder, a saved game when resuming, else a map, scenario or campaign. It
// shows what it can read of the picked file and hands its full path back;
// the folder is remembered when a file is accepted.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/modal_dialog.h"
#include "game/state/map/map_picture_record.h"

class NRXCMapPreviewPanel;
class NRXCBuildingCountPanel;

class NRXCNewGameDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 133;
  enum : int {
    kStartId = 1000,
    kCancelId = 1001,
    kModeNormalId = 1002,
    kModeScenarioId = 1003,
    kModeCampaignId = 1004,
    kNameLabelId = 1005,
    kPreviewId = 1006,
    kShowLabelId = 1007,
    kImageModeId = 1008,
    kBuildingModeId = 1009,
    kBuildingTableId = 1018,
    kTurnLabelId = 1010,
    kTurnsId = 1011,
    kDifficultyLabelId = 1012,
    kDifficultyId = 1013,
    kSizeLabelId = 1014,
    kSizeId = 1015,
    kInfoId = 1019,
    kListId = 1020,
    kBrowseId = 1021,
    kFirstFileId = 1022,
    kLastFileId = 1035,
    kPreviousPageId = 1036,
    kNextPageId = 1037,
    kPageLabelId = 1039,
  };
  static constexpr int kFilesPerPage = 14;
  static constexpr int kResumeWidth = 500, kNewGameWidth = 598, kClientHeight = 488;
  static constexpr const char* kResumeCaption = "ゲーム再開";
  static constexpr const char* kNewGameCaption = "新規ゲーム";
  // The [Environment] keys of the remembered folders: the saved games', and
  // the new game's per mode (maps, scenarios, campaigns). Simple mode keeps
  // one folder under the maps' key.
  static constexpr const char* kSaveFolderKey = "SaveGamePath";
  static constexpr const char* kNewGameFolderKeys[3] = {"NewGamePath", "NewScenarioPath", "NewCampaignPath"};
  // The chooser's title; its status line shows the folder it points at.
  static constexpr const char* kBrowseTitle = "参照するフォルダーを選んでください。";

  // kind: the saved games' form (0 the game's own); resume 1 lists saved
  // games; option: the first mode (0 maps / normal games, 1 scenarios,
  // 2 campaigns; always 1 in simple mode).
  NRXCNewGameDialog(ktCWindow* parent, int kind, int resume, int startType, int option);

  // Lists only the saved games begun from this title-screen entry.
  void SetFilter(int root, int node);
  // Before the run: the mode a title-screen campaign entry asks for.
  void SetMode(int mode);
  // The folder the resume looks in first: the remembered one while it
  // exists, else "save" beside the program.
  static std::string SaveFolder();
  // The mode of the newest saved game in the save folder (by its last
  // write); -1 when the folder holds none.
  int NewestSaveMode() const;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The sorted names of the current folder's files of the mode.
  std::vector<std::string> ListFiles() const;
  int PageCount() const;
  void SelectFile(const std::string& name);
  // A listed file that does not read: the message naming it (empty: none).
  void TellUnreadable(const std::string& message);
  void ClearFileInfo();
  void OnOK();

  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_; }
  int Mode() const { return mode_; }
  int Page() const { return page_; }
  int Resume() const { return resume_; }
  bool Filtered() const { return filterRoot_ != -1 || filterNode_ != -1; }
  // 0 map, 1 scenario, 2 campaign: what the chosen file is by its extension
  // ("n5m"; "n5s" and the simple mode's "n5x"; "n5c" and the simple mode's
  // "n5y"); -1 for anything else.
  static int FileTypeOf(const std::string& path);

 private:
  void ChangeMode(int mode);
  // "*.n5m" and the like: the files a mode lists.
  std::string MaskOf(int mode) const;
  const char* FolderKey() const;
  // Each mode of a new game has its own folder.
  bool FolderPerMode() const { return !resume_ && !simple_; }
  void FillList();
  void FillFilePage();
  void UpdatePageButtons();
  void ShowPageNumber();
  void BrowseFolder();
  void ShowFileInfo(const std::string& name, const std::string& mapName, int turns, int difficulty, int width,
                    int height, const std::string& info);
  std::string PathOf(const std::string& name) const;
  void DrawPreview();
  int Width() const { return resume_ ? kResumeWidth : kNewGameWidth; }

  int kind_ = 0;
  int resume_ = 0;
  int startType_ = 0;
  int mode_ = 0;
  int page_ = 0;
  int filterRoot_ = -1, filterNode_ = -1;
  bool simple_ = false;
  std::string folder_;
  // The new game's folder of each mode, folder_ being the current mode's.
  std::string modeFolders_[3];
  std::string path_;
  std::vector<std::string> pageFiles_;
  NRXCMapPreviewPanel* preview_ = nullptr;
  NRXCBuildingCountPanel* buildings_ = nullptr;
  // What the preview draws: the picked file's map header and cells.
  NRXCMapPictureRecord previewHeader_;
  std::vector<std::array<uint8_t, 22>> previewCells_;
};
