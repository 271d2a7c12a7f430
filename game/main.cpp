// wargame's process entry, until the class library's application object
// takes it over.
#include <cstdio>

#include "windows.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::puts("wargame: the game's windows are not built yet.");
  return 0;
}
