/*
 * Opens the troop detail window on troops from a side's table, the carry-over table and the
 * my-troop entries, and checks its pages, stepping buttons and record reading. Commands go through
 * SendMessageA, so the handler has finished when the next line checks the result; PumpMessages
 * then lets painting happen before a picture is saved. Where the drawing itself matters, the page
 * bitmaps of two windows are compared pixel by pixel.
 */
#include "game/windows/troop_detail_window.h"

#include "classlib/app.h"
#include "game/state/master/my_troop.h"
#include "game/state/troops/troop_tables.h"
#include "game/state/master/weapon.h"
#include "game/state/troops/troop.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class TroopDetailWindowTest : public InfoWindowTest {
 protected:
  // Shows a troop of the side's own table without blocking. The window is given the pointer to
  // list, not a copy, so the vector must outlive the window; null leaves stepping to the side's
  // own order.
  NRXCTroopInfoWindow* Open(int side, int index, const std::vector<int>* list = nullptr) {
    auto* w = new NRXCTroopInfoWindow(host_, side, index, 0, 1);
    w->heapOwned = 1;
    w->list = list;
    EXPECT_TRUE(w->CreateModeless());
    plat::testing::PumpMessages();
    return w;
  }
  // A control that does not exist counts as hidden too, because IsWindowVisible is false for a
  // null handle.
  bool Visible(NRXCTroopInfoWindow* w, int id) { return IsWindowVisible(GetDlgItem(w->handle, id)) != 0; }
};

// From 2500 on there is no next level to count towards, so the text is dashes while the bar stands
// at 80.
TEST(TroopDetailExperience, TheTopLevelAndTheRuleOffShowNoPoints) {
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(2500, true), "---/---");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceBar(2500), 80);
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(2550, true), "---/---");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(100, false), "---/---");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(0, true), "  0/ 20");
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceBar(0), 0);
  int done = 0, span = 0;
  // The expected text is built from the split that ExperienceProgressParts gives, padded to three
  // places, so the check covers the layout and the use of that split.
  ExperienceProgressParts(150, &done, &span);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%3d/%3d", done, span);
  EXPECT_EQ(NRXCTroopInfoWindow::ExperienceText(150, true), expected);
}

TEST_F(TroopDetailWindowTest, ShowsATroopOfAShippedScenario) {
  Load();
  const int t = PresentTroop(0);
  ASSERT_GE(t, 0);
  NRXCTroopInfoWindow* w = Open(0, t);
  ASSERT_NE(w->handle, nullptr);
  RECT client{};
  GetClientRect(w->handle, &client);
  EXPECT_EQ(client.right, 720);
  EXPECT_EQ(client.bottom, 608);
  plat::testing::SaveWindowPng(w->handle, PngPath("troop_detail"));
  SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kMovePage, 0);
  EXPECT_EQ(w->FirstPage(), 1);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(w->handle, PngPath("troop_detail_move_costs"));
  DestroyWindow(w->handle);
}

}  // namespace

namespace {

class TroopDetailSteps : public TroopDetailWindowTest {
 protected:
  // Returns the lowest id from 1 to 4999 whose weapon has carry slots, or has none, as asked; ids
  // without a weapon are passed over and -1 means no match.
  int FindWeapon(bool carrier) const {
    for (int id = 1; id < 5000; ++id)
      if (const NRXCWeapon* w = game_->Master().WeaponById(id); w && (w->CarrySlotCount() > 0) == carrier) return id;
    return -1;
  }
};

TEST_F(TroopDetailSteps, TheFirstTroopHasNoPreviousAndTheLastNoNext) {
  Load();
  // The order has to be built before it is read. Dropping the troops that are off the map leaves
  // the sequence that stepping should follow.
  ASSERT_TRUE(game_->BuildTroopOrder(0, -1, 0));
  std::vector<int> present;
  for (uint32_t ref : game_->GetTroopOrder(0))
    if (game_->Troops().GetTroop(0, TroopRefIndex(ref))->IsOnMap()) present.push_back(TroopRefIndex(ref));
  ASSERT_GE(present.size(), 2u);
  NRXCTroopInfoWindow* w = Open(0, present.front());
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kPrevious));
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kNext));
  for (size_t i = 1; i < present.size(); ++i) {
    SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kNext, 0);
    EXPECT_EQ(w->Index(), present[i]);
  }
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kPrevious));
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kNext));
  // The opener's list takes over the side's order.
  const std::vector<int> alone{w->Index()};
  w->list = &alone;
  // Starting at 0 shows that FindNeighbours really writes -1 for a missing neighbour; a list of
  // one entry has neither.
  int p = 0, n = 0;
  w->FindNeighbours(&p, &n);
  EXPECT_EQ(p, -1);
  EXPECT_EQ(n, -1);
  DestroyWindow(w->handle);
}

