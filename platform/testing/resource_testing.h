// Test hooks of the linked resources: a test program may link the tables of
// both programs, so it names the one it means.
#pragma once
#include "win/types.h"

namespace plat::testing {

// The instance handle of a linked resource table ("wargame", "weaponbook");
// null when that table is not linked.
HINSTANCE ResourceModule(const char* name);

}  // namespace plat::testing
