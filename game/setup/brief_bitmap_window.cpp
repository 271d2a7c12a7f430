/*
 * Composes a scrolled page in an off-screen bitmap and paints the window from that bitmap. The
 * owner hands over the pictures, text and style, then calls SetScrollRange and Redraw; the setters
 * only store what they are given, so a change shows after the next Redraw and invalidation. A
 * scroll message runs Scroll, which moves position_, and then Redraw, which lays out the page's
 * contents in page coordinates less position_.
 */
#include "game/setup/brief_bitmap_window.h"

#include <algorithm>

#include "classlib/bitmap.h"
#include "game/controls/picture_window_support.h"
#include "game/setup/brief_pages.h"

namespace {

// Equal to the 24-pixel line pitch of the dialog's text layer, so the repeated strips keep in step
// with the lines.
constexpr int kStrip = 24;

int PictureWidth(HBITMAP picture, int* height) {
  BITMAP info{};
  if (!picture || !GetObjectA(picture, sizeof info, &info)) return *height = 0;
  *height = std::abs(info.bmHeight);
  return info.bmWidth;
}

}  // namespace

// The buffer is made once at full size; the mission style's smaller window uses its top left part.
// Until then BackBuffer() gives nullptr, also to messages sent during creation.
NRXCBriefBitmapWindow::NRXCBriefBitmapWindow(ktCWindow* parentWindow) : ktCWindow(kClassName, parentWindow, 0) {
  heapOwned = 1;
  style = WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  CreateWithText("", ktCWindowRect{0, 0, kBufferWidth, kBufferHeight});
  HDC screen = GetDC(nullptr);
  buffer_ = std::make_unique<ktCBitmap>();
  buffer_->CreateCompatible(screen, kBufferWidth, kBufferHeight);
  ReleaseDC(nullptr, screen);
}

NRXCBriefBitmapWindow::~NRXCBriefBitmapWindow() {
  if (buffer_) buffer_->Delete();
}

HBITMAP NRXCBriefBitmapWindow::BackBuffer() const { return buffer_ ? buffer_->Handle() : nullptr; }

// The style must be set first, as PageHeight() depends on it. nMax is inclusive: height 456 gives
// 455, and with a page of 336 the last position is 455 - 336 + 1 = 120.
void NRXCBriefBitmapWindow::SetScrollRange(int height) {
  maximum_ = std::max(height - 1, 0);
  position_ = 0;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = maximum_;
  info.nPage = UINT(PageHeight());
  info.nPos = 0;
  if (handle) SetScrollInfo(handle, SB_VERT, &info, TRUE);
}

void NRXCBriefBitmapWindow::DrawBackground(HDC dc, int clientWidth, int clientHeight) {
  if (!background_) return;
  // The window's place on the dialog's page.
  POINT origin{0, 0};
  // The background is cut from where the window lies on its parent, so its edges join the page
  // around it.
  if (handle && parent && parent->GetHandle()) MapWindowPoints(handle, parent->GetHandle(), &origin, 1);
  const int p = position_;
  if (p < clientHeight)
    DrawPicturePiece(dc, 0, 0, background_, origin.x, origin.y + p, clientWidth, clientHeight - p);
  if (p == 0) return;
  // Below the page's own part the text runs on over one strip of the page,
  // repeated, so that it reads as ruled paper.
  const int stripTop = style_ == kMissionStyle ? origin.y : origin.y + clientHeight - 192;
  // With p = 30 and a client height of 336 the strips start at 306; with p = 400 they start at
  // -16, so the top edge cuts the first one.
  for (int y = p >= clientHeight ? -(p % kStrip) : clientHeight - p; y < clientHeight; y += kStrip)
    DrawPicturePiece(dc, 0, y, background_, origin.x, stripTop, clientWidth, kStrip);
}

