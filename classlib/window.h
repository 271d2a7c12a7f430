// The window base class: binds one object to one window handle and routes
// the window's messages to three virtual handlers.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "windows.h"

// The record every handler receives.
struct ktCMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
};

// A window's place and size as creation takes them.
struct ktCWindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class ktCWindow {
 public:
  // Marks the object as heap-owned: it deletes itself when its window is destroyed.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ktCWindow(const char* className, ktCWindow* parent, int id);
  virtual ~ktCWindow();
  ktCWindow(const ktCWindow&) = delete;
  ktCWindow& operator=(const ktCWindow&) = delete;

  virtual void Destroy();
  virtual bool Create();
  // Handlers return 1 when they handled the message (answer in result).
  virtual int OnMessage(ktCMessage* msg);
  virtual int OnCommand(ktCMessage* msg, int id, int code);
  virtual int OnNotify(ktCMessage* msg, int id, NMHDR* header);
  // Owner drawing of a control; controls override it.
  virtual void OnDrawItem(DRAWITEMSTRUCT* item);

  int CreateAt(const ktCWindowRect& rect);
  int CreateWithText(const char* text, const ktCWindowRect& rect);
  int AttachDialogItem();
  void Attach(HWND window, int noSubclass);
  void Detach(int keepProcedure);
  static ktCWindow* FromHandle(HWND window);
  int Dispatch(ktCMessage* msg);
  LRESULT HandleMessage(ktCMessage* msg);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // WM_DRAWITEM through the object of the control named in the item; false
  // when the control has no object.
  static bool DrawControlItem(HWND window, DRAWITEMSTRUCT* item);
  // Shows the application cursor, if one is set; false when none is.
  static bool ShowAppCursor();

  int MoveInWorkArea(int x, int y, int width, int height, int repaint, int mode);
  void SavePlacement(const char* name);
  void RestorePlacement(const char* name, int withSize, int show);
  int GetFixedPointText(int scale);
  void SetFixedPointText(int value, int scale);
  HWND FindChildByClass(const char* className);
  void GetChildWindows(std::vector<HWND>& out);

  HWND GetHandle() const { return handle; }

  int heapOwned = 0;
  WNDPROC previousProc = nullptr;
  HWND handle = nullptr;
  std::string className;
  WNDCLASSA windowClass{};
  const char* title = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int width = CW_USEDEFAULT;
  int height = CW_USEDEFAULT;
  ktCWindow* parent = nullptr;
  int id = 0;
  int createParam = 0;
};

// The top-level window whose destruction ends the message loop.
class ktCFrameWindow : public ktCWindow {
 public:
  explicit ktCFrameWindow(const char* className);
  ~ktCFrameWindow() override;
  int OnMessage(ktCMessage* msg) override;
};

// Gives a foreign window an object that FromHandle finds, without taking over
// its messages.
class ktCAttachedWindow : public ktCWindow {
 public:
  explicit ktCAttachedWindow(HWND window);
  ~ktCAttachedWindow() override;
};
