#include "tools/lib/x_model_writer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// Numbers as short as they can be read back to the precision a model needs.
std::string Num(float v, int decimals = 4) {
  if (std::fabs(v) < 5e-5f) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
};

Quat AxisAngle(V3 axis, float angle) {
  const V3 a = Normalized(axis);
  const float s = std::sin(angle / 2);
  return {std::cos(angle / 2), a.x * s, a.y * s, a.z * s};
}

// Row-vector rotation matrix of a quaternion, as Direct3D lays it out.
void RotationMatrix(const Quat& q, float m[16]) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float r[16] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                       2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                       2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                       0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) m[i] = r[i];
}

std::string Matrix(const float m[16]) {
  std::string s;
  for (int i = 0; i < 16; ++i) s += Num(m[i]) + (i == 15 ? ";;" : ",");
  return s;
}

std::string Translation(V3 t) {
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1};
  return Matrix(m);
}

const char kTemplates[] =
    "template XSkinMeshHeader {\n <3CF169CE-FF7C-44ab-93C0-F78F62D172E2>\n WORD nMaxSkinWeightsPerVertex;\n"
    " WORD nMaxSkinWeightsPerFace;\n WORD nBones;\n}\n\n"
    "template SkinWeights {\n <6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n STRING transformNodeName;\n DWORD nWeights;\n"
    " array DWORD vertexIndices[nWeights];\n array FLOAT weights[nWeights];\n Matrix4x4 matrixOffset;\n}\n\n";

void WriteFrames(const ModelMesh& mesh, int parent, int depth, std::string* out) {
  const auto& bones = mesh.Bones();
  for (size_t b = 0; b < bones.size(); ++b) {
    if (bones[b].parent != parent) continue;
    const std::string pad(size_t(depth), ' ');
    *out += pad + "Frame " + bones[b].name + " {\n";
    *out += pad + " FrameTransformMatrix { " + Translation(bones[b].position) + " }\n";
    WriteFrames(mesh, int(b), depth + 1, out);
    *out += pad + "}\n";
  }
}

void WriteMesh(const ModelMesh& mesh, const XModelLook& look, std::string* out) {
  const auto& v = mesh.Vertices();
  const auto& f = mesh.Faces();
  std::string& o = *out;
  o += " Mesh " + look.name + "Skin {\n  " + std::to_string(v.size()) + ";\n";
  for (size_t i = 0; i < v.size(); ++i)
    o += Num(v[i].position.x, 3) + ";" + Num(v[i].position.y, 3) + ";" + Num(v[i].position.z, 3) +
         (i + 1 == v.size() ? ";;\n" : ";,\n");
  o += "  " + std::to_string(f.size()) + ";\n";
  auto faces = [&]() {
    for (size_t i = 0; i < f.size(); ++i)
      o += "3;" + std::to_string(f[i].a) + "," + std::to_string(f[i].b) + "," + std::to_string(f[i].c) +
           (i + 1 == f.size() ? ";;\n" : ";,\n");
  };
  faces();
  o += "  MeshNormals {\n  " + std::to_string(v.size()) + ";\n";
  for (size_t i = 0; i < v.size(); ++i)
    o += Num(v[i].normal.x, 3) + ";" + Num(v[i].normal.y, 3) + ";" + Num(v[i].normal.z, 3) +
         (i + 1 == v.size() ? ";;\n" : ";,\n");
  o += "  " + std::to_string(f.size()) + ";\n";
  faces();
  o += "  }\n  MeshTextureCoords {\n  " + std::to_string(v.size()) + ";\n";
  for (size_t i = 0; i < v.size(); ++i)
    o += Num(v[i].u) + ";" + Num(v[i].v) + (i + 1 == v.size() ? ";;\n" : ";,\n");
  o += "  }\n  MeshMaterialList {\n  2;\n  " + std::to_string(f.size()) + ";\n  ";
  for (size_t i = 0; i < f.size(); ++i) {
    o += std::to_string(f[i].material) + (i + 1 == f.size() ? ";\n" : ",");
    if (i % 32 == 31 && i + 1 != f.size()) o += "\n  ";
  }
  // The paint takes the texture; the glass is a dark, shiny colour.
  o += "  Material Paint {\n   1;1;1;1;;\n   8;\n   0.2;0.2;0.2;;\n   0;0;0;;\n   TextureFilename { \"" +
       look.textureFile + "\"; }\n  }\n";
  o += "  Material Glass {\n   " + Num(look.glass[0]) + ";" + Num(look.glass[1]) + ";" + Num(look.glass[2]) +
       ";1;;\n   40;\n   0.8;0.8;0.8;;\n   0;0;0;;\n  }\n  }\n";
  // Skin: every vertex follows one bone.
  const auto& bones = mesh.Bones();
  std::vector<std::vector<uint32_t>> byBone(bones.size());
  for (size_t i = 0; i < v.size(); ++i) byBone[size_t(v[i].bone)].push_back(uint32_t(i));
  int used = 0, perFace = 1;
  for (const auto& list : byBone) used += list.empty() ? 0 : 1;
  for (const ModelFace& face : f) {
    const int a = v[face.a].bone, b = v[face.b].bone, c = v[face.c].bone;
    perFace = std::max(perFace, 1 + (b != a) + (c != a && c != b));
  }
  o += "  XSkinMeshHeader {\n   1;\n   " + std::to_string(perFace) + ";\n   " + std::to_string(used) + ";\n  }\n";
  for (size_t b = 0; b < bones.size(); ++b) {
    if (byBone[b].empty()) continue;
    const auto& list = byBone[b];
    o += "  SkinWeights {\n   \"" + bones[b].name + "\";\n   " + std::to_string(list.size()) + ";\n   ";
    for (size_t i = 0; i < list.size(); ++i) {
      o += std::to_string(list[i]) + (i + 1 == list.size() ? ";\n   " : ",");
      if (i % 24 == 23 && i + 1 != list.size()) o += "\n   ";
    }
    for (size_t i = 0; i < list.size(); ++i) {
      o += std::string("1") + (i + 1 == list.size() ? ";\n" : ",");
      if (i % 48 == 47 && i + 1 != list.size()) o += "\n   ";
    }
    // Mesh space to the bone's space: the bones rest unrotated.
    const V3 origin = mesh.BoneOrigin(int(b));
    o += "   " + Translation(origin * -1.0f) + "\n  }\n";
  }
  o += " }\n";
}

