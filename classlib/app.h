// The application object: one per program, a static object of the class
// library, holding the process-wide handles, the main window, the
// accelerators, the modeless dialogs and the program's central data object.
#pragma once
#include <string>
#include <vector>

#include "windows.h"

class ktCDialog;
class ktCWindow;

// Base of the program's central data object (the game object), which the
// message loop deletes when it ends.
class ktCDataObject {
 public:
  virtual ~ktCDataObject() = default;
};

class ktCApp {
 public:
  ktCApp();
  ~ktCApp();
  ktCApp(const ktCApp&) = delete;
  ktCApp& operator=(const ktCApp&) = delete;

  void Start(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
  // Supplied by each program: builds its objects and runs the message loop.
  void Run();
  void MessageLoop();

  void AddModelessDialog(ktCDialog* dialog);
  void RemoveModelessDialog(ktCDialog* dialog);
  // The registered modeless dialogs, newest first.
  const std::vector<ktCDialog*>& ModelessDialogs() const { return modeless_; }

  void SetCursor(HCURSOR cursor);
  void LoadAccelerators(LPCSTR tableName);
  DWORD GetModulePath(std::string& out) const;
  void GetModuleDirectory(std::string& out) const;

  // Deletes the data object (if any) and takes the new one.
  void SetDataObject(ktCDataObject* object);

  HINSTANCE instance = nullptr;
  char* commandLine = nullptr;
  HINSTANCE previousInstance = nullptr;
  int showCommand = 0;
  int exitCode = 0;
  ktCDataObject* dataObject = nullptr;
  HCURSOR cursor = nullptr;
  HACCEL accelerators = nullptr;
  ktCWindow* mainWindow = nullptr;

 private:
  // True when a modeless dialog took the message.
  bool OfferToModelessDialogs(MSG* msg);

  std::vector<ktCDialog*> modeless_;
  HANDLE lookupMutex_ = nullptr;
};

extern ktCApp theApp;

// low + rand() % (high - low + 1), the span taken unsigned and 0 read as 65535.
int RandomInRange(int low, int high);
// The new-handler: asks Retry/Cancel; Cancel ends the process with -1.
int OnOutOfMemory();
