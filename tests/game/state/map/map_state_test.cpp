// The map's large tables start as zero bytes without being written: made
// fresh, made again in memory just freed, and cleared again after play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/state/map/map_state.h"
#include "game/state/zeroed_allocator.h"

using namespace nrxc;

namespace {

// Looks at the raw bytes rather than the fields, so reserved members and padding count as well.
template <class T>
bool AllZeroBytes(const T* p, size_t n) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::all_of(b, b + n * sizeof(T), [](unsigned char v) { return v == 0; });
}

// A record with non-zero bytes in several fields, used to dirty a table before its memory is
// freed.
NRXCHexOccupancy Busy() {
  NRXCHexOccupancy o;
  o.building = 9;
  o.occupantTable[3] = 2;
  o.label = 5;
  o.reserved63 = 0xFF;
  return o;
}

}  // namespace

// Each round fills the table and frees it on leaving the loop body, so the next round may be
// handed the same dirty memory. A single round could pass merely because the memory was new.
TEST(ZeroedTableTest, MemoryJustFreedStillComesBackZero) {
  for (int round = 0; round < 3; ++round) {
    ZeroedVector<NRXCHexOccupancy> table(static_cast<size_t>(kMapHexBuffer));
    ASSERT_TRUE(AllZeroBytes(table.data(), table.size())) << round;
    std::fill(table.begin(), table.end(), Busy());
    // Small tables come from the heap, not fresh pages: also zero.
    ZeroedVector<NRXCMapCell> small(17);
    ASSERT_TRUE(AllZeroBytes(small.data(), small.size())) << round;
    small[3].terrain = 4;
    // An added element must arrive with its value: the zero start applies to elements made without
    // one, not to copies.
    small.push_back(small[3]);
    EXPECT_EQ(small.back().terrain, 4);
  }
}

TEST(MapStateTest, TablesStartZeroAndAClearAfterPlayZeroesThemAgain) {
  NRXCMapState map;
  ASSERT_EQ(map.occupancy.size(), size_t(kMapHexBuffer));
  EXPECT_TRUE(AllZeroBytes(map.occupancy.data(), map.occupancy.size()));
  map.ClearBuffers();
  ASSERT_EQ(map.cells.size(), size_t(kMapHexBuffer));
  ASSERT_EQ(map.displayFlags.size(), size_t(kMapHexBuffer));
  ASSERT_EQ(map.borderBytes.size(), size_t(kMapHexBuffer));
  EXPECT_TRUE(AllZeroBytes(map.cells.data(), map.cells.size()));

  // Dirties the first, the last and one inner hex, so a clear that stops short of either end is
  // noticed.
  for (size_t i : {size_t(0), size_t(1234), size_t(kMapHexBuffer - 1)}) {
    map.cells[i].terrain = 7;
    map.cells[i].mineCount = 3;
    map.displayFlags[i] = 0x55;
    map.borderBytes[i] = 0x3F;
  }
  // The clear has to reuse the same storage, so the address stays equal, yet the terrain version
  // must differ, since the terrain contents were replaced.
  const NRXCMapCell* before = map.cells.data();
  const uint32_t version = map.TerrainVersion();
  map.ClearBuffers();
  EXPECT_EQ(map.cells.data(), before);
  EXPECT_TRUE(AllZeroBytes(map.cells.data(), map.cells.size()));
  EXPECT_TRUE(std::all_of(map.displayFlags.begin(), map.displayFlags.end(), [](uint16_t v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(map.borderBytes.begin(), map.borderBytes.end(), [](uint8_t v) { return v == 0; }));
  EXPECT_NE(map.TerrainVersion(), version);
}
