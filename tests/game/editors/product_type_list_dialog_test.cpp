// The product-type list on the real main window: its rows, its buttons by
// mode and slot, delete and copy, the weapon list written as text and the
// exchange files written and read through the file dialogs.
#include "game/editors/product_type_list_dialog.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../mainwin/main_window_fixture.h"
#include "classlib/profile.h"
#include "game/editors/product_type_copy_dialog.h"
#include "game/editors/product_type_summary.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/support/modal_script.h"
#include "product_type_steps.h"
#include "support/temp_dir.h"

namespace {

using L = NRXCProductTypeListDialog;
using C = NRXCProductTypeCopyDialog;

class ProductTypeListTest : public ProductTypeWindowTest {
 protected:
  void SetUp() override {
    ProductTypeWindowTest::SetUp();
    // Two plain weapons of the standard table, offered and of one form.
    for (const NRXCWeapon& w : game_->Master().weapons)
      if (w.inProduct == 1 && w.baseWeapon == 0 && w.unitsPerTroop > 0 && w.price > 0) {
        if (!a_) a_ = game_->Master().WeaponById(w.id);
        else if (w.Layer() != a_->Layer()) {
          b_ = game_->Master().WeaponById(w.id);
          break;
        }
      }
    ASSERT_TRUE(a_ && b_);
    if (a_->id > b_->id) std::swap(a_, b_);
  }
  void Fill(int row, const char* name, std::initializer_list<int> ids) {
    NRXCProductType& t = User(row);
    t.Clear();
    std::strcpy(t.name, name);
    for (int id : ids) t.SetWeapon(id);
  }
  // The list opened by the main window's command for `mode`, acted on.
  bool Run(int mode, const std::function<void(HWND, L&)>& act) {
    return ModalScript::Run(
        main_, L::ModeHeading(mode), [this, mode] { SendMessageA(main_, WM_COMMAND, 40034 + mode, 0); },
        [&](HWND w) {
          act(w, *dynamic_cast<L*>(ktCWindow::FromHandle(w)));
          // A failed step must not leave the list waiting.
          if (IsWindowVisible(w)) {
            ADD_FAILURE() << "the list was left open";
            SendMessageA(w, WM_CLOSE, 0, 0);
          }
        });
  }
  static void Choose(HWND w, int row) {
    HWND list = GetDlgItem(w, L::kListId);
    SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(L::kListId, LBN_SELCHANGE), LPARAM(list));
  }
  static void DoubleClick(HWND w) {
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(L::kListId, LBN_DBLCLK), LPARAM(GetDlgItem(w, L::kListId)));
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string UserFile() const { return (sandbox_->Dir() / "productutype.dat").string(); }
  // The record of user row `row` as the saved file holds it.
  std::string SavedRecord(int row) const {
    const std::string bytes = Read(UserFile());
    const size_t at = 4 + size_t(row) * kProductTypeRecordSize;
    return bytes.size() >= at + kProductTypeRecordSize ? bytes.substr(at, kProductTypeRecordSize) : std::string();
  }
  static std::string Bytes(const NRXCProductType& t) {
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
  }
  static std::string Setting() {
    std::string value = "(none)";
    ktCProfile("Environment", "UserProductPath").ReadStdString(value);
    return value;
  }
  NRXCWeapon* a_ = nullptr;
  NRXCWeapon* b_ = nullptr;
};

// Two forms that name each other count once: the higher form level, or the
// lower id when the levels are equal; the weapon list writes the lower id.
TEST_F(ProductTypeListTest, RowSummariesCountFormsOnce) {
  struct Case {
    int levelA, levelB;
    bool pair;
    bool countedA;  // else b is the one counted
  };
  const Case cases[] = {{3, 3, true, true}, {2, 5, true, false}, {6, 1, true, true}, {4, 4, false, true}};
  for (const Case& c : cases) {
    a_->packs[0].movePoints = uint8_t(c.levelA);
    b_->packs[0].movePoints = uint8_t(c.levelB);
    a_->baseWeapon = c.pair ? uint16_t(b_->id + 1) : 0;
    b_->baseWeapon = c.pair ? uint16_t(a_->id + 1) : 0;
    NRXCProductType t;
    t.Clear();
    std::strcpy(t.name, "二形態");
    t.SetWeapon(a_->id);
    t.SetWeapon(b_->id);
    // An id the game does not know and a weapon it does not offer add nothing.
    t.SetWeapon(kWeaponIdLimit + 7);
    const NRXCProductSlotSummary s = SummarizeProductType(*game_, t);
    const NRXCWeapon& counted = c.countedA ? *a_ : *b_;
    const int price = counted.unitsPerTroop * counted.price;
    if (c.pair) {
      EXPECT_EQ(s.weaponCount, 1) << c.levelA << c.levelB;
      EXPECT_EQ(s.troopValue, price);
      EXPECT_EQ(s.layerCounts[counted.Layer()], 1);
      EXPECT_EQ(s.layerCounts[(c.countedA ? *b_ : *a_).Layer()], 0);
    } else {
      EXPECT_EQ(s.weaponCount, 2);
      EXPECT_EQ(s.troopValue, a_->unitsPerTroop * a_->price + b_->unitsPerTroop * b_->price);
    }
    EXPECT_STREQ(s.name, "二形態");
    const std::string line = [](const NRXCWeapon& w) {
      return std::string(WeaponTypeName(w.weaponType)) + "," + w.name + "\r\n";
    }(*a_);
    EXPECT_EQ(ProductTypeWeaponList(*game_, t),
              c.pair ? line : line + WeaponTypeName(b_->weaponType) + "," + b_->name + "\r\n");
  }
  a_->baseWeapon = b_->baseWeapon = 0;
}

