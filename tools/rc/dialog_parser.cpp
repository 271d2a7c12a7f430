#include "tools/rc/dialog_parser.h"

#include "tools/rc/binary_writer.h"
#include "tools/rc/resource_compiler.h"

namespace rc {
namespace {

constexpr uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabStop = 0x00010000, kWsGroup = 0x00020000;
constexpr uint32_t kWsBorder = 0x00800000, kWsPopup = 0x80000000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000;
constexpr uint32_t kWsVScroll = 0x00200000;
constexpr uint32_t kDsSetFont = 0x40;

// Class ordinals of the predefined control classes in dialog templates.
const std::pair<const char*, uint16_t> kClassOrdinals[] = {
    {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85},
};

}  // namespace

std::vector<uint8_t> DialogParser::Dialog(bool ex) {
  int16_t rect[4];
  for (int i = 0; i < 4; ++i) {
    if (i) lex_.Expect(',');
    rect[i] = int16_t(lex_.Expr());
  }
  uint32_t help = 0;
  if (ex && lex_.SkipPunct(',')) help = uint32_t(lex_.Expr());
  uint32_t style = kWsPopup | kWsBorder | kWsSysMenu;
  uint32_t exStyle = 0;
  bool captionGiven = false, fontGiven = false;
  std::u16string caption, fontName, className, menuName;
  uint16_t menuId = 0;
  bool menuIsId = false;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 1;
  while (!lex_.AtBlockStart()) {
    Token t = lex_.Next();
    const std::string w = Upper(t.text);
    if (t.kind != Token::Name) lex_.Fail("expected a dialog option", t.line);
    if (w == "STYLE") {
      style = uint32_t(lex_.Expr());
    } else if (w == "EXSTYLE") {
      exStyle = uint32_t(lex_.Expr());
    } else if (w == "CAPTION") {
      caption = lex_.StringArg();
      captionGiven = true;
    } else if (w == "FONT") {
      pointSize = uint16_t(lex_.Expr());
      lex_.Expect(',');
      fontName = lex_.StringArg();
      fontGiven = true;
      if (lex_.SkipPunct(',')) weight = uint16_t(lex_.Expr());
      if (lex_.SkipPunct(',')) italic = uint8_t(lex_.Expr());
      if (lex_.SkipPunct(',')) charset = uint8_t(lex_.Expr());
    } else if (w == "CLASS") {
      className = lex_.StringArg();
    } else if (w == "MENU") {
      Token m = lex_.Next();
      if (m.kind == Token::Number) {
        menuIsId = true;
        menuId = uint16_t(m.number);
      } else if (m.kind == Token::Name && lex_.Symbols().values.count(m.text)) {
        menuIsId = true;
        menuId = uint16_t(lex_.Symbols().values[m.text]);
      } else {
        menuName = Utf8ToUtf16(Upper(m.text));
      }
    } else if (w == "LANGUAGE") {
      lex_.Term();
      lex_.Expect(',');
      lex_.Term();
    } else if (w == "CHARACTERISTICS" || w == "VERSION") {
      lex_.Term();
    } else {
      lex_.Fail("unknown dialog option " + t.text, t.line);
    }
  }
  if (captionGiven) style |= kWsCaption;
  if (fontGiven) style |= kDsSetFont;
  std::vector<Control> controls;
  lex_.BeginBlock();
  while (!lex_.EndBlock()) controls.push_back(ControlStatement(ex));

  Writer w;
  if (ex) {
    w.U16(1);
    w.U16(0xFFFF);
    w.U32(help);
    w.U32(exStyle);
    w.U32(style);
  } else {
    w.U32(style);
    w.U32(exStyle);
  }
  w.U16(uint16_t(controls.size()));
  for (int16_t v : rect) w.U16(uint16_t(v));
  if (menuIsId) {
    w.U16(0xFFFF);
    w.U16(menuId);
  } else {
    w.Str(menuName);
  }
  w.Str(className);
  w.Str(caption);
  if (style & kDsSetFont) {
    w.U16(pointSize);
    if (ex) {
      w.U16(weight);
      w.U8(italic);
      w.U8(charset);
    }
    w.Str(fontName);
  }
  for (const Control& c : controls) {
    w.Align4();
    if (ex) {
      w.U32(c.help);
      w.U32(c.exStyle);
      w.U32(c.style);
    } else {
      w.U32(c.style);
      w.U32(c.exStyle);
    }
    w.U16(uint16_t(c.x));
    w.U16(uint16_t(c.y));
    w.U16(uint16_t(c.cx));
    w.U16(uint16_t(c.cy));
    if (ex)
      w.U32(c.id);
    else
      w.U16(uint16_t(c.id));
    if (c.classOrdinal) {
      w.U16(0xFFFF);
      w.U16(c.classId);
    } else {
      w.Str(c.className);
    }
    if (c.textOrdinal) {
      w.U16(0xFFFF);
      w.U16(c.textId);
    } else {
      w.Str(c.text);
    }
    w.U16(0);  // no creation data
  }
  return w.out;
}

void DialogParser::ControlText(Control& c) {
  if (lex_.Peek().kind == Token::String) {
    c.text = lex_.StringArg();
  } else {
    c.textOrdinal = true;
    c.textId = uint16_t(lex_.Expr());
  }
}

void DialogParser::ControlClass(Control& c) {
  if (lex_.Peek().kind == Token::String) {
    const std::string name = lex_.Next().text;
    for (const auto& [known, ordinal] : kClassOrdinals)
      if (Upper(name) == known) {
        c.classId = ordinal;
        return;
      }
    c.classOrdinal = false;
    c.className = Utf8ToUtf16(name);
    return;
  }
  Token t = lex_.Next();
  for (const auto& [known, ordinal] : kClassOrdinals)
    if (Upper(t.text) == known) {
      c.classId = ordinal;
      return;
    }
  if (t.kind == Token::Name) {
    c.classOrdinal = false;
    c.className = Utf8ToUtf16(t.text);
    return;
  }
  lex_.Fail("expected a control class", t.line);
}

void DialogParser::ControlRect(Control& c) {
  c.x = int16_t(lex_.Expr());
  lex_.Expect(',');
  c.y = int16_t(lex_.Expr());
  lex_.Expect(',');
  c.cx = int16_t(lex_.Expr());
  lex_.Expect(',');
  c.cy = int16_t(lex_.Expr());
}

void DialogParser::ControlTail(Control& c, bool ex, uint32_t defaults) {
  c.style = defaults;
  if (lex_.SkipPunct(',')) c.style = lex_.Style(defaults);
  if (lex_.SkipPunct(',')) c.exStyle = uint32_t(lex_.Expr());
  if (ex && lex_.SkipPunct(',')) c.help = uint32_t(lex_.Expr());
}

DialogParser::Control DialogParser::ControlStatement(bool ex) {
  Token t = lex_.Next();
  const std::string w = Upper(t.text);
  if (t.kind != Token::Name) lex_.Fail("expected a control statement", t.line);
  Control c;
  const uint32_t base = kWsChild | kWsVisible;
  // The statements with a fixed class and default style; those with text
  // start with it.
  struct Simple {
    const char* word;
    uint16_t cls;
    uint32_t style;
    bool text;
  };
  static const Simple kSimpleControls[] = {
      {"LTEXT", 0x82, 0x0 | kWsGroup, true},
      {"RTEXT", 0x82, 0x2 | kWsGroup, true},
      {"CTEXT", 0x82, 0x1 | kWsGroup, true},
      {"PUSHBUTTON", 0x80, 0x0 | kWsTabStop, true},
      {"DEFPUSHBUTTON", 0x80, 0x1 | kWsTabStop, true},
      {"CHECKBOX", 0x80, 0x2 | kWsTabStop, true},
      {"AUTOCHECKBOX", 0x80, 0x3 | kWsTabStop, true},
      {"RADIOBUTTON", 0x80, 0x4, true},
      {"AUTORADIOBUTTON", 0x80, 0x9, true},
      {"STATE3", 0x80, 0x5 | kWsTabStop, true},
      {"AUTO3STATE", 0x80, 0x6 | kWsTabStop, true},
      {"GROUPBOX", 0x80, 0x7, true},
      {"PUSHBOX", 0x80, 0xA | kWsTabStop, true},
      {"EDITTEXT", 0x81, kWsBorder | kWsTabStop, false},
      {"LISTBOX", 0x83, 0x1 | kWsBorder | kWsVScroll, false},
      {"COMBOBOX", 0x85, 0x1 | kWsTabStop, false},
      {"SCROLLBAR", 0x84, 0x0, false},
  };
  for (const Simple& s : kSimpleControls) {
    if (w != s.word) continue;
    if (s.text) {
      ControlText(c);
      lex_.Expect(',');
    }
    c.id = uint32_t(lex_.Expr());
    lex_.Expect(',');
    ControlRect(c);
    c.classId = s.cls;
    ControlTail(c, ex, base | s.style);
    return c;
  }
  if (w == "ICON") {
    ControlText(c);
    lex_.Expect(',');
    c.id = uint32_t(lex_.Expr());
    lex_.Expect(',');
    c.x = int16_t(lex_.Expr());
    lex_.Expect(',');
    c.y = int16_t(lex_.Expr());
    c.classId = 0x82;
    c.style = base | 0x3;
    if (lex_.SkipPunct(',')) {
      c.cx = int16_t(lex_.Expr());
      lex_.Expect(',');
      c.cy = int16_t(lex_.Expr());
      ControlTail(c, ex, base | 0x3);
    }
    return c;
  }
  if (w == "CONTROL") {
    ControlText(c);
    lex_.Expect(',');
    c.id = uint32_t(lex_.Expr());
    lex_.Expect(',');
    ControlClass(c);
    lex_.Expect(',');
    c.style = lex_.Style(base);
    lex_.Expect(',');
    ControlRect(c);
    if (lex_.SkipPunct(',')) c.exStyle = uint32_t(lex_.Expr());
    if (ex && lex_.SkipPunct(',')) c.help = uint32_t(lex_.Expr());
    return c;
  }
  lex_.Fail("unknown control statement " + t.text, t.line);
}

}  // namespace rc
