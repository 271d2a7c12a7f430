// What the layer's dialogs keep for their test hooks
// (platform/testing/dialog_testing.h): the calls they saw and the answers
// scripted for them.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/dialogs/answer_script.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing/dialog_testing.h"

namespace plat::dialogs {

struct MessageBoxHooks {
  std::mutex lock;
  std::vector<plat::testing::MessageBoxCall> calls;
  std::deque<int> answers;
  MessageBoxPresenter presenter = nullptr;
};
MessageBoxHooks& GetState();

AnswerScript& TheScript();
struct FileDialogCallLog {
  std::mutex lock;
  std::vector<plat::testing::FileDialogCall> calls;
};
FileDialogCallLog& TheCalls();

// Dialogs are drawn (and wait for input) even without a display.
void SetDialogsDrawn(bool drawn);

// Dialog templates a test gives by id, found before the program's resources.
struct TestTemplates {
  std::mutex lock;
  std::map<int, std::vector<uint8_t>> byId;
};
TestTemplates& Templates();

}  // namespace plat::dialogs
