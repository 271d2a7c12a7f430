// The weapon book's models as the build writes them into the program folder:
// each read back through the layer's .x reader and checked as the viewer's
// skinned-mesh loader will use it (indices in range, weights summing to one,
// bones naming frames, offsets undoing the bones' rest places, keys in time
// order), its animation played by the viewer's key rules, and a preview
// sheet of every model in two poses drawn for a person to look at.
#include "tools/lib/weapon_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "d3dx8math.h"
#include "platform/dxfile/x_reader.h"
#include "tools/lib/picture_canvas.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/source_csv.h"

namespace fs = std::filesystem;

namespace {

// ReadMesh compares child types with these two ids to find the skin header and the weights of each
// bone.
constexpr GUID kSkinHeaderId = {0x3CF169CE, 0xFF7C, 0x44ab, {0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2}};
constexpr GUID kSkinWeightsId = {0x6F0D123B, 0xBAD2, 0x4167, {0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB}};

const GUID* TypeOf(IDirectXFileData* d) {
  const GUID* type = nullptr;
  EXPECT_EQ(d->GetType(&type), DXFILE_OK);
  return type;
}

// Gives 0 when fewer than four bytes are left, so a cut-off list yields zeros instead of a read
// past its end. The memcpy also allows offsets that are not aligned.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}
float F32(const std::vector<uint8_t>& b, size_t at) {
  float v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The member's bytes hold a pointer to the text, not the text itself. A member of another size, or
// a null pointer, gives an empty string.
std::string StringMember(IDirectXFileData* d, const char* member) {
  const std::vector<uint8_t> bytes = xtest::Bytes(d, member);
  const char* text = nullptr;
  if (bytes.size() == sizeof text) std::memcpy(&text, bytes.data(), sizeof text);
  return text ? text : "";
}

// A node of the skeleton. The parent is an index into Model::frames, -1 for a root, and is lower
// than the frame's own index; rest is relative to the parent.
struct Frame {
  std::string name;
  int parent = -1;
  D3DXMATRIX rest;
};

// One bone's hold on the mesh: weights[i] belongs to vertices[i]. The offset takes a mesh position
// into the bone's own space.
struct Skin {
  std::string bone;
  std::vector<uint32_t> vertices;
  std::vector<float> weights;
  D3DXMATRIX offset;
};

// A rotation key holds four values with w first, a scale or position key three, and a matrix key
// sixteen.
struct Key {
  uint32_t time = 0;
  std::vector<float> values;
};

// All key lists that drive one frame, found by the target's name. The key types are those Animate
// reads: 0 rotation, 1 scale, 2 position, 4 whole matrix. The reference count lets a test insist
// on exactly one target.
struct Animation {
  std::string target;
  int references = 0;
  std::map<uint32_t, std::vector<Key>> keys;  // by key type
};

// The file flattened into tables that refer to each other by index or by name. The mesh fields are
// meant for a single mesh: a second one would add to the positions but replace the faces, which is
// why meshes are counted.
struct Model {
  std::vector<Frame> frames;
  std::vector<D3DXVECTOR3> positions;
  std::vector<std::array<uint32_t, 3>> faces;
  bool trianglesOnly = true;
  std::vector<D3DXVECTOR3> normals;
  std::vector<std::array<uint32_t, 3>> normalFaces;
  std::vector<std::array<float, 2>> uvs;
  uint32_t materialCount = 0;
  std::vector<uint32_t> faceMaterials;
  std::vector<std::string> textures;  // one per material, empty for none
  int skinHeaders = 0;
  uint32_t headerBones = 0, headerPerVertex = 0;
  std::vector<Skin> skins;
  std::vector<Animation> animations;
  int meshes = 0;
};

// Walks a list in which each face is its corner count followed by that many indices: 3, 0, 1, 2
// takes 16 bytes. A larger polygon keeps its first three corners and a smaller one is dropped;
// both clear the flag, which is never set back, so one flag can serve faces and normals.
std::vector<std::array<uint32_t, 3>> ReadFaces(IDirectXFileData* d, const char* member, bool* trianglesOnly) {
  const std::vector<uint8_t> b = xtest::Bytes(d, member);
  std::vector<std::array<uint32_t, 3>> faces;
  for (size_t at = 0; at + 4 <= b.size();) {
    const uint32_t n = U32(b, at);
    if (n != 3) *trianglesOnly = false;
    if (n >= 3) faces.push_back({U32(b, at + 4), U32(b, at + 8), U32(b, at + 12)});
    at += 4 + 4 * size_t(n);
  }
  return faces;
}

void ReadMaterial(IDirectXFileData* material, Model* m) {
  std::string texture;
  for (;;) {
    xtest::Ptr<IDirectXFileData> child = xtest::ChildData(material, 0);
    if (!child) break;
    if (*TypeOf(child.get()) == TID_D3DRMTextureFilename) texture = StringMember(child.get(), "filename");
  }
  // Pushed even when no texture was found, so that textures stays in step with the material
  // numbers.
  m->textures.push_back(texture);
}

void ReadMesh(IDirectXFileData* mesh, Model* m) {
  ++m->meshes;
  for (const D3DXVECTOR3& v : xtest::Values<D3DXVECTOR3>(mesh, "vertices")) m->positions.push_back(v);
  m->faces = ReadFaces(mesh, "faces", &m->trianglesOnly);
  for (;;) {
    // Each call hands over the next child, and an empty result ends the loop. The child is held
    // for the whole pass because c only borrows it.
    xtest::Ptr<IDirectXFileData> child = xtest::ChildData(mesh, 0);
    if (!child) break;
    IDirectXFileData* c = child.get();
    const GUID& type = *TypeOf(c);
    if (type == TID_D3DRMMeshNormals) {
      m->normals = xtest::Values<D3DXVECTOR3>(c, "normals");
      m->normalFaces = ReadFaces(c, "faceNormals", &m->trianglesOnly);
    } else if (type == TID_D3DRMMeshTextureCoords) {
      for (const auto& uv : xtest::Values<std::array<float, 2>>(c, "textureCoords")) m->uvs.push_back(uv);
    } else if (type == TID_D3DRMMeshMaterialList) {
      // at(0) throws on an empty member, so a broken file fails the test instead of giving a stray
      // count.
      m->materialCount = xtest::Values<uint32_t>(c, "nMaterials").at(0);
      m->faceMaterials = xtest::Values<uint32_t>(c, "faceIndexes");
      for (;;) {
        xtest::Ptr<IDirectXFileData> material = xtest::ChildData(c, 0);
        if (!material) break;
        if (*TypeOf(material.get()) == TID_D3DRMMaterial) ReadMaterial(material.get(), m);
      }
    } else if (type == kSkinHeaderId) {
      ++m->skinHeaders;
      // Both header counts are 16-bit members and must be read at that width.
      m->headerPerVertex = xtest::Values<uint16_t>(c, "nMaxSkinWeightsPerVertex").at(0);
      m->headerBones = xtest::Values<uint16_t>(c, "nBones").at(0);
    } else if (type == kSkinWeightsId) {
      Skin s;
      s.bone = StringMember(c, "transformNodeName");
      s.vertices = xtest::Values<uint32_t>(c, "vertexIndices");
      s.weights = xtest::Values<float>(c, "weights");
      const std::vector<float> offset = xtest::Values<float>(c, "matrixOffset");
      if (offset.size() == 16) std::memcpy(&s.offset, offset.data(), sizeof s.offset);
      m->skins.push_back(s);
    }
  }
}

void ReadFrame(IDirectXFileData* frame, int parent, Model* m) {
  Frame f;
  f.name = xtest::NameOf(frame);
  f.parent = parent;
  D3DXMatrixIdentity(&f.rest);
  const int index = int(m->frames.size());
  // Stored before the children are read, so a parent comes before its children in the list. Pose
  // depends on that order to combine matrices in one pass.
  m->frames.push_back(f);
  for (;;) {
    xtest::Ptr<IDirectXFileData> child = xtest::ChildData(frame, 0);
    if (!child) break;
    const GUID& type = *TypeOf(child.get());
    if (type == TID_D3DRMFrameTransformMatrix) {
      const std::vector<float> v = xtest::Values<float>(child.get(), "frameMatrix");
      // Reached by index, since reading a child frame may grow the vector and move its elements; a
      // reference taken earlier would dangle. A frame without a matrix keeps the identity.
      if (v.size() == 16) std::memcpy(&m->frames[size_t(index)].rest, v.data(), 64);
    } else if (type == TID_D3DRMFrame) {
      ReadFrame(child.get(), index, m);
    } else if (type == TID_D3DRMMesh) {
      ReadMesh(child.get(), m);
    }
  }
}

// Children come either as a reference, whose name is the frame to move, or as data holding keys.
// GetNextObject is used here because it returns both kinds, and QueryInterface then tells them
// apart.
void ReadAnimation(IDirectXFileData* animation, Model* m) {
  Animation a;
  for (;;) {
    IDirectXFileObject* raw = nullptr;
    if (animation->GetNextObject(&raw) != DXFILE_OK) break;
    xtest::Ptr<IDirectXFileObject> child(raw);
    IDirectXFileData* d = nullptr;
    IDirectXFileDataReference* r = nullptr;
    if (child->QueryInterface(IID_IDirectXFileDataReference, reinterpret_cast<void**>(&r)) == S_OK) {
      xtest::Ptr<IDirectXFileDataReference> keep(r);
      a.target = xtest::NameOf(r);
      ++a.references;
    } else if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&d)) == S_OK) {
      // Takes over the reference QueryInterface added, so it is released on the early continue as
      // well.
      xtest::Ptr<IDirectXFileData> keep(d);
      if (*TypeOf(d) != TID_D3DRMAnimationKey) continue;
      const uint32_t type = xtest::Values<uint32_t>(d, "keyType").at(0);
      const std::vector<uint8_t> b = xtest::Bytes(d, "keys");
      std::vector<Key> keys;
      // Each record is a time, a value count and the values, so a rotation key takes 8 + 4 * 4 =
      // 24 bytes.
      for (size_t at = 0; at + 8 <= b.size();) {
        Key k;
        k.time = U32(b, at);
        const uint32_t n = U32(b, at + 4);
        for (uint32_t i = 0; i < n; ++i) k.values.push_back(F32(b, at + 8 + 4 * size_t(i)));
        at += 8 + 4 * size_t(n);
        keys.push_back(k);
      }
      // The number of records walked must match the number the file states, which shows up a list
      // that is cut short or has a wrong value count.
      EXPECT_EQ(keys.size(), xtest::Values<uint32_t>(d, "nKeys").at(0));
      EXPECT_FALSE(a.keys.count(type)) << "a second key list of type " << type;
      a.keys[type] = keys;
    }
  }
  m->animations.push_back(a);
}

