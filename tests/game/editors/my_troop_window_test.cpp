/*
 * Drives the my-troop window through window messages and checks its lists, buttons, questions and
 * saved file. A test seeds the store or the sides, opens the window modally by Run, a menu command
 * or DoModal, and acts on it from a callback while the modal loop waits. Values seen inside the
 * callback are mostly copied to locals and compared after the window has closed. Message box
 * answers form a queue shared with the window, so they must be pushed before the press that asks,
 * in the order of the questions.
 */
#include "resources/wargame_ids.h"
#include "game/editors/my_troop_window.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../mainwin/main_window_fixture.h"
#include "game/editors/my_troop_overwrite_dialog.h"
#include "resources/wargame_ids.h"
#include "game/state/master/my_troop.h"
#include "game/support/modal_script.h"

namespace {

using W = NRXCMyTroopWindow;

class MyTroopWindowTest : public MainWindowFixture {
 protected:
  // The base set-up must come first because it provides game_. The store is zeroed so that slots
  // and list counts start from nothing, and side 0 becomes the one side with controller 1, which
  // registration needs. Recorded message boxes and queued answers are cleared last, so that counts
  // and answers belong to the test alone.
  void SetUp() override {
    MainWindowFixture::SetUp();
    std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
    ASSERT_TRUE(game_->LoadMap((std::string(WG_PROGRAM_DIR) + "/qpmap/Heiya.n5m").c_str()));
    for (int s = 0; s < 8; ++s) {
      game_->GetSide(s)->controller = s == 0 ? 1 : 2;
      game_->GetSide(s)->result = 0;
    }
    MakeMainWindow();
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearMessageBoxAnswers();
  }
  // Both flags may have been set by the File menu test, so they are dropped before the base class
  // takes the game down.
  void TearDown() override {
    game_->gameRunning = 0;
    game_->humanWaiting = 0;
    MainWindowFixture::TearDown();
  }
  // Runs the window in `mode` on the main window and acts on it; the
  // window's result, or -1 when it never showed.
  int Run(int mode, const std::function<void(HWND, W&)>& act) {
    // Differs from the -1 returned for a window that did not show, so a result that was never
    // written can be told apart.
    int result = -2;
    // The caption depends on the mode, and the script is given the caption of the window it has to
    // act on.
    const char* title = mode == W::kRegistration ? "マイ部隊登録" : "マイ部隊確認";
    const bool ran = ModalScript::Run(
        main_, title,
        [&] {
          W window(theApp.mainWindow);
          window.mode = uint8_t(mode);
          window.DoModal();
          result = window.result;
        },
        [&](HWND w) { act(w, *dynamic_cast<W*>(ktCWindow::FromHandle(w))); });
    return ran ? result : -1;
  }
  // Writes a raw record into a slot, bypassing the window. The name gets its terminator from the
  // zeroed bytes, so it has to be shorter than its field. The weapon id is split low byte first:
  // 4999 is 0x1387 and gives 0x87 in byte 44 and 0x13 in byte 45. The last value is the slot
  // number plus one, so slot 4 holds 5.
  void Store(int slot, int weaponId, const char* name, int64_t id) {
    NRXCMyTroop& r = game_->Master().myTroops[slot];
    std::memset(r.bytes, 0, sizeof r.bytes);
    // The 64-bit id goes in as two halves, low half first; the unsigned casts keep the shift and
    // the narrowing free of sign extension.
    r.SetValue(0, int32_t(uint32_t(uint64_t(id))));
    r.SetValue(1, int32_t(uint32_t(uint64_t(id) >> 32)));
    r.bytes[8] = 1;
    std::memcpy(r.bytes + NRXCMyTroop::kNameOffset, name, std::strlen(name));
    r.bytes[44] = uint8_t(weaponId);
    r.bytes[45] = uint8_t(weaponId >> 8);
    r.bytes[80] = 10;
    r.SetLastValue(int16_t(slot + 1));
  }
  // The zero high word of the WPARAM is BN_CLICKED. The message goes straight to the window, so a
  // disabled button does not stop it, and the call returns after the handler, including any
  // question it asks, has finished.
  static void Press(HWND w, int id) { SendMessageA(w, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(w, id))); }
  static int Count(HWND w, int list) { return int(SendDlgItemMessageA(w, list, LB_GETCOUNT, 0, 0)); }
  static bool Enabled(HWND w, int id) { return IsWindowEnabled(GetDlgItem(w, id)); }
  // Selects items first..last of a list as a click and a shift-click would.
  static void Select(HWND w, int list, int first, int last) {
    HWND box = GetDlgItem(w, list);
    // An index of -1 with FALSE deselects every item. LB_SELITEMRANGE adds to the selection, so
    // without this a second call with 0..0 after 0..1 would still leave two items chosen.
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    SendMessageA(box, LB_SELITEMRANGE, TRUE, MAKELPARAM(first, last));
    // A list box does not notify its parent of a selection made by message, so the notification is
    // sent by hand to let the window update its buttons.
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), LPARAM(box));
  }
  std::string StorePath() const { return (sandbox_->Dir() / "mytroop.dat").string(); }
};

