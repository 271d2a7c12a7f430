// A memory device context owned for one drawing job.
#pragma once
#include "classlib/dc.h"

class ktCMemoryDC : public ktCDC {
 public:
  // Takes a context made by CreateCompatibleDC and deletes it at the end.
  explicit ktCMemoryDC(HDC dc) : ktCDC(dc) {}
  ~ktCMemoryDC() override;
};
