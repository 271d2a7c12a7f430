// The product-type editor: which weapons it offers, its sorts, moving
// weapons between its lists, naming and saving, closing; and, from the File
// menu, a type made, edited, exported, imported back and given to a side.
#include "game/editors/product_type_edit_dialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../mainwin/main_window_fixture.h"
#include "classlib/button.h"
#include "game/editors/product_type_copy_dialog.h"
#include "game/editors/product_type_list_dialog.h"
#include "game/editors/product_type_weapon_order.h"
#include "game/setup/map_setting_dialog.h"
#include "game/setup/map_setting_list_dialog.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/support/modal_script.h"
#include "product_type_steps.h"
#include "support/game_dialogs.h"
#include "support/temp_dir.h"

namespace {

using E = NRXCProductTypeEditDialog;
using L = NRXCProductTypeListDialog;

class ProductTypeEditTest : public ProductTypeWindowTest {
 protected:
  // The editor on user row `row` from the list's edit action; its result.
  int Edit(int row, const std::function<void(HWND, E&)>& act) {
    L list(theApp.mainWindow, L::kEditMode);
    int result = -1;
    const bool ran = ModalScript::Run(
        main_, L::ModeHeading(0), [&] { list.DoModal(); },
        [&](HWND w) {
          SendMessageA(GetDlgItem(w, L::kListId), LB_SETCURSEL, WPARAM(row), 0);
          SendMessageA(w, WM_COMMAND, MAKEWPARAM(L::kListId, LBN_SELCHANGE), LPARAM(GetDlgItem(w, L::kListId)));
          ModalScript::Run(main_, E::kTitle, [w] { Press(w, L::kMainId); },
                           [&](HWND d) {
                             auto& editor = *dynamic_cast<E*>(ktCWindow::FromHandle(d));
                             act(d, editor);
                             // A failed step must not leave the editor waiting.
                             if (IsWindowVisible(d)) {
                               ADD_FAILURE() << "the editor was left open";
                               SendMessageA(d, WM_RBUTTONDOWN, 0, 0);
                             }
                             result = editor.result;
                           });
          Press(w, L::kCloseId);
        });
    return ran ? result : -1;
  }
  void TearDown() override {
    if (game_ && game_->gameRunning) game_->EndGame();
    ProductTypeWindowTest::TearDown();
  }
  static bool Enabled(HWND w, int id) { return IsWindowEnabled(GetDlgItem(w, id)) != 0; }
  static void Select(HWND w, int listId, std::vector<int> rows) {
    HWND box = GetDlgItem(w, listId);
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    for (int r : rows) SendMessageA(box, LB_SETSEL, TRUE, r);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), LPARAM(box));
  }
  std::string UserFile() const { return (sandbox_->Dir() / "productutype.dat").string(); }
  // A standard weapon of the table that the editor offers.
  NRXCWeapon* Offered(int skip = 0) {
    NRXCProductType none;
    none.Clear();
    const std::vector<int> ids = ProductCandidates(*game_, none, 0xFF, kEveryWeaponType);
    return ids.size() > size_t(skip) ? game_->Master().WeaponById(ids[size_t(skip)]) : nullptr;
  }
};

