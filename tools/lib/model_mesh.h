// A weapon model as the model generator builds it: one skinned triangle mesh
// in model space (front +z, up +y, metres), the frames that are its bones,
// and the animation of those frames. Parts are lofts: rings of points swept
// along an axis, which give fuselages, hulls, wings, turrets, wheels and
// limbs alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct V3 {
  float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(V3 a, V3 b);
float Dot(V3 a, V3 b);
V3 Normalized(V3 a);

struct ModelVertex {
  V3 position;
  V3 normal;
  float u = 0, v = 0;
  int bone = 0;
};

struct ModelFace {
  uint32_t a = 0, b = 0, c = 0;
  int material = 0;
};

// A frame of the hierarchy; its rest transform is a translation from its
// parent, so a bone's offset matrix is the inverse of its summed position.
struct ModelBone {
  std::string name;
  int parent = -1;
  V3 position;  // relative to the parent
};

// How a bone moves over the animation loop.
struct BoneMotion {
  enum Kind { kSpin, kSwing } kind = kSpin;
  int bone = 0;
  V3 axis{1, 0, 0};
  float turnsPerSecond = 1;  // kSpin: visible turns a second, sign = direction
  float amplitude = 0;       // kSwing: radians either side
  float period = 1;          // kSwing: seconds
  float phase = 0;           // kSwing: fraction of the period
  float bob = 0;             // kSwing: metres of up-and-down at twice the rate
};

// One ring of a loft, across the loft's axis at `at`: a superellipse of
// half-width `top` at its top edge and `bottom` at its bottom edge, `height`
// half-height, centred at (across, up) off the axis. round 1 is an ellipse,
// near 0 a rectangle.
struct LoftRing {
  float at = 0;
  float top = 1, bottom = 1, height = 1;
  float across = 0, up = 0;
  float round = 1;
};

// Where a loft lies: its origin, the axis it runs along, and which way its
// rings' "up" points (the ring's width runs along axis × up).
struct LoftFrame {
  V3 origin;
  V3 axis{0, 0, 1};
  V3 up{0, 1, 0};
};

class ModelMesh {
 public:
  int AddBone(const std::string& name, int parent, V3 position);
  const std::vector<ModelBone>& Bones() const { return bones_; }
  // The bone's rest position in model space.
  V3 BoneOrigin(int bone) const;

  // Atlas cell (0-15 of the model's texture) that the next parts take, and
  // their material (0 paint, 1 glass).
  void Paint(int cell, int material = 0) {
    cell_ = cell;
    material_ = material;
  }
  // Sweeps `sides` points round each ring; smooth parts share normals round
  // the rings, others are faceted. Both ends are closed.
  void Loft(const LoftFrame& frame, const std::vector<LoftRing>& rings, int sides, bool smooth, int bone);
  // An axis-aligned box, optionally narrower on top (taper: top / bottom
  // width and length).
  void Box(V3 centre, V3 half, int bone, float taperX = 1, float taperZ = 1);
  // A cylinder from a to b.
  void Cylinder(V3 a, V3 b, float radius, int sides, int bone);
  // A flat surface (wing, fin, blade) from a root to a tip: chords along
  // `chordAxis`, thickness along `normalAxis`, rounded front edge.
  void Blade(V3 rootLeading, V3 tipLeading, float rootChord, float tipChord, float thickness, V3 chordAxis,
             V3 normalAxis, int bone);

  const std::vector<ModelVertex>& Vertices() const { return vertices_; }
  const std::vector<ModelFace>& Faces() const { return faces_; }
  std::vector<BoneMotion> motions;

 private:
  void Sweep(const std::vector<std::vector<V3>>& points, const std::vector<V3>& centres, const std::vector<float>& along,
             V3 axis, bool smooth, int bone);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  uint32_t Vertex(V3 p, V3 n, float u, float v, int bone);

  std::vector<ModelBone> bones_;
  std::vector<ModelVertex> vertices_;
  std::vector<ModelFace> faces_;
  int cell_ = 0;
  int material_ = 0;
};

// The atlas: 4 × 4 cells of the model's texture.
constexpr int kAtlasCells = 4;
