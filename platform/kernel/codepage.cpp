/*
 * Converts text between CP932, UTF-8 and UTF-16 one code point at a time: each string converter
 * loops over a decoding step for its source and an encoding step for its target, with char32_t in
 * between. The CP932 side rests on one pair of lookup tables, built through iconv at first use and
 * only read afterwards. The decoders need at least one byte before `end` and consume at least one,
 * which is what ends the converters' loops. Malformed input becomes U+FFFD and characters CP932
 * lacks become '?', so a conversion never reports failure but can lose text.
 */
#include "kernel/codepage.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// The tables come from the C library's CP932 converter once, at first use;
// afterwards conversion is a table lookup and needs no converter state.
struct Tables {
  std::vector<char32_t> toUnicode;   // by code: single bytes 0x00-0xFF, pairs lead << 8 | trail; 0 = none
  std::vector<uint16_t> fromUnicode;  // BMP code point -> CP932 code; 0 = none (U+0000 is handled apart)
};

// Gives 0, the tables' mark for "none", unless the bytes are used up completely and yield exactly
// one character.
char32_t ConvertOne(iconv_t cd, const unsigned char* bytes, size_t n) {
  char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char32_t out[4] = {};
  char* inPtr = in;
  size_t inLeft = n;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof(out);
  // Null buffers put the converter back in its initial state, so a pair refused earlier cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
  if (sizeof(out) - outLeft != sizeof(char32_t)) return 0;  // one byte pair must give one character
  return out[0];
}

// The pairs of one lead byte, converted a run at a time rather than a pair
// at a time (the start of every program builds the tables). A run that does
// not give exactly one character a pair is done again pair by pair; a pair
// the converter refuses ends a run and is looked at on its own.
void ConvertRow(iconv_t cd, unsigned lead, std::vector<char32_t>& toUnicode) {
  std::vector<unsigned> trails;
  // 0x40 to 0xFC without 0x7F gives 188 trail bytes, so a full row is 376 bytes of input.
  for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
    if (trail != 0x7F) trails.push_back(trail);
  std::vector<char> bytes;
  for (unsigned trail : trails) {
    bytes.push_back(static_cast<char>(lead));
    bytes.push_back(static_cast<char>(trail));
  }
  // Larger than one character a pair needs, so a row of ordinary pairs does not stop for lack of
  // room.
  std::vector<char32_t> out(trails.size() + 4);
  size_t at = 0;
  while (at < trails.size()) {
    char* inPtr = bytes.data() + 2 * at;
    size_t inLeft = 2 * (trails.size() - at);
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(char32_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool failed = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1);
    // iconv leaves its pointers at the pair it refused. If that is the 11th of a fresh row, 356 of
    // 376 bytes are left and consumed is 10.
    const size_t consumed = (2 * (trails.size() - at) - inLeft) / 2;
    const size_t produced = (out.size() * sizeof(char32_t) - outLeft) / sizeof(char32_t);
    const bool whole = (2 * (trails.size() - at) - inLeft) % 2 == 0;
    for (size_t k = 0; k < consumed; ++k) {
      const unsigned code = lead << 8 | trails[at + k];
      // Only when the counts agree does out[k] surely belong to pair at + k; one pair giving two
      // characters would shift all those after it.
      if (whole && produced == consumed) {
        toUnicode[code] = out[k];
      } else {
        const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trails[at + k])};
        toUnicode[code] = ConvertOne(cd, pair, 2);
      }
    }
    at += consumed;
    if (failed || consumed == 0) {
      if (at < trails.size()) {
        const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trails[at])};
        toUnicode[lead << 8 | trails[at]] = ConvertOne(cd, pair, 2);
      }
      // Steps over the refused pair, so the loop moves on even when nothing was consumed.
      ++at;
    }
  }
}

