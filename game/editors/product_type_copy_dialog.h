// "生産タイプの複製": the product type a new user type is copied from,
// chosen among the non-empty standard and user types. Modal.
#pragma once
#include "classlib/modal_dialog.h"

class NRXCGame;

class NRXCProductTypeCopyDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 146;
  static constexpr int kListId = 1028, kOkId = 1018, kCancelId = 1019;
  static constexpr int kWidth = 268, kHeight = 246;

  explicit NRXCProductTypeCopyDialog(ktCWindow* parent);

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The id of the type to copy: the one shown selected.
  int Source() const { return source_; }

 private:
  void TakeSelection();
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  int source_ = 0;
};
