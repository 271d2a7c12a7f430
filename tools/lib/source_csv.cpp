/*
 * Loads comma-separated UTF-8 sources as tables of CP932 fields. ReadSourceCsv converts each kept
 * line whole with Utf8ToSjis and only then splits it with SplitSjisCommas, so the splitter has to
 * step over double-byte characters. Failures leave as DataSourceError; the reader puts path and
 * line number before conversion errors, and callers get the same prefix for their own checks from
 * SourceTable::Fail.
 */
#include "tools/lib/source_csv.h"

#include <iconv.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "game/state/master/text_file.h"

std::string Utf8ToSjis(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == iconv_t(-1)) throw DataSourceError("no UTF-8 to CP932 converter on this system");
  // No UTF-8 sequence grows in CP932, so this cannot fill up and a -1 from iconv points at the
  // text.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  std::size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (r == std::size_t(-1))
    throw DataSourceError("text has no Shift-JIS form: " + utf8.substr(0, 80));
  out.resize(out.size() - outLeft);
  return out;
}

std::vector<std::string> SplitSjisCommas(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    // A lead byte takes its successor along unexamined; one ending the line is copied alone.
    if (IsSjisLeadByte(c) && i + 1 < line.size()) {
      fields.back() += line[i];
      fields.back() += line[++i];
    } else if (c == ',') {
      // "a,,b" gives three fields, the middle one empty.
      fields.emplace_back();
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

std::string SourceTable::Where(const SourceRow& row) const {
  return path + ":" + std::to_string(row.line);
}

void SourceTable::Fail(const SourceRow& row, const std::string& what) const {
  throw DataSourceError(Where(row) + ": " + what);
}

SourceTable ReadSourceCsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataSourceError(path + ": cannot open");
  SourceTable table;
  table.path = path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Stripped before the empty test, so a blank CRLF line is dropped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    SourceRow row;
    row.line = number;
    try {
      row.fields = SplitSjisCommas(Utf8ToSjis(line));
    } catch (const DataSourceError& e) {
      throw DataSourceError(path + ":" + std::to_string(number) + ": " + e.what());
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}
