// The vertex shader 1.1 interpreter: the address register over every bone
// byte, and the viewer's skinning shaders against the same skinning computed
// directly, vertex by vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "d3dx8.h"
#include "platform/d3d8/vertex_declaration.h"
#include "platform/d3d8/vertex_shader.h"
#include "platform/testing/d3d8_skinning_programs.h"

namespace {

using plat::d3d8::Vec4;

plat::d3d8::VertexShaderProgram Assemble(const std::string& text) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  EXPECT_EQ(D3DXAssembleShader(text.data(), UINT(text.size()), 0, nullptr, &code, &errors), S_OK)
      << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  plat::d3d8::VertexShaderProgram program;
  if (!code) return program;
  std::string why;
  EXPECT_TRUE(plat::d3d8::DecodeVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                             code->GetBufferSize() / 4, &program, &why))
      << why;
  code->Release();
  if (errors) errors->Release();
  return program;
}

Vec4 V(float x, float y, float z, float w) {
  Vec4 v;
  v.v[0] = x, v.v[1] = y, v.v[2] = z, v.v[3] = w;
  return v;
}

// Every bone byte b read as a D3DCOLOR and scaled by 765.01 addresses
// c[3b + 9]; past c95 a read gives zero.
TEST(VertexShader, AddressRegisterPicksThreeTimesEveryBoneByte) {
  const auto program = Assemble(
      "vs.1.1\n"
      "mul r1, v2.zyxw, c0.w\n"
      "mov a0.x, r1.x\n"
      "mov oD0, c[a0.x + 9]\n");
  std::vector<Vec4> constants(plat::d3d8::kShaderConstants);
  for (int i = 0; i < plat::d3d8::kShaderConstants; ++i) constants[size_t(i)] = V(float(i), 0, 0, 1);
  constants[0] = V(1, 0, 0, 765.01f);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const uint8_t bytes[4] = {uint8_t(b), 0, 0, 0};
    Vec4 inputs[plat::d3d8::kShaderInputs];
    inputs[2] = plat::d3d8::FetchDeclared(D3DVSDT_D3DCOLOR, bytes);
    EXPECT_EQ(plat::d3d8::AddressRegisterValue(inputs[2].v[2] * 765.01f), 3 * b);
    plat::d3d8::VertexShaderOutput out;
    plat::d3d8::RunVertexShader(program, inputs, constants.data(), &out);
    const int index = 3 * b + 9;
    EXPECT_EQ(out.diffuse.v[0], index < 96 ? float(index) : 0.0f);
    EXPECT_EQ(out.diffuse.v[3], index < 96 ? 1.0f : 0.0f);
  }
  // Rounded down, also below zero.
  EXPECT_EQ(plat::d3d8::AddressRegisterValue(2.999f), 2);
  EXPECT_EQ(plat::d3d8::AddressRegisterValue(-0.5f), -1);
}

struct SkinVertex {
  const char* what;
  int bones;
  float position[3];
  float weights[3];
  uint8_t boneBytes[4];
  float normal[3];
  float uv[2];
};

// The palette of 28 bones: (offset x combined x view) transposed, three rows
// each from c9.
std::vector<D3DXMATRIX> Palette() {
  std::vector<D3DXMATRIX> bones;
  D3DXMATRIX view;
  D3DXMatrixTranslation(&view, 0, 0, 5);
  for (int j = 0; j < 28; ++j) {
    D3DXMATRIX turn, move;
    D3DXMatrixRotationYawPitchRoll(&turn, 0.1f * j, 0.2f * j, 0.05f * j);
    D3DXMatrixTranslation(&move, float(j), -float(j), 0.5f * j);
    bones.push_back(turn * move * view);
  }
  return bones;
}

