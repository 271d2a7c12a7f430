// The weapon-book viewer's run function.
#include "classlib/app.h"
#include "classlib/program_start.h"
#include "weaponbook/viewer_application.h"

void ktCApp::Run() {
  if (!ProgramHasDisplay("weaponbook: no display to show the viewer on (set DISPLAY).\n")) {
    exitCode = 1;
    return;
  }
  RunViewerApplication(*this);
}
