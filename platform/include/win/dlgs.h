// Control ids of the open and save dialogs, for CDM_SETCONTROLTEXT and
// CDM_HIDECONTROL and for child templates; not part of windows.h.
#pragma once
#define chx1 0x0410
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define stc32 0x045f
#define lst1 0x0460
#define cmb1 0x0470
#define cmb2 0x0471
#define edt1 0x0480
#define pshHelp 0x040e

