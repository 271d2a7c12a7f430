// The device's draw calls: vertices read through the FVF or the shader's
// declaration, the vertex stage (shader, fixed-function transform and
// lighting, or pre-transformed), primitive assembly and the rasteriser.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/d3d8/device.h"

namespace plat::d3d8 {

namespace {

float AsFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Normalised(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0.0f ? a * (1.0f / l) : a;
}

// Points are rows times the matrix; directions use its upper 3 x 3.
void TransformPoint(const D3DMATRIX& m, const float* p, float w, float* out) {
  for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + w * m.m[3][j];
}
V3 TransformDirection(const float (&m)[3][3], V3 v) {
  return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
          v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

// Normals go through the inverse transpose of the upper 3 x 3, so that
// non-uniform scales keep them perpendicular.
void NormalMatrix(const D3DMATRIX& m, float (&out)[3][3]) {
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  if (det == 0.0f) {
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) out[r][k] = m.m[r][k];
    return;
  }
  const float s = 1.0f / det;
  // The cofactor matrix over the determinant is the inverse transpose.
  out[0][0] = A * s, out[0][1] = B * s, out[0][2] = C * s;
  out[1][0] = -(b * i - c * h) * s, out[1][1] = (a * i - c * g) * s, out[1][2] = -(a * h - b * g) * s;
  out[2][0] = (b * f - c * e) * s, out[2][1] = -(a * f - c * d) * s, out[2][2] = (a * e - b * d) * s;
}

void ColourFromValue(const D3DCOLORVALUE& c, float* out) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

void Clamp01(float* c) {
  for (int i = 0; i < 4; ++i) c[i] = std::isnan(c[i]) ? 0.0f : std::clamp(c[i], 0.0f, 1.0f);
}

// Which inputs a vertex has (bit = D3DVSDE register).
bool Has(uint32_t present, int reg) { return (present >> reg) & 1; }

// The fixed-function stage's per-draw setup.
struct FixedFunction {
  bool lighting = false, normalise = false, specularOn = false, localViewer = true, colourVertex = true;
  int blendWeights = 0;  // weights read from the vertex; one more matrix
  bool indexed = false;
  const std::vector<D3DMATRIX>* world = nullptr;
  D3DMATRIX view, projection;
  std::vector<D3DMATRIX> worldView;  // per world matrix, made when first used
  std::vector<bool> made;
  std::vector<std::array<std::array<float, 3>, 3>> normals;
  struct LightInView {
    D3DLIGHT8 light;
    V3 position, direction;  // view space; direction points from the light
  };
  std::vector<LightInView> lights;
  float ambient[4] = {0, 0, 0, 0};
  D3DMATERIAL8 material = {};
  DWORD diffuseSource = D3DMCS_COLOR1, ambientSource = D3DMCS_MATERIAL, specularSource = D3DMCS_COLOR2,
        emissiveSource = D3DMCS_MATERIAL;
  int texCoordSet = 0;

