// The .x reader on small text and binary models: what the model loader reads
// of meshes, frames, animations and references, and the files it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/platform/dxfile/x_reader.h"
#include "tools/xfile/x_binary_writer.h"

using xtest::Ptr;

namespace {

// ---- A lone mesh with a material and a texture ---------------------------------

const char kMeshText[] =
    "xof 0302txt 0032\n"
    "// a quad and a triangle\n"
    "Mesh Box {\n"
    " 4;\n"
    " 0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;-2.5e1;;\n"
    " 2;\n"
    " 3;0,1,2;, 4;0,1,2,3;;\n"
    " MeshMaterialList {\n"
    "  1; 2; 0, 0;;\n"
    "  Material Red {\n"
    "   1.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n"
    "   TextureFilename { \"tank.bmp\"; }\n"
    "  }\n"
    " }\n"
    "}\n";

std::string MeshBinary(int floatBits) {
  xfile::BinaryWriter w(floatBits);
  w.Open("Mesh", "Box");
  w.Integers({4});
  w.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, -25});
  w.Integers({2, 3, 0, 1, 2, 4, 0, 1, 2, 3});
  w.Open("MeshMaterialList");
  w.Integers({1, 2, 0, 0});
  w.Open("Material", "Red");
  w.Floats({1, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0});
  w.Open("TextureFilename");
  w.String("tank.bmp");
  w.Close();
  w.Close();
  w.Close();
  w.Close();
  return w.str();
}

struct Encoding {
  const char* name;
  std::function<std::string()> mesh;
};

TEST(DirectXFileReader, ReadsALoneTopLevelMeshInEveryEncoding) {
  const std::vector<Encoding> encodings = {
      {"text", [] { return std::string(kMeshText); }},
      {"binary 32", [] { return MeshBinary(32); }},
      {"binary 64", [] { return MeshBinary(64); }},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    xtest::Reader reader;
    HRESULT end = S_OK;
    auto objects = reader.ReadAll(e.mesh(), &end);
    EXPECT_EQ(end, DXFILEERR_NOMOREOBJECTS);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(xtest::Describe(objects[0].get()), "Mesh Box{MeshMaterialList{Material Red{TextureFilename}}}");
    // Children come once per view: a second reading walks them again.
    objects = reader.ReadAll(e.mesh(), &end);
    ASSERT_EQ(objects.size(), 1u);
    IDirectXFileData* mesh = objects[0].get();

    EXPECT_EQ(xtest::Values<uint32_t>(mesh, "nVertices"), std::vector<uint32_t>{4});
    EXPECT_EQ(xtest::Values<float>(mesh, "vertices"),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, -25}));
    EXPECT_EQ(xtest::Values<uint32_t>(mesh, "nFaces"), std::vector<uint32_t>{2});
    // Faces of different sizes follow each other without gaps.
    EXPECT_EQ(xtest::Values<uint32_t>(mesh, "faces"), (std::vector<uint32_t>{3, 0, 1, 2, 4, 0, 1, 2, 3}));
    EXPECT_EQ(xtest::Bytes(mesh, nullptr).size(), 4u + 48u + 4u + 36u);
    DWORD size = 0;
    void* p = nullptr;
    EXPECT_EQ(mesh->GetData("noSuchMember", &size, &p), DXFILEERR_NOTFOUND);

    // The texture name as the loader reads it: a pointer to the text.
    Ptr<IDirectXFileData> list = xtest::ChildData(mesh, 0);
    ASSERT_TRUE(list);
    Ptr<IDirectXFileData> material = xtest::ChildData(list.get(), 0);
    ASSERT_TRUE(material);
    EXPECT_EQ(xtest::Values<float>(material.get(), "power"), std::vector<float>{5});
    Ptr<IDirectXFileData> texture = xtest::ChildData(material.get(), 0);
    ASSERT_TRUE(texture);
    const auto names = xtest::Values<const char*>(texture.get(), "filename");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0], "tank.bmp");
  }
}

// ---- Frames: children in file order, names, transforms ---------------------------

const char kFramesText[] =
    "xof 0302txt 0032\n"
    "Frame Root {\n"
    " FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 5.0,6.0,7.0,1.0;; }\n"
    " Frame First { }\n"
    " Mesh { 1; 0;0;0;; 0;; }\n"
    " Frame マスト { Frame { } }\n"
    " Frame Last { }\n"
    "}\n"
    "# after the hierarchy\n"
    "Frame Second { }\n";

