// Films of our data set's weapons on the real main window, by day and by
// night, saved as pictures of the desktop at several moments for a person to
// look at, with both windows up at every moment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/liveclash/film_fixture.h"
#include "game/liveclash/live_clash.h"
#include "game/liveclash/live_clash_figures.h"
#include "game/mainwin/main_window_fixture.h"
#include "game/state/master/weapon.h"

using namespace liveclash;

namespace {

class LiveClashFilmPictures : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    plat::testing::RunClock(0);
    MakeMainWindow();
    PumpFor(20);
    // Taken with the main window up and no film started, so this is the number of clock waiters
    // that belong to the idle program. FilmFrameDrawn gets it as the baseline, so it must be read
    // before the first LiveClashStart.
    idleWaiters = plat::clock::VirtualWaiters();
  }
  // A weapon of ours whose figure kind is in the family, with a slot that
  // fires.
  bool Combatant(int side, LiveClashFigureFamily family, int layer, int terrain, int before, int after, int hits,
                 LiveClashCombatantDesc* d, LiveClashCombatantNames* names) {
    NRXCLiveClashUnitData* units = game_->GetUnitData();
    for (int n = 0; n < NRXCLiveClashUnitData::kIndexSize; ++n) {
      const NRXCLiveClashUnitRecord* r = units->Find(n);
      const NRXCWeapon* w = game_->Master().WeaponById(n);
      if (!r || !w || LiveClashFamilyOf(r->figureKind) != family) continue;
      for (int s = 0; s < 5; ++s) {
        if (r->arms[s].kind == 0) continue;
        *d = FilmCombatant(side, r, before, after, hits, layer, terrain);
        d->weaponId = n;
        d->armamentSlot = s;
        std::memcpy(names->weapon, w->name, std::min(sizeof names->weapon - 1, sizeof w->name));
        d->weaponName = names->weapon;
        d->troopName = side == 0 ? "第3攻撃隊" : "第5防衛隊";
        return true;
      }
    }
    return false;
  }

  size_t idleWaiters = 0;
};

}  // namespace

TEST_F(LiveClashFilmPictures, FightsAtSeveralMomentsByDayAndByNight) {
  struct Fight {
    const char* name;
    LiveClashFigureFamily a, d;
    int layerA, terrainA, layerD, terrainD;
  } fights[] = {
      {"ground", kFamilyGroundA, kFamilyGroundB, 3, 1, 3, 12},
      {"air", kFamilyAirA, kFamilySingle, 1, 1, 3, 1},
      {"sea", kFamilyShip, kFamilySubmarine, 4, 15, 5, 15},
      {"missile", kFamilySalvo, kFamilyAirC, 3, 1, 1, 1},
  };
  for (const Fight& f : fights) {
    for (const bool night : {false, true}) {
      LiveClashCombatantDesc d[2];
      LiveClashCombatantNames names[2];
      ASSERT_TRUE(Combatant(0, f.a, f.layerA, f.terrainA, 6, 5, 3, &d[0], &names[0])) << f.name;
      ASSERT_TRUE(Combatant(1, f.d, f.layerD, f.terrainD, 6, 3, 1, &d[1], &names[1])) << f.name;
      d[0].night = night ? 1 : 0;
      d[0].critical = 1;
      ASSERT_TRUE(LiveClashStart(d, 0)) << f.name;
      const int length = LiveClashShowLength();
      for (int moment : {20, 60, 100, 130, 170}) {
        // The moments rise, so the first one past the end of a short film ends the loop.
        if (moment >= length) break;
        ASSERT_TRUE(FilmFrameDrawn(idleWaiters));
        // Advances by what is still missing to the moment, counted from the film's start at 30
        // frames a second. Moment 20 gives 666 + 1 = 667 ms; the extra millisecond makes up for
        // the integer division, since 666 ms is still inside frame 19.
        plat::testing::RunClock(uint32_t(moment * 1000 / 30 + 1) - (timeGetTime() - LiveClash().startTime));
        ASSERT_TRUE(FilmFrameDrawn(idleWaiters));
        for (int c = 0; c < 2; ++c) {
          // Paints at once instead of waiting for a paint message, so the picture shows this
          // moment.
          RedrawWindow(LiveClashWindow(c), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          EXPECT_TRUE(IsWindowVisible(LiveClashWindow(c)));
        }
        PumpFor(5);
        plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/film_" + f.name + (night ? "_night_" : "_day_") +
                                      std::to_string(moment) + ".png");
      }
      // Ends the film while its descriptions and names are still in scope, and before the next
      // start.
      LiveClashReset();
      PumpFor(5);
    }
  }
}
