#include "classlib/error.h"

#include <gtest/gtest.h>

#include "classlib/file.h"
#include "testing.h"

namespace {

HWND FakeMainWindow() { return reinterpret_cast<HWND>(0x1000); }

struct Errors : testing::Test {
  void SetUp() override { plat::testing::ClearMessageBoxCalls(); }
  void TearDown() override { ktCError::SetMainWindowSource(nullptr); }
};

TEST_F(Errors, FileErrorWithoutOwnerIsOwnedByTheMainWindowAndTitledWithThePath) {
  ktCError::SetMainWindowSource(FakeMainWindow);
  ktCError* error = new ktCFileError(0, "C:\\x.dat");
  error->Show(nullptr, nullptr);
  delete error;
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, FakeMainWindow());
  EXPECT_EQ(calls[0].text, "ファイルのオープンに失敗しました");
  EXPECT_EQ(calls[0].caption, "C:\\x.dat");
  EXPECT_EQ(calls[0].type, static_cast<UINT>(MB_OK));
}

TEST_F(Errors, PlainErrorCaughtByTheStartUpCodeShowsNoEmptyBox) {
  // The thrower has told the user already; the catcher's Show adds no second,
  // empty box.
  try {
    throw new ktCError(0, nullptr);
  } catch (ktCError* error) {
    ktCError::ShowAndDelete(error);
  }
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  // With a caption or a text of its own a plain error is shown.
  ktCError(0, "報告").Show(nullptr, nullptr);
  ktCError(0, nullptr).Show(nullptr, "本文");
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].caption, "報告");
  EXPECT_EQ(calls[0].text, "");
  EXPECT_EQ(calls[1].caption, "");
  EXPECT_EQ(calls[1].text, "本文");
}

TEST_F(Errors, FileErrorMessagesByCode) {
  const char* expected[] = {"ファイルのオープンに失敗しました", "ファイルの読み込みに失敗しました",
                            "ファイルの書き込みに失敗しました", "ファイルのシークに失敗しました",
                            "ファイルのクローズに失敗しました", "ファイルエラーが発生しました",
                            "ファイルエラーが発生しました"};
  const HWND owner = reinterpret_cast<HWND>(0x2000);
  for (int code = 0; code < 7; ++code) {
    ktCFileError(code, nullptr).Show(owner, "ignored");
    const auto calls = plat::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), static_cast<size_t>(code + 1));
    EXPECT_EQ(calls.back().text, expected[code]) << code;
    EXPECT_EQ(calls.back().owner, owner);
  }
}

}  // namespace

namespace {

// The helpers every catch site ends an error with: shown once and freed
// (the leak checker would see a lost one), or owned by a smart pointer.
TEST_F(Errors, CatchSiteHelpersShowOnceAndOwn) {
  try {
    throw new ktCFileError(ktCFileError::kRead, "save.k5s");
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e);
  }
  ASSERT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(plat::testing::MessageBoxCalls()[0].caption, "save.k5s");
  ktCError::ShowAndDelete(nullptr);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);

  ktCErrorPtr kept;
  try {
    throw new ktCError(7, "kept");
  } catch (ktCError* e) {
    kept = ktCError::Take(e);
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Code(), 7);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
}

}  // namespace
