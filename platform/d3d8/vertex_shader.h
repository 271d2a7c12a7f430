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
// sources and destinations are indices into one register file, what the
// program writes is known before it runs, and each instruction runs on a
// batch of vertices at once, a lane each, so that its decoding is paid
// once a batch and its arithmetic runs down contiguous lanes.
class VertexShaderMachine {
 public:
  static constexpr int kLanes = 16;

  VertexShaderMachine(const VertexShaderProgram& program, const Vec4* constants);
  // The input registers v0-v15 of the batch's vertex `lane`. Registers left
  // alone keep what they held, at first (0, 0, 0, 1).
  Vec4* Inputs(int lane) { return inputs_.data() + size_t(lane) * kShaderInputs; }
  // Runs the program on lanes 0..lanes-1; out[lane] as RunVertexShader
  // gives it. The program is translated once, when the machine is made:
  // the common instructions into steps of their own, with their sources'
  // kinds and the written components settled.
  void Run(int lanes, VertexShaderOutput* out);
  // The same, each instruction decoded as it comes: what the translated
  // steps must give.
  void RunInterpreted(int lanes, VertexShaderOutput* out);

  struct Source {
    uint16_t reg = 0;  // into the file; for c[a0.x + n], n itself
    bool relative = false;
    bool negate = false;
    bool constant = false;  // the same in every lane
    bool plain = false;     // no swizzle, no negation
    uint8_t swizzle[4] = {0, 1, 2, 3};
    uint16_t broadcast = 0;  // a constant's rows 0-3, swizzled, in every lane: at broadcast_[broadcast + row]
  };
  struct Op {
    uint16_t opcode = 0;
    uint16_t dest = 0;  // into the file; kAddress for a0
    uint8_t mask = 0xF;
    uint8_t sources = 0;
    Source src[3];
  };
  // One register across the lanes: component c of lane l at v[c][l].
  struct Lanes {
    alignas(16) float v[4][kLanes];
  };
  // A source's four components across the lanes, where they already are
  // or in a scratch register.
  struct View {
    const float* c[4];
  };

 private:
  struct Steps;
  using Step = void (*)(VertexShaderMachine& m, const Op& op, int lanes);

  View Fetch(const Source& s, int row, int lanes, Lanes* scratch) const;
  void Begin(int lanes);
  void Interpret(const Op& ins, int lanes);
  void Finish(int lanes, VertexShaderOutput* out) const;

  std::vector<Step> steps_;  // one for each of code_, or null: interpreted
  Lanes result_{};           // what an interpreted instruction computes

  std::vector<Op> code_;
  // The registers the program writes and what they hold before it does,
  // set again for each vertex.
  std::vector<std::pair<uint16_t, Vec4>> cleared_;
  uint32_t inputsRead_ = 0;  // bit i: the program reads v<i>
  uint32_t texCoordsWritten_ = 0;
  bool rastWritten_[3] = {false, false, false};
  Vec4 constants_[kShaderConstants + 1];  // c0-c95, then zero
  int a0_[kLanes] = {};
  std::vector<Vec4> inputs_;
  std::vector<Lanes> file_;
  std::vector<Lanes> broadcast_;
};

// Runs the program on one vertex. Constants outside c0-c95 read as zero, as
// do temporaries not yet written. Colours the program does not write stay
// white, texture coordinates (0, 0, 0, 1).
void RunVertexShader(const VertexShaderProgram& program, const Vec4* inputs, const Vec4* constants,
                     VertexShaderOutput* out);

// a0.x from a float, as vertex shader 1.1 converts it: rounded down.
int AddressRegisterValue(float value);

}  // namespace plat::d3d8