TEST(VertexShader, SkinningShadersMatchTheDirectComputation) {
  const std::vector<SkinVertex> vertices = {
      {"one bone at palette slot 2", 1, {1, 2, 3}, {0, 0, 0}, {2, 0, 0, 0}, {0, 0, -1}, {0.25f, 0.5f}},
      {"two bones", 2, {-1, 0.5f, 2}, {0.7f, 0, 0}, {1, 5, 0, 0}, {0, 1, 0}, {1, 0}},
      {"three bones", 3, {0.3f, -2, 1}, {0.2f, 0.5f, 0}, {7, 3, 11, 0}, {1, 1, 0}, {0, 1}},
      {"three weights give the fourth", 4, {2, 2, -1}, {0.25f, 0.25f, 0.25f}, {4, 8, 12, 16}, {0, 0, 1}, {0.5f, 0.5f}},
      {"the last palette entry", 2, {1, 1, 1}, {0.5f, 0, 0}, {27, 0, 0, 0}, {0, 0, 1}, {0, 0}},
      {"a byte past the palette reads zeros", 2, {1, 1, 1}, {0.5f, 0, 0}, {3, 40, 0, 0}, {0, 0, 1}, {0, 0}},
  };
  const std::vector<D3DXMATRIX> bones = Palette();
  D3DXMATRIX projection, projectionT;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 360.0f / 150.0f, 0.1f, 100.0f);
  D3DXMatrixTranspose(&projectionT, &projection);

  std::vector<Vec4> c(plat::d3d8::kShaderConstants);
  const float power = 8;
  c[0] = V(1, power, 0, 765.01f);
  c[1] = V(0, 0, 1, 0);
  for (int k = 0; k < 4; ++k) c[size_t(2 + k)] = V(projectionT.m[k][0], projectionT.m[k][1], projectionT.m[k][2], projectionT.m[k][3]);
  // A material with ambient (1, 1, 1) and no emissive: 0.25 of the light's ambient.
  c[7] = V(0.25f, 0.25f, 0.25f, 1.0f);
  c[8] = V(0.9f, 0.6f, 0.3f, 1.0f);
  for (int j = 0; j < 28; ++j) {
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &bones[size_t(j)]);
    for (int row = 0; row < 3; ++row)
      c[size_t(9 + 3 * j + row)] = V(t.m[row][0], t.m[row][1], t.m[row][2], t.m[row][3]);
  }

  for (const SkinVertex& sv : vertices) {
    SCOPED_TRACE(sv.what);
    // The vertex as the mesh stores it, read through the declaration.
    plat::d3d8::VertexDeclaration decl;
    std::string why;
    const std::vector<DWORD> tokens = skinning::Declaration(sv.bones);
    ASSERT_TRUE(plat::d3d8::DecodeDeclaration(tokens.data(), tokens.size(), &decl, &why)) << why;
    std::vector<uint8_t> vertex(size_t(decl.strides[0]));
    size_t at = 0;
    auto put = [&](const void* p, size_t n) {
      std::memcpy(vertex.data() + at, p, n);
      at += n;
    };
    put(sv.position, 12);
    if (sv.bones > 1) put(sv.weights, size_t(4 * (sv.bones - 1)));
    put(sv.boneBytes, 4);
    put(sv.normal, 12);
    put(sv.uv, 8);
    ASSERT_EQ(at, vertex.size());
    Vec4 inputs[plat::d3d8::kShaderInputs];
    for (const auto& r : decl.registers) inputs[r.reg] = plat::d3d8::FetchDeclared(r.type, vertex.data() + r.offset);

    plat::d3d8::VertexShaderOutput out;
    plat::d3d8::RunVertexShader(Assemble(skinning::Program(sv.bones)), inputs, c.data(), &out);

    // Directly: the weighted sum of the bones' transforms.
    float w[4] = {1, 0, 0, 0};
    if (sv.bones > 1) {
      float sum = 0;
      for (int k = 0; k < sv.bones - 1; ++k) sum += (w[k] = sv.weights[k]);
      w[sv.bones - 1] = 1 - sum;
    }
    D3DXVECTOR3 position(0, 0, 0), normal(0, 0, 0);
    for (int k = 0; k < sv.bones; ++k) {
      const int slot = sv.boneBytes[k];
      D3DXMATRIX b;
      std::memset(&b, 0, sizeof b);
      if (9 + 3 * slot + 2 < 96) b = bones[size_t(slot)];
      D3DXVECTOR3 p, n;
      const D3DXVECTOR3 v0(sv.position[0], sv.position[1], sv.position[2]);
      const D3DXVECTOR3 v3(sv.normal[0], sv.normal[1], sv.normal[2]);
      D3DXVECTOR4 p4;
      D3DXVec3Transform(&p4, &v0, &b);
      p = D3DXVECTOR3(p4.x, p4.y, p4.z);
      D3DXVec3TransformNormal(&n, &v3, &b);
      position += p * w[k];
      normal += n * w[k];
    }
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &position, &projection);
    const float tolerance = 2e-4f;
    EXPECT_NEAR(out.position.v[0], clip.x, tolerance);
    EXPECT_NEAR(out.position.v[1], clip.y, tolerance);
    EXPECT_NEAR(out.position.v[2], clip.z, tolerance);
    EXPECT_NEAR(out.position.v[3], clip.w, tolerance);
    D3DXVec3Normalize(&normal, &normal);
    const float d = std::fmax(0.0f, normal.z);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out.diffuse.v[i], std::fmin(1.0f, d * c[8].v[i] + c[7].v[i]), 1e-5f) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.specular.v[i], 0.0f);
    EXPECT_EQ(out.texCoord[0].v[0], sv.uv[0]);
    EXPECT_EQ(out.texCoord[0].v[1], sv.uv[1]);
  }
}

// Instructions beyond the skinning: their results pinned for a few inputs.
TEST(VertexShader, EveryInstructionComputesItsDefinedResult) {
  struct Row {
    const char* program;  // reads v0 and v1, writes oD0
    Vec4 expected;
  };
  const Vec4 a = V(0.5f, -2, 3, 4), b = V(2, 1, -1, 0.25f);
  const std::vector<Row> rows = {
      {"add oD0, v0, v1", V(2.5f, -1, 2, 4.25f)},
      {"sub oD0, v0, -v1", V(2.5f, -1, 2, 4.25f)},
      {"mul oD0, v0, v1.x", V(1, -4, 6, 8)},
      {"mad oD0, v0, v1, v0.w", V(5, 2, 1, 5)},
      {"dp3 oD0, v0, v1", V(-4, -4, -4, -4)},
      {"dp4 oD0, v0, v1", V(-3, -3, -3, -3)},
      {"min oD0, v0, v1", V(0.5f, -2, -1, 0.25f)},
      {"max oD0, v0, v1", V(2, 1, 3, 4)},
      {"slt oD0, v0, v1", V(1, 1, 0, 0)},
      {"sge oD0, v0, v1", V(0, 0, 1, 1)},
      {"rcp oD0, v0.w", V(0.25f, 0.25f, 0.25f, 0.25f)},
      {"rsq oD0, v0.w", V(0.5f, 0.5f, 0.5f, 0.5f)},
      {"exp oD0, v0.z", V(8, 8, 8, 8)},
      {"log oD0, v0.w", V(2, 2, 2, 2)},
      {"expp oD0, v1.z", V(0.5f, 0, 0.5f, 1)},
      {"logp oD0, v0.z", V(1, 1.5f, std::log2(3.0f), 1)},
      {"lit oD0, v1", V(1, 2, 1, 1)},
      {"dst oD0, v0, v1", V(1, -2, 3, 0.25f)},
      {"frc oD0, v0", V(0.5f, 0, 0, 0)},
      {"mov oD0.yw, v0.wzyx", V(1, 3, 1, 0.5f)},
      {"mov oD0, -v1.yxzw", V(-1, -2, 1, -0.25f)},
  };
  std::vector<Vec4> constants(plat::d3d8::kShaderConstants);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    const auto program = Assemble(std::string("vs.1.1\n") + row.program + "\n");
    Vec4 inputs[plat::d3d8::kShaderInputs];
    inputs[0] = a;
    inputs[1] = b;
    plat::d3d8::VertexShaderOutput out;
    plat::d3d8::RunVertexShader(program, inputs, constants.data(), &out);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out.diffuse.v[i], row.expected.v[i], 1e-6f) << i;
  }
  // Matrix macros read consecutive constants.
  constants[10] = V(1, 0, 0, 0);
  constants[11] = V(0, 2, 0, 0);
  constants[12] = V(0, 0, 3, 0);
  constants[13] = V(0, 0, 0, 4);
  Vec4 inputs[plat::d3d8::kShaderInputs];
  inputs[0] = a;
  plat::d3d8::VertexShaderOutput out;
  plat::d3d8::RunVertexShader(Assemble("vs.1.1\nm4x4 oD0, v0, c10\nm3x2 oD1, v0, c11\n"), inputs, constants.data(), &out);
  EXPECT_EQ(out.diffuse.v[0], 0.5f);
  EXPECT_EQ(out.diffuse.v[1], -4.0f);
  EXPECT_EQ(out.diffuse.v[2], 9.0f);
  EXPECT_EQ(out.diffuse.v[3], 16.0f);
  EXPECT_EQ(out.specular.v[0], -4.0f);
  EXPECT_EQ(out.specular.v[1], 9.0f);
  EXPECT_EQ(out.specular.v[2], 1.0f);  // not written
}

