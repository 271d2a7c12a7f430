#include "classlib/memory_dc.h"

ktCMemoryDC::~ktCMemoryDC() {
  if (dc_) DeleteDC(dc_);
}