// Which buttons each mode offers, and when, on a filled and an empty slot.
TEST_F(ProductTypeListTest, ButtonsByModeAndSlot) {
  Fill(0, "機甲軍", {a_->id});
  User(1).Clear();
  struct Case {
    int mode, row, id;
    int state;  // -1 absent, 0 disabled, 1 enabled
  };
  const Case cases[] = {
      {0, 0, L::kWeaponListId, 1}, {0, 1, L::kWeaponListId, 0}, {0, 0, L::kCopyId, 0}, {0, 1, L::kCopyId, 1},
      {0, 0, L::kDeleteId, 1},     {0, 1, L::kDeleteId, 0},     {0, 1, L::kMainId, 1},  {0, 1, L::kCloseId, 1},
      {1, 0, L::kMainId, 1},       {1, 1, L::kMainId, 1},       {1, 0, L::kCopyId, -1}, {1, 0, L::kDeleteId, -1},
      {2, 0, L::kMainId, 1},       {2, 1, L::kMainId, 0},       {2, 1, L::kCloseId, 1}, {2, 0, L::kWeaponListId, -1},
  };
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_TRUE(Run(mode, [&](HWND w, L&) {
      for (const Case& c : cases) {
        if (c.mode != mode) continue;
        Choose(w, c.row);
        HWND b = GetDlgItem(w, c.id);
        EXPECT_EQ(b ? (IsWindowEnabled(b) ? 1 : 0) : -1, c.state) << mode << " " << c.row << " " << c.id;
      }
      if (mode != 2) {
        Choose(w, 0);
        plat::testing::PumpMessages();
        plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) +
                                      (mode == 0 ? "/editors_product_list.png" : "/editors_product_import.png"));
      }
      // A double click on an empty row does nothing in export mode.
      if (mode == 2) {
        Choose(w, 1);
        DoubleClick(w);
        EXPECT_TRUE(plat::testing::FileDialogCalls().empty());
      }
      Press(w, L::kCloseId);
    })) << mode;
  }
}

// Delete asks with the type's name and empties the slot in the file; copy
// into the empty slot takes the type shown selected in the copy dialog.
TEST_F(ProductTypeListTest, DeleteThenCopyTheTypeShownSelected) {
  Fill(3, "旧式部隊", {a_->id, b_->id});
  // The first standard type empty: the copy dialog's first row is another.
  game_->Master().productTypes[0].Clear();
  int firstShown = -1;
  std::string copyPng;
  ASSERT_TRUE(Run(0, [&](HWND w, L& list) {
    Choose(w, 3);
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(w, L::kDeleteId);
    EXPECT_TRUE(list.Summary(3).IsEmpty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, L::kDeleteId)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, L::kCopyId)));
    EXPECT_TRUE(ModalScript::Run(main_, "生産タイプの複製", [w] { Press(w, L::kCopyId); }, [&](HWND d) {
      HWND box = GetDlgItem(d, C::kListId);
      firstShown = int(SendMessageA(box, LB_GETITEMDATA, 0, 0));
      plat::testing::PumpMessages();
      plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/editors_product_copy.png");
      Press(d, C::kOkId);
    }));
    EXPECT_FALSE(list.Summary(3).IsEmpty());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, L::kDeleteId)));
    Press(w, L::kCloseId);
  }));
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "生産タイプ[ 旧式部隊 ]を削除しますか？");
  EXPECT_EQ(boxes[0].caption, "確認");
  ASSERT_GT(firstShown, 0);
  EXPECT_EQ(Bytes(User(3)), Bytes(*game_->Master().GetProductType(firstShown)));
  EXPECT_EQ(SavedRecord(3), Bytes(User(3)));
}

