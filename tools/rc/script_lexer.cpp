#include "tools/rc/script_lexer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/rc/resource_compiler.h"

namespace rc {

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
                         IncludeHandler include, int includeDepth)
    : symbols_(symbols),
      source_(std::move(source)),
      folder_(std::move(folder)),
      text_(std::move(text)),
      include_(std::move(include)),
      includeDepth_(includeDepth) {
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) text_.erase(0, 3);
}

void ScriptLexer::Fail(const std::string& what, int at) const {
  throw CompileError(source_ + ":" + std::to_string(at ? at : line_) + ": " + what);
}

// Preprocessor lines: #include of another script or header, whose
// definitions and resources count as if written here; #define of a
// number; #if, #ifdef and #ifndef blocks; #pragma and the like are ignored.
void ScriptLexer::Directive() {
  size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) end = text_.size();
  std::string lineText = text_.substr(pos_ + 1, end - pos_ - 1);
  pos_ = end;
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
    const size_t a = rest.find_first_of("\"<"), b = rest.find_last_of("\">");
    if (a == std::string::npos || b == std::string::npos || b <= a) Fail("bad #include");
    Include(folder_ / rest.substr(a + 1, b - a - 1));
  } else if (word == "define") {
    std::istringstream words(rest);
    std::string name, value;
    words >> name;
    std::getline(words, value);
    int64_t v = 0;
    // Macros with arguments are not numbers and are passed over; a name
    // defined as anything else still counts for #ifdef.
    if (name.empty() || name.find('(') != std::string::npos) return;
    symbols_.macros.insert(name);
    if (symbols_.Evaluate(value, &v)) symbols_.values[name] = v;
  } else if (word == "undef") {
    std::istringstream words(rest);
    std::string name;
    words >> name;
    symbols_.values.erase(name);
    symbols_.macros.erase(name);
  } else if (word == "pragma" || word == "line") {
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
  const bool defined = symbols_.values.count(name) || symbols_.macros.count(name);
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
    expr.replace(at, q - at, symbols_.values.count(symbol) || symbols_.macros.count(symbol) ? "1 " : "0 ");
  }
  int64_t v = 0;
  if (!symbols_.Evaluate(expr, &v)) Fail("cannot evaluate #if" + rest);
  return v != 0;
}

// The included file's text goes to the compiler, which compiles it as part
// of the script.
void ScriptLexer::Include(const std::filesystem::path& path) {
  if (includeDepth_ >= 8) Fail("includes nest too deeply at " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  std::string body((std::istreambuf_iterator<char>(in)), {});
  if (!include_) Fail("#include is not read here");
  include_(path, std::move(body), includeDepth_ + 1);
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
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
      const char d = text_[pos_++];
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
