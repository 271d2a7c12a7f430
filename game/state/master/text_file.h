// Shift-JIS text files read whole into memory and taken apart line by line,
// and the conventions that every comma-separated master-data reader shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NRXCTextFile {
 public:
  // The buffer size that every reader of this game passes to ReadLine.
  static constexpr int kLineBufferSize = 1024;

  NRXCTextFile() = default;
  ~NRXCTextFile();
  NRXCTextFile(const NRXCTextFile&) = delete;
  NRXCTextFile& operator=(const NRXCTextFile&) = delete;

  // Reads the whole file, at most maxBytes of it (larger files are thrown
  // as a size error); a failure of the file class is thrown as
  // ktCFileError* and not caught here.
  void Open(const char* path, std::size_t maxBytes);
  // Reads from memory instead of a file (fuzzing, tests).
  void OpenBytes(const void* bytes, std::size_t size);

  // Copies the next line into dest (capacity bytes, at least 1) and
  // terminates it; returns the bytes stored with the terminator. A line
  // longer than the buffer is cut at a character boundary and the rest of
  // it is skipped.
  int ReadLine(char* dest, int capacity = kLineBufferSize);

  void Close();

  int32_t Size() const { return size_; }
  int32_t Position() const { return position_; }
  bool AtEnd() const { return position_ >= size_; }

 private:
  uint8_t* bytes_ = nullptr;
  int32_t size_ = 0;
  int32_t position_ = 0;
};

// Splits line in place at the commas that are not the second byte of a
// Shift-JIS character and appends one pointer per field; returns the number
// of fields (commas + 1).
int SplitCommaLine(char* line, std::vector<char*>& fields);

// Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// ---- Conventions of the comma-separated readers ----

// The C library's decimal conversion: leading blanks and a sign, stops at the
// first non-digit, no digits give 0. Too large values keep their low 32 bits,
// so that storing them in a narrower field keeps that field's low bits.
int32_t ParseDecimal(const char* text);

// Field i of a split line, or "" past the line's end.
inline const char* FieldAt(const std::vector<char*>& fields, std::size_t i) {
  return i < fields.size() ? fields[i] : "";
}

// The whole field is the mark "○".
bool IsMarkField(const char* field);
// The field starts with the mark "○".
bool StartsWithMark(const char* field);

// Position of field in names (whole comparison, first equal name), or -1.
int LookupName(const char* field, const char* const* names, int count);

// Copies src into a zero-terminated field of capacity bytes, cut at a
// character boundary when it does not fit.
void CopyToField(char* dest, std::size_t capacity, const char* src);

// A master-data file the game cannot run without is missing: shows message
// (no owner, caption "警告", error icon) and throws a ktCError of code 0.
[[noreturn]] void ReportMissingMasterFile(const char* message);

// Reading loop of the comma-separated readers: every line of the file at
// path whose first field is not empty, split into fields.
template <typename Handler>
void ForEachCommaLine(NRXCTextFile& file, Handler&& handler) {
  char line[NRXCTextFile::kLineBufferSize];
  std::vector<char*> fields;
  while (!file.AtEnd()) {
    file.ReadLine(line, sizeof line);
    fields.clear();
    SplitCommaLine(line, fields);
    if (fields[0][0] == '\0') continue;
    handler(fields);
  }
}

// The text without CR, LF and zero bytes (Shift-JIS characters kept whole):
// a value written as one line of a key=value file stays one line.
std::string OneLine(const std::string& text);

// Matches a key=value line against keys: a key matches when the line starts
// with its bytes and "=" follows directly; the first match wins. Returns the
// key's position and sets value, or -1.
int MatchKeyLine(const char* line, const char* const* keys, int count, const char** value);

// Every line of a key=value text that matches one of the keys, as
// MatchKeyLine matches it, handed to `take` with the key's position and the
// value; other lines are passed over.
void ForEachKeyLine(const char* bytes, std::size_t size, const char* const* keys, int count,
                    const std::function<void(int key, const char* value)>& take);