// The candidate rules, one weapon changed per case.
TEST_F(ProductTypeEditTest, CandidateRules) {
  NRXCWeapon* w = Offered();
  NRXCWeapon* other = Offered(1);
  ASSERT_TRUE(w && other);
  const NRXCWeapon saved = *w, savedOther = *other;
  struct Case {
    const char* what;
    std::function<void(NRXCWeapon&, NRXCWeapon&, NRXCProductType&, uint16_t&, int&)> change;
    bool offered;
  };
  const Case cases[] = {
      {"as shipped", [](NRXCWeapon&, NRXCWeapon&, NRXCProductType&, uint16_t&, int&) {}, true},
      {"not offered", [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int&) { x.inProduct = 0; }, false},
      {"in the type", [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType& t, uint16_t&, int&) { t.SetWeapon(x.id); }, false},
      {"warhead", [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int& f) { x.weaponType = 34, f = 34; }, false},
      {"headquarters", [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int&) { x.weaponType = 39; }, false},
      {"civilians on foot",
       [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int&) { x.weaponType = 37, std::strcpy(x.name, "民間人"); },
       false},
      {"civilian transport",
       [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int&) { x.weaponType = 21, std::strcpy(x.name, "民間車両"); },
       false},
      {"infantry not civilian",
       [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int&) { x.weaponType = 37, std::strcpy(x.name, "歩兵民間"); },
       true},
      {"lower form",
       [](NRXCWeapon& x, NRXCWeapon& y, NRXCProductType&, uint16_t&, int&) {
         x.baseWeapon = uint16_t(y.id + 1), x.packs[0].movePoints = 1, y.packs[0].movePoints = 9;
       },
       false},
      {"higher form",
       [](NRXCWeapon& x, NRXCWeapon& y, NRXCProductType&, uint16_t&, int&) {
         x.baseWeapon = uint16_t(y.id + 1), x.packs[0].movePoints = 9, y.packs[0].movePoints = 1;
       },
       true},
      {"layer hidden",
       [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t& l, int&) { l = uint16_t(0xFF & ~(1u << x.layer)); },
       false},
      {"other type filtered", [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int& f) { f = x.weaponType == 1 ? 2 : 1; },
       false},
      {"its type filtered", [](NRXCWeapon& x, NRXCWeapon&, NRXCProductType&, uint16_t&, int& f) { f = x.weaponType; }, true},
  };
  for (const Case& c : cases) {
    *w = saved, *other = savedOther;
    NRXCProductType type;
    type.Clear();
    uint16_t layers = 0xFF;
    int filter = kEveryWeaponType;
    c.change(*w, *other, type, layers, filter);
    const std::vector<int> ids = ProductCandidates(*game_, type, layers, filter);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), int(w->id)) != ids.end(), c.offered) << c.what;
  }
  *w = saved, *other = savedOther;
}