std::string FramesBinary() {
  xfile::BinaryWriter w;
  w.Open("Frame", "Root");
  w.Open("FrameTransformMatrix");
  w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
  w.Close();
  w.Open("Frame", "First");
  w.Close();
  w.Open("Mesh");
  w.Integers({1});
  w.Floats({0, 0, 0});
  w.Integers({0});
  w.Close();
  w.Open("Frame", "マスト");
  w.Open("Frame");
  w.Close();
  w.Close();
  w.Open("Frame", "Last");
  w.Close();
  w.Close();
  w.Open("Frame", "Second");
  w.Close();
  return w.str();
}

TEST(DirectXFileReader, KeepsFramesAndTheirChildrenInFileOrder) {
  for (const std::string& bytes : {std::string(kFramesText), FramesBinary()}) {
    xtest::Reader reader;
    HRESULT end = S_OK;
    auto objects = reader.ReadAll(bytes, &end);
    EXPECT_EQ(end, DXFILEERR_NOMOREOBJECTS);
    ASSERT_EQ(objects.size(), 2u);
    // A double-byte name whose second byte is a brace stays one name.
    EXPECT_EQ(xtest::Describe(objects[0].get()),
              "Frame Root{FrameTransformMatrix, Frame First, Mesh, Frame マスト{Frame}, Frame Last}");
    EXPECT_EQ(xtest::Describe(objects[1].get()), "Frame Second");

    objects = reader.ReadAll(bytes, &end);
    ASSERT_EQ(objects.size(), 2u);
    Ptr<IDirectXFileData> matrix = xtest::ChildData(objects[0].get(), 0);
    ASSERT_TRUE(matrix);
    const auto m = xtest::Values<float>(matrix.get(), "frameMatrix");
    ASSERT_EQ(m.size(), 16u);
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[14], 7.0f);

    // Names: a size query first; unnamed objects report 0.
    DWORD size = 0;
    EXPECT_EQ(objects[0]->GetName(nullptr, &size), DXFILE_OK);
    EXPECT_EQ(size, 5u);
    char small[3];
    size = sizeof small;
    EXPECT_EQ(objects[0]->GetName(small, &size), DXFILEERR_BADVALUE);
    EXPECT_EQ(xtest::NameOf(matrix.get()), "");
  }
}

TEST(DirectXFileReader, FindsTopLevelObjectsByNameAndId) {
  const std::string text =
      "xof 0302txt 0032\n"
      "Frame A { }\n"
      "Frame B { <11111111-2222-3333-4444-555555555555> }\n";
  xtest::Reader reader;
  Ptr<IDirectXFileEnumObject> e;
  ASSERT_EQ(reader.Open(text, &e), DXFILE_OK);
  IDirectXFileData* d = nullptr;
  ASSERT_EQ(e->GetDataObjectByName("B", &d), DXFILE_OK);
  Ptr<IDirectXFileData> b(d);
  GUID id{};
  EXPECT_EQ(b->GetId(&id), DXFILE_OK);
  const GUID expected = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
  EXPECT_TRUE(id == expected);
  ASSERT_EQ(e->GetDataObjectById(expected, &d), DXFILE_OK);
  EXPECT_EQ(xtest::NameOf(d), "B");
  d->Release();
  EXPECT_EQ(e->GetDataObjectByName("C", &d), DXFILEERR_NOTFOUND);
}

// ---- Animations: every key type and the references ------------------------------

const char kAnimationText[] =
    "xof 0302txt 0032\n"
    "Frame Body { Frame Turret { } }\n"
    "AnimationSet Run {\n"
    " Animation Keys {\n"
    "  { Turret }\n"
    "  AnimationKey { 0; 2; 0; 4; 1.0,0.0,0.0,0.0;;, 4800; 4; 0.5,0.5,0.5,0.5;;; }\n"
    "  AnimationKey { 1; 1; 0; 3; 1.0,2.0,3.0;;; }\n"
    "  AnimationKey { 2; 1; 10; 3; 4.0,5.0,6.0;;; }\n"
    "  AnimationKey { 3; 1; 0; 3; 0.0,0.0,0.0;;; }\n"
    "  AnimationKey { 4; 1; 0; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1;;; }\n"
    "  AnimationKey { 2; 1; 20; 3; 1.0,1.0,1.0;;; }\n"
    "  AnimationOptions { 1; 0; }\n"
    " }\n"
    " Animation Refs {\n"
    "  { }\n"
    "  { Nowhere }\n"
    "  { Body }\n"
    "  { Turret }\n"
    "  { <11111111-2222-3333-4444-555555555555> }\n"
    " }\n"
    "}\n"
    "Frame Tagged { <11111111-2222-3333-4444-555555555555> }\n";