const Tables& GetTables() {
  // A function-local static: one thread builds the tables while others that arrive meanwhile wait
  // for it.
  static const std::unique_ptr<Tables> tables = [] {
    auto t = std::make_unique<Tables>();
    t->toUnicode.assign(0x10000, 0);
    t->fromUnicode.assign(0x10000, 0);
    // Naming the byte order keeps a byte-order mark out of the output, which would count as an
    // extra character.
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    for (unsigned b = 0; b < 0x80; ++b) t->toUnicode[b] = b;
    // Half-width katakana, 0xA1 to 0xDF onto U+FF61 to U+FF9F. Like ASCII it is filled without
    // iconv, so single bytes still convert when the converter cannot be opened.
    for (unsigned b = 0xA1; b <= 0xDF; ++b) t->toUnicode[b] = 0xFF61 + (b - 0xA1);
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        ConvertRow(cd, lead, t->toUnicode);
      }
      iconv_close(cd);
    }
    // Several codes share a character; encode as Windows does: the standard
    // rows and NEC row 13 first, then the IBM extensions, then the NEC-selected
    // IBM extensions, then the user-defined area.
    auto claim = [&](unsigned code) {
      const char32_t u = t->toUnicode[code];
      // The first code to claim a character keeps it, so the order of the calls below decides the
      // encoding: a character present in rows 0xFA and 0xED is encoded with its 0xFA code.
      if (u != 0 && u < 0x10000 && t->fromUnicode[u] == 0) t->fromUnicode[u] = static_cast<uint16_t>(code);
    };
    for (unsigned code = 1; code < 0x100; ++code) claim(code);
    auto claimLeads = [&](unsigned from, unsigned to) {
      for (unsigned lead = from; lead <= to; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) claim(lead << 8 | trail);
    };
    claimLeads(0x81, 0x9F);
    claimLeads(0xE0, 0xEC);
    claimLeads(0xFA, 0xFC);
    claimLeads(0xED, 0xEE);
    claimLeads(0xEF, 0xF9);
    return t;
  }();
  return *tables;
}

}  // namespace

char32_t DecodeCp932(const char*& p, const char* end) {
  const auto c = static_cast<unsigned char>(*p++);
  const Tables& t = GetTables();
  if (!IsCp932LeadByte(c)) {
    const char32_t u = t.toUnicode[c];
    // An entry of 0 means "none" except for the byte 0 itself. Bytes such as 0x80 and 0xA0 end up
    // as U+FFFD here.
    return (u != 0 || c == 0) ? u : 0xFFFD;
  }
  if (p == end) return 0xFFFD;
  const auto trail = static_cast<unsigned char>(*p);
  const char32_t u = t.toUnicode[static_cast<unsigned>(c) << 8 | trail];
  if (u == 0) return 0xFFFD;  // the trail byte stays to be read on its own
  ++p;
  return u;
}

bool HasCp932(char32_t c) {
  if (c == 0) return true;
  // The range test comes first because it guards the table index.
  return c < 0x10000 && GetTables().fromUnicode[c] != 0;
}

void EncodeCp932(char32_t c, std::string& out) {
  if (c == 0) {
    out.push_back('\0');
    return;
  }
  // The table covers the BMP only. Pairs start at 0x8140, so a code above 0xFF is a pair: U+3042
  // gives 0x82A0, written as 82 then A0.
  const uint16_t code = c < 0x10000 ? GetTables().fromUnicode[c] : 0;
  if (code == 0) {
    out.push_back('?');
  } else if (code > 0xFF) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  } else {
    out.push_back(static_cast<char>(code));
  }
}

char32_t DecodeUtf8(const char*& p, const char* end) {
  const auto c = static_cast<unsigned char>(*p++);
  if (c < 0x80) return c;
  int extra;
  char32_t value;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, value = c & 0x07;
  } else {
    return 0xFFFD;
  }
  // Continuation bytes are read through a copy; `p` moves past them only on success, so a bad
  // sequence costs just its first byte. E3 81 82 builds up 0x3, 0xC1, 0x3042.
  const char* q = p;
  for (int i = 0; i < extra; ++i) {
    if (q == end || (static_cast<unsigned char>(*q) & 0xC0) != 0x80) return 0xFFFD;
    value = value << 6 | (static_cast<unsigned char>(*q++) & 0x3F);
  }
  const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
  // Refuses overlong forms (E0 80 80 would be 0), surrogates, and values past the end of Unicode.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  p = q;
  return value;
}

// The caller must pass a valid code point, since nothing is checked here. U+3042 becomes E3 81 82.
void EncodeUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  const char* p = cp932.data();
  const char* end = p + cp932.size();
  while (p < end) EncodeUtf8(DecodeCp932(p, end), out);
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) EncodeCp932(DecodeUtf8(p, end), out);
  return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
  std::u16string out;
  out.reserve(cp932.size());
  const char* p = cp932.data();
  const char* end = p + cp932.size();
  while (p < end) {
    const char32_t c = DecodeCp932(p, end);
    if (c >= 0x10000) {
      // U+20000 leaves 0x10000 after the subtraction, which splits into D840 and DC00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToCp932(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A joined pair lies beyond the BMP and so becomes one '?', not two. A surrogate without its
    // partner is passed on alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    EncodeCp932(c, out);
  }
  return out;
}

}  // namespace plat
