// The library's control: a child window with keyboard navigation between
// controls and keys and focus changes reported to its parent by posted messages.
#pragma once
#include "classlib/window.h"

class ktCControl : public ktCWindow {
 public:
  // Binds to the parent's dialog item with this id at once when there is one;
  // otherwise the owner creates the window with CreateAt or CreateWithText.
  ktCControl(const char* windowClass, ktCWindow* parent, int id, DWORD style);
  ~ktCControl() override = default;

  int OnMessage(ktCMessage* msg) override;
  void OnDrawItem(DRAWITEMSTRUCT* item) override;

  BYTE enterClicks = 0;          // 1: Enter posts BM_CLICK to the control
  ktCControl* previous = nullptr;  // Shift+Tab and Up move the focus here
  ktCControl* next = nullptr;      // Tab and Down move the focus here
  BYTE escapeToParent = 0;       // 1: Escape is posted to the parent
  BYTE keysToParent = 0;         // 1: every other key press is posted to the parent
  BYTE focusToParent = 0;        // 1: focus gain and loss are posted to the parent
  BYTE focusOnHover = 0;         // 1: the mouse moving over the control gives it the focus
};

class ktCPushButton : public ktCControl {
 public:
  ktCPushButton(ktCWindow* parent, int id, DWORD style) : ktCControl("Button", parent, id, style) {}
};

class ktCRadioButton : public ktCControl {
 public:
  ktCRadioButton(ktCWindow* parent, int id, DWORD style)
      : ktCControl("Button", parent, id, style | BS_AUTORADIOBUTTON | WS_TABSTOP) {}
};

class ktCCheckBox : public ktCControl {
 public:
  ktCCheckBox(ktCWindow* parent, int id, DWORD style)
      : ktCControl("Button", parent, id, style | BS_AUTOCHECKBOX | WS_TABSTOP) {}
};

class ktCStatic : public ktCControl {
 public:
  ktCStatic(ktCWindow* parent, int id, DWORD style) : ktCControl("Static", parent, id, style) {}
};

class ktCTrackBar : public ktCControl {
 public:
  ktCTrackBar(ktCWindow* parent, int id, DWORD style) : ktCControl(TRACKBAR_CLASSA, parent, id, style) {}
};

class ktCTabControl : public ktCControl {
 public:
  ktCTabControl(ktCWindow* parent, int id, DWORD style) : ktCControl(WC_TABCONTROLA, parent, id, style) {}
};

class ktCListBox : public ktCControl {
 public:
  ktCListBox(ktCWindow* parent, int id, DWORD style) : ktCControl("ListBox", parent, id, style) {}
};

class ktCComboBox : public ktCControl {
 public:
  ktCComboBox(ktCWindow* parent, int id, DWORD style) : ktCControl("ComboBox", parent, id, style) {}
};
