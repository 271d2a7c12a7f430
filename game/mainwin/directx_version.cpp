#include "game/mainwin/directx_version.h"

#include <cstdio>

#include "ddraw.h"

namespace {

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

void Complain(const char* line) {
  OutputDebugStringA(line);
  MessageBoxA(nullptr, line, nullptr, MB_OK);
}

// The layer is itself the DirectDraw and the input of the programs: where
// it offers no library of that name, its own linked entry answers.
DirectDrawCreateFn FindDirectDrawCreate(HMODULE library) {
  if (!library) return &DirectDrawCreate;
  return reinterpret_cast<DirectDrawCreateFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawCreate")));
}

bool DirectInputPresent(HMODULE library) {
  if (!library) return true;
  if (GetProcAddress(library, "DirectInputCreateA")) return true;
  Complain("Couldn't GetProcAddress DInputCreate\r\n");
  return false;
}

}  // namespace

void GetDirectXVersion(DWORD* version, DWORD* platform) {
  *version = 0;
  *platform = 0;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return;

  if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion < 5) {
    *platform = 2;
    if (info.dwMajorVersion < 4) return;
    *version = 0x200;
    HMODULE input = LoadLibraryA("DINPUT.DLL");
    if (DirectInputPresent(input)) *version = 0x300;
    if (input) FreeLibrary(input);
    return;
  }
  *platform = info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 2 : 1;

  HMODULE ddraw = LoadLibraryA("DDRAW.DLL");
  DirectDrawCreateFn create = FindDirectDrawCreate(ddraw);
  LPDIRECTDRAW draw = nullptr;
  if (!create) {
    *platform = 0;
    Complain("Couldn't LoadLibrary DDraw\r\n");
  } else if (FAILED(create(nullptr, &draw, nullptr)) || !draw) {
    *platform = 0;
    draw = nullptr;
    Complain("Couldn't create DDraw\r\n");
  }
  if (draw) {
    *version = 0x100;
    IUnknown* draw2 = nullptr;
    if (FAILED(draw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&draw2))) || !draw2) {
      Complain("Couldn't QI DDraw2\r\n");
    } else {
      draw2->Release();
      *version = 0x200;
      HMODULE input = LoadLibraryA("DINPUT.DLL");
      const bool inputPresent = DirectInputPresent(input);
      if (input) FreeLibrary(input);
      if (inputPresent) {
        *version = 0x300;
        if (FAILED(draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) {
          *version = 0;
          Complain("Couldn't Set coop level\r\n");
        } else {
          DDSURFACEDESC2 desc{};
          desc.dwSize = sizeof desc;
          desc.dwFlags = DDSD_CAPS;
          desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
          LPDIRECTDRAWSURFACE7 primary = nullptr;
          const HRESULT made = draw->CreateSurface(&desc, &primary, nullptr);
          if (FAILED(made) || !primary) {
            *version = 0;
            char line[64];
            std::snprintf(line, sizeof line, "Couldn't CreateSurface  %x\r\n", static_cast<unsigned>(made));
            Complain(line);
          } else {
            // The layer's surfaces answer the newest surface interface, which
            // carries everything of the third and fourth.
            IUnknown* later = nullptr;
            if (SUCCEEDED(primary->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<void**>(&later))) &&
                later) {
              later->Release();
              *version = 0x600;
            }
            primary->Release();
          }
        }
      }
    }
    draw->Release();
  }
  if (ddraw) FreeLibrary(ddraw);
}