// A spin as rotation keys. The viewer interpolates rotation keys with ten
// times the key fraction, so between two keys a bone turns ten times their
// difference; keys 40 degrees apart thus turn 400 degrees, which ends where
// the next key begins, and the spin plays seamlessly. The first and last
// segments last one tick: their neighbours wrap round the list, which
// would bend the path there. Quaternions are written conjugated, as the
// viewer negates w after interpolating.
std::string SpinKeys(const BoneMotion& m) {
  constexpr int kKeys = 12;
  const float step = 40.0f * kPi / 180.0f * (m.turnsPerSecond < 0 ? -1.0f : 1.0f);
  // Each middle segment shows 400 degrees.
  const int segment = std::max(2, int(std::lround(kTicksPerSecond * (400.0f / 360.0f) / std::fabs(m.turnsPerSecond))));
  std::string o = "  AnimationKey {\n   0;\n   " + std::to_string(kKeys) + ";\n";
  int time = 0;
  for (int i = 0; i < kKeys; ++i) {
    Quat q = AxisAngle(m.axis, step * float(i));
    q.x = -q.x, q.y = -q.y, q.z = -q.z;
    // Six decimals: the tenfold fraction magnifies any unevenness of the keys.
    o += "   " + std::to_string(time) + ";4;" + Num(q.w, 6) + "," + Num(q.x, 6) + "," + Num(q.y, 6) + "," + Num(q.z, 6) +
         (i + 1 == kKeys ? ";;;\n" : ";;,\n");
    time += (i == 0 || i == kKeys - 2) ? 1 : segment;
  }
  return o + "  }\n";
}

// A swing as matrix keys, 25 a second: the viewer shows the nearest matrix
// key as it is, where rotation keys would overshoot a to-and-fro motion
// tenfold. The bob (a walker's rise between steps) goes into the same
// matrices.
std::string SwingKeys(const BoneMotion& m, V3 rest) {
  const int steps = std::max(4, int(std::lround(m.period * 25)));
  std::string o = "  AnimationKey {\n   4;\n   " + std::to_string(steps + 1) + ";\n";
  for (int i = 0; i <= steps; ++i) {
    const float phase = 2 * kPi * (float(i) / float(steps) + m.phase);
    float mat[16];
    RotationMatrix(AxisAngle(m.axis, m.amplitude * std::sin(phase)), mat);
    mat[12] = rest.x;
    mat[13] = rest.y + m.bob * (0.5f - 0.5f * std::cos(2 * phase));
    mat[14] = rest.z;
    const int time = int(std::lround(float(i) * m.period * kTicksPerSecond / float(steps)));
    o += "   " + std::to_string(time) + ";16;" + Matrix(mat) + (i == steps ? ";\n" : ",\n");
  }
  return o + "  }\n";
}

}  // namespace

std::string WriteXModel(const ModelMesh& mesh, const XModelLook& look) {
  std::string o = "xof 0303txt 0032\n";
  o += kTemplates;
  o += "Frame " + look.name + " {\n FrameTransformMatrix { " + Translation({}) + " }\n";
  WriteMesh(mesh, look, &o);
  WriteFrames(mesh, -1, 1, &o);
  o += "}\n\n";
  if (!mesh.motions.empty()) {
    o += "AnimationSet " + look.name + "Loop {\n";
    for (const BoneMotion& m : mesh.motions) {
      o += " Animation {\n  { " + mesh.Bones()[size_t(m.bone)].name + " }\n";
      o += m.kind == BoneMotion::kSpin ? SpinKeys(m) : SwingKeys(m, mesh.Bones()[size_t(m.bone)].position);
      o += " }\n";
    }
    o += "}\n";
  }
  return o;
}
