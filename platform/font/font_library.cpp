#include "platform/font/font_library.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/core/never_destroyed.h"

namespace plat::font {

namespace {

// Faces as the programs write them (CP932 bytes) and the family each maps to.
struct FaceAlias {
  const char* face;
  const char* family;
  bool fixed;
};
const FaceAlias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic", true},    {"MS Gothic", "IPAGothic", true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", false}, {"MS PGothic", "IPAPGothic", false},
    {"MS UI Gothic", "IPAPGothic", false},    {"ＭＳ 明朝", "IPAMincho", true},
    {"MS Mincho", "IPAMincho", true},         {"ＭＳ Ｐ明朝", "IPAPMincho", false},
    {"MS PMincho", "IPAPMincho", false},      {"System", "IPAGothic", true},
    {"Terminal", "IPAGothic", true},          {"FixedSys", "IPAGothic", true},
};

// Everything FreeType and fontconfig are touched under.
std::mutex g_lock;
FT_Library g_library = nullptr;

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

struct Resolved {
  std::string family;
  bool fixed;
};

Resolved Resolve(const LOGFONTA& lf) {
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  for (const FaceAlias& a : kAliases)
    if (EqualsNoCase(face, a.face)) return {a.family, a.fixed};
  // Unknown or empty faces go by the pitch asked for.
  const bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
  return {fixed ? "IPAGothic" : "IPAPGothic", fixed};
}

// File and face index of an installed family (fontconfig's best match when
// the family itself is missing).
bool FindFile(const std::string& family, std::string& file, int& index) {
  static const bool ready = [] {
    if (!FcInit()) return false;
    // fontconfig keeps caches until told to let go.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!ready) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  int idx = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (ok) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
    index = idx;
  }
  FcPatternDestroy(match);
  return ok;
}

// The ink of a rendered glyph as runs, so text is drawn a stretch at a time.
void MakeRuns(Glyph& g) {
  g.runs.clear();
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* row = g.pixels.data() + size_t(y) * size_t(g.width);
    for (int x = 0; x < g.width;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < g.width && row[x]) ++x;
      g.runs.push_back(GlyphRun{int16_t(y), int16_t(start), int16_t(x - start)});
    }
  }
}

class FtFont final : public RealizedFont {
 public:
  ~FtFont() override {
    std::lock_guard<std::mutex> guard(g_lock);
    if (face_) FT_Done_Face(face_);
  }

