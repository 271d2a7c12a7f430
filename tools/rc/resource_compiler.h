// The resource compiler of both programs: reads a resource script in the
// usual .rc text form (UTF-8) and produces the resources in their binary
// layouts (menu and dialog templates, accelerator tables, icon and cursor
// groups, bitmaps), which the build links into the program as a table.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/rc/script_lexer.h"

namespace rc {

// A script that cannot be compiled; the message names the file and the line.
class CompileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard resource type numbers.
enum ResourceType : uint16_t {
  kCursor = 1,
  kBitmap = 2,
  kIcon = 3,
  kMenu = 4,
  kDialog = 5,
  kAccelerator = 9,
  kGroupCursor = 12,
  kGroupIcon = 14,
};

struct Resource {
  uint16_t type = 0;
  uint16_t id = 0;   // used when name is empty
  std::string name;  // upper-case name of a named resource
  std::vector<uint8_t> data;
};

class ResourceCompiler {
 public:
  ResourceCompiler();

  // Where #include <...> (and "..." not found beside its script) looks, in
  // the order added: the layer's own headers, for <windows.h>.
  void AddIncludeFolder(const std::filesystem::path& folder);
  // Compiles a script; files it names (icons, headers) are found beside it.
  void CompileFile(const std::filesystem::path& path);
  // Compiles script text; `folder` is where named files are looked up.
  void CompileText(const std::string& text, const std::string& sourceName, const std::filesystem::path& folder);

  const std::vector<Resource>& Resources() const { return resources_; }
  // The value of a built-in or #define'd symbol (tests).
  bool Symbol(const std::string& name, int64_t* value) const;

  // C++ source that registers the resources under the module name `module`.
  std::string EmitCpp(const std::string& module) const;

 private:
  void CompileScript(std::string text, const std::string& sourceName, const std::filesystem::path& folder,
                     int includeDepth);
  void Statements(ScriptLexer& lex);
  void Add(Resource r, const std::string& where);

  SymbolTable symbols_;
  std::vector<Resource> resources_;
  uint16_t nextImageId_ = 1;
};

// UTF-8 text to UTF-16 code units; malformed input is an error.
std::u16string Utf8ToUtf16(const std::string& utf8);

}  // namespace rc