std::string AnimationBinary() {
  xfile::BinaryWriter w;
  w.Open("Frame", "Body");
  w.Open("Frame", "Turret");
  w.Close();
  w.Close();
  w.Open("AnimationSet", "Run");
  w.Open("Animation", "Keys");
  w.Reference("Turret");
  auto key = [&](uint32_t type, std::vector<std::pair<uint32_t, std::vector<double>>> keys) {
    w.Open("AnimationKey");
    w.Integers({type, uint32_t(keys.size())});
    for (const auto& k : keys) {
      w.Integers({k.first, uint32_t(k.second.size())});
      w.Floats(k.second);
    }
    w.Close();
  };
  key(0, {{0, {1, 0, 0, 0}}, {4800, {0.5, 0.5, 0.5, 0.5}}});
  key(1, {{0, {1, 2, 3}}});
  key(2, {{10, {4, 5, 6}}});
  key(3, {{0, {0, 0, 0}}});
  key(4, {{0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}}});
  key(2, {{20, {1, 1, 1}}});
  w.Open("AnimationOptions");
  w.Integers({1, 0});
  w.Close();
  w.Close();
  w.Open("Animation", "Refs");
  w.Reference("");
  w.Reference("Nowhere");
  w.Reference("Body");
  w.Reference("Turret");
  w.Tok(xfile::kOBrace);
  w.Guid({0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}});
  w.Tok(xfile::kCBrace);
  w.Close();
  w.Close();
  w.Open("Frame", "Tagged");
  w.Guid({0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}});
  w.Close();
  return w.str();
}

struct KeyRow {
  uint32_t type;
  std::vector<uint32_t> times;
  std::vector<std::vector<float>> values;
};

// The key lists as the loader reads them: type, count, then per key its time,
// value count and values. Type 3 and a second list of a kind are delivered
// as they stand, in file order, for the loader to refuse.
TEST(DirectXFileReader, ReadsEveryAnimationKeyTypeInFileOrder) {
  const std::vector<KeyRow> expected = {
      {0, {0, 4800}, {{1, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}}},
      {1, {0}, {{1, 2, 3}}},
      {2, {10}, {{4, 5, 6}}},
      {3, {0}, {{0, 0, 0}}},
      {4, {0}, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}}},
      {2, {20}, {{1, 1, 1}}},
  };
  for (const std::string& bytes : {std::string(kAnimationText), AnimationBinary()}) {
    xtest::Reader reader;
    HRESULT end = S_OK;
    auto objects = reader.ReadAll(bytes, &end);
    EXPECT_EQ(end, DXFILEERR_NOMOREOBJECTS);
    ASSERT_EQ(objects.size(), 3u);
    Ptr<IDirectXFileData> set(objects[1].release());
    Ptr<IDirectXFileData> keys = xtest::ChildData(set.get(), 0);
    ASSERT_TRUE(keys);
    EXPECT_EQ(xtest::Describe(keys.get()),
              "Animation Keys{{->Turret}, AnimationKey, AnimationKey, AnimationKey, AnimationKey, AnimationKey, "
              "AnimationKey, AnimationOptions}");
    objects = reader.ReadAll(bytes, &end);
    ASSERT_EQ(objects.size(), 3u);
    keys = xtest::ChildData(objects[1].get(), 0);
    ASSERT_TRUE(keys);
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      // Each call walks on from the last child it gave.
      Ptr<IDirectXFileData> list = xtest::ChildData(keys.get(), 0);
      ASSERT_TRUE(list);
      EXPECT_EQ(xtest::TypeName(list.get()), "AnimationKey");
      EXPECT_EQ(xtest::Values<uint32_t>(list.get(), "keyType"), std::vector<uint32_t>{expected[i].type});
      EXPECT_EQ(xtest::Values<uint32_t>(list.get(), "nKeys"),
                std::vector<uint32_t>{uint32_t(expected[i].times.size())});
      // keys: {time, nValues, values...} one after the other.
      const std::vector<uint8_t> raw = xtest::Bytes(list.get(), "keys");
      size_t at = 0;
      for (size_t k = 0; k < expected[i].times.size(); ++k) {
        uint32_t time = 0, count = 0;
        ASSERT_LE(at + 8, raw.size());
        std::memcpy(&time, raw.data() + at, 4);
        std::memcpy(&count, raw.data() + at + 4, 4);
        EXPECT_EQ(time, expected[i].times[k]);
        ASSERT_EQ(count, expected[i].values[k].size());
        std::vector<float> values(count);
        std::memcpy(values.data(), raw.data() + at + 8, count * 4);
        EXPECT_EQ(values, expected[i].values[k]);
        at += 8 + count * 4;
      }
      EXPECT_EQ(at, raw.size());
    }
  }
}

