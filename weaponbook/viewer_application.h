// The run of the weapon-book viewer: the data, the DirectX check, the single
// instance, the screen check, the main window and its message loop.
#pragma once

class ktCApp;

// The whole run (ktCApp::Run of the viewer); the exit code is the message
// loop's.
void RunViewerApplication(ktCApp& app);

// When another viewer holds the single-instance mutex: brings its main
// window to the front when this desktop shows it, and returns true.
bool BringRunningViewerForward();