  void Prepare(int index) {
    if (made[index]) return;
    worldView[index] = Multiply((*world)[index], view);
    float n[3][3];
    NormalMatrix(worldView[index], n);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) normals[index][r][k] = n[r][k];
    made[index] = true;
  }
};

void MaterialColour(DWORD source, const Vec4* in, uint32_t present, const D3DCOLORVALUE& material, bool colourVertex,
                    float* out) {
  if (colourVertex && source == D3DMCS_COLOR1 && Has(present, D3DVSDE_DIFFUSE)) {
    std::memcpy(out, in[D3DVSDE_DIFFUSE].v, 16);
  } else if (colourVertex && source == D3DMCS_COLOR2 && Has(present, D3DVSDE_SPECULAR)) {
    std::memcpy(out, in[D3DVSDE_SPECULAR].v, 16);
  } else {
    ColourFromValue(material, out);
  }
}

void RunFixedFunction(FixedFunction& ff, const Vec4* in, uint32_t present, RasterVertex* out) {
  // Vertex blending: the last weight is one minus the others.
  float weights[4] = {1, 0, 0, 0};
  int matrices[4] = {0, 1, 2, 3};
  const int count = ff.blendWeights + 1;
  if (ff.blendWeights > 0) {
    float sum = 0;
    for (int k = 0; k < ff.blendWeights; ++k) weights[k] = in[D3DVSDE_BLENDWEIGHT].v[k], sum += weights[k];
    weights[ff.blendWeights] = 1.0f - sum;
  }
  if (ff.indexed)
    for (int k = 0; k < count; ++k) matrices[k] = int(in[D3DVSDE_BLENDINDICES].v[k]) & 255;
  float viewPos[4] = {0, 0, 0, 0};
  V3 normal;
  const V3 n0 = {in[D3DVSDE_NORMAL].v[0], in[D3DVSDE_NORMAL].v[1], in[D3DVSDE_NORMAL].v[2]};
  for (int k = 0; k < count; ++k) {
    ff.Prepare(matrices[k]);
    float p[4];
    TransformPoint(ff.worldView[matrices[k]], in[D3DVSDE_POSITION].v, 1.0f, p);
    for (int j = 0; j < 4; ++j) viewPos[j] += weights[k] * p[j];
    if (ff.lighting) {
      float n[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[r][c] = ff.normals[matrices[k]][r][c];
      normal = normal + TransformDirection(n, n0) * weights[k];
    }
  }
  TransformPoint(ff.projection, viewPos, viewPos[3], out->pos);
  const Vec4& tc = in[D3DVSDE_TEXCOORD0 + ff.texCoordSet];
  out->uv[0] = tc.v[0], out->uv[1] = tc.v[1];
  if (!ff.lighting) {
    if (Has(present, D3DVSDE_DIFFUSE)) std::memcpy(out->diffuse, in[D3DVSDE_DIFFUSE].v, 16);
    if (Has(present, D3DVSDE_SPECULAR)) std::memcpy(out->specular, in[D3DVSDE_SPECULAR].v, 16);
    return;
  }
  if (ff.normalise) normal = Normalised(normal);
  float matDiffuse[4], matAmbient[4], matSpecular[4], matEmissive[4];
  MaterialColour(ff.diffuseSource, in, present, ff.material.Diffuse, ff.colourVertex, matDiffuse);
  MaterialColour(ff.ambientSource, in, present, ff.material.Ambient, ff.colourVertex, matAmbient);
  MaterialColour(ff.specularSource, in, present, ff.material.Specular, ff.colourVertex, matSpecular);
  MaterialColour(ff.emissiveSource, in, present, ff.material.Emissive, ff.colourVertex, matEmissive);
  const V3 position = {viewPos[0], viewPos[1], viewPos[2]};
  float ambient[3] = {ff.ambient[0], ff.ambient[1], ff.ambient[2]}, diffuse[3] = {0, 0, 0}, specular[3] = {0, 0, 0};
  for (const auto& l : ff.lights) {
    V3 toLight;
    float attenuation = 1.0f;
    if (l.light.Type == D3DLIGHT_DIRECTIONAL) {
      toLight = Normalised(l.direction * -1.0f);
    } else {
      const V3 d = l.position - position;
      const float distance = std::sqrt(Dot(d, d));
      if (distance > l.light.Range) continue;
      toLight = distance > 0.0f ? d * (1.0f / distance) : V3{0, 0, 0};
      const float a = l.light.Attenuation0 + l.light.Attenuation1 * distance +
                      l.light.Attenuation2 * distance * distance;
      attenuation = a > 0.0f ? 1.0f / a : 1.0f;
      if (l.light.Type == D3DLIGHT_SPOT) {
        const float rho = Dot(Normalised(l.direction), toLight * -1.0f);
        const float inner = std::cos(l.light.Theta * 0.5f), outer = std::cos(l.light.Phi * 0.5f);
        if (rho <= outer) continue;
        if (rho < inner) attenuation *= std::pow((rho - outer) / (inner - outer), l.light.Falloff);
      }
    }
    ambient[0] += l.light.Ambient.r * attenuation;
    ambient[1] += l.light.Ambient.g * attenuation;
    ambient[2] += l.light.Ambient.b * attenuation;
    const float nl = Dot(normal, toLight);
    if (nl <= 0.0f) continue;
    diffuse[0] += l.light.Diffuse.r * nl * attenuation;
    diffuse[1] += l.light.Diffuse.g * nl * attenuation;
    diffuse[2] += l.light.Diffuse.b * nl * attenuation;
    if (ff.specularOn) {
      const V3 toEye = ff.localViewer ? Normalised(position * -1.0f) : V3{0, 0, -1};
      const float nh = Dot(normal, Normalised(toLight + toEye));
      if (nh > 0.0f) {
        const float s = std::pow(nh, ff.material.Power) * attenuation;
        specular[0] += l.light.Specular.r * s;
        specular[1] += l.light.Specular.g * s;
        specular[2] += l.light.Specular.b * s;
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    out->diffuse[i] = matEmissive[i] + matAmbient[i] * ambient[i] + matDiffuse[i] * diffuse[i];
    out->specular[i] = matSpecular[i] * specular[i];
  }
  out->diffuse[3] = matDiffuse[3];
  out->specular[3] = matSpecular[3];
  Clamp01(out->diffuse);
  Clamp01(out->specular);
}

// Reads register values for the fixed-function stage from an FVF vertex.
uint32_t FetchFvf(const FvfLayout& f, const uint8_t* data, Vec4* in) {
  uint32_t present = 1u << D3DVSDE_POSITION;
  in[D3DVSDE_POSITION] = FetchDeclared(f.pretransformed ? D3DVSDT_FLOAT4 : D3DVSDT_FLOAT3, data);
  if (f.betas > 0) {
    const int weights = f.lastBetaIndices ? f.betas - 1 : f.betas;
    Vec4 w;
    std::memcpy(w.v, data + 12, size_t(std::min(weights, 4)) * 4);
    in[D3DVSDE_BLENDWEIGHT] = w;
    present |= 1u << D3DVSDE_BLENDWEIGHT;
    if (f.lastBetaIndices) {
      in[D3DVSDE_BLENDINDICES] = FetchDeclared(D3DVSDT_UBYTE4, data + 12 + 4 * weights);
      present |= 1u << D3DVSDE_BLENDINDICES;
    }
  }
  if (f.normal >= 0) in[D3DVSDE_NORMAL] = FetchDeclared(D3DVSDT_FLOAT3, data + f.normal), present |= 1u << D3DVSDE_NORMAL;
  if (f.pointSize >= 0) in[D3DVSDE_PSIZE] = FetchDeclared(D3DVSDT_FLOAT1, data + f.pointSize), present |= 1u << D3DVSDE_PSIZE;
  if (f.diffuse >= 0) in[D3DVSDE_DIFFUSE] = FetchDeclared(D3DVSDT_D3DCOLOR, data + f.diffuse), present |= 1u << D3DVSDE_DIFFUSE;
  if (f.specular >= 0)
    in[D3DVSDE_SPECULAR] = FetchDeclared(D3DVSDT_D3DCOLOR, data + f.specular), present |= 1u << D3DVSDE_SPECULAR;
  for (int i = 0; i < f.texCoordSets; ++i) {
    in[D3DVSDE_TEXCOORD0 + i] = FetchDeclared(D3DVSDT_FLOAT1 + f.texCoordSize[i] - 1, data + f.texCoord[i]);
    present |= 1u << (D3DVSDE_TEXCOORD0 + i);
  }
  return present;
}

bool StreamHolds(const uint8_t* data, size_t size, UINT stride, int64_t first, UINT count, size_t need) {
  if (!data || first < 0 || count == 0) return data != nullptr && first >= 0;
  const uint64_t last = uint64_t(first) + count - 1;
  return last * stride + need <= size;
}

}  // namespace

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

HRESULT Device::ProcessVertices(const StreamView* streams, int64_t first, UINT count, std::vector<RasterVertex>* out,
                                bool* screenSpace) {
  *screenSpace = false;
  const ShaderObject* shader = CurrentShader();
  FvfLayout fvf;
  if (!shader) {
    if (!DecodeFvf(shader_, &fvf)) return D3DERR_INVALIDCALL;
    const StreamView& s = streams[0];
    if (s.stride < UINT(fvf.stride) || !StreamHolds(s.data, s.size, s.stride, first, count, size_t(fvf.stride)))
      return D3DERR_INVALIDCALL;
    *screenSpace = fvf.pretransformed;
  } else {
    for (const DeclaredRegister& r : shader->declaration.registers) {
      const StreamView& s = streams[r.stream];
      if (!StreamHolds(s.data, s.size, s.stride, first, count, size_t(r.offset + DeclTypeSize(r.type))))
        return D3DERR_INVALIDCALL;
    }
  }

  // Only now that the streams hold them: the count comes from the caller.
  // A program writes every field of its vertices; the other paths start
  // from the defaults.
  FixedFunction ff;
  const bool fixed = !shader || !shader->hasProgram;
  if (fixed || *screenSpace) out->assign(count, RasterVertex{});
  else out->resize(count);
  const int texCoordSet = int(stageStates_[0][D3DTSS_TEXCOORDINDEX] & 7);
  if (fixed && !*screenSpace) {
    const DWORD* rs = renderStates_;
    ff.lighting = rs[D3DRS_LIGHTING] != FALSE;
    ff.normalise = rs[D3DRS_NORMALIZENORMALS] != FALSE;
    ff.specularOn = rs[D3DRS_SPECULARENABLE] != FALSE;
    ff.localViewer = rs[D3DRS_LOCALVIEWER] != FALSE;
    ff.colourVertex = rs[D3DRS_COLORVERTEX] != FALSE;
    if (rs[D3DRS_VERTEXBLEND] >= D3DVBF_1WEIGHTS && rs[D3DRS_VERTEXBLEND] <= D3DVBF_3WEIGHTS)
      ff.blendWeights = int(rs[D3DRS_VERTEXBLEND]);
    ff.indexed = rs[D3DRS_INDEXEDVERTEXBLENDENABLE] != FALSE;
    ff.world = &world_;
    ff.view = view_;
    ff.projection = projection_;
    ff.worldView.resize(256);
    ff.made.assign(256, false);
    ff.normals.resize(256);
    ff.diffuseSource = rs[D3DRS_DIFFUSEMATERIALSOURCE];
    ff.ambientSource = rs[D3DRS_AMBIENTMATERIALSOURCE];
    ff.specularSource = rs[D3DRS_SPECULARMATERIALSOURCE];
    ff.emissiveSource = rs[D3DRS_EMISSIVEMATERIALSOURCE];
    ff.material = material_;
    ff.texCoordSet = texCoordSet;
    const DWORD a = rs[D3DRS_AMBIENT];
    ff.ambient[0] = float((a >> 16) & 255) / 255.0f;
    ff.ambient[1] = float((a >> 8) & 255) / 255.0f;
    ff.ambient[2] = float(a & 255) / 255.0f;
    float viewDirections[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) viewDirections[r][k] = view_.m[r][k];
    for (const auto& [index, l] : lights_) {
      if (!l.enabled || ff.lights.size() >= 8) continue;
      FixedFunction::LightInView v;
      v.light = l.light;
      float p[4];
      const float lp[3] = {l.light.Position.x, l.light.Position.y, l.light.Position.z};
      TransformPoint(view_, lp, 1.0f, p);
      v.position = {p[0], p[1], p[2]};
      v.direction = TransformDirection(viewDirections, {l.light.Direction.x, l.light.Direction.y, l.light.Direction.z});
      ff.lights.push_back(v);
    }
  }

  if (!fixed && !*screenSpace) {
    // The shader runs on batches of vertices; registers the declaration
    // does not fill keep (0, 0, 0, 1).
    VertexShaderMachine machine(shader->program, constants_);
    constexpr int kLanes = VertexShaderMachine::kLanes;
    VertexShaderOutput results[kLanes];
    for (UINT start = 0; start < count; start += kLanes) {
      const int lanes = int(std::min<UINT>(kLanes, count - start));
      for (int l = 0; l < lanes; ++l) {
        const int64_t vertex = first + int64_t(start) + l;
        Vec4* in = machine.Inputs(l);
        for (const DeclaredRegister& r : shader->declaration.registers) {
          const StreamView& s = streams[r.stream];
          const uint8_t* data = s.data + size_t(vertex) * s.stride + size_t(r.offset);
          if (r.type >= D3DVSDT_FLOAT1 && r.type <= D3DVSDT_FLOAT4) {
            // Floats, the most common, read here as FetchDeclared reads them.
            Vec4& v = in[r.reg];
            v.v[1] = v.v[2] = 0.0f, v.v[3] = 1.0f;
            std::memcpy(v.v, data, sizeof(float) * size_t(r.type - D3DVSDT_FLOAT1 + 1));
          } else {
            in[r.reg] = FetchDeclared(r.type, data);
          }
        }
      }
      machine.Run(lanes, results);
      for (int l = 0; l < lanes; ++l) {
        const VertexShaderOutput& o = results[l];
        RasterVertex& v = (*out)[start + UINT(l)];
        std::memcpy(v.pos, o.position.v, 16);
        std::memcpy(v.diffuse, o.diffuse.v, 16);
        std::memcpy(v.specular, o.specular.v, 16);
        Clamp01(v.diffuse);
        Clamp01(v.specular);
        v.uv[0] = o.texCoord[texCoordSet].v[0];
        v.uv[1] = o.texCoord[texCoordSet].v[1];
      }
    }
    return D3D_OK;
  }

  Vec4 in[kShaderInputs];
  for (UINT i = 0; i < count; ++i) {
    const int64_t vertex = first + int64_t(i);
    for (Vec4& r : in) r = Vec4{}, r.v[3] = 1.0f;
    uint32_t present = 0;
    if (!shader) {
      present = FetchFvf(fvf, streams[0].data + size_t(vertex) * streams[0].stride, in);
    } else {
      for (const DeclaredRegister& r : shader->declaration.registers) {
        const StreamView& s = streams[r.stream];
        in[r.reg] = FetchDeclared(r.type, s.data + size_t(vertex) * s.stride + size_t(r.offset));
        present |= 1u << r.reg;
      }
    }
    RasterVertex& v = (*out)[i];
    if (*screenSpace) {
      std::memcpy(v.pos, in[D3DVSDE_POSITION].v, 16);
      if (Has(present, D3DVSDE_DIFFUSE)) std::memcpy(v.diffuse, in[D3DVSDE_DIFFUSE].v, 16);
      if (Has(present, D3DVSDE_SPECULAR)) std::memcpy(v.specular, in[D3DVSDE_SPECULAR].v, 16);
      v.uv[0] = in[D3DVSDE_TEXCOORD0 + texCoordSet].v[0];
      v.uv[1] = in[D3DVSDE_TEXCOORD0 + texCoordSet].v[1];
    } else {
      RunFixedFunction(ff, in, present, &v);
    }
  }
  return D3D_OK;
}

RasterState Device::CurrentRasterState() {
  RasterState s;
  const DWORD* rs = renderStates_;
  s.viewport = viewport_;
  s.cull = rs[D3DRS_CULLMODE];
  s.fill = rs[D3DRS_FILLMODE];
  s.shade = rs[D3DRS_SHADEMODE];
  s.zTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil_ != nullptr;
  s.zWrite = rs[D3DRS_ZWRITEENABLE] != FALSE;
  s.zFunc = rs[D3DRS_ZFUNC];
  s.alphaTest = rs[D3DRS_ALPHATESTENABLE] != FALSE;
  s.alphaRef = rs[D3DRS_ALPHAREF];
  s.alphaFunc = rs[D3DRS_ALPHAFUNC];
  s.blend = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
  s.srcBlend = rs[D3DRS_SRCBLEND];
  s.destBlend = rs[D3DRS_DESTBLEND];
  s.specular = rs[D3DRS_SPECULARENABLE] != FALSE;
  s.colourWrite = rs[D3DRS_COLORWRITEENABLE] & 0xF;
  s.textureFactor = rs[D3DRS_TEXTUREFACTOR];
  s.lastPixel = rs[D3DRS_LASTPIXEL] != FALSE;
  s.pointSize = AsFloat(rs[D3DRS_POINTSIZE]);
  const DWORD* t = stageStates_[0];
  s.colourOp = t[D3DTSS_COLOROP];
  s.colourArg1 = t[D3DTSS_COLORARG1];
  s.colourArg2 = t[D3DTSS_COLORARG2];
  s.alphaOp = t[D3DTSS_ALPHAOP];
  s.alphaArg1 = t[D3DTSS_ALPHAARG1];
  s.alphaArg2 = t[D3DTSS_ALPHAARG2];
  s.magFilter = t[D3DTSS_MAGFILTER];
  s.minFilter = t[D3DTSS_MINFILTER];
  s.mipFilter = t[D3DTSS_MIPFILTER];
  s.addressU = t[D3DTSS_ADDRESSU];
  s.addressV = t[D3DTSS_ADDRESSV];
  s.borderColour = t[D3DTSS_BORDERCOLOR];
  if (textures_[0] && s.colourOp != D3DTOP_DISABLE)
    s.texture = &static_cast<Texture*>(static_cast<IDirect3DTexture8*>(textures_[0]))->View();
  return s;
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const StreamView* streams, const uint8_t* indices,
                     int indexBytes, UINT indexStart, size_t indexLimit, int baseVertex, UINT minIndex,
                     UINT numVertices) {
  if (!inScene_) return D3DERR_INVALIDCALL;
  if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return D3D_OK;
  if (primitiveCount > AdapterCaps().MaxPrimitiveCount || numVertices > AdapterCaps().MaxVertexIndex)
    return D3DERR_INVALIDCALL;
  // A lost device takes draw calls and draws nothing.
  if (lost_) return D3D_OK;
  const ShaderObject* shader = CurrentShader();
  if (!UsesFvf() && !shader) return D3DERR_INVALIDCALL;
  if (shader && (shader->usage & D3DUSAGE_SOFTWAREPROCESSING) && (behaviour_ & D3DCREATE_MIXED_VERTEXPROCESSING) &&
      !renderStates_[D3DRS_SOFTWAREVERTEXPROCESSING])
    return D3DERR_INVALIDCALL;
  UINT vertices = 0;
  switch (type) {
    case D3DPT_POINTLIST: vertices = primitiveCount; break;
    case D3DPT_LINELIST: vertices = primitiveCount * 2; break;
    case D3DPT_LINESTRIP: vertices = primitiveCount + 1; break;
    case D3DPT_TRIANGLELIST: vertices = primitiveCount * 3; break;
    default: vertices = primitiveCount + 2; break;
  }
  // The vertex of each primitive corner, as an index into the processed range.
  std::vector<uint32_t>& slots = drawSlots_;
  slots.resize(vertices);
  if (indices) {
    if (size_t(indexStart) + vertices > indexLimit) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < vertices; ++i) {
      uint32_t index;
      if (indexBytes == 4) {
        std::memcpy(&index, indices + size_t(indexStart + i) * 4, 4);
      } else {
        uint16_t s;
        std::memcpy(&s, indices + size_t(indexStart + i) * 2, 2);
        index = s;
      }
      if (index < minIndex || index - minIndex >= numVertices) return D3DERR_INVALIDCALL;
      slots[i] = index - minIndex;
    }
  } else {
    for (UINT i = 0; i < vertices; ++i) slots[i] = i;
    numVertices = vertices;
  }
  std::vector<RasterVertex>& processed = drawProcessed_;
  bool screen = false;
  if (HRESULT hr = ProcessVertices(streams, int64_t(baseVertex) + minIndex, numVertices, &processed, &screen);
      FAILED(hr))
    return hr;

  const RasterState state = CurrentRasterState();
  RenderTargetView target;
  target.colour = renderTarget_->Pixels();
  target.pitch = renderTarget_->Width();
  target.width = renderTarget_->Width();
  target.height = renderTarget_->Height();
  if (depthStencil_) {
    target.depth = depthStencil_->Depth();
    target.depthPitch = depthStencil_->Width();
  }
  Rasterizer raster(target, state);
  auto at = [&](UINT i) -> const RasterVertex& { return processed[slots[i]]; };
  if (screen && primitiveCount == 2 &&
      ((type == D3DPT_TRIANGLESTRIP) ||
       (type == D3DPT_TRIANGLELIST && slots[3] == slots[2] && slots[4] == slots[1]))) {
    const RasterVertex& d = type == D3DPT_TRIANGLESTRIP ? at(3) : at(5);
    if (raster.DrawScreenRectangle(at(0), at(1), at(2), d)) {
      renderTarget_->Changed();
      return D3D_OK;
    }
  }
  // Triangles share their vertices: each is taken to the screen and tested
  // against the clipping planes once.
  const bool triangles = type >= D3DPT_TRIANGLELIST;
  // Screen forms are made, and read, only for vertices inside every plane.
  std::vector<RasterVertex>& onScreen = drawOnScreen_;
  std::vector<uint8_t>& codes = drawCodes_;
  if (!screen && triangles) {
    if (onScreen.size() < processed.size()) onScreen.resize(processed.size());
    codes.resize(processed.size());
    for (size_t i = 0; i < processed.size(); ++i) {
      codes[i] = raster.ClipCodes(processed[i]);
      if (codes[i] == 0) raster.ToScreenVertex(processed[i], &onScreen[i]);
    }
  }
  auto triangle = [&](UINT a, UINT b, UINT c) {
    if (screen) {
      raster.DrawScreenTriangle(at(a), at(b), at(c));
      return;
    }
    const uint32_t s[3] = {slots[a], slots[b], slots[c]};
    const RasterVertex* const clip[3] = {&processed[s[0]], &processed[s[1]], &processed[s[2]]};
    const RasterVertex* const onto[3] = {&onScreen[s[0]], &onScreen[s[1]], &onScreen[s[2]]};
    const uint8_t outside[3] = {codes[s[0]], codes[s[1]], codes[s[2]]};
    raster.DrawClipTriangle(clip, onto, outside);
  };
  auto line = [&](UINT a, UINT b) {
    if (screen) raster.DrawScreenLine(at(a), at(b));
    else raster.DrawClipLine(at(a), at(b));
  };
  switch (type) {
    case D3DPT_POINTLIST:
      for (UINT i = 0; i < primitiveCount; ++i) screen ? raster.DrawScreenPoint(at(i)) : raster.DrawClipPoint(at(i));
      break;
    case D3DPT_LINELIST:
      for (UINT i = 0; i < primitiveCount; ++i) line(2 * i, 2 * i + 1);
      break;
    case D3DPT_LINESTRIP:
      for (UINT i = 0; i < primitiveCount; ++i) line(i, i + 1);
      break;
    case D3DPT_TRIANGLELIST:
      for (UINT i = 0; i < primitiveCount; ++i) triangle(3 * i, 3 * i + 1, 3 * i + 2);
      break;
    case D3DPT_TRIANGLESTRIP:
      // Every other triangle is turned round so that all keep one winding.
      for (UINT i = 0; i < primitiveCount; ++i) (i & 1) ? triangle(i + 1, i, i + 2) : triangle(i, i + 1, i + 2);
      break;
    case D3DPT_TRIANGLEFAN:
      for (UINT i = 0; i < primitiveCount; ++i) triangle(0, i + 1, i + 2);
      break;
    default: break;
  }
  renderTarget_->Changed();
  return D3D_OK;
}

}  // namespace plat::d3d8
