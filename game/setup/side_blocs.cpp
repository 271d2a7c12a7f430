/*
 * Keeps the alliances, treaties and civilian allegiance of eight sides consistent as bit masks,
 * where bit n stands for side n. Members of a bloc all store the same mask. ClickAlliance changes
 * the blocs, then drops treaties between new allies and realigns the civilians; SplitSingleBloc
 * changes the alliances alone.
 */
#include "game/setup/side_blocs.h"

#include <bit>
#include <cstddef>

namespace {

uint8_t Bit(int side) { return uint8_t(1u << side); }

void PruneTreaties(NRXCSideBlocs& blocs) {
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k)
      if (!TreatyAllowed(blocs, i, k)) blocs.treaty[size_t(i)] &= uint8_t(~Bit(k));
}

}  // namespace

int NRXCSideBlocs::LowestParticipant() const { return participants ? std::countr_zero(unsigned(participants)) : -1; }

bool SplitSingleBloc(NRXCSideBlocs& blocs) {
  const int first = blocs.LowestParticipant();
  // The count is tested first because the lowest participant is -1 when there is none, which must
  // not become an index.
  if (std::popcount(unsigned(blocs.participants)) < 2 ||
      (blocs.alliance[size_t(first)] & blocs.participants) != blocs.participants)
    return false;
  blocs.alliance[size_t(first)] = Bit(first);
  for (int s = 0; s < 8; ++s)
    if (s != first) blocs.alliance[size_t(s)] &= uint8_t(~Bit(first));
  return true;
}

bool TreatyAllowed(const NRXCSideBlocs& blocs, int a, int b) {
  if (a == b || !blocs.Takes(a) || !blocs.Takes(b)) return false;
  return (blocs.alliance[size_t(a)] & Bit(b)) == 0;
}

void SetTreaty(NRXCSideBlocs& blocs, int a, int b, bool on) {
  if (a < 0 || a >= 8 || b < 0 || b >= 8) return;
  if (on && TreatyAllowed(blocs, a, b)) {
    blocs.treaty[size_t(a)] |= Bit(b);
    blocs.treaty[size_t(b)] |= Bit(a);
  } else {
    blocs.treaty[size_t(a)] &= uint8_t(~Bit(b));
    blocs.treaty[size_t(b)] &= uint8_t(~Bit(a));
  }
}

void ClickAlliance(NRXCSideBlocs& blocs, int x, int y, bool ticked) {
  if (x < 0 || x >= 8 || y < 0 || y >= 8 || x == y) return;
  auto& m = blocs.alliance;
  if (ticked) {
    uint8_t bloc = uint8_t(m[size_t(x)] | m[size_t(y)] | Bit(x) | Bit(y));
    // The participants may not all end up in one bloc, so the lowest other member leaves. With
    // sides 0 to 2 taking part and 0 and 1 allied, joining 0 and 2 gives 7; side 1 is released and
    // the bloc becomes 5.
    if ((bloc & blocs.participants) == blocs.participants)
      for (int j = 0; j < 8; ++j)
        if (j != x && j != y && (bloc >> j & 1)) {
          m[size_t(j)] = Bit(j);
          bloc &= uint8_t(~Bit(j));
          break;
        }
    for (int s = 0; s < 8; ++s)
      if (bloc >> s & 1) m[size_t(s)] = bloc;
  } else {
    const uint8_t rest = uint8_t((m[size_t(x)] | Bit(x)) & ~Bit(y));
    m[size_t(y)] = Bit(y);
    for (int s = 0; s < 8; ++s)
      if (rest >> s & 1) m[size_t(s)] = rest;
  }
  PruneTreaties(blocs);
  KeepCivilianBloc(blocs);
}

void ClickCivilians(NRXCSideBlocs& blocs, int x, bool ticked) {
  if (x < 0 || x >= 8) return;
  int side = x;
  // Unticking moves the civilians to the first participant outside x's bloc; if there is none,
  // they stay with x's bloc.
  if (!ticked)
    for (int s = 0; s < 8; ++s)
      if (blocs.Takes(s) && (blocs.alliance[size_t(x)] >> s & 1) == 0) {
        side = s;
        break;
      }
  blocs.civilians = blocs.alliance[size_t(side)];
}

void KeepCivilianBloc(NRXCSideBlocs& blocs) {
  // After a split the old mask may match no bloc, so its lowest side decides: if 7 splits into 1
  // and 6, the civilians follow side 0 and become 1.
  int side = blocs.civilians ? std::countr_zero(unsigned(blocs.civilians)) : blocs.LowestParticipant();
  if (side < 0) return;
  blocs.civilians = blocs.alliance[size_t(side)];
}