// Sources read where they lie: a register read swizzled by the instruction
// that writes it, a constant read negated and swizzled, matrix rows running
// past c95 (which read zero) and a negated register.
TEST(VertexShader, SourcesReadSwizzledNegatedInPlaceAndPastTheLastConstant) {
  std::vector<Vec4> constants(plat::d3d8::kShaderConstants);
  constants[2] = V(2, 9, 9, 9);
  constants[3] = V(0.5f, -1, 2, 0.25f);
  constants[94] = V(1, 1, 1, 1);
  constants[95] = V(0, 0, 1, 2);
  Vec4 inputs[plat::d3d8::kShaderInputs];
  inputs[0] = V(1, 2, 3, 4);
  plat::d3d8::VertexShaderOutput out;
  plat::d3d8::RunVertexShader(Assemble("vs.1.1\n"
                                       "mov r0, v0\n"
                                       "add r0, r0, r0.yxwz\n"      // (3, 3, 7, 7)
                                       "mul r1, r0, -c3.wzyx\n"     // (-0.75, -6, 7, -3.5)
                                       "m4x4 oD0, r1, c94\n"        // c94, c95, then zero rows
                                       "mad oD1, -r1, c2.x, r0\n"), // (4.5, 15, -7, 14)
                              inputs, constants.data(), &out);
  const Vec4 diffuse = V(-3.25f, 0, 0, 0), specular = V(4.5f, 15, -7, 14);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out.diffuse.v[i], diffuse.v[i]) << i;
    EXPECT_EQ(out.specular.v[i], specular.v[i]) << i;
  }
}

