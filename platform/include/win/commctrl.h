// Common controls: list view, header, tab control, track bar and tooltips.
#pragma once
#include "win/types.h"
