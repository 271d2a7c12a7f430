// Process entry of both programs: the command line is passed on the way the
// programs expect it (the arguments after the program name, space-joined).
#include <string>

#include "windows.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  // The program's instance is its module handle, the one its resources are
  // found under.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
  return WinMain(instance, nullptr, line.data(), 1 /* SW_SHOWNORMAL */);
}
