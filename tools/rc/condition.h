// The integer expressions of #if and #elif lines, read as the C
// preprocessor reads them: every operator of C's integer expressions
// (unary ! ~ - +, * / %, + -, << >>, comparisons, == !=, & ^ |, && ||, ?:),
// defined NAME and defined(NAME), macros replaced by their text, and names
// that are not macros counting as 0.
#pragma once
#include <cstdint>
#include <string>

namespace rc {

struct SymbolTable;

// False with `error` set when the text is not such an expression. With
// `unknownIsZero` false a name that is neither a number nor a macro is an
// error instead (what a #define's text must be to have a value).
bool EvaluateCondition(const std::string& text, const SymbolTable& symbols, bool unknownIsZero, int64_t* value,
                       std::string* error);

}  // namespace rc
