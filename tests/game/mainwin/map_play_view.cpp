/*
 * Records the troops shown, selection refreshes and troop list disabling in a caller's record,
 * through one view held here from attach to detach.
 */
#include "map_play_view.h"

#include <memory>

#include "game/rules/combat_pair.h"
#include "game/rules/silent_game_view.h"
#include "game/state/game.h"

namespace {

class PlayView : public NRXCSilentGameView {
 public:
  explicit PlayView(MapPlayRecord* r) : r_(r) {}
  void ShowTroopInInfoPanel(int table, int index) override { r_->shownTroops.emplace_back(table, index); }
  void RefreshSelection() override { ++r_->selectionRefreshes; }
  void EnableTroopList(int on) override {
    // Only a zero argument counts; enabling leaves no trace.
    if (!on) ++r_->troopListDisabled;
  }
  void ShowCapturePopup(const NRXCBuilding&, const NRXCBuilding&) override {}

 private:
  // Not owned: the record must outlive the attachment.
  MapPlayRecord* r_;
};

std::unique_ptr<PlayView> g_view;

}  // namespace

void AttachMapPlayView(NRXCGame& game, MapPlayRecord* record) {
  g_view = std::make_unique<PlayView>(record);
  game.SetGameView(g_view.get());
}

void DetachMapPlayView(NRXCGame& game) {
  // Unhook first, since the game was given a raw pointer that the reset leaves dangling.
  game.SetGameView(nullptr);
  g_view.reset();
}
