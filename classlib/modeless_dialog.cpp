#include "classlib/modeless_dialog.h"

#include "classlib/app.h"

NRXCModelessDialog::NRXCModelessDialog(int templateNumber, ktCWindow* parentWindow, const ktCDialogControlEntry* table)
    : ktCDialog(templateNumber, parentWindow, table) {
  theApp.AddModelessDialog(this);
}

NRXCModelessDialog::~NRXCModelessDialog() { theApp.RemoveModelessDialog(this); }

void NRXCModelessDialog::Destroy() {
  if (handle) DestroyWindow(handle);
}

bool NRXCModelessDialog::Create() { return CreateModeless(); }
