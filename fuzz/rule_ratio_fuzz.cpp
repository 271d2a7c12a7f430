// The key=value readers of rule sets and production ratios: any bytes parse;
// what is written reads back the same; ratios always total 100.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/master/product_def.h"
#include "game/state/master/rule_set.h"
#include "game/state/master/text_file.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);

  NRXCRuleSet set;
  set.ParseText(text, size);
  const std::string written = set.ToText();
  NRXCRuleSet back;
  back.ParseText(written.data(), written.size());
  // Values longer than a line buffer come back cut; everything else is kept.
  if (set.name.size() < 900 && set.date.size() < 900 && set.time.size() < 900) {
    Check(back.name == OneLine(set.name));
    Check(back.date == OneLine(set.date));
    Check(back.time == OneLine(set.time));
  }
  Check(std::memcmp(back.options, set.options, sizeof set.options) == 0);

  NRXCProductDef def;
  def.ParseText(text, size);
  def.Normalize();
  Check(def.air + def.land + def.sea == 100);
  Check(def.air <= 100 && def.land <= 100 && def.sea <= 100);
  return 0;
}