// Reads a model as the viewer does: the standard templates registered from
// the block, the file by name, its top-level objects in order.
Model LoadModel(const fs::path& path, HRESULT* end) {
  Model m;
  // Declared before the enumerator's holder, so it is destroyed after it.
  xtest::Reader reader;
  IDirectXFileEnumObject* e = nullptr;
  const std::string name = path.string();
  *end = reader.file()->CreateEnumObject(const_cast<char*>(name.c_str()), DXFILELOAD_FROMFILE, &e);
  // A file that cannot be opened gives an empty model, with the reason left in end.
  if (FAILED(*end)) return m;
  xtest::Ptr<IDirectXFileEnumObject> keep(e);
  for (;;) {
    IDirectXFileData* raw = nullptr;
    *end = e->GetNextDataObject(&raw);
    // The loop has no other exit, so end always carries the code that stopped it. Running out of
    // objects and a read error both finish here, and the caller has to tell them apart.
    if (FAILED(*end)) break;
    xtest::Ptr<IDirectXFileData> d(raw);
    const GUID& type = *TypeOf(d.get());
    if (type == TID_D3DRMFrame) {
      ReadFrame(d.get(), -1, &m);
    } else if (type == TID_D3DRMAnimationSet) {
      for (;;) {
        xtest::Ptr<IDirectXFileData> animation = xtest::ChildData(d.get(), 0);
        if (!animation) break;
        ReadAnimation(animation.get(), &m);
      }
    }
  }
  return m;
}

