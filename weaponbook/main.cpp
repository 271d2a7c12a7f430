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
  // The viewer's single-instance mutex bears its main window's class name.
  constexpr const char* kViewerClass = "DO2005DU_MAINWINDOW_QP_CNAME";
  if (AnotherCopyRuns("weaponbook", kViewerClass)) return;
  HANDLE single = CreateMutexA(nullptr, FALSE, kViewerClass);
  RunPlainMainWindow(*this, kViewerClass, "weaponbook", MAKEINTRESOURCEA(kViewerMenu));
  if (single) CloseHandle(single);
}
