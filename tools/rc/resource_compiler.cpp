#include "tools/rc/resource_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace rc {
namespace {

// ---- Constants of the statements -------------------------------------------
// Documented values of the window, dialog and control styles, virtual keys
// and dialog ids a script may name without including a header.
const std::pair<const char*, int64_t> kBuiltinSymbols[] = {
    {"WS_OVERLAPPED", 0x00000000},    {"WS_POPUP", 0x80000000},        {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},      {"WS_VISIBLE", 0x10000000},      {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},  {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},       {"WS_BORDER", 0x00800000},       {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},       {"WS_HSCROLL", 0x00100000},      {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},    {"WS_GROUP", 0x00020000},        {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},   {"WS_MAXIMIZEBOX", 0x00010000},  {"WS_SIZEBOX", 0x00040000},
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
    {"WS_EX_DLGMODALFRAME", 0x1},     {"WS_EX_NOPARENTNOTIFY", 0x4},   {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_ACCEPTFILES", 0x10},      {"WS_EX_TRANSPARENT", 0x20},     {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_WINDOWEDGE", 0x100},      {"WS_EX_CLIENTEDGE", 0x200},     {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_RIGHT", 0x1000},          {"WS_EX_LEFT", 0x0},             {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000},    {"WS_EX_APPWINDOW", 0x40000},
    {"DS_ABSALIGN", 0x01},            {"DS_SYSMODAL", 0x02},           {"DS_3DLOOK", 0x04},
    {"DS_FIXEDSYS", 0x08},            {"DS_NOFAILCREATE", 0x10},       {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},             {"DS_MODALFRAME", 0x80},         {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFOREGROUND", 0x200},      {"DS_CONTROL", 0x400},           {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},       {"DS_CONTEXTHELP", 0x2000},      {"DS_SHELLFONT", 0x48},
    {"ES_LEFT", 0x0},                 {"ES_CENTER", 0x1},              {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},            {"ES_UPPERCASE", 0x8},           {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},            {"ES_AUTOVSCROLL", 0x40},        {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},          {"ES_OEMCONVERT", 0x400},        {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000},        {"ES_NUMBER", 0x2000},
    {"BS_PUSHBUTTON", 0x0},           {"BS_DEFPUSHBUTTON", 0x1},       {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},         {"BS_RADIOBUTTON", 0x4},         {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},           {"BS_GROUPBOX", 0x7},            {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9},      {"BS_OWNERDRAW", 0xB},           {"BS_LEFTTEXT", 0x20},
    {"BS_TEXT", 0x0},                 {"BS_ICON", 0x40},               {"BS_BITMAP", 0x80},
    {"BS_LEFT", 0x100},               {"BS_RIGHT", 0x200},             {"BS_CENTER", 0x300},
    {"BS_TOP", 0x400},                {"BS_BOTTOM", 0x800},            {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000},          {"BS_MULTILINE", 0x2000},        {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    {"SS_LEFT", 0x0},                 {"SS_CENTER", 0x1},              {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},                 {"SS_BLACKRECT", 0x4},           {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},            {"SS_BLACKFRAME", 0x7},          {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9},           {"SS_SIMPLE", 0xB},              {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_OWNERDRAW", 0xD},            {"SS_BITMAP", 0xE},              {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11},          {"SS_ETCHEDFRAME", 0x12},        {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},             {"SS_CENTERIMAGE", 0x200},       {"SS_SUNKEN", 0x1000},
    {"LBS_NOTIFY", 0x1},              {"LBS_SORT", 0x2},               {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8},         {"LBS_OWNERDRAWFIXED", 0x10},    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40},         {"LBS_USETABSTOPS", 0x80},       {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_MULTICOLUMN", 0x200},       {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000},  {"LBS_NODATA", 0x2000},          {"LBS_NOSEL", 0x4000},
    {"LBS_STANDARD", 0x00A00003},
    {"CBS_SIMPLE", 0x1},              {"CBS_DROPDOWN", 0x2},           {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},     {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80},         {"CBS_SORT", 0x100},             {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},  {"CBS_DISABLENOSCROLL", 0x800},  {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000},
    {"SBS_HORZ", 0x0},                {"SBS_VERT", 0x1},               {"SBS_TOPALIGN", 0x2},
    {"SBS_LEFTALIGN", 0x2},           {"SBS_BOTTOMALIGN", 0x4},        {"SBS_RIGHTALIGN", 0x4},
    {"SBS_SIZEBOX", 0x8},             {"SBS_SIZEGRIP", 0x10},
    {"IDOK", 1},                      {"IDCANCEL", 2},                 {"IDABORT", 3},
    {"IDRETRY", 4},                   {"IDIGNORE", 5},                 {"IDYES", 6},
    {"IDNO", 7},                      {"IDCLOSE", 8},                  {"IDHELP", 9},
    {"IDC_STATIC", -1},
    {"VK_BACK", 0x08},                {"VK_TAB", 0x09},                {"VK_CLEAR", 0x0C},
    {"VK_RETURN", 0x0D},              {"VK_SHIFT", 0x10},              {"VK_CONTROL", 0x11},
    {"VK_MENU", 0x12},                {"VK_PAUSE", 0x13},              {"VK_CAPITAL", 0x14},
    {"VK_ESCAPE", 0x1B},              {"VK_SPACE", 0x20},              {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},                {"VK_END", 0x23},                {"VK_HOME", 0x24},
    {"VK_LEFT", 0x25},                {"VK_UP", 0x26},                 {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},                {"VK_SNAPSHOT", 0x2C},           {"VK_INSERT", 0x2D},
    {"VK_DELETE", 0x2E},              {"VK_HELP", 0x2F},               {"VK_NUMPAD0", 0x60},
    {"VK_NUMPAD1", 0x61},             {"VK_NUMPAD2", 0x62},            {"VK_NUMPAD3", 0x63},
    {"VK_NUMPAD4", 0x64},             {"VK_NUMPAD5", 0x65},            {"VK_NUMPAD6", 0x66},
    {"VK_NUMPAD7", 0x67},             {"VK_NUMPAD8", 0x68},            {"VK_NUMPAD9", 0x69},
    {"VK_MULTIPLY", 0x6A},            {"VK_ADD", 0x6B},                {"VK_SEPARATOR", 0x6C},
    {"VK_SUBTRACT", 0x6D},            {"VK_DECIMAL", 0x6E},            {"VK_DIVIDE", 0x6F},
    {"VK_F1", 0x70},                  {"VK_F2", 0x71},                 {"VK_F3", 0x72},
    {"VK_F4", 0x73},                  {"VK_F5", 0x74},                 {"VK_F6", 0x75},
    {"VK_F7", 0x76},                  {"VK_F8", 0x77},                 {"VK_F9", 0x78},
    {"VK_F10", 0x79},                 {"VK_F11", 0x7A},                {"VK_F12", 0x7B},
};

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

constexpr uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabStop = 0x00010000, kWsGroup = 0x00020000;
constexpr uint32_t kWsBorder = 0x00800000, kWsPopup = 0x80000000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000;
constexpr uint32_t kWsVScroll = 0x00200000;
constexpr uint32_t kDsSetFont = 0x40;

// Class ordinals of the predefined control classes in dialog templates.
const std::pair<const char*, uint16_t> kClassOrdinals[] = {
    {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85},
};

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ---- Binary writer ---------------------------------------------------------
struct Writer {
  std::vector<uint8_t> out;
  void U8(uint8_t v) { out.push_back(v); }
  void U16(uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  void Str(const std::u16string& s) {
    for (char16_t c : s) U16(uint16_t(c));
    U16(0);
  }
  void Align4() {
    while (out.size() % 4) out.push_back(0);
  }
  void Bytes(const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }
};

// ---- Lexer -----------------------------------------------------------------
struct Token {
  enum Kind { End, Name, Number, String, Punct } kind = End;
  std::string text;  // names as written, strings decoded (UTF-8), punctuation
  int64_t number = 0;
  int line = 0;
};

std::vector<uint8_t> ReadBinary(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return uint32_t(Le16(b, at)) | (uint32_t(Le16(b, at + 2)) << 16); }

}  // namespace

std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      throw CompileError("malformed UTF-8 text");
    }
    if (i + extra >= s.size() && extra) throw CompileError("malformed UTF-8 text");
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) throw CompileError("malformed UTF-8 text");
      cp = (cp << 6) | (d & 0x3F);
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// One script being compiled: tokens with one token of look-ahead.
struct ResourceCompiler::Parser {
  Parser(ResourceCompiler& owner, std::string name, std::filesystem::path where, std::string body)
      : rc(owner), source(std::move(name)), folder(std::move(where)), text(std::move(body)) {}

  ResourceCompiler& rc;
  std::string source;
  std::filesystem::path folder;
  std::string text;
  size_t pos = 0;
  int line = 1;
  Token peeked;
  bool hasPeek = false;
  int includeDepth = 0;
  // #if/#ifdef blocks: whether each is taking its lines, and whether one of
  // its branches has been taken.
  struct Condition {
    bool taking;
    bool taken;
    bool outerTaking;
  };
  std::vector<Condition> conditions;

  bool Taking() const { return conditions.empty() || conditions.back().taking; }

  [[noreturn]] void Fail(const std::string& what, int at = 0) const {
    throw CompileError(source + ":" + std::to_string(at ? at : line) + ": " + what);
  }

  // Preprocessor lines: #include of another script or header, whose
  // definitions and resources count as if written here; #define of a
  // number; #if, #ifdef and #ifndef blocks; #pragma and the like are ignored.
  void Directive() {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string lineText = text.substr(pos + 1, end - pos - 1);
    pos = end;
    std::istringstream in(lineText);
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in, rest);
    if (word == "if" || word == "ifdef" || word == "ifndef") {
      const bool outer = Taking();
      const bool holds = outer && Holds(word, rest);
      conditions.push_back({holds, holds, outer});
      return;
    }
    if (word == "elif" || word == "else") {
      if (conditions.empty()) Fail("#" + word + " without #if");
      auto& c = conditions.back();
      const bool holds = c.outerTaking && !c.taken && (word == "else" || Holds("if", rest));
      c.taking = holds;
      c.taken = c.taken || holds;
      return;
    }
    if (word == "endif") {
      if (conditions.empty()) Fail("#endif without #if");
      conditions.pop_back();
      return;
    }
    if (!Taking()) return;
    if (word == "include") {
      const size_t a = rest.find_first_of("\"<"), b = rest.find_last_of("\">");
      if (a == std::string::npos || b == std::string::npos || b <= a) Fail("bad #include");
      Include(folder / rest.substr(a + 1, b - a - 1));
    } else if (word == "define") {
      std::istringstream words(rest);
      std::string name, value;
      words >> name;
      std::getline(words, value);
      int64_t v = 0;
      // Macros with arguments are not numbers and are passed over; a name
      // defined as anything else still counts for #ifdef.
      if (name.empty() || name.find('(') != std::string::npos) return;
      rc.macros_.insert(name);
      if (rc.Evaluate(value, &v)) rc.symbols_[name] = v;
    } else if (word == "undef") {
      std::istringstream words(rest);
      std::string name;
      words >> name;
      rc.symbols_.erase(name);
      rc.macros_.erase(name);
    } else if (word == "pragma" || word == "line") {
      // nothing
    } else if (word == "error") {
      Fail("#error" + rest);
    } else {
      Fail("unsupported preprocessor line #" + word);
    }
  }

  // Whether an #if, #ifdef or #ifndef line holds.
  bool Holds(const std::string& word, const std::string& rest) {
    std::istringstream words(rest);
    std::string name;
    words >> name;
    const bool defined = rc.symbols_.count(name) || rc.macros_.count(name);
    if (word == "ifdef") return defined;
    if (word == "ifndef") return !defined;
    // defined(NAME) and defined NAME become 1 or 0 before the expression is read.
    std::string expr = rest;
    for (size_t at = expr.find("defined"); at != std::string::npos; at = expr.find("defined", at)) {
      size_t p = at + 7;
      while (p < expr.size() && (expr[p] == ' ' || expr[p] == '(')) ++p;
      size_t q = p;
      while (q < expr.size() && (std::isalnum(uint8_t(expr[q])) || expr[q] == '_')) ++q;
      const std::string symbol = expr.substr(p, q - p);
      while (q < expr.size() && (expr[q] == ' ' || expr[q] == ')')) ++q;
      expr.replace(at, q - at, rc.symbols_.count(symbol) || rc.macros_.count(symbol) ? "1 " : "0 ");
    }
    int64_t v = 0;
    if (!rc.Evaluate(expr, &v)) Fail("cannot evaluate #if" + rest);
    return v != 0;
  }

  // An included file is compiled as part of the script: its resources are
  // kept, and anything in it that is not a resource statement is an error
  // naming its own file and line.
  void Include(const std::filesystem::path& path) {
    if (includeDepth >= 8) Fail("includes nest too deeply at " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path.string());
    std::string body((std::istreambuf_iterator<char>(in)), {});
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    Parser nested(rc, path.string(), path.parent_path(), std::move(body));
    nested.includeDepth = includeDepth + 1;
    nested.Run();
  }

  Token Lex() {
    for (;;) {
      while (pos < text.size() && std::isspace(uint8_t(text[pos]))) {
        if (text[pos] == '\n') ++line;
        ++pos;
      }
      if (pos >= text.size()) {
        if (!conditions.empty()) Fail("missing #endif");
        return Token{Token::End, "", 0, line};
      }
      if (text.compare(pos, 2, "//") == 0) {
        while (pos < text.size() && text[pos] != '\n') ++pos;
        continue;
      }
      if (text.compare(pos, 2, "/*") == 0) {
        const size_t end = text.find("*/", pos + 2);
        if (end == std::string::npos) Fail("unterminated comment");
        line += int(std::count(text.begin() + long(pos), text.begin() + long(end), '\n'));
        pos = end + 2;
        continue;
      }
      if (text[pos] == '#') {
        Directive();
        continue;
      }
      if (!Taking()) {
        while (pos < text.size() && text[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    Token t;
    t.line = line;
    const char c = text[pos];
    if (c == '"') {
      t.kind = Token::String;
      ++pos;
      for (;;) {
        if (pos >= text.size() || text[pos] == '\n') Fail("unterminated string");
        const char d = text[pos++];
        if (d == '"') {
          if (pos < text.size() && text[pos] == '"') {
            t.text += '"';
            ++pos;
            continue;
          }
          break;
        }
        if (d == '\\' && pos < text.size()) {
          const char e = text[pos++];
          switch (e) {
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            case 'a': t.text += '\b'; break;  // rc's "\a" right-aligns the rest, as a tab does
            case 'r': t.text += '\r'; break;
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            default:
              t.text += '\\';
              t.text += e;
              break;
          }
          continue;
        }
        t.text += d;
      }
      return t;
    }
    if (std::isdigit(uint8_t(c))) {
      t.kind = Token::Number;
      size_t end = pos;
      while (end < text.size() && (std::isalnum(uint8_t(text[end])))) ++end;
      std::string digits = text.substr(pos, end - pos);
      pos = end;
      while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' ||
                                 digits.back() == 'u'))
        digits.pop_back();
      size_t used = 0;
      try {
        t.number = std::stoll(digits, &used, 0);
      } catch (const std::exception&) {
        Fail("bad number " + digits);
      }
      if (used != digits.size()) Fail("bad number " + digits);
      t.text = digits;
      return t;
    }
    if (std::isalpha(uint8_t(c)) || c == '_') {
      t.kind = Token::Name;
      size_t end = pos;
      while (end < text.size() && (std::isalnum(uint8_t(text[end])) || text[end] == '_')) ++end;
      t.text = text.substr(pos, end - pos);
      pos = end;
      return t;
    }
    if (std::strchr(",|{}()+-~", c)) {
      t.kind = Token::Punct;
      t.text = std::string(1, c);
      ++pos;
      return t;
    }
    Fail(std::string("unexpected character '") + c + "'");
  }

  const Token& Peek() {
    if (!hasPeek) {
      peeked = Lex();
      hasPeek = true;
    }
    return peeked;
  }
  Token Next() {
    Peek();
    hasPeek = false;
    return peeked;
  }
  bool IsKeyword(const Token& t, const char* word) const { return t.kind == Token::Name && Upper(t.text) == word; }
  bool PeekKeyword(const char* word) { return IsKeyword(Peek(), word); }
  bool PeekPunct(char p) { return Peek().kind == Token::Punct && Peek().text[0] == p; }
  bool SkipPunct(char p) {
    if (!PeekPunct(p)) return false;
    Next();
    return true;
  }
  void Expect(char p) {
    if (!SkipPunct(p)) Fail(std::string("expected '") + p + "'", Peek().line);
  }
  void SkipOptionalComma() { SkipPunct(','); }
  bool AtBlockStart() { return PeekPunct('{') || PeekKeyword("BEGIN"); }
  void BeginBlock() {
    if (!AtBlockStart()) Fail("expected BEGIN", Peek().line);
    Next();
  }
  bool EndBlock() {
    if (PeekPunct('}') || PeekKeyword("END")) {
      Next();
      return true;
    }
    if (Peek().kind == Token::End) Fail("missing END");
    return false;
  }

  // term: number | symbol | ( expr ) | - term | ~ term | NOT term
  int64_t Term() {
    Token t = Next();
    if (t.kind == Token::Number) return t.number;
    if (t.kind == Token::Punct && t.text == "(") {
      const int64_t v = Expr();
      Expect(')');
      return v;
    }
    if (t.kind == Token::Punct && t.text == "-") return -Term();
    if (t.kind == Token::Punct && t.text == "~") return ~Term();
    if (t.kind == Token::Name) {
      auto it = rc.symbols_.find(t.text);
      if (it == rc.symbols_.end()) Fail("unknown symbol " + t.text, t.line);
      return it->second;
    }
    Fail("expected a number", t.line);
  }
  // expr: term {(| +) term}, with NOT x clearing bits of what came before.
  int64_t Expr(int64_t start = 0, bool startGiven = false) {
    int64_t v = start;
    bool have = startGiven;
    char op = '|';
    for (;;) {
      if (PeekKeyword("NOT")) {
        Next();
        v &= ~Term();
      } else {
        const int64_t t = Term();
        v = !have ? t : op == '+' ? v + t : (v | t);
      }
      have = true;
      if (!PeekPunct('|') && !PeekPunct('+')) break;
      op = Next().text[0];
    }
    return v;
  }
  // A style list applied over the defaults (NOT removes a default bit).
  uint32_t Style(uint32_t defaults) { return uint32_t(Expr(defaults, true)); }

  std::u16string StringArg() {
    Token t = Next();
    if (t.kind != Token::String) Fail("expected a string", t.line);
    try {
      return Utf8ToUtf16(t.text);
    } catch (const CompileError& e) {
      Fail(e.what(), t.line);
    }
  }

  // ---- Statements --------------------------------------------------------
  void Run() {
    for (;;) {
      Token t = Next();
      if (t.kind == Token::End) return;
      if (IsKeyword(t, "LANGUAGE")) {
        Term();
        Expect(',');
        Term();
        continue;
      }
      if (IsKeyword(t, "STRINGTABLE")) Fail("STRINGTABLE is not supported", t.line);
      Resource r;
      if (t.kind == Token::Number) {
        if (t.number <= 0 || t.number > 0xFFFF) Fail("resource ids are 1-65535", t.line);
        r.id = uint16_t(t.number);
      } else if (t.kind == Token::Name && rc.symbols_.count(t.text)) {
        r.id = uint16_t(rc.symbols_[t.text]);
      } else if (t.kind == Token::Name || t.kind == Token::String) {
        r.name = Upper(t.text);
        for (char ch : r.name)
          if (!std::isalnum(uint8_t(ch)) && ch != '_' && ch != '.' && ch != '-')
            Fail("resource names are letters, digits, '_', '.' and '-'", t.line);
      } else {
        Fail("expected a resource name", t.line);
      }
      Token type = Next();
      if (type.kind != Token::Name) Fail("expected a resource type", type.line);
      const std::string kind = Upper(type.text);
      const std::string where = source + ":" + std::to_string(t.line);
      while (Peek().kind == Token::Name && IsMemoryOption(Upper(Peek().text))) Next();
      if (kind == "MENU" || kind == "MENUEX") {
        r.type = kMenu;
        r.data = kind == "MENU" ? Menu() : MenuEx();
        rc.Add(std::move(r), where);
      } else if (kind == "ACCELERATORS") {
        r.type = kAccelerator;
        r.data = Accelerators();
        rc.Add(std::move(r), where);
      } else if (kind == "DIALOG" || kind == "DIALOGEX") {
        r.type = kDialog;
        r.data = Dialog(kind == "DIALOGEX");
        rc.Add(std::move(r), where);
      } else if (kind == "ICON" || kind == "CURSOR") {
        ImageGroup(std::move(r), kind == "CURSOR", t.line);
      } else if (kind == "BITMAP") {
        r.type = kBitmap;
        r.data = Bitmap(t.line);
        rc.Add(std::move(r), where);
      } else {
        Fail("unsupported resource type " + type.text, type.line);
      }
    }
  }

  static bool IsMemoryOption(const std::string& w) {
    return w == "DISCARDABLE" || w == "PRELOAD" || w == "LOADONCALL" || w == "MOVEABLE" || w == "FIXED" ||
           w == "PURE" || w == "IMPURE";
  }

  // MENU: the classic template (header of two zero words, then items).
  std::vector<uint8_t> Menu() {
    Writer w;
    w.U16(0);
    w.U16(0);
    MenuItems(w);
    return w.out;
  }
  void MenuItems(Writer& w) {
    BeginBlock();
    size_t lastFlags = SIZE_MAX;
    while (!EndBlock()) {
      Token t = Next();
      if (IsKeyword(t, "MENUITEM")) {
        lastFlags = w.out.size();
        if (PeekKeyword("SEPARATOR")) {
          Next();
          w.U16(0);
          w.U16(0);
          w.U16(0);
          continue;
        }
        const std::u16string text = StringArg();
        Expect(',');
        const uint16_t id = uint16_t(Expr());
        uint16_t flags = 0;
        while (SkipPunct(',')) flags |= ItemOption();
        while (Peek().kind == Token::Name && IsItemOption(Upper(Peek().text))) flags |= ItemOption();
        w.U16(flags);
        w.U16(id);
        w.Str(text);
      } else if (IsKeyword(t, "POPUP")) {
        lastFlags = w.out.size();
        const std::u16string text = StringArg();
        uint16_t flags = kMfPopup;
        while (SkipPunct(',')) flags |= ItemOption();
        while (Peek().kind == Token::Name && IsItemOption(Upper(Peek().text))) flags |= ItemOption();
        w.U16(flags);
        w.Str(text);
        MenuItems(w);
      } else {
        Fail("expected MENUITEM or POPUP", t.line);
      }
    }
    if (lastFlags == SIZE_MAX) Fail("empty menu");
    w.out[lastFlags] |= kMfEnd;
  }
  static bool IsItemOption(const std::string& w) {
    return w == "CHECKED" || w == "GRAYED" || w == "INACTIVE" || w == "MENUBARBREAK" || w == "MENUBREAK" ||
           w == "HELP";
  }
  uint16_t ItemOption() {
    Token t = Next();
    const std::string w = Upper(t.text);
    if (t.kind != Token::Name) Fail("expected a menu item option", t.line);
    if (w == "CHECKED") return kMfChecked;
    if (w == "GRAYED") return kMfGrayed;
    if (w == "INACTIVE") return kMfDisabled;
    if (w == "MENUBARBREAK") return kMfMenuBarBreak;
    if (w == "MENUBREAK") return kMfMenuBreak;
    if (w == "HELP") return kMfHelp;
    Fail("unknown menu item option " + t.text, t.line);
  }

  // MENUEX: the extended template (version 1, DWORD-aligned items).
  std::vector<uint8_t> MenuEx() {
    Writer w;
    w.U16(1);
    w.U16(4);
    w.U32(0);
    MenuExItems(w);
    return w.out;
  }
  void MenuExItems(Writer& w) {
    BeginBlock();
    size_t lastInfo = SIZE_MAX;
    while (!EndBlock()) {
      Token t = Next();
      const bool popup = IsKeyword(t, "POPUP");
      if (!popup && !IsKeyword(t, "MENUITEM")) Fail("expected MENUITEM or POPUP", t.line);
      uint32_t type = 0, state = 0, id = 0, help = 0;
      std::u16string text;
      if (!popup && PeekKeyword("SEPARATOR")) {
        Next();
        type = kMftSeparator;
      } else {
        text = StringArg();
        uint32_t values[4] = {0, 0, 0, 0};
        int n = 0;
        while (SkipPunct(',') && n < 4) {
          if (PeekPunct(',')) {
            ++n;
            continue;
          }
          values[n++] = uint32_t(Expr());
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
    if (lastInfo == SIZE_MAX) Fail("empty menu");
    w.out[lastInfo] |= kMfEnd;
  }

  std::vector<uint8_t> Accelerators() {
    Writer w;
    BeginBlock();
    size_t last = SIZE_MAX;
    while (!EndBlock()) {
      Token ev = Next();
      int key = 0;
      bool fromString = false;
      if (ev.kind == Token::String) {
        fromString = true;
        if (ev.text.size() == 2 && ev.text[0] == '^') {
          key = std::toupper(uint8_t(ev.text[1])) - 'A' + 1;
          if (key < 1 || key > 26) Fail("bad control key " + ev.text, ev.line);
        } else if (ev.text.size() == 1) {
          key = uint8_t(ev.text[0]);
        } else {
          Fail("an accelerator key is one character", ev.line);
        }
      } else if (ev.kind == Token::Number) {
        key = int(ev.number);
      } else if (ev.kind == Token::Name && rc.symbols_.count(ev.text)) {
        key = int(rc.symbols_[ev.text]);
      } else {
        Fail("expected an accelerator key", ev.line);
      }
      Expect(',');
      const uint16_t id = uint16_t(Expr());
      uint16_t flags = 0;
      while (SkipPunct(',')) {
        Token o = Next();
        const std::string word = Upper(o.text);
        if (word == "VIRTKEY") flags |= kFVirtKey;
        else if (word == "ASCII") flags &= uint16_t(~kFVirtKey);
        else if (word == "NOINVERT") flags |= kFNoInvert;
        else if (word == "SHIFT") flags |= kFShift;
        else if (word == "CONTROL") flags |= kFControl;
        else if (word == "ALT") flags |= kFAlt;
        else Fail("unknown accelerator option " + o.text, o.line);
      }
      if (fromString && ev.text[0] == '^' && (flags & kFVirtKey)) Fail("^ keys are ASCII keys", ev.line);
      if (fromString && (flags & kFVirtKey) && key >= 'a' && key <= 'z') key -= 'a' - 'A';
      if (!(flags & kFVirtKey) && (flags & (kFShift | kFControl))) Fail("SHIFT and CONTROL need VIRTKEY", ev.line);
      last = w.out.size();
      w.U16(flags);
      w.U16(uint16_t(key));
      w.U16(id);
      w.U16(0);
    }
    if (last == SIZE_MAX) Fail("empty accelerator table");
    w.out[last] |= kAccelLast;
    return w.out;
  }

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

  std::vector<uint8_t> Dialog(bool ex) {
    int16_t rect[4];
    for (int i = 0; i < 4; ++i) {
      if (i) Expect(',');
      rect[i] = int16_t(Expr());
    }
    uint32_t help = 0;
    if (ex && SkipPunct(',')) help = uint32_t(Expr());
    uint32_t style = kWsPopup | kWsBorder | kWsSysMenu;
    uint32_t exStyle = 0;
    bool captionGiven = false, fontGiven = false;
    std::u16string caption, fontName, className, menuName;
    uint16_t menuId = 0;
    bool menuIsId = false;
    uint16_t pointSize = 0, weight = 0;
    uint8_t italic = 0, charset = 1;
    while (!AtBlockStart()) {
      Token t = Next();
      const std::string w = Upper(t.text);
      if (t.kind != Token::Name) Fail("expected a dialog option", t.line);
      if (w == "STYLE") {
        style = uint32_t(Expr());
      } else if (w == "EXSTYLE") {
        exStyle = uint32_t(Expr());
      } else if (w == "CAPTION") {
        caption = StringArg();
        captionGiven = true;
      } else if (w == "FONT") {
        pointSize = uint16_t(Expr());
        Expect(',');
        fontName = StringArg();
        fontGiven = true;
        if (SkipPunct(',')) weight = uint16_t(Expr());
        if (SkipPunct(',')) italic = uint8_t(Expr());
        if (SkipPunct(',')) charset = uint8_t(Expr());
      } else if (w == "CLASS") {
        className = StringArg();
      } else if (w == "MENU") {
        Token m = Next();
        if (m.kind == Token::Number) {
          menuIsId = true;
          menuId = uint16_t(m.number);
        } else if (m.kind == Token::Name && rc.symbols_.count(m.text)) {
          menuIsId = true;
          menuId = uint16_t(rc.symbols_[m.text]);
        } else {
          menuName = Utf8ToUtf16(Upper(m.text));
        }
      } else if (w == "LANGUAGE") {
        Term();
        Expect(',');
        Term();
      } else if (w == "CHARACTERISTICS" || w == "VERSION") {
        Term();
      } else {
        Fail("unknown dialog option " + t.text, t.line);
      }
    }
    if (captionGiven) style |= kWsCaption;
    if (fontGiven) style |= kDsSetFont;
    std::vector<Control> controls;
    BeginBlock();
    while (!EndBlock()) controls.push_back(ControlStatement(ex));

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

  void ControlText(Control& c) {
    if (Peek().kind == Token::String) {
      c.text = StringArg();
    } else {
      c.textOrdinal = true;
      c.textId = uint16_t(Expr());
    }
  }
  void ControlClass(Control& c) {
    if (Peek().kind == Token::String) {
      const std::string name = Next().text;
      for (const auto& [known, ordinal] : kClassOrdinals)
        if (Upper(name) == known) {
          c.classId = ordinal;
          return;
        }
      c.classOrdinal = false;
      c.className = Utf8ToUtf16(name);
      return;
    }
    Token t = Next();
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
    Fail("expected a control class", t.line);
  }
  void ControlRect(Control& c) {
    c.x = int16_t(Expr());
    Expect(',');
    c.y = int16_t(Expr());
    Expect(',');
    c.cx = int16_t(Expr());
    Expect(',');
    c.cy = int16_t(Expr());
  }
  void ControlTail(Control& c, bool ex, uint32_t defaults) {
    c.style = defaults;
    if (SkipPunct(',')) c.style = Style(defaults);
    if (SkipPunct(',')) c.exStyle = uint32_t(Expr());
    if (ex && SkipPunct(',')) c.help = uint32_t(Expr());
  }

  Control ControlStatement(bool ex) {
    Token t = Next();
    const std::string w = Upper(t.text);
    if (t.kind != Token::Name) Fail("expected a control statement", t.line);
    Control c;
    const uint32_t base = kWsChild | kWsVisible;
    struct Simple {
      const char* word;
      uint16_t cls;
      uint32_t style;
    };
    static const Simple kTextControls[] = {
        {"LTEXT", 0x82, 0x0 | kWsGroup},          {"RTEXT", 0x82, 0x2 | kWsGroup},
        {"CTEXT", 0x82, 0x1 | kWsGroup},          {"PUSHBUTTON", 0x80, 0x0 | kWsTabStop},
        {"DEFPUSHBUTTON", 0x80, 0x1 | kWsTabStop}, {"CHECKBOX", 0x80, 0x2 | kWsTabStop},
        {"AUTOCHECKBOX", 0x80, 0x3 | kWsTabStop}, {"RADIOBUTTON", 0x80, 0x4},
        {"AUTORADIOBUTTON", 0x80, 0x9},           {"STATE3", 0x80, 0x5 | kWsTabStop},
        {"AUTO3STATE", 0x80, 0x6 | kWsTabStop},   {"GROUPBOX", 0x80, 0x7},
        {"PUSHBOX", 0x80, 0xA | kWsTabStop},
    };
    static const Simple kPlainControls[] = {
        {"EDITTEXT", 0x81, kWsBorder | kWsTabStop},
        {"LISTBOX", 0x83, 0x1 | kWsBorder | kWsVScroll},
        {"COMBOBOX", 0x85, 0x1 | kWsTabStop},
        {"SCROLLBAR", 0x84, 0x0},
    };
    for (const Simple& s : kTextControls) {
      if (w != s.word) continue;
      ControlText(c);
      Expect(',');
      c.id = uint32_t(Expr());
      Expect(',');
      ControlRect(c);
      c.classId = s.cls;
      ControlTail(c, ex, base | s.style);
      return c;
    }
    for (const Simple& s : kPlainControls) {
      if (w != s.word) continue;
      c.id = uint32_t(Expr());
      Expect(',');
      ControlRect(c);
      c.classId = s.cls;
      ControlTail(c, ex, base | s.style);
      return c;
    }
    if (w == "ICON") {
      ControlText(c);
      Expect(',');
      c.id = uint32_t(Expr());
      Expect(',');
      c.x = int16_t(Expr());
      Expect(',');
      c.y = int16_t(Expr());
      c.classId = 0x82;
      c.style = base | 0x3;
      if (SkipPunct(',')) {
        c.cx = int16_t(Expr());
        Expect(',');
        c.cy = int16_t(Expr());
        ControlTail(c, ex, base | 0x3);
      }
      return c;
    }
    if (w == "CONTROL") {
      ControlText(c);
      Expect(',');
      c.id = uint32_t(Expr());
      Expect(',');
      ControlClass(c);
      Expect(',');
      c.style = Style(base);
      Expect(',');
      ControlRect(c);
      if (SkipPunct(',')) c.exStyle = uint32_t(Expr());
      if (ex && SkipPunct(',')) c.help = uint32_t(Expr());
      return c;
    }
    Fail("unknown control statement " + t.text, t.line);
  }

  std::vector<uint8_t> FileArg(int at, std::filesystem::path* where = nullptr) {
    Token f = Next();
    if (f.kind != Token::String && f.kind != Token::Name) Fail("expected a file name", f.line);
    const std::filesystem::path path = folder / f.text;
    std::vector<uint8_t> data = ReadBinary(path);
    if (data.empty()) Fail("cannot read " + path.string(), at);
    if (where) *where = path;
    return data;
  }

  // An .ico or .cur file: each image becomes one numbered icon (cursor)
  // resource and the group lists them.
  void ImageGroup(Resource group, bool cursor, int at) {
    std::filesystem::path path;
    const std::vector<uint8_t> file = FileArg(at, &path);
    if (file.size() < 6 || Le16(file, 0) != 0 || Le16(file, 2) != (cursor ? 2 : 1))
      Fail(path.string() + " is not an " + (cursor ? "cursor" : "icon") + " file", at);
    const uint16_t count = Le16(file, 4);
    if (count == 0 || file.size() < 6 + size_t(count) * 16) Fail(path.string() + " is damaged", at);
    Writer g;
    g.U16(0);
    g.U16(cursor ? 2 : 1);
    g.U16(count);
    for (uint16_t i = 0; i < count; ++i) {
      const size_t e = 6 + size_t(i) * 16;
      const uint32_t bytes = Le32(file, e + 8), offset = Le32(file, e + 12);
      if (offset > file.size() || bytes > file.size() - offset || bytes < 40) Fail(path.string() + " is damaged", at);
      std::vector<uint8_t> image(file.begin() + offset, file.begin() + offset + bytes);
      Resource single;
      single.type = cursor ? kCursor : kIcon;
      single.id = rc.nextImageId_++;
      const uint16_t planes = Le16(image, 12), bits = Le16(image, 14);
      if (cursor) {
        Writer c;
        c.U16(Le16(file, e + 4));  // hot spot x
        c.U16(Le16(file, e + 6));  // hot spot y
        c.Bytes(image);
        single.data = std::move(c.out);
        const int width = file[e] ? file[e] : 256, height = file[e + 1] ? file[e + 1] : 256;
        g.U16(uint16_t(width));
        g.U16(uint16_t(height * 2));
        g.U16(planes);
        g.U16(bits);
        g.U32(uint32_t(single.data.size()));
      } else {
        single.data = std::move(image);
        g.U8(file[e]);
        g.U8(file[e + 1]);
        g.U8(file[e + 2]);
        g.U8(0);
        g.U16(planes);
        g.U16(bits);
        g.U32(bytes);
      }
      g.U16(single.id);
      rc.Add(std::move(single), source + ":" + std::to_string(at));
    }
    group.type = cursor ? kGroupCursor : kGroupIcon;
    group.data = std::move(g.out);
    rc.Add(std::move(group), source + ":" + std::to_string(at));
  }

  // A .bmp file without its file header.
  std::vector<uint8_t> Bitmap(int at) {
    std::filesystem::path path;
    std::vector<uint8_t> file = FileArg(at, &path);
    if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') Fail(path.string() + " is not a bitmap", at);
    return std::vector<uint8_t>(file.begin() + 14, file.end());
  }
};

ResourceCompiler::ResourceCompiler() {
  for (const auto& [name, value] : kBuiltinSymbols) symbols_[name] = value;
}

bool ResourceCompiler::Evaluate(const std::string& text, int64_t* value) {
  std::string body = text;
  const size_t comment = body.find("//");
  if (comment != std::string::npos) body.resize(comment);
  if (body.find_first_not_of(" \t\r") == std::string::npos) return false;
  try {
    Parser p(*this, "#define", ".", body);
    const int64_t v = p.Expr();
    if (p.Peek().kind != Token::End) return false;
    *value = v;
    return true;
  } catch (const CompileError&) {
    return false;
  }
}

bool ResourceCompiler::Symbol(const std::string& name, int64_t* value) const {
  auto it = symbols_.find(name);
  if (it == symbols_.end()) return false;
  *value = it->second;
  return true;
}

void ResourceCompiler::CompileFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CompileError("cannot read " + path.string());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  CompileText(text, path.string(), path.parent_path());
}

void ResourceCompiler::CompileText(const std::string& text, const std::string& sourceName,
                                   const std::filesystem::path& folder) {
  std::string body = text;
  if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
  Parser p(*this, sourceName, folder, body);
  p.Run();
}

void ResourceCompiler::Add(Resource r, const std::string& where) {
  for (const Resource& old : resources_)
    if (old.type == r.type && old.id == r.id && old.name == r.name)
      throw CompileError(where + ": resource " + (r.name.empty() ? std::to_string(r.id) : r.name) +
                         " of this type is defined twice");
  resources_.push_back(std::move(r));
}

std::string ResourceCompiler::EmitCpp(const std::string& module) const {
  if (resources_.empty()) throw CompileError("the script defines no resources");
  std::ostringstream out;
  out << "// Resources of " << module << ", written by the resource compiler; do not edit.\n";
  out << "#include \"platform/resources/resource_table.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < resources_.size(); ++i) {
    out << "alignas(4) const unsigned char kData" << i << "[] = {";
    const auto& d = resources_[i].data;
    for (size_t k = 0; k < d.size(); ++k) {
      if (k % 16 == 0) out << "\n   ";
      out << ' ' << unsigned(d[k]) << ',';
    }
    out << "\n};\n";
  }
  out << "\nconst plat::res::ResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < resources_.size(); ++i) {
    const Resource& r = resources_[i];
    out << "    {" << r.type << ", " << r.id << ", ";
    if (r.name.empty())
      out << "nullptr";
    else
      out << '"' << r.name << '"';
    out << ", kData" << i << ", sizeof kData" << i << "},\n";
  }
  out << "};\n\n";
  out << "const plat::res::ResourceTable kTable{\"" << module << "\", kEntries, sizeof kEntries / sizeof kEntries[0]};\n";
  out << "const plat::res::TableRegistration kRegistration(&kTable);\n\n}  // namespace\n";
  return out.str();
}

}  // namespace rc