// Finds the first frame with exactly this name, or -1. Bones and animations name their frames, so
// this is the link between the tables.
int FrameIndex(const Model& m, const std::string& name) {
  for (size_t i = 0; i < m.frames.size(); ++i)
    if (m.frames[i].name == name) return int(i);
  return -1;
}

// ---- The viewer's key rules ---------------------------------------------

// The frame's transform at model time T (ticks) from its animation, as the
// viewer sets it: matrix keys by the nearer key, otherwise scale, rotation
// (Squad at ten times the fraction, w negated) and position.
D3DXMATRIX Animate(const Animation& a, const D3DXMATRIX& rest, float T) {
  // Wraps T at the last key's time and finds the keys on either side, with the fraction between
  // them. With keys at 0, 1 and 101 and T = 152, u is 51, the keys are 1 and 2 and f is 0.5.
  auto bracket = [&](const std::vector<Key>& keys, int* k1, int* k2, float* f) {
    const float u = std::fmod(T, float(keys.back().time));
    int second = -1;
    for (size_t i = 0; i < keys.size(); ++i)
      if (float(keys[i].time) > u) {
        second = int(i);
        break;
      }
    if (second < 0) {
      *k1 = *k2 = 0;
    } else {
      *k2 = second;
      *k1 = second > 0 ? second - 1 : second;
    }
    // When both indices name the same key the times are equal, and the fraction stays 0 instead of
    // dividing by zero.
    const float t1 = float(keys[size_t(*k1)].time), t2 = float(keys[size_t(*k2)].time);
    *f = t2 != t1 ? (u - t1) / (t2 - t1) : 0;
  };
  int k1, k2;
  float f;
  if (a.keys.count(4)) {
    const auto& keys = a.keys.at(4);
    bracket(keys, &k1, &k2, &f);
    D3DXMATRIX out;
    // No blending: up to and including the halfway point the earlier key holds, then the later
    // one. The matrix replaces the whole transform, so other key lists and the rest place play no
    // part.
    std::memcpy(&out, keys[size_t(f > 0.5f ? k2 : k1)].values.data(), 64);
    return out;
  }
  // D3DX multiplies row vectors from the left, so the first factor applies first: scale, then
  // rotation, then position. Another order would scale or turn the position too.
  D3DXMATRIX m, step;
  D3DXMatrixIdentity(&m);
  if (a.keys.count(1)) {
    const auto& keys = a.keys.at(1);
    bracket(keys, &k1, &k2, &f);
    const auto& p = keys[size_t(k1)].values;
    const auto& q = keys[size_t(k2)].values;
    D3DXMatrixScaling(&step, p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f, p[2] + (q[2] - p[2]) * f);
    m *= step;
  }
  if (a.keys.count(0)) {
    const auto& keys = a.keys.at(0);
    bracket(keys, &k1, &k2, &f);
    // Squad needs the neighbours outside the segment as well, so the index wraps round: with five
    // keys, -1 becomes 4 and 5 becomes 0. Keys store w first, while the constructor takes it last.
    auto quat = [&](int i) {
      const auto& v = keys[size_t((i + int(keys.size())) % int(keys.size()))].values;
      return D3DXQUATERNION(v[1], v[2], v[3], v[0]);
    };
    const D3DXQUATERNION q0 = quat(k1 - 1), q1 = quat(k1), q2 = quat(k2), q3 = quat(k2 + 1);
    D3DXQUATERNION qa, qb, qc, q;
    D3DXQuaternionSquadSetup(&qa, &qb, &qc, &q0, &q1, &q2, &q3);
    // The fraction is used tenfold, so it leaves the usual 0 to 1 range: at f = 0.25 Squad gets
    // 2.5 and carries the turn on past the second key.
    D3DXQuaternionSquad(&q, &q1, &qa, &qb, &qc, 10 * f);
    // Negating w alone gives the opposite rotation, because a quaternion and its full negative
    // mean the same turn.
    q.w = -q.w;
    D3DXMatrixRotationQuaternion(&step, &q);
    m *= step;
  }
  if (a.keys.count(2)) {
    const auto& keys = a.keys.at(2);
    bracket(keys, &k1, &k2, &f);
    const auto& p = keys[size_t(k1)].values;
    const auto& q = keys[size_t(k2)].values;
    D3DXMatrixTranslation(&step, p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f, p[2] + (q[2] - p[2]) * f);
  } else {
    // Without position keys the frame stays at its rest place. Only the translation is taken from
    // rest, not its rotation or scale.
    D3DXMatrixTranslation(&step, rest._41, rest._42, rest._43);
  }
  m *= step;
  return m;
}

