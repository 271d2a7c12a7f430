#include "game/editors/environment_window.h"

#include <cstdio>

#include "classlib/app.h"
#include "game/state/environment.h"
#include "game/state/game.h"

namespace {

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

const char* OnOff(int value) { return value ? "ON" : "OFF"; }

}  // namespace

NRXCEnvironmentWindow::NRXCEnvironmentWindow(ktCWindow* parentWindow)
    : NRXCFormDialog(kTemplate, parentWindow, "環境設定") {
  if (NRXCGame* game = TheGame()) {
    savedHover_ = game->mapInputFlag;
    game->mapInputFlag = 0;
    const NRXCEnvironment& e = game->environment;
    char line[96];
    std::snprintf(line, sizeof line, "地形ﾗﾍﾞﾙ: %s    勝敗条件ﾗﾍﾞﾙ: %s", OnOff(e.mapOnLabel), OnOff(e.mapOnWinLabel));
    lines.push_back(line);
    std::snprintf(line, sizeof line, "情報ﾊﾟﾈﾙ左側: %s    ﾕﾆｯﾄｱｲｺﾝ: %s", OnOff(e.leftInfoPanel), OnOff(e.showUnitIcon));
    lines.push_back(line);
  }
}

NRXCEnvironmentWindow::~NRXCEnvironmentWindow() {
  if (NRXCGame* game = TheGame()) game->mapInputFlag = savedHover_;
}
