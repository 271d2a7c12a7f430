// weaponbook's process entry, until the class library's application object
// takes it over.
#include <cstdio>

#include "windows.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::puts("weaponbook: the viewer's windows are not built yet.");
  return 0;
}
