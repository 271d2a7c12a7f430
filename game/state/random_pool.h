// The random pool: every random draw of a game comes from a block of bytes
// made when a map is loaded and saved with the game, so that a resumed game
// draws the same numbers in the same order.
#pragma once
#include <cstdint>

namespace nrxc {
class ByteReader;
class ByteWriter;
}  // namespace nrxc

class NRXCRandomPool {
 public:
  static constexpr int kByteCount = 16384;
  static constexpr int kGroupCount = 4096;
  static constexpr int kOrderCount = 24;
  static constexpr int kStateSize = 16;

  uint8_t bytes[kByteCount] = {};
  uint8_t on = 0;
  int32_t group = 0;
  int32_t permutation = 0;
  int32_t initialGroup = 0;
  int32_t initialPermutation = 0;

  // Off, every byte and the state 0.
  void Clear();
  // On, with fresh bytes from the runtime generator and the cursor at 0.
  void Fill();
  // An integer in [lo, hi]; a span of 0 (hi = lo - 1) stands for 65535.
  // Off: the runtime generator, the cursor does not move.
  uint32_t Draw(int lo, int hi);

  // The on byte; when on, the bytes and the 16-byte state.
  void Save(nrxc::ByteWriter& out) const;
  // A state outside the pool's cursor range is refused (ktCFileError*,
  // size) before anything changes.
  void Load(nrxc::ByteReader& in);
  static void Skip(nrxc::ByteReader& in);

  bool operator==(const NRXCRandomPool&) const = default;
};
