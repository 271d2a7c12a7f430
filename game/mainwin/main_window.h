// The game program's frame window: owner of the info panel, the map window,
// the title window, the tool windows and the sound players; the place where
// the phase thread's requests are answered on the user-interface thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "classlib/window.h"
#include "game/controls/play_window_host.h"
#include "game/editors/environment_window.h"
#include "game/mainwin/map_host.h"
#include "game/setup/music_preview_host.h"
#include "game/setup/title_host.h"
#include "windows.h"

class ktCEvent;
class ktCMCI;
class ktCSoundManager;
class NRXCGame;
class NRXCInfoPanelWindow;
class NRXCMainGameView;
class NRXCMainMenuWindow;
class NRXCMapWindow;
class NRXCMusicPlayer;
class NRXCThinkProgressWindow;

class NRXCMainWindow : public ktCFrameWindow,
                      public NRXCMapHost,
                      public NRXCPlayWindowHost,
                      public NRXCTitleHost,
                      public NRXCEnvironmentHost,
                      public NRXCMusicPreviewHost {
 public:
  // Also the name of the single-instance mutex.
  static constexpr const char* kClassName = "VH2005QP_MAINWINDOW_CNAME";
  static constexpr const char* kTitle = "Varnholt2005";
  static constexpr int kMinTrackWidth = 400;
  static constexpr int kMinTrackHeight = 300;

  // The tool-window slots in object order; the companions follow their lists.
  enum ToolSlot {
    kLandList,
    kLandMoveList,
    kLandAvoidList,
    kWeaponList,
    kRuleInfo,
    kTool,
    kThinkProgress,
    kTroopList,
    kDestroyTroopList,
    kCountryInfo,
    kConditionInfo,
    kLandTransportList,
    kAutoMoveSet,
    kCampaignDeploy,
    kSenkaInfo,
    kHistory,
    kHistoryOption,
    kTroopListOption,
    kLandListOption,
    kWinInfo,
    kToolSlotCount
  };

  // Screen saver off while the game runs; restored by the destructor.
  NRXCMainWindow();
  ~NRXCMainWindow() override;

  // Hidden, centred, zero-sized window with its menu; then the sound
  // players and the children. A library error is shown and the window
  // stays as far as it was built.
  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // Work-area sized, resizable frame with the info panel, the map window
  // and the title window; shown; the battle film started; title music.
  void CreateChildWindows();
  // The file of the entry the title window is about to start.
  void SetTitleScenarioFile(const std::string& file) override { titleScenarioFile = file; }
  void ShowTitleWindow();
  void ShowGameWindows();
  // The close request: never waits for the phase thread; re-posts itself
  // (WM_USER+105) until the thread has finished, then ends the game and
  // destroys the window.
  void Quit();
  // The mode switch command: asks, then restarts the program in the other mode.
  void SwitchMode();

  // ---- Requests (WM_USER+n) ----
  // Handles request `message`; false for a number that is no request of
  // the main window.
  bool HandleRequest(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_USER+3 and minimising during a show: the phase thread's flag reads 1
  // and the host dialog closes.
  void MarkBattleShowDone();
  void StartBattleShow(WPARAM descriptors, bool sound);
  void AskProduction(ktCEvent* event);
  void ShowIncomeNotice();
  void ShowPhaseDialog(ktCEvent* event);
  void ShowGameResult();
  // Whether the end of this game shows the scenario's closing news: the
  // map's news byte, then in a campaign the follow-up table's end mark for
  // the player's outcome, otherwise the player's victory.
  static bool IsResultNewsDue(const NRXCGame& game);
  void EndGameAfterResult();
  void RunFillWindow(WPARAM order, ktCEvent* event);
  void RunSupplyWindow(WPARAM order, ktCEvent* event);

  // ---- Tool windows ----
  ktCWindow* ToolWindow(ToolSlot slot) const { return toolWindows_[slot]; }
  ktCWindow* TroopListOptionWindow() const override { return toolWindows_[kTroopListOption]; }
  void OpenToolWindow(ToolSlot slot);
  void CloseToolWindow(ToolSlot slot);
  void ToggleToolWindow(ToolSlot slot);
  void ToggleCompanionShown(ToolSlot companion);
  // The automatic-move window's command and its close request: closing
  // first ends a selection of troops for an automatic move.
  void ToggleAutoMoveSet();
  void OpenThinkProgress(int kind);
  void CloseThinkProgress(ktCEvent* event);
  void SetThinkProgress(int percentage, int withEvent);
  NRXCThinkProgressWindow* ThinkProgressWindow() const;
  // An information window of a slot or a weapon detail window, which Esc
  // closes.
  bool IsInfoWindow(HWND window) const;
  void RestoreToolWindows();
  void CloseGameWindows(int restartMusic, int keepWeaponList);
  void OpenWeaponInfo(int key);
  void CloseWeaponInfo(int number);
  // A detail window now shows another weapon.
  void SetWeaponInfoKey(int number, int key);
  void OpenCampaignDeploy();
  void CloseCampaignDeploy(int answer);
  void NotifyGameStarted();
  void NotifyGameEnded();
  // The terrain list's column chooser made anew for the rules now in
  // force, shown when the old one was.
  void RebuildLandListOptions();
  void UpdateTitle();

  // ---- Notices to the other windows (any thread; each only posts) ----
  void ResetMapView();
  void RefreshInfoPanel();
  void RelayoutInfoPanel();
  void ShowTroopInInfoPanel(int table, int index);
  void RefreshInfoPanelTroop() override;
  void ShowCellInInfoPanel(int col, int row);
  void RefreshInfoPanelCell();
  void ShowTerrainEffectInInfoPanel(int flag);
  void ShowTroopAndFlash(int table, int index) override;
  void SendCommandToMap(int code);
  void EndActionOnMap();
  void StartDeployOnMap(int flag) override;
  void NotifyPhaseChange();
  void NotifyProductionPhase();
  void NotifySelectionStarted();
  void NotifySelectionEnded();
  void NotifyThinkResumed();
  void PauseThinkProgress();
  void RefreshTroopList(int flag) override;
  void ShowSideInTroopLists(int side);
  void RefreshCountryInfo();
  void RefreshConditionInfo();
  void RefreshSenkaInfo();
  void RefreshHistory();
  void RefreshAutoMoveSet();
  void RefreshCampaignDeploy(int flag);
  // The floating info panel ("FixedInfoPanel" off): shown and updated when
  // hidden, hidden when shown.
  void ShowInfoPanel();
  void HideInfoPanel();

  // ---- The map window's host ----
  void OnMapViewMoved() override;
  void OnInfoPanelEdge(bool show) override;
  void OnMapAnimationFrame() override;
  void PlayMapSound(int effect) override;
  void OnSelectionNotice(bool started) override;
  void ShowHexInInfoPanel(int col, int row) override;
  int RunAttackArms(NRXCMapWindow* map, NRXCCombatPair& pair, int moved) override;
  bool RunProduction(NRXCMapWindow* map, int col, int row) override;
  bool RunPlacement(NRXCMapWindow* map, int col, int row, int side) override;
  POINT CursorPosition() override;
  // The way-point entry's stage as the automatic-move window shows it (-1
  // off, 0 choosing troops and way points, 1 choosing the destination).
  int AutoMoveStage() const { return autoMoveStage_; }

  // ---- View switches of the tool window and the info panel ----
  void SetZoom(int cellSize);
  void ToggleHexFrame();
  void ToggleVisualMap();
  void ToggleAllLabels();
  void ToggleBorder();
  void ToggleSupplyLine();
  void ToggleSearchLayer(int layer);
  void ToggleTroopLayer(int layer);
  void ToggleEcmDisplayBit(int bit);
  void ToggleInterceptionDisplayBit(int bit);
  void EndActionPhase();
  void EndTurn();
  void SelectNextTroop();
  void SelectNextBuilding();
  void ResumeThinking(int code);
  void EndDelegation();
  void BeginAutoMoveSelection();
  void StartMultiSelection();
  void ApplyAutoMove(int flag, LPARAM values);
  void CancelSelection();
  void RunAllAutoMoves();
  void StartScenario(int root, int node);
  void ResumeScenario(int root, int node);

  // ---- Sound ----
  void InitSound();
  // Music is started only through this posted request (any thread).
  void RequestBgm(int track, int loop) override;
  void PlayBgm(int track, int loop);
  void StopAllSound() override;
  void PlayFanfare();
  void EndFanfare();
  int CurrentBgmTrack() const { return bgmTrack; }
  // Effects from any thread (slots 2-20 never change after InitSound);
  // slots 0 and 1 (music, fanfare) change on this thread only.
  void LoadSoundEffects();
  void ResumeBgm() override;
  void PlaySoundEffect(int slot) override;
  void StopSoundEffect(int slot);
  bool IsSoundPlaying(int slot);
  void UnloadSound(int slot) override;
  bool PlayPreviewLooped(const char* path) override;
  void PlayChime() { PlaySoundEffect(16); }
  void StopChime() { StopSoundEffect(16); }
  void SetBgmVolume(int volume);
  void SetSoundEffectVolume(int volume);
  // The environment window's volume trackbars, while it is open.
  void ApplyMusicVolume(int volume) override;
  void PreviewEffectVolume(int volume) override;
  // Lowers the music in steps of 100 every 50 ms; blocks the caller.
  void FadeOutBgm() override;
  void ReleaseSound();

  // ---- Menus and commands ----
  // Rebuilds the menu being opened for the game's state.
  void OnInitMenuPopup(HMENU menu, int index);
  static void SetMenuCheck(HMENU menu, UINT id);
  static void ClearMenuCheck(HMENU menu, UINT id);
  HMENU BuildSearchLayerPopup();
  HMENU BuildTroopLayerPopup();
  HMENU BuildAnalysisMapPopup();
  void ApplyAnalysisMap(int id);
  // F9, F10, F11 and F12.
  void CycleZoom();
  void CycleEcmDisplay();
  void CycleInterceptionDisplay();
  void EndPhaseByKey();
  void ToggleMapLabel(bool victoryLabel);
  void SupplyAll();
  void DelegateTurn();
  void StopThinking();
  void Surrender();
  void EndGameByCommand();
  // The change-player dialog, then the turn goes on with whoever
  // now plays the side to move.
  void ChangePlayer();
  // The troop detail window, modal, for a troop of a side table (0-8);
  // `order` the opener's list of indexes to step through, or null.
  // The running game's troops registered as my troops (File menu, and
  // after a won game).
  void RegisterMyTroops();
  void ShowTroopDetail(int table, int index, const std::vector<int>* order) override;
  // F8: the detail of the troop the info panel shows, when it is on the
  // map and not aboard a carrier, in a person's turn with nothing busy.
  void ShowPanelTroopDetail();
  // The scenario's briefing again, for review.
  void ShowBriefingAgain();
  // The product-type list in mode 0 edit, 1 import, 2 export,
  // refused while the map editor has it open.
  void EditProductTypes(int mode);
  // The environment window, then what its changes need redrawn.
  void EditEnvironment();
  // A page of the help folder in the program's folder, by the desktop's
  // default opener.
  void OpenHelpPage(const char* page);
  void ShowVersion();
  // Game files: false when loading fails or a dialog is cancelled.
  bool StartGameFromFile(const std::string& path, int type);
  bool NewGame();
  bool OpenGame(int kind, int root, int node, int campaign);
  bool SaveGame();
  bool SaveGameAs();
  // True when no game runs, the running one is as it was last saved or
  // resumed, or the person agrees to lose it; asked before a command ends it.
  bool ConfirmEndGame();
  // Ends the running game and closes its windows.
  void EndRunningGame();

  // ---- The rules engine's view ----
  // Handles the view posts to from any thread; null when the window is
  // not there.
  HWND MapHandle() const { return mapHandle_.load(); }
  HWND PanelHandle() const { return panelHandle_.load(); }
  HWND SlotHandle(ToolSlot slot) const { return slotHandles_[slot].load(); }
  // The info panel's search- and troop-layer buttons follow the masks.
  void RefreshLayerPanels();

  // ---- Children ----
  NRXCInfoPanelWindow* InfoPanel() const { return infoPanel; }
  NRXCMapWindow* MapWindow() const { return mapWindow; }
  NRXCMainMenuWindow* TitleWindow() const { return mainMenuWindow; }
  // The lock the menu handling holds on the map window, and its release.
  void TakeMapLockForMenu();
  bool MapLockHeld() const { return mapLockHeld != 0; }

  // Fields in object order.
  int32_t savedScreenSaverActive = 0;
  NRXCMusicPlayer* musicPlayer = nullptr;
  ktCSoundManager* waveBank = nullptr;
  ktCMCI* midiPlayer = nullptr;
  std::atomic<uint8_t> bgmRequested{0};
  std::string bgmPath;
  uint8_t bgmLoop = 0;
  uint8_t fanfarePlaying = 0;
  int32_t bgmTrack = 0;
  uint8_t menuUnlockArmed = 0;
  struct WeaponInfoEntry {
    ktCWindow* window;
    int32_t number;
    int32_t key;
  };
  std::vector<WeaponInfoEntry> weaponInfoWindows;
  NRXCInfoPanelWindow* infoPanel = nullptr;
  NRXCMapWindow* mapWindow = nullptr;
  NRXCMainMenuWindow* mainMenuWindow = nullptr;
  // Set by the phase thread (any thread), cleared here.
  std::atomic<int*> battleDoneFlag{nullptr};
  // The battle film's modal host dialog while it waits for the film's end;
  // set by the dialog on the thread that runs it, closed and cleared here.
  std::atomic<HWND> battleHostDialog{nullptr};
  HMENU searchLayerPopup = nullptr;
  HMENU troopLayerPopup = nullptr;
  HMENU analysisMapPopup = nullptr;
  UINT wheelMessage = 0;
  uint8_t mapLockHeld = 0;
  std::string titleScenarioFile;
  // The game's state as last saved or resumed; empty for a game never saved.
  std::vector<uint8_t> savedGameImage;

 private:
  static NRXCGame* Game();
  // A new, not yet created window object for a slot; null when the slot's
  // window is not part of the program.
  ktCWindow* NewToolWindow(ToolSlot slot);
  ktCWindow* NewCompanionWindow(ToolSlot companion, ktCWindow* list);
  void SetCloseEnabled(bool enabled);
  // Activation and the map's focus come back when a window of play that
  // disabled this window has closed.
  void TakeBackActivation();
  void DestroyRunTimePopups();
  void ReleaseMenuLock();
  void CreateMapWindow();
  // Flashes the hex of a troop of table (0-8) before asking about it.
  void FlashTroopHex(int table, int index);
  void RedrawMap() override;
  void HideMapHover() override;
  void RefreshAfterPlayerChange(int viewSide);
  void ResizeMapWindow(int width, int height);
  void MoveMapScreen();
  void RecreateMapSurfaces(int width, int height);
  void LockMapWindow();
  void UnlockMapWindow();
  // Keeps the stage and tells the automatic-move window, if open, with
  // whether a troop command is being entered on the map (from the map's
  // selection notices; ending an entry ends it too).
  void SetAutoMoveStage(int stage);
  int autoMoveStage_ = -1;
  bool commandEntering_ = false;

  // The slot and, for the phase thread's notices, the window's handle: a
  // notice posts to the handle only, so a window closing meanwhile at most
  // loses it.
  void SetSlot(ToolSlot slot, ktCWindow* window);
  void PostToSlot(ToolSlot slot, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void PostToPanel(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void PostToMap(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // The music state: the phase thread stops all sound at each pass.
  std::mutex soundMutex_;

  // Handed to the game while the window exists.
  std::unique_ptr<NRXCMainGameView> gameView_;
  void AttachGameView();
  void DetachGameView();

  ktCWindow* toolWindows_[kToolSlotCount] = {};
  // The victory conditions' view-mode window works on this copy.
  uint8_t winInfoConditions_[40] = {};
  std::atomic<HWND> slotHandles_[kToolSlotCount] = {};
  std::atomic<HWND> panelHandle_{nullptr};
  std::atomic<HWND> mapHandle_{nullptr};
};

// Keeps a window being dragged reachable: its title bar stays above the work
// area's bottom and a strip of it inside the right and left edges.
void ClampRectToWorkArea(RECT* rect);
// A message box during which the map ignores the mouse.
int ShowGameMessageBox(HWND owner, const char* text, const char* caption, UINT type);
