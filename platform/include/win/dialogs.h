// Resources, dialogs, menus, accelerators and message boxes.
#pragma once
#include "win/types.h"
