// Vertex shader declarations: registers, offsets and strides per stream, the
// constants they load, their faults, and reading each data type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "d3d8.h"
#include "platform/d3d8/vertex_declaration.h"
#include "platform/testing/d3d8_skinning_programs.h"

namespace {

using plat::d3d8::DeclaredRegister;

// A decoded declaration is flattened into one string, so a single comparison covers each
// register's number, stream and byte offset as well as the order of the list. The tests here feed
// token arrays to DecodeDeclaration, which reports success and fills either the declaration or a
// reason, and raw bytes to FetchDeclared, which widens one element to four floats.
std::string Layout(const plat::d3d8::VertexDeclaration& d) {
  std::string s;
  for (const DeclaredRegister& r : d.registers)
    s += "v" + std::to_string(r.reg) + "@" + std::to_string(r.stream) + ":" + std::to_string(r.offset) + " ";
  return s;
}

TEST(VertexDeclaration, DecodesRegistersOffsetsAndStrides) {
  struct Row {
    const char* name;
    std::vector<DWORD> tokens;
    std::string layout;
    int stride0, stride1;
  };
  // In the third row the position takes 12 bytes and the skip of 2 DWORDs another 8, so v5 lands
  // at 20 and its 4-byte colour ends the stride at 24. Offsets start again at 0 in stream 1, and
  // v7 stays ahead of v2 because registers keep declaration order. A stream with no data has
  // stride 0.
  const std::vector<Row> rows = {
      {"one bone", skinning::Declaration(1), "v0@0:0 v2@0:12 v3@0:16 v4@0:28 ", 36, 0},
      {"four bones", skinning::Declaration(4), "v0@0:0 v1@0:12 v2@0:24 v3@0:28 v4@0:40 ", 48, 0},
      {"skips and two streams",
       {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_SKIP(2),
        D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR), D3DVSD_STREAM(1), D3DVSD_NOP(),
        D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_SHORT2), D3DVSD_REG(D3DVSDE_BLENDINDICES, D3DVSDT_UBYTE4), D3DVSD_END()},
       "v0@0:0 v5@0:20 v7@1:0 v2@1:4 ",
       24,
       8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    plat::d3d8::VertexDeclaration d;
    std::string why;
    ASSERT_TRUE(plat::d3d8::DecodeDeclaration(row.tokens.data(), row.tokens.size(), &d, &why)) << why;
    EXPECT_EQ(Layout(d), row.layout);
    EXPECT_EQ(d.strides[0], row.stride0);
    EXPECT_EQ(d.strides[1], row.stride1);
  }

  const float one = 1, two = 2, three = 3, four = 4;
  DWORD bits[4];
  // Constants travel in the token array as raw float bits, four DWORDs to a register. Converting
  // 1.0f to a DWORD would store the integer 1 instead.
  std::memcpy(&bits[0], &one, 4);
  std::memcpy(&bits[1], &two, 4);
  std::memcpy(&bits[2], &three, 4);
  std::memcpy(&bits[3], &four, 4);
  const std::vector<DWORD> withConstants = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_CONST(7, 1),
                                            bits[0], bits[1], bits[2], bits[3], D3DVSD_END()};
  plat::d3d8::VertexDeclaration d;
  std::string why;
  ASSERT_TRUE(plat::d3d8::DecodeDeclaration(withConstants.data(), withConstants.size(), &d, &why)) << why;
  // Must stop the test on failure, since the next lines index element 0.
  ASSERT_EQ(d.constants.size(), 1u);
  EXPECT_EQ(d.constants[0].first, 7);
  EXPECT_EQ(d.constants[0].second.v[3], 4.0f);
}

