/*
 * Finds a film picture's file, decodes it and turns it into a 16-bit DIB whose pixels can be read
 * directly. The preload functions walk both combatants' states, ask the cache for the pictures
 * they need and write the slot ids back into the states. The cache either finds a sprite it
 * already holds or makes one and lets it load itself. A failed load still takes a slot, so a valid
 * id does not prove that there is a picture; Loaded() tells.
 */
#include "game/liveclash/live_clash_sprite_cache.h"

#include <cstdio>
#include <cstring>

#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "game/liveclash/live_clash_combatant_state.h"
#include "game/liveclash/live_clash_tables.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/master/data_path.h"

using namespace liveclash;

namespace {

bool Exists(const std::string& path) { return !path.empty() && ktCFile::Exists(path.c_str()); }

// A missing name gives an empty path, which Exists turns down, so an unknown picture number ends
// as a failed load.
std::string FilmPath(const char* name, int category) {
  std::string path;
  if (name && *name) BuildDataPath(path, name, category);
  return path;
}

// The size from the file's header, so that a picture too large for the film
// is refused before it is decoded. False for a header that is not a BMP's.
bool PictureSizeFits(const std::string& path) {
  try {
    ktCFile file(path.c_str(), ktCFile::kRead);
    uint8_t head[26] = {};
    if (file.GetSize() < sizeof head || file.Read(head, sizeof head) != sizeof head) return false;
    if (head[0] != 'B' || head[1] != 'M') return false;
    const uint32_t headerSize = head[14] | head[15] << 8 | head[16] << 16 | uint32_t(head[17]) << 24;
    int64_t w = 0, h = 0;
    // A 12-byte header stores unsigned 16-bit sizes. Longer ones store signed 32-bit sizes, where
    // a negative height means top-down rows; 64-bit variables let even the lowest height be
    // negated.
    if (headerSize == 12) {
      w = head[18] | head[19] << 8;
      h = head[20] | head[21] << 8;
    } else {
      w = int32_t(head[18] | head[19] << 8 | head[20] << 16 | uint32_t(head[21]) << 24);
      h = int32_t(head[22] | head[23] << 8 | head[24] << 16 | uint32_t(head[25]) << 24);
      if (h < 0) h = -h;
    }
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
}

// The origin of a depth row's copy inside a unit picture's DIB.
POINT RowOrigin(int row, int w, int h) {
  // Row 1 lies right of the full picture, row 2 below row 1, and row 3 below the picture. For a
  // 100 x 80 picture with row 1 at, say, 60 percent, row 2 starts at (100, 48). Load draws and
  // FrameSource reads through these origins, and Load sizes the DIB to match, so a change here
  // must be carried over there.
  switch (row) {
    case 1: return POINT{w, 0};
    case 2: return POINT{w, h * kDepthPercent[1] / 100};
    case 3: return POINT{0, h};
    default: return POINT{0, 0};
  }
}

}  // namespace

HBITMAP LiveClashCreateDib16(int width, int height, uint16_t** pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // GDI owns the pixel memory: it lasts until the caller deletes the bitmap and must not be freed
  // separately.
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && !bits) {
    DeleteObject(dib);
    dib = nullptr;
  }
  *pixels = dib ? static_cast<uint16_t*>(bits) : nullptr;
  return dib;
}

void LiveClashDepthScale(int row, int width, int height, int* scaledWidth, int* scaledHeight) {
  const int pct = kDepthPercent[row >= 0 && row < kDepthRows ? row : 0];
  *scaledWidth = width * pct / 100;
  *scaledHeight = height * pct / 100;
}

LiveClashSprite::LiveClashSprite(int t, int n, int c, int v)
    : type(t), number(n), combatant(c), variant(static_cast<uint8_t>(v)) {}

LiveClashSprite::~LiveClashSprite() {
  if (dib) DeleteObject(dib);
}

uint16_t LiveClashSprite::PixelAt(int x, int y) const {
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return kColourKey;
  // Rows are stored bottom-up, so with a height of 10, y = 0 reads stored row 9.
  return pixels[size_t(height - 1 - y) * Stride() + x];
}

RECT LiveClashSprite::FrameSource(int row, int frame) const {
  int fw = frameWidth, fh = frameHeight;
  POINT origin{0, 0};
  if (type == kSpriteUnit) {
    LiveClashDepthScale(row, frameWidth, frameHeight, &fw, &fh);
    origin = RowOrigin(row, pictureWidth, pictureHeight);
  }
  // Frames are stacked downwards and out-of-range numbers are clamped: with 4 frames, 7 gives
  // frame 3 and -1 gives frame 0.
  const int f = frame < 0 ? 0 : frame < frames ? frame : frames - 1;
  const LONG top = origin.y + f * fh;
  return RECT{origin.x, top, origin.x + fw, top + fh};
}

