// The map header: the 598-byte record of a map's settings (description,
// building income, day and night, difficulty, turn limit, name, size) and
// the placement of the map picture.
#pragma once
#include <cstddef>
#include <cstdint>

class NRXCMapPictureRecord {
 public:
  static constexpr size_t kSize = 598;

  uint8_t bytes[kSize] = {};

  void Clear();

  int BuildingIncome() const { return bytes[532]; }
  void SetBuildingIncome(int on) { bytes[532] = static_cast<uint8_t>(on); }
  // Turns of one day-night period; 1000 means no cycle.
  int DayNightPeriod() const { return bytes[533] + 256 * bytes[584]; }
  void SetDayNightPeriod(int turns);
  int NightFirst() const { return bytes[534]; }
  int Difficulty() const { return bytes[535]; }
  int TurnLimit() const { return U16(536); }
  void SetTurnLimit(int turns) { PutU16(536, turns); }
  const char* MapName() const { return reinterpret_cast<const char*>(bytes + 538); }
  int Width() const { return U16(580); }
  int Height() const { return U16(582); }
  void SetSize(int width, int height);
  int PicturePresent() const { return bytes[585]; }
  int DeployAreaFlag() const { return bytes[596]; }

 private:
  int U16(size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  void PutU16(size_t at, int v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
};
