#include "platform/d3d8/vertex_declaration.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::d3d8 {

namespace {
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

int DeclTypeSize(int type) {
  switch (type) {
    case D3DVSDT_FLOAT1: return 4;
    case D3DVSDT_FLOAT2: return 8;
    case D3DVSDT_FLOAT3: return 12;
    case D3DVSDT_FLOAT4: return 16;
    case D3DVSDT_D3DCOLOR: return 4;
    case D3DVSDT_UBYTE4: return 4;
    case D3DVSDT_SHORT2: return 4;
    case D3DVSDT_SHORT4: return 8;
    default: return 0;
  }
}

bool DecodeDeclaration(const DWORD* tokens, size_t limit, VertexDeclaration* out, std::string* error) {
  *out = VertexDeclaration{};
  if (!tokens) return Fail(error, "no declaration");
  int stream = -1;
  bool declared[kShaderInputs] = {};
  for (size_t i = 0; i < limit;) {
    const DWORD t = tokens[i++];
    if (t == D3DVSD_END()) return true;
    const DWORD kind = (t & D3DVSD_TOKENTYPEMASK) >> D3DVSD_TOKENTYPESHIFT;
    switch (kind) {
      case D3DVSD_TOKEN_NOP:
        break;
      case D3DVSD_TOKEN_STREAM:
        if (t & D3DVSD_STREAMTESSMASK) return Fail(error, "tessellator streams are not supported");
        stream = int(t & D3DVSD_STREAMNUMBERMASK);
        break;
      case D3DVSD_TOKEN_STREAMDATA: {
        if (stream < 0) return Fail(error, "stream data before a stream");
        if (t & D3DVSD_DATALOADTYPEMASK) {
          out->strides[stream] += int((t & D3DVSD_SKIPCOUNTMASK) >> D3DVSD_SKIPCOUNTSHIFT) * 4;
          break;
        }
        const int type = int((t & D3DVSD_DATATYPEMASK) >> D3DVSD_DATATYPESHIFT);
        const int reg = int(t & D3DVSD_VERTEXREGMASK);
        if (DeclTypeSize(type) == 0) return Fail(error, "unknown data type");
        if (reg >= kShaderInputs) return Fail(error, "input register out of range");
        if (declared[reg]) return Fail(error, "input register declared twice");
        declared[reg] = true;
        out->registers.push_back({stream, reg, type, out->strides[stream]});
        out->strides[stream] += DeclTypeSize(type);
        break;
      }
      case D3DVSD_TOKEN_CONSTMEM: {
        const int count = int((t & D3DVSD_CONSTCOUNTMASK) >> D3DVSD_CONSTCOUNTSHIFT);
        const int address = int(t & D3DVSD_CONSTADDRESSMASK);
        if (address + count > kShaderConstants) return Fail(error, "constants out of range");
        if (limit - i < size_t(count) * 4) return Fail(error, "constants past the end");
        for (int k = 0; k < count; ++k) {
          Vec4 v;
          std::memcpy(v.v, tokens + i, 16);
          i += 4;
          out->constants.emplace_back(address + k, v);
        }
        break;
      }
      case D3DVSD_TOKEN_EXT: {
        // Extension data the device does not use: skipped whole.
        const size_t words = (t >> 24) & 0x1F;
        if (limit - i < words) return Fail(error, "extension past the end");
        i += words;
        break;
      }
      default:
        return Fail(error, "token not supported in a declaration");
    }
  }
  return Fail(error, "no end token");
}

Vec4 FetchDeclared(int type, const uint8_t* data) {
  Vec4 r;
  r.v[3] = 1.0f;
  switch (type) {
    case D3DVSDT_FLOAT1:
    case D3DVSDT_FLOAT2:
    case D3DVSDT_FLOAT3:
    case D3DVSDT_FLOAT4:
      std::memcpy(r.v, data, size_t(DeclTypeSize(type)));
      break;
    case D3DVSDT_D3DCOLOR: {
#if defined(__SSE2__)
      // The four divisions at once, each as exact as one alone.
      const __m128i bytes = _mm_setr_epi32(data[2], data[1], data[0], data[3]);
      _mm_storeu_ps(r.v, _mm_div_ps(_mm_cvtepi32_ps(bytes), _mm_set1_ps(255.0f)));
#else
      r.v[0] = float(data[2]) / 255.0f;
      r.v[1] = float(data[1]) / 255.0f;
      r.v[2] = float(data[0]) / 255.0f;
      r.v[3] = float(data[3]) / 255.0f;
#endif
      break;
    }
    case D3DVSDT_UBYTE4:
      for (int i = 0; i < 4; ++i) r.v[i] = float(data[i]);
      break;
    case D3DVSDT_SHORT2:
    case D3DVSDT_SHORT4: {
      const int n = type == D3DVSDT_SHORT2 ? 2 : 4;
      for (int i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, data + 2 * i, 2);
        r.v[i] = float(s);
      }
      break;
    }
    default:
      break;
  }
  return r;
}

}  // namespace plat::d3d8
