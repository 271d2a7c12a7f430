#include "platform/dxfile/tokenizer.h"

#include <charconv>
#include <cstring>

#include "win/dxfile.h"

namespace plat::dxfile {

namespace {

// Token numbers of the binary encoding.
enum : uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOBrace = 10,
  kCBrace = 11,
  kOParen = 12,
  kCParen = 13,
  kOBracket = 14,
  kCBracket = 15,
  kOAngle = 16,
  kCAngle = 17,
  kDot = 18,
  kComma = 19,
  kSemicolon = 20,
  kTemplate = 31,
  kFirstPrimitive = 40,  // WORD .. CSTRING in Prim order
  kLastPrimitive = 51,
  kArray = 52,
};

constexpr size_t kHeaderSize = 16;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsNamePart(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The primitive type words of the text form; BYTE is UCHAR and STRING the
// binary form's LPSTR.
bool PrimitiveWord(std::string_view word, Prim* out) {
  struct Entry {
    const char* word;
    Prim prim;
  };
  static const Entry kWords[] = {
      {"WORD", Prim::Word},     {"DWORD", Prim::Dword},   {"FLOAT", Prim::Float},     {"DOUBLE", Prim::Double},
      {"CHAR", Prim::Char},     {"UCHAR", Prim::Uchar},   {"BYTE", Prim::Uchar},      {"SWORD", Prim::Sword},
      {"SDWORD", Prim::Sdword}, {"STRING", Prim::String}, {"LPSTR", Prim::String},    {"UNICODE", Prim::Unicode},
      {"CSTRING", Prim::Cstring}, {"VOID", Prim::Void},
  };
  for (const Entry& e : kWords) {
    if (word == e.word) {
      *out = e.prim;
      return true;
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
bool ParseGuidText(std::string_view s, GUID* out) {
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  uint8_t digits[16];
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    const int hi = HexDigit(s[i]), lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    digits[n++] = uint8_t(hi * 16 + lo);
    ++i;
  }
  out->Data1 = (uint32_t(digits[0]) << 24) | (uint32_t(digits[1]) << 16) | (uint32_t(digits[2]) << 8) | digits[3];
  out->Data2 = uint16_t((digits[4] << 8) | digits[5]);
  out->Data3 = uint16_t((digits[6] << 8) | digits[7]);
  std::memcpy(out->Data4, digits + 8, 8);
  return true;
}

}  // namespace

HRESULT Tokenizer::Open(std::string_view bytes) {
  bytes_ = bytes;
  pos_ = kHeaderSize;
  if (bytes.size() < kHeaderSize || bytes.substr(0, 4) != "xof ") return DXFILEERR_BADFILETYPE;
  const std::string_view version = bytes.substr(4, 4), format = bytes.substr(8, 4), floats = bytes.substr(12, 4);
  if (version != "0302" && version != "0303") return DXFILEERR_BADFILEVERSION;
  if (format == "txt ") {
    binary_ = false;
  } else if (format == "bin ") {
    binary_ = true;
  } else if (format == "tzip" || format == "bzip") {
    return DXFILEERR_BADFILECOMPRESSIONTYPE;
  } else {
    return DXFILEERR_BADFILETYPE;
  }
  if (floats == "0032") {
    floatWidth_ = 4;
  } else if (floats == "0064") {
    floatWidth_ = 8;
  } else {
    return DXFILEERR_BADFILEFLOATSIZE;
  }
  return DXFILE_OK;
}

HRESULT Tokenizer::Next(Token* out) {
  *out = Token{};
  return binary_ ? NextBinary(out) : NextText(out);
}

HRESULT Tokenizer::Peek(Token* out) {
  const size_t keep = pos_;
  const HRESULT hr = Next(out);
  pos_ = keep;
  return hr;
}

HRESULT Tokenizer::NextText(Token* out) {
  const std::string_view s = bytes_;
  // Blanks and comments ("//" or "#" to the end of the line).
  for (;;) {
    while (pos_ < s.size() && (s[pos_] == ' ' || s[pos_] == '\t' || s[pos_] == '\r' || s[pos_] == '\n' ||
                               s[pos_] == '\f' || s[pos_] == '\v'))
      ++pos_;
    if (pos_ < s.size() && (s[pos_] == '#' || (s[pos_] == '/' && pos_ + 1 < s.size() && s[pos_ + 1] == '/'))) {
      while (pos_ < s.size() && s[pos_] != '\n') ++pos_;
      continue;
    }
    break;
  }
  if (pos_ >= s.size()) {
    out->kind = Tok::End;
    return DXFILE_OK;
  }
  const char c = s[pos_];
  switch (c) {
    case '{': out->kind = Tok::OBrace; ++pos_; return DXFILE_OK;
    case '}': out->kind = Tok::CBrace; ++pos_; return DXFILE_OK;
    case '(': out->kind = Tok::OParen; ++pos_; return DXFILE_OK;
    case ')': out->kind = Tok::CParen; ++pos_; return DXFILE_OK;
    case '[': out->kind = Tok::OBracket; ++pos_; return DXFILE_OK;
    case ']': out->kind = Tok::CBracket; ++pos_; return DXFILE_OK;
    case ',': out->kind = Tok::Comma; ++pos_; return DXFILE_OK;
    case ';': out->kind = Tok::Semicolon; ++pos_; return DXFILE_OK;
    case '>': out->kind = Tok::CAngle; ++pos_; return DXFILE_OK;
    default: break;
  }
  if (c == '<') {
    // "<guid>", blanks allowed inside the brackets.
    size_t p = pos_ + 1;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    if (p + 36 <= s.size() && ParseGuidText(s.substr(p, 36), &out->guid)) {
      p += 36;
      while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
      if (p < s.size() && s[p] == '>') {
        out->kind = Tok::Guid;
        pos_ = p + 1;
        return DXFILE_OK;
      }
    }
    return DXFILEERR_PARSEERROR;
  }
  if (c == '"') {
    const size_t end = s.find('"', pos_ + 1);
    if (end == std::string_view::npos) return DXFILEERR_PARSEERROR;
    out->kind = Tok::String;
    out->text = s.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return DXFILE_OK;
  }
  const bool signedNumber = (c == '-' || c == '+') && pos_ + 1 < s.size() && (IsDigit(s[pos_ + 1]) || s[pos_ + 1] == '.');
  const bool dotNumber = c == '.' && pos_ + 1 < s.size() && IsDigit(s[pos_ + 1]);
  if (IsDigit(c) || signedNumber || dotNumber) {
    size_t p = pos_;
    if (s[p] == '-' || s[p] == '+') ++p;
    bool fraction = false;
    while (p < s.size() && IsDigit(s[p])) ++p;
    if (p < s.size() && s[p] == '.') {
      fraction = true;
      ++p;
      while (p < s.size() && IsDigit(s[p])) ++p;
    }
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
      size_t q = p + 1;
      if (q < s.size() && (s[q] == '-' || s[q] == '+')) ++q;
      if (q < s.size() && IsDigit(s[q])) {
        fraction = true;
        p = q;
        while (p < s.size() && IsDigit(s[p])) ++p;
      }
    }
    const char* first = s.data() + pos_ + (s[pos_] == '+' ? 1 : 0);
    const char* last = s.data() + p;
    if (fraction) {
      auto [ptr, ec] = std::from_chars(first, last, out->real);
      if (ec != std::errc() || ptr != last) return DXFILEERR_PARSEERROR;
      out->kind = Tok::Real;
    } else {
      auto [ptr, ec] = std::from_chars(first, last, out->whole);
      if (ec != std::errc() || ptr != last) return DXFILEERR_PARSEERROR;
      out->kind = Tok::Integer;
    }
    pos_ = p;
    return DXFILE_OK;
  }
  if (c == '.') {
    out->kind = Tok::Dot;
    ++pos_;
    return DXFILE_OK;
  }
  if (IsNameStart(static_cast<unsigned char>(c))) {
    const size_t start = pos_;
    while (pos_ < s.size() && IsNamePart(static_cast<unsigned char>(s[pos_]))) {
      // A double-byte character is taken whole: its second byte may look
      // like a bracket or a brace.
      if (IsLeadByte(static_cast<unsigned char>(s[pos_])) && pos_ + 1 < s.size())
        pos_ += 2;
      else
        ++pos_;
    }
    const std::string_view word = s.substr(start, pos_ - start);
    if (EqualsIgnoringCase(word, "template")) {
      out->kind = Tok::Template;
    } else if (EqualsIgnoringCase(word, "array")) {
      out->kind = Tok::Array;
    } else if (PrimitiveWord(word, &out->prim)) {
      out->kind = Tok::Primitive;
    } else {
      out->kind = Tok::Name;
      out->text = word;
    }
    return DXFILE_OK;
  }
  return DXFILEERR_PARSEERROR;
}

HRESULT Tokenizer::NextBinary(Token* out) {
  const size_t size = bytes_.size();
  const uint8_t* base = reinterpret_cast<const uint8_t*>(bytes_.data());
  auto have = [&](uint64_t n) { return uint64_t(size - pos_) >= n; };
  if (pos_ >= size) {
    out->kind = Tok::End;
    return DXFILE_OK;
  }
  if (!have(2)) return DXFILEERR_PARSEERROR;
  const uint16_t token = Le16(base + pos_);
  pos_ += 2;
  switch (token) {
    case kName:
    case kString: {
      if (!have(4)) return DXFILEERR_PARSEERROR;
      const uint32_t count = Le32(base + pos_);
      pos_ += 4;
      if (!have(uint64_t(count) + (token == kString ? 4 : 0))) return DXFILEERR_PARSEERROR;
      out->text = bytes_.substr(pos_, count);
      pos_ += count;
      if (token == kString) {
        const uint32_t terminator = Le32(base + pos_);
        pos_ += 4;
        if (terminator != kComma && terminator != kSemicolon) return DXFILEERR_PARSEERROR;
      }
      out->kind = token == kName ? Tok::Name : Tok::String;
      return DXFILE_OK;
    }
    case kInteger:
      if (!have(4)) return DXFILEERR_PARSEERROR;
      out->kind = Tok::Integer;
      out->whole = Le32(base + pos_);
      pos_ += 4;
      return DXFILE_OK;
    case kGuid:
      if (!have(16)) return DXFILEERR_PARSEERROR;
      out->kind = Tok::Guid;
      out->guid.Data1 = Le32(base + pos_);
      out->guid.Data2 = Le16(base + pos_ + 4);
      out->guid.Data3 = Le16(base + pos_ + 6);
      std::memcpy(out->guid.Data4, base + pos_ + 8, 8);
      pos_ += 16;
      return DXFILE_OK;
    case kIntegerList:
    case kFloatList: {
      if (!have(4)) return DXFILEERR_PARSEERROR;
      out->count = Le32(base + pos_);
      pos_ += 4;
      out->width = token == kIntegerList ? 4 : floatWidth_;
      const uint64_t bytes = uint64_t(out->count) * uint64_t(out->width);
      if (!have(bytes)) return DXFILEERR_PARSEERROR;
      out->items = base + pos_;
      pos_ += size_t(bytes);
      out->kind = token == kIntegerList ? Tok::IntList : Tok::FloatList;
      return DXFILE_OK;
    }
    case kOBrace: out->kind = Tok::OBrace; return DXFILE_OK;
    case kCBrace: out->kind = Tok::CBrace; return DXFILE_OK;
    case kOParen: out->kind = Tok::OParen; return DXFILE_OK;
    case kCParen: out->kind = Tok::CParen; return DXFILE_OK;
    case kOBracket: out->kind = Tok::OBracket; return DXFILE_OK;
    case kCBracket: out->kind = Tok::CBracket; return DXFILE_OK;
    case kOAngle: out->kind = Tok::OAngle; return DXFILE_OK;
    case kCAngle: out->kind = Tok::CAngle; return DXFILE_OK;
    case kDot: out->kind = Tok::Dot; return DXFILE_OK;
    case kComma: out->kind = Tok::Comma; return DXFILE_OK;
    case kSemicolon: out->kind = Tok::Semicolon; return DXFILE_OK;
    case kTemplate: out->kind = Tok::Template; return DXFILE_OK;
    case kArray: out->kind = Tok::Array; return DXFILE_OK;
    default:
      if (token >= kFirstPrimitive && token <= kLastPrimitive) {
        static const Prim kOrder[] = {Prim::Word,  Prim::Dword, Prim::Float,  Prim::Double,  Prim::Char,    Prim::Uchar,
                                      Prim::Sword, Prim::Sdword, Prim::Void, Prim::String, Prim::Unicode, Prim::Cstring};
        out->kind = Tok::Primitive;
        out->prim = kOrder[token - kFirstPrimitive];
        return DXFILE_OK;
      }
      return DXFILEERR_PARSEERROR;
  }
}

uint32_t ListInteger(const Token& list, uint32_t index) { return Le32(list.items + size_t(index) * 4); }

double ListFloat(const Token& list, uint32_t index) {
  const uint8_t* p = list.items + size_t(index) * size_t(list.width);
  if (list.width == 8) {
    const uint64_t bits = uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  const uint32_t bits = Le32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace plat::dxfile
