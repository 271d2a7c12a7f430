// The scenario's closing news at the end of a game: a headline, the news
// text in pages of fourteen lines and the scenario's news picture on the
// 640 × 512 news page. Modal on the caller's stack; 1 when closed with the
// close button or by paging past the last page, 0 by the close box or a
// right click.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "classlib/font.h"
#include "classlib/modal_dialog.h"
#include "game/controls/play_window_host.h"

class ktCBitmap;
class NRXCGame;

class NRXCNewsDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kWidth = 640, kHeight = 512;
  static constexpr int kBackId = 1000, kNextId = 1001, kCloseId = 1002;
  // The news title and text in the briefing block.
  static constexpr size_t kTitleOffset = 11196, kTitleSize = 62;
  static constexpr size_t kTextOffset = 11258, kTextSize = 4802;
  static constexpr int kLinesPerPage = 14, kMaxPages = 600;
  // Lines 1-7 beside the picture's column are wider than lines 8-14.
  static constexpr int kWideLine = 56, kNarrowLine = 46;
  // The headline band: titles this wide or wider take the smaller font.
  static constexpr int kHeadlineBand = 528;

  explicit NRXCNewsDialog(ktCWindow* parent);
  ~NRXCNewsDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // One line of at most `width` bytes from `offset`: a double-byte
  // character is never split, a line feed ends a non-empty line (and is
  // skipped at a line's start), a carriage return stays in the line. The
  // offset after the line, or -1 when no text is left.
  static int ReadLine(const char* text, int offset, int width, std::string* line);
  // Page start offsets of a NUL-terminated text: page 0 starts at 0, at
  // most kMaxPages pages, at least one.
  static std::vector<int> Paginate(const char* text);
  // The lines of a page as drawn.
  std::vector<std::string> PageLines(int page) const;

  int Page() const { return page_; }
  int PageCount() const { return int(pages_.size()); }
  const std::string& Title() const { return title_; }
  HBITMAP Canvas() const;
  // The headline's font height (48 or 28) and left shift, as last drawn.
  int HeadlineFontHeight() const { return headlineHeight_; }
  int HeadlineShift() const { return headlineShift_; }

 private:
  void DrawPage();
  void DrawHeadline(HDC dc);
  void DrawPageText(HDC dc);
  void Restore(HDC dc, const RECT& area);
  void ShowButtons();
  void End(int value);

  ktCWindow* owner_;
  NRXCGame* game_;
  // No hover information over the map while the news are open.
  NRXCMapHoverOff hoverOff_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> clean_;
  std::unique_ptr<ktCBitmap> picture_;
  std::vector<uint8_t> block_;
  std::string title_;
  ktCFont bigFont_, smallFont_;
  int page_ = 0;
  std::vector<int> pages_;
  int headlineHeight_ = 0, headlineShift_ = 0;
  uint8_t savedMapInput_ = 0;
};
