/*
 * Pins the save file extension chosen from simple mode, kind and map origin, first through the
 * free function and then through a game object that supplies the mode and the recorded origin.
 */
#include "game/state/files/save_extension.h"

#include <gtest/gtest.h>

#include "game/state/game.h"

namespace {

TEST(SaveExtension, SaveExtensions) {
  struct {
    bool simple;
    int kind;
    bool fromMap;
    const char* ext;
  } cases[] = {
      {true, 2, true, "k5x"},  {true, 1, false, "k5x"}, {false, 1, false, "k5c"}, {false, 1, true, "v5c"},
      {false, 2, false, "k5s"}, {false, 2, true, "v5s"}, {false, 0, false, "k5n"}, {false, 3, true, "v5s"},
  };
  for (const auto& c : cases) EXPECT_STREQ(SaveExtensionFor(c.simple, c.kind, c.fromMap), c.ext);
}

TEST(SaveExtension, SaveExtensionOfTheGame) {
  NRXCGame game;
  EXPECT_STREQ(game.GetSaveExtension(2, 0, 0), "k5s");
  game.Progress().fromScenarioMap = 1;
  EXPECT_STREQ(game.GetSaveExtension(2, 0, 0), "v5s");  // the recorded origin counts
  // A nonzero third argument leaves the recorded origin out, so only the second can give the v.
  EXPECT_STREQ(game.GetSaveExtension(2, 0, 1), "k5s");
  EXPECT_STREQ(game.GetSaveExtension(1, 1, 1), "v5c");
  game.Master().simpleMode = 1;
  EXPECT_STREQ(game.GetSaveExtension(1, 1, 0), "k5x");
}

}  // namespace
