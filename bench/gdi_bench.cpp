// Drawing costs the game pays every frame: keyed tiles, whole-screen copies
// and lines of text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "classlib/dc.h"
#include "platform/font/font_library.h"
#include "platform/kernel/codepage.h"
#include "windows.h"

namespace {

// Drawing goes into 32-bit bitmaps in memory DCs, so no window is involved. The two tile
// benchmarks put the same tile at the same run of positions, once through TransparentBlt and once
// through ktCDC, so their rates compare. The text screen is set beside a floor that fetches its
// glyphs first and times only the plotting. A Bitmap owns its DC and its bitmap and expects the
// bitmap to be selected when it is destroyed.
struct Bitmap {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Bitmap(int w, int h, COLORREF fill) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(w, h, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~Bitmap() {
    // GDI does not delete a bitmap that is still selected into a DC, so the DC's first bitmap goes
    // back in before the deletions.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// A 48 x 48 tile: a disc on magenta.
void PaintTile(HDC dc) {
  HBRUSH b = CreateSolidBrush(RGB(40, 120, 40));
  HGDIOBJ old = SelectObject(dc, b);
  Ellipse(dc, 4, 4, 44, 44);
  SelectObject(dc, old);
  DeleteObject(b);
}

void BM_TransparentBltTile48(benchmark::State& state) {
  Bitmap tile(48, 48, RGB(255, 0, 255));
  PaintTile(tile.dc);
  Bitmap screen(1280, 960, RGB(0, 0, 80));
  int i = 0;
  for (auto _ : state) {
    // 1232 and 912 are the screen's size less 48, so the whole tile stays inside. At i = 26, x is
    // 1248 % 1232 = 16 and y is 182.
    TransparentBlt(screen.dc, (i * 48) % 1232, (i * 7) % 912, 48, 48, tile.dc, 0, 0, 48, 48, RGB(255, 0, 255));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransparentBltTile48);

void BM_MaskedKeyedTile48(benchmark::State& state) {
  Bitmap tile(48, 48, RGB(255, 0, 255));
  PaintTile(tile.dc);
  // Takes the bitmap out of its DC, because DrawBitmapKeyed gets the handle itself and a bitmap
  // can be selected into only one DC at a time.
  SelectObject(tile.dc, tile.old);
  Bitmap screen(1280, 960, RGB(0, 0, 80));
  ktCDC dc(screen.dc);
  const RECT part{0, 0, 48, 48};
  int i = 0;
  for (auto _ : state) {
    // The low 24 bits of the key are the tile's magenta, RGB(255, 0, 255).
    dc.DrawBitmapKeyed((i * 48) % 1232, (i * 7) % 912, tile.bitmap, &part, 0x2ff00ff);
    ++i;
  }
  // Restores the state the destructor expects, with the bitmap selected and old holding the DC's
  // own.
  tile.old = SelectObject(tile.dc, tile.bitmap);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MaskedKeyedTile48);

void BM_FullScreenCopy(benchmark::State& state) {
  Bitmap back(1280, 960, RGB(10, 20, 30));
  Bitmap front(1280, 960, 0);
  for (auto _ : state) {
    BitBlt(front.dc, 0, 0, 1280, 960, back.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1280 * 960 * 4);
}
BENCHMARK(BM_FullScreenCopy);

void BM_TextLine(benchmark::State& state) {
  Bitmap canvas(640, 32, RGB(255, 255, 255));
  HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, 0,
                           FF_MODERN | FIXED_PITCH, "ＭＳ ゴシック");
  HGDIOBJ old = SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  const char* line = "第１機甲師団 攻撃ｷｬﾝｾﾙ 移動力 12 燃料 100/100";
  // TextOutA counts bytes, not characters, and a full-width character takes two in code page 932.
  const int length = int(std::strlen(line));
  for (auto _ : state) TextOutA(canvas.dc, 4, 4, line, length);
  SelectObject(canvas.dc, old);
  DeleteObject(font);
}
BENCHMARK(BM_TextLine);

// A screen of Japanese at 12 px: the lines of a list window filling
// 1280 x 960, each drawn by one TextOutA.
constexpr int kScreenW = 1280, kScreenH = 960, kTextPx = 12;
const char* const kScreenLines[] = {
    "第１機甲師団　戦車大隊　移動力１２　燃料１００／１００　弾薬８０／８０　士気良好　経験値３５　補給済み　待機中",
    "第３歩兵連隊　機械化歩兵中隊　北部方面へ前進中　敵部隊と接触　損害軽微　弾薬補給を要請　航空支援なし　警戒",
    "攻撃ﾍﾘｺﾌﾟﾀｰ隊　対戦車ﾐｻｲﾙ搭載　航続距離４５０ｋｍ　出撃可能　整備完了　天候晴れ　視界良好　予備機２機",
    "首都防衛司令部　生産予定：主力戦車３両　自走榴弾砲２門　輸送車両５台　資金残高１２３４５　次のターンへ",
};
// 960 / 12 = 80 lines, so each of the four strings is drawn 20 times a screen.
constexpr int kScreenLineCount = kScreenH / kTextPx;

// A positive height is that of the whole character cell, so lines kTextPx apart do not overlap.
// The caller deletes the font.
HFONT ScreenFont() {
  return CreateFontA(kTextPx, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, 0,
                     FF_MODERN | FIXED_PITCH, "ＭＳ ゴシック");
}

void BM_TextScreen(benchmark::State& state) {
  Bitmap canvas(kScreenW, kScreenH, RGB(255, 255, 255));
  HFONT font = ScreenFont();
  HGDIOBJ old = SelectObject(canvas.dc, font);
  // Only the glyphs' own pixels are drawn, with no background box behind the text.
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(0, 0, 0));
  for (auto _ : state) {
    for (int l = 0; l < kScreenLineCount; ++l) {
      const char* line = kScreenLines[l % 4];
      TextOutA(canvas.dc, 0, l * kTextPx, line, int(std::strlen(line)));
    }
    benchmark::ClobberMemory();
  }
  SelectObject(canvas.dc, old);
  DeleteObject(font);
}
BENCHMARK(BM_TextScreen);

// The floor: the same glyphs, taken from the font's cache beforehand,
// plotted pixel by pixel into a plain 32-bit buffer.
void BM_TextScreenFloor(benchmark::State& state) {
  LOGFONTA lf{};
  HFONT font = ScreenFont();
  // Copies the font's description out, so the handle can be deleted at once.
  GetObjectA(font, sizeof lf, &lf);
  DeleteObject(font);
  // Must stay alive to the end: lines keeps pointers to the glyphs GlyphFor returns, and relies on
  // them staying valid while more glyphs are fetched.
  auto realized = plat::font::Realize(lf);
  std::vector<std::vector<const plat::font::Glyph*>> lines;
  for (const char* line : kScreenLines) {
    std::vector<const plat::font::Glyph*> glyphs;
    const char* p = line;
    const char* end = line + std::strlen(line);
    while (p < end) {
      const char* start = p;
      const char32_t c = plat::DecodeCp932(p, end);
      // If the decoder did not move on, this skips one byte, so the loop ends on input it cannot
      // decode.
      if (p == start) ++p;
      glyphs.push_back(&realized->GlyphFor(c, int(p - start)));
    }
    lines.push_back(std::move(glyphs));
  }
  std::vector<uint32_t> screen(size_t(kScreenW) * kScreenH, 0xFFFFFF);
  const int ascent = realized->ascent;
  for (auto _ : state) {
    for (int l = 0; l < kScreenLineCount; ++l) {
      int pen = 0;
      const int baseline = l * kTextPx + ascent;
      for (const plat::font::Glyph* g : lines[size_t(l % 4)]) {
        const int gx = pen + g->left, gy = baseline - g->top;
        // The unsigned casts below turn negative coordinates into huge ones, so a single
        // comparison for each axis clips both edges.
        for (int y = 0; y < g->height; ++y)
          for (int x = 0; x < g->width; ++x)
            if (g->pixels[size_t(y) * size_t(g->width) + size_t(x)] && unsigned(gx + x) < unsigned(kScreenW) &&
                unsigned(gy + y) < unsigned(kScreenH))
              screen[size_t(gy + y) * kScreenW + size_t(gx + x)] = 0;
        pen += g->advance;
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextScreenFloor);

}  // namespace
