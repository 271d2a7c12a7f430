// Files, profile (ini) functions, threads, synchronisation, time, C-runtime extras, process and shell calls, registry.
#pragma once
#include "win/types.h"
