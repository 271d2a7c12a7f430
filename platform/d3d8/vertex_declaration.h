// Vertex shader declarations: which input register comes from which stream,
// at which offset and in which data type, and the constants loaded with the
// shader; and reading one register's value from a vertex.
#pragma once
#include <string>
#include <vector>

#include "platform/d3d8/vertex_shader.h"

namespace plat::d3d8 {

constexpr int kMaxStreams = 16;

struct DeclaredRegister {
  int stream = 0;
  int reg = 0;
  int type = D3DVSDT_FLOAT3;
  int offset = 0;  // bytes from the start of the vertex in its stream
};

struct VertexDeclaration {
  std::vector<DeclaredRegister> registers;
  std::vector<std::pair<int, Vec4>> constants;  // D3DVSD_CONST, in order
  int strides[kMaxStreams] = {};                // bytes per vertex the declaration reads
};

// Reads the tokens up to D3DVSD_END (at most `limit`). false, with a reason,
// for a malformed declaration: an unknown type, a register declared twice, a
// register out of range, data before any stream, a tessellator.
bool DecodeDeclaration(const DWORD* tokens, size_t limit, VertexDeclaration* out, std::string* error);

// Bytes a data type takes in a vertex; 0 for an unknown type.
int DeclTypeSize(int type);

// The value of a register of that type read from `data`: floats fill x, y, z
// and leave (0, 0, 0, 1) for the rest; D3DCOLOR 0xAARRGGBB reads as
// (r, g, b, a) / 255; UBYTE4 as its four bytes in memory order; shorts as
// signed integers with y = 0, w = 1 for two of them.
Vec4 FetchDeclared(int type, const uint8_t* data);

}  // namespace plat::d3d8
