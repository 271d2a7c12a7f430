// A whole game as a person plays it: the built program, started twice through
// its own entry, played by its player thread through the mouse and scripted
// file dialogs. The first run starts the small border scenario from the
// title screen, plays a turn (a move with a way point, an attack, a capture,
// production), lets the computer play, answers the income, supply and fill
// windows of the next turn and reads the notice of its reinforcement, asks
// for a new game and cancels it (the game goes on), saves, saves over it
// through the save dialog's preview and quits; the second resumes the save
// from the title screen, lets the computer play two turns for the person, who
// then surrenders: the announcement, the end of the game, the title screen
// again, and the tutorial started from it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_folder.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The person's settings: the supply phase shows its window and saved games
// keep their history; the settings file says so before the program starts.
void ChooseSettings(const fs::path& ini) {
  std::string text = ReadFile(ini);
  for (const char* key : {"AskSupply=", "WriteHistory="}) {
    const size_t at = text.find(std::string(key) + "0");
    ASSERT_NE(at, std::string::npos) << key;
    text[at + std::string(key).size()] = '1';
  }
  std::ofstream(ini, std::ios::binary) << text;
}

struct PlayRun {
  int exitCode = -1;
  std::string output;
  // The value after "key " on the line that starts with it.
  std::string Line(const std::string& key) const {
    const size_t at = output.find("\n" + key + " ");
    if (at == std::string::npos) return "(missing)";
    const size_t from = at + key.size() + 2;
    return output.substr(from, output.find('\n', from) - from);
  }
};

PlayRun Play(const fs::path& dir, const std::string& script, const std::string& extra) {
  const char* display = std::getenv("WG_WHOLE_GAME_DISPLAY");
  // Headless unless a display is named: the same run on the SDL backend.
  // There the X and D-Bus libraries keep memory to the end that is not the
  // game's; leaks are looked for in the headless run of the same game.
  const std::string backend = display && *display ? std::string("DISPLAY='") + display +
                                                        "' WG_HEADLESS=0 ASAN_OPTIONS=detect_leaks=0 "
                                                  : std::string("WG_HEADLESS=1 ");
  const std::string command = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + dir.string() + "' XDG_CONFIG_HOME='" +
                              dir.string() + "' " + backend + "WG_PLAYER_SCRIPT=" + script + " " + extra +
                              " ./wargame 2>&1";
  PlayRun run;
  run.output = "\n";
  run.exitCode = wgtest::RunCapturing(command, run.output);
  return run;
}

void ExpectChecks(const PlayRun& run, std::initializer_list<const char*> names) {
  EXPECT_EQ(run.output.find(" FAIL "), std::string::npos) << run.output;
  for (const char* name : names) EXPECT_EQ(run.Line(std::string("check ") + name).substr(0, 2), "ok") << name;
}

}  // namespace

TEST(WholeGame, APersonPlaysATurnSavesAndTheComputerFinishesTheResumedGame) {
  const fs::path dir = ProgramFolderWith(WG_PLAYER_PROGRAM, "wg_whole_game_");
  ChooseSettings(dir / "wargame.ini");
  const fs::path saved = dir / "border.v5s";
  const std::string files = "WG_PLAYER_OPEN='" + (dir / "qpVmap" / "Kokkyo.n5s").string() + "' WG_PLAYER_SAVE='" +
                            saved.string() + "'";
  const char* pictures = std::getenv("WG_PLAYER_PICTURES");
  const std::string extra = files + (pictures ? std::string(" WG_PLAYER_PICTURES='") + pictures + "'" : "");

  const PlayRun first = Play(dir, "first", extra);
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("player: first done, 0 failures"), std::string::npos) << first.output;
  ExpectChecks(first, {"title_start", "person_may_act", "f9_cycles_zoom", "select_troop", "route_with_way_point", "attack_window",
                       "battle_film", "attack_done", "moved_by_way_point", "battle_losses", "capture_done",
                       "capture_popup_seen", "town_captured",
                       "menu_end_action", "production_phase", "production_window",
                       "production_done", "produced_on_the_building", "production_paid", "production_in_history",
                       "menu_end_turn", "next_turn", "think_progress_seen",
                       "income_notice_seen", "reinforcement_arrived", "event_notice_seen", "supply_window_answered", "fill_window_answered", "fill_paid",
                       "fill_repaired", "menu_new_game_asks", "no_keeps_the_game", "menu_new_game_yes",
                       "new_game_cancelled", "cancel_keeps_the_game", "menu_register_my_troops",
                       "registration_window", "register_enabled", "registered", "save_my_troops",
                       "close_registration", "registration_closed", "saved", "save_dialog_preview",
                       "overwrite_asked", "saved_again", "menu_quit"});
  // The saved game: its magic, and the title names the file.
  ASSERT_TRUE(fs::exists(saved)) << first.output;
  EXPECT_EQ(ReadFile(saved).substr(0, 16), "VH2005VHE0000005");
  EXPECT_TRUE(fs::exists(dir / "border.h5s"));  // its history
  EXPECT_NE(first.Line("saved title:").find(saved.string()), std::string::npos) << first.output;
  // The settings remember where the game was saved.
  EXPECT_NE(ReadFile(dir / "wargame.ini").find("SaveGamePath=" + dir.string()), std::string::npos);

  const PlayRun second = Play(dir, "resume", extra);
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("player: resume done, 0 failures"), std::string::npos) << second.output;
  ExpectChecks(second, {"title_resume", "resumed", "turns_delegated", "game_over_reported", "game_end_announced",
                         "result_screens",
                         "end_screen_pages", "end_screen_outcome", "game_ended",
                         "menu_my_troops", "my_troop_window",
                         "my_troop_kept", "close_my_troops", "my_troops_closed", "title_back",
                         "tutorial_dialog", "tutorial_dialogs", "tutorial_started", "menu_quit", "quit_asked"});
  // The troop registered in the first session is the one the store keeps.
  EXPECT_NE(first.Line("registered:"), "");
  EXPECT_EQ(second.Line("kept:"), first.Line("registered:")) << second.output;
  // The resumed game is the saved one: the same troops, funds and history.
  EXPECT_EQ(second.Line("troops resumed 0:"), first.Line("troops saved 0:")) << second.output;
  EXPECT_EQ(second.Line("troops resumed 1:"), first.Line("troops saved 1:")) << second.output;
  const std::string savedState = first.Line("state saved:");
  EXPECT_EQ(second.Line("state resumed:"), savedState) << second.output;
  fs::remove_all(dir);
}

