// The viewer's four skinning vertex shaders (one to four bones a vertex) as
// the disassembler writes them, and their declarations.
//
// Inputs: v0 position, v1 the first n - 1 weights, v2 the bone bytes as a
// D3DCOLOR, v3 normal, v4 texture coordinates. Constants: c0 (1, power, 0,
// 765.01), c1 the light direction, c2-c5 the transposed projection, c7 the
// ambient term, c8 the diffuse colour, c9 + 3j the palette.
#pragma once
#include <string>
#include <vector>

#include "d3d8.h"

namespace skinning {

inline std::string Program(int bones) {
  std::string p = "vs.1.1\n";
  p += "mul r1, v2.zyxw, c0.w\n";
  static const char* kIndex[] = {"x", "y", "z", "w"};
  static const char* kWeight[] = {"v1.x", "v1.y", "v1.z"};
  for (int b = 0; b < bones; ++b) {
    p += std::string("mov a0.x, r1.") + kIndex[b] + "\n";
    if (bones == 1) {
      p += "m4x3 r0.xyz, v0, c[a0.x + 9]\n";
      p += "m3x3 r2.xyz, v3, c[a0.x + 9]\n";
      break;
    }
    p += "m4x3 r4.xyz, v0, c[a0.x + 9]\n";
    p += "m3x3 r5.xyz, v3, c[a0.x + 9]\n";
    std::string weight;
    if (b < bones - 1) {
      weight = kWeight[b];
    } else {
      // The last weight is what the others leave of 1.
      if (bones == 2) p += "add r3.w, c0.x, -v1.x\n";
      if (bones == 3) p += "add r3.w, v1.x, v1.y\nadd r3.w, c0.x, -r3.w\n";
      if (bones == 4) p += "dp3 r3.w, v1, c0.x\nadd r3.w, c0.x, -r3.w\n";
      weight = "r3.w";
    }
    if (b == 0) {
      p += "mul r0.xyz, r4, " + weight + "\n";
      p += "mul r2.xyz, r5, " + weight + "\n";
    } else {
      p += "mad r0.xyz, r4, " + weight + ", r0\n";
      p += "mad r2.xyz, r5, " + weight + ", r2\n";
    }
  }
  p += "mov r0.w, c0.x\n";
  p += "m4x4 oPos, r0, c2\n";
  p += "dp3 r2.w, r2, r2\n";
  p += "rsq r2.w, r2.w\n";
  p += "mul r2, r2, r2.w\n";
  p += "dp3 r3.x, r2, c1\n";
  p += "max r3.x, r3.x, c0.z\n";
  p += "mad r4, r3.x, c8, c7\n";
  p += "min oD0, r4, c0.x\n";
  p += "mov oD1, c0.z\n";
  p += "mov oT0.xy, v4\n";
  return p;
}

// Position, the n - 1 weights, the bone bytes, normal, texture coordinates.
inline std::vector<DWORD> Declaration(int bones) {
  std::vector<DWORD> d = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3)};
  if (bones > 1) d.push_back(D3DVSD_REG(1, D3DVSDT_FLOAT1 + (bones - 2)));
  d.push_back(D3DVSD_REG(2, D3DVSDT_D3DCOLOR));
  d.push_back(D3DVSD_REG(3, D3DVSDT_FLOAT3));
  d.push_back(D3DVSD_REG(4, D3DVSDT_FLOAT2));
  d.push_back(D3DVSD_END());
  return d;
}

}  // namespace skinning
