// D3DXAssembleShader for vertex shader 1.0/1.1, the D3DX buffer, and the
// disassembly of the tokens back to text.
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/d3d8/vertex_shader.h"
#include "platform/d3dx8/shader_text.h"
#include "win/d3dx8core.h"

const IID IID_ID3DXBuffer = {0x932E6A7E, 0xC68E, 0x45DD, {0xA7, 0xBF, 0x53, 0xD1, 0x9C, 0x86, 0xDB, 0x1F}};

namespace plat::d3dx8 {
namespace {

class Buffer final : public com::ComObject<ID3DXBuffer> {
 public:
  explicit Buffer(size_t size) : bytes_(size) {}
  HRESULT QueryInterface(REFIID iid, void** out) override { return AnswerQuery(iid, out, {&IID_ID3DXBuffer}); }
  LPVOID GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return DWORD(bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

LPD3DXBUFFER MakeBuffer(const void* data, size_t size) {
  auto* b = new Buffer(size);
  if (size) std::memcpy(b->GetBufferPointer(), data, size);
  return b;
}

struct OpcodeName {
  DWORD opcode;
  const char* name;
};
const OpcodeName kOpcodes[] = {
    {D3DSIO_NOP, "nop"},   {D3DSIO_MOV, "mov"},   {D3DSIO_ADD, "add"},   {D3DSIO_SUB, "sub"},
    {D3DSIO_MAD, "mad"},   {D3DSIO_MUL, "mul"},   {D3DSIO_RCP, "rcp"},   {D3DSIO_RSQ, "rsq"},
    {D3DSIO_DP3, "dp3"},   {D3DSIO_DP4, "dp4"},   {D3DSIO_MIN, "min"},   {D3DSIO_MAX, "max"},
    {D3DSIO_SLT, "slt"},   {D3DSIO_SGE, "sge"},   {D3DSIO_EXP, "exp"},   {D3DSIO_LOG, "log"},
    {D3DSIO_LIT, "lit"},   {D3DSIO_DST, "dst"},   {D3DSIO_FRC, "frc"},   {D3DSIO_M4x4, "m4x4"},
    {D3DSIO_M4x3, "m4x3"}, {D3DSIO_M3x4, "m3x4"}, {D3DSIO_M3x3, "m3x3"}, {D3DSIO_M3x2, "m3x2"},
    {D3DSIO_EXPP, "expp"}, {D3DSIO_LOGP, "logp"}, {D3DSIO_DEF, "def"},
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

int ComponentIndex(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
  }
}

bool ParseUnsigned(const std::string& s, unsigned* out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

struct Register {
  DWORD type = 0;
  unsigned index = 0;
  bool relative = false;
};

// "r3", "v0", "c12", "c[a0.x + 9]", "a0", "oPos", "oD0", "oT1".
bool ParseRegister(const std::string& text, Register* r, std::string* why) {
  const std::string s = Lower(text);
  if (s.size() >= 3 && s[0] == 'c' && s[1] == '[' && s.back() == ']') {
    std::string inside;
    for (char c : s.substr(2, s.size() - 3))
      if (!std::isspace(static_cast<unsigned char>(c))) inside += c;
    r->type = D3DSPR_CONST;
    unsigned offset = 0;
    size_t plus = inside.find('+');
    std::vector<std::string> parts;
    if (plus == std::string::npos) {
      parts.push_back(inside);
    } else {
      parts.push_back(inside.substr(0, plus));
      parts.push_back(inside.substr(plus + 1));
    }
    for (const std::string& part : parts) {
      if (part == "a0.x" || part == "a0") {
        if (r->relative) return *why = "a0 twice in a constant index", false;
        r->relative = true;
      } else if (ParseUnsigned(part, &offset)) {
        r->index += offset;
      } else {
        return *why = "bad constant index '" + text + "'", false;
      }
    }
    if (!r->relative && r->index >= unsigned(D3DVS_MAXCONSTANTS)) return *why = "constant out of range", false;
    return true;
  }
  struct Named {
    const char* prefix;
    DWORD type;
    unsigned limit;  // 0: no number follows
    unsigned fixed;
  };
  static const Named kNamed[] = {
      {"opos", D3DSPR_RASTOUT, 0, D3DSRO_POSITION}, {"ofog", D3DSPR_RASTOUT, 0, D3DSRO_FOG},
      {"opts", D3DSPR_RASTOUT, 0, D3DSRO_POINT_SIZE}, {"od", D3DSPR_ATTROUT, 2, 0},
      {"ot", D3DSPR_TEXCRDOUT, 8, 0},                {"a", D3DSPR_ADDR, 1, 0},
      {"r", D3DSPR_TEMP, D3DVS_MAXTEMPS, 0},         {"v", D3DSPR_INPUT, D3DVS_MAXINPUTS, 0},
      {"c", D3DSPR_CONST, D3DVS_MAXCONSTANTS, 0},
  };
  for (const Named& n : kNamed) {
    const size_t len = std::strlen(n.prefix);
    if (s.compare(0, len, n.prefix) != 0) continue;
    const std::string rest = s.substr(len);
    r->type = n.type;
    if (n.limit == 0) {
      if (!rest.empty()) continue;
      r->index = n.fixed;
      return true;
    }
    if (!ParseUnsigned(rest, &r->index)) continue;
    if (r->index >= n.limit) return *why = "register out of range '" + text + "'", false;
    return true;
  }
  return *why = "unknown register '" + text + "'", false;
}

// Splits "reg.suffix" at the last '.' that is outside brackets.
void SplitSuffix(const std::string& operand, std::string* reg, std::string* suffix) {
  const size_t close = operand.rfind(']');
  const size_t dot = operand.rfind('.');
  if (dot != std::string::npos && (close == std::string::npos || dot > close)) {
    *reg = Trim(operand.substr(0, dot));
    *suffix = Trim(operand.substr(dot + 1));
  } else {
    *reg = Trim(operand);
    suffix->clear();
  }
}

bool Destination(const std::string& operand, DWORD* token, std::string* why) {
  std::string reg, suffix;
  SplitSuffix(operand, &reg, &suffix);
  Register r;
  if (!ParseRegister(reg, &r, why)) return false;
  if (r.relative) return *why = "a destination cannot be addressed through a0", false;
  if (r.type == D3DSPR_CONST || r.type == D3DSPR_INPUT) return *why = "register cannot be written '" + reg + "'", false;
  DWORD mask = 0xF;
  if (!suffix.empty()) {
    mask = 0;
    int last = -1;
    for (char c : suffix) {
      const int i = ComponentIndex(c);
      if (i <= last) return *why = "bad write mask '." + suffix + "'", false;
      mask |= 1u << i;
      last = i;
    }
  }
  if (r.type == D3DSPR_ADDR && mask != 1) return *why = "a0 is written as a0.x", false;
  *token = 0x80000000u | (r.type << D3DSP_REGTYPE_SHIFT) | (mask << 16) | r.index;
  return true;
}

bool Source(const std::string& text, DWORD* token, std::string* why) {
  std::string operand = Trim(text);
  bool negate = false;
  if (!operand.empty() && operand[0] == '-') {
    negate = true;
    operand = Trim(operand.substr(1));
  }
  std::string reg, suffix;
  SplitSuffix(operand, &reg, &suffix);
  Register r;
  if (!ParseRegister(reg, &r, why)) return false;
  if (r.type != D3DSPR_TEMP && r.type != D3DSPR_INPUT && r.type != D3DSPR_CONST)
    return *why = "register cannot be read '" + reg + "'", false;
  DWORD swizzle = 0xE4;  // x y z w
  if (!suffix.empty()) {
    if (suffix.size() > 4) return *why = "bad swizzle '." + suffix + "'", false;
    swizzle = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int c = ComponentIndex(suffix[i < suffix.size() ? i : suffix.size() - 1]);
      if (c < 0) return *why = "bad swizzle '." + suffix + "'", false;
      swizzle |= DWORD(c) << (2 * i);
    }
  }
  *token = 0x80000000u | (r.type << D3DSP_REGTYPE_SHIFT) | (swizzle << D3DVS_SWIZZLE_SHIFT) |
           (negate ? D3DSPSM_NEG : D3DSPSM_NONE) | (r.relative ? D3DVS_ADDRMODE_RELATIVE : 0) | r.index;
  return true;
}

// Operands separated by commas outside brackets.
std::vector<std::string> Operands(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  for (char c : text) {
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!Trim(current).empty() || !out.empty()) out.push_back(Trim(current));
  return out;
}

std::string StripComment(const std::string& line) {
  size_t cut = line.find(';');
  const size_t slashes = line.find("//");
  if (slashes != std::string::npos && (cut == std::string::npos || slashes < cut)) cut = slashes;
  return cut == std::string::npos ? line : line.substr(0, cut);
}

std::string RegisterText(DWORD token, bool source) {
  const DWORD type = (token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT;
  const unsigned index = token & D3DSP_REGNUM_MASK;
  switch (type) {
    case D3DSPR_TEMP: return "r" + std::to_string(index);
    case D3DSPR_INPUT: return "v" + std::to_string(index);
    case D3DSPR_CONST:
      if (source && (token & D3DVS_ADDRESSMODE_MASK))
        return index ? "c[a0.x + " + std::to_string(index) + "]" : "c[a0.x]";
      return "c" + std::to_string(index);
    case D3DSPR_ADDR: return "a" + std::to_string(index);
    case D3DSPR_RASTOUT: return index == D3DSRO_POSITION ? "oPos" : index == D3DSRO_FOG ? "oFog" : "oPts";
    case D3DSPR_ATTROUT: return "oD" + std::to_string(index);
    case D3DSPR_TEXCRDOUT: return "oT" + std::to_string(index);
    default: return "?";
  }
}

}  // namespace

const char* ShaderOpcodeName(DWORD opcode) {
  for (const OpcodeName& o : kOpcodes)
    if (o.opcode == opcode) return o.name;
  return nullptr;
}

std::string DisassembleVertexShader(const DWORD* tokens, size_t count) {
  d3d8::VertexShaderProgram program;
  std::string error;
  if (!d3d8::DecodeVertexShader(tokens, count, &program, &error)) return {};
  std::ostringstream out;
  out << "vs." << D3DSHADER_VERSION_MAJOR(tokens[0]) << "." << D3DSHADER_VERSION_MINOR(tokens[0]) << "\n";
  size_t i = 1;
  static const char kComponents[] = "xyzw";
  while (i < count && tokens[i] != D3DVS_END()) {
    const DWORD opcode = tokens[i] & D3DSI_OPCODE_MASK;
    if (opcode == D3DSIO_COMMENT) {
      i += 1 + ((tokens[i] & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
      continue;
    }
    ++i;
    out << ShaderOpcodeName(opcode);
    if (opcode == D3DSIO_DEF) {
      out << " " << RegisterText(tokens[i], false);
      for (int k = 0; k < 4; ++k) {
        float f;
        std::memcpy(&f, &tokens[i + 1 + k], 4);
        out << ", " << f;
      }
      out << "\n";
      i += 5;
      continue;
    }
    const int sources = d3d8::ShaderSourceCount(opcode);
    if (opcode != D3DSIO_NOP) {
      const DWORD d = tokens[i++];
      out << " " << RegisterText(d, false);
      const DWORD mask = (d & D3DSP_WRITEMASK_ALL) >> 16;
      if (mask != 0xF) {
        out << ".";
        for (int k = 0; k < 4; ++k)
          if (mask & (1u << k)) out << kComponents[k];
      }
      for (int s = 0; s < sources; ++s) {
        const DWORD t = tokens[i++];
        out << ", " << ((t & D3DSP_SRCMOD_MASK) == D3DSPSM_NEG ? "-" : "") << RegisterText(t, true);
        const DWORD swizzle = (t & D3DVS_SWIZZLE_MASK) >> D3DVS_SWIZZLE_SHIFT;
        if (swizzle != 0xE4) {
          int c[4];
          for (int k = 0; k < 4; ++k) c[k] = int((swizzle >> (2 * k)) & 3);
          // The shortest text that spells the swizzle: trailing repeats drop.
          int length = 4;
          while (length > 1 && c[length - 1] == c[length - 2]) --length;
          out << ".";
          for (int k = 0; k < length; ++k) out << kComponents[c[k]];
        }
      }
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace plat::d3dx8

HRESULT WINAPI D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* out) {
  if (!out) return E_INVALIDARG;
  *out = new plat::d3dx8::Buffer(size);
  return S_OK;
}

HRESULT WINAPI D3DXAssembleShader(LPCVOID source, UINT length, DWORD, LPD3DXBUFFER* constants, LPD3DXBUFFER* code,
                                  LPD3DXBUFFER* errors) {
  using namespace plat::d3dx8;
  if (constants) *constants = nullptr;
  if (code) *code = nullptr;
  if (errors) *errors = nullptr;
  if (!source) return E_INVALIDARG;
  const std::string text(static_cast<const char*>(source), length);
  std::vector<DWORD> tokens, definitions;
  std::ostringstream messages;
  int faults = 0;
  bool haveVersion = false;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string statement = Trim(StripComment(line));
    if (statement.empty()) continue;
    auto fault = [&](const std::string& why) {
      messages << "line " << number << ": " << why << "\n";
      ++faults;
    };
    size_t space = 0;
    while (space < statement.size() && !std::isspace(static_cast<unsigned char>(statement[space]))) ++space;
    const std::string mnemonic = Lower(statement.substr(0, space));
    const std::string rest = Trim(statement.substr(space));
    if (!haveVersion) {
      if (mnemonic == "vs.1.1" || mnemonic == "vs.1.0") {
        tokens.push_back(mnemonic == "vs.1.1" ? D3DVS_VERSION(1, 1) : D3DVS_VERSION(1, 0));
        haveVersion = true;
        if (!rest.empty()) fault("text after the version");
      } else {
        fault("the program must start with vs.1.0 or vs.1.1, not '" + mnemonic + "'");
        haveVersion = true;
        tokens.push_back(D3DVS_VERSION(1, 1));
      }
      continue;
    }
    DWORD opcode = 0;
    bool known = false;
    for (const OpcodeName& o : kOpcodes)
      if (mnemonic == o.name) opcode = o.opcode, known = true;
    if (!known) {
      fault("unknown instruction '" + mnemonic + "'");
      continue;
    }
    const std::vector<std::string> operands = Operands(rest);
    std::string why;
    if (opcode == D3DSIO_DEF) {
      Register r;
      if (operands.size() != 5) {
        fault("def takes a constant and four numbers");
        continue;
      }
      if (!ParseRegister(operands[0], &r, &why) || r.type != D3DSPR_CONST || r.relative) {
        fault(why.empty() ? "def names a constant" : why);
        continue;
      }
      DWORD values[4];
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        float f = 0;
        const std::string& s = operands[1 + k];
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
        if (ec != std::errc() || p != s.data() + s.size()) ok = false;
        std::memcpy(&values[k], &f, 4);
      }
      if (!ok) {
        fault("def takes four numbers");
        continue;
      }
      tokens.push_back(D3DSIO_DEF);
      tokens.push_back(0x80000000u | (D3DSPR_CONST << D3DSP_REGTYPE_SHIFT) | D3DSP_WRITEMASK_ALL | r.index);
      tokens.insert(tokens.end(), values, values + 4);
      definitions.push_back(D3DVSD_CONST(r.index, 1));
      definitions.insert(definitions.end(), values, values + 4);
      continue;
    }
    const int sources = plat::d3d8::ShaderSourceCount(opcode);
    const size_t expected = opcode == D3DSIO_NOP ? 0 : size_t(1 + sources);
    if (operands.size() != expected) {
      fault(mnemonic + " takes " + std::to_string(expected) + " operands, not " + std::to_string(operands.size()));
      continue;
    }
    std::vector<DWORD> ins{opcode};
    bool ok = true;
    for (size_t k = 0; k < operands.size() && ok; ++k) {
      DWORD t = 0;
      ok = k == 0 ? Destination(operands[k], &t, &why) : Source(operands[k], &t, &why);
      ins.push_back(t);
    }
    if (!ok) {
      fault(why);
      continue;
    }
    // The same checks the device makes when the shader is created.
    std::vector<DWORD> probe{tokens[0]};
    probe.insert(probe.end(), ins.begin(), ins.end());
    probe.push_back(D3DVS_END());
    plat::d3d8::VertexShaderProgram program;
    if (!plat::d3d8::DecodeVertexShader(probe.data(), probe.size(), &program, &why)) {
      fault(why);
      continue;
    }
    tokens.insert(tokens.end(), ins.begin(), ins.end());
  }
  if (!haveVersion) {
    messages << "line 1: the program is empty\n";
    ++faults;
  }
  if (faults) {
    if (errors) {
      const std::string m = messages.str();
      *errors = MakeBuffer(m.c_str(), m.size() + 1);
    }
    return D3DXERR_INVALIDDATA;
  }
  tokens.push_back(D3DVS_END());
  if (code) *code = MakeBuffer(tokens.data(), tokens.size() * sizeof(DWORD));
  if (constants) *constants = MakeBuffer(definitions.data(), definitions.size() * sizeof(DWORD));
  return S_OK;
}
