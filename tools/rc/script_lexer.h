// The tokens of a resource script, with its preprocessor lines (#include,
// #define, #if blocks) and the expressions that give ids and styles.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rc {

struct Token {
  enum Kind { End, Name, Number, String, Punct } kind = End;
  std::string text;  // names as written, strings decoded (UTF-8), punctuation
  int64_t number = 0;
  int line = 0;
};

// The names a script may use for numbers: built-in constants and #defines;
// with what the preprocessor keeps from file to file.
struct SymbolTable {
  std::map<std::string, int64_t> values;
  std::set<std::string> macros;  // every #define'd name, numbers or not
  std::map<std::string, std::string> bodies;  // the text of each macro without arguments
  // Where <...> and, after the including file's folder, "..." are looked for.
  std::vector<std::filesystem::path> includePath;
  // Files that said #pragma once and were read.
  std::set<std::filesystem::path> readOnce;
  // The code page of the text from here on: UTF-8 (65001) unless a
  // #pragma code_page says otherwise; 932 is Shift-JIS, as the platform's
  // tools write Japanese scripts.
  int codePage = 65001;

  bool IsDefined(const std::string& name) const;
  // The value of a #define's text (a number, symbol or simple expression).
  bool Evaluate(const std::string& text, int64_t* value);
};

std::string Upper(std::string s);

class ScriptLexer {
 public:
  // Compiles an included file's text as part of the script.
  using IncludeHandler = std::function<void(const std::filesystem::path& path, std::string text, int depth)>;

  // `folder` is where included and named files are looked up. A header
  // (`headerOnly`: a .h or .c file) counts only for its preprocessor lines;
  // its C declarations are passed over.
  ScriptLexer(SymbolTable& symbols, std::string source, std::filesystem::path folder, std::string text,
              IncludeHandler include = nullptr, int includeDepth = 0, bool headerOnly = false);

  // Throws a CompileError naming the script and the line (`at`, or the current one).
  [[noreturn]] void Fail(const std::string& what, int at = 0) const;

  // One token of look-ahead.
  const Token& Peek();
  Token Next();
  bool IsKeyword(const Token& t, const char* word) const;
  bool PeekKeyword(const char* word);
  bool PeekPunct(char p);
  bool SkipPunct(char p);
  void Expect(char p);
  // BEGIN or "{" ... END or "}".
  bool AtBlockStart();
  void BeginBlock();
  bool EndBlock();

  // term: number | symbol | ( expr ) | - term | ~ term
  int64_t Term();
  // expr: term {(| +) term}, with NOT x clearing bits of what came before.
  int64_t Expr(int64_t start = 0, bool startGiven = false);
  // A style list applied over the defaults (NOT removes a default bit).
  uint32_t Style(uint32_t defaults);
  // A string token as UTF-16.
  std::u16string StringArg();

  const std::string& Source() const { return source_; }
  const std::filesystem::path& Folder() const { return folder_; }
  SymbolTable& Symbols() { return symbols_; }

 private:
  // #if/#ifdef blocks: whether each is taking its lines, and whether one of
  // its branches has been taken.
  struct Condition {
    bool taking;
    bool taken;
    bool outerTaking;
  };

  bool Taking() const { return conditions_.empty() || conditions_.back().taking; }
  void Directive();
  bool Holds(const std::string& word, const std::string& rest);
  void Include(const std::string& name, bool angled);
  // In a header: passes over the rest of a line that is not a preprocessor
  // line, and over comments that may hide a '#'.
  void SkipCode();
  Token Lex();

  SymbolTable& symbols_;
  std::string source_;
  std::filesystem::path folder_;
  std::string text_;
  IncludeHandler include_;
  int includeDepth_ = 0;
  bool headerOnly_ = false;
  size_t pos_ = 0;
  int line_ = 1;
  Token peeked_;
  bool hasPeek_ = false;
  std::vector<Condition> conditions_;
};

}  // namespace rc
