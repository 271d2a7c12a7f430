#include "platform/d3d8/vertex_shader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace plat::d3d8 {

namespace {

constexpr uint32_t kParamBit = 0x80000000u;

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

uint8_t RegType(DWORD token) { return uint8_t((token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT); }

bool DecodeDest(DWORD token, ShaderDest* d, std::string* error) {
  if (!(token & kParamBit)) return Fail(error, "destination token expected");
  d->type = RegType(token);
  d->index = uint16_t(token & D3DSP_REGNUM_MASK);
  d->mask = uint8_t((token & D3DSP_WRITEMASK_ALL) >> 16);
  if (d->mask == 0) return Fail(error, "empty write mask");
  switch (d->type) {
    case D3DSPR_TEMP:
      if (d->index >= kShaderTemps) return Fail(error, "temporary register out of range");
      return true;
    case D3DSPR_ADDR:
      if (d->index != 0 || d->mask != 1) return Fail(error, "only a0.x can be written");
      return true;
    case D3DSPR_RASTOUT:
      if (d->index > D3DSRO_POINT_SIZE) return Fail(error, "rasteriser output out of range");
      return true;
    case D3DSPR_ATTROUT:
      if (d->index > 1) return Fail(error, "colour output out of range");
      return true;
    case D3DSPR_TEXCRDOUT:
      if (d->index >= kShaderTexCoords) return Fail(error, "texture coordinate output out of range");
      return true;
    default:
      return Fail(error, "register cannot be written");
  }
}

bool DecodeSource(DWORD token, ShaderSource* s, std::string* error) {
  if (!(token & kParamBit)) return Fail(error, "source token expected");
  s->type = RegType(token);
  s->index = uint16_t(token & D3DSP_REGNUM_MASK);
  s->relative = (token & D3DVS_ADDRESSMODE_MASK) == D3DVS_ADDRMODE_RELATIVE;
  const DWORD modifier = token & D3DSP_SRCMOD_MASK;
  if (modifier != D3DSPSM_NONE && modifier != D3DSPSM_NEG) return Fail(error, "source modifier not in vs.1.1");
  s->negate = modifier == D3DSPSM_NEG;
  const DWORD swizzle = (token & D3DVS_SWIZZLE_MASK) >> D3DVS_SWIZZLE_SHIFT;
  for (int i = 0; i < 4; ++i) s->swizzle[i] = uint8_t((swizzle >> (2 * i)) & 3);
  if (s->relative && s->type != D3DSPR_CONST) return Fail(error, "only constants are addressed through a0");
  switch (s->type) {
    case D3DSPR_TEMP:
      if (s->index >= kShaderTemps) return Fail(error, "temporary register out of range");
      return true;
    case D3DSPR_INPUT:
      if (s->index >= kShaderInputs) return Fail(error, "input register out of range");
      return true;
    case D3DSPR_CONST:
      if (!s->relative && s->index >= kShaderConstants) return Fail(error, "constant register out of range");
      return true;
    default:
      return Fail(error, "register cannot be read");
  }
}

float Swizzled(const Vec4& r, const ShaderSource& s, int component) {
  const float v = r.v[s.swizzle[component]];
  return s.negate ? -v : v;
}

}  // namespace

int ShaderSourceCount(DWORD opcode) {
  switch (opcode) {
    case D3DSIO_NOP: return 0;
    case D3DSIO_MOV:
    case D3DSIO_RCP:
    case D3DSIO_RSQ:
    case D3DSIO_EXP:
    case D3DSIO_LOG:
    case D3DSIO_LIT:
    case D3DSIO_FRC:
    case D3DSIO_EXPP:
    case D3DSIO_LOGP: return 1;
    case D3DSIO_ADD:
    case D3DSIO_SUB:
    case D3DSIO_MUL:
    case D3DSIO_DP3:
    case D3DSIO_DP4:
    case D3DSIO_MIN:
    case D3DSIO_MAX:
    case D3DSIO_SLT:
    case D3DSIO_SGE:
    case D3DSIO_DST:
    case D3DSIO_M4x4:
    case D3DSIO_M4x3:
    case D3DSIO_M3x4:
    case D3DSIO_M3x3:
    case D3DSIO_M3x2: return 2;
    case D3DSIO_MAD: return 3;
    default: return -1;
  }
}

size_t VertexShaderLength(const DWORD* tokens, size_t limit) {
  if (!tokens || limit == 0) return 0;
  size_t i = 1;  // the version
  while (i < limit) {
    const DWORD t = tokens[i];
    if (t == D3DVS_END()) return i + 1;
    if ((t & D3DSI_OPCODE_MASK) == D3DSIO_COMMENT) {
      i += 1 + ((t & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
      continue;
    }
    ++i;
  }
  return 0;
}

bool DecodeVertexShader(const DWORD* tokens, size_t count, VertexShaderProgram* out, std::string* error) {
  *out = VertexShaderProgram{};
  if (!tokens || count == 0) return Fail(error, "no tokens");
  out->version = tokens[0];
  if (tokens[0] != D3DVS_VERSION(1, 0) && tokens[0] != D3DVS_VERSION(1, 1))
    return Fail(error, "not a vertex shader 1.0 or 1.1");
  size_t i = 1;
  for (;;) {
    if (i >= count) return Fail(error, "no end token");
    const DWORD t = tokens[i++];
    if (t == D3DVS_END()) return true;
    const DWORD opcode = t & D3DSI_OPCODE_MASK;
    if (opcode == D3DSIO_COMMENT) {
      const size_t words = (t & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
      if (words > count - i) return Fail(error, "comment past the end");
      i += words;
      continue;
    }
    if (t & kParamBit) return Fail(error, "instruction token expected");
    if (opcode == D3DSIO_DEF) {
      if (count - i < 5) return Fail(error, "def past the end");
      const DWORD p = tokens[i];
      if (!(p & kParamBit) || RegType(p) != D3DSPR_CONST || (p & D3DSP_REGNUM_MASK) >= kShaderConstants)
        return Fail(error, "def names a constant c0-c95");
      Vec4 value;
      std::memcpy(value.v, tokens + i + 1, 16);
      out->definitions.emplace_back(int(tokens[i] & D3DSP_REGNUM_MASK), value);
      i += 5;
      continue;
    }
    const int sources = ShaderSourceCount(opcode);
    if (sources < 0) return Fail(error, "instruction not in vs.1.1");
    ShaderInstruction ins;
    ins.opcode = uint16_t(opcode);
    ins.sources = sources;
    if (opcode != D3DSIO_NOP) {
      if (count - i < size_t(1 + sources)) return Fail(error, "instruction past the end");
      if (!DecodeDest(tokens[i++], &ins.dest, error)) return false;
      for (int s = 0; s < sources; ++s)
        if (!DecodeSource(tokens[i++], &ins.src[s], error)) return false;
      if (ins.dest.type == D3DSPR_ADDR && opcode != D3DSIO_MOV) return Fail(error, "a0 is written by mov only");
      const bool matrix = opcode >= D3DSIO_M4x4 && opcode <= D3DSIO_M3x2;
      if (matrix && ins.src[1].type != D3DSPR_CONST) return Fail(error, "matrix rows come from constants");
      if (matrix && ins.dest.type == D3DSPR_TEMP &&
          (ins.src[0].type == D3DSPR_TEMP && ins.src[0].index == ins.dest.index))
        return Fail(error, "matrix result overwrites its source");
    }
    out->code.push_back(ins);
  }
}

int AddressRegisterValue(float value) {
  const float f = std::floor(value);
  if (!(f >= -1e9f && f <= 1e9f)) return std::numeric_limits<int>::min();
  return int(f);
}

void RunVertexShader(const VertexShaderProgram& program, const Vec4* inputs, const Vec4* constants,
                     VertexShaderOutput* out) {
  Vec4 temps[kShaderTemps];
  int a0 = 0;
  *out = VertexShaderOutput{};
  out->position.v[3] = 1;
  for (int i = 0; i < 4; ++i) out->diffuse.v[i] = out->specular.v[i] = 1;
  for (Vec4& t : out->texCoord) t.v[3] = 1;
  Vec4 rastout[3];
  rastout[D3DSRO_POSITION].v[3] = 1;
  bool rastWritten[3] = {false, false, false};

  auto read = [&](const ShaderSource& s, int offset) -> Vec4 {
    Vec4 r;
    const Vec4* reg = nullptr;
    Vec4 zero;
    switch (s.type) {
      case D3DSPR_TEMP: reg = &temps[s.index]; break;
      case D3DSPR_INPUT: reg = &inputs[s.index]; break;
      case D3DSPR_CONST: {
        const long index = long(s.index) + offset + (s.relative ? long(a0) : 0);
        reg = (index >= 0 && index < kShaderConstants) ? &constants[index] : &zero;
        break;
      }
      default: reg = &zero; break;
    }
    for (int c = 0; c < 4; ++c) r.v[c] = Swizzled(*reg, s, c);
    return r;
  };
  auto dp3 = [](const Vec4& a, const Vec4& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; };
  auto dp4 = [](const Vec4& a, const Vec4& b) {
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3];
  };
  auto all = [](float f) {
    Vec4 r;
    for (float& x : r.v) x = f;
    return r;
  };

  for (const ShaderInstruction& ins : program.code) {
    if (ins.opcode == D3DSIO_NOP) continue;
    const Vec4 a = ins.sources > 0 ? read(ins.src[0], 0) : Vec4{};
    const Vec4 b = ins.sources > 1 ? read(ins.src[1], 0) : Vec4{};
    const Vec4 c = ins.sources > 2 ? read(ins.src[2], 0) : Vec4{};
    Vec4 r;
    uint8_t computed = 0xF;  // the components the instruction produces
    switch (ins.opcode) {
      case D3DSIO_MOV: r = a; break;
      case D3DSIO_ADD: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + b.v[i]; break;
      case D3DSIO_SUB: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] - b.v[i]; break;
      case D3DSIO_MUL: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] * b.v[i]; break;
      case D3DSIO_MAD: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] * b.v[i] + c.v[i]; break;
      case D3DSIO_MIN: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i]; break;
      case D3DSIO_MAX: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] >= b.v[i] ? a.v[i] : b.v[i]; break;
      case D3DSIO_SLT: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] < b.v[i] ? 1.0f : 0.0f; break;
      case D3DSIO_SGE: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] >= b.v[i] ? 1.0f : 0.0f; break;
      case D3DSIO_DP3: r = all(dp3(a, b)); break;
      case D3DSIO_DP4: r = all(dp4(a, b)); break;
      case D3DSIO_RCP: {
        const float w = a.v[3];
        r = all(w == 1.0f ? 1.0f : (w == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / w));
        break;
      }
      case D3DSIO_RSQ: {
        const float w = std::fabs(a.v[3]);
        r = all(w == 1.0f ? 1.0f : (w == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / std::sqrt(w)));
        break;
      }
      case D3DSIO_EXP: r = all(std::exp2(a.v[3])); break;
      case D3DSIO_EXPP: {
        const float w = a.v[3], f = std::floor(w);
        r.v[0] = std::exp2(f);
        r.v[1] = w - f;
        r.v[2] = std::exp2(w);
        r.v[3] = 1.0f;
        break;
      }
      case D3DSIO_LOG:
      case D3DSIO_LOGP: {
        const float w = std::fabs(a.v[3]);
        if (w == 0.0f) {
          r = all(-std::numeric_limits<float>::infinity());
          if (ins.opcode == D3DSIO_LOGP) r.v[1] = 1.0f, r.v[3] = 1.0f;
        } else if (ins.opcode == D3DSIO_LOG) {
          r = all(std::log2(w));
        } else {
          int exponent = 0;
          const float mantissa = std::frexp(w, &exponent);  // w = mantissa * 2^exponent, mantissa in [0.5, 1)
          r.v[0] = float(exponent - 1);
          r.v[1] = mantissa * 2.0f;
          r.v[2] = std::log2(w);
          r.v[3] = 1.0f;
        }
        break;
      }
      case D3DSIO_LIT: {
        r.v[0] = 1.0f;
        r.v[1] = a.v[0] > 0 ? a.v[0] : 0.0f;
        float power = a.v[3];
        if (power > 127.9961f) power = 127.9961f;
        if (power < -127.9961f) power = -127.9961f;
        r.v[2] = (a.v[0] > 0 && a.v[1] > 0) ? std::pow(a.v[1], power) : 0.0f;
        r.v[3] = 1.0f;
        break;
      }
      case D3DSIO_DST:
        r.v[0] = 1.0f;
        r.v[1] = a.v[1] * b.v[1];
        r.v[2] = a.v[2];
        r.v[3] = b.v[3];
        break;
      case D3DSIO_FRC: for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] - std::floor(a.v[i]); break;
      case D3DSIO_M4x4:
      case D3DSIO_M4x3:
      case D3DSIO_M3x4:
      case D3DSIO_M3x3:
      case D3DSIO_M3x2: {
        const bool four = ins.opcode == D3DSIO_M4x4 || ins.opcode == D3DSIO_M4x3;
        const int rows = ins.opcode == D3DSIO_M4x4 || ins.opcode == D3DSIO_M3x4 ? 4
                         : ins.opcode == D3DSIO_M3x2                          ? 2
                                                                              : 3;
        for (int row = 0; row < rows; ++row) {
          const Vec4 m = read(ins.src[1], row);
          r.v[row] = four ? dp4(a, m) : dp3(a, m);
        }
        computed = uint8_t((1 << rows) - 1);
        break;
      }
      default: break;
    }
    const ShaderDest& d = ins.dest;
    Vec4* target = nullptr;
    switch (d.type) {
      case D3DSPR_TEMP: target = &temps[d.index]; break;
      case D3DSPR_ADDR: a0 = AddressRegisterValue(r.v[0]); continue;
      case D3DSPR_RASTOUT:
        target = &rastout[d.index];
        rastWritten[d.index] = true;
        break;
      case D3DSPR_ATTROUT: target = d.index == 0 ? &out->diffuse : &out->specular; break;
      case D3DSPR_TEXCRDOUT:
        target = &out->texCoord[d.index];
        out->texCoordsWritten |= 1u << d.index;
        break;
      default: continue;
    }
    for (int i = 0; i < 4; ++i)
      if (d.mask & computed & (1 << i)) target->v[i] = r.v[i];
  }
  if (rastWritten[D3DSRO_POSITION]) out->position = rastout[D3DSRO_POSITION];
  if (rastWritten[D3DSRO_FOG]) out->fog = rastout[D3DSRO_FOG].v[0];
  if (rastWritten[D3DSRO_POINT_SIZE]) out->pointSize = rastout[D3DSRO_POINT_SIZE].v[0];
}

}  // namespace plat::d3d8
