// Finding resources in the linked tables: FindResourceA and its companions.
#include "platform/resources/resource_table.h"

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/runtime_dirs.h"
#include "platform/core/never_destroyed.h"

namespace plat::res {
namespace {

std::mutex& TablesMutex() {
  static NeverDestroyed<std::mutex> m;
  return m.get();
}
std::vector<const ResourceTable*>& Tables() {
  static auto* tables = new std::vector<const ResourceTable*>;
  return *tables;
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The program's own name without folder and extension.
std::string ProgramName() {
  std::string path = plat::kernel::ModulePathUtf8();
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) path.erase(0, slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.resize(dot);
  return path;
}

// Resource names of the form "#123" stand for the number.
bool NumberName(LPCSTR name, uint16_t* id) {
  if (IS_INTRESOURCE(name)) {
    *id = uint16_t(reinterpret_cast<uintptr_t>(name));
    return true;
  }
  if (name[0] != '#' || !name[1]) return false;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    v = v * 10 + unsigned(*p - '0');
    if (v > 0xFFFF) return false;
  }
  *id = uint16_t(v);
  return true;
}

}  // namespace

TableRegistration::TableRegistration(const ResourceTable* table) {
  std::lock_guard<std::mutex> hold(TablesMutex());
  Tables().push_back(table);
}

HINSTANCE InstanceOfModule(const char* module) {
  std::lock_guard<std::mutex> hold(TablesMutex());
  for (const ResourceTable* t : Tables())
    if (module && SameName(t->module, module)) return reinterpret_cast<HINSTANCE>(const_cast<ResourceTable*>(t));
  return nullptr;
}

std::vector<const ResourceTable*> TablesOfInstance(HINSTANCE instance) {
  std::lock_guard<std::mutex> hold(TablesMutex());
  const auto& tables = Tables();
  for (const ResourceTable* t : tables)
    if (reinterpret_cast<HINSTANCE>(const_cast<ResourceTable*>(t)) == instance) return {t};
  if (instance && instance != reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr))) return {};
  // Everything linked into the program is the program's: its own script's
  // table first, then the others in the order they were linked.
  const std::string program = ProgramName();
  std::vector<const ResourceTable*> reach;
  for (const ResourceTable* t : tables)
    if (SameName(t->module, program.c_str())) reach.push_back(t);
  for (const ResourceTable* t : tables)
    if (!SameName(t->module, program.c_str())) reach.push_back(t);
  return reach;
}

const ResourceEntry* FindEntry(HINSTANCE instance, LPCSTR type, LPCSTR name) {
  if (!type || !name) return nullptr;
  uint16_t typeId = 0;
  if (!NumberName(type, &typeId)) return nullptr;  // named types are not used
  uint16_t id = 0;
  const bool numbered = NumberName(name, &id);
  for (const ResourceTable* table : TablesOfInstance(instance))
    for (size_t i = 0; i < table->count; ++i) {
      const ResourceEntry& e = table->entries[i];
      if (e.type != typeId) continue;
      if (numbered ? (!e.name && e.id == id) : (e.name && SameName(e.name, name))) return &e;
    }
  return nullptr;
}

}  // namespace plat::res

using namespace plat::res;

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  const ResourceEntry* e = FindEntry(module, type, name);
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
}

// Resources stay where the program's image holds them: the "loaded" handle
// is the entry itself, locking gives its bytes.
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }

LPVOID WINAPI LockResource(HGLOBAL loaded) {
  if (!loaded) return nullptr;
  return const_cast<unsigned char*>(reinterpret_cast<const ResourceEntry*>(loaded)->data);
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) return 0;
  return DWORD(reinterpret_cast<const ResourceEntry*>(resource)->size);
}

BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }
