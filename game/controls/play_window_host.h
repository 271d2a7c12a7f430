// What the windows of play and the set-up screens ask of the main window
// that owns them. The main window implements it; they find it as their
// parent or owner and never name the main window itself.
#pragma once
#include <cstdint>
#include <vector>

class ktCWindow;
class NRXCGame;

class NRXCPlayWindowHost {
 public:
  // The troop detail window on the troop; it steps through `order` (the
  // troop list's order of the troop's side), null for its own order.
  virtual void ShowTroopDetail(int table, int index, const std::vector<int>* order) = 0;
  virtual void RefreshInfoPanelTroop() = 0;
  // Centres the map on the troop and flashes it.
  virtual void ShowTroopAndFlash(int table, int index) = 0;
  // The troop list's column window, null while none is made.
  virtual ktCWindow* TroopListOptionWindow() const = 0;
  // The map takes one click that places carried-over entry `entry`.
  virtual void StartDeployOnMap(int entry) = 0;
  virtual void RefreshTroopList(int flag) = 0;
  // The map window draws again what the game marked for redraw.
  virtual void RedrawMap() = 0;
  virtual void RequestBgm(int track, int loop) = 0;
  // Lowers the music to silence in steps on the calling thread.
  virtual void FadeOutBgm() = 0;
  virtual void StopAllSound() = 0;
  virtual void PlaySoundEffect(int slot) = 0;
  // Takes the map's hover information (the quick panel) away at once: a
  // modal window that clears the game's map-hover flag opens over the map.
  virtual void HideMapHover() = 0;

 protected:
  ~NRXCPlayWindowHost() = default;
};

// For a modal window's lifetime: the game's map-hover flag saved and
// cleared, the hover information already shown taken away through the host
// (when `owner` is one), and the flag given back at the end.
class NRXCMapHoverOff {
 public:
  NRXCMapHoverOff(NRXCGame* game, ktCWindow* owner);
  ~NRXCMapHoverOff();
  NRXCMapHoverOff(const NRXCMapHoverOff&) = delete;
  NRXCMapHoverOff& operator=(const NRXCMapHoverOff&) = delete;

 private:
  NRXCGame* game_;
  uint8_t saved_ = 1;
};
