// The player's colours of the eight sides and the overlay colours, kept as
// hues in "cstmcl.dat".
#pragma once
#include <cstdint>

struct NRXCCustomColorRow {
  int16_t hue;
  int16_t value1;
  int16_t value2;
};

class NRXCCustomColors {
 public:
  static constexpr int kRowCount = 20;
  static constexpr int kDefaultRowCount = 12;
  static constexpr int kFileSize = kRowCount * 6;
  static constexpr int kFirstSideRow = 4;

  NRXCCustomColors() { Clear(); }

  void Clear();
  // Reads "cstmcl.dat" in folder (which ends with a separator); without the
  // file the built-in defaults apply. Read failures throw ktCFileError*.
  void Load(const char* folder);
  // Writes "cstmcl.dat" in the program's folder; failures throw
  // ktCFileError* and leave the old file as it was.
  void Save() const;

  static const NRXCCustomColorRow& DefaultRow(int i);
  void SetRow(int i, const NRXCCustomColorRow& row);
  NRXCCustomColorRow& Row(int i);
  const NRXCCustomColorRow& Row(int i) const;
  // The row of side s (0-7).
  const NRXCCustomColorRow& SideRow(int side) const { return Row(side + kFirstSideRow); }

 private:
  NRXCCustomColorRow rows_[kRowCount];
};
