#include "kernel/ini.h"

#include "kernel/codepage.h"

namespace plat::ini {
namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of `target` (an ASCII byte) outside double-byte characters.
size_t FindSingleByte(std::string_view s, char target) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      ++i;
    } else if (s[i] == target) {
      return i;
    }
  }
  return npos;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

Document::Line Document::Classify(std::string text) {
  Line line;
  line.text = std::move(text);
  const std::string_view trimmed = Trim(line.text);
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    const std::string_view inner = trimmed.substr(1);
    const size_t close = FindSingleByte(inner, ']');
    line.kind = Line::kSection;
    line.name = std::string(Trim(inner.substr(0, close)));
    return line;
  }
  const size_t equals = FindSingleByte(line.text, '=');
  if (equals == npos) return line;
  line.kind = Line::kKey;
  line.name = std::string(Trim(std::string_view(line.text).substr(0, equals)));
  line.valueStart = equals + 1;
  return line;
}

Document::Document(std::string_view bytes) {
  if (bytes.find("\r\n") == npos && bytes.find('\n') != npos) newline_ = "\n";
  endsWithNewline_ = bytes.empty() || bytes.back() == '\n';
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == npos) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    // Only a CR before a line feed belongs to the line end.
    if (end < bytes.size() && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines_.push_back(Classify(std::string(text)));
    start = end + 1;
  }
}

size_t Document::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::kSection && EqualIgnoringCase(lines_[i].name, section)) return i;
  return npos;
}

size_t Document::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Line::kSection) ++i;
  return i;
}

size_t Document::FindKey(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == Line::kKey && EqualIgnoringCase(lines_[i].name, key)) return i;
  return npos;
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  const size_t at = FindKey(header, key);
  if (at == npos) return std::nullopt;
  std::string_view value = Trim(std::string_view(lines_[at].text).substr(lines_[at].valueStart));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::vector<std::string> Document::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Line::kSection) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || EqualIgnoringCase(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> Document::Keys(std::string_view section) const {
  std::vector<std::string> names;
  const size_t header = FindSection(section);
  if (header == npos) return names;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind != Line::kKey) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || EqualIgnoringCase(n, lines_[i].name);
    if (!seen) names.push_back(lines_[i].name);
  }
  return names;
}

void Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  size_t header = FindSection(section);
  if (header == npos) {
    lines_.push_back(Classify("[" + std::string(section) + "]"));
    header = lines_.size() - 1;
  }
  const size_t at = FindKey(header, key);
  if (at != npos) {
    // The key keeps the spelling the file has.
    lines_[at] = Classify(lines_[at].name + "=" + std::string(value));
    return;
  }
  // After the section's last non-blank line, so blank separators stay between sections.
  size_t insert = SectionEnd(header);
  while (insert > header + 1 && Trim(lines_[insert - 1].text).empty()) --insert;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert),
                Classify(std::string(key) + "=" + std::string(value)));
}

void Document::DeleteKey(std::string_view section, std::string_view key) {
  const size_t header = FindSection(section);
  if (header == npos) return;
  const size_t at = FindKey(header, key);
  if (at != npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
}

void Document::DeleteSection(std::string_view section) {
  const size_t header = FindSection(section);
  if (header == npos) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

std::string Document::Serialize() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    if (i + 1 < lines_.size() || endsWithNewline_) out += newline_;
  }
  return out;
}

}  // namespace plat::ini