// Simple mode as a person meets it: switched from the File menu of the
// normal mode, the program starts again by itself in simple mode (the
// settings file says so), its new-game window lists its own scenario only,
// a turn is played and its own rule window read.
TEST(WholeGame, APersonSwitchesToSimpleModeAndPlaysItsOwnScenario) {
  const fs::path dir = ProgramFolderWith(WG_PLAYER_PROGRAM, "wg_whole_simple_");
  const char* pictures = std::getenv("WG_PLAYER_PICTURES");
  const std::string extra = pictures ? std::string("WG_PLAYER_PICTURES='") + pictures + "'" : "";
  const PlayRun run = Play(dir, "simple", extra);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Both starts spoke: the switch in the first, the game in the second.
  EXPECT_NE(run.output.find("player: simple switched, 0 failures"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("player: simple done, 0 failures"), std::string::npos) << run.output;
  ExpectChecks(run, {"simple_title_first", "menu_switch_mode", "switch_asked", "switch_confirmed", "simple_mode_on",
                     "simple_no_title", "simple_menu", "simple_menu_new_game", "simple_new_game_dialogs",
                     "simple_own_scenarios", "simple_started", "simple_end_turn", "simple_next_turn", "simple_think_seen",
                     "simple_phase_notices", "simple_menu_rules", "simple_rule_window", "simple_rule_window_closed",
                     "menu_quit", "quit_asked"});
  EXPECT_NE(ReadFile(dir / "wargame.ini").find("SimpleMode=1"), std::string::npos);
  fs::remove_all(dir);
}

// The editors of the File menu as a person meets them from the title screen:
// a setting turned over in the settings window is in the settings file when
// the program has ended, and a side's colour changed in the custom colour
// dialog is kept in its file and drawn by the troops' pictures.
TEST(WholeGame, APersonChangesASettingAndASideColour) {
  const fs::path dir = ProgramFolderWith(WG_PLAYER_PROGRAM, "wg_whole_editors_");
  const std::string before = ReadFile(dir / "wargame.ini");
  const char* pictures = std::getenv("WG_PLAYER_PICTURES");
  const std::string extra = pictures ? std::string("WG_PLAYER_PICTURES='") + pictures + "'" : "";
  const PlayRun run = Play(dir, "editors", extra);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("player: editors done, 0 failures"), std::string::npos) << run.output;
  ExpectChecks(run, {"editors_title", "menu_environment", "environment_dialogs", "setting_stored", "colour_changed",
                     "colour_file_written", "colour_drawn", "menu_quit"});
  const std::string night = run.Line("stage night:");
  EXPECT_NE(ReadFile(dir / "wargame.ini").find("StageNight=" + night), std::string::npos) << night;
  EXPECT_EQ(before.find("StageNight=" + night), std::string::npos) << before;
  EXPECT_TRUE(fs::exists(dir / "cstmcl.dat"));
  fs::remove_all(dir);
}
