// What a person does in the game's set-up dialogs, as steps for
// plat::testing::DialogAnswerer: pick a file in the new-game or resume
// dialog, read the briefing, look at the map settings. Shared by the game
// tests and the programs they run (the probe and the player).
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "game/setup/brief_dialog.h"
#include "game/setup/main_menu_window.h"
#include "game/setup/map_setting_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/setup/new_game_dialog.h"
#include "game/state/master/scenario_catalog.h"
#include "testing.h"

namespace wgtest {

using plat::testing::DialogStep;

inline constexpr const char* kBriefingCaption = "ブリーフィング";

namespace detail {

inline bool Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

// Browses to the file's folder with "参照" (the folder chooser answered by
// its script), then takes the file.
inline bool BrowseTo(HWND dialog, const std::filesystem::path& file) {
  plat::testing::PushFolderAnswer(file.parent_path().string());
  return plat::testing::ClickControl(dialog, NRXCNewGameDialog::kBrowseId) && Pause(150);
}

}  // namespace detail

// The new-game dialog: the mode of the file's kind, its folder, its
// plate (turning pages until it shows), then "ｹﾞｰﾑ開始". With `start`
// false the person looks at the file and cancels.
// `chosen` runs once the file is picked, before the last click.
inline DialogStep PickNewGameFile(const std::string& path, bool start = true, std::function<void()> chosen = nullptr) {
  return {NRXCNewGameDialog::kNewGameCaption, [path, start, chosen](HWND dialog) {
            const std::filesystem::path file(path);
            // The mode first: each mode has a folder of its own.
            const int type = NRXCNewGameDialog::FileTypeOf(path);
            static constexpr int kModeButton[3] = {NRXCNewGameDialog::kModeNormalId, NRXCNewGameDialog::kModeScenarioId,
                                                   NRXCNewGameDialog::kModeCampaignId};
            HWND mode = type >= 0 ? GetDlgItem(dialog, kModeButton[type]) : nullptr;
            if (mode && IsWindowVisible(mode) && SendMessageA(mode, BM_GETCHECK, 0, 0) != BST_CHECKED) {
              if (!plat::testing::ClickControl(dialog, kModeButton[type])) return false;
              detail::Pause(150);
            }
            if (!detail::BrowseTo(dialog, file)) return false;
            const std::string name = file.filename().string();
            for (int page = 0; page < 50; ++page) {
              // The plates are refilled after a folder or mode change: give
              // the first page time, the later ones less.
              if (plat::testing::ClickControlWithText(dialog, name, page == 0 ? 3000 : 1000)) break;
              if (!plat::testing::ClickControl(dialog, NRXCNewGameDialog::kNextPageId, 1000)) return false;
              detail::Pause(100);
            }
            if (chosen && plat::testing::WaitEnabled(dialog, NRXCNewGameDialog::kStartId)) chosen();
            return plat::testing::ClickControl(dialog, start ? NRXCNewGameDialog::kStartId : NRXCNewGameDialog::kCancelId);
          }};
}

// The resume dialog: the saved game's line in the list, then "ｹﾞｰﾑ再開".
// With `browse` the person first goes to the file's folder.
inline DialogStep PickSavedGame(const std::string& path, bool browse = true, std::function<void()> chosen = nullptr) {
  return {NRXCNewGameDialog::kResumeCaption, [path, browse, chosen](HWND dialog) {
            const std::filesystem::path file(path);
            if (browse && !detail::BrowseTo(dialog, file)) return false;
            if (!plat::testing::ClickListLine(dialog, NRXCNewGameDialog::kListId, file.filename().string())) return false;
            if (chosen && plat::testing::WaitEnabled(dialog, NRXCNewGameDialog::kStartId)) chosen();
            return plat::testing::ClickControl(dialog, NRXCNewGameDialog::kStartId);
          }};
}

// The screen point in the middle of a title-screen entry's plate; false
// when the title window has no such entry.
inline bool TitleEntryPoint(const NRXCMainMenuWindow* title, int type, int number, POINT* at) {
  const NRXCScenarioEntry* e = title && title->Catalog() ? title->Catalog()->FindEntry(type, number) : nullptr;
  if (!e) return false;
  const POINT origin = title->Origin();
  *at = POINT{origin.x + e->left + e->width / 2, origin.y + e->top + e->height / 2};
  return ClientToScreen(title->GetHandle(), at) != FALSE;
}

// Runs `look` when the dialog has shown, then presses the button.
inline DialogStep LookAndPress(const std::string& caption, int id, std::function<void()> look) {
  return {caption, [id, look](HWND dialog) {
            if (look) look();
            return plat::testing::ClickControl(dialog, id);
          }};
}

// Closes a set-up dialog with one of its buttons.
inline DialogStep Press(const std::string& caption, int id) {
  return {caption, [id](HWND dialog) { return plat::testing::ClickControl(dialog, id); }};
}

// The briefing's dialog object behind its window, read from the person's
// thread only to know when a click has been handled.
inline const NRXCBriefDialog* BriefingOf(HWND dialog) {
  return dynamic_cast<const NRXCBriefDialog*>(ktCWindow::FromHandle(dialog));
}

// Clicks one of the briefing's buttons and waits until the dialog has
// turned the page, changed its set or gone.
inline bool PressBriefing(HWND dialog, int id) {
  const NRXCBriefDialog* d = BriefingOf(dialog);
  if (!d) return false;
  const int before = d->Set() * 1000 + d->Page();
  if (!plat::testing::ClickControl(dialog, id)) return false;
  for (int n = 0; n < 2000; ++n) {
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return true;
    if (d->Set() * 1000 + d->Page() != before) {
      // The page number changes before the page's buttons are shown, and a
      // button that appears drops the clicks already queued: the next press
      // waits until the dialog has finished turning the page.
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
      return true;
    }
    detail::Pause(10);
  }
  return false;
}

// Pages through the briefing to its last page as a person reads it, and
// `look`s at every page on the way, the last one included.
inline bool ReadBriefingToEnd(HWND dialog, const std::function<void(HWND)>& look = {}) {
  for (int pages = 0; pages < 3 * 600 + 3; ++pages) {
    if (look) look(dialog);
    HWND finish = GetDlgItem(dialog, NRXCBriefDialog::kFinishId);
    if (finish && IsWindowVisible(finish)) return true;
    if (!PressBriefing(dialog, NRXCBriefDialog::kNextId)) return false;
  }
  return false;
}

// Reads the briefing and starts; without `start`, goes back from the first
// page instead, which abandons the start.
inline bool ReadBriefing(HWND dialog, bool start, const std::function<void(HWND)>& look = {}) {
  if (!start) return plat::testing::ClickControl(dialog, NRXCBriefDialog::kBackId);
  if (!ReadBriefingToEnd(dialog, look)) return false;
  // A button that has only just appeared drops a click queued before it was
  // shown (on a loaded machine the page can still be turning): a person
  // whose click did nothing clicks again.
  for (int tries = 0; tries < 5; ++tries) {
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return true;
    if (!plat::testing::ClickControl(dialog, NRXCBriefDialog::kFinishId)) return !IsWindow(dialog);
    if (plat::testing::WaitGone(dialog, 3000)) return true;
  }
  return false;
}

inline DialogStep Briefing(bool start = true) {
  return {kBriefingCaption, [start](HWND dialog) { return ReadBriefing(dialog, start); }};
}
inline DialogStep MapSummary(int button = NRXCMapSettingListDialog::kOkId) {
  return Press(NRXCMapSettingListDialog::kCaption, button);
}
inline DialogStep MapSettings(int button = NRXCMapSettingDialog::kOkId) {
  return Press(NRXCMapSettingDialog::kCaption, button);
}

// A new game from the file as a person starts one from the menu: the
// new-game dialog, then the briefing of a scenario or campaign, or the
// settings summary of a map.
inline std::vector<DialogStep> StartGameSteps(const std::string& path) {
  std::vector<DialogStep> steps{PickNewGameFile(path)};
  steps.push_back(NRXCNewGameDialog::FileTypeOf(path) == 0 ? MapSummary() : Briefing());
  return steps;
}

}  // namespace wgtest
