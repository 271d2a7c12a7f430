// Answers a test queued for the layer's own dialogs, taken one at a time by
// whichever dialog opens next.
#pragma once
#include <deque>
#include <mutex>
#include <string>

namespace plat::dialogs {

struct ScriptedAnswer {
  bool cancel = false;
  std::string path;
};

class AnswerScript {
 public:
  void Push(const ScriptedAnswer& answer) {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.push_back(answer);
  }
  bool Next(ScriptedAnswer* out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (answers_.empty()) return false;
    *out = answers_.front();
    answers_.pop_front();
    return true;
  }
  bool HasAnswer() {
    std::lock_guard<std::mutex> hold(lock_);
    return !answers_.empty();
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.clear();
  }

 private:
  std::mutex lock_;
  std::deque<ScriptedAnswer> answers_;
};

}  // namespace plat::dialogs
