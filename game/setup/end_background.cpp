#include "game/setup/end_background.h"

#include <algorithm>
#include <string>

#include "classlib/error.h"
#include "game/state/master/data_path.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

void LoadPicture(ktCDirectDraw& dd, const char* name, int id, bool keyed) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  try {
    if (keyed)
      dd.LoadKeyedSurface(path.c_str(), id, kMagenta);
    else
      dd.LoadSurface(path.c_str(), id);
  } catch (ktCError* e) {
    // A missing picture leaves its part of the pages black.
    ktCError::Take(e);
  }
}

}  // namespace

NRXCEndBackground::NRXCEndBackground(ktCWindow* window) : ktCDirectDraw(window, false, false) {
  AddScreen(window, 0, kWidth, kHeight, -1, -1);
  if (HDC dc = GetScreenDC(0)) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseScreenDC(0, dc);
  }
  LoadPicture(*this, "end1_bg1.bmp", kBackdrop, false);
  LoadPicture(*this, "end.bmp", kClosing, true);
  CreateSurface(kPrevious, kWidth, kHeight);
  CreateSurface(kWorkA, 320, 120);
  CreateSurface(kWorkB, 320, 120);
  CreateSurface(kParadeStrip, 592, 800);
}

NRXCEndBackground::~NRXCEndBackground() {
  for (int id : {kParadeStrip, kBackdrop, kWorkA, kWorkB, 3, kClosing, kPrevious}) DeleteSurface(id);
}

void NRXCEndBackground::Blend(int a) {
  const int weight = std::clamp(a, 0, 16);
  const RECT all{0, 0, kWidth, kHeight};
  // No surface of ours has this id: the blend lands in the back buffer.
  constexpr int kBackBuffer = -1;
  BlendSurfaces(kBackBuffer, &all, kPrevious, &all, kBackdrop, &all, weight, false);
  Present(0);
}