  bool Open(const std::string& file, int index, const LOGFONTA& lf, bool fixed, const std::string& fam) {
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return false;
    if (FT_New_Face(g_library, file.c_str(), index, &face_) != 0) return false;
    family = fam;
    fixedPitch = fixed;
    italic = lf.lfItalic != 0;
    weight = lf.lfWeight == 0 ? FW_NORMAL : int(lf.lfWeight);
    bold_ = weight >= 600;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    double asc = face_->ascender, desc = -double(face_->descender);
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) asc = os2->usWinAscent, desc = os2->usWinDescent;
    // Our Japanese faces have no internal leading: cell height = character height.
    int em = lf.lfHeight == 0 ? 12 : (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    if (em > 1000) em = 1000;
    em_ = em;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(em));
    height = em;
    ascent = int(em * asc / (asc + desc) + 0.5);
    descent = em - ascent;
    half_ = em / 2;
    aveCharWidth = half_;
    maxCharWidth = fixed ? 2 * half_ : em;
    return true;
  }

  // Proportional faces measure their average width from a glyph (takes the lock).
  void FinishMetrics() {
    if (!fixedPitch) aveCharWidth = GlyphFor(U'x', 1).advance;
  }

  const Glyph& GlyphFor(char32_t c, int bytes) override {
    std::lock_guard<std::mutex> guard(g_lock);
    return CachedGlyph(c, bytes);
  }

  void GlyphsFor(const char32_t* chars, const int* bytes, size_t count, const Glyph** out) override {
    std::lock_guard<std::mutex> guard(g_lock);
    for (size_t i = 0; i < count; ++i) out[i] = &CachedGlyph(chars[i], bytes[i]);
  }

 private:
  // Under g_lock.
  const Glyph& CachedGlyph(char32_t c, int bytes) {
    const uint64_t key = (uint64_t(c) << 2) | uint64_t(bytes == 2 ? 2 : 1);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return *it->second;
    auto g = std::make_unique<Glyph>();
    Render(c, bytes, *g);
    const Glyph& ref = *g;
    glyphs_.emplace(key, std::move(g));
    return ref;
  }

  void Render(char32_t c, int bytes, Glyph& g) {
    const FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (bold_) FT_Outline_EmboldenXY(&slot->outline, std::max<FT_Pos>(64, em_ * 64 / 24), 0);
        if (italic) {
          FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
          FT_Outline_Transform(&slot->outline, &shear);
        }
      }
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.pixels.assign(size_t(g.width) * size_t(g.height), 0);
        for (int y = 0; y < g.height; ++y) {
          const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            g.pixels[size_t(y) * size_t(g.width) + size_t(x)] = on ? 1 : 0;
          }
        }
        MakeRuns(g);
      }
      g.advance = int((slot->advance.x + 32) >> 6);
      if (bold_ && !fixedPitch) g.advance += 1;
    }
    if (fixedPitch) g.advance = bytes == 2 ? 2 * half_ : half_;
  }

  FT_Face face_ = nullptr;
  bool bold_ = false;
  int em_ = 12;
  int half_ = 6;
  std::unordered_map<uint64_t, std::unique_ptr<Glyph>> glyphs_;
};

// A font whose face could not be opened: blank glyphs, the right advances.
class BlankFont final : public RealizedFont {
 public:
  explicit BlankFont(const LOGFONTA& lf, bool fixed) {
    const int em = lf.lfHeight == 0 ? 12 : (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    height = em;
    ascent = em * 7 / 8;
    descent = em - ascent;
    fixedPitch = fixed;
    aveCharWidth = em / 2;
    maxCharWidth = em;
    half_.advance = em / 2;
    full_.advance = 2 * (em / 2);
    family = "(none)";
  }
  const Glyph& GlyphFor(char32_t, int bytes) override { return bytes == 2 ? full_ : half_; }
  void GlyphsFor(const char32_t*, const int* bytes, size_t count, const Glyph** out) override {
    for (size_t i = 0; i < count; ++i) out[i] = bytes[i] == 2 ? &full_ : &half_;
  }

 private:
  Glyph half_, full_;
};

}  // namespace

std::string FamilyFor(const LOGFONTA& logfont) { return Resolve(logfont).family; }

std::shared_ptr<RealizedFont> Realize(const LOGFONTA& lf) {
  const Resolved r = Resolve(lf);
  const int em = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  const bool bold = lf.lfWeight >= 600;
  using Key = std::tuple<std::string, int, bool, bool>;
  static NeverDestroyed<std::map<Key, std::shared_ptr<RealizedFont>>> realized;
  auto* cache = &realized.get();
  const Key key{r.family, em, bold, lf.lfItalic != 0};
  std::string file;
  int index = 0;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    if (!FindFile(r.family, file, index)) file.clear();
  }
  std::shared_ptr<RealizedFont> font;
  if (!file.empty()) {
    auto ft = std::make_shared<FtFont>();
    bool opened;
    {
      std::lock_guard<std::mutex> guard(g_lock);
      opened = ft->Open(file, index, lf, r.fixed, r.family);
    }
    if (opened) {
      ft->FinishMetrics();
      font = ft;
    }
  }
  if (!font) font = std::make_shared<BlankFont>(lf, r.fixed);
  std::lock_guard<std::mutex> guard(g_lock);
  auto [it, inserted] = cache->emplace(key, font);
  return it->second;
}

}  // namespace plat::font