// Confirmation mode from the File menu: the stored troops, a record whose
// weapon the game does not know among them; the close question's No keeps
// the window, Yes ends it with 1.
TEST_F(MyTroopWindowTest, ConfirmationListsTheStoreAndAsksBeforeClosing) {
  // Taken from a troop of the loaded map, so the game is sure to know this weapon.
  const int weapon = game_->Troops().GetTroop(0, 0)->weaponId;
  Store(0, weapon, "第一戦車隊", 11);
  Store(3, weapon, "第二戦車隊", 12);
  Store(7, 4999, "謎の部隊", 13);
  int listed = -1, open = -1;
  const bool ran = ModalScript::Run(
      main_, "マイ部隊確認", [this] { SendMessageA(main_, WM_COMMAND, 40113, 0); },
      [&](HWND w) {
        listed = Count(w, W::kStoredListId);
        EXPECT_EQ(GetDlgItem(w, W::kCandidateListId), nullptr);
        EXPECT_EQ(GetDlgItem(w, W::kRegisterId), nullptr);
        // Lets pending paint messages run so that the picture shows the finished window.
        plat::testing::PumpMessages();
        plat::testing::SaveDesktopPng("/tmp/editors-my-troops.png");
        plat::testing::PushMessageBoxAnswer(IDNO);
        SendMessageA(w, WM_CLOSE, 0, 0);
        // The No was taken by WM_CLOSE, so the window must still be there; the close button below
        // then has to ask a second time, which makes the two recorded calls.
        open = IsWindow(w) && IsWindowVisible(w);
        plat::testing::PushMessageBoxAnswer(IDYES);
        Press(w, W::kCloseId);
      });
  ASSERT_TRUE(ran);
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(open, 1);
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, "マイ部隊確認を終了します。\nよろしいですか？");
  EXPECT_EQ(calls[0].caption, "確認");
}

// The layer buttons and a sort button as the player presses them.
TEST_F(MyTroopWindowTest, LayerButtonsAndSortButtons) {
  const int weapon = game_->Troops().GetTroop(0, 0)->weaponId;
  Store(0, weapon, "B", 1);
  Store(1, weapon, "A", 2);
  std::vector<int> slots;
  int empty = -1;
  Run(W::kConfirmation, [&](HWND w, W& window) {
    for (int i = 0; i < 6; ++i) Press(w, W::kFirstLayerId + i);
    empty = Count(w, W::kStoredListId);
    // Each of the six buttons toggles one of the bits 0 to 5. One press of each clears them and
    // empties the list; the second round sets them again, without which the sorted view below
    // would have no entries.
    EXPECT_EQ(window.LayerMask() & 0x3F, 0);
    for (int i = 0; i < 6; ++i) Press(w, W::kFirstLayerId + i);
    Press(w, W::kFirstStoredSortId + 2);  // name
    for (const NRXCMyTroopEntry& e : window.Lists().storedView) slots.push_back(e.slot);
    Press(w, W::kFirstStoredSortId + 2);  // again: reversed
    for (const NRXCMyTroopEntry& e : window.Lists().storedView) slots.push_back(e.slot);
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(w, W::kCloseId);
  });
  EXPECT_EQ(empty, 0);
  // "A" is in slot 1 and "B" in slot 0, so sorting by name gives 1, 0 and the reversed order 0, 1.
  EXPECT_EQ(slots, (std::vector<int>{1, 0, 0, 1}));
}

