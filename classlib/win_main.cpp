// The entry both programs share; each supplies its own ktCApp::Run.
#include "classlib/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  theApp.Start(instance, previous, commandLine, showCommand);
  theApp.Run();
  return theApp.exitCode;
}
