// The scenario catalogue and the result list: any bytes parse, lookups and
// hit tests stay within the lists, and results written read back the same.
#include <cstdint>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/master/scenario_catalog.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  NRXCScenarioCatalog catalog(false);
  catalog.ParseGroups(text, size);
  catalog.ParseEntries(text, size);
  NRXCScenarioClearList results(false);
  results.LoadBytes(data, size);
  catalog.ApplyResults(results);

  for (const NRXCScenarioEntry& e : catalog.Entries()) {
    Check(catalog.FindEntry(e.type, e.number) != nullptr);
    int type = 0, number = 0;
    if (e.width > 0 && e.height > 0) Check(catalog.HitTest(e.left, e.top, &type, &number));
    int cell, x, y;
    catalog.ClearMarkPlace(e, 5, 5, &cell, &x, &y);
  }
  std::vector<NRXCScenarioEntry> tutorials;
  catalog.GetTutorialEntries(tutorials);

  const std::vector<uint8_t> written = results.ToBytes();
  NRXCScenarioClearList back(false);
  back.LoadBytes(written.data(), written.size());
  Check(back.Records().size() == results.Records().size());
  for (const NRXCScenarioClear& r : results.Records()) Check(back.Lookup(r.type, r.number) == results.Lookup(r.type, r.number));
  return 0;
}
