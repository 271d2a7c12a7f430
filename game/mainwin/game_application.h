// The run of the game program: single instance, the game object, the
// DirectX and screen checks, the main window and its loop, and the restart
// the mode switch asks for.
#pragma once
#include "windows.h"

class ktCApp;

// The whole run (ktCApp::Run of the game program); the exit code is the
// message loop's.
void RunGameApplication(ktCApp& app);

// When another instance holds the single-instance mutex: brings a window of
// the main window's class to the front and returns true.
bool BringRunningInstanceForward();
// False, after the warning box, when the DirectX version is below 0x600.
bool CheckDirectXVersion(DWORD version);
// False, after the warning box, unless width ≥ 800 and height ≥ 600.
bool CheckScreenSize(int width, int height);
// Starts the program again with the command line "restart" through the
// layer's process start; a failure only ends this run.
void StartRestartedInstance(const ktCApp& app);

// The probe the run asks; tests put their own version in.
using DirectXVersionProbe = void (*)(DWORD* version, DWORD* platform);
void SetDirectXVersionProbe(DirectXVersionProbe probe);