// The same header twice shows the reverse order; another header sorts
// ascending by its key; only its own list is sorted.
TEST_F(ProductTypeEditTest, SortHeadersAndReverse) {
  User(2).Clear();
  ASSERT_EQ(Edit(2, [&](HWND d, E& e) {
    auto sortedBy = [&](int listId, auto less) {
      const std::vector<int> ids = e.ListedIds(listId);
      for (size_t i = 1; i < ids.size(); ++i)
        if (less(*game_, ids[i], ids[i - 1])) return false;
      return ids.size() > 3;
    };
    const auto byType = [](const NRXCGame& g, int a, int b) { return CompareWeaponsByType(g, a, b); };
    const auto byName = [](const NRXCGame& g, int a, int b) { return CompareWeaponsByName(g, a, b); };
    const auto byPrice = [](const NRXCGame& g, int a, int b) { return CompareWeaponsByPrice(g, a, b); };
    const auto reversed = [](auto less) { return [less](const NRXCGame& g, int a, int b) { return less(g, b, a); }; };
    EXPECT_TRUE(sortedBy(E::kCandidateListId, byType));
    Press(d, E::kFirstCandidateSortId + 2);
    EXPECT_TRUE(sortedBy(E::kCandidateListId, byPrice));
    Press(d, E::kFirstCandidateSortId + 2);
    EXPECT_TRUE(sortedBy(E::kCandidateListId, reversed(byPrice)));
    Press(d, E::kFirstCandidateSortId + 1);
    EXPECT_TRUE(sortedBy(E::kCandidateListId, byName));
    Press(d, E::kFirstCandidateSortId + 1);
    EXPECT_TRUE(sortedBy(E::kCandidateListId, reversed(byName)));
    // Add the first ten: the type's list keeps its own order, by type.
    Select(d, E::kCandidateListId, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Press(d, E::kAddId);
    EXPECT_TRUE(sortedBy(E::kWeaponListId, byType));
    EXPECT_TRUE(sortedBy(E::kCandidateListId, reversed(byName)));
    Press(d, E::kFirstTypeSortId);
    EXPECT_TRUE(sortedBy(E::kWeaponListId, reversed(byType)));
    auto* header = dynamic_cast<ktCButton*>(ktCWindow::FromHandle(GetDlgItem(d, E::kFirstCandidateSortId + 1)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->latched, 1);
    Select(d, E::kWeaponListId, {1});
    plat::testing::PumpMessages();
    plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/editors_product_edit.png");
    SendMessageA(d, WM_RBUTTONDOWN, 0, 0);
  }), 0);
}

// Add and remove: bits, rows, the source's top row kept within its rows,
// the modified and save states; a removed weapon goes back to the
// candidates without their tests until the next rebuild.
TEST_F(ProductTypeEditTest, AddAndRemoveKeepTheTopRow) {
  User(4).Clear();
  // An offered weapon that the candidates never show.
  NRXCProductType none;
  none.Clear();
  const std::vector<int> all = ProductCandidates(*game_, none, 0xFF, kEveryWeaponType);
  NRXCWeapon* warhead = nullptr;
  for (NRXCWeapon& w : game_->Master().weapons)
    if (w.inProduct == 1 && std::find(all.begin(), all.end(), int(w.id)) == all.end()) warhead = &w;
  ASSERT_NE(warhead, nullptr);
  User(4).SetWeapon(warhead->id);
  std::strcpy(User(4).name, "弾頭入り");
  ASSERT_EQ(Edit(4, [&](HWND d, E& e) {
    HWND candidates = GetDlgItem(d, E::kCandidateListId);
    const int before = int(SendMessageA(candidates, LB_GETCOUNT, 0, 0));
    ASSERT_GT(before, 60);
    EXPECT_FALSE(Enabled(d, E::kSaveId));
    EXPECT_FALSE(Enabled(d, E::kAddId));
    SendMessageA(candidates, LB_SETTOPINDEX, 40, 0);
    const std::vector<int> ids = e.ListedIds(E::kCandidateListId);
    Select(d, E::kCandidateListId, {41, 43, 44});
    EXPECT_TRUE(Enabled(d, E::kAddId));
    EXPECT_TRUE(Enabled(d, E::kDetailsId));
    // The details of the first chosen weapon open in the main window's
    // weapon detail window.
    Press(d, E::kDetailsId);
    plat::testing::PumpMessages();
    const auto& details = static_cast<NRXCMainWindow*>(theApp.mainWindow)->weaponInfoWindows;
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].key, ids[41]);
    Press(d, E::kAddId);
    EXPECT_EQ(int(SendMessageA(candidates, LB_GETCOUNT, 0, 0)), before - 3);
    EXPECT_EQ(int(SendMessageA(candidates, LB_GETTOPINDEX, 0, 0)), 40);
    for (int r : {41, 43, 44}) EXPECT_TRUE(e.WorkingCopy().HasWeapon(ids[size_t(r)])) << r;
    EXPECT_EQ(e.ListedIds(E::kWeaponListId).size(), 4u);
    EXPECT_TRUE(e.Modified());
    EXPECT_TRUE(Enabled(d, E::kSaveId));
    EXPECT_FALSE(Enabled(d, E::kAddId));
    EXPECT_FALSE(Enabled(d, E::kDetailsId));
    // Near the end the top row stays within the rows that remain.
    const int count = int(SendMessageA(candidates, LB_GETCOUNT, 0, 0));
    SendMessageA(candidates, LB_SETTOPINDEX, WPARAM(count - 20), 0);
    Select(d, E::kCandidateListId, {count - 1, count - 2});
    Press(d, E::kAddId);
    EXPECT_EQ(int(SendMessageA(candidates, LB_GETTOPINDEX, 0, 0)), count - 22);
    // The warhead goes back to the candidates, until a filter change.
    std::vector<int> mine = e.ListedIds(E::kWeaponListId);
    const auto at = std::find(mine.begin(), mine.end(), int(warhead->id));
    ASSERT_NE(at, mine.end());
    Select(d, E::kWeaponListId, {int(at - mine.begin())});
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(E::kWeaponListId, LBN_DBLCLK), LPARAM(GetDlgItem(d, E::kWeaponListId)));
    EXPECT_FALSE(e.WorkingCopy().HasWeapon(warhead->id));
    std::vector<int> offered = e.ListedIds(E::kCandidateListId);
    EXPECT_NE(std::find(offered.begin(), offered.end(), int(warhead->id)), offered.end());
    Press(d, E::kFirstLayerId + 5);
    Press(d, E::kFirstLayerId + 5);
    offered = e.ListedIds(E::kCandidateListId);
    EXPECT_EQ(std::find(offered.begin(), offered.end(), int(warhead->id)), offered.end());
    // A hidden weapon stays in the type.
    const int layer = game_->Master().WeaponById(ids[41])->Layer();
    Press(d, E::kFirstLayerId + layer);
    EXPECT_EQ(e.LayerFilter() & (1u << layer), 0u);
    mine = e.ListedIds(E::kWeaponListId);
    EXPECT_EQ(std::find(mine.begin(), mine.end(), ids[41]), mine.end());
    EXPECT_TRUE(e.WorkingCopy().HasWeapon(ids[41]));
    // The close question: No keeps the editor, Yes ends it with 1.
    plat::testing::PushMessageBoxAnswer(IDNO);
    Press(d, E::kCloseId);
    EXPECT_TRUE(IsWindow(d));
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(d, E::kCloseId);
  }), 1);
  // Nothing was saved.
  EXPECT_STREQ(User(4).name, "弾頭入り");
  EXPECT_TRUE(User(4).HasWeapon(warhead->id));
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "保存されていない生産タイプですが、編集を終了してよろしいですか？");
}

