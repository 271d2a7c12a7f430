#include "platform/testing/resource_testing.h"

#include "platform/resources/resource_table.h"

namespace plat::testing {

HINSTANCE ResourceModule(const char* name) { return plat::res::InstanceOfModule(name); }

}  // namespace plat::testing