// Every frame's combined matrix at time T.
std::vector<D3DXMATRIX> Pose(const Model& m, float T) {
  // Frames without an animation keep their rest matrix; an animated one has it replaced, not
  // multiplied.
  std::vector<D3DXMATRIX> local(m.frames.size()), combined(m.frames.size());
  for (size_t i = 0; i < m.frames.size(); ++i) local[i] = m.frames[i].rest;
  for (const Animation& a : m.animations) {
    const int f = FrameIndex(m, a.target);
    if (f >= 0) local[size_t(f)] = Animate(a, m.frames[size_t(f)].rest, T);
  }
  // One forward pass is enough because ReadFrame stores parents first, so the parent's combined
  // matrix is ready. The local transform applies before the parent's.
  for (size_t i = 0; i < m.frames.size(); ++i)
    combined[i] = m.frames[i].parent < 0 ? local[i] : local[i] * combined[size_t(m.frames[i].parent)];
  return combined;
}

// The skinned vertex positions at time T.
std::vector<D3DXVECTOR3> Skinned(const Model& m, float T) {
  const std::vector<D3DXMATRIX> pose = Pose(m, T);
  std::vector<D3DXVECTOR3> out(m.positions.size(), D3DXVECTOR3(0, 0, 0));
  for (const Skin& s : m.skins) {
    const int f = FrameIndex(m, s.bone);
    if (f < 0) continue;
    // First from mesh space into the bone's space, then out to where the posed bone stands. At
    // rest the two cancel and the vertex stays put.
    const D3DXMATRIX bone = s.offset * pose[size_t(f)];
    for (size_t i = 0; i < s.vertices.size() && i < s.weights.size(); ++i) {
      if (s.vertices[i] >= out.size()) continue;
      D3DXVECTOR3 p;
      D3DXVec3TransformCoord(&p, &m.positions[s.vertices[i]], &bone);
      // Adds up the weighted results of the bones, so weights of 0.25 and 0.75 blend two
      // positions. This is a true average only if they sum to one, which the skin test checks; a
      // vertex without weights would stay at the origin.
      out[s.vertices[i]] += p * s.weights[i];
    }
  }
  return out;
}

// The largest difference of a single element, not a sum, so a caller's tolerance holds for each
// element.
float Distance(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  float d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::max(d, std::fabs(a.m[r][c] - b.m[r][c]));
  return d;
}

// ---- The models of the program folder ------------------------------------

struct BookEntry {
  int model = 0;
  int weapon = 0;
};

// Reads the model number from the first column and the weapon number from the second. A row too
// short for both throws from at().
std::vector<BookEntry> Book() {
  std::vector<BookEntry> book;
  for (const SourceRow& row : ReadSourceCsv(std::string(WG_SOURCE_DIR) + "/data/weaponbook.csv").rows)
    book.push_back({std::atoi(row.fields.at(0).c_str()), std::atoi(row.fields.at(1).c_str())});
  return book;
}

fs::path ModelPath(int number) {
  char name[16];
  // Padded to three digits, so model 7 is 007.x.
  std::snprintf(name, sizeof name, "%03d.x", number);
  return fs::path(ModelFolder(WG_PROGRAM_DIR)) / name;
}

// Loads the book's models once for the whole suite, because reading them again for each test would
// be slow. The maps are static and shared, so a test must not change a model that others read.
// ends_ keeps the code that stopped each read.
class BuiltModels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const BookEntry& e : Book()) {
      HRESULT end = DXFILE_OK;
      models_[e.model] = LoadModel(ModelPath(e.model), &end);
      ends_[e.model] = end;
    }
  }
  static std::map<int, Model> models_;
  static std::map<int, HRESULT> ends_;
};
std::map<int, Model> BuiltModels::models_;
std::map<int, HRESULT> BuiltModels::ends_;

TEST_F(BuiltModels, EveryBookModelReadsWholeAndStaysSmall) {
  // The map is keyed by model number, so a number listed twice in the book would make it smaller
  // than the book.
  ASSERT_EQ(models_.size(), Book().size());
  for (const auto& [number, m] : models_) {
    SCOPED_TRACE("model " + std::to_string(number));
    // Only this code means that the reader reached the end of the file; another one means it
    // stopped early on an error.
    EXPECT_EQ(ends_[number], DXFILEERR_NOMOREOBJECTS);
    EXPECT_LT(fs::file_size(ModelPath(number)), 200u * 1024u);
    EXPECT_EQ(m.meshes, 1);
    EXPECT_GT(m.positions.size(), 100u);
    EXPECT_GT(m.frames.size(), 2u);
  }
}

