#include "tools/rc/script_lexer.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/rc/condition.h"
#include "tools/rc/file_search.h"
#include "tools/rc/resource_compiler.h"

namespace rc {
namespace {

bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Shift-JIS (code page 932) text as UTF-8; false when it is not such text.
bool ShiftJisToUtf8(const std::string& text, std::string* out) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == iconv_t(-1)) return false;
  std::string result(text.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = result.data();
  size_t outLeft = result.size();
  const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - outLeft);
  *out = std::move(result);
  return true;
}

}  // namespace

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool SymbolTable::IsDefined(const std::string& name) const { return values.count(name) || macros.count(name); }

bool SymbolTable::Evaluate(const std::string& text, int64_t* value) {
  std::string body = text;
  const size_t comment = body.find("//");
  if (comment != std::string::npos) body.resize(comment);
  if (body.find_first_not_of(" \t\r") == std::string::npos) return false;
  try {
    ScriptLexer lex(*this, "#define", ".", body);
    const int64_t v = lex.Expr();
    if (lex.Peek().kind != Token::End) return false;
    *value = v;
    return true;
  } catch (const CompileError&) {
    return false;
  }
}

ScriptLexer::ScriptLexer(SymbolTable& symbols, std::string source, std::filesystem::path folder, std::string text,
                         IncludeHandler include, int includeDepth, bool headerOnly)
    : symbols_(symbols),
      source_(std::move(source)),
      folder_(std::move(folder)),
      text_(std::move(text)),
      include_(std::move(include)),
      includeDepth_(includeDepth),
      headerOnly_(headerOnly) {
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) text_.erase(0, 3);
}

void ScriptLexer::Fail(const std::string& what, int at) const {
  throw CompileError(source_ + ":" + std::to_string(at ? at : line_) + ": " + what);
}

// Preprocessor lines: #include of another script or header, whose
// definitions and resources count as if written here; #define of a
// number; #if, #ifdef and #ifndef blocks; #pragma and the like are ignored.
void ScriptLexer::Directive() {
  // A backslash at the end of a line carries the directive on to the next.
  std::string lineText;
  size_t from = pos_ + 1;
  for (;;) {
    size_t end = text_.find('\n', from);
    if (end == std::string::npos) end = text_.size();
    size_t stop = end;
    if (stop > from && text_[stop - 1] == '\r') --stop;
    if (stop > from && text_[stop - 1] == '\\' && end < text_.size()) {
      lineText += text_.substr(from, stop - 1 - from);
      lineText += ' ';
      ++line_;
      from = end + 1;
      continue;
    }
    lineText += text_.substr(from, end - from);
    pos_ = end;
    break;
  }
  std::istringstream in(lineText);
  std::string word;
  in >> word;
  std::string rest;
  std::getline(in, rest);
  if (word == "if" || word == "ifdef" || word == "ifndef") {
    const bool outer = Taking();
    const bool holds = outer && Holds(word, rest);
    conditions_.push_back({holds, holds, outer});
    return;
  }
  if (word == "elif" || word == "else") {
    if (conditions_.empty()) Fail("#" + word + " without #if");
    auto& c = conditions_.back();
    const bool holds = c.outerTaking && !c.taken && (word == "else" || Holds("if", rest));
    c.taking = holds;
    c.taken = c.taken || holds;
    return;
  }
  if (word == "endif") {
    if (conditions_.empty()) Fail("#endif without #if");
    conditions_.pop_back();
    return;
  }
  if (!Taking()) return;
  if (word == "include") {
    const size_t a = rest.find_first_of("\"<");
    const size_t b = a == std::string::npos ? a : rest.find(rest[a] == '<' ? '>' : '"', a + 1);
    if (a == std::string::npos || b == std::string::npos) Fail("bad #include");
    Include(rest.substr(a + 1, b - a - 1), rest[a] == '<');
  } else if (word == "define") {
    // The name ends at a space or at the '(' of a macro with arguments.
    size_t p = rest.find_first_not_of(" \t");
    if (p == std::string::npos) Fail("#define without a name");
    size_t q = p;
    while (q < rest.size() && (std::isalnum(uint8_t(rest[q])) || rest[q] == '_')) ++q;
    const std::string name = rest.substr(p, q - p);
    if (name.empty()) Fail("bad #define");
    symbols_.macros.insert(name);
    symbols_.values.erase(name);
    symbols_.bodies.erase(name);
    // Macros with arguments are not numbers; the name still counts for #ifdef.
    if (q < rest.size() && rest[q] == '(') return;
    std::string value = rest.substr(q);
    const size_t comment = value.find("//");
    if (comment != std::string::npos) value.resize(comment);
    symbols_.bodies[name] = value;
    int64_t v = 0;
    std::string ignored;
    if (symbols_.Evaluate(value, &v) || EvaluateCondition(value, symbols_, false, &v, &ignored))
      symbols_.values[name] = v;
  } else if (word == "undef") {
    std::istringstream words(rest);
    std::string name;
    words >> name;
    symbols_.values.erase(name);
    symbols_.macros.erase(name);
    symbols_.bodies.erase(name);
  } else if (word == "pragma") {
    std::istringstream words(rest);
    std::string what;
    words >> what;
    if (what == "once") symbols_.readOnce.insert(std::filesystem::weakly_canonical(source_));
    if (what.rfind("code_page", 0) == 0) {
      const size_t open = rest.find('('), close = rest.find(')');
      std::string page = open == std::string::npos || close == std::string::npos || close < open
                             ? std::string()
                             : rest.substr(open + 1, close - open - 1);
      page.erase(0, page.find_first_not_of(" \t"));
      page.erase(page.find_last_not_of(" \t") + 1);
      if (page == "932") symbols_.codePage = 932;
      else if (page == "65001" || Upper(page) == "DEFAULT") symbols_.codePage = 65001;
      else Fail("unsupported code page " + page + " (932 and 65001 are read)");
    }
  } else if (word == "line" || word.empty()) {
    // nothing
  } else if (word == "error") {
    Fail("#error" + rest);
  } else {
    Fail("unsupported preprocessor line #" + word);
  }
}