// The device runs a shader on batches of vertices, one a lane: every lane
// of a full batch and of a short one after it gives exactly what the
// vertex gives alone, with its own a0 (bone bytes past c95 among them),
// swizzled and negated relative reads, and the per-vertex instructions.
TEST(VertexShader, BatchedLanesGiveWhatEachVertexGivesAlone) {
  const auto program = Assemble(skinning::Program(4) +
                                "mov oT1, -c[a0.x + 10].wzyx\n"
                                "rsq r6, v3.x\n"
                                "lit r7, v0.yzxw\n"
                                "exp r8.x, v1.y\n"
                                "frc r9, v0\n"
                                "mad oT2, r6, r7, r9\n"
                                "add oT3.zw, r8.x, -v1\n"
                                "slt oT4, v0, v3\n"
                                "m3x2 oT5.xy, v0, c95\n"
                                "mov oFog, v1.z\n");
  std::vector<Vec4> constants(plat::d3d8::kShaderConstants);
  for (int i = 0; i < plat::d3d8::kShaderConstants; ++i)
    constants[size_t(i)] = V(0.5f + float(i % 7), -float(i % 5) * 0.25f, float(i % 3) - 1.0f, 1.0f / float(i + 1));
  constants[0] = V(1, 8, 0, 765.01f);
  // Inputs of vertex k: bone bytes from the palette and past it.
  auto inputs = [](int k) {
    std::vector<Vec4> in(plat::d3d8::kShaderInputs, V(0, 0, 0, 1));
    const float f = float(k);
    in[0] = V(0.3f * f - 2, 1.5f - 0.2f * f, 0.7f + 0.1f * f, 1);
    in[1] = V(0.1f + 0.01f * f, 0.2f, 0.05f * float(k % 4), 0);
    const int bytes[4] = {(k * 5) % 28, (k * 11) % 31, 27, k % 2 ? 40 : (k * 3) % 29};
    in[2] = V(float(bytes[2]) / 255.0f, float(bytes[1]) / 255.0f, float(bytes[0]) / 255.0f, float(bytes[3]) / 255.0f);
    in[3] = V(0.4f + 0.05f * f, -0.3f, 0.8f, 0);
    in[4] = V(0.01f * f, 1 - 0.02f * f, 0, 1);
    return in;
  };
  constexpr int kLanes = plat::d3d8::VertexShaderMachine::kLanes;
  const int count = kLanes + 5;
  plat::d3d8::VertexShaderMachine machine(program, constants.data());
  std::vector<plat::d3d8::VertexShaderOutput> batched(static_cast<size_t>(count));
  for (int start = 0; start < count; start += kLanes) {
    const int lanes = std::min(kLanes, count - start);
    for (int l = 0; l < lanes; ++l) {
      const std::vector<Vec4> in = inputs(start + l);
      std::memcpy(machine.Inputs(l), in.data(), sizeof(Vec4) * in.size());
    }
    machine.Run(lanes, batched.data() + start);
  }
  for (int k = 0; k < count; ++k) {
    const std::vector<Vec4> in = inputs(k);
    plat::d3d8::VertexShaderOutput alone;
    plat::d3d8::RunVertexShader(program, in.data(), constants.data(), &alone);
    const plat::d3d8::VertexShaderOutput& b = batched[size_t(k)];
    EXPECT_EQ(std::memcmp(&b.position, &alone.position, sizeof(Vec4)), 0) << "vertex " << k;
    EXPECT_EQ(std::memcmp(&b.diffuse, &alone.diffuse, sizeof(Vec4)), 0) << "vertex " << k;
    EXPECT_EQ(std::memcmp(&b.specular, &alone.specular, sizeof(Vec4)), 0) << "vertex " << k;
    EXPECT_EQ(std::memcmp(b.texCoord, alone.texCoord, sizeof b.texCoord), 0) << "vertex " << k;
    EXPECT_EQ(std::memcmp(&b.fog, &alone.fog, sizeof(float)), 0) << "vertex " << k;
    EXPECT_EQ(b.texCoordsWritten, alone.texCoordsWritten);
    // The last bone byte of odd vertices is past the palette: what
    // c[a0.x + 10] gives them is zeros, to the even ones it is not.
    if (k % 2) EXPECT_EQ(b.texCoord[1].v[0], 0.0f) << "vertex " << k;
    else EXPECT_NE(b.texCoord[1].v[0], 0.0f) << "vertex " << k;
  }
}

