// One tokenizer for both encodings of .x files: the text form is cut into
// the same tokens the binary form stores, so templates and data objects are
// parsed once for both.
#pragma once
#include <cstdint>
#include <string_view>

#include "win/com.h"
#include "win/types.h"

namespace plat::dxfile {

enum class Tok : uint8_t {
  End,
  Name,
  String,
  Integer,    // one whole number (text, or a binary TOKEN_INTEGER)
  Real,       // one number with a fraction or exponent (text only)
  Guid,
  IntList,    // binary list of 32-bit integers
  FloatList,  // binary list of 32- or 64-bit floats
  OBrace,
  CBrace,
  OParen,
  CParen,
  OBracket,
  CBracket,
  OAngle,
  CAngle,
  Dot,
  Comma,
  Semicolon,
  Template,
  Array,
  Primitive,
};

enum class Prim : uint8_t { Word, Dword, Float, Double, Char, Uchar, Sword, Sdword, String, Unicode, Cstring, Void };

struct Token {
  Tok kind = Tok::End;
  Prim prim = Prim::Void;
  std::string_view text;  // Name, String
  int64_t whole = 0;      // Integer
  double real = 0;        // Real
  GUID guid{};            // Guid
  uint32_t count = 0;     // IntList, FloatList: number of values
  const uint8_t* items = nullptr;
  int width = 4;          // bytes per list value
};

class Tokenizer {
 public:
  // Checks the 16-byte header ("xof 0302txt 0032" and its kin); the result is
  // DXFILE_OK or the header's fault.
  HRESULT Open(std::string_view bytes);

  // The next token; DXFILEERR_PARSEERROR for bytes that are no token.
  HRESULT Next(Token* out);
  HRESULT Peek(Token* out);

  bool binary() const { return binary_; }
  int floatWidth() const { return floatWidth_; }

 private:
  HRESULT NextText(Token* out);
  HRESULT NextBinary(Token* out);

  std::string_view bytes_;
  size_t pos_ = 0;
  bool binary_ = false;
  int floatWidth_ = 4;
};

// Reads value `index` of a list token as an integer or a float.
uint32_t ListInteger(const Token& list, uint32_t index);
double ListFloat(const Token& list, uint32_t index);

}  // namespace plat::dxfile
