// Reading .x text in the D3DX tests: the standard templates, the skin
// templates our models declare, and the first Mesh object of a file with
// the frames around it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3dx8.h"
#include "tests/platform/dxfile/x_reader.h"

namespace d3dtest {

// The skin templates as our model files declare them.
inline const char kSkinTemplates[] =
    "template XSkinMeshHeader {\n <3CF169CE-FF7C-44ab-93C0-F78F62D172E2>\n WORD nMaxSkinWeightsPerVertex;\n"
    " WORD nMaxSkinWeightsPerFace;\n WORD nBones;\n}\n"
    "template SkinWeights {\n <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n STRING transformNodeName;\n"
    " DWORD nWeights;\n array DWORD vertexIndices[nWeights];\n array FLOAT weights[nWeights];\n"
    " Matrix4x4 matrixOffset;\n}\n";

// A frame of a file: its name, its parent's index and its rest transform.
struct FileFrame {
  std::string name;
  int parent = -1;
  D3DXMATRIX rest;
};

// The top-level objects of a file and, found depth first, its first Mesh and
// its frames.
class XMeshFile {
 public:
  explicit XMeshFile(const std::string& bytes) : bytes_(bytes) {
    objects_ = reader_.ReadAll(bytes_, &end_);
    for (auto& o : objects_) Walk(o.get(), -1);
  }
  // What ended the reading (DXFILEERR_NOMOREOBJECTS for a whole file).
  HRESULT end() const { return end_; }
  IDirectXFileData* mesh() const { return mesh_.get(); }
  const std::vector<FileFrame>& frames() const { return frames_; }
  IDirectXFileData* top(size_t i) const { return i < objects_.size() ? objects_[i].get() : nullptr; }

 private:
  void Walk(IDirectXFileData* d, int parent) {
    const GUID* type = nullptr;
    d->GetType(&type);
    if (*type == TID_D3DRMMesh) {
      if (!mesh_) {
        d->AddRef();
        mesh_.reset(d);
      }
      return;
    }
    if (*type != TID_D3DRMFrame) return;
    const int index = int(frames_.size());
    frames_.push_back({xtest::NameOf(d), parent, {}});
    D3DXMatrixIdentity(&frames_.back().rest);
    for (;;) {
      xtest::Ptr<IDirectXFileData> child = xtest::ChildData(d, 0);
      if (!child) break;
      const GUID* t = nullptr;
      child->GetType(&t);
      if (*t == TID_D3DRMFrameTransformMatrix) {
        const std::vector<float> m = xtest::Values<float>(child.get(), "frameMatrix");
        if (m.size() == 16) frames_[size_t(index)].rest = D3DXMATRIX(m.data());
      } else {
        Walk(child.get(), index);
      }
    }
  }

  std::string bytes_;
  xtest::Reader reader_;
  HRESULT end_ = DXFILE_OK;
  std::vector<xtest::Ptr<IDirectXFileData>> objects_;
  xtest::Ptr<IDirectXFileData> mesh_;
  std::vector<FileFrame> frames_;
};

// Every frame's combined matrix (its transform times its parents'), with
// some frames' transforms replaced.
inline std::vector<D3DXMATRIX> Combined(const std::vector<FileFrame>& frames, const std::vector<D3DXMATRIX>& local) {
  std::vector<D3DXMATRIX> out(frames.size());
  for (size_t i = 0; i < frames.size(); ++i)
    out[i] = frames[i].parent < 0 ? local[i] : local[i] * out[size_t(frames[i].parent)];
  return out;
}

}  // namespace d3dtest
