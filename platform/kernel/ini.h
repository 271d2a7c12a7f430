// The settings (ini) file as the private-profile functions see it: sections
// and keys matched without regard to letter case, the first of duplicates
// winning, and every other line (comments, blanks, odd lines) kept as it was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ini {

// ASCII letters compared without case; double-byte CP932 characters compared
// whole, so their second bytes are never taken for letters.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

class Document {
 public:
  Document() = default;
  explicit Document(std::string_view bytes);

  // The value of a key with the surrounding blanks removed and one pair of
  // enclosing quotes (single or double) taken off.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // Adds or replaces a key (the section is appended when missing).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);
  void DeleteSection(std::string_view section);

  std::string Serialize() const;

 private:
  struct Line {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string text;  // the line as in the file, without its line end
    std::string name;  // section or key name
    size_t valueStart = 0;  // kKey: where the raw value begins in text
  };
  static Line Classify(std::string text);
  // Index of the first section line with that name, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the key line within the section starting at `header`, or npos.
  size_t FindKey(size_t header, std::string_view key) const;
  size_t SectionEnd(size_t header) const;

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";
  bool endsWithNewline_ = true;
};

}  // namespace plat::ini
