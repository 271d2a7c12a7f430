// Standard control classes and their messages.
#pragma once
#include "win/types.h"
