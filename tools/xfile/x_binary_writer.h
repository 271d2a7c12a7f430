// Writes the binary encoding of .x files token by token: the template block
// of the layer and the binary test models are made with it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xfile {

enum Token : uint16_t {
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
  kWord = 40,
  kDword = 41,
  kFloat = 42,
  kDouble = 43,
  kChar = 44,
  kUchar = 45,
  kSword = 46,
  kSdword = 47,
  kVoid = 48,
  kLpstr = 49,
  kUnicode = 50,
  kCstring = 51,
  kArray = 52,
};

struct GuidBytes {
  uint32_t data1 = 0;
  uint16_t data2 = 0, data3 = 0;
  uint8_t data4[8] = {};
};

class BinaryWriter {
 public:
  // floatBits 32 or 64: the width of the values of float lists.
  explicit BinaryWriter(int floatBits = 32) : floatBits_(floatBits) {
    Raw(floatBits == 64 ? "xof 0302bin 0064" : "xof 0302bin 0032");
  }

  void Tok(uint16_t token) { U16(token); }
  void Name(const std::string& name) {
    U16(kName);
    U32(uint32_t(name.size()));
    Raw(name);
  }
  void String(const std::string& text, uint16_t terminator = kSemicolon) {
    U16(kString);
    U32(uint32_t(text.size()));
    Raw(text);
    U32(terminator);
  }
  void Integer(uint32_t value) {
    U16(kInteger);
    U32(value);
  }
  void Guid(const GuidBytes& g) {
    U16(kGuid);
    U32(g.data1);
    U16(g.data2);
    U16(g.data3);
    for (uint8_t b : g.data4) out_.push_back(b);
  }
  void Integers(const std::vector<uint32_t>& values) {
    U16(kIntegerList);
    U32(uint32_t(values.size()));
    for (uint32_t v : values) U32(v);
  }
  void Floats(const std::vector<double>& values) {
    U16(kFloatList);
    U32(uint32_t(values.size()));
    for (double v : values) {
      if (floatBits_ == 64) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        U32(uint32_t(bits));
        U32(uint32_t(bits >> 32));
      } else {
        const float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
      }
    }
  }
  // "Template [name] {" of a data object.
  void Open(const std::string& templateName, const std::string& objectName = {}) {
    Name(templateName);
    if (!objectName.empty()) Name(objectName);
    Tok(kOBrace);
  }
  void Close() { Tok(kCBrace); }
  // A reference "{ name }" among an object's children.
  void Reference(const std::string& name) {
    Tok(kOBrace);
    Name(name);
    Tok(kCBrace);
  }

  void Raw(const std::string& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void U16(uint16_t v) {
    out_.push_back(uint8_t(v));
    out_.push_back(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }

  const std::vector<uint8_t>& bytes() const { return out_; }
  std::string str() const { return std::string(out_.begin(), out_.end()); }

 private:
  int floatBits_;
  std::vector<uint8_t> out_;
};

}  // namespace xfile
