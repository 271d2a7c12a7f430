// DIALOG and DIALOGEX statements of a resource script, with their control
// statements, in the binary layouts of dialog templates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/script_lexer.h"

namespace rc {

class DialogParser {
 public:
  explicit DialogParser(ScriptLexer& lex) : lex_(lex) {}

  // Reads the statement from its rectangle on; `ex` for DIALOGEX.
  std::vector<uint8_t> Dialog(bool ex);

 private:
  struct Control {
    uint32_t style = 0, exStyle = 0, help = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    bool classOrdinal = true;
    uint16_t classId = 0;
    std::u16string className;
    bool textOrdinal = false;
    uint16_t textId = 0;
    std::u16string text;
  };

  void ControlText(Control& c);
  void ControlClass(Control& c);
  void ControlRect(Control& c);
  void ControlTail(Control& c, bool ex, uint32_t defaults);
  Control ControlStatement(bool ex);

  ScriptLexer& lex_;
};

}  // namespace rc