TEST_F(BuiltModels, MeshesIndexOnlyWhatTheyHold) {
  for (const auto& [number, m] : models_) {
    SCOPED_TRACE("model " + std::to_string(number));
    EXPECT_TRUE(m.trianglesOnly);
    // Normals and texture coordinates are matched to vertices by index, so the counts must agree.
    // DrawPreview looks up texture coordinates with the position indices and relies on this.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.normalFaces.size(), m.faces.size());
    for (const auto& f : m.faces)
      for (uint32_t i : f) ASSERT_LT(i, m.positions.size());
    for (const auto& f : m.normalFaces)
      for (uint32_t i : f) ASSERT_LT(i, m.normals.size());
    for (const D3DXVECTOR3& n : m.normals) EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 0.01f);
    for (const auto& uv : m.uvs) {
      EXPECT_GE(uv[0], 0.0f);
      EXPECT_LE(uv[0], 1.0f);
      EXPECT_GE(uv[1], 0.0f);
      EXPECT_LE(uv[1], 1.0f);
    }
    ASSERT_EQ(m.faceMaterials.size(), m.faces.size());
    ASSERT_EQ(m.textures.size(), m.materialCount);
    for (uint32_t i : m.faceMaterials) ASSERT_LT(i, m.materialCount);
    // The paint's texture lies beside the model, named after it.
    char texture[16];
    std::snprintf(texture, sizeof texture, "%03d.bmp", number);
    ASSERT_FALSE(m.textures.empty());
    EXPECT_EQ(m.textures[0], texture);
    EXPECT_TRUE(fs::exists(fs::path(ModelFolder(WG_PROGRAM_DIR)) / texture));
    EXPECT_LT(fs::file_size(fs::path(ModelFolder(WG_PROGRAM_DIR)) / texture), 200u * 1024u);
  }
}

TEST_F(BuiltModels, SkinsWeighEveryVertexToOneOnBonesThatAreFrames) {
  for (const auto& [number, m] : models_) {
    SCOPED_TRACE("model " + std::to_string(number));
    EXPECT_EQ(m.skinHeaders, 1);
    EXPECT_EQ(m.headerBones, m.skins.size());
    EXPECT_LE(m.skins.size(), 28u);  // one palette of the viewer's shaders
    EXPECT_GE(m.skins.size(), 1u);
    // Summed over all bones first, since a vertex may be listed under several of them; only after
    // the loop can the totals be judged.
    std::vector<float> total(m.positions.size(), 0);
    std::vector<int> influences(m.positions.size(), 0);
    std::set<std::string> bones;
    for (const Skin& s : m.skins) {
      EXPECT_TRUE(bones.insert(s.bone).second) << s.bone << " skinned twice";
      const int f = FrameIndex(m, s.bone);
      ASSERT_GE(f, 0) << "bone " << s.bone << " names no frame";
      ASSERT_EQ(s.vertices.size(), s.weights.size());
      for (size_t i = 0; i < s.vertices.size(); ++i) {
        ASSERT_LT(s.vertices[i], m.positions.size());
        total[s.vertices[i]] += s.weights[i];
        ++influences[s.vertices[i]];
      }
      // The offset undoes the bone's rest place: a vertex rests where the
      // mesh puts it.
      const std::vector<D3DXMATRIX> rest = Pose(Model{m.frames}, 0);
      D3DXMATRIX product = s.offset * rest[size_t(f)], identity;
      D3DXMatrixIdentity(&identity);
      EXPECT_LT(Distance(product, identity), 1e-3f) << s.bone;
    }
    for (size_t v = 0; v < total.size(); ++v) {
      ASSERT_NEAR(total[v], 1.0f, 1e-4f) << "vertex " << v;
      // The header states the most bones a vertex may have: if it says 2, a vertex listed under
      // three bones fails here.
      ASSERT_LE(uint32_t(influences[v]), m.headerPerVertex);
    }
  }
}

TEST_F(BuiltModels, AnimationsMoveFramesWithKeysInTimeOrder) {
  for (const auto& [number, m] : models_) {
    SCOPED_TRACE("model " + std::to_string(number));
    ASSERT_FALSE(m.animations.empty());
    std::set<std::string> targets;
    for (const Animation& a : m.animations) {
      EXPECT_EQ(a.references, 1);
      EXPECT_GE(FrameIndex(m, a.target), 0) << a.target;
      // Pose would let a second animation of the same frame overwrite the first.
      EXPECT_TRUE(targets.insert(a.target).second) << a.target << " animated twice";
      ASSERT_FALSE(a.keys.empty());
      for (const auto& [type, keys] : a.keys) {
        EXPECT_TRUE(type == 0 || type == 1 || type == 2 || type == 4) << type;
        // Two keys, the first at 0 and the times rising, make the last time greater than zero.
        // Animate divides by that time when it wraps T.
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys.front().time, 0u);
        for (size_t i = 1; i < keys.size(); ++i) ASSERT_GT(keys[i].time, keys[i - 1].time) << a.target;
        const size_t width = type == 0 ? 4 : type == 4 ? 16 : 3;
        for (const Key& k : keys) {
          // Animate indexes the values and copies 64 bytes of a matrix key without checking, so
          // the width has to be exact.
          ASSERT_EQ(k.values.size(), width);
          if (type == 0) {
            const float n = k.values[0] * k.values[0] + k.values[1] * k.values[1] + k.values[2] * k.values[2] +
                            k.values[3] * k.values[3];
            EXPECT_NEAR(n, 1.0f, 1e-3f);
          }
          if (type == 4) {  // a rotation and a move, nothing that shears or scales
            D3DXMATRIX mat;
            std::memcpy(&mat, k.values.data(), 64);
            D3DXMATRIX t, product, identity;
            // A pure rotation times its transpose is the identity, while a scale of 2 would leave
            // 4 on the diagonal. The move shows up only in the last row and column, which are
            // cleared before comparing.
            D3DXMatrixTranspose(&t, &mat);
            product = mat * t;
            product._14 = product._24 = product._34 = product._41 = product._42 = product._43 = 0;
            product._44 = 1;
            D3DXMatrixIdentity(&identity);
            EXPECT_LT(Distance(product, identity), 2e-3f);
          }
        }
      }
    }
  }
}

