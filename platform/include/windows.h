// Our own Win32 subset: the names, types and values the programs call,
// implemented by the platform layer on Linux.
#pragma once
#include "win/types.h"
#include "win/kernel.h"
#include "win/user.h"
#include "win/gdi.h"
#include "win/dialogs.h"
#include "win/controls.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/mmsystem.h"
