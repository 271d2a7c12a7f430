/*
 * Clears the map header and writes its wider values as separate low and high bytes.
 */
#include "game/state/map/map_picture_record.h"

#include <cstring>

void NRXCMapPictureRecord::Clear() { std::memset(bytes, 0, sizeof bytes); }

void NRXCMapPictureRecord::SetDayNightPeriod(int turns) {
  // A period of 1000 is stored as 232 here and 3 in byte 584.
  bytes[533] = static_cast<uint8_t>(turns & 0xFF);
  bytes[584] = static_cast<uint8_t>((turns >> 8) & 0xFF);
}

void NRXCMapPictureRecord::SetSize(int width, int height) {
  PutU16(580, width);
  PutU16(582, height);
}
