// The deployment window's orders over the troops carried over from a
// campaign map, and the deployment-mode rows of the troop table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "../mainwin/main_window_fixture.h"
#include "classlib/event.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/carry_over_placement.h"
#include "game/windows/campaign_troop_deploy_window.h"
#include "game/windows/troop_list_box.h"
#include "game/windows/troop_list_comparator.h"

namespace {

// Fills the carry-over records from the troops of a loaded map. At least five are required because
// the tests look at rows 0 to 4 and need several records left over after giving some a special
// state.
class CarryOverOrder : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap/Kitamisaki.n5s").string().c_str()));
    game_->StoreCampaignSurvivors();
    count_ = game_->GetCarryOverCount();
    ASSERT_GE(count_, 5);
  }
  // Takes a record index, not a row. A row r of a sorted list has to go through the order first,
  // as in C(order[r]).
  NRXCTroop* C(int i) { return game_->GetCarryOverTroop(i); }
  int count_ = 0;
};

}  // namespace

TEST_F(CarryOverOrder, NumbersAscendAndDescendOverTheWholeList) {
  // Record 0 gets 100, record 1 gets 97 and so on. The numbers are all different, so the strict
  // comparison below holds and the descending order is the exact mirror of the ascending one.
  for (int i = 0; i < count_; ++i) C(i)->troopNumber = static_cast<uint16_t>(100 - 3 * i);
  auto up = BuildCarryOverOrder(*game_, 0, false);
  ASSERT_EQ(static_cast<int>(up.size()), count_);
  for (int r = 1; r < count_; ++r) EXPECT_LT(C(up[r - 1])->troopNumber, C(up[r])->troopNumber);
  auto down = BuildCarryOverOrder(*game_, 0, true);
  for (int r = 0; r < count_; ++r) EXPECT_EQ(down[r], up[count_ - 1 - r]);
}

TEST_F(CarryOverOrder, FreeRecordsStayLastAndEqualNamesHaveNoTieBreak) {
  for (int i = 0; i < count_; ++i) {
    C(i)->troopNumber = static_cast<uint16_t>(i + 1);
    std::memset(C(i)->name, 0, sizeof C(i)->name);
    std::strcpy(C(i)->name, i % 2 ? "B" : "A");
  }
  // Its name "A" would otherwise sort it ahead of every "B", so finding it at the back shows that
  // being free outweighs the key.
  C(0)->SetAppearance(0);  // a record no longer in use
  const auto byName = BuildCarryOverOrder(*game_, 4, false);
  EXPECT_EQ(byName.back(), 0u);
  // Among equal names the selection sort takes the last one first.
  std::vector<uint32_t> as;
  // Even records carry the name "A", and record 0 is left out because it is free. With five
  // records that leaves 2 and 4, and 4 is expected first.
  for (uint32_t e : byName)
    if (e != 0 && e % 2 == 0) as.push_back(e);
  ASSERT_GE(as.size(), 2u);
  EXPECT_GT(as[0], as[1]);
  // Descending by name reverses only the run in use.
  const auto down = BuildCarryOverOrder(*game_, 4, true);
  EXPECT_EQ(down.back(), 0u);
  EXPECT_STREQ(C(down[0])->name, "B");
}

TEST_F(CarryOverOrder, StatusKeysOfTheDeploymentList) {
  for (int i = 0; i < count_; ++i) {
    C(i)->troopNumber = static_cast<uint16_t>(i + 1);
    C(i)->flags = 0;
  }
  C(0)->flags = nrxc::kTroopCarriesCargo;  // 6
  C(1)->flags = nrxc::kTroopCarried;       // 4
  C(2)->flags = nrxc::kTroopInBuilding;    // 0 here: no key for stored troops
  const auto order = BuildCarryOverOrder(*game_, 2, false);
  EXPECT_EQ(order[count_ - 1], 0u);
  EXPECT_EQ(order[count_ - 2], 1u);
  // Record 2 shares key 0 with the plain records and leads them with the lowest troop number, 3. A
  // key of its own for stored troops would put it behind records 3 and 4.
  EXPECT_EQ(order[0], 2u);
}

