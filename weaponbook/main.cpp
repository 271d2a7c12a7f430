// weaponbook's run function until the viewer's own main window takes it over: a
// captioned main window and the message loop until it is closed.
#include "classlib/app.h"
#include "classlib/program_start.h"

void ktCApp::Run() {
  if (!ProgramHasDisplay("weaponbook: no display to show the viewer on (set DISPLAY).\n")) {
    exitCode = 1;
    return;
  }
  constexpr int kViewerMenu = 101;
  RunPlainMainWindow(*this, "DO2005DU_MAINWINDOW_QP_CNAME", "weaponbook", MAKEINTRESOURCEA(kViewerMenu));
}
