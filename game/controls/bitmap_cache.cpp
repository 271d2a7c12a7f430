/*
 * Shares each picture among its users through a table indexed by id that holds the picture and its
 * count. Acquire loads on the step from 0 to 1 and Release deletes on the step from 1 to 0, so
 * each successful Acquire needs one Release. A pointer from Get stays good only while some holder
 * remains.
 */
#include "game/controls/bitmap_cache.h"

#include <string>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/state/master/data_path.h"

namespace {

struct Entry {
  ktCBitmap* picture = nullptr;
  int references = 0;
};

Entry g_entries[NRXCBitmapCache::kCount];
HWND g_owner = nullptr;

// Indexed by Id, so the order must follow the enum: id 5 is occu_back.bmp.
constexpr const char* kFiles[NRXCBitmapCache::kCount] = {
    "category.bmp",      "mapselect_bg.bmp", "mapselect_btn.bmp", "change_bg.bmp",
    "change_btn.bmp",    "occu_back.bmp",    "occupation.bmp",    "complete.bmp",
};

bool ValidId(int id) { return id >= 0 && id < NRXCBitmapCache::kCount; }

}  // namespace

ktCBitmap* NRXCBitmapCache::Acquire(int id) {
  if (!ValidId(id)) return nullptr;
  Entry& e = g_entries[id];
  if (e.references != 0) {
    ++e.references;
    return e.picture;
  }
  e.references = 1;
  std::string path;
  BuildDataPath(path, kFiles[id], kDataFolderBitmap);
  auto* picture = new ktCBitmap;
  try {
    picture->LoadFile(path.c_str(), 0);
  } catch (ktCError* error) {
    const ktCErrorPtr owned = ktCError::Take(error);
    error->Show(g_owner, nullptr);
    picture->Delete();
    delete picture;
    // Undoes the count of 1 set before loading; otherwise the next Acquire would return null
    // without trying the file.
    e = Entry{};
    return nullptr;
  }
  e.picture = picture;
  return picture;
}

void NRXCBitmapCache::Release(int id) {
  if (!ValidId(id)) return;
  Entry& e = g_entries[id];
  if (e.references == 1) {
    if (e.picture) {
      e.picture->Delete();
      delete e.picture;
    }
    e = Entry{};
  } else if (e.references > 1) {
    --e.references;
  }
}

ktCBitmap* NRXCBitmapCache::Get(int id) { return ValidId(id) ? g_entries[id].picture : nullptr; }

int NRXCBitmapCache::References(int id) { return ValidId(id) ? g_entries[id].references : 0; }

const char* NRXCBitmapCache::FileName(int id) { return ValidId(id) ? kFiles[id] : ""; }

void NRXCBitmapCache::SetMessageOwner(HWND owner) { g_owner = owner; }
