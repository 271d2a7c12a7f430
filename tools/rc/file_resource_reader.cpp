#include "tools/rc/file_resource_reader.h"

#include <fstream>
#include <iterator>

#include "tools/rc/binary_writer.h"
#include "tools/rc/file_search.h"

namespace rc {
namespace {

std::vector<uint8_t> ReadBinary(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return uint32_t(Le16(b, at)) | (uint32_t(Le16(b, at + 2)) << 16); }

}  // namespace

FileResourceReader::FileResourceReader(ScriptLexer& lex, AddResource add, uint16_t* nextImageId)
    : lex_(lex), add_(std::move(add)), nextImageId_(nextImageId) {}

std::vector<uint8_t> FileResourceReader::FileArg(int at, std::filesystem::path* where) {
  Token f = lex_.Next();
  if (f.kind != Token::String && f.kind != Token::Name) lex_.Fail("expected a file name", f.line);
  const std::filesystem::path path = FindFile(lex_.Folder(), f.text).value_or(lex_.Folder() / f.text);
  std::vector<uint8_t> data = ReadBinary(path);
  if (data.empty()) lex_.Fail("cannot read " + path.string(), at);
  if (where) *where = path;
  return data;
}

// An .ico or .cur file: each image becomes one numbered icon (cursor)
// resource and the group lists them.
void FileResourceReader::ImageGroup(Resource group, bool cursor, int at) {
  std::filesystem::path path;
  const std::vector<uint8_t> file = FileArg(at, &path);
  if (file.size() < 6 || Le16(file, 0) != 0 || Le16(file, 2) != (cursor ? 2 : 1))
    lex_.Fail(path.string() + " is not an " + (cursor ? "cursor" : "icon") + " file", at);
  const uint16_t count = Le16(file, 4);
  if (count == 0 || file.size() < 6 + size_t(count) * 16) lex_.Fail(path.string() + " is damaged", at);
  Writer g;
  g.U16(0);
  g.U16(cursor ? 2 : 1);
  g.U16(count);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t e = 6 + size_t(i) * 16;
    const uint32_t bytes = Le32(file, e + 8), offset = Le32(file, e + 12);
    if (offset > file.size() || bytes > file.size() - offset || bytes < 40) lex_.Fail(path.string() + " is damaged", at);
    std::vector<uint8_t> image(file.begin() + offset, file.begin() + offset + bytes);
    Resource single;
    single.type = cursor ? kCursor : kIcon;
    single.id = (*nextImageId_)++;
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
    add_(std::move(single), lex_.Source() + ":" + std::to_string(at));
  }
  group.type = cursor ? kGroupCursor : kGroupIcon;
  group.data = std::move(g.out);
  add_(std::move(group), lex_.Source() + ":" + std::to_string(at));
}

// A .bmp file without its file header.
std::vector<uint8_t> FileResourceReader::Bitmap(int at) {
  std::filesystem::path path;
  std::vector<uint8_t> file = FileArg(at, &path);
  if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') lex_.Fail(path.string() + " is not a bitmap", at);
  return std::vector<uint8_t>(file.begin() + 14, file.end());
}

}  // namespace rc
