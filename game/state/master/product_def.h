// A production ratio: how a computer side divides its production between
// air, land and sea troops.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kProductDefCount = 24;
inline constexpr int kProductDefUserIdBase = 100;

struct NRXCProductDef {
  std::string name;
  std::string date;
  std::string time;
  uint8_t id = 0;
  uint8_t air = 0;
  uint8_t land = 0;
  uint8_t sea = 0;

  void ParseText(const char* bytes, std::size_t size);
  std::string ToText() const;
  // Brings the three shares to a total of 100.
  void Normalize();
  // File name of the ratio's id ("prodef%02d.dat" or "prousr%02d.dat").
  std::string FileName() const;
};

// Id of table position k (0-3, then 100-119).
inline int ProductDefIdAt(int k) { return k <= 3 ? k : k + 96; }
