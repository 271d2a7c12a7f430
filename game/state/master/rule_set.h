// A named rule set: a rule class and the 51 rule options, read from and
// written to "class%d.rul" ("simple.rul" in simple mode).
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kRuleOptionCount = 51;
inline constexpr int kRuleClassCount = 23;

struct NRXCRuleSet {
  std::string name;
  std::string date;
  std::string time;
  uint8_t ruleClass = 0;
  uint8_t options[kRuleOptionCount] = {};

  // Reads key=value lines; keys the set does not know are ignored and an
  // option without a line stays as it was.
  void ParseText(const char* bytes, std::size_t size);
  // The file's text: Name, Date, Time, then every option, CR LF lines.
  std::string ToText() const;
};

// "Name", "Date", "Time" and the 51 option keys in option order.
inline constexpr int kRuleKeyCount = 3 + kRuleOptionCount;
extern const char* const kRuleKeys[kRuleKeyCount];
