// The message that tells the player a file of the game could not be read:
// the file's path on the first line, what is wrong with it on the next.
#pragma once
#include <string>
#include <utility>

#include "classlib/error.h"
#include "windows.h"

// What the error a reader threw says about the file at path: missing, not
// to be opened, cut short, too large, of another kind, or damaged inside.
std::string UnreadableFileMessage(const std::string& path, const ktCError* error);
// The message for a picture file whose bytes are no picture.
std::string DamagedPictureMessage(const std::string& path);

// Shows the message (caption "警告") owned by owner, or by the main window
// when owner is null, and deletes the error.
void ShowUnreadableFile(const std::string& path, ktCError* error, HWND owner = nullptr);

// An error whose box names the file it is about and says what is wrong with
// it (caption "警告"), for readers whose callers show what they catch.
class NRXCUnreadableFileError : public ktCError {
 public:
  explicit NRXCUnreadableFileError(std::string message) : ktCError(0, "警告"), message_(std::move(message)) {}
  void Show(HWND owner, const char* text) override;
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};
// The error for the picture file at path that the library's error stopped
// (which is deleted): its file's message, or that the picture is damaged.
NRXCUnreadableFileError* NewUnreadablePictureError(const std::string& path, ktCError* error);
