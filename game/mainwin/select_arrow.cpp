/*
 * Keeps one shared arrow bitmap, owned here; loading again replaces it, so callers must not hold
 * the pointer across a load or free.
 */
#include "game/mainwin/select_arrow.h"

#include <atomic>
#include <memory>
#include <string>

#include "classlib/bitmap.h"
#include "game/state/master/data_path.h"

namespace {

std::atomic<ktCBitmap*> g_arrow{nullptr};

}  // namespace

void LoadSelectArrowBitmap() {
  std::string path;
  BuildDataPath(path, "stparrow.bmp", kDataFolderBitmap);
  auto picture = std::make_unique<ktCBitmap>();
  picture->LoadFile(path.c_str(), 0);
  FreeSelectArrowBitmap();
  g_arrow.store(picture.release());
}

void FreeSelectArrowBitmap() {
  // The exchange empties the slot first, so a repeated call finds null and does nothing.
  if (ktCBitmap* old = g_arrow.exchange(nullptr)) {
    old->Delete();
    delete old;
  }
}

ktCBitmap* SelectArrowBitmap() { return g_arrow.load(); }
