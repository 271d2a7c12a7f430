// The C-runtime and text functions of the Windows runtime the programs use.
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <cstring>
#include <memory>
#include <new>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "kernel/codepage.h"
#include "win/kernel.h"

// ---- rand / srand -----------------------------------------------------------
// Each thread has its own generator starting from seed 1, as in the Windows
// runtime: x = x * 214013 + 2531011, result bits 16-30.
namespace {
thread_local uint32_t t_randState = 1;
}

// Reseeds the calling thread's generator only.
extern "C" void srand(unsigned seed) noexcept { t_randState = seed; }

extern "C" int rand(void) noexcept {
  // Unsigned arithmetic wraps modulo 2^32, as the generator needs. From seed 1 the state becomes
  // 2745024, and the first result is 41.
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7fff);
}

// ---- Number to text ------------------------------------------------------------
namespace {

// Collects the digits lowest first in a local array, then copies them out in reverse. The caller's
// buffer must hold the sign, the digits and the terminator; a radix outside 2 to 36 gives an empty
// string.
char* UnsignedToText(unsigned long long value, bool negative, char* buffer, int radix) {
  if (!buffer) return buffer;
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  // Base 2 is the longest case, at most 64 digits for a 64-bit value.
  char digits[72];
  int n = 0;
  // Tested at the end so that zero still yields one digit.
  do {
    const int d = static_cast<int>(value % static_cast<unsigned>(radix));
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    value /= static_cast<unsigned>(radix);
  } while (value != 0);
  char* p = buffer;
  if (negative) *p++ = '-';
  while (n > 0) *p++ = digits[--n];
  *p = '\0';
  return buffer;
}

}  // namespace

// Negative numbers are signed only in base 10; other bases show the two's
// complement bits, as the runtime does.
char* itoa(int value, char* buffer, int radix) {
  // Negated as an unsigned 64-bit value, so the smallest int, which has no positive counterpart,
  // gives 2147483648 without overflow.
  if (radix == 10 && value < 0)
    return UnsignedToText(0ull - static_cast<unsigned long long>(static_cast<long long>(value)), true, buffer, radix);
  // The cast to 32 bits keeps -1 in base 16 at "ffffffff" instead of sixteen digits.
  return UnsignedToText(radix == 10 ? static_cast<unsigned long long>(value) : static_cast<unsigned>(value), false,
                        buffer, radix);
}
char* _itoa(int value, char* buffer, int radix) { return itoa(value, buffer, radix); }

char* ltoa(long value, char* buffer, int radix) {
  // long is 32 bits in the Windows runtime.
  return itoa(static_cast<int>(value), buffer, radix);
}
char* _ltoa(long value, char* buffer, int radix) { return ltoa(value, buffer, radix); }
char* _ultoa(unsigned long value, char* buffer, int radix) {
  return UnsignedToText(static_cast<uint32_t>(value), false, buffer, radix);
}

// ---- Paths ------------------------------------------------------------------------
namespace {
// `limit` counts the terminator and must be at least 1. Longer parts are cut to fit, and a null
// `out` means the caller does not want that part.
void CopyPart(char* out, size_t limit, const char* from, size_t length) {
  if (!out) return;
  if (length > limit - 1) length = limit - 1;
  std::memcpy(out, from, length);
  out[length] = '\0';
}
}  // namespace

// Splits "C:\dir\a.txt" into "C:", "\dir\", "a" and ".txt". The directory keeps its last separator
// and the extension its dot; a part that is absent becomes an empty string.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (!path) path = "";
  size_t pos = 0;
  const size_t length = std::strlen(path);
  if (length >= 2 && path[1] == ':' && !IsDBCSLeadByte(static_cast<BYTE>(path[0]))) {
    CopyPart(drive, _MAX_DRIVE, path, 2);
    pos = 2;
  } else {
    CopyPart(drive, _MAX_DRIVE, path, 0);
  }
  // The last separator and the last dot after it, stepping over double-byte
  // characters whose second byte looks like a backslash.
  size_t lastSeparator = std::string::npos, lastDot = std::string::npos;
  for (size_t i = pos; i < length; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsDBCSLeadByte(c) && i + 1 < length) {
      ++i;
    } else if (c == '\\' || c == '/') {
      lastSeparator = i;
      // A dot in a folder name is no extension: "a.b\c" has the name "c" and none.
      lastDot = std::string::npos;
    } else if (c == '.') {
      lastDot = i;
    }
  }
  const size_t nameStart = lastSeparator == std::string::npos ? pos : lastSeparator + 1;
  CopyPart(dir, _MAX_DIR, path + pos, nameStart - pos);
  const size_t nameEnd = lastDot == std::string::npos ? length : lastDot;
  CopyPart(fname, _MAX_FNAME, path + nameStart, nameEnd - nameStart);
  CopyPart(ext, _MAX_EXT, path + nameEnd, length - nameEnd);
}

// Adds the punctuation the parts lack: "C", "dir", "a", "txt" give "C:dir\a.txt". Null or empty
// drive, directory and extension are left out, and the result is cut to fit _MAX_PATH.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    const char last = out.back();
    if (last != '\\' && last != '/') out += '\\';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  CopyPart(path, _MAX_PATH, out.data(), out.size());
}

int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }
int _strnicmp(const char* a, const char* b, size_t count) { return strncasecmp(a, b, count); }

