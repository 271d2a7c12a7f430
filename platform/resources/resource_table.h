// The resources linked into a program: each program (and each test program)
// links the tables its resource scripts were compiled into; a table
// registers itself at start-up under its module name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows.h"

namespace plat::res {

struct ResourceEntry {
  uint16_t type;
  uint16_t id;           // when name is null
  const char* name;      // upper-case name of a named resource, or null
  const unsigned char* data;
  size_t size;
};

struct ResourceTable {
  const char* module;  // the script's name: "wargame", "weaponbook"
  const ResourceEntry* entries;
  size_t count;
};

// Registers a table for the life of the program (static tables only).
struct TableRegistration {
  explicit TableRegistration(const ResourceTable* table);
};

// The instance handle whose resources are the table of that module name;
// null when no such table is linked.
HINSTANCE InstanceOfModule(const char* module);
// The tables an instance handle reaches, in the order they are searched: a
// module's own handle its own table; the program's handle (and null) every
// table linked into the program, the one named after the program first.
std::vector<const ResourceTable*> TablesOfInstance(HINSTANCE instance);
// A resource by type and name (MAKEINTRESOURCE id or a name, any letter case).
const ResourceEntry* FindEntry(HINSTANCE instance, LPCSTR type, LPCSTR name);

}  // namespace plat::res
