// Windows, messages, painting, input, timers, hooks, cursors and system metrics.
#pragma once
#include "win/types.h"