// Whether an #if, #ifdef or #ifndef line holds.
bool ScriptLexer::Holds(const std::string& word, const std::string& rest) {
  std::istringstream words(rest);
  std::string name;
  words >> name;
  if (word == "ifdef") return symbols_.IsDefined(name);
  if (word == "ifndef") return !symbols_.IsDefined(name);
  int64_t v = 0;
  std::string why;
  if (!EvaluateCondition(rest, symbols_, true, &v, &why)) Fail("cannot evaluate #if" + rest + ": " + why);
  return v != 0;
}

// The included file's text goes to the compiler, which compiles it as part
// of the script. A header of the standard library, included by a header, is
// not on the include path and defines nothing a script could use: it is
// passed over.
void ScriptLexer::Include(const std::string& name, bool angled) {
  const std::optional<std::filesystem::path> found = FindInclude(name, angled, folder_, symbols_.includePath);
  if (!found) {
    if (angled && headerOnly_) return;
    Fail("cannot read " + name + " (not beside " + source_ + " nor on the include path)");
  }
  if (symbols_.readOnce.count(std::filesystem::weakly_canonical(*found))) return;
  if (includeDepth_ >= 16) Fail("includes nest too deeply at " + found->string());
  std::ifstream in(*found, std::ios::binary);
  if (!in) Fail("cannot read " + found->string());
  std::string body((std::istreambuf_iterator<char>(in)), {});
  if (!include_) Fail("#include is not read here");
  include_(*found, std::move(body), includeDepth_ + 1);
}

void ScriptLexer::SkipCode() {
  bool inComment = false;
  while (pos_ < text_.size()) {
    if (inComment) {
      if (text_.compare(pos_, 2, "*/") == 0) {
        inComment = false;
        pos_ += 2;
        continue;
      }
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
      continue;
    }
    if (text_[pos_] == '\n') return;
    if (text_.compare(pos_, 2, "//") == 0) {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      return;
    }
    if (text_.compare(pos_, 2, "/*") == 0) {
      inComment = true;
      pos_ += 2;
      continue;
    }
    if (text_[pos_] == '"' || text_[pos_] == '\'') {
      // A literal, so that a quote or comment mark inside it counts for nothing.
      const char quote = text_[pos_++];
      while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\n') pos_ += text_[pos_] == '\\' ? 2 : 1;
      if (pos_ < text_.size() && text_[pos_] == quote) ++pos_;
      continue;
    }
    ++pos_;
  }
}

