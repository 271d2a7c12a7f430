// Dialogs from templates in the resources: an object bound to its dialog
// window by the library's dialog procedure, with initialisation and data
// exchange on top of the window handlers.
#pragma once
#include "classlib/window.h"

class ktCDialog;

// One entry of a dialog's control table: the factory makes the control
// object for the template item with that id. A null factory ends the table.
struct ktCDialogControlEntry {
  ktCWindow* (*factory)(ktCDialog* dialog, int id);
  int id;
};

class ktCDialog : public ktCWindow {
 public:
  ktCDialog(int templateId, ktCWindow* parent, const ktCDialogControlEntry* table);

  // OK saves the data and closes with result 1; Cancel closes with result 0.
  int OnCommand(ktCMessage* msg, int id, int code) override;
  virtual int OnInitDialog();
  // save = 1 reads the controls into the object; 0 fills the controls.
  virtual int ExchangeData(int save);

  bool DoModal();
  bool CreateModeless();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int InitDialog();
  void CreateControls(int exchange);

  int dataSaved = 0;
  const ktCDialogControlEntry* controlTable = nullptr;
  int templateId = 0;
  int result = 0;
  int firstControl = 0;
};

// A dialog that is modal or modeless as its constructor is told; a modeless
// one registers with the application for its keyboard messages.
class NRXCDialog : public ktCDialog {
 public:
  NRXCDialog(int templateId, ktCWindow* parent, int modeless, const ktCDialogControlEntry* table = nullptr);
  ~NRXCDialog() override;
  void Destroy() override;
  bool Create() override;

  int modeless = 0;
};