// Every model has a part that turns by rotation keys or swings by matrix
// keys, and every rotation-keyed part plays smoothly under the viewer's
// tenfold fraction: no frame of the 10 ms timer jumps by much more than the
// spin's own step.
TEST_F(BuiltModels, SpinsPlaySmoothlyAtTheViewersFrameRate) {
  int spins = 0;
  for (const auto& [number, m] : models_) {
    SCOPED_TRACE("model " + std::to_string(number));
    bool moves = false;
    for (const Animation& a : m.animations) {
      moves = true;
      if (!a.keys.count(0)) continue;
      ++spins;
      const auto& keys = a.keys.at(0);
      const int f = FrameIndex(m, a.target);
      const D3DXMATRIX rest = m.frames[size_t(f)].rest;
      const float cycle = float(keys.back().time);
      // The visible angle per frame from the middle segments.
      const float segment = float(keys[2].time - keys[1].time);
      // The model clock runs 4.8 ticks a millisecond, so 10 ms is 48 ticks. A segment of 4800
      // ticks gives 400 / 4800 * 48 = 4 degrees.
      const float perFrame = 400.0f / segment * 48.0f;  // degrees per 10 ms
      D3DXMATRIX before = Animate(a, rest, 0);
      bool haveBefore = false;
      float worst = 0;
      // Covers two cycles, so that frames fall at different places in the second round.
      for (int ms = 10; ms * 4.8f < 2 * cycle; ms += 10) {
        const float T = float(ms) * 4.8f;
        const float u = std::fmod(T, cycle);
        // The one-tick segments at the ends of the list are left out: the
        // 10 ms frames meet them once in many minutes.
        if (u < float(keys[1].time) || u > float(keys[keys.size() - 2].time)) {
          // Forgets the last matrix, so that the first frame after the gap is not compared with
          // one from before it.
          haveBefore = false;
          continue;
        }
        const D3DXMATRIX now = Animate(a, rest, T);
        if (!haveBefore) {
          before = now;
          haveBefore = true;
          continue;
        }
        // The angle between the two rotations, in double precision.
        double r[3][3];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            // The transpose of the earlier rotation times the later one leaves just the turn
            // between them.
            r[i][j] = 0;
            for (int k = 0; k < 3; ++k) r[i][j] += double(before.m[k][i]) * double(now.m[k][j]);
          }
        // The differences across the diagonal give the sine and the trace gives the cosine. For a
        // quarter turn the sine is 1 and the cosine 0, so atan2 gives 90 degrees. It stays exact
        // for small angles, where an arc cosine would lose digits.
        const double sine = 0.5 * std::sqrt(std::pow(r[2][1] - r[1][2], 2) + std::pow(r[0][2] - r[2][0], 2) +
                                            std::pow(r[1][0] - r[0][1], 2));
        const double cosine = (r[0][0] + r[1][1] + r[2][2] - 1) / 2;
        const float angle = float(std::atan2(sine, cosine) * 180 / 3.14159265358979);
        worst = std::max(worst, angle);
        before = now;
      }
      // Single precision leaves a degree or so of unevenness.
      EXPECT_LT(worst, std::min(perFrame, 180.0f) * 1.3f + 1.5f) << a.target;
      EXPECT_GT(worst, perFrame * 0.5f) << a.target << " does not turn";
    }
    EXPECT_TRUE(moves);
  }
  // Without a minimum the test would pass if no model had rotation keys.
  EXPECT_GT(spins, 60);
}

// The recipes build models of their own: no two weapons share a shape, and
// each family's models differ in size.
TEST(WeaponModels, EveryRecipeBuildsItsOwnShape) {
  const std::vector<ModelRecipe> recipes = ReadModelRecipes(std::string(WG_SOURCE_DIR) + "/data");
  std::map<std::vector<int>, int> shapes;
  for (const ModelRecipe& r : recipes) {
    const ModelMesh mesh = BuildWeaponModel(r);
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const ModelVertex& v : mesh.Vertices()) {
      const float p[3] = {v.position.x, v.position.y, v.position.z};
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
    }
    // The outline in centimetres, the parts and the bones.
    std::vector<int> key = {int(mesh.Vertices().size()), int(mesh.Bones().size())};
    for (int i = 0; i < 3; ++i) key.push_back(int(std::lround((hi[i] - lo[i]) * 100)));
    // emplace leaves an existing entry alone and returns it, so the message can name the model
    // that had the shape first.
    const auto [it, fresh] = shapes.emplace(key, r.number);
    EXPECT_TRUE(fresh) << "model " << r.number << " has the shape of model " << it->second;
  }
}

