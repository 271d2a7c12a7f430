// The library's failure object, thrown as a pointer and deleted by the catcher.
//
// A catch site ends a caught error through one of the two helpers below, so
// that no path forgets the delete:
//   catch (ktCError* e) { ktCError::ShowAndDelete(e); }   // tell and drop
//   catch (ktCError* e) { ktCError::Take(e); }            // drop silently
//   catch (ktCError* e) { ktCErrorPtr error = ktCError::Take(e); ... }
#pragma once
#include <memory>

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

  // Shows the error (owner as Show takes it; its own text) and deletes it.
  static void ShowAndDelete(ktCError* error, HWND owner = nullptr);
  // Takes a caught error into a smart pointer; alone as a statement it
  // drops the error.
  static std::unique_ptr<ktCError> Take(ktCError* error) { return std::unique_ptr<ktCError>(error); }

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

using ktCErrorPtr = std::unique_ptr<ktCError>;
