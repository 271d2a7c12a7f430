// Edit fields that filter the characters typed into them.
#pragma once
#include "classlib/control.h"

class ktCEdit : public ktCControl {
 public:
  ktCEdit(ktCWindow* parent, int id, DWORD style) : ktCControl("Edit", parent, id, style) {}
  ~ktCEdit() override;

  // Copies of the texts; null clears the set.
  void SetAcceptChars(const char* text);
  void SetRejectChars(const char* text);
  int OnMessage(ktCMessage* msg) override;

  char* acceptChars = nullptr;
  char* rejectChars = nullptr;

 private:
  int pendingLead_ = -1;  // a double-byte character's first byte, held until its second decides
};

class ktCEditBox : public ktCEdit {
 public:
  using ktCEdit::ktCEdit;
};

// A number field: the users give it ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP.
class ktCNumberEdit : public ktCEdit {
 public:
  ktCNumberEdit(ktCWindow* parent, int id, DWORD style);
};
