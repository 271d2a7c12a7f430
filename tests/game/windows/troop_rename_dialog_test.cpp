// The rename dialog over a troop of a shipped scenario: what OK writes into
// the troop's name field for names too long, of blanks, and with leading
// blanks, and the refusal of a blank name.
#include "game/windows/troop_rename_dialog.h"

#include <cstring>

#include "classlib/app.h"
#include "play_window_fixture.h"

namespace {

class TroopRenameTest : public PlayWindowTest {
 protected:
  void SetUp() override {
    PlayWindowTest::SetUp();
    Open("qpVmap/Kitamisaki.n5s");
    theApp.dataObject = game_.get();  // lent: the fixture owns the game
  }
  void TearDown() override {
    theApp.dataObject = nullptr;
    PlayWindowTest::TearDown();
  }
  // Opens the dialog over troop (0, 0) on a thread of its own and types
  // `text` into its edit box.
  void Run(const std::string& text) {
    OnPhaseThread([this] {
      NRXCTroopRenameDialog dialog(host_, 0, 0);
      dialog.DoModal();
      result_ = dialog.result;
    });
    window_ = WaitForPopup();
    ASSERT_NE(window_, nullptr);
    Settle();
    SetDlgItemTextA(window_, NRXCTroopRenameDialog::kEditId, text.c_str());
  }
  void Press(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window_, id), &r);
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
  }
  std::string Name() const {
    const NRXCTroop* t = game_->Troops().GetTroop(0, 0);
    return std::string(t->name, strnlen(t->name, sizeof t->name));
  }

  HWND window_ = nullptr;
  std::atomic<int> result_{-1};
};

struct RenameCase {
  const char* name;
  std::string typed;
  std::string stored;
};

class RenameTable : public TroopRenameTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTable, OkWritesAtMostTheNameField) {
  const RenameCase& c = GetParam();
  // Bytes past the field's text must stay zero whatever was there.
  NRXCTroop* t = game_->Troops().GetTroop(0, 0);
  std::memset(t->name, 'x', sizeof t->name);
  const uint8_t after = t->reserved35;
  Run(c.typed);
  if (std::string(c.name) == "Plain") plat::testing::SaveDesktopPng(PngPath("wargame_troop_rename_named.png"));
  Press(NRXCTroopRenameDialog::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(Name(), c.stored);
  for (size_t i = c.stored.size(); i < sizeof t->name; ++i) EXPECT_EQ(t->name[i], 0) << i;
  EXPECT_EQ(t->reserved35, after);
}

// "亜" is the double-byte 0x88 0x9F; "　" the full-width blank.
INSTANTIATE_TEST_SUITE_P(
    Names, RenameTable,
    ::testing::Values(RenameCase{"Plain", "第一戦車隊", "第一戦車隊"},
                      RenameCase{"Exactly32", std::string(32, 'a'), std::string(32, 'a')},
                      RenameCase{"LongSingleBytes", std::string(40, 'b'), std::string(32, 'b')},
                      // 31 bytes, then a character that would straddle byte 32.
                      RenameCase{"NoHalfCharacter", std::string(31, 'c') + "亜亜", std::string(31, 'c')},
                      RenameCase{"LongDoubleBytes", [] { std::string s; for (int i = 0; i < 20; ++i) s += "亜"; return s; }(),
                                 [] { std::string s; for (int i = 0; i < 16; ++i) s += "亜"; return s; }()},
                      RenameCase{"TrailingBlanksCut", " 隊 　 ", " 隊"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

TEST_F(TroopRenameTest, ABlankNameIsRefusedAndTheDialogStays) {
  const std::string before = Name();
  plat::testing::ClearMessageBoxCalls();
  Run("　  ");
  plat::testing::SaveDesktopPng(PngPath("wargame_troop_rename.png"));
  Press(NRXCTroopRenameDialog::kOkId);
  PumpUntil([] { return !plat::testing::MessageBoxCalls().empty(); });
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].text, "部隊名が空白です。\n部隊名を入力してください。");
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "注意");
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_FALSE(done_.load());
  Press(NRXCTroopRenameDialog::kCancelId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(Name(), before);
}

}  // namespace