Token ScriptLexer::Lex() {
  for (;;) {
    while (pos_ < text_.size() && std::isspace(uint8_t(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    if (pos_ >= text_.size()) {
      if (!conditions_.empty()) Fail("missing #endif");
      return Token{Token::End, "", 0, line_};
    }
    if (text_.compare(pos_, 2, "//") == 0) {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      continue;
    }
    if (text_.compare(pos_, 2, "/*") == 0) {
      const size_t end = text_.find("*/", pos_ + 2);
      if (end == std::string::npos) Fail("unterminated comment");
      line_ += int(std::count(text_.begin() + long(pos_), text_.begin() + long(end), '\n'));
      pos_ = end + 2;
      continue;
    }
    if (text_[pos_] == '#') {
      Directive();
      continue;
    }
    if (headerOnly_) {
      SkipCode();
      continue;
    }
    if (!Taking()) {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      continue;
    }
    break;
  }
  Token t;
  t.line = line_;
  const char c = text_[pos_];
  if (c == '"') {
    t.kind = Token::String;
    ++pos_;
    const bool shiftJis = symbols_.codePage == 932;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
      const char d = text_[pos_++];
      // A double-byte character's second byte may be a backslash or a quote.
      if (shiftJis && IsShiftJisLead(static_cast<unsigned char>(d)) && pos_ < text_.size()) {
        t.text += d;
        t.text += text_[pos_++];
        continue;
      }
      if (d == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          t.text += '"';
          ++pos_;
          continue;
        }
        break;
      }
      if (d == '\\' && pos_ < text_.size()) {
        const char e = text_[pos_++];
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
    if (shiftJis) {
      std::string utf8;
      if (!ShiftJisToUtf8(t.text, &utf8)) Fail("a string that is not Shift-JIS (code page 932)", t.line);
      t.text = std::move(utf8);
    }
    return t;
  }
  if (std::isdigit(uint8_t(c))) {
    t.kind = Token::Number;
    size_t end = pos_;
    while (end < text_.size() && (std::isalnum(uint8_t(text_[end])))) ++end;
    std::string digits = text_.substr(pos_, end - pos_);
    pos_ = end;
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
    size_t end = pos_;
    while (end < text_.size() && (std::isalnum(uint8_t(text_[end])) || text_[end] == '_')) ++end;
    t.text = text_.substr(pos_, end - pos_);
    pos_ = end;
    return t;
  }
  if (std::strchr(",|{}()+-~", c)) {
    t.kind = Token::Punct;
    t.text = std::string(1, c);
    ++pos_;
    return t;
  }
  Fail(std::string("unexpected character '") + c + "'");
}

const Token& ScriptLexer::Peek() {
  if (!hasPeek_) {
    peeked_ = Lex();
    hasPeek_ = true;
  }
  return peeked_;
}

Token ScriptLexer::Next() {
  Peek();
  hasPeek_ = false;
  return peeked_;
}
bool ScriptLexer::IsKeyword(const Token& t, const char* word) const { return t.kind == Token::Name && Upper(t.text) == word; }
bool ScriptLexer::PeekKeyword(const char* word) { return IsKeyword(Peek(), word); }
bool ScriptLexer::PeekPunct(char p) { return Peek().kind == Token::Punct && Peek().text[0] == p; }
bool ScriptLexer::SkipPunct(char p) {
  if (!PeekPunct(p)) return false;
  Next();
  return true;
}

void ScriptLexer::Expect(char p) {
  if (!SkipPunct(p)) Fail(std::string("expected '") + p + "'", Peek().line);
}
bool ScriptLexer::AtBlockStart() { return PeekPunct('{') || PeekKeyword("BEGIN"); }
void ScriptLexer::BeginBlock() {
  if (!AtBlockStart()) Fail("expected BEGIN", Peek().line);
  Next();
}

bool ScriptLexer::EndBlock() {
  if (PeekPunct('}') || PeekKeyword("END")) {
    Next();
    return true;
  }
  if (Peek().kind == Token::End) Fail("missing END");
  return false;
}

// term: number | symbol | ( expr ) | - term | ~ term | NOT term
int64_t ScriptLexer::Term() {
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
    auto it = symbols_.values.find(t.text);
    if (it == symbols_.values.end()) Fail("unknown symbol " + t.text, t.line);
    return it->second;
  }
  Fail("expected a number", t.line);
}
// expr: term {(| +) term}, with NOT x clearing bits of what came before.
int64_t ScriptLexer::Expr(int64_t start, bool startGiven) {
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
uint32_t ScriptLexer::Style(uint32_t defaults) { return uint32_t(Expr(defaults, true)); }

std::u16string ScriptLexer::StringArg() {
  Token t = Next();
  if (t.kind != Token::String) Fail("expected a string", t.line);
  try {
    return Utf8ToUtf16(t.text);
  } catch (const CompileError& e) {
    Fail(e.what(), t.line);
  }
}

}  // namespace rc