// The weapon list: a file of "<type>,<name>" CR LF lines in Shift-JIS under
// the type's name made fit for a file name; an existing file is kept on No;
// a file that cannot be written is reported.
TEST_F(ProductTypeListTest, WeaponListWrittenAsText) {
  Fill(0, "A/B:表", {b_->id, a_->id});
  wgtest::TempDir dir;
  dir.Write("kept.txt", "old");
  // A folder no file can be written into.
  std::filesystem::create_directory_symlink("/proc/self", dir / "proc");
  plat::testing::PushFileDialogAnswer(dir / "list.txt");
  plat::testing::PushFileDialogAnswer(dir / "kept.txt");
  plat::testing::PushFileDialogAnswer(dir / "proc/list.txt");
  ASSERT_TRUE(Run(0, [&](HWND w, L&) {
    Press(w, L::kWeaponListId);
    plat::testing::PushMessageBoxAnswer(IDNO);
    Press(w, L::kWeaponListId);
    plat::testing::ClearMessageBoxCalls();
    Press(w, L::kWeaponListId);
    Press(w, L::kCloseId);
  }));
  const std::string want = std::string(WeaponTypeName(a_->weaponType)) + "," + a_->name + "\r\n" +
                           WeaponTypeName(b_->weaponType) + "," + b_->name + "\r\n";
  EXPECT_EQ(dir.Read("list.txt"), want);
  EXPECT_EQ(dir.Read("kept.txt"), "old");
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u) << "the failed write is reported";
  const auto calls = plat::testing::FileDialogCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].save);
  EXPECT_EQ(calls[0].title, "兵器リストの出力");
  EXPECT_EQ(calls[0].initialFile, "A_B_表.txt");
  EXPECT_EQ(calls[0].defaultExtension, "txt");
}

// Export then import into another slot: the same 2,534 bytes, saved; the
// folder is remembered; a cancelled dialog leaves the setting; a filled
// slot asks first; a file of another kind is refused; a nameless type is
// named after its file.
TEST_F(ProductTypeListTest, ExportedTypeImportsIntoAnotherSlotUnchanged) {
  Fill(0, "海軍\\航空", {a_->id, b_->id});
  User(5).Clear();
  Fill(6, "既存", {a_->id});
  const NRXCProductType six = User(6);
  wgtest::TempDir dir;
  dir.Write("other.upd", std::string(40, 'x'));
  // A type that carries no name is named after its file.
  NRXCProductType nameless;
  nameless.Clear();
  nameless.SetWeapon(a_->id);
  dir.Write("nameless.upd", std::string(kProductTypeExportMagic, 16) + std::string("\xe6\x09\0\0", 4) + Bytes(nameless));
  User(7).Clear();
  plat::testing::PushFileDialogCancel();
  ASSERT_TRUE(Run(2, [&](HWND w, L&) {
    Press(w, L::kMainId);
    EXPECT_EQ(Setting(), "(none)");
    plat::testing::PushFileDialogAnswer(dir / "navy.upd");
    Press(w, L::kMainId);
    Press(w, L::kCloseId);
  }));
  EXPECT_EQ(Setting(), dir.path() + "/");
  ASSERT_TRUE(dir.Exists("navy.upd"));
  ASSERT_TRUE(Run(1, [&](HWND w, L& list) {
    Choose(w, 5);
    plat::testing::PushFileDialogAnswer("navy.upd");
    Press(w, L::kMainId);
    EXPECT_FALSE(list.Summary(5).IsEmpty());
    // A filled slot asks before any file dialog; No ends there.
    Choose(w, 6);
    plat::testing::ClearMessageBoxCalls();
    plat::testing::PushMessageBoxAnswer(IDNO);
    DoubleClick(w);
    plat::testing::PushMessageBoxAnswer(IDYES);
    plat::testing::PushFileDialogAnswer("other.upd");
    Press(w, L::kMainId);
    Choose(w, 7);
    plat::testing::PushFileDialogAnswer("nameless.upd");
    Press(w, L::kMainId);
    Press(w, L::kCloseId);
  }));
  EXPECT_EQ(Bytes(User(5)), Bytes(User(0)));
  EXPECT_EQ(SavedRecord(5), Bytes(User(0)));
  EXPECT_EQ(Bytes(User(6)), Bytes(six));
  EXPECT_STREQ(User(7).name, "nameless");
  EXPECT_TRUE(User(7).HasWeapon(a_->id));
  EXPECT_EQ(SavedRecord(7), Bytes(User(7)));
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "既存の生産タイプに上書きしますか？");
  EXPECT_EQ(boxes[2].text, "選択されたファイルはユーザ定義生産タイプデータではありません。");
  EXPECT_EQ(boxes[2].caption, "警告");
  const auto calls = plat::testing::FileDialogCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].initialFile, "海軍_航空");
  EXPECT_EQ(calls[1].defaultExtension, "upd");
  EXPECT_EQ(calls[1].title, "ユーザ定義生産タイプ書出");
  EXPECT_EQ(calls[2].title, "ユーザ定義生産タイプ読込");
  EXPECT_EQ(calls[2].initialDir, dir.path() + "/");
  EXPECT_FALSE(calls[2].save);
}

}  // namespace