struct RefRow {
  const char* name;   // the name the reference carries
  HRESULT resolved;   // what Resolve answers
  const char* target; // "Type Name" of the object it resolves to
};

// The loader takes the target frame from the reference: an empty reference
// and a name no object has resolve to nothing; two frame references in one
// animation both resolve, in file order, for the loader to refuse the second.
TEST(DirectXFileReader, ResolvesReferencesByNameAndId) {
  const std::vector<RefRow> rows = {
      {"", DXFILEERR_BADDATAREFERENCE, ""},
      {"Nowhere", DXFILEERR_NOTFOUND, ""},
      {"Body", DXFILE_OK, "Frame Body"},
      {"Turret", DXFILE_OK, "Frame Turret"},
      {"", DXFILE_OK, "Frame Tagged"},  // by id alone
  };
  for (const std::string& bytes : {std::string(kAnimationText), AnimationBinary()}) {
    xtest::Reader reader;
    HRESULT end = S_OK;
    auto objects = reader.ReadAll(bytes, &end);
    ASSERT_EQ(objects.size(), 3u);
    Ptr<IDirectXFileData> refs = xtest::ChildData(objects[1].get(), 1);
    ASSERT_TRUE(refs);
    EXPECT_EQ(xtest::NameOf(refs.get()), "Refs");
    for (const RefRow& row : rows) {
      SCOPED_TRACE(row.target);
      IDirectXFileObject* raw = nullptr;
      ASSERT_EQ(refs->GetNextObject(&raw), DXFILE_OK);
      Ptr<IDirectXFileObject> child(raw);
      IDirectXFileDataReference* ref = nullptr;
      ASSERT_EQ(child->QueryInterface(IID_IDirectXFileDataReference, reinterpret_cast<void**>(&ref)), S_OK);
      Ptr<IDirectXFileDataReference> keep(ref);
      IDirectXFileData* unused = nullptr;
      EXPECT_EQ(child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&unused)), E_NOINTERFACE);
      EXPECT_EQ(xtest::NameOf(ref), row.name);
      IDirectXFileData* target = nullptr;
      EXPECT_EQ(ref->Resolve(&target), row.resolved);
      if (row.resolved == DXFILE_OK) {
        ASSERT_TRUE(target);
        EXPECT_EQ(xtest::TypeName(target) + " " + xtest::NameOf(target), row.target);
        target->Release();
      } else {
        EXPECT_EQ(target, nullptr);
      }
    }
    IDirectXFileObject* none = nullptr;
    EXPECT_EQ(refs->GetNextObject(&none), DXFILEERR_NOMOREOBJECTS);
  }
}

// ---- Refusals --------------------------------------------------------------------

struct Refusal {
  const char* name;
  std::string bytes;
  HRESULT open;          // CreateEnumObject
  size_t objectsBefore;  // good top-level objects before the fault
  HRESULT next;          // GetNextDataObject after them
};

std::string Text(const std::string& body) { return "xof 0302txt 0032\n" + body; }

std::string BinaryWith(const std::function<void(xfile::BinaryWriter&)>& body) {
  xfile::BinaryWriter w;
  body(w);
  return w.str();
}

