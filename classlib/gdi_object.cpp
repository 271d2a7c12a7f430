#include "classlib/gdi_object.h"

ktCGdiObject::~ktCGdiObject() { Delete(); }

void ktCGdiObject::Attach(HGDIOBJ handle) {
  if (handle_ != handle) Delete();
  handle_ = handle;
}

void ktCGdiObject::Delete() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}