TEST_F(TroopDetailSteps, AHostileSidesTroopCannotBeSteppedFrom) {
  Load();
  int side = -1;
  // Two troops on the map are required, or the buttons could be hidden just for want of a
  // neighbour.
  for (int s = 1; s < 8 && side < 0; ++s)
    if (!game_->IsAllied(s, 0) && PresentTroop(s) >= 0 && PresentTroop(s, PresentTroop(s) + 1) >= 0) side = s;
  ASSERT_GE(side, 0);
  NRXCTroopInfoWindow* w = Open(side, PresentTroop(side));
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kPrevious));
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kNext));
  DestroyWindow(w->handle);
  game_->Progress().viewSide = 8;  // nobody's view: everything may be seen
  w = Open(side, PresentTroop(side));
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kNext));
  DestroyWindow(w->handle);
}

TEST_F(TroopDetailSteps, SteppingToATroopWithoutCargoShowsThePackPanelAgain) {
  Load();
  const int a = PresentTroop(0), b = PresentTroop(0, a + 1);
  ASSERT_GE(b, 0);
  const int carrier = FindWeapon(true), plain = FindWeapon(false);
  ASSERT_GE(carrier, 0);
  // Giving the two troops known weapons makes their carry slots independent of the scenario; ids
  // below 5000 fit the 16-bit field.
  game_->Troops().GetTroop(0, a)->weaponId = static_cast<uint16_t>(carrier);
  game_->Troops().GetTroop(0, b)->weaponId = static_cast<uint16_t>(plain);
  const std::vector<int> order{a, b};
  NRXCTroopInfoWindow* w = Open(0, a, &order);
  EXPECT_TRUE(Visible(w, NRXCTroopInfoWindow::kCargoPage));
  SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kCargoPage, 0);
  EXPECT_EQ(w->SecondPage(), 3);
  plat::testing::PumpMessages();
  plat::testing::SaveWindowPng(w->handle, PngPath("troop_detail_cargo"));
  int p = 0, n = 0;
  w->FindNeighbours(&p, &n);
  ASSERT_EQ(n, b);
  SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kNext, 0);
  EXPECT_EQ(w->Index(), b);
  // The cargo page cannot stay when the new troop has no carry slots, so the panel goes from 3
  // back to 2.
  EXPECT_EQ(w->SecondPage(), 2);
  EXPECT_FALSE(Visible(w, NRXCTroopInfoWindow::kCargoPage));
  DestroyWindow(w->handle);
}

TEST_F(TroopDetailSteps, AGoneTroopClosesTheWindowWithAWarning) {
  Load();
  const int a = PresentTroop(0);
  NRXCTroopInfoWindow* w = Open(0, a);
  // Taken now because w is not to be read once the command has closed the window.
  HWND handle = w->handle;
  game_->Troops().GetTroop(0, a)->SetAppearance(0);
  plat::testing::ClearMessageBoxCalls();
  SendMessageA(handle, WM_COMMAND, NRXCTroopInfoWindow::kMovePage, 0);
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "すでにこの部隊は全滅しています。部隊詳細情報を閉じます。");
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "警告");
  EXPECT_FALSE(IsWindow(handle));
}

}  // namespace

