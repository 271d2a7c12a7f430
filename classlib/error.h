// The library's failure object, thrown as a pointer and deleted by the catcher.
#pragma once
#include "classlib/char_buffer.h"
#include "windows.h"

class ktCError {
 public:
  ktCError(int code, const char* caption);
  virtual ~ktCError() = default;

  // Shows `text` in a message box titled with the caption, owned by `owner`
  // or, when that is null, by the main window. A plain error without text
  // and caption has nothing to show: no box appears.
  virtual void Show(HWND owner, const char* text);

  int Code() const { return code_; }
  const char* Caption() const { return caption_.Text(); }

  // Where errors find the main window to own their boxes; the application
  // object installs it. Null (the default) means no main window.
  using MainWindowSource = HWND (*)();
  static void SetMainWindowSource(MainWindowSource source);

 private:
  ktCCharBuffer caption_;
  int code_;
};