TEST(DirectXFileReader, RefusesDamagedFilesAfterTheGoodObjects) {
  const std::string good = "Frame Good { }\n";
  const std::vector<Refusal> rows = {
      {"not an x file", "PK\x03\x04 something else", DXFILEERR_BADFILETYPE, 0, 0},
      {"short header", "xof 03", DXFILEERR_BADFILETYPE, 0, 0},
      {"version", "xof 0201txt 0032", DXFILEERR_BADFILEVERSION, 0, 0},
      {"float size", "xof 0302txt 0016", DXFILEERR_BADFILEFLOATSIZE, 0, 0},
      {"compressed", "xof 0302tzip0032", DXFILEERR_BADFILECOMPRESSIONTYPE, 0, 0},
      {"format", "xof 0302abc 0032", DXFILEERR_BADFILETYPE, 0, 0},
      {"key count too large", Text(good + "AnimationKey { 2; 3; 0; 3; 1.0,2.0,3.0;;, 5; 3; 1.0,2.0,3.0;;; }"),
       DXFILE_OK, 1, DXFILEERR_PARSEERROR},
      {"key count too small", Text(good + "AnimationKey { 2; 1; 0; 3; 1.0,2.0,3.0;;, 5; 3; 1.0,2.0,3.0;;; }"),
       DXFILE_OK, 1, DXFILEERR_PARSEERROR},
      {"value count wrong", Text(good + "AnimationKey { 0; 1; 0; 4; 1.0,0.0,0.0;;; }"), DXFILE_OK, 1,
       DXFILEERR_PARSEERROR},
      {"binary key count wrong",
       BinaryWith([](xfile::BinaryWriter& w) {
         w.Open("Frame", "Good");
         w.Close();
         w.Open("AnimationKey");
         w.Integers({2, 2, 0, 3});
         w.Floats({1, 2, 3});
         w.Close();
       }),
       DXFILE_OK, 1, DXFILEERR_PARSEERROR},
      {"integers for floats in binary",
       BinaryWith([](xfile::BinaryWriter& w) {
         w.Open("Vector");
         w.Integers({1, 2, 3});
         w.Close();
       }),
       DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"fraction for a whole number", Text("Boolean { 1.5; }"), DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"number out of range", Text("Boolean { 99999999999; }"), DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"unknown template", Text(good + "Spaceship { 1; }"), DXFILE_OK, 1, DXFILEERR_NOTEMPLATE},
      {"child of a closed template", Text("Vector { 1.0; 2.0; 3.0; Frame { } }"), DXFILE_OK, 0,
       DXFILEERR_BADOBJECT},
      {"reference in a closed template", Text("Frame F { }\nVector { 1.0; 2.0; 3.0; { F } }"), DXFILE_OK, 1,
       DXFILEERR_BADOBJECT},
      {"child outside the restriction", Text("AnimationSet { Frame { } }"), DXFILE_OK, 0, DXFILEERR_BADOBJECT},
      {"unclosed object", Text(good + "Frame Open { Frame { }"), DXFILE_OK, 1, DXFILEERR_PARSEERROR},
      {"unclosed string", Text("TextureFilename { \"tank.bmp; }"), DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"bad guid", Text("Frame { <1234> }"), DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"stray value at the top", Text(good + "1;"), DXFILE_OK, 1, DXFILEERR_PARSEERROR},
      {"template of an unknown type", Text("template T { <11111111-2222-3333-4444-555555555555> Nothing n; }"),
       DXFILE_OK, 0, DXFILEERR_NOTEMPLATE},
      {"array sized by an unknown member",
       Text("template T { <11111111-2222-3333-4444-555555555555> array DWORD d[n]; }"), DXFILE_OK, 0,
       DXFILEERR_BADARRAYSIZE},
      {"array sized by a float member",
       Text("template T { <11111111-2222-3333-4444-555555555555> FLOAT n; array DWORD d[n]; }"), DXFILE_OK, 0,
       DXFILEERR_BADARRAYSIZE},
      {"unknown binary token",
       BinaryWith([](xfile::BinaryWriter& w) {
         w.Open("Frame", "Good");
         w.Close();
         w.U16(99);
       }),
       DXFILE_OK, 1, DXFILEERR_PARSEERROR},
      {"list longer than the file",
       BinaryWith([](xfile::BinaryWriter& w) {
         w.Open("Vector");
         w.Tok(xfile::kFloatList);
         w.U32(0x40000000);
         w.U32(0);
       }),
       DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"name longer than the file",
       BinaryWith([](xfile::BinaryWriter& w) {
         w.Tok(xfile::kName);
         w.U32(0xFFFFFFFF);
       }),
       DXFILE_OK, 0, DXFILEERR_PARSEERROR},
      {"huge array of an empty template",
       Text("template E { <11111111-2222-3333-4444-555555555555> array DWORD none[0]; }\n"
            "template T { <11111111-2222-3333-4444-555555555556> DWORD n; array E e[n]; }\n"
            "T { 4000000000; }\n" + good + "Frame { 1; }"),
       DXFILE_OK, 2, DXFILEERR_PARSEERROR},
  };
  for (const Refusal& row : rows) {
    SCOPED_TRACE(row.name);
    xtest::Reader reader;
    Ptr<IDirectXFileEnumObject> e;
    ASSERT_EQ(reader.Open(row.bytes, &e), row.open);
    if (FAILED(row.open)) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    for (size_t i = 0; i < row.objectsBefore; ++i) {
      IDirectXFileData* d = nullptr;
      ASSERT_EQ(e->GetNextDataObject(&d), DXFILE_OK);
      d->Release();
    }
    IDirectXFileData* d = nullptr;
    EXPECT_EQ(e->GetNextDataObject(&d), row.next);
    EXPECT_EQ(d, nullptr);
    // The fault stays: asking again does not skip past it.
    EXPECT_EQ(e->GetNextDataObject(&d), row.next);
  }
}