namespace {

class TroopDetailRecords : public TroopDetailWindowTest {
 protected:
  // Pixels of the page picture that differ from `other`'s in a box.
  static int DifferingPixels(HBITMAP a, HBITMAP b, const RECT& box) {
    HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
    // GDI lets a bitmap be selected into only one device context at a time, so a and b must differ
    // and neither may be selected elsewhere.
    HGDIOBJ oa = SelectObject(da, a), ob = SelectObject(db, b);
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += GetPixel(da, x, y) != GetPixel(db, x, y);
    // The old objects go back first, which releases both bitmaps from the contexts before these
    // are deleted.
    SelectObject(da, oa), SelectObject(db, ob);
    DeleteDC(da), DeleteDC(db);
    return n;
  }
};

TEST_F(TroopDetailRecords, AMyTroopEntryIsReadFromItsOwnFields) {
  Load();
  NRXCMyTroop& e = game_->Master().myTroops[3];
  std::memset(e.bytes, 0, sizeof e.bytes);
  e.bytes[NRXCMyTroop::kNameOffset - 1] = 1;  // in use
  // Copied without its terminator; the cleared entry supplies the zero.
  std::memcpy(e.bytes + NRXCMyTroop::kNameOffset, "第三戦車隊", std::strlen("第三戦車隊"));
  const uint16_t weapon = game_->Troops().GetTroop(0, PresentTroop(0))->weaponId;
  // Low byte first, as with the fuel below, where 0x2C + 0x01 * 256 = 44 + 256 = 300.
  e.bytes[44] = uint8_t(weapon), e.bytes[45] = uint8_t(weapon >> 8);
  e.bytes[NRXCMyTroop::kPackOffset] = 1;
  for (int s = 0; s < 5; ++s) e.bytes[NRXCMyTroop::kAmmoOffset + s] = uint8_t(7 + s);
  e.bytes[NRXCMyTroop::kFuelOffset] = 0x2C, e.bytes[NRXCMyTroop::kFuelOffset + 1] = 0x01;  // 300
  e.bytes[NRXCMyTroop::kMaxUnitsOffset] = 6;
  // Four units of 10 against a maximum of 6 make LivingUnits give 4, not the maximum.
  for (int u = 0; u < 4; ++u) e.bytes[80 + u] = 10;
  // Side 9 selects the my-troop entries. The object is never created as a window here, as reading
  // a record needs none.
  NRXCTroopInfoWindow w(host_, 9, 3, 0);
  const NRXCTroopInfoRecord r = w.Record(3);
  EXPECT_STREQ(r.name, "第三戦車隊");
  EXPECT_EQ(r.weaponId, weapon);
  EXPECT_EQ(r.pack, 1);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(r.ammo[s], 7 + s);
  EXPECT_EQ(r.fuel, 300);
  EXPECT_EQ(r.maxUnits, 6);
  EXPECT_EQ(r.LivingUnits(), 4);
  EXPECT_EQ(w.Pack(), 1);
}

TEST_F(TroopDetailRecords, ACarryOverCarriersCargoComesFromTheCarryOverTable) {
  Load();
  int carrierWeapon = -1;
  for (int id = 1; id < 5000 && carrierWeapon < 0; ++id)
    if (const NRXCWeapon* w = game_->Master().WeaponById(id); w && w->CarrySlotCount() > 0) carrierWeapon = id;
  ASSERT_GE(carrierWeapon, 0);
  NRXCTroopTables& tables = game_->Troops();
  // The passenger sits beyond the end of the side's own table.
  const int passenger = game_->Troops().GetTroopCount(0) + 3;
  ASSERT_LT(passenger, static_cast<int>(tables.carryOver.size()));
  tables.carryOverCount = passenger + 1;
  NRXCTroop& carrier = tables.carryOver[0];
  carrier = *game_->Troops().GetTroop(0, PresentTroop(0));
  carrier.weaponId = static_cast<uint16_t>(carrierWeapon);
  NRXCTroop& cargo = tables.carryOver[passenger];
  cargo = *game_->Troops().GetTroop(0, PresentTroop(0));
  std::snprintf(cargo.name, sizeof cargo.name, "%s", "空挺第一中隊");
  // Cargo references are the table index plus one, so 0 means an empty slot. Both windows share
  // the carrier record, and the comparison relies on the first page keeping what it drew before
  // the second call changed cargo[0].
  auto cargoPage = [&](uint16_t ref) {
    carrier.cargo[0] = ref;
    auto* w = new NRXCTroopInfoWindow(host_, 0, 0, 1, 1);
    w->heapOwned = 1;
    EXPECT_TRUE(w->CreateModeless());
    plat::testing::PumpMessages();
    SendMessageA(w->handle, WM_COMMAND, NRXCTroopInfoWindow::kCargoPage, 0);
    return w;
  };
  NRXCTroopInfoWindow* empty = cargoPage(0);
  NRXCTroopInfoWindow* loaded = cargoPage(static_cast<uint16_t>(passenger + 1));
  plat::testing::SaveWindowPng(loaded->handle, PngPath("troop_detail_carry_over_cargo"));
  EXPECT_GT(DifferingPixels(empty->Page(), loaded->Page(), RECT{476, 268, 668, 280}), 20);
  DestroyWindow(empty->handle);
  DestroyWindow(loaded->handle);
}

TEST_F(TroopDetailRecords, ACarryOverTroopIsDrawnInItsSidesColour) {
  Load();
  const int t = PresentTroop(0);
  NRXCTroopTables& tables = game_->Troops();
  // The same troop sits in both tables, so a differing pixel can only come from how the source is
  // handled, such as a wrong side colour.
  tables.carryOver[0] = *game_->Troops().GetTroop(0, t);
  tables.carryOverCount = 1;
  auto open = [&](int index, int source) {
    auto* w = new NRXCTroopInfoWindow(host_, 0, index, source, 1);
    w->heapOwned = 1;
    EXPECT_TRUE(w->CreateModeless());
    plat::testing::PumpMessages();
    return w;
  };
  NRXCTroopInfoWindow* own = open(t, 0);
  NRXCTroopInfoWindow* carried = open(0, 1);
  plat::testing::SaveWindowPng(carried->handle, PngPath("troop_detail_carry_over"));
  // The unit grid's icons and the summary's picture, as for the side's own troop.
  EXPECT_EQ(DifferingPixels(own->Page(), carried->Page(), RECT{504, 132, 714, 176}), 0);
  EXPECT_EQ(DifferingPixels(own->Page(), carried->Page(), RECT{0, 0, 440, 320}), 0);
  DestroyWindow(own->handle);
  DestroyWindow(carried->handle);
}

}  // namespace
