#include "game/editors/product_type_list_dialog.h"

#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "game/state/game.h"
#include "game/state/master/product_type.h"

const char* NRXCProductTypeListDialog::ModeHeading(int mode) {
  switch (mode) {
    case 1: return "生産タイプ読込";
    case 2: return "生産タイプ書出";
    default: return "生産タイプ編集";
  }
}

NRXCProductTypeListDialog::NRXCProductTypeListDialog(ktCWindow* parentWindow, int mode)
    : NRXCFormDialog(kTemplate, parentWindow, ModeHeading(mode)), mode_(mode >= 0 && mode <= 2 ? mode : 0) {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  int used = 0;
  if (game) {
    const int count = static_cast<int>(game->Master().productTypes.size());
    for (int i = kStandardProductTypeSlots; i < kProductTypeSlotCount && i < count; ++i) {
      const NRXCProductType& type = game->Master().productTypes[static_cast<size_t>(i)];
      if (type.IsEmpty()) continue;
      ++used;
      if (static_cast<int>(lines.size()) + 1 >= kMaxLines) continue;
      char line[64];
      // The name field is read no further than its size.
      std::snprintf(line, sizeof line, "%3d  %.*s", i - kStandardProductTypeSlots + 1,
                    static_cast<int>(strnlen(type.name, sizeof type.name)), type.name);
      lines.push_back(line);
    }
  }
  char summary[64];
  std::snprintf(summary, sizeof summary, "登録数 %d/%d", used, kUserProductTypeSlots);
  lines.insert(lines.begin(), summary);
  cancelText.clear();
  okText = "閉じる";
}