TEST(WeaponModels, BadRecipesAreRefusedWithTheirLine) {
  const wgtest::TempDir scratch;
  const fs::path folder = fs::path(scratch.path()) / "model_recipes";
  fs::create_directories(folder);
  struct Case {
    const char* line;
    const char* says;
    const char* where;
  };
  const Case cases[] = {
      {"1,jet,grey,len=ten", "not a number", "models.csv:2"},
      {"1,jet,grey,len", "not key=value", "models.csv:2"},
      {"1,blimp,grey,len=10", "unknown family", "models.csv:2"},
      {"1,jet,tartan,len=10", "unknown paint", "models.csv:2"},
      {"1,jet,grey", "expected 4 columns", "models.csv:2"},
      {"1,jet,grey,len=10\n1,jet,grey,len=12", "given twice", "models.csv:3"},
      {"2,jet,grey,len=10", "no model recipe", "weaponbook.csv:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the generator reads them. Opening them again empties what the previous case wrote.
    std::ofstream(folder / "models.csv") << "# models\n" << c.line << "\n";
    std::ofstream(folder / "weaponbook.csv") << "# book\n1,10,1.0,note\n";
    try {
      GenerateWeaponModels(folder.string(), (folder / "out").string());
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

// ---- Preview sheet ------------------------------------------------------------

struct Texture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // top-down
};

Texture ReadTexture(const fs::path& path) {
  Texture t;
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), {});
  auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
  };
  // Takes only 8-bit bitmaps with room for the 54 header bytes and 256 palette entries of four
  // bytes. Anything else returns without pixels, which the caller checks.
  if (b.size() < 54 + 1024 || b[28] != 8) return t;
  t.width = int(le32(18));
  t.height = int(le32(22));
  // Bitmap rows are padded to a multiple of four bytes: a width of 6 takes 8.
  const size_t offset = le32(10), stride = size_t((t.width + 3) & ~3);
  if (b.size() < offset + stride * size_t(t.height)) return {};
  t.pixels.resize(size_t(t.width) * size_t(t.height));
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // The file stores the bottom row first, so y is counted from the end. The byte found there
      // is a palette index, and the entry holds blue, green, red in that order.
      const size_t entry = 54 + 4 * size_t(uint8_t(b[offset + size_t(t.height - 1 - y) * stride + size_t(x)]));
      t.pixels[size_t(y) * size_t(t.width) + size_t(x)] =
          MakeRgb(uint8_t(b[entry + 2]), uint8_t(b[entry + 1]), uint8_t(b[entry]));
    }
  return t;
}

