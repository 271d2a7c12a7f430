// The start of both programs until their own main windows take over: the
// display check and a plain captioned main window run to its end.
#pragma once

class ktCApp;

// False, with the complaint on standard error, when there is no display and
// no headless desktop: nothing could be seen or closed, so a loop would only hang.
bool ProgramHasDisplay(const char* complaint);

// True, with a word on standard error, when another copy of the program
// already runs (another process holds its single-instance mutex
// `mutexName`): that copy's window is on its own desktop and cannot be
// brought forward from here, so the second copy names the lock it found.
bool AnotherCopyRuns(const char* program, const char* mutexName);

// Makes a captioned frame window of the class the app's main window, with
// the program's menu resource `menuName` as its menu bar, and runs the
// message loop; a window that cannot be made ends the program with 1.
void RunPlainMainWindow(ktCApp& app, const char* className, const char* title, const char* menuName);