// ---- Templates -------------------------------------------------------------------

TEST(DirectXFileReader, TemplatesOfAFileServeThatFileOnly) {
  xtest::Reader reader;
  const std::string own =
      "xof 0302txt 0032\n"
      "template Tread { <11111111-2222-3333-4444-555555555555> DWORD n; array Vector links[n]; STRING name; }\n"
      "Tread Left { 2; 1.0;2.0;3.0;, 4.0;5.0;6.0;; \"left\"; }\n";
  HRESULT end = S_OK;
  auto objects = reader.ReadAll(own, &end);
  EXPECT_EQ(end, DXFILEERR_NOMOREOBJECTS);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(xtest::Values<float>(objects[0].get(), "links"), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  const GUID* type = nullptr;
  ASSERT_EQ(objects[0]->GetType(&type), DXFILE_OK);
  EXPECT_EQ(type->Data1, 0x11111111u);

  objects = reader.ReadAll("xof 0302txt 0032\nTread Right { 0;; \"right\"; }\n", &end);
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(end, DXFILEERR_NOTEMPLATE);
}

TEST(DirectXFileReader, RegistersTemplateBlocksWholeOrNotAtAll) {
  IDirectXFile* raw = nullptr;
  ASSERT_EQ(DirectXFileCreate(&raw), DXFILE_OK);
  Ptr<IDirectXFile> file(raw);
  const std::string frameFile = "xof 0302txt 0032\nFrame F { }\n";
  DXFILELOADMEMORY memory{const_cast<char*>(frameFile.data()), DWORD(frameFile.size())};
  IDirectXFileEnumObject* e = nullptr;
  // Nothing registered: the frame's template is unknown.
  ASSERT_EQ(file->CreateEnumObject(&memory, DXFILELOAD_FROMMEMORY, &e), DXFILE_OK);
  IDirectXFileData* d = nullptr;
  EXPECT_EQ(e->GetNextDataObject(&d), DXFILEERR_NOTEMPLATE);
  e->Release();

  // A block with a data object, or one damaged half-way, registers nothing.
  const std::string withData = "xof 0302txt 0032\ntemplate Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }\nFrame F { }\n";
  EXPECT_EQ(file->RegisterTemplates(const_cast<char*>(withData.data()), DWORD(withData.size())),
            DXFILEERR_PARSEERROR);
  const std::string cut(reinterpret_cast<const char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES - 5);
  EXPECT_NE(file->RegisterTemplates(const_cast<char*>(cut.data()), DWORD(cut.size())), DXFILE_OK);
  EXPECT_EQ(file->RegisterTemplates(nullptr, 10), DXFILEERR_BADVALUE);
  ASSERT_EQ(file->CreateEnumObject(&memory, DXFILELOAD_FROMMEMORY, &e), DXFILE_OK);
  EXPECT_EQ(e->GetNextDataObject(&d), DXFILEERR_NOTEMPLATE);
  e->Release();

  // The standard block: every template with its identifier.
  ASSERT_EQ(file->RegisterTemplates(const_cast<unsigned char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES), DXFILE_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(D3DRM_XTEMPLATES), 16), "xof 0302bin 0064");
  ASSERT_EQ(file->CreateEnumObject(&memory, DXFILELOAD_FROMMEMORY, &e), DXFILE_OK);
  ASSERT_EQ(e->GetNextDataObject(&d), DXFILE_OK);
  const GUID* type = nullptr;
  d->GetType(&type);
  EXPECT_TRUE(*type == TID_D3DRMFrame);
  d->Release();
  e->Release();
}

