// Drawing costs the game pays every frame: keyed tiles, whole-screen copies
// and lines of text.
#include <benchmark/benchmark.h>

#include <cstring>

#include "classlib/dc.h"
#include "windows.h"

namespace {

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
    TransparentBlt(screen.dc, (i * 48) % 1232, (i * 7) % 912, 48, 48, tile.dc, 0, 0, 48, 48, RGB(255, 0, 255));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransparentBltTile48);

void BM_MaskedKeyedTile48(benchmark::State& state) {
  Bitmap tile(48, 48, RGB(255, 0, 255));
  PaintTile(tile.dc);
  SelectObject(tile.dc, tile.old);
  Bitmap screen(1280, 960, RGB(0, 0, 80));
  ktCDC dc(screen.dc);
  const RECT part{0, 0, 48, 48};
  int i = 0;
  for (auto _ : state) {
    dc.DrawBitmapKeyed((i * 48) % 1232, (i * 7) % 912, tile.bitmap, &part, 0x2ff00ff);
    ++i;
  }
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
  const int length = int(std::strlen(line));
  for (auto _ : state) TextOutA(canvas.dc, 4, 4, line, length);
  SelectObject(canvas.dc, old);
  DeleteObject(font);
}
BENCHMARK(BM_TextLine);

}  // namespace
