#include "tools/rc/menu_parser.h"

#include <cctype>
#include <cstddef>

namespace rc {
namespace {

// Menu item flags of the binary templates.
constexpr uint16_t kMfGrayed = 0x0001;
constexpr uint16_t kMfDisabled = 0x0002;
constexpr uint16_t kMfChecked = 0x0008;
constexpr uint16_t kMfPopup = 0x0010;
constexpr uint16_t kMfMenuBarBreak = 0x0020;
constexpr uint16_t kMfMenuBreak = 0x0040;
constexpr uint16_t kMfEnd = 0x0080;
constexpr uint16_t kMfHelp = 0x4000;
constexpr uint32_t kMftSeparator = 0x0800;

// Accelerator flags.
constexpr uint16_t kFVirtKey = 0x01;
constexpr uint16_t kFNoInvert = 0x02;
constexpr uint16_t kFShift = 0x04;
constexpr uint16_t kFControl = 0x08;
constexpr uint16_t kFAlt = 0x10;
constexpr uint16_t kAccelLast = 0x80;

}  // namespace

// MENU: the classic template (header of two zero words, then items).
std::vector<uint8_t> MenuParser::Menu() {
  Writer w;
  w.U16(0);
  w.U16(0);
  MenuItems(w);
  return w.out;
}

void MenuParser::MenuItems(Writer& w) {
  lex_.BeginBlock();
  size_t lastFlags = SIZE_MAX;
  while (!lex_.EndBlock()) {
    Token t = lex_.Next();
    if (lex_.IsKeyword(t, "MENUITEM")) {
      lastFlags = w.out.size();
      if (lex_.PeekKeyword("SEPARATOR")) {
        lex_.Next();
        w.U16(0);
        w.U16(0);
        w.U16(0);
        continue;
      }
      const std::u16string text = lex_.StringArg();
      lex_.Expect(',');
      const uint16_t id = uint16_t(lex_.Expr());
      uint16_t flags = 0;
      while (lex_.SkipPunct(',')) flags |= ItemOption();
      while (lex_.Peek().kind == Token::Name && IsItemOption(Upper(lex_.Peek().text))) flags |= ItemOption();
      w.U16(flags);
      w.U16(id);
      w.Str(text);
    } else if (lex_.IsKeyword(t, "POPUP")) {
      lastFlags = w.out.size();
      const std::u16string text = lex_.StringArg();
      uint16_t flags = kMfPopup;
      while (lex_.SkipPunct(',')) flags |= ItemOption();
      while (lex_.Peek().kind == Token::Name && IsItemOption(Upper(lex_.Peek().text))) flags |= ItemOption();
      w.U16(flags);
      w.Str(text);
      MenuItems(w);
    } else {
      lex_.Fail("expected MENUITEM or POPUP", t.line);
    }
  }
  if (lastFlags == SIZE_MAX) lex_.Fail("empty menu");
  w.out[lastFlags] |= kMfEnd;
}

bool MenuParser::IsItemOption(const std::string& w) {
  return w == "CHECKED" || w == "GRAYED" || w == "INACTIVE" || w == "MENUBARBREAK" || w == "MENUBREAK" ||
         w == "HELP";
}

uint16_t MenuParser::ItemOption() {
  Token t = lex_.Next();
  const std::string w = Upper(t.text);
  if (t.kind != Token::Name) lex_.Fail("expected a menu item option", t.line);
  if (w == "CHECKED") return kMfChecked;
  if (w == "GRAYED") return kMfGrayed;
  if (w == "INACTIVE") return kMfDisabled;
  if (w == "MENUBARBREAK") return kMfMenuBarBreak;
  if (w == "MENUBREAK") return kMfMenuBreak;
  if (w == "HELP") return kMfHelp;
  lex_.Fail("unknown menu item option " + t.text, t.line);
}

// MENUEX: the extended template (version 1, DWORD-aligned items).
std::vector<uint8_t> MenuParser::MenuEx() {
  Writer w;
  w.U16(1);
  w.U16(4);
  w.U32(0);
  MenuExItems(w);
  return w.out;
}

void MenuParser::MenuExItems(Writer& w) {
  lex_.BeginBlock();
  size_t lastInfo = SIZE_MAX;
  while (!lex_.EndBlock()) {
    Token t = lex_.Next();
    const bool popup = lex_.IsKeyword(t, "POPUP");
    if (!popup && !lex_.IsKeyword(t, "MENUITEM")) lex_.Fail("expected MENUITEM or POPUP", t.line);
    uint32_t type = 0, state = 0, id = 0, help = 0;
    std::u16string text;
    if (!popup && lex_.PeekKeyword("SEPARATOR")) {
      lex_.Next();
      type = kMftSeparator;
    } else {
      text = lex_.StringArg();
      uint32_t values[4] = {0, 0, 0, 0};
      int n = 0;
      while (lex_.SkipPunct(',') && n < 4) {
        if (lex_.PeekPunct(',')) {
          ++n;
          continue;
        }
        values[n++] = uint32_t(lex_.Expr());
      }
      id = values[0];
      type = values[1];
      state = values[2];
      help = values[3];
    }
    w.Align4();
    w.U32(type);
    w.U32(state);
    w.U32(id);
    lastInfo = w.out.size();
    w.U16(popup ? 0x01 : 0);
    w.Str(text);
    w.Align4();
    if (popup) {
      w.U32(help);
      MenuExItems(w);
    }
  }
  if (lastInfo == SIZE_MAX) lex_.Fail("empty menu");
  w.out[lastInfo] |= kMfEnd;
}

std::vector<uint8_t> MenuParser::Accelerators() {
  Writer w;
  lex_.BeginBlock();
  size_t last = SIZE_MAX;
  while (!lex_.EndBlock()) {
    Token ev = lex_.Next();
    int key = 0;
    bool fromString = false;
    if (ev.kind == Token::String) {
      fromString = true;
      if (ev.text.size() == 2 && ev.text[0] == '^') {
        key = std::toupper(uint8_t(ev.text[1])) - 'A' + 1;
        if (key < 1 || key > 26) lex_.Fail("bad control key " + ev.text, ev.line);
      } else if (ev.text.size() == 1) {
        key = uint8_t(ev.text[0]);
      } else {
        lex_.Fail("an accelerator key is one character", ev.line);
      }
    } else if (ev.kind == Token::Number) {
      key = int(ev.number);
    } else if (ev.kind == Token::Name && lex_.Symbols().values.count(ev.text)) {
      key = int(lex_.Symbols().values[ev.text]);
    } else {
      lex_.Fail("expected an accelerator key", ev.line);
    }
    lex_.Expect(',');
    const uint16_t id = uint16_t(lex_.Expr());
    uint16_t flags = 0;
    while (lex_.SkipPunct(',')) {
      Token o = lex_.Next();
      const std::string word = Upper(o.text);
      if (word == "VIRTKEY") flags |= kFVirtKey;
      else if (word == "ASCII") flags &= uint16_t(~kFVirtKey);
      else if (word == "NOINVERT") flags |= kFNoInvert;
      else if (word == "SHIFT") flags |= kFShift;
      else if (word == "CONTROL") flags |= kFControl;
      else if (word == "ALT") flags |= kFAlt;
      else lex_.Fail("unknown accelerator option " + o.text, o.line);
    }
    if (fromString && ev.text[0] == '^' && (flags & kFVirtKey)) lex_.Fail("^ keys are ASCII keys", ev.line);
    if (fromString && (flags & kFVirtKey) && key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (!(flags & kFVirtKey) && (flags & (kFShift | kFControl))) lex_.Fail("SHIFT and CONTROL need VIRTKEY", ev.line);
    last = w.out.size();
    w.U16(flags);
    w.U16(uint16_t(key));
    w.U16(id);
    w.U16(0);
  }
  if (last == SIZE_MAX) lex_.Fail("empty accelerator table");
  w.out[last] |= kAccelLast;
  return w.out;
}

}  // namespace rc
