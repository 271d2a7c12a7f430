#include "classlib/app.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "classlib/dialog.h"
#include "classlib/error.h"
#include "classlib/window.h"


ktCApp theApp;

namespace {

HWND MainWindowHandle() { return theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr; }

void NewHandler() {
  // Retry returns and the allocation is tried again; Cancel never returns.
  OnOutOfMemory();
}

}  // namespace

ktCApp::ktCApp() {
  lookupMutex_ = CreateMutexA(nullptr, FALSE, "QMV_MUT_GETWIN");
  ktCError::SetMainWindowSource(MainWindowHandle);
}

ktCApp::~ktCApp() {
  SetDataObject(nullptr);
  ktCError::SetMainWindowSource(nullptr);
  if (lookupMutex_) CloseHandle(lookupMutex_);
  lookupMutex_ = nullptr;
}

void ktCApp::Start(HINSTANCE inst, HINSTANCE previous, char* line, int show) {
  instance = inst;
  previousInstance = previous;
  commandLine = line;
  showCommand = show;
  dataObject = nullptr;
  accelerators = nullptr;
  std::set_new_handler(NewHandler);
  std::srand(GetTickCount());
}

void ktCApp::SetDataObject(ktCDataObject* object) {
  if (dataObject == object) return;
  ktCDataObject* old = dataObject;
  dataObject = object;
  delete old;
}

void ktCApp::MessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) continue;
    // The main window object deletes itself with its window and clears the
    // pointer then; a window being destroyed takes no accelerators.
    HWND main = MainWindowHandle();
    if (accelerators && main && IsWindow(main) && TranslateAcceleratorA(main, accelerators, &msg))
      continue;
    if (OfferToModelessDialogs(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  exitCode = int(msg.wParam);
  SetDataObject(nullptr);
}

bool ktCApp::OfferToModelessDialogs(MSG* msg) {
  if (modeless_.empty()) return false;
  // Dialog code run while the message is offered may open or close dialogs:
  // the walk goes over a copy and passes over any dialog that left the chain
  // meanwhile, whose object may be gone.
  const std::vector<ktCDialog*> chain = modeless_;
  for (ktCDialog* dialog : chain) {
    if (std::find(modeless_.begin(), modeless_.end(), dialog) == modeless_.end()) continue;
    HWND h = dialog->GetHandle();
    if (h && IsDialogMessageA(h, msg)) return true;
  }
  return false;
}

void ktCApp::AddModelessDialog(ktCDialog* dialog) {
  if (dialog) modeless_.insert(modeless_.begin(), dialog);
}

void ktCApp::RemoveModelessDialog(ktCDialog* dialog) {
  auto it = std::find(modeless_.begin(), modeless_.end(), dialog);
  if (it != modeless_.end()) modeless_.erase(it);
}

void ktCApp::SetCursor(HCURSOR c) {
  cursor = c;
  ::SetCursor(c);
}

void ktCApp::LoadAccelerators(LPCSTR tableName) {
  accelerators = LoadAcceleratorsA(instance, tableName);
}

DWORD ktCApp::GetModulePath(std::string& out) const {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(reinterpret_cast<HMODULE>(instance), path, MAX_PATH - 1);
  out = path;
  return n;
}

void ktCApp::GetModuleDirectory(std::string& out) const {
  std::string path;
  GetModulePath(path);
  // Drive (at most "X:") and directory (up to the last separator) joined.
  std::string drive;
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    start = 2;
  }
  size_t last = std::string::npos;
  for (size_t i = start; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsDBCSLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') last = i;
  }
  std::string dir = last == std::string::npos ? std::string() : path.substr(start, last - start + 1);
  if (dir.size() > 255) dir.resize(255);
  out = drive + dir;
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
}

int RandomInRange(int low, int high) {
  unsigned span = static_cast<unsigned>(high) - static_cast<unsigned>(low) + 1u;
  if (span == 0) span = 0xFFFF;
  return low + static_cast<int>(static_cast<unsigned>(std::rand()) % span);
}

int OnOutOfMemory() {
  const int answer = MessageBoxA(nullptr,
                                 "メモリが足りません。\nいくつかのアプリケーションを終了するか、\nこのプログラムの実行をキャンセルしてください。",
                                 nullptr, MB_TASKMODAL | MB_RETRYCANCEL);
  if (answer == IDCANCEL || answer == 0) ExitProcess(UINT(-1));
  return 1;
}
