#include "game/editors/my_troop_window.h"

#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/weapon.h"

NRXCMyTroopWindow::NRXCMyTroopWindow(ktCWindow* parentWindow) : NRXCFormDialog(kTemplate, parentWindow, "マイ部隊確認") {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  int used = 0;
  const int capacity = game ? game->Master().GetMyTroopCapacity() : 0;
  for (int i = 0; game && i < capacity && i < kMyTroopCapacity; ++i) {
    const NRXCMyTroop& entry = game->Master().myTroops[i];
    if (!entry.IsUsed()) continue;
    ++used;
    if (static_cast<int>(lines.size()) + 1 >= kMaxLines) continue;
    // The name field is read no further than its size.
    const char* name = entry.NameField();
    const NRXCWeapon* weapon = game->Master().WeaponById(entry.WeaponId());
    char line[128];
    const char* weaponName = weapon ? weapon->name : "";
    std::snprintf(line, sizeof line, "%2d  %.*s  %.*s  %d", i + 1, static_cast<int>(strnlen(name, NRXCMyTroop::kNameSize)), name,
                  static_cast<int>(strnlen(weaponName, sizeof weapon->name)), weaponName, entry.CountUnits());
    lines.push_back(line);
  }
  char summary[64];
  std::snprintf(summary, sizeof summary, "登録数 %d/%d", used, capacity);
  lines.insert(lines.begin(), summary);
  cancelText.clear();
  okText = "閉じる";
}