// Naming and saving: a blank name is refused; a saved type reaches the slot
// and the file; the save button is off until the next change; a right click
// ends at once without a question and the list keeps its row.
TEST_F(ProductTypeEditTest, BlankNameRefusedAndSaveStates) {
  User(7).Clear();
  std::error_code ignored;
  std::string typed;
  ASSERT_EQ(Edit(7, [&](HWND d, E& e) {
    // Typed characters that a file name cannot hold are refused; a
    // double-byte character whose second byte is one of them is kept.
    SetFocus(GetDlgItem(d, E::kNameId));
    plat::testing::TypeText("a/b*c表?");
    plat::testing::PumpMessages();
    char text[64] = {};
    GetDlgItemTextA(d, E::kNameId, text, sizeof text);
    typed = text;
    Select(d, E::kCandidateListId, {0});
    Press(d, E::kAddId);
    struct Case {
      const char* name;
      bool taken;
    };
    for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{" 　", false}, Case{"新型 　", true}}) {
      plat::testing::ClearMessageBoxCalls();
      std::filesystem::remove(UserFile(), ignored);
      SetDlgItemTextA(d, E::kNameId, c.name);
      EXPECT_TRUE(Enabled(d, E::kSaveId)) << c.name;
      Press(d, E::kSaveId);
      EXPECT_EQ(std::filesystem::exists(UserFile()), c.taken) << c.name;
      EXPECT_EQ(plat::testing::MessageBoxCalls().size(), c.taken ? 0u : 1u) << c.name;
      EXPECT_EQ(e.Modified(), !c.taken);
      EXPECT_EQ(Enabled(d, E::kSaveId), !c.taken);
    }
    EXPECT_STREQ(User(7).name, "新型");
    // A second save writes the file again.
    std::filesystem::remove(UserFile(), ignored);
    SetDlgItemTextA(d, E::kNameId, "新型二");
    Press(d, E::kSaveId);
    EXPECT_TRUE(std::filesystem::exists(UserFile()));
    Press(d, E::kCloseId);
  }), 1);
  EXPECT_STREQ(User(7).name, "新型二");
  EXPECT_EQ(typed, "abc表");
  // Unsaved changes and a right click: no question, the slot as it was.
  const NRXCProductType kept = User(7);
  plat::testing::ClearMessageBoxCalls();
  ASSERT_EQ(Edit(7, [&](HWND d, E&) {
    SetDlgItemTextA(d, E::kNameId, "別名");
    SendMessageA(d, WM_RBUTTONDOWN, 0, 0);
  }), 0);
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  EXPECT_EQ(std::memcmp(&User(7), &kept, sizeof kept), 0);
}

