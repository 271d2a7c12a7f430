// DirectDraw 7 subset.
#pragma once
#include "win/types.h"
