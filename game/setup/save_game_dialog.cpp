#include "game/setup/save_game_dialog.h"

#include <cstdio>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/state/game.h"
#include "win/commdlg.h"

namespace {

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

}  // namespace

NRXCSaveGameDialog::NRXCSaveGameDialog(ktCWindow* owner) : owner_(owner) {
  if (NRXCGame* game = TheGame()) game->mapInputFlag = 0;
}

NRXCSaveGameDialog::~NRXCSaveGameDialog() {
  if (NRXCGame* game = TheGame()) game->mapInputFlag = 1;
}

bool NRXCSaveGameDialog::Run(const std::string& folder, int, const std::string& proposedName) {
  NRXCGame* game = TheGame();
  char file[MAX_PATH] = {};
  std::snprintf(file, sizeof file, "%s", proposedName.c_str());
  const char* extension = game ? game->GetSaveExtension(game->Progress().gameKind, 0, 0) : "k5n";
  const bool simple = game && game->Master().simpleMode == 1;
  // One filter pair: "Varnholt2005[ｼﾝﾌﾟﾙﾓｰﾄﾞ](*.ext)" and "*.ext".
  char filter[128] = {};
  const int described =
      std::snprintf(filter, sizeof filter, "%s%s(*.%s)", "Varnholt2005", simple ? "ｼﾝﾌﾟﾙﾓｰﾄﾞ" : "", extension);
  if (described > 0 && described + 8 < static_cast<int>(sizeof filter))
    std::snprintf(filter + described + 1, sizeof filter - static_cast<size_t>(described) - 2, "*.%s", extension);
  OPENFILENAMEA save{};
  save.lStructSize = sizeof save;
  save.hwndOwner = owner_ ? owner_->GetHandle() : nullptr;
  save.lpstrFilter = filter;
  save.nFilterIndex = 1;
  save.lpstrFile = file;
  save.nMaxFile = sizeof file;
  save.lpstrInitialDir = folder.c_str();
  save.lpstrTitle = kTitle;
  save.lpstrDefExt = extension;
  save.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOTESTFILECREATE;
  if (!GetSaveFileNameA(&save)) return false;
  if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES &&
      MessageBoxA(save.hwndOwner, "同じ名前のファイルが存在しています。\n上書きしますか？", "確認", MB_YESNO) != IDYES)
    return false;
  path_ = file;
  // The folder ends where the file name begins.
  const size_t cut = path_.find_last_of("\\/");
  folder_ = cut == std::string::npos ? std::string() : path_.substr(0, cut + 1);
  return true;
}
