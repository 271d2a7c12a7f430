#include "game/mainwin/map_window.h"

#include <gtest/gtest.h>

#include "classlib/direct_draw.h"
#include "game/mainwin/map_window_fixture.h"

namespace {

TEST_F(MapWindowTest, DrawsAShippedMap) {
  Open("qpmap/Heiya.n5m");
  SavePng("heiya_32_day");
}

}  // namespace

namespace {
TEST_F(MapWindowTest, DumpSheets) {
  Open("qpmap/Heiya.n5m");
  for (int id : {0, 1, 2, 21, 24, 17, 832, 40, 41}) {
    HDC dc = map_->Surfaces()->GetSurfaceDC(id);
    if (!dc) continue;
    plat::testing::SaveDCPng(dc, "/tmp/u2png/sheet_" + std::to_string(id) + ".png");
    map_->Surfaces()->ReleaseSurfaceDC(id, dc);
  }
  for (int t = 0; t < 9; ++t)
    for (int i = 0; i < game_->GetTroopCount(t) && i < 3; ++i) {
      const NRXCTroop* tr = game_->GetTroop(t, i);
      const NRXCWeapon* w = game_->WeaponById(tr->weaponId);
      NRXCHexTroopRef ref;
      bool on = game_->GetHexTroop(tr->col, tr->row, w ? w->Layer() : 0, &ref);
      printf("t%d i%d at %d,%d app %d weapon %d ids %d %d %d %d %d %d on %d ref %d/%d rule3 %d view %d seen %d\n", t, i, tr->col, tr->row,
             tr->Appearance(), tr->weaponId, w ? w->displayIds[1] : -1, w ? w->displayIds[2] : -1, w ? w->displayIds[3] : -1,
             w ? w->displayIds[4] : -1, w ? w->displayIds[5] : -1, w ? w->displayIds[6] : -1, on, ref.table, ref.index,
             game_->RuleOption(3), game_->Progress().viewSide, game_->IsTroopSeenBy(0, t, i));
    }
  for (int r = 0; r < 4; ++r) {
    std::string line;
    for (int c = 0; c < 12; ++c) {
      const NRXCMapCell* cell = game_->MapCell(c + 5, r + 8);
      line += std::to_string(cell->terrain) + "/" + std::to_string(cell->tile) + "/" + std::to_string(game_->HexOccupancy(c+5, r+8)->building) + " ";
    }
    printf("%s\n", line.c_str());
  }
}
}  // namespace
