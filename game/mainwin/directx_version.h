// Which DirectX the machine offers, by the interfaces its libraries answer.
#pragma once
#include "windows.h"

// version: 0 (none), 0x100, 0x200, 0x300, 0x500 or 0x600; platform: 0 not
// determined, 1 the Windows 95 family, 2 the NT family. Every object and
// library it opens is released before it returns; a failed step writes its
// line to the debugger output and shows it in a box without owner.
void GetDirectXVersion(DWORD* version, DWORD* platform);