// Draws the model flat-shaded into a cell of the sheet: the view turned by
// yaw and pitch, fitted to the cell, the texture sampled at each face's
// centre, a light from the upper front left.
void DrawPreview(PictureCanvas& sheet, const Model& m, const Texture& tex, float T, float yaw, float pitch, int x0,
                 int y0, int w, int h) {
  std::vector<D3DXVECTOR3> p = Skinned(m, T);
  D3DXMATRIX view;
  D3DXMatrixRotationYawPitchRoll(&view, yaw, pitch, 0);
  // A turn without perspective: x and y go to the picture, and z is kept for the depth test.
  for (D3DXVECTOR3& v : p) D3DXVec3TransformCoord(&v, &v, &view);
  // Fit the rest pose, so both poses share a scale.
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (const D3DXVECTOR3& v : m.positions) {
    D3DXVECTOR3 q;
    D3DXVec3TransformCoord(&q, &v, &view);
    lo[0] = std::min(lo[0], q.x), hi[0] = std::max(hi[0], q.x);
    lo[1] = std::min(lo[1], q.y), hi[1] = std::max(hi[1], q.y);
  }
  // The smaller factor wins, so the model fits both ways with six pixels free on each side. In a
  // 220 by 110 cell a view 2 wide and 0.5 high gets min(208 / 2, 98 / 0.5) = 104. The lower bound
  // prevents division by zero for a flat view.
  const float scale = std::min((w - 12) / std::max(hi[0] - lo[0], 1e-3f), (h - 12) / std::max(hi[1] - lo[1], 1e-3f));
  const float cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
  // One depth for each pixel of this cell, starting farther away than the model can be.
  std::vector<float> depth(size_t(w) * size_t(h), 1e30f);
  const D3DXVECTOR3 light = [] {
    D3DXVECTOR3 l(-0.5f, 0.7f, -0.6f), n;
    D3DXVec3Normalize(&n, &l);
    return n;
  }();
  for (size_t fi = 0; fi < m.faces.size(); ++fi) {
    const auto& f = m.faces[fi];
    const D3DXVECTOR3 a = p[f[0]], b = p[f[1]], c = p[f[2]];
    D3DXVECTOR3 e1 = b - a, e2 = c - a, n;
    D3DXVec3Cross(&n, &e1, &e2);
    // Direct3D keeps faces wound clockwise on screen: normal toward -z.
    if (n.z >= 0) continue;
    // The length cannot be zero here, since triangles without area have n.z = 0 and were skipped
    // above.
    D3DXVec3Normalize(&n, &n);
    const float lit = 0.35f + 0.65f * std::max(0.0f, -(n.x * light.x + n.y * light.y + n.z * light.z));
    Rgb colour = MakeRgb(40, 60, 80);
    // Material 1 is drawn as glass: it ignores the texture, keeps the fixed colour and is shaded
    // brighter.
    const bool glass = fi < m.faceMaterials.size() && m.faceMaterials[fi] == 1;
    if (!glass && !tex.pixels.empty()) {
      const float u = (m.uvs[f[0]][0] + m.uvs[f[1]][0] + m.uvs[f[2]][0]) / 3;
      const float v = (m.uvs[f[0]][1] + m.uvs[f[1]][1] + m.uvs[f[2]][1]) / 3;
      // A coordinate of exactly 1 would land one past the last pixel, so it is clamped.
      const int tx = std::clamp(int(u * float(tex.width)), 0, tex.width - 1);
      const int ty = std::clamp(int(v * float(tex.height)), 0, tex.height - 1);
      colour = tex.pixels[size_t(ty) * size_t(tex.width) + size_t(tx)];
    }
    colour = Shade(colour, lit * (glass ? 1.6 : 1.0));
    auto sx = [&](const D3DXVECTOR3& q) { return (q.x - cx) * scale + float(w) / 2; };
    // Picture rows count downward while the model's y points up, hence the subtraction.
    auto sy = [&](const D3DXVECTOR3& q) { return float(h) / 2 - (q.y - cy) * scale; };
    const float ax = sx(a), ay = sy(a), bx = sx(b), by = sy(b), qx = sx(c), qy = sy(c);
    // Clipped to the cell, because an animated part may reach beyond the rest pose the scale was
    // fitted to. This keeps the depth index in range and the neighbouring cells untouched.
    const int minX = std::max(0, int(std::floor(std::min({ax, bx, qx})))),
              maxX = std::min(w - 1, int(std::ceil(std::max({ax, bx, qx}))));
    const int minY = std::max(0, int(std::floor(std::min({ay, by, qy})))),
              maxY = std::min(h - 1, int(std::ceil(std::max({ay, by, qy}))));
    const float area = (bx - ax) * (qy - ay) - (by - ay) * (qx - ax);
    if (std::fabs(area) < 1e-6f) continue;
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Each weight is the share of the triangle's area opposite its corner, measured from the
        // pixel's centre. Dividing by the signed area makes the weights positive inside for either
        // winding, so a negative one means outside.
        const float w0 = ((bx - px) * (qy - py) - (by - py) * (qx - px)) / area;
        const float w1 = ((qx - px) * (ay - py) - (qy - py) * (ax - px)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * a.z + w1 * b.z + w2 * c.z;
        float& d = depth[size_t(y) * size_t(w) + size_t(x)];
        // Smaller z is nearer to the viewer; at equal depth the face drawn first stays.
        if (z >= d) continue;
        d = z;
        sheet.Set(x0 + x, y0 + y, colour);
      }
  }
}

TEST_F(BuiltModels, PreviewSheetShowsEveryModelInTwoPoses) {
  constexpr int kCellW = 220, kCellH = 110, kPerRow = 4, kPerSheet = 20;
  const fs::path out = fs::path(WG_BINARY_DIR) / "model_previews";
  fs::create_directories(out);
  std::vector<int> numbers;
  for (const auto& [number, m] : models_) numbers.push_back(number);
  for (size_t first = 0; first < numbers.size(); first += kPerSheet) {
    const size_t count = std::min<size_t>(kPerSheet, numbers.size() - first);
    // Rounded up, so 7 models take two rows of four. Each model uses two cells side by side, which
    // makes the sheet 4 * 220 * 2 = 1760 pixels wide.
    const int rows = int((count + kPerRow - 1) / kPerRow);
    PictureCanvas sheet(kPerRow * kCellW * 2, rows * kCellH, MakeRgb(80, 110, 191));
    for (size_t i = 0; i < count; ++i) {
      const int number = numbers[first + i];
      const Model& m = models_[number];
      char name[16];
      std::snprintf(name, sizeof name, "%03d.bmp", number);
      const Texture tex = ReadTexture(fs::path(ModelFolder(WG_PROGRAM_DIR)) / name);
      ASSERT_FALSE(tex.pixels.empty()) << name;
      const int x = int(i % kPerRow) * kCellW * 2, y = int(i / kPerRow) * kCellH;
      sheet.Fill(x + kCellW * 2 - 1, y, x + kCellW * 2, y + kCellH, MakeRgb(40, 50, 90));
      // As the viewer starts (seen from the side, front to the left), and
      // from above at the front quarter a moment later.
      DrawPreview(sheet, m, tex, 0, 4.712389f, 0.12f, x, y, kCellW, kCellH);
      // At 4.8 ticks a millisecond this is 3360 ticks, or 700 ms into the animation.
      DrawPreview(sheet, m, tex, 4800 * 0.7f, 3.6f, 0.45f, x + kCellW, y, kCellW, kCellH);
      const std::string label = std::to_string(number);
      sheet.Text(RECT{x + 2, y + 2, x + 40, y + 16}, label.c_str(), 12, MakeRgb(255, 255, 255));
    }
    // Sheets are numbered from 1: the one that starts at index 20 is models_2.png.
    sheet.SavePng((out / ("models_" + std::to_string(first / kPerSheet + 1) + ".png")).string(), 0);
  }
}

}  // namespace
