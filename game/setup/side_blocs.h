// Alliances between the sides of a map as blocs: every member of a bloc
// carries the same alliance mask (the bloc's members, its own bit
// included), a side without allies only its own bit. The civilians stand
// with exactly one bloc, and treaties are mutual and only between sides
// that participate and are not allied. These functions keep a set of masks
// in that shape when the map settings change one alliance.
#pragma once
#include <array>
#include <cstdint>

struct NRXCSideBlocs {
  std::array<uint8_t, 8> alliance{};
  std::array<uint8_t, 8> treaty{};
  uint8_t civilians = 0;     // the civilians' alliance mask
  uint8_t participants = 0;  // a bit per side taking part

  bool Takes(int side) const { return side >= 0 && side < 8 && (participants >> side & 1) != 0; }
  int LowestParticipant() const;
};

// The lowest-numbered participating side leaves a bloc holding every
// participating side (when more than one participates); true when it did.
bool SplitSingleBloc(NRXCSideBlocs& blocs);
// x ticks (or clears) its alliance with y. A tick that would put every
// participating side into one bloc takes out the lowest-numbered other
// member. Treaties that the new blocs forbid are removed and the civilians
// stay with one bloc.
void ClickAlliance(NRXCSideBlocs& blocs, int x, int y, bool ticked);
// Treaty between a and b set or cleared on both sides.
void SetTreaty(NRXCSideBlocs& blocs, int a, int b, bool on);
bool TreatyAllowed(const NRXCSideBlocs& blocs, int a, int b);
// The civilians' box of x's column ticked or cleared: they join x's bloc,
// or on a clear the bloc of the lowest-numbered participating side outside
// it (x's own when there is none).
void ClickCivilians(NRXCSideBlocs& blocs, int x, bool ticked);
// After an alliance change: the civilians go with the bloc of the
// lowest-numbered side they stand with, else of the lowest participant.
void KeepCivilianBloc(NRXCSideBlocs& blocs);