// Meant for a new sprite, as GetOrLoad uses it: dib is overwritten without deleting an earlier
// one.
bool LiveClashSprite::Load(bool night) {
  int percent = 100;
  bool mirror = false;
  layoutClass = 0;
  frames = 1;
  path.clear();
  switch (type) {
    case kSpriteUnit: {
      mirror = combatant == 0;
      const char facing = combatant == 0 ? 'R' : 'L';
      char name[48];
      // The table's order is the order of preference. For combatant 0 and number 12, a suffix is
      // tried as "0012", the suffix and "_R.bmp", then without "_R"; the first file found also
      // decides the layout. A plain picture for combatant 0 stays mirrored.
      for (const LiveClashUnitSuffix& s : kLiveClashUnitSuffixes) {
        std::snprintf(name, sizeof name, "%04d%s_%c.bmp", number, s.suffix, facing);
        std::string faced = FilmPath(name, kDataFolderUnit);
        if (Exists(faced)) {
          path = faced;
          mirror = false;  // a faced picture already looks the right way
        } else {
          std::snprintf(name, sizeof name, "%04d%s.bmp", number, s.suffix);
          std::string plain = FilmPath(name, kDataFolderUnit);
          if (Exists(plain)) path = plain;
        }
        if (!path.empty()) {
          layoutClass = s.layoutClass;
          frames = s.frames;
          break;
        }
      }
      if (night) percent = kNightPercent;
      break;
    }
    case kSpriteWeapon:
      mirror = combatant == 0;
      path = FilmPath(LiveClashWeaponPictureFile(number), kDataFolderLiveClash);
      break;
    case kSpriteEffect:
      mirror = combatant == 0;
      path = FilmPath(LiveClashEffectFile(number), kDataFolderLiveClash);
      break;
    case kSpriteBackground:
      path = FilmPath(LiveClashBackgroundFile(number).c_str(), kDataFolderLiveClash);
      if (night) percent = kNightPercent;
      break;
    case kSpriteFrame:
      path = FilmPath("frame2.bmp", kDataFolderLiveClash);
      break;
    default:
      return false;
  }
  // Flips whatever was decided above, so a variant 1 weapon picture is mirrored for combatant 1
  // instead of 0.
  if (variant == 1) mirror = !mirror;
  if (!Exists(path) || !PictureSizeFits(path)) {
    frames = 1;
    layoutClass = 0;
    return false;
  }

  ktCBitmap picture;
  try {
    picture.LoadFile(path.c_str(), mirror ? ktCBitmap::kMirror : 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
  int size[2] = {0, 0};
  picture.GetSize(size);
  const int w = size[0], h = size[1];
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    picture.Delete();
    return false;
  }
  pictureWidth = w;
  pictureHeight = h;
  // A unit's DIB grows by row 1's width and row 3's height; row 2 has to fit into the space below
  // row 1.
  width = type == kSpriteUnit ? w + w * kDepthPercent[1] / 100 : w;
  height = type == kSpriteUnit ? h + h * kDepthPercent[3] / 100 : h;

  dib = LiveClashCreateDib16(width, height, &pixels);
  if (!dib) {
    picture.Delete();
    return false;
  }
  const size_t count = size_t(Stride()) * height;
  // Areas that no copy covers must hold the key, or they would count as picture.
  for (size_t i = 0; i < count; ++i) pixels[i] = kColourKey;

  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, picture.Handle());
  HGDIOBJ oldTarget = SelectObject(target, dib);
  BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
  if (type == kSpriteUnit) {
    // This mode drops surplus pixels instead of blending them, so the key colour does not mix into
    // a figure's edges.
    SetStretchBltMode(target, COLORONCOLOR);
    for (int row = 1; row < kDepthRows; ++row) {
      int sw = 0, sh = 0;
      LiveClashDepthScale(row, w, h, &sw, &sh);
      const POINT o = RowOrigin(row, w, h);
      if (sw > 0 && sh > 0) StretchBlt(target, o.x, o.y, sw, sh, source, 0, 0, w, h, SRCCOPY);
    }
  }
  // GDI may still hold drawing calls in its batch; they must be finished before the pixels are
  // touched directly.
  GdiFlush();
  // A bitmap cannot be deleted properly while selected into a DC, so the old objects go back
  // first.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  picture.Delete();

  frames = layoutClass == 1 ? 4 : layoutClass == 2 || layoutClass == 3 ? 2 : layoutClass == 4 ? 3 : 1;
  frameWidth = w;
  // The frames share the picture's height evenly: layout class 1 has 4, so a height of 400 gives
  // frames of 100.
  frameHeight = h / frames;
  mirrored = mirror;

  // Runs after the scaling so that the depth copies darken too. Channels are scaled separately, so
  // at 50 percent a 31 becomes 15; key pixels are skipped to stay transparent.
  if (percent < 100) {
    for (size_t i = 0; i < count; ++i) {
      const uint16_t p = pixels[i];
      if (p == kColourKey) continue;
      const int r = (p >> 10 & 31) * percent / 100, g = (p >> 5 & 31) * percent / 100, b = (p & 31) * percent / 100;
      pixels[i] = static_cast<uint16_t>(r << 10 | g << 5 | b);
    }
  }
  return true;
}

