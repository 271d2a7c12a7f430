#include "platform/dialogs/template_writer.h"

#include <cstring>

#include "platform/kernel/codepage.h"

namespace plat::dialogs {
namespace {

class Out {
 public:
  void Word(WORD w) { Raw(&w, 2); }
  void Dword(DWORD d) { Raw(&d, 4); }
  void Short(short s) { Raw(&s, 2); }
  void Byte(BYTE b) { bytes.push_back(b); }
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void Text(const std::string& cp932) {
    for (char16_t c : Cp932ToUtf16(cp932)) Word(WORD(c));
    Word(0);
  }
  // "" for none, "#n" for a number, anything else a name.
  void NameOrNumber(const std::string& s) {
    if (s.empty()) {
      Word(0);
    } else if (s[0] == '#' && s.size() > 1) {
      Word(0xFFFF);
      Word(WORD(std::stoi(s.substr(1))));
    } else {
      Text(s);
    }
  }
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<uint8_t> bytes;
};

}  // namespace

TemplateWriter::TemplateWriter(DWORD style, short x, short y, short cx, short cy, const std::string& caption,
                               bool extended)
    : style_(style), x_(x), y_(y), cx_(cx), cy_(cy), caption_(caption), extended_(extended) {}

TemplateWriter& TemplateWriter::SetFont(int points, const std::string& face) {
  style_ |= DS_SETFONT;
  points_ = points;
  face_ = face;
  return *this;
}

TemplateWriter& TemplateWriter::SetExStyle(DWORD exStyle) {
  exStyle_ = exStyle;
  return *this;
}

TemplateWriter& TemplateWriter::SetClassName(const std::string& name) {
  className_ = name;
  return *this;
}

TemplateWriter& TemplateWriter::AddItem(const std::string& cls, const std::string& title, int id, DWORD style, short x,
                                        short y, short cx, short cy, DWORD exStyle) {
  items_.push_back({cls, title, id, style, exStyle, x, y, cx, cy});
  return *this;
}

const DLGTEMPLATE* TemplateWriter::Get() {
  Build();
  return reinterpret_cast<const DLGTEMPLATE*>(storage_.data());
}

size_t TemplateWriter::Size() {
  Build();
  return bytes_;
}

std::vector<uint8_t> TemplateWriter::Bytes() {
  Build();
  const auto* p = reinterpret_cast<const uint8_t*>(storage_.data());
  return std::vector<uint8_t>(p, p + bytes_);
}

void TemplateWriter::Build() {
  Out o;
  if (extended_) {
    o.Word(1);
    o.Word(0xFFFF);
    o.Dword(0);
    o.Dword(exStyle_);
    o.Dword(style_);
  } else {
    o.Dword(style_);
    o.Dword(exStyle_);
  }
  o.Word(WORD(items_.size()));
  for (short v : {x_, y_, cx_, cy_}) o.Short(v);
  o.Word(0);  // no menu
  o.NameOrNumber(className_);
  o.Text(caption_);
  if (style_ & DS_SETFONT) {
    o.Word(WORD(points_));
    if (extended_) {
      o.Word(FW_NORMAL);
      o.Byte(0);
      o.Byte(SHIFTJIS_CHARSET);
    }
    o.Text(face_);
  }
  for (const Item& it : items_) {
    o.Align();
    if (extended_) {
      o.Dword(0);
      o.Dword(it.exStyle);
      o.Dword(it.style);
    } else {
      o.Dword(it.style);
      o.Dword(it.exStyle);
    }
    for (short v : {it.x, it.y, it.cx, it.cy}) o.Short(v);
    if (extended_)
      o.Dword(DWORD(it.id));
    else
      o.Word(WORD(it.id));
    o.NameOrNumber(it.cls);
    o.NameOrNumber(it.title);
    o.Word(0);  // no creation data
  }
  bytes_ = o.bytes.size();
  storage_.assign((bytes_ + 3) / 4, 0);
  std::memcpy(storage_.data(), o.bytes.data(), bytes_);
}

}  // namespace plat::dialogs
