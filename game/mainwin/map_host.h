// What the map window and its mouse play need of the window that owns them
// (the main window in the program): the notices that keep the info panel,
// the tool windows and the sound in step with the map, and the modal
// windows of play the map input opens. Every operation is pure: a map
// window cannot be made without someone answering each of them.
#pragma once
#include "windows.h"

class NRXCCombatPair;
class NRXCMapWindow;

class NRXCMapHost {
 public:
  virtual ~NRXCMapHost() = default;

  // ---- From the map window ----
  // A redraw moved the view or changed the cell size (the mini-map's view
  // frame follows).
  virtual void OnMapViewMoved() = 0;
  // With a floating info panel: the mouse is near the map's edge on the
  // panel's side (show) or away from it.
  virtual void OnInfoPanelEdge(bool show) = 0;
  // An animation frame was presented, on the animating thread.
  virtual void OnMapAnimationFrame() = 0;
  // An animation's effect sound ("PlaySE" already checked).
  virtual void PlayMapSound(int effect) = 0;

  // ---- From the map input ----
  // A troop selection started or ended.
  virtual void OnSelectionNotice(bool started) = 0;
  // A click on a hex: the info panel shows it.
  virtual void ShowHexInInfoPanel(int col, int row) = 0;
  // The attack weapon window (mode 0) on the pair: non-zero when confirmed.
  virtual int RunAttackArms(NRXCMapWindow* map, NRXCCombatPair& pair, int moved) = 0;
  // The production window for a hex: true when a troop was produced.
  virtual bool RunProduction(NRXCMapWindow* map, int col, int row) = 0;
  // The debug placement window: true when it placed something.
  virtual bool RunPlacement(NRXCMapWindow* map, int col, int row, int side) = 0;
  // Where pop-ups open: the cursor in screen coordinates.
  virtual POINT CursorPosition() = 0;
};