// From the File menu: a type copied into an empty slot, edited and saved,
// exported, imported into another slot, and chosen for a side in the map
// settings of a new game.
TEST_F(ProductTypeEditTest, MadeEditedExportedImportedAndUsedBySide) {
  User(10).Clear();
  User(11).Clear();
  wgtest::TempDir dir;
  int added = -1;
  auto choose = [](HWND w, int row) {
    HWND list = GetDlgItem(w, L::kListId);
    SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(L::kListId, LBN_SELCHANGE), LPARAM(list));
  };
  ASSERT_TRUE(ModalScript::Run(main_, L::ModeHeading(0), [this] { SendMessageA(main_, WM_COMMAND, 40034, 0); },
                               [&](HWND w) {
    choose(w, 10);
    EXPECT_TRUE(ModalScript::Run(main_, "生産タイプの複製", [w] { Press(w, L::kCopyId); }, [](HWND d) {
      // A type of few weapons, so that there are some to add.
      HWND box = GetDlgItem(d, NRXCProductTypeCopyDialog::kListId);
      const LRESULT at = SendMessageA(box, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("民兵"));
      EXPECT_GE(at, 0);
      SendMessageA(box, LB_SETCURSEL, WPARAM(at), 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(NRXCProductTypeCopyDialog::kListId, LBN_SELCHANGE), LPARAM(box));
      Press(d, NRXCProductTypeCopyDialog::kOkId);
    }));
    EXPECT_TRUE(ModalScript::Run(main_, E::kTitle, [w] { Press(w, L::kMainId); }, [&](HWND d) {
      auto& e = *dynamic_cast<E*>(ktCWindow::FromHandle(d));
      const std::vector<int> offered = e.ListedIds(E::kCandidateListId);
      if (offered.empty()) return Press(d, E::kCloseId);
      Select(d, E::kCandidateListId, {0});
      added = offered[0];
      Press(d, E::kAddId);
      SetDlgItemTextA(d, E::kNameId, "遠征軍");
      Press(d, E::kSaveId);
      Press(d, E::kCloseId);
    }));
    Press(w, L::kCloseId);
  }));
  ASSERT_GE(added, 0);
  EXPECT_STREQ(User(10).name, "遠征軍");
  EXPECT_TRUE(User(10).HasWeapon(added));
  plat::testing::PushFileDialogAnswer(dir / "expedition.upd");
  ASSERT_TRUE(ModalScript::Run(main_, L::ModeHeading(2), [this] { SendMessageA(main_, WM_COMMAND, 40036, 0); },
                               [&](HWND w) {
    choose(w, 10);
    Press(w, L::kMainId);
    Press(w, L::kCloseId);
  }));
  plat::testing::PushFileDialogAnswer(dir / "expedition.upd");
  ASSERT_TRUE(ModalScript::Run(main_, L::ModeHeading(1), [this] { SendMessageA(main_, WM_COMMAND, 40035, 0); },
                               [&](HWND w) {
    choose(w, 11);
    Press(w, L::kMainId);
    Press(w, L::kCloseId);
  }));
  EXPECT_EQ(std::memcmp(&User(11), &User(10), sizeof(NRXCProductType)), 0);

  // A new game from the File menu: the map's settings changed, the type
  // chosen for the first side, as a person does it.
  bool chosen = false;
  plat::testing::DialogStep settings{NRXCMapSettingDialog::kCaption, [&](HWND d) {
    HWND box = GetDlgItem(d, NRXCMapSettingDialog::kProductTypeId);
    const LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("遠征軍"));
    chosen = at >= 0;
    SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(NRXCMapSettingDialog::kProductTypeId, CBN_SELCHANGE), LPARAM(box));
    return plat::testing::ClickControl(d, NRXCMapSettingDialog::kOkId);
  }};
  const std::string map = (sandbox_->Dir() / "qpmap" / "Heiya.n5m").string();
  ASSERT_EQ(Answered({wgtest::PickNewGameFile(map), wgtest::MapSummary(NRXCMapSettingListDialog::kChangeId), settings},
                     [&] { SendMessageA(main_, WM_COMMAND, 40007, 0); }),
            "");
  EXPECT_EQ(game_->gameRunning.load(), 1);
  EXPECT_TRUE(chosen);
  EXPECT_STREQ(game_->GetSideProductType(0)->name, "遠征軍");
  EXPECT_TRUE(game_->GetSideProductType(0)->HasWeapon(added));
}

}  // namespace
