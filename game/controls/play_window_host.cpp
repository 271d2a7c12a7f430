/*
 * Turns the game's map-hover flag off on construction and restores it on destruction, so
 * overlapping holders must end in reverse order.
 */
#include "game/controls/play_window_host.h"

#include "classlib/window.h"
#include "game/state/game.h"

NRXCMapHoverOff::NRXCMapHoverOff(NRXCGame* game, ktCWindow* owner) : game_(game) {
  if (!game_) return;
  saved_ = game_->mapHoverFlag;
  game_->mapHoverFlag = 0;
  if (auto* host = dynamic_cast<NRXCPlayWindowHost*>(owner)) host->HideMapHover();
}

NRXCMapHoverOff::~NRXCMapHoverOff() {
  if (game_) game_->mapHoverFlag = saved_;
}
