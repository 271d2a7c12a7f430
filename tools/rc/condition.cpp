#include "tools/rc/condition.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/rc/script_lexer.h"

namespace rc {
namespace {

// Macros whose text names other macros are replaced this deep at most (a
// macro naming itself would otherwise never end).
constexpr int kMaxExpansion = 32;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Tok {
  enum Kind { End, Number, Name, Op } kind = End;
  std::string text;
  int64_t number = 0;
};

std::vector<Tok> Tokenize(const std::string& text) {
  std::vector<Tok> out;
  size_t i = 0;
  static const char* const kTwo[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (text.compare(i, 2, "//") == 0) break;
    if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) throw Failure("unterminated comment");
      i = end + 2;
      continue;
    }
    Tok t;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '\'')) ++end;
      std::string digits = text.substr(i, end - i);
      i = end;
      std::erase(digits, '\'');
      while (!digits.empty() && std::strchr("uUlL", digits.back())) digits.pop_back();
      size_t used = 0;
      try {
        t.number = int64_t(std::stoull(digits, &used, 0));
      } catch (const std::exception&) {
        throw Failure("bad number " + digits);
      }
      if (used != digits.size()) throw Failure("bad number " + digits);
      t.kind = Tok::Number;
    } else if (c == '\'') {
      // A character constant: one character, or a simple escape.
      size_t end = text.find('\'', i + 1);
      if (end != std::string::npos && end == i + 2 && text[i + 1] == '\\') end = text.find('\'', end + 1);
      if (end == std::string::npos || end == i + 1) throw Failure("bad character constant");
      const std::string body = text.substr(i + 1, end - i - 1);
      i = end + 1;
      t.kind = Tok::Number;
      if (body.size() == 1) {
        t.number = static_cast<unsigned char>(body[0]);
      } else if (body.size() == 2 && body[0] == '\\') {
        static const char kFrom[] = "ntr0\\'\"", kTo[] = "\n\t\r\0\\'\"";
        const char* at = std::strchr(kFrom, body[1]);
        if (!at) throw Failure("bad character constant");
        t.number = static_cast<unsigned char>(kTo[at - kFrom]);
      } else {
        throw Failure("bad character constant");
      }
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      t.kind = Tok::Name;
      t.text = text.substr(i, end - i);
      i = end;
    } else {
      t.kind = Tok::Op;
      for (const char* two : kTwo)
        if (text.compare(i, 2, two) == 0) t.text = two;
      if (t.text.empty()) {
        if (!std::strchr("+-*/%<>&|^!~?:()", c)) throw Failure(std::string("unexpected '") + c + "'");
        t.text = std::string(1, c);
      }
      i += t.text.size();
    }
    out.push_back(std::move(t));
  }
  out.push_back(Tok{});
  return out;
}

class Parser {
 public:
  Parser(std::vector<Tok> toks, const SymbolTable& symbols, bool unknownIsZero, int depth)
      : toks_(std::move(toks)), symbols_(symbols), unknownIsZero_(unknownIsZero), depth_(depth) {}

  int64_t Whole() {
    const int64_t v = Conditional();
    if (toks_[at_].kind != Tok::End) throw Failure("unexpected '" + toks_[at_].text + "'");
    return v;
  }

 private:
  bool IsOp(const char* op) const { return toks_[at_].kind == Tok::Op && toks_[at_].text == op; }
  bool Take(const char* op) {
    if (!IsOp(op)) return false;
    ++at_;
    return true;
  }
  void Expect(const char* op) {
    if (!Take(op)) throw Failure(std::string("expected '") + op + "'");
  }

  int64_t Conditional() {
    const int64_t c = Binary(0);
    if (!Take("?")) return c;
    const int64_t a = Conditional();
    Expect(":");
    const int64_t b = Conditional();
    return c ? a : b;
  }

  // Binary operators by precedence, loosest first.
  int64_t Binary(int level) {
    static const std::vector<std::vector<const char*>> kLevels = {
        {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"},
        {"*", "/", "%"}};
    if (level == int(kLevels.size())) return Unary();
    int64_t v = Binary(level + 1);
    for (;;) {
      const char* op = nullptr;
      for (const char* candidate : kLevels[size_t(level)])
        if (IsOp(candidate)) op = candidate;
      if (!op) return v;
      ++at_;
      const int64_t r = Binary(level + 1);
      v = Apply(op, v, r);
    }
  }

  static int64_t Apply(const std::string& op, int64_t a, int64_t b) {
    const uint64_t ua = uint64_t(a), ub = uint64_t(b);
    if (op == "||") return a || b;
    if (op == "&&") return a && b;
    if (op == "|") return a | b;
    if (op == "^") return a ^ b;
    if (op == "&") return a & b;
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "<<") return b < 0 || b > 63 ? 0 : int64_t(ua << ub);
    if (op == ">>") return b < 0 || b > 63 ? (a < 0 ? -1 : 0) : a >> b;
    if (op == "+") return int64_t(ua + ub);
    if (op == "-") return int64_t(ua - ub);
    if (op == "*") return int64_t(ua * ub);
    if (b == 0) throw Failure("division by zero");
    if (a == INT64_MIN && b == -1) return op == "/" ? a : 0;
    return op == "/" ? a / b : a % b;
  }

  int64_t Unary() {
    if (Take("!")) return !Unary();
    if (Take("~")) return ~Unary();
    if (Take("-")) return int64_t(0 - uint64_t(Unary()));
    if (Take("+")) return Unary();
    return Primary();
  }

  int64_t Primary() {
    const Tok t = toks_[at_];
    if (t.kind == Tok::Number) {
      ++at_;
      return t.number;
    }
    if (Take("(")) {
      const int64_t v = Conditional();
      Expect(")");
      return v;
    }
    if (t.kind != Tok::Name) throw Failure(t.kind == Tok::End ? "expression ends too soon" : "unexpected '" + t.text + "'");
    ++at_;
    if (t.text == "defined") {
      const bool parens = Take("(");
      if (toks_[at_].kind != Tok::Name) throw Failure("defined needs a name");
      const bool known = symbols_.IsDefined(toks_[at_++].text);
      if (parens) Expect(")");
      return known;
    }
    if (IsOp("(")) throw Failure("macro " + t.text + "(...) cannot be used here");
    auto value = symbols_.values.find(t.text);
    if (value != symbols_.values.end()) return value->second;
    auto body = symbols_.bodies.find(t.text);
    if (body != symbols_.bodies.end()) {
      if (depth_ >= kMaxExpansion) throw Failure("macro " + t.text + " expands without end");
      Parser inner(Tokenize(body->second), symbols_, unknownIsZero_, depth_ + 1);
      return inner.Whole();
    }
    if (symbols_.IsDefined(t.text) || !unknownIsZero_) throw Failure("unknown symbol " + t.text);
    return 0;
  }

  std::vector<Tok> toks_;
  size_t at_ = 0;
  const SymbolTable& symbols_;
  bool unknownIsZero_;
  int depth_;
};

}  // namespace

bool EvaluateCondition(const std::string& text, const SymbolTable& symbols, bool unknownIsZero, int64_t* value,
                       std::string* error) {
  try {
    Parser p(Tokenize(text), symbols, unknownIsZero, 0);
    *value = p.Whole();
    return true;
  } catch (const Failure& f) {
    if (error) *error = f.what();
    return false;
  }
}

}  // namespace rc
