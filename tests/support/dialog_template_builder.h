// Builds binary dialog templates in memory, as the resource compiler lays
// them out, for tests of the dialog manager and of dialog classes.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "windows.h"

namespace wgtest {

class DialogTemplateBuilder {
 public:
  // Texts are CP932, as the program's literals.
  DialogTemplateBuilder(DWORD style, short x, short y, short cx, short cy, const std::string& caption = "",
                        bool extended = false)
      : style_(style), x_(x), y_(y), cx_(cx), cy_(cy), caption_(caption), extended_(extended) {}

  DialogTemplateBuilder& Font(int points, const std::string& face) {
    style_ |= DS_SETFONT;
    points_ = points;
    face_ = face;
    return *this;
  }
  DialogTemplateBuilder& ExStyle(DWORD exStyle) {
    exStyle_ = exStyle;
    return *this;
  }
  DialogTemplateBuilder& ClassName(const std::string& name) {
    className_ = name;
    return *this;
  }
  // `cls` is a class name, or one of "#128".."#133" for the predefined numbers.
  // Items are visible children, as the resource compiler makes them.
  DialogTemplateBuilder& Item(const std::string& cls, const std::string& title, int id, DWORD style, short x, short y,
                              short cx, short cy, DWORD exStyle = 0) {
    items_.push_back({cls, title, id, style | WS_CHILD | WS_VISIBLE, exStyle, x, y, cx, cy});
    return *this;
  }

  // The template, DWORD-aligned in memory.
  const DLGTEMPLATE* Get() {
    Build();
    return reinterpret_cast<const DLGTEMPLATE*>(storage_.data());
  }
  size_t Size() {
    Build();
    return bytes_;
  }
  std::vector<uint8_t> Bytes() {
    Build();
    const auto* p = reinterpret_cast<const uint8_t*>(storage_.data());
    return std::vector<uint8_t>(p, p + bytes_);
  }

 private:
  struct ItemSpec {
    std::string cls, title;
    int id;
    DWORD style, exStyle;
    short x, y, cx, cy;
  };

  void Word(WORD w) { Raw(&w, 2); }
  void Dword(DWORD d) { Raw(&d, 4); }
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Text(const std::string& cp932) {
    for (char16_t c : plat::Cp932ToUtf16(cp932)) Word(WORD(c));
    Word(0);
  }
  void NameOrNumber(const std::string& s) {
    if (s.empty()) {
      Word(0);
    } else if (s[0] == '#') {
      Word(0xFFFF);
      Word(WORD(std::stoi(s.substr(1))));
    } else {
      Text(s);
    }
  }
  void Align() {
    while (out_.size() % 4) out_.push_back(0);
  }

  void Build() {
    out_.clear();
    if (extended_) {
      Word(1);
      Word(0xFFFF);
      Dword(0);
      Dword(exStyle_);
      Dword(style_);
    } else {
      Dword(style_);
      Dword(exStyle_);
    }
    Word(WORD(items_.size()));
    for (short v : {x_, y_, cx_, cy_}) Raw(&v, 2);
    Word(0);  // no menu
    NameOrNumber(className_);
    Text(caption_);
    if (style_ & DS_SETFONT) {
      Word(WORD(points_));
      if (extended_) {
        Word(FW_NORMAL);
        out_.push_back(0);
        out_.push_back(SHIFTJIS_CHARSET);
      }
      Text(face_);
    }
    for (const ItemSpec& it : items_) {
      Align();
      if (extended_) {
        Dword(0);
        Dword(it.exStyle);
        Dword(it.style);
      } else {
        Dword(it.style);
        Dword(it.exStyle);
      }
      for (short v : {it.x, it.y, it.cx, it.cy}) Raw(&v, 2);
      if (extended_)
        Dword(DWORD(it.id));
      else
        Word(WORD(it.id));
      NameOrNumber(it.cls);
      NameOrNumber(it.title);
      Word(0);  // no creation data
    }
    bytes_ = out_.size();
    storage_.assign((out_.size() + 3) / 4, 0);
    std::memcpy(storage_.data(), out_.data(), out_.size());
  }

  DWORD style_;
  DWORD exStyle_ = 0;
  short x_, y_, cx_, cy_;
  std::string caption_;
  bool extended_;
  int points_ = 0;
  std::string face_;
  std::string className_;
  std::vector<ItemSpec> items_;
  std::vector<uint8_t> out_;
  std::vector<uint32_t> storage_;
  size_t bytes_ = 0;
};

}  // namespace wgtest
