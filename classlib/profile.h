// One key of the settings file, the ini file beside the program.
#pragma once
#include <string>

#include "windows.h"

class ktCProfile {
 public:
  // No text is copied: each must outlive the object. `file` names another
  // settings file than the program's own (a build tool writing the shipped
  // one); null means the program's.
  ktCProfile(const char* section, const char* key, const char* file = nullptr)
      : section_(section), key_(key), file_(file) {}

  // The program's path with its extension replaced by "ini" (or "ini"
  // appended when the program's name has none).
  static void GetIniPath(std::string& out);

  DWORD ReadString(const char* defaultValue, char* buffer, DWORD size) const;
  // Reads at most 1022 characters, with the string's text as the default.
  DWORD ReadStdString(std::string& text) const;
  BOOL WriteString(const char* value) const;
  int ReadInt(int defaultValue) const;
  // Only a stored 1 reads as true.
  bool ReadBool(bool defaultValue) const;
  BOOL WriteInt(int value) const;
  BOOL WriteBool(bool value) const;

 private:
  std::string Path() const;

  const char* section_;
  const char* key_;
  const char* file_;
};