// The machine's translated steps against its interpreter on random
// programs: every kind of source (swizzled, negated, constant, c[a0.x + n]
// reaching past c95), destinations that are also sources, write masks, and
// values where min and max must choose as the interpreter does (equal
// signed zeros, NaN). Bit for bit, NaN only as NaN.
TEST(VertexShader, TranslatedStepsGiveWhatTheInterpreterGives) {
  std::mt19937 random(1962);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const DWORD opcodes[] = {D3DSIO_MOV,  D3DSIO_ADD,  D3DSIO_MUL,  D3DSIO_MAD,  D3DSIO_MIN,
                           D3DSIO_MAX,  D3DSIO_DP3,  D3DSIO_DP4,  D3DSIO_M4x4, D3DSIO_M4x3,
                           D3DSIO_M3x4, D3DSIO_M3x3, D3DSIO_M3x2, D3DSIO_RSQ,  D3DSIO_SGE};
  const float special[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, -1.0f};
  auto value = [&](float scale) {
    if (pick(4) == 0) return special[pick(5)];
    return (float(pick(20001)) / 10000.0f - 1.0f) * scale;
  };
  std::vector<Vec4> constants(plat::d3d8::kShaderConstants);
  for (Vec4& c : constants)
    for (float& f : c.v) f = value(2.0f);
  auto source = [&](plat::d3d8::ShaderSource* s) {
    switch (pick(4)) {
      case 0: s->type = D3DSPR_TEMP, s->index = uint16_t(pick(4)); break;
      case 1: s->type = D3DSPR_INPUT, s->index = uint16_t(pick(4)); break;
      case 2: s->type = D3DSPR_CONST, s->index = uint16_t(pick(2) ? pick(8) : 90 + pick(6)); break;
      default: s->type = D3DSPR_CONST, s->relative = true, s->index = uint16_t(pick(12)); break;
    }
    s->negate = pick(4) == 0;
    if (pick(2))
      for (uint8_t& c : s->swizzle) c = uint8_t(pick(4));
  };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(testing::Message() << "program " << trial);
    plat::d3d8::VertexShaderProgram program;
    program.version = D3DVS_VERSION(1, 1);
    const int length = 1 + pick(14);
    for (int n = 0; n < length; ++n) {
      plat::d3d8::ShaderInstruction ins;
      if (pick(6) == 0) {
        // a0.x from an input or a temporary: bone numbers, some out of range.
        ins.opcode = D3DSIO_MOV;
        ins.dest = {D3DSPR_ADDR, 0, 1};
        ins.sources = 1;
        ins.src[0].type = uint8_t(pick(2) ? D3DSPR_INPUT : D3DSPR_TEMP);
        ins.src[0].index = uint16_t(pick(2) ? 3 : pick(4));
        ins.src[0].swizzle[0] = uint8_t(pick(4));
      } else {
        ins.opcode = uint16_t(opcodes[pick(int(std::size(opcodes)))]);
        ins.sources = plat::d3d8::ShaderSourceCount(ins.opcode);
        for (int k = 0; k < ins.sources; ++k) source(&ins.src[k]);
        switch (pick(5)) {
          case 0: ins.dest = {D3DSPR_RASTOUT, D3DSRO_POSITION, 0xF}; break;
          case 1: ins.dest = {D3DSPR_ATTROUT, uint16_t(pick(2)), 0xF}; break;
          case 2: ins.dest = {D3DSPR_TEXCRDOUT, uint16_t(pick(2)), 0xF}; break;
          default: ins.dest = {D3DSPR_TEMP, uint16_t(pick(4)), 0xF}; break;
        }
        ins.dest.mask = uint8_t(1 + pick(15));
      }
      program.code.push_back(ins);
    }
    constexpr int kLanes = plat::d3d8::VertexShaderMachine::kLanes;
    plat::d3d8::VertexShaderMachine translated(program, constants.data()), interpreted(program, constants.data());
    for (const int lanes : {kLanes, 1, 7}) {
      for (int l = 0; l < lanes; ++l) {
        Vec4* a = translated.Inputs(l);
        Vec4* b = interpreted.Inputs(l);
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) a[r].v[c] = b[r].v[c] = r == 3 ? float(pick(110) - 8) : value(3.0f);
      }
      plat::d3d8::VertexShaderOutput x[kLanes], y[kLanes];
      translated.Run(lanes, x);
      interpreted.RunInterpreted(lanes, y);
      auto same = [](const Vec4& p, const Vec4& q) {
        for (int c = 0; c < 4; ++c)
          if (!(std::isnan(p.v[c]) && std::isnan(q.v[c])) && std::memcmp(&p.v[c], &q.v[c], sizeof(float)) != 0)
            return false;
        return true;
      };
      for (int l = 0; l < lanes; ++l) {
        SCOPED_TRACE(testing::Message() << lanes << " lanes, lane " << l);
        ASSERT_TRUE(same(x[l].position, y[l].position));
        ASSERT_TRUE(same(x[l].diffuse, y[l].diffuse));
        ASSERT_TRUE(same(x[l].specular, y[l].specular));
        for (int t = 0; t < 2; ++t) ASSERT_TRUE(same(x[l].texCoord[t], y[l].texCoord[t])) << "oT" << t;
      }
    }
  }
}

}  // namespace
