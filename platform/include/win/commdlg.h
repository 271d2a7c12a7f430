// Common dialogs: open and save files, folder browser.
#pragma once
#include "win/types.h"
