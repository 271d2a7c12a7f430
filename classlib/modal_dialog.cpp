#include "classlib/modal_dialog.h"

void ktCModalDialog::Destroy() {
  if (handle) EndDialog(handle, result);
}

bool ktCModalDialog::Create() { return DoModal(); }
