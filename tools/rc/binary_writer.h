// Little-endian output of the binary resource layouts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Writer {
  std::vector<uint8_t> out;
  void U8(uint8_t v) { out.push_back(v); }
  void U16(uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  void Str(const std::u16string& s) {
    for (char16_t c : s) U16(uint16_t(c));
    U16(0);
  }
  void Align4() {
    while (out.size() % 4) out.push_back(0);
  }
  void Bytes(const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }
};

}  // namespace rc
