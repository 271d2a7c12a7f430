#include "game/state/files/unreadable_file.h"

#include "classlib/error.h"
#include "classlib/file.h"
#include "classlib/file_error.h"

namespace {

const char* Why(const std::string& path, const ktCError* error) {
  const auto* file = dynamic_cast<const ktCFileError*>(error);
  switch (file ? file->Code() : -1) {
    case ktCFileError::kOpen:
      if (!ktCFile::Exists(path.c_str())) return "ファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
      return "ファイルを開けません。";
    case ktCFileError::kRead:
      return "ファイルが途中で切れているため、読み込めません。";
    case ktCFileError::kTooLarge:
      return "ファイルが大きすぎるため、読み込めません。";
    case ktCFileError::kForeign:
      return "このゲームのファイルではないため、読み込めません。";
    default:
      return "ファイルが壊れているため、読み込めません。";
  }
}

// Shown as the library shows its errors: owned by the main window when no
// window is given.
void ShowMessage(const std::string& text, HWND owner) { ktCError(0, "警告").Show(owner, text.c_str()); }

}  // namespace

std::string UnreadableFileMessage(const std::string& path, const ktCError* error) {
  return path + "\n" + Why(path, error);
}

std::string DamagedPictureMessage(const std::string& path) { return path + "\n画像が壊れているため、表示できません。"; }

void ShowUnreadableFile(const std::string& path, ktCError* error, HWND owner) {
  const ktCErrorPtr owned(error);
  ShowMessage(UnreadableFileMessage(path, owned.get()), owner);
}

void NRXCUnreadableFileError::Show(HWND owner, const char*) { ktCError::Show(owner, message_.c_str()); }

NRXCUnreadableFileError* NewUnreadablePictureError(const std::string& path, ktCError* error) {
  const ktCErrorPtr owned(error);
  if (dynamic_cast<const ktCFileError*>(owned.get()))
    return new NRXCUnreadableFileError(UnreadableFileMessage(path, owned.get()));
  return new NRXCUnreadableFileError(DamagedPictureMessage(path));
}