void NRXCBriefBitmapWindow::DrawThumbnail(HDC dc) {
  int h = 0;
  const int w = PictureWidth(mapPicture_, &h);
  if (w <= 0) return;
  // The box is the dialog's thumbnail box less the window's place: 480 - 20 = 460 and 132 - 128 =
  // 4 for the briefing style.
  const int boxX = style_ == kMissionStyle ? 4 : 460, boxY = (style_ == kMissionStyle ? 172 : 4) - position_;
  DrawPicturePiece(dc, boxX + (128 - w) / 2, boxY + (128 - h) / 2, mapPicture_, 0, 0, w, h);
}

void NRXCBriefBitmapWindow::Redraw() {
  if (!buffer_ || !buffer_->Handle()) return;
  NRXCPictureDC dc(buffer_->Handle());
  if (!dc) return;
  RECT client{0, 0, kBufferWidth, kBufferHeight};
  if (handle) GetClientRect(handle, &client);
  const int cw = std::min(int(client.right), kBufferWidth), ch = std::min(int(client.bottom), kBufferHeight);
  DrawBackground(dc.dc(), cw, ch);
  if (style_ == kBriefingStyle && briefingPicture_) {
    int h = 0;
    const int w = PictureWidth(briefingPicture_, &h);
    const brief_pages::FitRect r = brief_pages::FitPicture(w, h, 0, 170 - position_);
    HDC source = CreateCompatibleDC(dc.dc());
    HGDIOBJ old = SelectObject(source, briefingPicture_);
    SetStretchBltMode(dc.dc(), COLORONCOLOR);
    StretchBlt(dc.dc(), r.x, r.y, r.width, r.height, source, 0, 0, w, h, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  DrawThumbnail(dc.dc());
  if (!layer_) return;
  // Only the lines in view are drawn.
  const int bottom = position_ + std::min(ch, layer_->height - position_);
  for (const NRXCBriefTextLayer::Line& line : layer_->lines) {
    // At position 128 a line at y 112 ends at 128 and is skipped, while one at 120 is drawn at -8,
    // partly cut off.
    if (line.y + kTextLineHeight <= position_ || line.y >= bottom) continue;
    const int y = line.y - position_;
    DrawPlayText(dc.dc(), RECT{line.x, y, line.x + line.width, y + kTextLineHeight}, line.text.c_str(), RGB(0, 0, 0),
                 layer_->font, DT_LEFT);
  }
}

void NRXCBriefBitmapWindow::RedrawMapPicture() {
  if (!buffer_ || !buffer_->Handle()) return;
  NRXCPictureDC dc(buffer_->Handle());
  if (dc) DrawThumbnail(dc.dc());
}

bool NRXCBriefBitmapWindow::Scroll(int request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (handle) GetScrollInfo(handle, SB_VERT, &info);
  int at = position_;
  switch (request) {
    case SB_LINEUP: at -= kLineScroll; break;
    case SB_LINEDOWN: at += kLineScroll; break;
    case SB_PAGEUP: at -= PageHeight() * 3 / 4; break;
    case SB_PAGEDOWN: at += PageHeight() * 3 / 4; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The bar's own 32-bit position, not the message's 16 bits.
      at = info.nTrackPos;
      break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = maximum_; break;
    default: return false;
  }
  // SB_BOTTOM and a thumb position can lie past the last full page and are brought back here.
  at = std::clamp(at, 0, std::max(maximum_ - PageHeight() + 1, 0));
  if (at == position_) return false;
  position_ = at;
  info.fMask = SIF_POS;
  info.nPos = at;
  if (handle) SetScrollInfo(handle, SB_VERT, &info, TRUE);
  return true;
}

int NRXCBriefBitmapWindow::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_PAINT:
      if (PaintPicturePiece(handle, BackBuffer(), 0, 0)) {
        msg->result = 0;
        return 1;
      }
      return 0;
    case WM_ERASEBKGND:
      EraseWithPicturePiece(handle, reinterpret_cast<HDC>(msg->wParam), BackBuffer(), 0, 0);
      msg->result = 1;
      return 1;
    case WM_VSCROLL:
      if (Scroll(LOWORD(msg->wParam))) {
        Redraw();
        InvalidateRect(handle, nullptr, FALSE);
        UpdateWindow(handle);
      }
      msg->result = 0;
      return 1;
    default:
      return 0;
  }
}
