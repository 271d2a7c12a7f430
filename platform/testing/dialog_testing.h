// Test hooks of message boxes (and, later, the other dialogs): every box is
// recorded; scripted answers replace the user's.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

namespace plat::testing {

struct MessageBoxCall {
  HWND owner;
  std::string text;     // CP932, as given (empty for a null text)
  std::string caption;  // CP932, as shown: a null caption shows "エラー"
  UINT type;
};

// Every message box since the last clear, in order.
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();

// Queues answers for the next message boxes, one per box (0 stands for a box
// that failed to open). While the queue is empty a box answers its default
// button.
void PushMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

}  // namespace plat::testing