TEST_F(CarryOverOrder, DeploymentRowsWaitPlacedOrEmpty) {
  std::vector<uint32_t> order = BuildCarryOverOrder(*game_, 0, false);
  // This index matches no record, which makes the last row an empty one.
  order.push_back(static_cast<uint32_t>(count_ + 5));  // past the carry-over count
  NRXCTroopListBox box(nullptr, 1000, &order, true);
  C(order[1])->SetAppearance(nrxc::kAppearOnMap);  // placed
  const NRXCTroop* t = nullptr;
  EXPECT_EQ(box.ClassifyRow(*game_, 0, &t), NRXCTroopListBox::RowKind::kWaiting);
  EXPECT_EQ(box.ClassifyRow(*game_, 1, &t), NRXCTroopListBox::RowKind::kTroop);
  EXPECT_EQ(box.ClassifyRow(*game_, static_cast<int>(order.size()) - 1, &t), NRXCTroopListBox::RowKind::kEmpty);
  EXPECT_EQ(box.ColumnMask(), NRXCTroopListBox::kAllColumns);

  // Waiting rows: black when the troop may be placed, grey when it rides in
  // another one, light grey when this map admits none of its layer.
  // A layer no carried-over troop uses is closed; record 3 is moved into it.
  int usedLayers = 0;
  // One bit per layer in use; the loop below then takes the lowest clear bit. Layers 0 and 2 in
  // use give binary 101, so closed becomes 1.
  for (int i = 0; i < count_; ++i) usedLayers |= 1 << game_->Master().WeaponById(C(i)->weaponId)->Layer();
  int closed = 0;
  while (closed < 6 && (usedLayers & (1 << closed))) ++closed;
  ASSERT_LT(closed, 6);
  // Clears only the closed layer's bit: with closed at 1 the mask is 0x3D, and the other five
  // layers stay open.
  game_->CarryOverPlacement().carryOverDeploy.layerMask = static_cast<uint8_t>(0x3F & ~(1 << closed));
  NRXCTroop* rider = C(order[2]);
  rider->flags |= nrxc::kTroopCarried;
  // The carrier is stored as its record index plus one. The rider's own layer stays open, so only
  // being carried keeps it from being free.
  rider->carrierIndex = static_cast<uint16_t>(order[0] + 1);
  int otherLayerWeapon = -1;
  for (int id = 0; id < 5000 && otherLayerWeapon < 0; ++id)
    if (const NRXCWeapon* w = game_->Master().WeaponById(id); w && w->Layer() == closed) otherLayerWeapon = id;
  ASSERT_GE(otherLayerWeapon, 0);
  C(order[3])->weaponId = static_cast<uint16_t>(otherLayerWeapon);
  EXPECT_TRUE(game_->CarryOverPlacement().IsCarryOverTroopFree(static_cast<int>(order[0])));
  EXPECT_TRUE(game_->CarryOverPlacement().IsCarryOverLayerAllowed(static_cast<int>(order[2])));
  EXPECT_FALSE(game_->CarryOverPlacement().IsCarryOverTroopFree(static_cast<int>(order[2])));
  EXPECT_FALSE(game_->CarryOverPlacement().IsCarryOverLayerAllowed(static_cast<int>(order[3])));

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  const int rows = static_cast<int>(order.size());
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 724, 18 * rows);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HDC row = CreateCompatibleDC(dc);
  // A new memory DC holds a monochrome bitmap. This one gets colour because dc already has the
  // screen-compatible bitmap selected; made earlier, it would lose the greys measured below.
  HBITMAP rowBitmap = CreateCompatibleBitmap(dc, 724, 18);
  HGDIOBJ oldRow = SelectObject(row, rowBitmap);
  for (int r = 0; r < rows; ++r) {
    // Each row is drawn at the top of the same 18-pixel bitmap and then copied to its place, so
    // row 3 starts at y 54 of the strip.
    box.DrawRow(row, *game_, r, 724, r == 0);
    BitBlt(dc, 0, 18 * r, 724, 18, row, 0, 0, SRCCOPY);
  }
  // The darkest ink of the name column of a row.
  auto ink = [&](int r) {
    // Compares pixels by the sum of their channels, so lighter pixels at the edges of the letters
    // do not hide the text colour: grey 128 sums to 384 and wins over 200, which sums to 600. A
    // blank area gives white.
    COLORREF darkest = RGB(255, 255, 255);
    int best = 255 * 3;
    for (int y = 18 * r + 2; y < 18 * r + 16; ++y)
      for (int x = 146; x < 368; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
        if (sum < best) best = sum, darkest = c;
      }
    return darkest;
  };
  // Row 2 is the rider, row 3 the troop on the closed layer and row 4 an untouched waiting troop.
  EXPECT_EQ(ink(2), RGB(128, 128, 128));
  EXPECT_EQ(ink(3), RGB(200, 200, 200));
  EXPECT_EQ(ink(4), RGB(0, 0, 0));
  // The selected waiting row is inverted in deployment mode.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 18 + 1), RGB(255, 255, 255));
  // A bitmap cannot be deleted while it is selected into a DC, so the old object goes back in
  // first, here and for dc below.
  SelectObject(row, oldRow);
  DeleteObject(rowBitmap);
  DeleteDC(row);
  SelectObject(dc, old);
  EXPECT_TRUE(plat::testing::SaveBitmapPng(bitmap, (std::filesystem::path(WG_BINARY_DIR) / "wg_tl_deploy_rows.png").string()));
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(CarryOverOrder, DeploymentWindowListsSortsCountsAndStarts) {
  NRXCMainWindow* main = MakeMainWindow();
  // The event has to be in place before the start command, which is answered through it. The test
  // owns it and deletes it at the end.
  game_->answerEvent = new ktCEvent(-1);
  PostMessageA(main_, nrxc::kMsgCarryOverDeployment, 0, 0);
  PumpFor(30);
  auto* window = dynamic_cast<NRXCCampaignTroopDeployWindow*>(main->ToolWindow(NRXCMainWindow::kCampaignDeploy));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(static_cast<int>(window->Order().size()), count_);
  EXPECT_EQ(SendMessageA(window->ListBox()->GetHandle(), LB_GETCOUNT, 0, 0), count_);
  char text[96] = {};
  GetDlgItemTextA(window->GetHandle(), NRXCCampaignTroopDeployWindow::kCountId, text, sizeof text);
  // Only the beginning of the text is compared, since the numbers after it depend on the map's
  // troops.
  EXPECT_EQ(std::string(text).rfind("保有部隊数", 0), 0u) << text;
  SendMessageA(window->GetHandle(), WM_COMMAND, NRXCCampaignTroopDeployWindow::kHeaderId + 0, 0);
  EXPECT_TRUE(window->Descending());
  SendMessageA(window->ListBox()->GetHandle(), LB_SETCURSEL, 1, 0);
  PumpFor(30);
  EXPECT_TRUE(plat::testing::SaveWindowPng(window->GetHandle(),
                                           (std::filesystem::path(WG_BINARY_DIR) / "wg_tl_deploy.png").string()));
  // The pointer is kept because the game's own is null once the answer is given, while the test
  // still has to wait on the event and free it.
  ktCEvent* answer = game_->answerEvent.load();
  // The bare id leaves the high word 0, which is BN_CLICKED, so this reads as a click on the
  // button.
  SendMessageA(window->GetHandle(), WM_COMMAND, NRXCCampaignTroopDeployWindow::kStartId, 0);
  EXPECT_TRUE(PumpUntil([&] { return answer->Wait(0) == WAIT_OBJECT_0; }));
  EXPECT_EQ(answer->Result(), 1);
  EXPECT_EQ(main->ToolWindow(NRXCMainWindow::kCampaignDeploy), nullptr);
  EXPECT_EQ(game_->answerEvent.load(), nullptr);
  delete answer;
}
