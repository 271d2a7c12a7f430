// The registry: keys and values kept in one small text file of the user's
// configuration folder ($XDG_CONFIG_HOME/wargame/registry). Each change
// rewrites the file whole through a rename.
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "kernel/atomic_file.h"
#include "kernel/files.h"
#include "kernel/handles.h"
#include "kernel/runtime_dirs.h"
#include "win/kernel.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {
namespace {

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct Key {
  std::string path;  // as first written, e.g. HKEY_LOCAL_MACHINE\Software\X
  std::vector<Value> values;
};

class KeyHandle : public Object {
 public:
  explicit KeyHandle(std::string path) : path(std::move(path)) {}
  std::string path;
};

struct Store {
  std::mutex lock;
  std::string file;  // the file the keys came from
  bool loaded = false;
  std::map<std::string, Key> keys;  // by folded path
};

Store& GetStore() {
  static NeverDestroyed<Store> store;
  return store.get();
}

std::string Fold(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(out[i])) && i + 1 < out.size()) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
  return out;
}

const char* RootName(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return "HKEY_USERS";
  return nullptr;
}

// The full path of `sub` below `key`, or empty when `key` names nothing.
std::string FullPath(HKEY key, const char* sub) {
  std::string base;
  if (const char* root = RootName(key)) {
    base = root;
  } else if (auto handle = LookupAs<KeyHandle>(reinterpret_cast<HANDLE>(key))) {
    base = handle->path;
  } else {
    return {};
  }
  std::string part;
  auto flush = [&] {
    if (!part.empty()) base += "\\" + part;
    part.clear();
  };
  for (size_t i = 0; sub && sub[i]; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(sub[i])) && sub[i + 1]) {
      part += sub[i];
      part += sub[++i];
    } else if (sub[i] == '\\') {
      flush();
    } else {
      part += sub[i];
    }
  }
  flush();
  return base;
}

const char kHex[] = "0123456789abcdef";

std::string Escape(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7F && c != '%' && c != '"' && c != '[' && c != ']' && c != '=') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      *out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  return true;
}

bool FromHex(std::string_view s, std::string* out) {
  if (s.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

std::string Serialize(const Store& store) {
  std::string out = "; registry of wargame and weaponbook\n";
  for (const auto& [folded, key] : store.keys) {
    out += "[" + Escape(key.path) + "]\n";
    for (const Value& v : key.values) {
      out += "\"" + Escape(v.name) + "\"=" + std::to_string(v.type) + ":";
      for (unsigned char c : v.data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      out += "\n";
    }
  }
  return out;
}

// Reads the file; lines it cannot understand are skipped, so a damaged file
// loses only what is damaged.
void Parse(std::string_view text, Store* store) {
  Key* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      std::string path;
      current = nullptr;
      if (!Unescape(line.substr(1, line.size() - 2), &path) || path.empty()) continue;
      Key& key = store->keys[Fold(path)];
      if (key.path.empty()) key.path = path;
      current = &key;
    } else if (current && line.size() > 3 && line.front() == '"') {
      const size_t close = line.find('"', 1);
      if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=') continue;
      const size_t colon = line.find(':', close);
      if (colon == std::string_view::npos) continue;
      Value v;
      if (!Unescape(line.substr(1, close - 1), &v.name)) continue;
      const std::string typeText(line.substr(close + 2, colon - close - 2));
      if (typeText.empty() || typeText.size() > 10 || typeText.find_first_not_of("0123456789") != std::string::npos)
        continue;
      v.type = static_cast<DWORD>(std::stoul(typeText));
      if (!FromHex(line.substr(colon + 1), &v.data)) continue;
      bool replaced = false;
      for (Value& old : current->values)
        if (!replaced && Fold(old.name) == Fold(v.name)) old = v, replaced = true;
      if (!replaced) current->values.push_back(std::move(v));
    }
  }
}

// With the store's lock held: the keys of the current configuration folder.
void EnsureLoaded(Store& store) {
  const std::string dir = ConfigDirectory(false);
  const std::string file = dir.empty() ? std::string() : dir + "/registry";
  if (store.loaded && store.file == file) return;
  store.keys.clear();
  store.file = file;
  store.loaded = true;
  std::string text;
  if (!file.empty() && ReadWholeFile(file, &text)) Parse(text, &store);
}

LSTATUS Save(Store& store) {
  if (ConfigDirectory(true).empty() || store.file.empty()) return ERROR_CANTWRITE;
  if (!WriteFileAtomically(store.file, Serialize(store))) return ERROR_CANTWRITE;
  return ERROR_SUCCESS;
}

Key* FindKey(Store& store, const std::string& path) {
  auto it = store.keys.find(Fold(path));
  return it == store.keys.end() ? nullptr : &it->second;
}

std::string ValueName(const char* name) { return name ? name : ""; }

}  // namespace
}  // namespace plat::kernel

