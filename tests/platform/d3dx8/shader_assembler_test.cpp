// D3DXAssembleShader: the viewer's four skinning shaders from text to tokens
// and back, exact tokens for a few lines, and the errors it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3dx8.h"
#include "platform/d3dx8/shader_text.h"
#include "platform/testing/d3d8_skinning_programs.h"

namespace {

// Holds copies of one assembler run's outputs, so a test can compare vectors and strings without
// caring about buffer lifetimes. A vector or string stays empty when the assembler returned no
// buffer for it, which is what the fault rows check.
struct Assembled {
  HRESULT result = E_FAIL;
  std::vector<DWORD> code, constants;
  std::string errors;
};

// The constants buffer comes before the code buffer in the argument list. The length is passed
// explicitly, so an empty string reaches the assembler as zero bytes.
Assembled Assemble(const std::string& text) {
  Assembled a;
  ID3DXBuffer *code = nullptr, *constants = nullptr, *errors = nullptr;
  a.result = D3DXAssembleShader(text.data(), UINT(text.size()), 0, &constants, &code, &errors);
  if (code) {
    // Buffer sizes are in bytes, hence the division by 4 to count tokens. The copy has to come
    // before Release, which may free the memory that p points into.
    const auto* p = static_cast<const DWORD*>(code->GetBufferPointer());
    a.code.assign(p, p + code->GetBufferSize() / 4);
    code->Release();
  }
  if (constants) {
    const auto* p = static_cast<const DWORD*>(constants->GetBufferPointer());
    a.constants.assign(p, p + constants->GetBufferSize() / 4);
    constants->Release();
  }
  if (errors) {
    a.errors = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
  return a;
}

TEST(ShaderAssembler, SkinningProgramsGoToTokensAndBack) {
  for (int bones = 1; bones <= 4; ++bones) {
    SCOPED_TRACE(bones);
    const std::string text = skinning::Program(bones);
    const Assembled a = Assemble(text);
    ASSERT_EQ(a.result, S_OK) << a.errors;
    EXPECT_EQ(a.code.front(), D3DVS_VERSION(1, 1));
    EXPECT_EQ(a.code.back(), D3DVS_END());
    // An exact string comparison, so skinning::Program has to spell its text just as the
    // disassembler prints it, down to spacing and line ends.
    EXPECT_EQ(plat::d3dx8::DisassembleVertexShader(a.code.data(), a.code.size()), text);
    // Comments, case and spacing do not change the tokens.
    std::string noisy = "; skinning\n";
    // Every line end gains a trailing // note and every other character becomes upper case. With
    // the "; skinning" line in front, both comment styles are covered, and so is a version line
    // that is not the first line.
    for (char c : text) noisy += c == '\n' ? std::string("   // note\n") : std::string(1, char(std::toupper(c)));
    const Assembled b = Assemble(noisy);
    ASSERT_EQ(b.result, S_OK) << b.errors;
    EXPECT_EQ(b.code, a.code);
  }
}

TEST(ShaderAssembler, WritesTheTokensOfEachOperandForm) {
  const Assembled a = Assemble(
      "vs.1.1\n"
      "mul r1, v2.zyxw, c0.w\n"
      "mov a0.x, r1.x\n"
      "m4x3 r4.xyz, v0, c[a0.x + 9]\n"
      "mov oT0.xy, -v4\n"
      "def c95, 1, 0.5, 0, 2\n");
  ASSERT_EQ(a.result, S_OK) << a.errors;
  // Bit patterns of the floats, because def stores its numbers as raw 32-bit values in the token
  // stream.
  const DWORD half = 0x3F000000, one = 0x3F800000, two = 0x40000000;
  // Each instruction is a bare opcode followed by its destination and then its sources. An operand
  // token has bit 31 set, the register type from bit 28 and the register number in the low bits.
  // For v2.zyxw, x reads z, y reads y, z reads x and w reads w; c0.w repeats w in all four places.
  // The m4x3 names its first matrix row alone, c[a0.x + 9].
  const std::vector<DWORD> expected = {
      D3DVS_VERSION(1, 1),
      D3DSIO_MUL,
      0x80000000u | (D3DSPR_TEMP << 28) | D3DSP_WRITEMASK_ALL | 1,
      0x80000000u | (D3DSPR_INPUT << 28) | D3DVS_X_Z | D3DVS_Y_Y | D3DVS_Z_X | D3DVS_W_W | 2,
      0x80000000u | (D3DSPR_CONST << 28) | D3DVS_X_W | D3DVS_Y_W | D3DVS_Z_W | D3DVS_W_W | 0,
      D3DSIO_MOV,
      0x80000000u | (D3DSPR_ADDR << 28) | D3DSP_WRITEMASK_0 | 0,
      0x80000000u | (D3DSPR_TEMP << 28) | D3DVS_X_X | D3DVS_Y_X | D3DVS_Z_X | D3DVS_W_X | 1,
      D3DSIO_M4x3,
      0x80000000u | (D3DSPR_TEMP << 28) | D3DSP_WRITEMASK_0 | D3DSP_WRITEMASK_1 | D3DSP_WRITEMASK_2 | 4,
      0x80000000u | (D3DSPR_INPUT << 28) | D3DVS_NOSWIZZLE | 0,
      0x80000000u | (D3DSPR_CONST << 28) | D3DVS_NOSWIZZLE | D3DVS_ADDRMODE_RELATIVE | 9,
      D3DSIO_MOV,
      0x80000000u | (D3DSPR_TEXCRDOUT << 28) | D3DSP_WRITEMASK_0 | D3DSP_WRITEMASK_1 | 0,
      0x80000000u | (D3DSPR_INPUT << 28) | D3DVS_NOSWIZZLE | D3DSPSM_NEG | 4,
      D3DSIO_DEF,
      0x80000000u | (D3DSPR_CONST << 28) | D3DSP_WRITEMASK_ALL | 95,
      one, half, 0, two,
      D3DVS_END(),
  };
  EXPECT_EQ(a.code, expected);
  // The def line appears twice in the results: inside the code, and here as a declaration
  // fragment, a header for one constant at register 95 followed by its four values.
  EXPECT_EQ(a.constants, (std::vector<DWORD>{D3DVSD_CONST(95, 1), one, half, 0, two}));
}

TEST(ShaderAssembler, ReportsEveryFaultWithItsLine) {
  struct Row {
    const char* text;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"mov r0, v0\n", "line 1: the program must start with vs.1.0 or vs.1.1"},
      {"ps.1.1\n", "line 1: the program must start"},
      {"vs.1.1\nfoo r0, v0\n", "line 2: unknown instruction 'foo'"},
      {"vs.1.1\nmov r0\n", "line 2: mov takes 2 operands, not 1"},
      {"vs.1.1\nmov r12, v0\n", "line 2: register out of range 'r12'"},
      {"vs.1.1\nmov r0, c96\n", "line 2: register out of range 'c96'"},
      {"vs.1.1\nmov v0, r0\n", "line 2: register cannot be written 'v0'"},
      {"vs.1.1\nmov r0, oPos\n", "line 2: register cannot be read 'oPos'"},
      {"vs.1.1\nmov r0.yx, v0\n", "line 2: bad write mask '.yx'"},
      {"vs.1.1\nmov r0, v0.xq\n", "line 2: bad swizzle '.xq'"},
      {"vs.1.1\nadd a0.x, v0, v0\n", "line 2: a0 is written by mov only"},
      {"vs.1.1\nmov r0, v[a0.x + 1]\n", "line 2: unknown register"},
      {"vs.1.1\nm4x4 r0, v0, r1\n", "line 2: matrix rows come from constants"},
      {"vs.1.1\nm4x4 r0, r0, c2\n", "line 2: matrix result overwrites its source"},
      {"vs.1.1\ndef c0, 1, 2, 3\n", "line 2: def takes a constant and four numbers"},
      {"", "line 1: the program is empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const Assembled a = Assemble(row.text);
    EXPECT_EQ(a.result, D3DXERR_INVALIDDATA);
    // One bad line withholds the code of the whole program, even where the version line before it
    // was good.
    EXPECT_TRUE(a.code.empty());
    EXPECT_NE(a.errors.find(row.message), std::string::npos) << a.errors;
  }
  // All faults of a program, not only the first.
  const Assembled many = Assemble("vs.1.1\nfoo\nmov r0, v0\nbar\n");
  EXPECT_NE(many.errors.find("line 2:"), std::string::npos);
  EXPECT_NE(many.errors.find("line 4:"), std::string::npos);
}

}  // namespace
