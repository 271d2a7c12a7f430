// Shift-JIS (code page 932, Microsoft's variant) to and from Unicode. The
// programs' strings are CP932 bytes; the layer converts only at its edges
// (file names, drawn text, text input, terminal output).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// CP932 lead bytes: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Decodes one character at `*p` (advancing it); bytes that form no character
// decode to U+FFFD. A lead byte at the very end counts as one bad byte.
char32_t DecodeCp932(const char*& p, const char* end);
// Appends the CP932 bytes of `c`; characters CP932 lacks become '?'.
void EncodeCp932(char32_t c, std::string& out);
// Whether CP932 has the character (so encoding it is lossless).
bool HasCp932(char32_t c);

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
std::u16string Cp932ToUtf16(std::string_view cp932);
std::string Utf16ToCp932(std::u16string_view utf16);

// UTF-8 decoding used by the converters; malformed bytes give U+FFFD one byte at a time.
char32_t DecodeUtf8(const char*& p, const char* end);
void EncodeUtf8(char32_t c, std::string& out);

}  // namespace plat
