// The non-client area: frame metrics, hit testing and drawing of frames,
// captions and caption buttons into the window's backing store.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/user/user_internal.h"

namespace plat::user {

HDC WindowFrameDC(HWND hwnd);
void DrawCaptionText(HWND hwnd, const RECT& rect, bool active, bool small);
// The menu bar and the close command's state belong to the menus.
void PaintMenuBar(HWND hwnd, const RECT& bar);
}  // namespace plat::user
namespace plat::menus {
bool CloseCommandDisabled(HWND hwnd);
}
namespace plat::user {

FrameMetrics FrameMetricsFor(DWORD style, DWORD exStyle, bool hasMenu) {
  FrameMetrics f;
  if (style & WS_THICKFRAME)
    f.border = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    f.border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    f.border = GetSystemMetrics(SM_CXBORDER);
  if ((style & WS_CAPTION) == WS_CAPTION)
    f.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (hasMenu && !(style & WS_CHILD)) f.menu = GetSystemMetrics(SM_CYMENU);
  if (exStyle & WS_EX_CLIENTEDGE) f.edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) f.edge += GetSystemMetrics(SM_CXBORDER);
  if (style & WS_VSCROLL) f.vscroll = GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) f.hscroll = GetSystemMetrics(SM_CYHSCROLL);
  return f;
}

