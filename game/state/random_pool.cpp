/*
 * Serves random numbers from a block of bytes that Fill makes with std::rand, so a pool restored
 * by Load goes on where Save left it. Draw takes four bytes per number at a cursor of group and
 * permutation: it goes through the 4096 groups in one byte order, then starts over with the next
 * order. While the on byte is not 1, Draw turns to RandomInRange, and Save writes just that byte.
 */
#include "game/state/random_pool.h"

#include <cstdlib>
#include <cstring>

#include "classlib/app.h"
#include "game/state/files/byte_stream.h"

namespace {

// The 24 orders in which the four bytes of a group are taken, most
// significant first.
constexpr uint8_t kOrders[NRXCRandomPool::kOrderCount][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
    {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 3, 1, 0}, {2, 3, 0, 1},
    {3, 1, 2, 0}, {3, 1, 0, 2}, {3, 2, 1, 0}, {3, 2, 0, 1}, {3, 0, 1, 2}, {3, 0, 2, 1},
};

}  // namespace

void NRXCRandomPool::Clear() { *this = NRXCRandomPool{}; }

void NRXCRandomPool::Fill() {
  on = 1;
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(std::rand() & 0xFF);
  group = 0;
  permutation = 0;
  initialGroup = group;
  initialPermutation = permutation;
}

uint32_t NRXCRandomPool::Draw(int lo, int hi) {
  if (on != 1) return static_cast<uint32_t>(RandomInRange(lo, hi));
  const uint8_t* order = kOrders[permutation];
  const uint8_t* g = bytes + 4 * group;
  const uint32_t v = (static_cast<uint32_t>(g[order[0]]) << 24) | (g[order[1]] << 16) | (g[order[2]] << 8) |
                     g[order[3]];
  // The sequence repeats after 4096 * 24 = 98304 draws, when both cursor parts are back at 0.
  if (++group == kGroupCount) {
    group = 0;
    if (++permutation == kOrderCount) permutation = 0;
  }
  // Unsigned arithmetic handles negative bounds: lo -3 and hi 3 give a span of 7, and a remainder
  // of 2 gives 0xFFFFFFFF, which is -1 as a signed int. A span of 0 must be replaced because the
  // modulo would divide by zero.
  uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
  if (span == 0) span = 65535;
  return static_cast<uint32_t>(lo) + v % span;
}

void NRXCRandomPool::Save(nrxc::ByteWriter& out) const {
  out.U8(on);
  if (on != 1) return;
  out.Bytes(bytes, kByteCount);
  out.I32(group);
  out.I32(permutation);
  out.I32(initialGroup);
  out.I32(initialPermutation);
}

void NRXCRandomPool::Load(nrxc::ByteReader& in) {
  const uint8_t flag = in.U8();
  if (flag != 1) {
    Clear();
    on = flag;
    return;
  }
  in.Need(kByteCount + kStateSize);
  const uint8_t* block = in.Here();
  in.Skip(kByteCount);
  const int32_t g = in.I32(), p = in.I32(), ig = in.I32(), ip = in.I32();
  // The cursor indexes the pool and the order table: a damaged state would
  // read outside them.
  if (g < 0 || g >= kGroupCount || p < 0 || p >= kOrderCount) nrxc::ThrowDamagedFile();
  std::memcpy(bytes, block, kByteCount);
  on = 1;
  group = g;
  permutation = p;
  initialGroup = ig;
  initialPermutation = ip;
}

void NRXCRandomPool::Skip(nrxc::ByteReader& in) {
  // Must step over exactly what Load consumes: the on byte, and 16384 + 16 more bytes when it is
  // 1.
  if (in.U8() == 1) in.Skip(kByteCount + kStateSize);
}
