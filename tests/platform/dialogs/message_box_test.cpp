#include <gtest/gtest.h>

#include <thread>

#include "platform/kernel/codepage.h"
#include "testing.h"
#include "windows.h"

namespace {

struct MessageBoxes : testing::Test {
  void SetUp() override {
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearMessageBoxAnswers();
  }
};

TEST_F(MessageBoxes, WithoutAScriptTheDefaultButtonAnswersAndTheBoxGoesToStandardError) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL | MB_TASKMODAL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_OK | MB_DEFBUTTON4, IDOK},  // no fourth button: the first
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "本文", "確認", c.type), c.answer) << c.type;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), plat::Cp932ToUtf8("[確認] 本文\n"));
  }
}

TEST_F(MessageBoxes, EveryCallIsRecordedAndScriptedAnswersComeInOrder) {
  const HWND owner = reinterpret_cast<HWND>(0x77);
  plat::testing::PushMessageBoxAnswer(IDNO);
  plat::testing::PushMessageBoxAnswer(0);  // a box that failed to open
  EXPECT_EQ(MessageBoxA(owner, "部隊の生産指示を行いますか？", "確認", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_RETRYCANCEL | MB_TASKMODAL), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, "", MB_OK), IDOK);  // queue empty again
  testing::internal::GetCapturedStderr();
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].owner, owner);
  EXPECT_EQ(calls[0].text, "部隊の生産指示を行いますか？");
  EXPECT_EQ(calls[0].caption, "確認");
  EXPECT_EQ(calls[0].type, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(calls[1].caption, "エラー") << "a null caption shows as エラー";
  EXPECT_EQ(calls[1].type, static_cast<UINT>(MB_RETRYCANCEL | MB_TASKMODAL));
  EXPECT_EQ(calls[2].text, "");
}

TEST_F(MessageBoxes, BoxesFromAnotherThreadAreRecordedToo) {
  plat::testing::PushMessageBoxAnswer(IDYES);
  int answer = 0;
  std::thread phase([&] { answer = MessageBoxA(nullptr, "q", "確認", MB_YESNO); });
  phase.join();
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 1u);
}

}  // namespace
