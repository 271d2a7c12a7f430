// The frame the set-up and settings dialogs start from: a modal dialog on
// its template, sized and centred over its parent, with a heading, lines of
// text and the buttons that end it. OK ends with 1; Cancel, the close box,
// Escape and a right click end with 0.
#pragma once
#include <string>
#include <vector>

#include "classlib/modal_dialog.h"

class NRXCFormDialog : public ktCModalDialog {
 public:
  static constexpr int kClientWidth = 480;
  static constexpr int kLineHeight = 18;
  static constexpr int kMaxLines = 20;
  static constexpr int kHeadingId = 1100, kFirstLineId = 1101;

  NRXCFormDialog(int templateId, ktCWindow* parent, std::string heading);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  const std::string& Heading() const { return heading_; }
  // The client height for the lines shown (at most kMaxLines).
  int ClientHeight() const;

  // What the dialog shows under its heading, one entry a line; long texts
  // are cut at kMaxLines.
  std::vector<std::string> lines;
  // Button texts; an empty cancel text leaves that button out.
  std::string okText = "OK";
  std::string cancelText = "ｷｬﾝｾﾙ";

 protected:
  // Called before the dialog ends with 1.
  virtual void Accept() {}
  void End(int value);

 private:
  std::string heading_;
};

// Splits Shift-JIS text at line feeds (carriage returns dropped), reading
// no further than `size` bytes or the first NUL.
std::vector<std::string> SplitTextLines(const char* text, size_t size);
