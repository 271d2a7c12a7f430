// Vertex shader 1.1: the token stream checked and decoded into instructions,
// and an interpreter that runs them on one vertex at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "win/d3d8types.h"

namespace plat::d3d8 {

struct Vec4 {
  float v[4] = {0, 0, 0, 0};
};

constexpr int kShaderInputs = D3DVS_MAXINPUTS;
constexpr int kShaderTemps = D3DVS_MAXTEMPS;
constexpr int kShaderConstants = D3DVS_MAXCONSTANTS;
constexpr int kShaderTexCoords = 8;

struct ShaderSource {
  uint8_t type = D3DSPR_TEMP;
  uint16_t index = 0;
  bool relative = false;  // c[a0.x + index]
  bool negate = false;
  uint8_t swizzle[4] = {0, 1, 2, 3};
};

struct ShaderDest {
  uint8_t type = D3DSPR_TEMP;
  uint16_t index = 0;
  uint8_t mask = 0xF;  // bit 0 x .. bit 3 w
};

struct ShaderInstruction {
  uint16_t opcode = D3DSIO_NOP;
  ShaderDest dest;
  ShaderSource src[3];
  int sources = 0;
};

struct VertexShaderProgram {
  DWORD version = 0;
  std::vector<ShaderInstruction> code;
  std::vector<std::pair<int, Vec4>> definitions;  // def c#, ...
};

// The number of sources an opcode takes, or -1 for one vertex shaders lack.
int ShaderSourceCount(DWORD opcode);

// Reads tokens from the version to the end token, at most `count` of them.
// false, with a reason, for anything vertex shader 1.0/1.1 does not allow.
bool DecodeVertexShader(const DWORD* tokens, size_t count, VertexShaderProgram* out, std::string* error);

// The tokens of a stream up to and including its end token; 0 when there is
// no end within `limit` tokens.
size_t VertexShaderLength(const DWORD* tokens, size_t limit);

struct VertexShaderOutput {
  Vec4 position;
  Vec4 diffuse;
  Vec4 specular;
  Vec4 texCoord[kShaderTexCoords];
  float fog = 0;
  float pointSize = 1;
  uint32_t texCoordsWritten = 0;  // bit i: oT<i> was written
};

// A program made ready to run on many vertices with one set of constants:
// every register lives in one file, sources and destinations are indices
// into it, and what the program writes is known before it runs.
class VertexShaderMachine {
 public:
  VertexShaderMachine(const VertexShaderProgram& program, const Vec4* constants);
  // The input registers of the next vertex, v0-v15.
  Vec4* Inputs() { return file_; }
  // Runs the program on the inputs; the results as RunVertexShader gives.
  void Run(VertexShaderOutput* out);

  struct Source {
    uint16_t reg = 0;  // into the file; for c[a0.x + n], n itself
    bool relative = false;
    bool negate = false;
    bool plain = false;  // no swizzle, no negation
    uint8_t swizzle[4] = {0, 1, 2, 3};
  };
  struct Op {
    uint16_t opcode = 0;
    uint16_t dest = 0;  // into the file; kAddress for a0
    uint8_t mask = 0xF;
    uint8_t sources = 0;
    Source src[3];
  };

 private:
  const Vec4& Read(const Source& s, int row) const;

  std::vector<Op> code_;
  std::vector<uint16_t> cleared_;  // registers the program writes, reset per vertex
  uint32_t texCoordsWritten_ = 0;
  bool rastWritten_[3] = {false, false, false};
  int a0_ = 0;
  std::vector<Vec4> storage_;
  Vec4* file_ = nullptr;
};

// Runs the program on one vertex. Constants outside c0-c95 read as zero, as
// do temporaries not yet written. Colours the program does not write stay
// white, texture coordinates (0, 0, 0, 1).
void RunVertexShader(const VertexShaderProgram& program, const Vec4* inputs, const Vec4* constants,
                     VertexShaderOutput* out);

// a0.x from a float, as vertex shader 1.1 converts it: rounded down.
int AddressRegisterValue(float value);

}  // namespace plat::d3d8
