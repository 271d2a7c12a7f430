// A holder of one GDI handle (the application's palette, fonts, brushes).
#pragma once
#include "windows.h"

class ktCGdiObject {
 public:
  ktCGdiObject() = default;
  explicit ktCGdiObject(HGDIOBJ handle) : handle_(handle) {}
  virtual ~ktCGdiObject();
  ktCGdiObject(const ktCGdiObject&) = delete;
  ktCGdiObject& operator=(const ktCGdiObject&) = delete;

  HGDIOBJ Handle() const { return handle_; }
  // Takes over a handle; a handle held before is deleted first.
  void Attach(HGDIOBJ handle);
  // DeleteObject of the handle when there is one; the handle becomes null.
  void Delete();

 protected:
  HGDIOBJ handle_ = nullptr;
};
