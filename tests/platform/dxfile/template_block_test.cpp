// The binary template block our tool writes says the same as the text
// declaration it is written from, with the identifiers GetType reports.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/dxfile/file_model.h"
#include "tests/platform/dxfile/x_reader.h"

namespace {

using plat::dxfile::FileModel;
using plat::dxfile::Template;

std::string Describe(const Template& t) {
  std::ostringstream out;
  out << t.name << " " << std::hex << t.id.Data1 << "-" << t.id.Data2 << "-" << t.id.Data3 << "-";
  for (uint8_t b : t.id.Data4) out << int(b) << ".";
  out << std::dec << " {";
  for (const auto& m : t.members) {
    out << (m.type ? m.type->name : "prim" + std::to_string(int(m.prim))) << " " << m.name;
    for (const auto& d : m.dims) out << "[" << (d.byMember ? t.members[d.member].name : std::to_string(d.fixed)) << "]";
    out << "; ";
  }
  out << "children " << int(t.children);
  for (const auto& a : t.allowed) out << " " << a.name;
  out << "}";
  return out.str();
}

TEST(DirectXFileTemplates, TheBinaryBlockMatchesItsTextDeclaration) {
  std::ifstream file(std::string(WG_SOURCE_DIR) + "/platform/dxfile/standard_templates.x", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  FileModel fromText, fromBlock;
  ASSERT_EQ(plat::dxfile::ReadXFile(text.str(), true, &fromText), DXFILE_OK);
  ASSERT_EQ(fromText.error, DXFILE_OK);
  ASSERT_EQ(plat::dxfile::ReadXFile(
                std::string_view(reinterpret_cast<const char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES), true,
                &fromBlock),
            DXFILE_OK);
  ASSERT_EQ(fromBlock.error, DXFILE_OK);

  ASSERT_EQ(fromBlock.templates.size(), xtest::StandardTemplates().size());
  ASSERT_EQ(fromText.templates.size(), fromBlock.templates.size());
  for (const auto& [name, t] : fromBlock.templates.all()) {
    auto same = fromText.templates.Find(name);
    ASSERT_TRUE(same) << name;
    EXPECT_EQ(Describe(*t), Describe(*same));
  }
  for (const xtest::NamedId& n : xtest::StandardTemplates()) {
    auto t = fromBlock.templates.Find(n.name);
    ASSERT_TRUE(t) << n.name;
    EXPECT_TRUE(t->id == *n.id) << n.name;
  }
  // Spot checks of what the model loader relies on.
  const auto key = fromBlock.templates.Find("AnimationKey");
  EXPECT_EQ(Describe(*key).substr(Describe(*key).find('{')),
            "{prim1 keyType; prim1 nKeys; TimedFloatKeys keys[nKeys]; children 0}");
  EXPECT_EQ(fromBlock.templates.Find("AnimationSet")->children, plat::dxfile::Children::Listed);
  EXPECT_EQ(fromBlock.templates.Find("Frame")->children, plat::dxfile::Children::Any);
}

}  // namespace
