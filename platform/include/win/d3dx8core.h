// D3DX 8 buffers and the vertex shader assembler.
#pragma once
#include "win/com.h"
#include "win/types.h"

#ifndef MAKE_DDHRESULT
#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000UL | (code)))
#endif
#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_DDHRESULT(2900)
#define D3DXERR_INVALIDMESH MAKE_DDHRESULT(2901)
#define D3DXERR_CANNOTATTRSORT MAKE_DDHRESULT(2902)
#define D3DXERR_SKINNINGNOTSUPPORTED MAKE_DDHRESULT(2903)
#define D3DXERR_TOOMANYINFLUENCES MAKE_DDHRESULT(2904)
#define D3DXERR_INVALIDDATA MAKE_DDHRESULT(2905)
#define D3DXERR_LOADEDMESHASNODATA MAKE_DDHRESULT(2906)

extern const IID IID_ID3DXBuffer;

// A block of bytes handed out by D3DX: assembled code, constants, messages.
struct ID3DXBuffer : IUnknown {
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

HRESULT WINAPI D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* out);

// Flags of the assembler.
#define D3DXASM_DEBUG 0x0001
#define D3DXASM_SKIPVALIDATION 0x0002

// Assembles vertex shader 1.0/1.1 text ("vs.1.1", one instruction a line,
// ";" or "//" comments). The code is the token stream CreateVertexShader
// takes; def lines become the constants, a declaration fragment of
// D3DVSD_CONST tokens; errors are text, one line per fault, "line N: ...".
HRESULT WINAPI D3DXAssembleShader(LPCVOID source, UINT length, DWORD flags, LPD3DXBUFFER* constants,
                                  LPD3DXBUFFER* code, LPD3DXBUFFER* errors);
