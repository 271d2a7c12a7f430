// The small modal dialog "部隊名の変更" that renames one troop of the troop
// list.
#pragma once
#include <string>

#include "classlib/modal_dialog.h"

class NRXCTroopRenameDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 110;
  static constexpr int kOkId = 1000;
  static constexpr int kCancelId = 1001;
  static constexpr int kEditId = 1002;
  static constexpr int kHeadingId = 1003;
  static constexpr int kNameLimit = 32;  // bytes of text in the edit

  NRXCTroopRenameDialog(ktCWindow* parent, int table, int index);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  // save = 1: the edit's text, without trailing blanks, into the troop's
  // name; false (with the notice) when nothing is left.
  int ExchangeData(int save) override;

  // The name as it is stored: at most limit bytes, never ending in half a
  // double-byte character.
  static std::string FitName(const std::string& text, size_t limit);

 private:
  void End(int value);
  int table_;
  int index_;
};
