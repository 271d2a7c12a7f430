#include "game/state/master/text_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "classlib/error.h"
#include "game/state/master/master_file_io.h"
#include "windows.h"

NRXCTextFile::~NRXCTextFile() { Close(); }

void NRXCTextFile::Open(const char* path, std::size_t maxBytes) {
  Close();
  std::vector<uint8_t> bytes = ReadWholeFile(path, maxBytes);
  OpenBytes(bytes.data(), bytes.size());
}

void NRXCTextFile::OpenBytes(const void* bytes, std::size_t size) {
  Close();
  // Sizes are signed 32-bit; larger files are not text files of this game.
  if (size > 0x7FFFFFFF) size = 0x7FFFFFFF;
  size_ = int32_t(size);
  if (size_ > 0) {
    bytes_ = new uint8_t[size_];
    std::memcpy(bytes_, bytes, size_);
  }
  position_ = 0;
}

void NRXCTextFile::Close() {
  delete[] bytes_;
  bytes_ = nullptr;
  size_ = 0;
  position_ = 0;
}

int NRXCTextFile::ReadLine(char* dest, int capacity) {
  if (capacity < 1) return 0;
  int stored = 0;
  const int room = capacity - 1;
  bool full = false;  // once a character does not fit, the rest is skipped
  while (position_ < size_) {
    uint8_t c = bytes_[position_];
    if (IsSjisLeadByte(c)) {
      // The trail byte is never taken for a line end or a separator.
      int length = position_ + 1 < size_ ? 2 : 1;
      if (!full && stored + length <= room) {
        std::memcpy(dest + stored, bytes_ + position_, length);
        stored += length;
      } else {
        full = true;
      }
      position_ += length;
      continue;
    }
    if (c == 0) {
      ++position_;
      break;
    }
    if (c == '\r' && position_ + 1 < size_ && bytes_[position_ + 1] == '\n') {
      position_ += 2;
      break;
    }
    if (c == '\n') {
      ++position_;
      break;
    }
    if (!full && stored < room)
      dest[stored++] = char(c);
    else
      full = true;
    ++position_;
  }
  dest[stored] = '\0';
  return stored + 1;
}

int SplitCommaLine(char* line, std::vector<char*>& fields) {
  int count = 1;
  fields.push_back(line);
  for (char* p = line; *p != '\0'; ++p) {
    if (IsSjisLeadByte(uint8_t(*p))) {
      if (p[1] == '\0') break;
      ++p;
      continue;
    }
    if (*p == ',') {
      *p = '\0';
      fields.push_back(p + 1);
      ++count;
    }
  }
  return count;
}

int32_t ParseDecimal(const char* text) {
  // strtoll saturates where atoi would overflow; the low 32 bits are kept.
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  return int32_t(uint32_t(uint64_t(v)));
}

bool IsMarkField(const char* field) { return std::strcmp(field, "○") == 0; }

bool StartsWithMark(const char* field) { return std::strncmp(field, "○", 2) == 0; }

int LookupName(const char* field, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(field, names[i]) == 0) return i;
  return -1;
}

void CopyToField(char* dest, std::size_t capacity, const char* src) {
  if (capacity == 0) return;
  std::size_t n = 0;
  while (src[n] != '\0') {
    std::size_t length = (IsSjisLeadByte(uint8_t(src[n])) && src[n + 1] != '\0') ? 2 : 1;
    if (n + length > capacity - 1) break;
    n += length;
  }
  std::memcpy(dest, src, n);
  std::memset(dest + n, 0, capacity - n);
}

void ReportMissingMasterFile(const char* message) {
  MessageBoxA(nullptr, message, "警告", MB_OK | MB_ICONERROR);
  throw new ktCError(0, nullptr);
}

int MatchKeyLine(const char* line, const char* const* keys, int count, const char** value) {
  for (int i = 0; i < count; ++i) {
    std::size_t n = std::strlen(keys[i]);
    if (std::strncmp(line, keys[i], n) == 0 && line[n] == '=') {
      *value = line + n + 1;
      return i;
    }
  }
  return -1;
}

void ForEachKeyLine(const char* bytes, std::size_t size, const char* const* keys, int count,
                    const std::function<void(int key, const char* value)>& take) {
  NRXCTextFile file;
  file.OpenBytes(bytes, size);
  char line[NRXCTextFile::kLineBufferSize];
  while (!file.AtEnd()) {
    file.ReadLine(line, sizeof line);
    const char* value = nullptr;
    if (const int key = MatchKeyLine(line, keys, count, &value); key >= 0) take(key, value);
  }
}

std::string OneLine(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = uint8_t(text[i]);
    if (IsSjisLeadByte(c)) {
      // A lead byte without its second byte would swallow the line end.
      if (i + 1 < text.size()) {
        out += text[i];
        out += text[++i];
      }
    } else if (c != '\r' && c != '\n' && c != '\0') {
      out += text[i];
    }
  }
  return out;
}
