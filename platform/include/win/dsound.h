// DirectSound subset.
#pragma once
#include "win/types.h"
