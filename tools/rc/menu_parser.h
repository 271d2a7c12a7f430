// MENU, MENUEX and ACCELERATORS statements of a resource script, in the
// binary layouts of menu templates and accelerator tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/binary_writer.h"
#include "tools/rc/script_lexer.h"

namespace rc {

class MenuParser {
 public:
  explicit MenuParser(ScriptLexer& lex) : lex_(lex) {}

  // Each reads the statement's body, the lexer standing after its type.
  std::vector<uint8_t> Menu();
  std::vector<uint8_t> MenuEx();
  std::vector<uint8_t> Accelerators();

 private:
  void MenuItems(Writer& w);
  void MenuExItems(Writer& w);
  static bool IsItemOption(const std::string& w);
  uint16_t ItemOption();

  ScriptLexer& lex_;
};

}  // namespace rc
