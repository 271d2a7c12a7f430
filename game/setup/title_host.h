// What the title window and the tutorial dialog need of the window that
// starts games: the file name of the entry a start request names, handed
// over before the request is posted.
#pragma once
#include <string>

class NRXCTitleHost {
 public:
  virtual void SetTitleScenarioFile(const std::string& file) = 0;

 protected:
  ~NRXCTitleHost() = default;
};
