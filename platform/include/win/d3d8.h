// Direct3D 8 and D3DX 8 subset.
#pragma once
#include "win/types.h"
#include "win/d3d8types.h"
