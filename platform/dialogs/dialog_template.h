// Binary dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) read into plain
// descriptions that the dialog manager turns into windows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::dialogs {

// A name-or-number field of a template: a string (CP932), a number, or none.
struct NameOrOrdinal {
  std::string name;
  WORD ordinal = 0;  // non-zero: the field was a number
  bool IsEmpty() const { return name.empty() && ordinal == 0; }
};

struct DialogItemSpec {
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int id = 0;
  std::string className;  // the predefined classes' numbers already named
  NameOrOrdinal title;
  std::vector<uint8_t> creationData;
};

struct DialogSpec {
  bool extended = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::string caption;  // CP932
  bool hasFont = false;
  int pointSize = 0;
  int weight = 0;
  bool italic = false;
  BYTE charset = 0;
  std::string faceName;  // CP932
  std::vector<DialogItemSpec> items;
};

// Reads the template at `data`. `size` bounds every read (0: unknown, as for
// templates handed over in memory). False when the template is damaged.
bool ParseDialogTemplate(const void* data, size_t size, DialogSpec* out);

// The window class of a predefined control number (0x80 "Button" ... 0x85
// "ComboBox"); empty for any other number.
const char* PredefinedClassName(WORD ordinal);

}  // namespace plat::dialogs
