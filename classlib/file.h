// A file handle whose every failure throws a ktCFileError.
#pragma once
#include <string>

#include "classlib/file_error.h"
#include "windows.h"

class ktCFile {
 public:
  // Open modes.
  enum Mode {
    kRead = 0,       // existing file, shared for reading
    kCreate = 1,     // whole-file save: replaces the file when closed
    kAppend = 2,     // write, created when missing, in place
    kReadWrite = 3,  // read and write, created when missing, in place
  };

  ktCFile() = default;
  // Opens at once; an open failure throws out of the constructor.
  ktCFile(const char* path, int mode);
  virtual ~ktCFile();
  ktCFile(const ktCFile&) = delete;
  ktCFile& operator=(const ktCFile&) = delete;

  void Open(const char* path, int mode);

  // Reads up to `count` bytes and returns how many came; reading at or past
  // the end is no failure (the rest of the buffer stays untouched), but
  // WasShort() then tells the caller the file ended early.
  virtual DWORD Read(void* buffer, DWORD count);
  virtual void Write(const void* buffer, DWORD count);
  // origin: FILE_BEGIN, FILE_CURRENT or FILE_END. Returns the new position.
  virtual DWORD Seek(LONG offset, DWORD origin);

  DWORD GetSize();
  // Closes the file. A whole-file save is renamed over the old file only
  // here, so the old file stays whole until the new one is complete.
  void Close();
  // Drops a whole-file save in progress, leaving the old file as it was.
  void Discard();
  // Completes a whole-file save without replacing the old file: the data is
  // flushed and closed under a temporary name, which is returned; the caller
  // then owns that file (ReplaceWithTemporary or DeleteFileA). For saves of
  // several files that must change together.
  std::string CloseStaged();

  // Renames a staged temporary file over path and removes the temporaries
  // that interrupted saves of path left behind. False when the rename failed.
  static bool ReplaceWithTemporary(const std::string& temp, const std::string& path);
  // Removes the temporary files of earlier saves of path, except keep.
  static void RemoveTemporaryLeftovers(const std::string& path, const std::string& keep);
  // candidate is a name this class gives the temporary file of a save of
  // the file called name (both without folder).
  static bool IsTemporaryNameOf(const std::string& candidate, const std::string& name);
  // A fresh temporary name of path in its folder, as a save of path would
  // use; RemoveTemporaryLeftovers of path takes it away once left behind.
  static std::string NewTemporaryPath(const std::string& path);

  HANDLE Handle() const { return handle_; }
  bool IsOpen() const { return handle_ != nullptr; }
  // Bytes the last Read gave, and whether that was fewer than asked.
  DWORD LastReadCount() const { return lastRead_; }
  bool WasShort() const { return short_; }

  // True when `path` names an existing file (not a folder).
  static bool Exists(const char* path);

 private:
  void Fail(int code);

  HANDLE handle_ = nullptr;
  std::string path_;      // whole-file save: the file to replace
  std::string tempPath_;  // whole-file save: where the data goes meanwhile
  bool writeFailed_ = false;
  int exceptionsAtOpen_ = 0;
  DWORD lastRead_ = 0;
  bool short_ = false;
};
