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
#include "support/temp_dir.h"
#include "tools/lib/map_compiler.h"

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

// The program folder's data folder `name` made a folder of its own (its
// files linked), so that what the run writes there stays in this folder.
void OwnDataFolder(const fs::path& dir, const char* name) {
  const fs::path folder = dir / name;
  const fs::path shared = fs::read_symlink(folder);
  fs::remove(folder);
  fs::create_directory(folder);
  for (const auto& entry : fs::directory_iterator(shared)) fs::create_symlink(entry.path(), folder / entry.path().filename());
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
                     "simple_own_scenarios", "simple_started", "simple_troop_found", "simple_route_ended",
                     "simple_end_action_pressed", "simple_troop_moved", "simple_troop_acted", "simple_end_turn", "simple_next_turn", "simple_think_seen",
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

// The editors used in a new game: from the title screen's File menu a
// product type made in its editor (a copy of the militia with a weapon
// added), a production ratio and a rule set made in their slot lists; a new
// game on a plain map whose settings choose all three for the first column
// plays by them, and the rule information window names the set. What the
// editors wrote is in the program folder's files.
TEST(WholeGame, APersonMakesAProductTypeARatioAndARuleSetAndPlaysWithThem) {
  const fs::path dir = ProgramFolderWith(WG_PLAYER_PROGRAM, "wg_whole_own_sets_");
  OwnDataFolder(dir, "qprule");
  OwnDataFolder(dir, "qpproduct");
  const char* pictures = std::getenv("WG_PLAYER_PICTURES");
  const std::string extra = pictures ? std::string("WG_PLAYER_PICTURES='") + pictures + "'" : "";
  const PlayRun run = Play(dir, "own_sets", extra);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("player: own_sets done, 0 failures"), std::string::npos) << run.output;
  ExpectChecks(run, {"own_sets_title", "own_type_slot_free", "menu_product_types", "product_type_dialogs",
                     "product_type_made", "menu_ratios", "ratio_dialogs", "ratio_made", "menu_rule_sets",
                     "rule_set_dialogs", "rule_set_made", "rule_set_name_unique", "rule_set_file", "own_sets_menu_new_game",
                     "own_sets_new_game_dialogs", "own_sets_started", "own_rules_in_effect", "own_ratio_in_effect",
                     "own_type_in_effect", "own_sets_menu_rules", "own_rules_named", "menu_quit", "quit_asked"});
  // The three are kept for the next start: the type in the user types'
  // file, the ratio and the rule set in files of their own.
  EXPECT_TRUE(fs::is_regular_file(dir / "productutype.dat") && !fs::is_symlink(dir / "productutype.dat"));
  EXPECT_NE(ReadFile(dir / "productutype.dat").find("遠征軍"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "qpproduct" / "prousr01.dat"));
  EXPECT_NE(ReadFile(dir / "qprule" / "class7.rul").find("演習規定"), std::string::npos);
  fs::remove_all(dir);
}

// The test's own campaign of two small maps, each won at once: the person's
// infantry stands beside the enemy capital, and its capture (the durability
// rule is off) ends the enemy. The person's tank waits at home and is
// carried over to the second map, which has none of its own.
const char* const kCampaignFirstMap = reinterpret_cast<const char*>(u8R"(# 試験戦役の第1戦
name 第1戦 川辺の野
size 8 6
turns 10
difficulty 0
income 1
daynight 1000 0
deploy 1
description 二つの首都が向かい合う小さな野。
briefing title 第1戦
briefing subtitle 川辺の野
briefing text 青軍の歩兵が赤軍の首都の隣まで進んでいる。
briefing mission-title 作戦目標
briefing mission 赤軍の首都を占領せよ。
side 0 青軍 user funds=6000 limit=60 capture=1 product=0
side 1 赤軍 comp funds=6000 limit=60 capture=1 product=0
rules 0 0 1 7 12 17 20 22 29 31 33 48
terrain
........
.C....C.
........
...ff...
..,,..h.
........
end
territory
111..222
111..222
111..222
111..222
111..222
111..222
end
label 1 1 青軍首都 goal
label 6 1 赤軍首都 goal
troop 0 5 1 227
troop 0 1 2 200
troop 1 7 5 227
)");

