#include "game/setup/brief_dialog.h"

#include "classlib/app.h"
#include "game/state/game.h"

NRXCBriefDialog::NRXCBriefDialog(ktCWindow* parentWindow, int review)
    : NRXCFormDialog(kTemplate, parentWindow, "ブリーフィング"), review_(review) {
  auto* game = dynamic_cast<NRXCGame*>(theApp.dataObject);
  if (game) {
    // Each text is read no further than its field.
    const std::vector<uint8_t> block = game->GetBriefing();
    if (block.size() >= kTextOffset + kTextSize) {
      const char* base = reinterpret_cast<const char*>(block.data());
      for (size_t field : {kTitleOffset, kSubtitleOffset}) {
        const auto title = SplitTextLines(base + field, field == kTitleOffset ? kTitleSize : kSubtitleSize);
        if (!title.empty()) lines.push_back(title.front());
      }
      if (!lines.empty()) lines.push_back("");
      for (const std::string& line : SplitTextLines(base + kTextOffset, kTextSize)) lines.push_back(line);
    }
  }
  if (lines.empty()) lines.push_back("ブリーフィングはありません。");
  if (review_) {
    okText = "閉じる";
    cancelText.clear();
  } else {
    okText = "開始";
    cancelText = "戻る";
  }
}
