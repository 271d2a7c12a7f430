// Dialog templates in memory for tests, with items made visible children as
// the resource compiler makes them.
#pragma once
#include <string>

#include "platform/dialogs/template_writer.h"

namespace wgtest {

class DialogTemplateBuilder : public plat::dialogs::TemplateWriter {
 public:
  using TemplateWriter::TemplateWriter;
  DialogTemplateBuilder& Font(int points, const std::string& face) {
    SetFont(points, face);
    return *this;
  }
  DialogTemplateBuilder& Item(const std::string& cls, const std::string& title, int id, DWORD style, short x, short y,
                              short cx, short cy, DWORD exStyle = 0) {
    AddItem(cls, title, id, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, exStyle);
    return *this;
  }
};

}  // namespace wgtest
