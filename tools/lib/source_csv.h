// Readable sources of the data set: UTF-8 CSV files whose lines starting
// with "#" are comments, turned into Shift-JIS for the program's files.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

// A source file that cannot be turned into program data; the message names
// the file and the line.
class DataSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// UTF-8 text to Shift-JIS (code page 932); a character without a Shift-JIS
// form is an error.
std::string Utf8ToSjis(const std::string& utf8);

struct SourceRow {
  int line = 0;  // 1-based line in the source file
  std::vector<std::string> fields;  // Shift-JIS
};

struct SourceTable {
  std::string path;
  std::vector<SourceRow> rows;

  // "file:line: what" for error messages.
  std::string Where(const SourceRow& row) const;
  [[noreturn]] void Fail(const SourceRow& row, const std::string& what) const;
};

// Reads a source CSV: comment and empty lines dropped, the rest converted to
// Shift-JIS and split at commas (no quoting, as in the program's files).
SourceTable ReadSourceCsv(const std::string& path);

// Splits Shift-JIS text at commas that are not trail bytes.
std::vector<std::string> SplitSjisCommas(const std::string& line);
