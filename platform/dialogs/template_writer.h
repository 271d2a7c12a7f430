// Writes binary dialog templates in memory (the layout the resource compiler
// makes), for the dialogs the layer builds itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::dialogs {

class TemplateWriter {
 public:
  // Texts are CP932.
  TemplateWriter(DWORD style, short x, short y, short cx, short cy, const std::string& caption = "",
                 bool extended = false);
  TemplateWriter& SetFont(int points, const std::string& face);
  TemplateWriter& SetExStyle(DWORD exStyle);
  TemplateWriter& SetClassName(const std::string& name);
  // `cls` is a class name, or "#128".."#133" for the predefined numbers. The
  // style is taken as given.
  TemplateWriter& AddItem(const std::string& cls, const std::string& title, int id, DWORD style, short x, short y,
                          short cx, short cy, DWORD exStyle = 0);

  // The template, DWORD-aligned in memory; valid until the next change.
  const DLGTEMPLATE* Get();
  size_t Size();
  std::vector<uint8_t> Bytes();

 private:
  struct Item {
    std::string cls, title;
    int id;
    DWORD style, exStyle;
    short x, y, cx, cy;
  };
  void Build();

  DWORD style_;
  DWORD exStyle_ = 0;
  short x_, y_, cx_, cy_;
  std::string caption_;
  bool extended_;
  int points_ = 0;
  std::string face_;
  std::string className_;
  std::vector<Item> items_;
  std::vector<uint32_t> storage_;
  size_t bytes_ = 0;
};

}  // namespace plat::dialogs