const char* const kCampaignSecondMap = reinterpret_cast<const char*>(u8R"(# 試験戦役の第2戦
name 第2戦 丘の国境
size 8 6
turns 10
difficulty 0
income 1
daynight 1000 0
deploy 1
description 丘に囲まれた国境の首都。
briefing title 第2戦
briefing subtitle 丘の国境
briefing text 第1戦を生き延びた部隊が到着した。
briefing mission-title 作戦目標
briefing mission 赤軍の首都を占領せよ。
side 0 青軍 user funds=6000 limit=60 capture=1 product=0
side 1 赤軍 comp funds=6000 limit=60 capture=1 product=0
rules 0 0 1 7 12 17 20 22 29 31 33 48
terrain
..h.....
.C....C.
........
.f...h..
........
..::....
end
territory
111..222
111..222
111..222
111..222
111..222
111..222
end
label 1 1 青軍首都 goal
label 6 1 赤軍首都 goal
troop 0 5 1 227
troop 1 7 5 227
)");

const char* const kCampaign = reinterpret_cast<const char*>(u8R"(# 試験戦役: 二つのマップ。
name 試験戦役
divisor 1
member first.map next:1 again again
member second.map done again again
)");

// A campaign as a person plays it: started from its plate on the title
// screen (the program folder holds the test's campaign under the plate's
// file), its first map won, the troops carried over placed on the second,
// the campaign won to its parade and ending, and the title screen again.
TEST(WholeGame, APersonWinsACampaignAndItsTroopsGoOnToTheSecondMap) {
  const fs::path dir = ProgramFolderWith(WG_PLAYER_PROGRAM, "wg_whole_campaign_");
  wgtest::TempDir sources;
  const std::pair<const char*, const char*> files[] = {
      {"first.map", kCampaignFirstMap}, {"second.map", kCampaignSecondMap}, {"test.campaign", kCampaign}};
  for (const auto& [name, text] : files) std::ofstream(fs::path(sources.path()) / name, std::ios::binary) << text;
  const fs::path data = fs::path(WG_SOURCE_DIR) / "data";
  const std::vector<uint8_t> image = CompileCampaignDescription(
      (fs::path(sources.path()) / "test.campaign").string(), ReadMapWeapons((data / "weapons.csv").string()),
      ReadMapWeapons((data / "simple_weapons.csv").string()));
  OwnDataFolder(dir, "qpVmap");
  fs::remove(dir / "qpVmap" / "Tairiku.n5c");
  std::ofstream(dir / "qpVmap" / "Tairiku.n5c", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  const char* pictures = std::getenv("WG_PLAYER_PICTURES");
  const std::string extra = pictures ? std::string("WG_PLAYER_PICTURES='") + pictures + "'" : "";
  const PlayRun run = Play(dir, "campaign", extra);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("player: campaign done, 0 failures"), std::string::npos) << run.output;
  ExpectChecks(run, {"campaign_title_start", "campaign_briefing", "campaign_first_map", "campaign_first_capture",
                     "campaign_first_end_screen", "campaign_first_won", "campaign_first_pages",
                     "campaign_second_briefing", "carry_over_window", "carry_over_listed", "carry_over_by_hand", "carry_over_auto",
                     "carry_over_start", "campaign_second_map", "carried_tank_on_map", "campaign_second_title", "campaign_second_capture",
                     "campaign_second_end_screen", "campaign_won", "campaign_parade_and_ending", "campaign_title_back",
                     "campaign_register_asked", "menu_quit"});
  fs::remove_all(dir);
}
