/*
 * Checks the place-or-store dialog over a plain owner window: its button captions, its centring,
 * its refusal to close from the frame, and the choice each button leaves behind.
 */
#include "game/mainwin/deploy_choice_dialog.h"

#include <gtest/gtest.h>

#include "testing.h"

namespace {

class Owner : public ktCWindow {
 public:
  Owner() : ktCWindow("NRXC_DEPLOY_OWNER_TEST", nullptr, 0) {
    x = 100, y = 100, width = 400, height = 300;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
  ~Owner() override {
    if (handle) DestroyWindow(handle);
  }
};

TEST(DeployChoiceDialog, ButtonsChooseAndTheFrameCannotCloseIt) {
  Owner owner;
  struct Row {
    int id;
    int choice;
  } rows[] = {{NRXCDeployChoiceDialog::kPlaceId, 1}, {NRXCDeployChoiceDialog::kStoreId, 0}};
  for (const Row& r : rows) {
    NRXCDeployChoiceDialog dialog(&owner, 1);
    // Starts from the opposite value, so the final check passes only if the button really wrote
    // its choice.
    dialog.choice = 1 - r.choice;
    ASSERT_TRUE(dialog.CreateModeless());
    HWND h = dialog.handle;
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(h));
    char text[64] = {};
    GetWindowTextA(GetDlgItem(h, r.id), text, sizeof text);
    EXPECT_STREQ(text, r.id == NRXCDeployChoiceDialog::kPlaceId ? "配置" : "収納");
    // Centred on the owner's client area.
    RECT box;
    GetWindowRect(h, &box);
    // The owner is a borderless popup from x = 100, 400 wide, so its centre is at 300; the
    // tolerance allows for rounding.
    EXPECT_NEAR((box.left + box.right) / 2, 300, 2);
    SendMessageA(h, WM_COMMAND, WPARAM(r.id), 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dialog.choice, r.choice);
    plat::testing::PumpMessages();
  }
}

}  // namespace
