// The plain records Direct3D 8 and D3DX share: vectors and 4 x 4 matrices.
#pragma once
#include "win/types.h"

typedef struct _D3DVECTOR {
  float x;
  float y;
  float z;
} D3DVECTOR, *LPD3DVECTOR;

// Row-major: _41 _42 _43 hold a translation; vectors are rows multiplied on
// the left.
typedef struct _D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
} D3DMATRIX, *LPD3DMATRIX;

typedef struct _D3DCOLORVALUE {
  float r;
  float g;
  float b;
  float a;
} D3DCOLORVALUE;

// ---- Colours -----------------------------------------------------------------
typedef DWORD D3DCOLOR;
#define D3DCOLOR_ARGB(a, r, g, b) \
  ((D3DCOLOR)((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | ((b) & 0xff)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)

// ---- Vertex shader declarations ----------------------------------------------
// A declaration is a list of DWORD tokens: the stream a run of registers comes
// from, each register with its data type, skipped DWORDs, constants loaded
// with the shader, and the end.
typedef enum _D3DVSD_TOKENTYPE {
  D3DVSD_TOKEN_NOP = 0,
  D3DVSD_TOKEN_STREAM = 1,
  D3DVSD_TOKEN_STREAMDATA = 2,
  D3DVSD_TOKEN_TESSELLATOR = 3,
  D3DVSD_TOKEN_CONSTMEM = 4,
  D3DVSD_TOKEN_EXT = 5,
  D3DVSD_TOKEN_END = 7,
} D3DVSD_TOKENTYPE;

#define D3DVSD_TOKENTYPESHIFT 29
#define D3DVSD_TOKENTYPEMASK (7u << D3DVSD_TOKENTYPESHIFT)
#define D3DVSD_STREAMNUMBERSHIFT 0
#define D3DVSD_STREAMNUMBERMASK (0xFu << D3DVSD_STREAMNUMBERSHIFT)
#define D3DVSD_DATALOADTYPESHIFT 28
#define D3DVSD_DATALOADTYPEMASK (0x1u << D3DVSD_DATALOADTYPESHIFT)
#define D3DVSD_DATATYPESHIFT 16
#define D3DVSD_DATATYPEMASK (0xFu << D3DVSD_DATATYPESHIFT)
#define D3DVSD_SKIPCOUNTSHIFT 16
#define D3DVSD_SKIPCOUNTMASK (0xFu << D3DVSD_SKIPCOUNTSHIFT)
#define D3DVSD_VERTEXREGSHIFT 0
#define D3DVSD_VERTEXREGMASK (0x1Fu << D3DVSD_VERTEXREGSHIFT)
#define D3DVSD_CONSTCOUNTSHIFT 25
#define D3DVSD_CONSTCOUNTMASK (0xFu << D3DVSD_CONSTCOUNTSHIFT)
#define D3DVSD_CONSTADDRESSSHIFT 0
#define D3DVSD_CONSTADDRESSMASK (0x7Fu << D3DVSD_CONSTADDRESSSHIFT)
#define D3DVSD_STREAMTESSSHIFT 28
#define D3DVSD_STREAMTESSMASK (1u << D3DVSD_STREAMTESSSHIFT)

#define D3DVSD_MAKETOKENTYPE(type) ((DWORD)(type) << D3DVSD_TOKENTYPESHIFT)
#define D3DVSD_STREAM(stream) (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAM) | (DWORD)(stream))
#define D3DVSD_REG(reg, type) \
  (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAMDATA) | ((DWORD)(type) << D3DVSD_DATATYPESHIFT) | (DWORD)(reg))
#define D3DVSD_SKIP(count) \
  (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAMDATA) | 0x10000000u | ((DWORD)(count) << D3DVSD_SKIPCOUNTSHIFT))
#define D3DVSD_CONST(address, count) \
  (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_CONSTMEM) | ((DWORD)(count) << D3DVSD_CONSTCOUNTSHIFT) | (DWORD)(address))
#define D3DVSD_NOP() 0x00000000u
#define D3DVSD_END() 0xFFFFFFFFu

// Data types of declared registers.
#define D3DVSDT_FLOAT1 0x00
#define D3DVSDT_FLOAT2 0x01
#define D3DVSDT_FLOAT3 0x02
#define D3DVSDT_FLOAT4 0x03
#define D3DVSDT_D3DCOLOR 0x04  // 0xAARRGGBB read as (r, g, b, a) / 255
#define D3DVSDT_UBYTE4 0x05    // four bytes in memory order, not scaled
#define D3DVSDT_SHORT2 0x06
#define D3DVSDT_SHORT4 0x07

// The input registers the fixed-function pipeline reads.
#define D3DVSDE_POSITION 0
#define D3DVSDE_BLENDWEIGHT 1
#define D3DVSDE_BLENDINDICES 2
#define D3DVSDE_NORMAL 3
#define D3DVSDE_PSIZE 4
#define D3DVSDE_DIFFUSE 5
#define D3DVSDE_SPECULAR 6
#define D3DVSDE_TEXCOORD0 7
#define D3DVSDE_TEXCOORD1 8
#define D3DVSDE_TEXCOORD2 9
#define D3DVSDE_TEXCOORD3 10
#define D3DVSDE_TEXCOORD4 11
#define D3DVSDE_TEXCOORD5 12
#define D3DVSDE_TEXCOORD6 13
#define D3DVSDE_TEXCOORD7 14
#define D3DVSDE_POSITION2 15
#define D3DVSDE_NORMAL2 16

