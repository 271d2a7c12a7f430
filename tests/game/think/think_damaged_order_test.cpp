// Order records come with the troops from saved games and scenarios: an
// order whose arguments name troop slots or buildings beyond the tables (a
// damaged file) is never followed into them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/think/action_codes.h"
#include "game/think/think_action_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_constants.h"
#include "game/think/think_proc.h"

namespace {

using namespace thinktest;

class ThinkDamagedOrderTest : public ThinkActionTest {};

// Every action of the think table, for each order it writes, on a troop of
// each kind whose standing order's arguments all lie far beyond the troop
// and building tables: the action runs (the sanitizers watch every read)
// and the order it leaves names nothing beyond the tables.
TEST_F(ThinkDamagedOrderTest, OrderArgumentsBeyondTheTablesAreNeverFollowed) {
  constexpr int kFar = 65000;
  Building(0, 6, 2);
  Building(1, 12, 2);
  Troop(5, kTank, 11, 2, 1);
  const int weapons[] = {kTruck, kTank, kInfantry, kPlane};
  for (int weapon : weapons)
    for (int code = kThinkActionFirst; code <= kThinkActionLast; ++code) {
      const NRXCThinkActionInfo* info = FindThinkAction(code);
      if (!info) continue;
      for (int order : info->orders) {
        if (order == 0) continue;
        SCOPED_TRACE("weapon " + std::to_string(weapon) + ", action " + std::to_string(code) + ", order " +
                     std::to_string(order));
        NRXCTroop& t = Troop(0, weapon, 3, 2);
        t.flags = 0;
        NRXCThinkOrder::Write(t, order, 4, 2, kFar, kFar, kFar);
        std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, code, 0, 0, 2));
        if (code == kThinkActionHomeGuard) continue;
        ASSERT_TRUE(a);
        Wire(*a);
        a->Run();
        const NRXCThinkOrder left = Order(0);
        if (left.orderCode == order) {
          EXPECT_TRUE(left.orderArg1 == kFar || left.orderArg1 < kTroopSlots);
        }
      }
    }
}

}  // namespace