using namespace plat::kernel;

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                               PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  const std::string path = FullPath(key, subKey);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  EnsureLoaded(store);
  bool created = false;
  // Every key on the way exists afterwards, as each would on Windows.
  for (size_t pos = path.find('\\'); ; pos = path.find('\\', pos + 1)) {
    const std::string prefix = pos == std::string::npos ? path : path.substr(0, pos);
    if (!FindKey(store, prefix)) {
      store.keys[Fold(prefix)].path = prefix;
      created = true;
    }
    if (pos == std::string::npos) break;
  }
  if (created) {
    const LSTATUS saved = Save(store);
    if (saved != ERROR_SUCCESS) return saved;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = reinterpret_cast<HKEY>(Insert(std::make_shared<KeyHandle>(path)));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  const std::string path = FullPath(key, subKey);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  EnsureLoaded(store);
  // A root always opens; any key below it must exist.
  if (path.find('\\') != std::string::npos && !FindKey(store, path)) return ERROR_FILE_NOT_FOUND;
  *result = reinterpret_cast<HKEY>(Insert(std::make_shared<KeyHandle>(path)));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  const std::string path = FullPath(key, nullptr);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  EnsureLoaded(store);
  Key* k = FindKey(store, path);
  if (!k) return ERROR_FILE_NOT_FOUND;
  const std::string name = Fold(ValueName(valueName));
  for (const Value& v : k->values) {
    if (Fold(v.name) != name) continue;
    if (type) *type = v.type;
    const DWORD size = static_cast<DWORD>(v.data.size());
    if (!dataSize) return ERROR_SUCCESS;
    if (data && *dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, v.data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  const std::string path = FullPath(key, nullptr);
  if (path.empty() || RootName(key)) return ERROR_INVALID_HANDLE;
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  EnsureLoaded(store);
  Key* k = FindKey(store, path);
  if (!k) return ERROR_BADKEY;  // deleted meanwhile
  Value v{ValueName(valueName), type, std::string(reinterpret_cast<const char*>(data), dataSize)};
  // A string is kept with its terminating NUL, as Windows stores it.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && (v.data.empty() || v.data.back() != '\0')) v.data += '\0';
  bool replaced = false;
  for (Value& old : k->values)
    if (!replaced && Fold(old.name) == Fold(v.name)) old = v, replaced = true;
  if (!replaced) k->values.push_back(std::move(v));
  return Save(store);
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName) {
  const std::string path = FullPath(key, nullptr);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  EnsureLoaded(store);
  Key* k = FindKey(store, path);
  if (!k) return ERROR_FILE_NOT_FOUND;
  const std::string name = Fold(ValueName(valueName));
  for (auto it = k->values.begin(); it != k->values.end(); ++it) {
    if (Fold(it->name) != name) continue;
    k->values.erase(it);
    return Save(store);
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  if (RootName(key)) return ERROR_SUCCESS;
  if (!LookupAs<KeyHandle>(reinterpret_cast<HANDLE>(key)) || !Remove(reinterpret_cast<HANDLE>(key)))
    return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}