TEST(VertexDeclaration, RefusesMalformedDeclarations) {
  struct Row {
    const char* name;
    std::vector<DWORD> tokens;
  };
  // Each row breaks one rule. The c95 row carries all eight data words, so only its range, c95 to
  // c96, is at fault. The last two rows can be refused only by respecting the token count.
  const std::vector<Row> rows = {
      {"data before a stream", {D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()}},
      {"unknown type", {D3DVSD_STREAM(0), D3DVSD_REG(0, 9), D3DVSD_END()}},
      {"register twice", {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(0, D3DVSDT_FLOAT2), D3DVSD_END()}},
      {"register out of range", {D3DVSD_STREAM(0), D3DVSD_REG(16, D3DVSDT_FLOAT3), D3DVSD_END()}},
      {"constants past c95", {D3DVSD_CONST(95, 2), 0, 0, 0, 0, 0, 0, 0, 0, D3DVSD_END()}},
      {"constants past the end", {D3DVSD_CONST(0, 1), 0, 0}},
      {"no end", {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    plat::d3d8::VertexDeclaration d;
    std::string why;
    EXPECT_FALSE(plat::d3d8::DecodeDeclaration(row.tokens.data(), row.tokens.size(), &d, &why));
    // A refusal must also give its reason.
    EXPECT_FALSE(why.empty());
  }
}

TEST(VertexDeclaration, ReadsEachDataType) {
  struct Row {
    int type;
    std::vector<uint8_t> bytes;
    float expected[4];
  };
  auto floats = [](std::vector<float> f) {
    std::vector<uint8_t> b(f.size() * 4);
    std::memcpy(b.data(), f.data(), b.size());
    return b;
  };
  // Components that a type lacks read as 0, except w, which reads as 1. Bytes of UBYTE4 keep their
  // whole value, while shorts are signed: 0x00, 0x80 gives -32768.
  const std::vector<Row> rows = {
      {D3DVSDT_FLOAT1, floats({5}), {5, 0, 0, 1}},
      {D3DVSDT_FLOAT2, floats({5, 6}), {5, 6, 0, 1}},
      {D3DVSDT_FLOAT3, floats({5, 6, 7}), {5, 6, 7, 1}},
      {D3DVSDT_FLOAT4, floats({5, 6, 7, 8}), {5, 6, 7, 8}},
      // 0xAARRGGBB stored little-endian: bytes B, G, R, A.
      {D3DVSDT_D3DCOLOR, {51, 102, 255, 0}, {1, 0.4f, 0.2f, 0}},
      {D3DVSDT_UBYTE4, {2, 0, 27, 255}, {2, 0, 27, 255}},
      {D3DVSDT_SHORT2, {0xFF, 0xFF, 3, 0}, {-1, 3, 0, 1}},
      {D3DVSDT_SHORT4, {1, 0, 2, 0, 0, 0x80, 4, 0}, {1, 2, -32768, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // Checked before fetching, so that a row with too few bytes is not read past its end.
    ASSERT_EQ(row.bytes.size(), size_t(plat::d3d8::DeclTypeSize(row.type)));
    const plat::d3d8::Vec4 v = plat::d3d8::FetchDeclared(row.type, row.bytes.data());
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v.v[i], row.expected[i]) << i;
  }
  // Every colour byte reads as exactly byte / 255, in each channel.
  for (int b = 0; b < 256; ++b) {
    // The four channels get different patterns, so a swapped pair shows up: b = 10 gives 10, 245,
    // 5, 80, and red must be 5 / 255.
    const uint8_t bytes[4] = {uint8_t(b), uint8_t(255 - b), uint8_t(b / 2), uint8_t(b ^ 0x5A)};
    const plat::d3d8::Vec4 v = plat::d3d8::FetchDeclared(D3DVSDT_D3DCOLOR, bytes);
    const float expected[4] = {float(bytes[2]) / 255.0f, float(bytes[1]) / 255.0f, float(bytes[0]) / 255.0f,
                               float(bytes[3]) / 255.0f};
    // Compared exactly, unlike the rows above, which allow a few units of rounding.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(v.v[i], expected[i]) << "byte " << b << " channel " << i;
  }
}

}  // namespace
