// Windows multimedia: PlaySound, MCI and the multimedia timer.
#pragma once
#include "win/types.h"