// Registering two troops, saving them and finding them in the file; the
// register button follows the store's limit.
TEST_F(MyTroopWindowTest, RegisterSaveAndClose) {
  int before = -1, after = -1;
  bool saveBefore = true, saveAfter = false;
  const int result = Run(W::kRegistration, [&](HWND w, W& window) {
    EXPECT_EQ(window.CurrentSide(), 0);
    before = Count(w, W::kStoredListId);
    saveBefore = Enabled(w, W::kSaveId);
    Select(w, W::kCandidateListId, 0, 1);
    EXPECT_TRUE(Enabled(w, W::kRegisterId));
    Press(w, W::kRegisterId);
    after = Count(w, W::kStoredListId);
    saveAfter = Enabled(w, W::kSaveId);
    EXPECT_EQ(window.Lists().candidateView[0].mark, 1);
    plat::testing::PumpMessages();
    plat::testing::SaveDesktopPng("/tmp/editors-my-troop-registration.png");
    // Saving asks one question. After it nothing is unsaved, so closing needs a single answer
    // instead of the two needed with unsaved changes.
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(w, W::kSaveId);
    EXPECT_FALSE(window.Unsaved());
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(w, W::kCloseId);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 2);
  EXPECT_FALSE(saveBefore);
  EXPECT_TRUE(saveAfter);
  ASSERT_TRUE(std::filesystem::exists(StorePath()));
  // Reads the store back from the file, so the checks below cover what was written to disk and not
  // just what the window left in memory.
  game_->Master().LoadMyTroops();
  EXPECT_TRUE(game_->Master().myTroops[0].IsUsed());
  EXPECT_TRUE(game_->Master().myTroops[1].IsUsed());
  EXPECT_FALSE(game_->Master().myTroops[2].IsUsed());
}

// With 49 of 50 slots used one troop fits and two do not.
TEST_F(MyTroopWindowTest, RegisterButtonFollowsTheLimit) {
  const int weapon = game_->Troops().GetTroop(0, 0)->weaponId;
  // Fills slots 0 to 48 with distinct ids 100 to 148. One more troop makes 50 and fits; two would
  // make 51.
  for (int i = 0; i < 49; ++i) Store(i, weapon, "X", 100 + i);
  bool two = true, one = false;
  Run(W::kRegistration, [&](HWND w, W&) {
    Select(w, W::kCandidateListId, 0, 1);
    two = Enabled(w, W::kRegisterId);
    Select(w, W::kCandidateListId, 0, 0);
    one = Enabled(w, W::kRegisterId);
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(w, W::kCloseId);
  });
  EXPECT_FALSE(two);
  EXPECT_TRUE(one);
}

// A stored copy of the same troop asks "上書き確認": keeping leaves store
// and mark; overwriting replaces the record in its slot.
TEST_F(MyTroopWindowTest, OverwriteQuestion) {
  NRXCTroop* t = game_->Troops().GetTroop(0, 0);
  // The record stored below has this number as its id and the same weapon, which makes it a copy
  // of troop 0.
  t->distinction = 4242;
  for (int answer : {NRXCMyTroopOverwriteDialog::kKeepId, NRXCMyTroopOverwriteDialog::kOverwriteId}) {
    std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
    plat::testing::ClearMessageBoxAnswers();
    Store(4, t->weaponId, "昔の名前", 4242);
    std::string stored;
    int mark = -1, asked = 0, number = -1;
    Run(W::kRegistration, [&](HWND w, W& window) {
      int item = -1;
      // The view has its own order, so the row of troop 0 is looked up rather than assumed to be
      // the first.
      for (size_t i = 0; i < window.Lists().candidateView.size(); ++i)
        if (window.Lists().candidateView[i].troop == 0) item = int(i);
      ASSERT_GE(item, 0);
      Select(w, W::kCandidateListId, item, item);
      // The press does not return until the overwrite dialog has closed, so a nested script must
      // answer it from within the outer window's callback.
      asked = ModalScript::Run(main_, "上書き確認", [&] { Press(w, W::kRegisterId); },
                               [&](HWND q) {
                                 if (answer == NRXCMyTroopOverwriteDialog::kKeepId)
                                   plat::testing::SaveDesktopPng("/tmp/editors-my-troop-overwrite.png");
                                 Press(q, answer);
                               });
      stored = window.Lists().StoredName(NRXCMyTroopEntry{0, 4, -1, -1});
      mark = window.Lists().candidateView[size_t(item)].mark;
      number = game_->Master().myTroops[4].LastValue();
      plat::testing::PushMessageBoxAnswer(IDYES);                         // close
      // The question about saving comes only with unsaved changes, so its answer is queued only
      // then and does not stay behind in the queue.
      if (window.Unsaved()) plat::testing::PushMessageBoxAnswer(IDNO);  // do not save
      Press(w, W::kCloseId);
    });
    EXPECT_TRUE(asked);
    const bool overwrite = answer == NRXCMyTroopOverwriteDialog::kOverwriteId;
    EXPECT_EQ(stored, overwrite ? std::string(t->name) : std::string("昔の名前")) << answer;
    EXPECT_EQ(mark, overwrite ? 1 : 0) << answer;
    // The last value stays 5, slot 4 plus one, in both cases: an overwriting record takes over the
    // number of its slot.
    EXPECT_EQ(number, 5) << answer;
  }
}

// Eleven troops registered and deleted again: one question with ten names
// and "他1"; they become registrable again.
TEST_F(MyTroopWindowTest, DeletingElevenRegisteredTroops) {
  // Three more troops of the person's side, copies of the first ones.
  const int n = game_->Troops().GetTroopCount(0);
  // The count is raised first so that indexes n to n + 2 are within the side's troops when the
  // copies are written.
  game_->Troops().SetTroopCount(0, n + 3);
  for (int k = 0; k < 3; ++k) {
    *game_->Troops().GetTroop(0, n + k) = *game_->Troops().GetTroop(0, k);
    // Gives the copies numbers 900 to 902 in place of those copied from their originals.
    game_->Troops().GetTroop(0, n + k)->troopNumber = uint16_t(900 + k);
  }
  int marked = -1;
  std::string question;
  Run(W::kRegistration, [&](HWND w, W& window) {
    const int n = int(window.Lists().candidateView.size());
    ASSERT_GE(n, 11);
    Select(w, W::kCandidateListId, 0, 10);
    Press(w, W::kRegisterId);
    ASSERT_EQ(Count(w, W::kStoredListId), 11);
    Select(w, W::kStoredListId, 0, 10);
    // Drops earlier calls so that calls[0] is the question asked by the delete button.
    plat::testing::ClearMessageBoxCalls();
    plat::testing::PushMessageBoxAnswer(IDYES);
    Press(w, W::kDeleteId);
    const auto calls = plat::testing::MessageBoxCalls();
    if (!calls.empty()) question = calls[0].text;
    marked = 0;
    for (const NRXCMyTroopEntry& e : window.Lists().candidateView) marked += e.mark;
    plat::testing::PushMessageBoxAnswer(IDYES);
    plat::testing::PushMessageBoxAnswer(IDNO);
    Press(w, W::kCloseId);
  });
  EXPECT_EQ(marked, 0);
  EXPECT_NE(question.find("他1部隊を帰還部隊へ戻します。\nよろしいですか？"), std::string::npos);
  // Ten names with a line break each, plus the break inside the closing sentence, make 11; the
  // eleventh troop appears only in the count of others.
  EXPECT_EQ(std::count(question.begin(), question.end(), '\n'), 11);
  EXPECT_EQ(game_->Master().myTroops[0].IsUsed(), false);
}

// Closing without saving drops the registrations: the store is read again.
TEST_F(MyTroopWindowTest, UnsavedRegistrationsAreDropped) {
  const int result = Run(W::kRegistration, [&](HWND w, W&) {
    Select(w, W::kCandidateListId, 0, 0);
    Press(w, W::kRegisterId);
    plat::testing::PushMessageBoxAnswer(IDYES);
    // The Yes answers the close question and the No the save question that follows; swapped, the
    // window would stay open.
    plat::testing::PushMessageBoxAnswer(IDNO);
    Press(w, W::kCloseId);
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(game_->Master().myTroops[0].IsUsed());
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

// Without a registrable side the window ends at once with 0.
TEST_F(MyTroopWindowTest, NoRegistrableSideEndsAtOnce) {
  // The other seven sides already have controller 2, so no side is left to register from. DoModal
  // then returns by itself, and no script is needed to close the window.
  game_->GetSide(0)->controller = 2;
  W window(theApp.mainWindow);
  window.mode = W::kRegistration;
  window.DoModal();
  EXPECT_EQ(window.result, 0);
}

// The File menu opens registration while a game with a person's side runs.
TEST_F(MyTroopWindowTest, FileMenuOpensRegistration) {
  game_->gameRunning = 1;
  game_->humanWaiting = 1;
  HMENU file = GetSubMenu(GetMenu(main_), 0);
  auto enabled = [&] {
    // The item's state is refreshed when the popup is about to open, so this message has to
    // precede each reading of it.
    SendMessageA(main_, WM_INITMENUPOPUP, WPARAM(file), MAKELPARAM(0, 0));
    // GetMenuState gives -1 for an item that does not exist, which has both bits set, so a missing
    // item counts as not enabled.
    return !(GetMenuState(file, IDM_REGISTER_MY_TROOPS, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
  };
  game_->GetSide(0)->controller = 2;
  EXPECT_FALSE(enabled());
  game_->GetSide(0)->controller = 1;
  EXPECT_TRUE(enabled());
  const bool ran = ModalScript::Run(
      main_, "マイ部隊登録", [this] { SendMessageA(main_, WM_COMMAND, IDM_REGISTER_MY_TROOPS, 0); },
      [&](HWND w) {
        // Nothing was registered, so the close question is the only one to answer.
        plat::testing::PushMessageBoxAnswer(IDYES);
        Press(w, W::kCloseId);
      });
  EXPECT_TRUE(ran);
}

}  // namespace
