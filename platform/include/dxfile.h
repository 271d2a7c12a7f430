#pragma once
#include "windows.h"
#include "win/com.h"
#include "win/dxfile.h"