// ---- Shader tokens -----------------------------------------------------------
#define D3DVS_VERSION(major, minor) (0xFFFE0000u | ((major) << 8) | (minor))
#define D3DPS_VERSION(major, minor) (0xFFFF0000u | ((major) << 8) | (minor))
#define D3DSHADER_VERSION_MAJOR(version) (((version) >> 8) & 0xFF)
#define D3DSHADER_VERSION_MINOR(version) (((version) >> 0) & 0xFF)

typedef enum _D3DSHADER_INSTRUCTION_OPCODE_TYPE {
  D3DSIO_NOP = 0,
  D3DSIO_MOV = 1,
  D3DSIO_ADD = 2,
  D3DSIO_SUB = 3,
  D3DSIO_MAD = 4,
  D3DSIO_MUL = 5,
  D3DSIO_RCP = 6,
  D3DSIO_RSQ = 7,
  D3DSIO_DP3 = 8,
  D3DSIO_DP4 = 9,
  D3DSIO_MIN = 10,
  D3DSIO_MAX = 11,
  D3DSIO_SLT = 12,
  D3DSIO_SGE = 13,
  D3DSIO_EXP = 14,
  D3DSIO_LOG = 15,
  D3DSIO_LIT = 16,
  D3DSIO_DST = 17,
  D3DSIO_LRP = 18,
  D3DSIO_FRC = 19,
  D3DSIO_M4x4 = 20,
  D3DSIO_M4x3 = 21,
  D3DSIO_M3x4 = 22,
  D3DSIO_M3x3 = 23,
  D3DSIO_M3x2 = 24,
  D3DSIO_EXPP = 78,
  D3DSIO_LOGP = 79,
  D3DSIO_DEF = 81,
  D3DSIO_COMMENT = 0xFFFE,
  D3DSIO_END = 0xFFFF,
} D3DSHADER_INSTRUCTION_OPCODE_TYPE;

#define D3DSI_OPCODE_MASK 0x0000FFFFu
#define D3DSI_COMMENTSIZE_SHIFT 16
#define D3DSI_COMMENTSIZE_MASK 0x7FFF0000u
#define D3DSHADER_COMMENT(size) ((((DWORD)(size)) << D3DSI_COMMENTSIZE_SHIFT) | D3DSIO_COMMENT)
#define D3DPS_END() 0x0000FFFFu
#define D3DVS_END() 0x0000FFFFu

// Parameter tokens: register type, number, and a write mask (destinations)
// or a swizzle and modifier (sources).
#define D3DSP_REGNUM_MASK 0x00001FFFu
#define D3DSP_WRITEMASK_0 0x00010000u
#define D3DSP_WRITEMASK_1 0x00020000u
#define D3DSP_WRITEMASK_2 0x00040000u
#define D3DSP_WRITEMASK_3 0x00080000u
#define D3DSP_WRITEMASK_ALL 0x000F0000u
#define D3DSP_REGTYPE_SHIFT 28
#define D3DSP_REGTYPE_MASK 0x70000000u

typedef enum _D3DSHADER_PARAM_REGISTER_TYPE {
  D3DSPR_TEMP = 0,
  D3DSPR_INPUT = 1,
  D3DSPR_CONST = 2,
  D3DSPR_ADDR = 3,
  D3DSPR_TEXTURE = 3,
  D3DSPR_RASTOUT = 4,
  D3DSPR_ATTROUT = 5,
  D3DSPR_TEXCRDOUT = 6,
} D3DSHADER_PARAM_REGISTER_TYPE;

typedef enum _D3DVS_RASTOUT_OFFSETS {
  D3DSRO_POSITION = 0,
  D3DSRO_FOG = 1,
  D3DSRO_POINT_SIZE = 2,
} D3DVS_RASTOUT_OFFSETS;

#define D3DVS_ADDRESSMODE_SHIFT 13
#define D3DVS_ADDRESSMODE_MASK (1u << D3DVS_ADDRESSMODE_SHIFT)
#define D3DVS_ADDRMODE_ABSOLUTE (0u << D3DVS_ADDRESSMODE_SHIFT)
#define D3DVS_ADDRMODE_RELATIVE (1u << D3DVS_ADDRESSMODE_SHIFT)

#define D3DVS_SWIZZLE_SHIFT 16
#define D3DVS_SWIZZLE_MASK 0x00FF0000u
#define D3DVS_X_X (0u << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_X_Y (1u << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_X_Z (2u << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_X_W (3u << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_Y_X (0u << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Y_Y (1u << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Y_Z (2u << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Y_W (3u << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Z_X (0u << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_Z_Y (1u << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_Z_Z (2u << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_Z_W (3u << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_W_X (0u << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_W_Y (1u << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_W_Z (2u << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_W_W (3u << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_NOSWIZZLE (D3DVS_X_X | D3DVS_Y_Y | D3DVS_Z_Z | D3DVS_W_W)

#define D3DSP_SRCMOD_SHIFT 24
#define D3DSP_SRCMOD_MASK 0x0F000000u
#define D3DSPSM_NONE (0u << D3DSP_SRCMOD_SHIFT)
#define D3DSPSM_NEG (1u << D3DSP_SRCMOD_SHIFT)

// Vertex shader limits of this device: 1.1 with 96 constants.
#define D3DVS_MAXINPUTS 16
#define D3DVS_MAXTEMPS 12
#define D3DVS_MAXCONSTANTS 96
