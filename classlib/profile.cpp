#include "classlib/profile.h"

#include <cstring>

void ktCProfile::GetIniPath(std::string& out) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
  out = path;
  // The extension is sought in the last component only: a dot in a folder
  // name must not cut the path, and a program without an extension (as on
  // Linux) gets ".ini" appended.
  size_t nameStart = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsDBCSLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      nameStart = i + 1;
    }
  }
  const size_t dot = out.rfind('.');
  if (dot != std::string::npos && dot > nameStart) {
    out.resize(dot + 1);
    out += "ini";
  } else {
    out += ".ini";
  }
}

std::string ktCProfile::Path() const {
  if (file_) return file_;
  std::string ini;
  GetIniPath(ini);
  return ini;
}

DWORD ktCProfile::ReadString(const char* defaultValue, char* buffer, DWORD size) const {
  const std::string ini = Path();
  return GetPrivateProfileStringA(section_, key_, defaultValue, buffer, size, ini.c_str());
}

DWORD ktCProfile::ReadStdString(std::string& text) const {
  char buffer[1024];
  const std::string fallback = text;
  const DWORD count = ReadString(fallback.c_str(), buffer, 1023);
  text = buffer;
  return count;
}

BOOL ktCProfile::WriteString(const char* value) const {
  const std::string ini = Path();
  return WritePrivateProfileStringA(section_, key_, value, ini.c_str());
}

int ktCProfile::ReadInt(int defaultValue) const {
  const std::string ini = Path();
  return static_cast<int>(GetPrivateProfileIntA(section_, key_, defaultValue, ini.c_str()));
}

bool ktCProfile::ReadBool(bool defaultValue) const { return ReadInt(defaultValue ? 1 : 0) == 1; }

BOOL ktCProfile::WriteInt(int value) const {
  char text[16];
  itoa(value, text, 10);
  return WriteString(text);
}

BOOL ktCProfile::WriteBool(bool value) const { return WriteInt(value ? 1 : 0); }
