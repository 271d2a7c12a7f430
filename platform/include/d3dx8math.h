#pragma once
#include "windows.h"
#include "win/d3dx8math.h"
