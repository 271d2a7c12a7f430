/*
 * Lowers, trims, splits and copies Shift-JIS text for file names and displayed lines. CharLength
 * sets the step of each walk, and FileNamePart relies on LastBackslash for its cut; the MIDI test
 * looks only at the last four bytes. Nothing is kept between calls, and the input must be non-null
 * and NUL-terminated.
 */
#include "game/state/mbcs_text.h"

#include <cstring>

#include "game/state/master/text_file.h"

namespace {

// Bytes of the character at p: 2 for a lead byte with its trail, else 1. A
// lead byte right before the terminating NUL counts alone.
int CharLength(const char* p) {
  return IsSjisLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

bool IsFullWidthSpace(const char* p) {
  return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

}  // namespace

void ToLowerMbcs(char* text) {
  for (char* p = text; *p; p += CharLength(p)) {
    if (CharLength(p) == 1 && *p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  }
}

void TrimTrailingBlanks(std::string& out, const char* text) {
  const char* keepEnd = text;
  for (const char* p = text; *p;) {
    const int n = CharLength(p);
    const bool blank = (n == 1 && *p == ' ') || (n == 2 && IsFullWidthSpace(p));
    p += n;
    // The end moves only past non-blank characters, so inner blanks survive: "a b  " keeps 3
    // bytes, and all blanks give "".
    if (!blank) keepEnd = p;
  }
  out.assign(text, size_t(keepEnd - text));
}

int LastBackslash(const char* text) {
  int last = -1;
  for (const char* p = text; *p; p += CharLength(p)) {
    if (*p == '\\') last = int(p - text);
  }
  return last;
}

void FileNamePart(std::string& out, const char* path) {
  const int cut = LastBackslash(path);
  if (cut < 0)
    out.clear();
  else
    out.assign(path + cut + 1);
}

bool IsMidiFileName(const char* name) {
  const size_t n = std::strlen(name);
  // A bare ".mid" has no name in front and is refused.
  if (n <= 4) return false;
  const char* e = name + n - 4;
  auto is = [](char c, char lower) { return c == lower || c == lower - 'a' + 'A'; };
  return e[0] == '.' && is(e[1], 'm') && is(e[2], 'i') && is(e[3], 'd');
}

void CopyTextWithCrLf(char* destination, const char* source) {
  char* out = destination;
  for (const char* p = source; *p;) {
    // Pairs are copied whole, and an existing CR LF is kept as it is, so only a lone line feed
    // grows.
    if (CharLength(p) == 2) {
      *out++ = *p++;
      *out++ = *p++;
    } else if (p[0] == '\r' && p[1] == '\n') {
      *out++ = *p++;
      *out++ = *p++;
    } else if (*p == '\n') {
      *out++ = '\r';
      *out++ = *p++;
    } else {
      *out++ = *p++;
    }
  }
  *out = '\0';
}
