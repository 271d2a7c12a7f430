// The text form of vertex shader 1.1 tokens: the assembler's tables and the
// disassembly that writes tokens back as the text the assembler reads.
#pragma once
#include <string>

#include "win/d3d8types.h"

namespace plat::d3dx8 {

// The mnemonic of an opcode ("mov", "m4x4"), or null.
const char* ShaderOpcodeName(DWORD opcode);

// One instruction a line, "vs.1.1" first; write masks and swizzles only where
// they are not the whole register; constants through a0 as c[a0.x + n].
// Empty when the tokens do not decode.
std::string DisassembleVertexShader(const DWORD* tokens, size_t count);

}  // namespace plat::d3dx8