RECT CaptionButtonRect(const Window* w, int hit) {
  const FrameMetrics f = FrameMetricsFor(w->style, w->exStyle, false);
  if (!f.caption || !(w->style & WS_SYSMENU)) return RECT{0, 0, 0, 0};
  const bool tool = w->exStyle & WS_EX_TOOLWINDOW;
  const int width = w->rect.right - w->rect.left;
  const int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
  const int top = f.border + 2;
  const int bottom = f.border + f.caption - 3;
  const int closeRight = width - f.border - 2;
  RECT close{closeRight - bw, top, closeRight, bottom};
  if (hit == HTCLOSE) return close;
  if (tool || !(w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) return RECT{0, 0, 0, 0};
  RECT max{close.left - 2 - bw, top, close.left - 2, bottom};
  if (hit == HTMAXBUTTON) return max;
  RECT min{max.left - bw, top, max.left, bottom};
  if (hit == HTMINBUTTON) return min;
  return RECT{0, 0, 0, 0};
}

bool CaptionButtonEnabled(const Window* w, int hit) {
  if (hit == HTMAXBUTTON) return w->style & WS_MAXIMIZEBOX;
  if (hit == HTMINBUTTON) return w->style & WS_MINIMIZEBOX;
  return true;
}

LRESULT HitTestFrame(HWND hwnd, POINT screen) {
  Lock lock(S().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return HTNOWHERE;
  const RECT wr = WindowRectOnScreenLocked(w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  const int x = screen.x - wr.left, y = screen.y - wr.top;
  if (w->shape && !w->shape->Contains(x, y)) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  const RECT cr = ClientRectOnScreenLocked(w);
  if (PtInRect(&cr, screen)) return HTCLIENT;
  const int width = wr.right - wr.left, height = wr.bottom - wr.top;
  const FrameMetrics f = FrameMetricsFor(w->style, w->exStyle, w->menu != nullptr);
  const int b = f.border;
  const bool inBorder = x < b || y < b || x >= width - b || y >= height - b;
  if (inBorder) {
    if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
      const int corner = GetSystemMetrics(SM_CXSIZE) + b;
      const bool left = x < corner, right = x >= width - corner;
      const bool top = y < corner, bottom = y >= height - corner;
      if (y < b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
      if (y >= height - b) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
      if (x < b) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
      return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    return HTBORDER;
  }
  if (f.caption && y < b + f.caption) {
    const POINT p{x, y};
    for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
      const RECT r = CaptionButtonRect(w, hit);
      if (PtInRect(&r, p)) return hit;
    }
    return HTCAPTION;
  }
  if (f.menu && y < b + f.caption + f.menu) return HTMENU;
  const int clientLeft = cr.left - wr.left, clientRight = cr.right - wr.left, clientBottom = cr.bottom - wr.top;
  if (w->exStyle & WS_EX_LEFTSCROLLBAR) {
    if (f.vscroll && x < clientLeft && x >= clientLeft - f.vscroll && y < clientBottom) return HTVSCROLL;
    if (f.hscroll && y >= clientBottom && y < clientBottom + f.hscroll && x >= clientLeft) return HTHSCROLL;
    if (f.vscroll && f.hscroll && x < clientLeft && y >= clientBottom) return HTGROWBOX;
    return HTBORDER;
  }
  if (f.vscroll && x >= clientRight && x < clientRight + f.vscroll && y < clientBottom) return HTVSCROLL;
  if (f.hscroll && y >= clientBottom && y < clientBottom + f.hscroll && x < clientRight) return HTHSCROLL;
  if (f.vscroll && f.hscroll && x >= clientRight && y >= clientBottom) return HTGROWBOX;
  return HTBORDER;
}

namespace {

// Writes pixels of one window's non-client area into its top-level backing
// store, in window coordinates, inside a clip region (backing-store coordinates).
class FramePainter {
 public:
  FramePainter(Surface& s, POINT origin, const Region& clip) : s_(s), origin_(origin), clip_(clip) {}

  void Fill(RECT r, uint32_t color) {
    OffsetRect(&r, origin_.x, origin_.y);
    clip_.ForEachRectIn(r, [&](const RECT& c) {
      for (int y = std::max<int>(c.top, 0); y < std::min<int>(c.bottom, s_.height); ++y) {
        uint32_t* row = s_.Row(y);
        for (int x = std::max<int>(c.left, 0); x < std::min<int>(c.right, s_.width); ++x) row[x] = color;
      }
    });
  }
  void HLine(int x0, int x1, int y, uint32_t color) { Fill(RECT{x0, y, x1, y + 1}, color); }
  // Visits the pixels of a window rectangle inside the clip.
  template <typename F>
  void ForEachPixel(RECT r, F&& visit) {
    OffsetRect(&r, origin_.x, origin_.y);
    clip_.ForEachRectIn(r, [&](const RECT& c) {
      for (int y = std::max<int>(c.top, 0); y < std::min<int>(c.bottom, s_.height); ++y)
        for (int x = std::max<int>(c.left, 0); x < std::min<int>(c.right, s_.width); ++x)
          visit(x - origin_.x, y - origin_.y, s_.Row(y)[x]);
    });
  }
  void VLine(int x, int y0, int y1, uint32_t color) { Fill(RECT{x, y0, x + 1, y1}, color); }
  // Two-pixel edge: outer light/dark pair, inner light/dark pair.
  void Edge(RECT r, uint32_t outerLight, uint32_t outerDark, uint32_t innerLight, uint32_t innerDark) {
    Rect3D(r, outerLight, outerDark);
    InflateRect(&r, -1, -1);
    Rect3D(r, innerLight, innerDark);
  }
  void Rect3D(const RECT& r, uint32_t light, uint32_t dark) {
    HLine(r.left, r.right - 1, r.top, light);
    VLine(r.left, r.top, r.bottom - 1, light);
    HLine(r.left, r.right, r.bottom - 1, dark);
    VLine(r.right - 1, r.top, r.bottom, dark);
  }
  void Gradient(const RECT& r, uint32_t from, uint32_t to) {
    const int w = std::max<int>(1, r.right - r.left);
    for (int x = r.left; x < r.right; ++x) {
      const int t = x - r.left;
      auto mix = [&](int shift) {
        const int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
        return uint32_t(a + (b - a) * t / w) << shift;
      };
      VLine(x, r.top, r.bottom, mix(16) | mix(8) | mix(0));
    }
  }

 private:
  Surface& s_;
  POINT origin_;
  const Region& clip_;
};

void DrawButtonGlyph(FramePainter& p, const RECT& r, int hit, bool maximized, bool pressed, bool disabled = false) {
  if (disabled) {
    // A disabled button's glyph is etched: light one pixel down-right, grey over it.
    DrawButtonGlyph(p, r, hit, maximized, false);
    RECT glyph = r;
    InflateRect(&glyph, -2, -2);
    const uint32_t text = SysPixel(COLOR_BTNTEXT), grey = SysPixel(COLOR_GRAYTEXT), light = SysPixel(COLOR_BTNHIGHLIGHT);
    std::vector<std::pair<int, int>> ink;
    p.ForEachPixel(glyph, [&](int x, int y, uint32_t c) {
      if (c == text) ink.emplace_back(x, y);
    });
    for (auto [x, y] : ink) p.Fill(RECT{x + 1, y + 1, x + 2, y + 2}, light);
    for (auto [x, y] : ink) p.Fill(RECT{x, y, x + 1, y + 1}, grey);
    return;
  }
  const uint32_t black = SysPixel(COLOR_BTNTEXT);
  p.Fill(r, SysPixel(COLOR_BTNFACE));
  if (pressed)
    p.Edge(r, SysPixel(COLOR_3DDKSHADOW), SysPixel(COLOR_BTNHIGHLIGHT), SysPixel(COLOR_BTNSHADOW), SysPixel(COLOR_3DLIGHT));
  else
    p.Edge(r, SysPixel(COLOR_3DLIGHT), SysPixel(COLOR_3DDKSHADOW), SysPixel(COLOR_BTNHIGHLIGHT), SysPixel(COLOR_BTNSHADOW));
  const int off = pressed ? 1 : 0;
  const int cx = (r.left + r.right) / 2 + off, cy = (r.top + r.bottom) / 2 + off;
  const int h = std::max<int>(2, (r.bottom - r.top) / 2 - 2);
  switch (hit) {
    case HTCLOSE:
      for (int i = -h + 1; i < h; ++i) {
        p.Fill(RECT{cx + i - 1, cy + i, cx + i + 1, cy + i + 1}, black);
        p.Fill(RECT{cx - i - 1, cy + i, cx - i + 1, cy + i + 1}, black);
      }
      break;
    case HTMAXBUTTON:
      if (maximized) {
        p.Fill(RECT{cx - h + 2, cy - h, cx + h, cy - h + 2}, black);
        p.VLine(cx + h - 1, cy - h, cy + 2, black);
        p.Fill(RECT{cx - h, cy - h + 3, cx + h - 2, cy - h + 5}, black);
        p.Rect3D(RECT{cx - h, cy - h + 3, cx + h - 2, cy + h}, black, black);
      } else {
        p.Fill(RECT{cx - h, cy - h, cx + h, cy - h + 2}, black);
        p.Rect3D(RECT{cx - h, cy - h, cx + h, cy + h}, black, black);
      }
      break;
    case HTMINBUTTON: p.Fill(RECT{cx - h + 1, cy + h - 2, cx + h - 1, cy + h}, black); break;
    default: break;
  }
}

}  // namespace

int g_pressedButtonHit = 0;
HWND g_pressedButtonWindow = nullptr;

void PaintFrame(HWND hwnd) {
  RECT captionRect{}, barRect{};
  const bool closeDisabled = plat::menus::CloseCommandDisabled(hwnd);
  bool active = false, small = false, drawText = false, scrollBars = false;
  {
    Lock lock(S().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || !IsVisibleLocked(w)) return;
    Window* top = TopLevelOfLocked(w);
    if (!top || !top->surface) return;
    const FrameMetrics f = FrameMetricsFor(w->style, w->exStyle, w->menu != nullptr);
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    const RECT client{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
                      w->client.bottom - w->rect.top};
    const POINT origin = WindowOffsetInTopLocked(w);
    Region clip = VisibleRegionLocked(w, true, false);
    RECT clientInTop = client;
    OffsetRect(&clientInTop, origin.x, origin.y);
    clip.SubtractWith(Region(clientInTop));
    if (clip.IsEmpty()) return;
    active = w->ncActive;
    small = w->exStyle & WS_EX_TOOLWINDOW;
    std::lock_guard<std::mutex> sl(top->surface->lock);
    FramePainter p(top->surface->surface, origin, clip);
    const RECT all{0, 0, width, height};
    const uint32_t face = SysPixel(COLOR_BTNFACE);
    const int b = f.border;
    if (b > 0) {
      p.Fill(RECT{0, 0, width, b}, face);
      p.Fill(RECT{0, height - b, width, height}, face);
      p.Fill(RECT{0, 0, b, height}, face);
      p.Fill(RECT{width - b, 0, width, height}, face);
      if (b == 1)
        p.Rect3D(all, SysPixel(COLOR_WINDOWFRAME), SysPixel(COLOR_WINDOWFRAME));
      else
        p.Edge(all, SysPixel(COLOR_3DLIGHT), SysPixel(COLOR_3DDKSHADOW), SysPixel(COLOR_BTNHIGHLIGHT),
               SysPixel(COLOR_BTNSHADOW));
    }
    int y = b;
    if (f.caption) {
      captionRect = RECT{b, b, width - b, b + f.caption - 1};
      if (active)
        p.Gradient(captionRect, SysPixel(COLOR_ACTIVECAPTION), SysPixel(COLOR_GRADIENTACTIVECAPTION));
      else
        p.Gradient(captionRect, SysPixel(COLOR_INACTIVECAPTION), SysPixel(COLOR_GRADIENTINACTIVECAPTION));
      p.HLine(b, width - b, b + f.caption - 1, face);
      for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        const RECT r = CaptionButtonRect(w, hit);
        if (r.right > r.left) {
          DrawButtonGlyph(p, r, hit, w->style & WS_MAXIMIZE, g_pressedButtonWindow == hwnd && g_pressedButtonHit == hit,
                          (hit == HTCLOSE && closeDisabled) || !CaptionButtonEnabled(w, hit));
          captionRect.right = std::min(captionRect.right, r.left - 2);
        }
      }
      drawText = !w->text.empty();
      y += f.caption;
    }
    if (f.menu) {
      barRect = RECT{b, y, width - b, y + f.menu};
      p.Fill(barRect, SysPixel(COLOR_MENU));
      y += f.menu;
    }
    const bool leftBar = w->exStyle & WS_EX_LEFTSCROLLBAR;
    if (f.edge) {
      RECT e{client.left - f.edge - (leftBar ? f.vscroll : 0), client.top - f.edge,
             client.right + f.edge + (leftBar ? 0 : f.vscroll), client.bottom + f.edge + f.hscroll};
      if (f.edge >= 2)
        p.Edge(e, SysPixel(COLOR_BTNSHADOW), SysPixel(COLOR_BTNHIGHLIGHT), SysPixel(COLOR_3DDKSHADOW),
               SysPixel(COLOR_3DLIGHT));
      else
        p.Rect3D(e, SysPixel(COLOR_BTNSHADOW), SysPixel(COLOR_BTNHIGHLIGHT));
    }
    scrollBars = f.vscroll || f.hscroll;
  }
  if (drawText) DrawCaptionText(hwnd, captionRect, active, small);
  if (scrollBars) plat::controls::PaintWindowScrollBars(hwnd);
  if (barRect.bottom > barRect.top) PaintMenuBar(hwnd, barRect);
  NoteDesktopChanged();
}

}  // namespace plat::user
