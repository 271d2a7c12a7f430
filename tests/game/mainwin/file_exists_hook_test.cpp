/*
 * Runs the open-file dialog with scripted answers to check the hook that refuses names of files
 * that do not exist. The first answer names a missing file and must bring up one warning, with the
 * dialog still open; the second names a real file and ends it.
 */
#include "game/mainwin/file_exists_hook.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "testing.h"
#include "win/commdlg.h"
#include "windows.h"

namespace {

TEST(FileExistsHook, AMissingNameKeepsTheDialogOpenWithAWarningAndAnExistingOneCloses) {
  plat::testing::ClearFileDialogScript();
  plat::testing::ClearMessageBoxCalls();
  plat::testing::ClearMessageBoxAnswers();
  wgtest::TempDir dir;
  dir.Write("mine.upd", "U");
  plat::testing::PushFileDialogAnswer("missing.upd");
  plat::testing::PushFileDialogAnswer("mine.upd");
  char file[260] = {};
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  // The filter list must end in two null characters; the literal's own terminator supplies the
  // second.
  o.lpstrFilter = "ユーザ定義生産タイプ(*.upd)\0*.upd\0";
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrInitialDir = dir.path().c_str();
  o.lpstrTitle = "ユーザ定義生産タイプ読込";
  // Without the dialog's own existence test, so that the hook is what refuses.
  o.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOTESTFILECREATE;
  o.lpfnHook = FileExistsHookProc;
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(std::string(file), dir / "mine.upd");
  const auto boxes = plat::testing::MessageBoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, (dir / "missing.upd") +
                               "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。");
  // The warning carries the same text as the dialog's title set above.
  EXPECT_EQ(boxes[0].caption, "ユーザ定義生産タイプ読込");
}

}  // namespace
