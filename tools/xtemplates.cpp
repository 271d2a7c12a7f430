// Turns the text declaration of the standard .x templates into the binary
// block programs register (D3DRM_XTEMPLATES of rmxftmpl.h), written as a C++
// source file:  wg_xtemplates <templates.x> <out.cpp>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/xfile/x_binary_writer.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "wg_xtemplates: " << why << "\n";
  std::exit(1);
}

struct Lexer {
  std::string text;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size()) {
      const char c = text[pos];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos;
      } else if (c == '#' || (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/')) {
        while (pos < text.size() && text[pos] != '\n') ++pos;
      } else {
        break;
      }
    }
  }
  // A word, a number, a "<guid>" or one punctuation character; empty at the end.
  std::string Next() {
    SkipBlanks();
    if (pos >= text.size()) return {};
    const char c = text[pos];
    if (c == '<') {
      const size_t end = text.find('>', pos);
      if (end == std::string::npos) Fail("unclosed <guid>");
      std::string g = text.substr(pos, end + 1 - pos);
      pos = end + 1;
      return g;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      const size_t start = pos;
      while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
      return text.substr(start, pos - start);
    }
    ++pos;
    return std::string(1, c);
  }
  std::string Expect(const std::string& what) {
    std::string t = Next();
    if (t != what) Fail("expected '" + what + "', found '" + t + "'");
    return t;
  }
};

xfile::GuidBytes ParseGuid(const std::string& token) {
  std::string hex;
  for (char c : token)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
  if (hex.size() != 32 || token.front() != '<') Fail("bad guid " + token);
  auto field = [&](size_t at, size_t digits) { return uint32_t(std::stoul(hex.substr(at, digits), nullptr, 16)); };
  xfile::GuidBytes g;
  g.data1 = field(0, 8);
  g.data2 = uint16_t(field(8, 4));
  g.data3 = uint16_t(field(12, 4));
  for (int i = 0; i < 8; ++i) g.data4[i] = uint8_t(field(16 + 2 * i, 2));
  return g;
}

const std::map<std::string, uint16_t>& Primitives() {
  static const std::map<std::string, uint16_t> types = {
      {"WORD", xfile::kWord},     {"DWORD", xfile::kDword},   {"FLOAT", xfile::kFloat},
      {"DOUBLE", xfile::kDouble}, {"CHAR", xfile::kChar},     {"UCHAR", xfile::kUchar},
      {"BYTE", xfile::kUchar},    {"SWORD", xfile::kSword},   {"SDWORD", xfile::kSdword},
      {"STRING", xfile::kLpstr},  {"UNICODE", xfile::kUnicode}, {"CSTRING", xfile::kCstring},
  };
  return types;
}

void WriteType(xfile::BinaryWriter& out, const std::string& type) {
  auto found = Primitives().find(type);
  if (found != Primitives().end())
    out.Tok(found->second);
  else
    out.Name(type);
}

void WriteTemplate(Lexer& in, xfile::BinaryWriter& out) {
  const std::string name = in.Next();
  out.Tok(xfile::kTemplate);
  out.Name(name);
  in.Expect("{");
  out.Tok(xfile::kOBrace);
  out.Guid(ParseGuid(in.Next()));
  for (;;) {
    std::string t = in.Next();
    if (t.empty()) Fail("template " + name + " not closed");
    if (t == "}") break;
    if (t == "[") {
      out.Tok(xfile::kOBracket);
      for (;;) {
        std::string r = in.Next();
        if (r == "]") break;
        if (r == ".") {
          out.Tok(xfile::kDot);
        } else if (r == ",") {
          continue;
        } else if (r.front() == '<') {
          out.Guid(ParseGuid(r));
        } else {
          out.Name(r);
        }
      }
      out.Tok(xfile::kCBracket);
      continue;
    }
    if (t == "array") {
      out.Tok(xfile::kArray);
      WriteType(out, in.Next());
      out.Name(in.Next());
      std::string d = in.Next();
      while (d == "[") {
        out.Tok(xfile::kOBracket);
        const std::string size = in.Next();
        if (std::isdigit(static_cast<unsigned char>(size.front())))
          out.Integer(uint32_t(std::stoul(size)));
        else
          out.Name(size);
        in.Expect("]");
        out.Tok(xfile::kCBracket);
        d = in.Next();
      }
      if (d != ";") Fail("array member of " + name + " not ended by ';'");
      out.Tok(xfile::kSemicolon);
      continue;
    }
    WriteType(out, t);
    std::string n = in.Next();
    if (n != ";") {
      out.Name(n);
      in.Expect(";");
    }
    out.Tok(xfile::kSemicolon);
  }
  out.Tok(xfile::kCBrace);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: wg_xtemplates <templates.x> <out.cpp>");
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) Fail(std::string("cannot read ") + argv[1]);
  std::stringstream all;
  all << file.rdbuf();
  Lexer in{all.str()};
  if (in.text.compare(0, 16, "xof 0302txt 0064") != 0) Fail("not a text .x file");
  in.pos = 16;

  xfile::BinaryWriter out(64);
  for (std::string t = in.Next(); !t.empty(); t = in.Next()) {
    if (t != "template") Fail("only templates belong in the block, found '" + t + "'");
    WriteTemplate(in, out);
  }

  std::ostringstream src;
  src << "// Written by wg_xtemplates from platform/dxfile/standard_templates.x.\n"
      << "#include \"rmxftmpl.h\"\n\n"
      << "extern const unsigned char D3DRM_XTEMPLATES[] = {";
  const auto& bytes = out.bytes();
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) src << "\n   ";
    src << ' ' << unsigned(bytes[i]) << ',';
  }
  src << "\n};\nextern const DWORD D3DRM_XTEMPLATE_BYTES = " << bytes.size() << ";\n";

  const std::string text = src.str();
  // Leave an unchanged file alone so the layer is not rebuilt for nothing.
  std::ifstream old(argv[2], std::ios::binary);
  std::stringstream previous;
  if (old) previous << old.rdbuf();
  if (previous.str() == text) return 0;
  std::ofstream dst(argv[2], std::ios::binary);
  dst << text;
  return dst ? 0 : 1;
}
