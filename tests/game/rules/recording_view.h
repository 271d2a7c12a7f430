// A game view that records the rules engine's requests by name, in order,
// and answers the modal questions from what the test set.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "classlib/event.h"
#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/rules/silent_game_view.h"

// An entry is a fixed name followed directly by the arguments that are kept, so RequestCentre(4,
// 2) is stored as "Centre4,2". IsMainWindowShown and HasMapWindow answer without leaving an entry.
// The mutex guards calls_ and no other member.
class RecordingView : public NRXCSilentGameView {
 public:
  // Returns a copy made under the lock, so the caller can walk the list while another thread adds
  // to it.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }
  // Compares whole entries, arguments included: after RefreshTroopList(3), "TroopList3" counts and
  // "TroopList" does not.
  size_t Count(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& c : calls_)
      if (c == name) ++n;
    return n;
  }

  bool shown = true;
  bool mapWindow = true;
  // Set the redraw's event at once (as a map window that redrew).
  bool answerRedraw = true;
  int armsAnswer = 0;
  int armsSlot = -1;
  std::vector<std::pair<int, int>> gameEnds;  // (side, kind)
  std::vector<int> notices;
  NRXCLevelChange lastLevel{};
  // Holds the redraw event that was left unsignalled because answerRedraw is false, for the test
  // to signal later.
  std::atomic<ktCEvent*> pendingEvent{nullptr};

  bool IsMainWindowShown() const override { return shown; }
  void RefreshInfoPanel() override { Add("InfoPanel"); }
  void RefreshInfoPanelTroop() override { Add("InfoPanelTroop"); }
  void RefreshInfoPanelCell() override { Add("InfoPanelCell"); }
  void ShowTerrainEffectInInfoPanel(int f) override { Add("TerrainEffect" + std::to_string(f)); }
  void ShowTroopInInfoPanel(int s, int t) override { Add("ShowTroop" + std::to_string(s) + "," + std::to_string(t)); }
  void RefreshTroopList(int f) override { Add("TroopList" + std::to_string(f)); }
  void RefreshCountryInfo() override { Add("CountryInfo"); }
  void RefreshHistory() override { Add("History"); }
  void RefreshSenkaInfo() override { Add("Senka"); }
  void RefreshConditionInfo() override { Add("Condition"); }
  void NotifyPhaseChange() override { Add("PhaseChange"); }
  void EnableTroopList(int on) override { Add("EnableTroopList" + std::to_string(on)); }
  void RefreshSelection() override { Add("Selection"); }
  void PostThinkPauseToTool() override { Add("ThinkPauseTool"); }
  void PostPauseToThinkProgress() override { Add("ThinkPauseProgress"); }
  bool HasMapWindow() const override { return mapWindow; }
  // The request is recorded before the window is checked, so a refused redraw shows up in the list
  // too. Without a map window the event is neither signalled nor kept, and the false result tells
  // the caller not to wait for it.
  bool RequestRedraw(ktCEvent* ev) override {
    Add(ev ? "MapRedrawEvent" : "MapRedraw");
    if (!mapWindow) return false;
    if (ev) {
      if (answerRedraw)
        ev->Signal(0);
      else
        pendingEvent = ev;
    }
    return true;
  }
  void Refresh() override { Add("MapRefresh"); }
  bool RequestReinforcementView(int c, int r) override {
    Add("Reinforcements" + std::to_string(c) + "," + std::to_string(r));
    return mapWindow;
  }
  bool RequestCentre(int c, int r) override {
    Add("Centre" + std::to_string(c) + "," + std::to_string(r));
    return mapWindow;
  }
  // The entry joins two choices: a record going up with an event gives "LevelWaitUp", one going
  // down without an event gives "LevelDown". Unlike the redraw, the event is signalled even when
  // mapWindow is false.
  bool ShowLevelChange(const NRXCLevelChange& rec, ktCEvent* ev) override {
    lastLevel = rec;
    Add(std::string(ev ? "LevelWait" : "Level") + (rec.up ? "Up" : "Down"));
    if (ev) ev->Signal(0);
    return mapWindow;
  }
  void AnimateExchange(int a, int b, int c, int d) override {
    Add("Exchange" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d));
  }
  void AnimateAreaBlast(int c, int r) override { Add("AreaBlast" + std::to_string(c) + "," + std::to_string(r)); }
  void AnimateBombing(int c, int r, int, int) override { Add("Bombing" + std::to_string(c) + "," + std::to_string(r)); }
  void AnimateExplosion(int c, int r) override { Add("Explosion" + std::to_string(c) + "," + std::to_string(r)); }
  void ShowGameEnd(int side, int kind) override {
    gameEnds.emplace_back(side, kind);
    Add("GameEnd" + std::to_string(side) + "," + std::to_string(kind));
  }
  void ShowEventNotice(int code, int, int) override {
    notices.push_back(code);
    Add("Notice" + std::to_string(code));
  }
  // The hook gets the pair by reference and can change it before the answer goes back. It runs
  // after Add has released the lock, so it may itself call Calls or Count.
  int SelectAttackArms(NRXCCombatPair& pair, int mode, int) override {
    Add("SelectArms" + std::to_string(mode));
    if (onSelectArms) onSelectArms(pair);
    return armsAnswer;
  }
  std::function<void(NRXCCombatPair&)> onSelectArms;
  // A non-null d must point to two descriptors in a row. Both are copied, so a test can read them
  // after the caller's array is gone. A null d records the name alone.
  void RunBattleFilm(const LiveClashCombatantDesc* d) override {
    if (d) films.emplace_back(d[0], d[1]);
    Add("BattleFilm");
  }
  // The two descriptors of each film, as handed over.
  std::vector<std::pair<LiveClashCombatantDesc, LiveClashCombatantDesc>> films;
  void RunSimpleResult(const NRXCCombatPair&) override { Add("SimpleResult"); }
  void ShowCapturePopup(const NRXCBuilding&, const NRXCBuilding&) override { Add("CapturePopup"); }
  void BringMainWindowToFront() override { Add("Front"); }
  // Where the battle film's done flag goes (the recording main window's).
  std::atomic<int*>* doneFlagSlot = nullptr;
  // Passes the pointer itself on, not the flag's value, and leaves it at the entry when no slot is
  // set.
  void SetBattleDoneFlag(int* flag) override {
    Add("DoneFlag");
    if (doneFlagSlot) doneFlagSlot->store(flag);
  }

 private:
  void Add(std::string s) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(s));
  }
  // Mutable so that the const readers Calls and Count can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};