// ---- Out of memory -------------------------------------------------------------------
namespace {
std::atomic<_PNH> g_newHandler{nullptr};

// Bridges the C++ handler, which takes no argument, to the runtime's kind, which takes a size; the
// size is not known here, so 0 is passed.
void CallNewHandler() {
  const _PNH handler = g_newHandler.load();
  // operator new retries after this returns; zero means give up.
  if (!handler || handler(0) == 0) throw std::bad_alloc();
}
}  // namespace

_PNH _set_new_handler(_PNH handler) {
  const _PNH previous = g_newHandler.exchange(handler);
  // The bridge is installed only while there is a handler; without one, operator new throws by
  // itself.
  std::set_new_handler(handler ? CallNewHandler : nullptr);
  return previous;
}

// ---- Double-byte text and comparison ---------------------------------------------------
BOOL WINAPI IsDBCSLeadByte(BYTE character) { return plat::IsCp932LeadByte(character) ? TRUE : FALSE; }

BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE character) {
  if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == 932) return IsDBCSLeadByte(character);
  return FALSE;
}

// Stays put at the terminator. A lead byte directly before the terminator counts as a single byte,
// so the step cannot jump past the end of the string.
LPSTR WINAPI CharNextA(LPCSTR text) {
  if (!*text) return const_cast<LPSTR>(text);
  if (IsDBCSLeadByte(static_cast<BYTE>(*text)) && text[1]) return const_cast<LPSTR>(text + 2);
  return const_cast<LPSTR>(text + 1);
}

// Walks forward from `start`, because a byte seen from behind may be a trail byte or a character
// of its own. With bytes 82 A0 41, going back from offset 3 gives 2, and from 2 gives 0.
LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current) {
  if (current <= start) return const_cast<LPSTR>(start);
  LPCSTR p = start, previous = start;
  while (p < current) {
    previous = p;
    p = CharNextA(p);
    // CharNextA no longer moves at the terminator, so this ends the walk when the text stops
    // before `current`.
    if (p == previous) break;
  }
  return const_cast<LPSTR>(previous);
}

namespace {

// ICU collators are not shared between threads; each thread clones its own.
icu::Collator* JapaneseCollator(bool ignoreCase) {
  static const std::unique_ptr<icu::Collator> base = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getJapanese(), status));
    // Without collation data the base stays null and so do the threads' slots; Compare then falls
    // back to comparing bytes.
    if (U_FAILURE(status)) c.reset();
    return c;
  }();
  thread_local std::unique_ptr<icu::Collator> exact, folded;
  std::unique_ptr<icu::Collator>& slot = ignoreCase ? folded : exact;
  if (!slot && base) {
    slot.reset(base->clone());
    // Secondary strength ignores case but still tells accents apart.
    if (slot && ignoreCase) slot->setStrength(icu::Collator::SECONDARY);
  }
  return slot.get();
}

// Treats null as an empty string and gives exactly -1, 0 or 1. Both texts are converted to UTF-16
// for the collator.
int Compare(LPCSTR a, LPCSTR b, bool ignoreCase) {
  if (!a) a = "";
  if (!b) b = "";
  icu::Collator* collator = JapaneseCollator(ignoreCase);
  if (!collator) {
    const int r = ignoreCase ? strcasecmp(a, b) : std::strcmp(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  const std::u16string ua = plat::Cp932ToUtf16(a), ub = plat::Cp932ToUtf16(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = collator->compare(ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                                               static_cast<int32_t>(ub.size()), status);
  // Without case, a tie is the answer; with case, it goes on to the byte comparison.
  if (r != UCOL_EQUAL || ignoreCase) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
  // Names the collator cannot tell apart still get a fixed order.
  const int bytes = std::strcmp(a, b);
  return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

}  // namespace

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return Compare(a, b, false); }
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) { return Compare(a, b, true); }
int WINAPI lstrlenA(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// Copies with no limit, so `to` must have room for all of `from` and its terminator.
LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from) {
  if (!to || !from) return nullptr;
  return std::strcpy(to, from);
}

// `size` counts the terminator: with 4, "abcdef" becomes "abc". Nothing is written when it is zero
// or less.
LPSTR WINAPI lstrcpynA(LPSTR to, LPCSTR from, int size) {
  if (!to || !from || size <= 0) return to;
  int i = 0;
  for (; i < size - 1 && from[i]; ++i) to[i] = from[i];
  to[i] = '\0';
  return to;
}

LPSTR WINAPI lstrcatA(LPSTR to, LPCSTR from) {
  if (!to || !from) return nullptr;
  return std::strcat(to, from);
}

// wsprintf writes at most 1024 characters, as on Windows.
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments) {
  // The limit of 1025 includes the terminator. vsnprintf returns the length the full text would
  // have had, hence the cap below.
  const int n = std::vsnprintf(buffer, 1025, format, arguments);
  return n < 0 ? -1 : n > 1024 ? 1024 : n;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int n = wvsprintfA(buffer, format, arguments);
  va_end(arguments);
  return n;
}

// a * b / c with the 64-bit product, rounded half away from zero; -1 when c
// is 0 or the result does not fit.
int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(number) * numerator;
  // Widened to 64 bits so that even the smallest int can be negated below.
  int64_t d = denominator;
  int64_t p = product;
  if (d < 0) d = -d, p = -p;
  // With the sign moved to `p`, half the divisor is added to the magnitude: 7 * 3 / 2 is (21 + 1)
  // / 2 = 11, and -7 * 3 / 2 is -11.
  const int64_t result = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  // A caller cannot tell this -1 from a true result of -1.
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}
