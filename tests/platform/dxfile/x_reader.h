// Opening .x files from memory in tests, walking what the reader gives and
// reading members of data objects.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dxfile.h"
#include "rmxfguid.h"
#include "rmxftmpl.h"

namespace xtest {

struct Releaser {
  void operator()(IUnknown* p) const {
    if (p) p->Release();
  }
};
template <class T>
using Ptr = std::unique_ptr<T, Releaser>;

struct NamedId {
  const GUID* id;
  const char* name;
};

// The standard templates with the identifiers GetType must report.
inline const std::vector<NamedId>& StandardTemplates() {
  static const std::vector<NamedId> all = {
      {&TID_DXFILEHeader, "Header"},
      {&TID_D3DRMVector, "Vector"},
      {&TID_D3DRMCoords2d, "Coords2d"},
      {&TID_D3DRMMatrix4x4, "Matrix4x4"},
      {&TID_D3DRMColorRGBA, "ColorRGBA"},
      {&TID_D3DRMColorRGB, "ColorRGB"},
      {&TID_D3DRMIndexedColor, "IndexedColor"},
      {&TID_D3DRMBoolean, "Boolean"},
      {&TID_D3DRMBoolean2d, "Boolean2d"},
      {&TID_D3DRMMaterialWrap, "MaterialWrap"},
      {&TID_D3DRMTextureFilename, "TextureFilename"},
      {&TID_D3DRMMaterial, "Material"},
      {&TID_D3DRMMeshFace, "MeshFace"},
      {&TID_D3DRMMeshFaceWraps, "MeshFaceWraps"},
      {&TID_D3DRMMeshTextureCoords, "MeshTextureCoords"},
      {&TID_D3DRMMeshMaterialList, "MeshMaterialList"},
      {&TID_D3DRMMeshNormals, "MeshNormals"},
      {&TID_D3DRMMeshVertexColors, "MeshVertexColors"},
      {&TID_D3DRMMesh, "Mesh"},
      {&TID_D3DRMFrameTransformMatrix, "FrameTransformMatrix"},
      {&TID_D3DRMFrame, "Frame"},
      {&TID_D3DRMFloatKeys, "FloatKeys"},
      {&TID_D3DRMTimedFloatKeys, "TimedFloatKeys"},
      {&TID_D3DRMAnimationKey, "AnimationKey"},
      {&TID_D3DRMAnimationOptions, "AnimationOptions"},
      {&TID_D3DRMAnimation, "Animation"},
      {&TID_D3DRMAnimationSet, "AnimationSet"},
      {&TID_D3DRMInlineData, "InlineData"},
      {&TID_D3DRMUrl, "Url"},
      {&TID_D3DRMProgressiveMesh, "ProgressiveMesh"},
      {&TID_D3DRMGuid, "Guid"},
      {&TID_D3DRMStringProperty, "StringProperty"},
      {&TID_D3DRMPropertyBag, "PropertyBag"},
      {&TID_D3DRMExternalVisual, "ExternalVisual"},
      {&TID_D3DRMRightHanded, "RightHanded"},
  };
  return all;
}

inline std::string TypeName(IDirectXFileData* data) {
  const GUID* type = nullptr;
  if (FAILED(data->GetType(&type)) || !type) return "?";
  for (const NamedId& t : StandardTemplates())
    if (*t.id == *type) return t.name;
  return "(other)";
}

inline std::string NameOf(IDirectXFileObject* object) {
  DWORD size = 0;
  EXPECT_EQ(object->GetName(nullptr, &size), DXFILE_OK);
  if (size == 0) return "";
  std::string name(size, '\0');
  EXPECT_EQ(object->GetName(name.data(), &size), DXFILE_OK);
  name.resize(size - 1);
  return name;
}

// A file object with the standard templates registered from the block.
class Reader {
 public:
  Reader() {
    IDirectXFile* f = nullptr;
    EXPECT_EQ(DirectXFileCreate(&f), DXFILE_OK);
    file_.reset(f);
    EXPECT_EQ(file_->RegisterTemplates(const_cast<unsigned char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES),
              DXFILE_OK);
  }
  IDirectXFile* file() { return file_.get(); }

  HRESULT Open(const std::string& bytes, Ptr<IDirectXFileEnumObject>* out) {
    DXFILELOADMEMORY memory{const_cast<char*>(bytes.data()), DWORD(bytes.size())};
    IDirectXFileEnumObject* e = nullptr;
    const HRESULT hr = file_->CreateEnumObject(&memory, DXFILELOAD_FROMMEMORY, &e);
    out->reset(e);
    return hr;
  }

  // Every top-level object, and the result that ended the enumeration.
  std::vector<Ptr<IDirectXFileData>> ReadAll(const std::string& bytes, HRESULT* end) {
    std::vector<Ptr<IDirectXFileData>> objects;
    Ptr<IDirectXFileEnumObject> e;
    *end = Open(bytes, &e);
    if (FAILED(*end)) return objects;
    for (;;) {
      IDirectXFileData* d = nullptr;
      *end = e->GetNextDataObject(&d);
      if (FAILED(*end)) break;
      objects.emplace_back(d);
    }
    return objects;
  }

 private:
  Ptr<IDirectXFile> file_;
};

// "Type Name{child, child}" for a tree of objects; references show as
// "{->Name}".
inline std::string Describe(IDirectXFileData* data) {
  std::string out = TypeName(data);
  const std::string name = NameOf(data);
  if (!name.empty()) out += " " + name;
  std::string children;
  for (;;) {
    IDirectXFileObject* raw = nullptr;
    if (data->GetNextObject(&raw) != DXFILE_OK) break;
    Ptr<IDirectXFileObject> child(raw);
    if (!children.empty()) children += ", ";
    IDirectXFileData* d = nullptr;
    IDirectXFileDataReference* r = nullptr;
    if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&d)) == S_OK) {
      Ptr<IDirectXFileData> keep(d);
      children += Describe(d);
    } else if (child->QueryInterface(IID_IDirectXFileDataReference, reinterpret_cast<void**>(&r)) == S_OK) {
      Ptr<IDirectXFileDataReference> keep(r);
      children += "{->" + NameOf(r) + "}";
    }
  }
  if (!children.empty()) out += "{" + children + "}";
  return out;
}

// The bytes of a member (or of the whole object with a null name).
inline std::vector<uint8_t> Bytes(IDirectXFileData* data, const char* member) {
  DWORD size = 0;
  void* p = nullptr;
  EXPECT_EQ(data->GetData(member, &size, &p), DXFILE_OK) << (member ? member : "(all)");
  if (!p) return {};
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + size);
}

template <class T>
std::vector<T> Values(IDirectXFileData* data, const char* member) {
  const std::vector<uint8_t> bytes = Bytes(data, member);
  std::vector<T> values(bytes.size() / sizeof(T));
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// The n-th child data object (0-based), skipping references.
inline Ptr<IDirectXFileData> ChildData(IDirectXFileData* data, int n) {
  for (;;) {
    IDirectXFileObject* raw = nullptr;
    if (data->GetNextObject(&raw) != DXFILE_OK) return nullptr;
    Ptr<IDirectXFileObject> child(raw);
    IDirectXFileData* d = nullptr;
    if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&d)) == S_OK) {
      if (n-- == 0) return Ptr<IDirectXFileData>(d);
      d->Release();
    }
  }
}

}  // namespace xtest
