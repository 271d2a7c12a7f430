// The scenario's briefing, before a scenario starts and again during play
// (review): up to three sets of pages on full-window pictures. The briefing
// pages (title, subtitle, text, the scenario's picture and a map thumbnail),
// the mission pages (title, text and the thumbnail with blinking goals and
// transport destinations) and the summary pages (outline, the sides taking
// part and the difficulty). A set of the scrolling style shows its text in
// the scrolling picture window instead of pages. Ends with 1 for a start
// and 0 for a cancel.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "classlib/font.h"
#include "classlib/modal_dialog.h"
#include "game/setup/brief_bitmap_window.h"
#include "game/setup/brief_pages.h"

class ktCBitmap;
class NRXCGame;

class NRXCBriefDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kWidth = 640, kHeight = 512;
  static constexpr int kBackId = 1000, kNextId = 1001, kFinishId = 1002, kMapSettingsId = 1003;
  static constexpr UINT_PTR kBlinkTimer = 1;
  static constexpr UINT kBlinkPeriod = 100;
  // Where the texts lie in the briefing block.
  static constexpr size_t kTitleOffset = 0, kTitleSize = 24;
  static constexpr size_t kSubtitleOffset = 24, kSubtitleSize = 42;
  static constexpr size_t kTextOffset = 66, kTextSize = 4802;
  static constexpr size_t kMissionTitleOffset = 4868, kMissionTitleSize = 62;
  static constexpr size_t kMissionTextOffset = 4930, kMissionTextSize = 4802;
  static constexpr size_t kOutlineOffset = 9732, kOutlineSize = 562;
  static constexpr size_t kSidesOffset = 10294, kSidesSize = 902;
  static constexpr size_t kBriefingStyleAt = 16061, kMissionStyleAt = 16062;
  // Page sets and their styles.
  enum PageSet { kBriefingSet = 0, kMissionSet = 1, kSummarySet = 2 };
  static constexpr int kNoStyle = 0, kPagedStyle = 1, kScrollingStyle = 2;
  // The effect sounds of paging and of the start.
  static constexpr int kPageSound = 10, kFinishSound = 11;

  NRXCBriefDialog(ktCWindow* parent, int review);
  ~NRXCBriefDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Review() const { return review_; }
  int Set() const { return set_; }
  int StartSet() const { return startSet_; }
  int Page() const { return page_; }
  int PageCount() const { return pageCount_; }
  int BriefingStyle() const { return block_[kBriefingStyleAt]; }
  int MissionStyle() const { return block_[kMissionStyleAt]; }
  bool Blinking() const { return blinking_; }
  int BlinkCounter() const { return blinkCounter_; }
  const std::vector<int>& BriefingPages() const { return briefingPages_; }
  const std::vector<int>& MissionPages() const { return missionPages_; }
  const std::vector<brief_pages::SummaryPage>& SummaryPages() const { return summaryPages_; }
  // The lines of the current page as drawn (the summary: its rows' texts,
  // the header as "参戦陣営", an empty row as "").
  std::vector<std::string> CurrentLines() const;
  const brief_pages::ThumbScale& Thumb() const { return thumb_; }
  NRXCHexPoint ThumbCorner() const { return thumbCorner_; }
  const std::vector<NRXCHexPoint>& GoalMarks() const { return goalMarks_; }
  HBITMAP Canvas() const;
  HBITMAP Thumbnail() const;
  NRXCBriefBitmapWindow* PictureWindow() const { return pictureWindow_; }

  // The briefing's block at its text field, as a NUL-terminated text.
  const char* Text(size_t offset) const { return reinterpret_cast<const char*>(block_.data() + offset); }

 private:
  void DrawPage();
  void DrawPageText();
  void DrawBriefingSet(HDC dc);
  void DrawMissionSet(HDC dc);
  void DrawMapPicture(HDC dc);
  void DrawBlink();
  void Restore(HDC dc, const RECT& area, HBITMAP from) const;
  void BuildTextLayer(const char* text, const brief_pages::PageShape& shape, bool mission);
  void ShowScrolling(int windowStyle, HBITMAP background, int x, int y, int w, int h, int range);
  void EnterSet(int set, bool atLast);
  void StartBlink();
  void StopBlink();
  void ShowButton(int id, bool show);
  void UpdateSummaryButtons();
  void UpdateBackButton();
  void Repaint();
  void PlayEffect(int slot);
  void OpenMapSettings();
  void End(int value);
  int SetCount(int set) const;
  int SetStyle(int set) const;
  HBITMAP CleanOf(int set) const;

  ktCWindow* owner_;
  NRXCGame* game_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> briefingBackground_;
  std::unique_ptr<ktCBitmap> missionBackground_;
  std::unique_ptr<ktCBitmap> summaryBackground_;
  std::unique_ptr<ktCBitmap> briefingPicture_;
  std::unique_ptr<ktCBitmap> thumbnail_;
  NRXCHexPoint thumbCorner_{};
  std::vector<uint8_t> block_;
  ktCFont titleFont_, subtitleFont_, headerFont_;
  NRXCBriefTextLayer textLayer_;
  NRXCBriefBitmapWindow* pictureWindow_ = nullptr;
  int review_ = 0;
  std::vector<NRXCHexPoint> goals_, transports_, goalMarks_;
  bool blinking_ = false;
  int blinkCounter_ = 0;
  // The set and page shown are read by other threads (a person's helper
  // waiting for the page to turn).
  std::atomic<int> set_{kSummarySet}, page_{0};
  int startSet_ = kSummarySet, pageCount_ = 0;
  std::vector<int> briefingPages_, missionPages_;
  int briefingFollowing_ = 0, missionFollowing_ = 0;
  std::vector<brief_pages::SummaryRow> summaryRows_;
  std::vector<brief_pages::SummaryPage> summaryPages_;
  brief_pages::ThumbScale thumb_;
  uint8_t savedHover_ = 1;
};
