// The briefing's scrolling page: a child of the briefing dialog with a
// vertical scroll bar that shows a page set of the scrolling style, its
// text over the page's background with the briefing picture and the map
// thumbnail scrolling along.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "classlib/window.h"

class ktCBitmap;

// The text of a scrolling page, line by line in the page's coordinates; the
// window draws the lines in view at each redraw, so a long text costs no
// picture of its own.
struct NRXCBriefTextLayer {
  struct Line {
    int x, y, width;
    std::string text;
  };
  int width = 0;
  int height = 0;
  HFONT font = nullptr;
  std::vector<Line> lines;
};

class NRXCBriefBitmapWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_BRIEFINTBITMAPWINDOW_CNAME";
  static constexpr int kBufferWidth = 620, kBufferHeight = 336;
  // Styles: the briefing pages and the mission pages.
  static constexpr int kBriefingStyle = 0, kMissionStyle = 1;
  static constexpr int kLineScroll = 12, kTextLineHeight = 16;

  explicit NRXCBriefBitmapWindow(ktCWindow* parent);
  ~NRXCBriefBitmapWindow() override;

  // The pictures it draws; it owns none of them.
  void SetBackground(HBITMAP picture) { background_ = picture; }
  void SetBriefingPicture(HBITMAP picture) { briefingPicture_ = picture; }
  void SetMapPicture(HBITMAP picture) { mapPicture_ = picture; }
  void SetTextLayer(const NRXCBriefTextLayer* layer) { layer_ = layer; }
  void SetStyle(int style) { style_ = style; }
  int Style() const { return style_; }
  // Range 0 to height − 1, a page of the style's height, at the top.
  void SetScrollRange(int height);
  // The back buffer at the scroll position, and only its thumbnail.
  void Redraw();
  void RedrawMapPicture();
  int OnMessage(ktCMessage* msg) override;

  int Position() const { return position_; }
  int PageHeight() const { return style_ == kMissionStyle ? 312 : 336; }
  HBITMAP BackBuffer() const;

 private:
  // The scroll bar's request applied: the new position, clamped; true when
  // it moved.
  bool Scroll(int request);
  void DrawBackground(HDC dc, int clientWidth, int clientHeight);
  void DrawThumbnail(HDC dc);

  std::unique_ptr<ktCBitmap> buffer_;
  HBITMAP background_ = nullptr;
  HBITMAP briefingPicture_ = nullptr;
  HBITMAP mapPicture_ = nullptr;
  const NRXCBriefTextLayer* layer_ = nullptr;
  int style_ = kBriefingStyle;
  int position_ = 0;
  int maximum_ = 0;
};
