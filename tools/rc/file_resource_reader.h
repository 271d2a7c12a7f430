// ICON, CURSOR and BITMAP statements of a resource script: resources made
// from the files they name, found beside the script.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/rc/resource_compiler.h"
#include "tools/rc/script_lexer.h"

namespace rc {

class FileResourceReader {
 public:
  using AddResource = std::function<void(Resource resource, const std::string& where)>;
  // Images of icon and cursor files are numbered from *nextImageId on.
  FileResourceReader(ScriptLexer& lex, AddResource add, uint16_t* nextImageId);

  // An .ico or .cur file: each image becomes one numbered icon (cursor)
  // resource and `group` lists them; all are added.
  void ImageGroup(Resource group, bool cursor, int at);
  // A .bmp file without its file header.
  std::vector<uint8_t> Bitmap(int at);

 private:
  std::vector<uint8_t> FileArg(int at, std::filesystem::path* where = nullptr);

  ScriptLexer& lex_;
  AddResource add_;
  uint16_t* nextImageId_;
};

}  // namespace rc
