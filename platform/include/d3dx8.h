#pragma once
#include "d3d8.h"
#include "win/d3dx8math.h"
#include "win/d3dx8core.h"
#include "win/d3dx8mesh.h"
#include "win/d3dx8tex.h"
