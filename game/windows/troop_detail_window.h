// The troop detail window: one troop (or a my-troop entry, or a carry-over
// troop) on the weapon's capability pages with the troop's own state, its
// cargo, and stepping to the previous and next troop of its list. Modal in
// play; it changes nothing in the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/dialog.h"
#include "game/windows/detail_page_buttons.h"

class NRXCGame;
class NRXCImageButton;
struct NRXCWeapon;

// What the window shows of one record, whatever table it comes from.
struct NRXCTroopInfoRecord {
  bool exists = false;   // the slot is in its table
  bool gone = false;     // both state bytes 0
  bool present = false;  // on the map now
  char name[35] = {};
  int weaponId = 0;
  int col = 0, row = 0;
  int pack = 0;
  int ammo[5] = {};
  int fuel = 0;
  int experience = 0;
  int fatigue = 0;
  bool jammed = false;
  int units[10] = {};
  int maxUnits = 0;
  bool hasTransportGoal = false;
  int transportCol = 0, transportRow = 0;
  int64_t registration = 0;
  uint16_t cargo[8] = {};
  int LivingUnits() const;
};

class NRXCTroopInfoWindow : public NRXCDialog {
 public:
  static constexpr int kTemplate = 112;
  static constexpr int kPageWidth = 720, kPageHeight = 608;
  enum : int {
    kClose = 1000, kOtherForm = 1003, kPack0 = 1004, kNext = 1008, kPrevious = 1009,
    kBadgesPage = 1010, kMovePage = 1011, kPackPage = 1012, kCargoPage = 1013,
  };

  // table 0-8 a side's troops, 9 the my-troop list; source 1: the campaign's
  // carry-over table. modeless 1 only where a test looks at it open.
  NRXCTroopInfoWindow(ktCWindow* parent, int table, int index, int source, int modeless = 0);
  ~NRXCTroopInfoWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The record of (table, index) as this window reads it.
  NRXCTroopInfoRecord Record(int index) const;
  // Previous and next index (-1 for none).
  void FindNeighbours(int* previous, int* next) const;
  // Redraws the page; false when the troop is gone (after the warning).
  bool DrawPage();

  HBITMAP Page() const { return page_; }
  int Index() const { return index_; }
  int Pack() const { return pack_; }
  int ShownWeapon() const { return weapon_; }
  int FirstPage() const { return firstPage_; }
  int SecondPage() const { return secondPage_; }

  // The experience points text and the filled part (0-80) of the bar.
  static std::string ExperienceText(int points, bool rule);
  static int ExperienceBar(int points);

  // The opener's list order (kept by the opener).
  const std::vector<int>* list = nullptr;

 private:
  void DrawTroopBlock(HDC dc, const NRXCTroopInfoRecord& r, const NRXCWeapon& w);
  void DrawCargoPage(HDC dc, const NRXCTroopInfoRecord& r, const NRXCWeapon& w);
  void CreateButtons();
  void UpdateNavigation();
  void UpdatePackButtons();
  void Hold(int pressed, int released);
  void End();
  void TakeRecord();

  NRXCGame* game_ = nullptr;
  HBITMAP page_ = nullptr;
  int table_ = 0;
  int index_ = 0;
  int pack_ = 0;
  int weapon_ = 0;
  int previous_ = -1;
  int next_ = -1;
  int firstPage_ = 0;
  int secondPage_ = 2;
  bool myTroop_ = false;
  int source_ = 0;
  NRXCDetailPageButtons buttons_;
};
