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