// Night and variant are not part of the match: they count when the picture is first loaded, and a
// later hit returns it as it is. A failed sprite is matched too, so its file is not tried again
// until Clear.
int LiveClashSpriteCache::GetOrLoad(int type, int number, bool night, int combatant, int variant) {
  for (int i = 0; i < kSpriteSlots; ++i) {
    const LiveClashSprite* s = slots_[i].get();
    if (s && s->type == type && s->number == number && s->combatant == combatant) return i;
  }
  for (int i = 0; i < kSpriteSlots; ++i) {
    if (slots_[i]) continue;
    slots_[i] = std::make_unique<LiveClashSprite>(type, number, combatant, variant);
    slots_[i]->Load(night);
    return i;
  }
  return -1;
}

// Frees the DIBs, so pointers from Get end here; ids still held in the states are not reset.
void LiveClashSpriteCache::Clear() {
  for (auto& s : slots_) s.reset();
}

const LiveClashSprite* LiveClashSpriteCache::Get(int id) const {
  return id >= 0 && id < kSpriteSlots ? slots_[id].get() : nullptr;
}

int LiveClashSpriteCache::SlotsInUse() const {
  int n = 0;
  for (const auto& s : slots_) n += s != nullptr;
  return n;
}

bool LiveClashLoadWeaponSprites(LiveClashSpriteCache& cache, LiveClashCombatantState& s, int combatant,
                                const LiveClashCombatantState& opponent) {
  const int kind = s.animationKind;
  // Kind 0 needs no weapon pictures, which counts as success.
  if (kind == 0) return true;
  auto loaded = [&cache](int id) {
    const LiveClashSprite* sprite = cache.Get(id);
    return sprite && sprite->Loaded();
  };
  // Kinds 17 and 25 are loaded with the opposite mirroring to the other weapon pictures.
  const int variant = kind == 17 || kind == 25 ? 1 : 0;
  s.weaponSprite = cache.GetOrLoad(kSpriteWeapon, kind, false, combatant, variant);
  if (!loaded(s.weaponSprite)) return false;
  // The extras depend on the opponent's background, so that must be set before this call.
  const LiveClashWeaponExtras x = LiveClashWeaponExtrasOf(kind, opponent.background);
  for (int i = 0; i < x.pictureCount; ++i) {
    s.extraSprite[i] = cache.GetOrLoad(x.pictureType[i], x.pictureNumber[i], false, combatant, 0);
    if (!loaded(s.extraSprite[i])) return false;
  }
  for (int i = 0; i < x.backgroundCount; ++i) {
    s.extraBackground[i] = cache.GetOrLoad(kSpriteBackground, x.background[i], false, combatant, 0);
    if (!loaded(s.extraBackground[i])) return false;
  }
  return true;
}

bool LiveClashPreloadSprites(LiveClashSpriteCache& cache, LiveClashCombatantState states[2], const bool wide[2],
                             bool night, int* frameSprite) {
  bool all = true;
  // Notes a failure but still returns the id, so loading goes on and the film can run with the
  // pictures it has.
  auto track = [&cache, &all](int id) {
    const LiveClashSprite* sprite = cache.Get(id);
    if (!sprite || !sprite->Loaded()) all = false;
    return id;
  };
  for (int c = 0; c < kCombatants; ++c) {
    LiveClashCombatantState& s = states[c];
    const LiveClashCombatantState& o = states[1 - c];
    if (s.side == 9) *frameSprite = track(cache.GetOrLoad(kSpriteFrame, 0, false, c, 0));
    int background = s.background;
    // In a window that is not wide, these three figure kinds get the low air picture. The change
    // stays in the local variable, so the opponent's weapon extras are still chosen by the
    // original background.
    if (background == kBackgroundAir && !wide[c] && (s.figureKind == 5 || s.figureKind == 38 || s.figureKind == 39))
      background = kBackgroundAirLow;
    s.backgroundSprite = track(cache.GetOrLoad(kSpriteBackground, background, night, c, 0));
    if (s.unitRecord) s.unitSprite = track(cache.GetOrLoad(kSpriteUnit, s.unitRecord->pictureNumber, night, c, 0));
    if (!LiveClashLoadWeaponSprites(cache, s, c, o)) all = false;
    int strips[2];
    // The strips show this side being hit, so they follow from its own figure and the opponent's
    // animation.
    if (LiveClashHitStrips(s.figureKind, o.animationKind, strips)) {
      s.hitStrip[0] = track(cache.GetOrLoad(kSpriteEffect, strips[0], false, c, 0));
      s.hitStrip[1] = track(cache.GetOrLoad(kSpriteEffect, strips[1], false, c, 0));
    }
  }
  return all;
}