TEST(DirectXFileReader, ReadsFilesByPathAndReportsMissingOnes) {
  wgtest::TempDir dir;
  dir.Write("model.x", MeshBinary(32));
  xtest::Reader reader;
  const std::string path = dir / "model.x";
  IDirectXFileEnumObject* e = nullptr;
  ASSERT_EQ(reader.file()->CreateEnumObject(const_cast<char*>(path.c_str()), DXFILELOAD_FROMFILE, &e), DXFILE_OK);
  IDirectXFileData* d = nullptr;
  ASSERT_EQ(e->GetNextDataObject(&d), DXFILE_OK);
  EXPECT_EQ(xtest::TypeName(d), "Mesh");
  d->Release();
  e->Release();

  const std::string missing = dir / "none.x";
  EXPECT_EQ(reader.file()->CreateEnumObject(const_cast<char*>(missing.c_str()), DXFILELOAD_FROMFILE, &e),
            DXFILEERR_FILENOTFOUND);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(reader.file()->CreateEnumObject(nullptr, DXFILELOAD_FROMMEMORY, &e), DXFILEERR_BADVALUE);
  DXFILELOADMEMORY memory{nullptr, 0};
  EXPECT_EQ(reader.file()->CreateEnumObject(&memory, DXFILELOAD_FROMURL, &e), DXFILEERR_BADVALUE);
}

// No fixed limits: thousands of children, long names, long arrays.
TEST(DirectXFileReader, ReadsLargeObjectsWithoutLimits) {
  xfile::BinaryWriter w;
  const std::string longName(20000, 'n');
  w.Open("Frame", longName);
  for (int i = 0; i < 3000; ++i) {
    w.Open("Frame", "child" + std::to_string(i));
    w.Close();
  }
  w.Open("Mesh");
  const uint32_t vertices = 50000;
  w.Integers({vertices});
  w.Floats(std::vector<double>(vertices * 3, 0.5));
  w.Integers({0});
  w.Close();
  w.Reference("child2999");
  w.Close();
  xtest::Reader reader;
  HRESULT end = S_OK;
  auto objects = reader.ReadAll(w.str(), &end);
  EXPECT_EQ(end, DXFILEERR_NOMOREOBJECTS);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(xtest::NameOf(objects[0].get()), longName);
  int children = 0;
  Ptr<IDirectXFileData> last;
  for (;;) {
    IDirectXFileObject* raw = nullptr;
    if (objects[0]->GetNextObject(&raw) != DXFILE_OK) break;
    Ptr<IDirectXFileObject> child(raw);
    ++children;
    IDirectXFileData* d = nullptr;
    if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&d)) == S_OK) last.reset(d);
  }
  EXPECT_EQ(children, 3002);
  ASSERT_TRUE(last);
  EXPECT_EQ(xtest::TypeName(last.get()), "Mesh");
  EXPECT_EQ(xtest::Values<float>(last.get(), "vertices").size(), size_t(vertices) * 3);
}

// A data object's views keep the file's objects alive after the file object,
// the enumerator and the parent are gone.
TEST(DirectXFileReader, ViewsOutliveTheObjectsThatMadeThem) {
  Ptr<IDirectXFileData> texture;
  {
    xtest::Reader reader;
    HRESULT end = S_OK;
    auto objects = reader.ReadAll(kMeshText, &end);
    ASSERT_EQ(objects.size(), 1u);
    Ptr<IDirectXFileData> list = xtest::ChildData(objects[0].get(), 0);
    Ptr<IDirectXFileData> material = xtest::ChildData(list.get(), 0);
    texture = xtest::ChildData(material.get(), 0);
  }
  ASSERT_TRUE(texture);
  const auto names = xtest::Values<const char*>(texture.get(), "filename");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_STREQ(names[0], "tank.bmp");
}

}  // namespace
