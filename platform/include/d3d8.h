#pragma once
#include "windows.h"
#include "win/com.h"
#include "win/d3d8.h"
