// DirectMusic 8 subset: performance, loader and segments.
#pragma once
#include "win/types.h"
