/*
 * Builds the vertices, faces and bones of a skinned model out of simple solids. Box and Cylinder
 * describe themselves as two rings and pass them to Loft, which places the ring points in space,
 * while Blade computes its own two rings. Both routes end in Sweep, which makes normals, side
 * triangles and end caps through Vertex and Triangle. The atlas cell and material set by Paint are
 * shared state read as vertices and faces are added, so Paint has to come before the part it is
 * for.
 */
#include "tools/lib/model_mesh.h"

#include <cmath>
#include <stdexcept>

V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Normalized(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  // A vector too short to have a direction becomes +y, which avoids a division by zero.
  return l > 1e-12f ? a * (1.0f / l) : V3{0, 1, 0};
}

namespace {

constexpr float kPi = 3.14159265358979f;

// A ring point at angle a: a superellipse bulging by `round`.
void RingPoint(const LoftRing& r, float a, float* across, float* up) {
  const float c = std::cos(a), s = std::sin(a);
  const float e = r.round;
  const float x = std::copysign(std::pow(std::fabs(c), e), c);
  const float y = std::copysign(std::pow(std::fabs(s), e), s);
  // The half-width slides linearly from bottom edge to top edge: with bottom 3 and top 1, a point
  // at y = 0 gets 2.
  const float half = r.bottom + (r.top - r.bottom) * (y + 1) / 2;
  *across = r.across + x * half;
  *up = r.up + y * r.height;
}

}  // namespace

int ModelMesh::AddBone(const std::string& name, int parent, V3 position) {
  // A parent must already have its index, and -1 marks a root. Parents therefore have lower
  // indexes than their children, which is what makes the walk in BoneOrigin end.
  if (parent >= int(bones_.size())) throw std::logic_error("bone " + name + " before its parent");
  bones_.push_back({name, parent, position});
  return int(bones_.size()) - 1;
}

V3 ModelMesh::BoneOrigin(int bone) const {
  V3 p;
  for (int b = bone; b >= 0; b = bones_[size_t(b)].parent) p = p + bones_[size_t(b)].position;
  return p;
}

uint32_t ModelMesh::Vertex(V3 p, V3 n, float u, float v, int bone) {
  // Texture coordinates stay inside the part's atlas cell with a margin, so
  // filtering never reaches the neighbouring cell.
  const float cellSize = 1.0f / kAtlasCells;
  // Cells count row by row: cell 6 is column 2, row 1, so its corner is (0.5, 0.25), and a u of
  // 0.5 lands at 0.5 + 0.25 * 0.5 = 0.625.
  const float cu = float(cell_ % kAtlasCells) * cellSize, cv = float(cell_ / kAtlasCells) * cellSize;
  auto inside = [](float t) { return 0.08f + 0.84f * (t - std::floor(t)); };
  ModelVertex mv;
  mv.position = p;
  // Callers may pass raw cross products; the length is taken out here.
  mv.normal = Normalized(n);
  mv.u = cu + cellSize * inside(u);
  mv.v = cv + cellSize * inside(v);
  mv.bone = bone;
  vertices_.push_back(mv);
  return uint32_t(vertices_.size() - 1);
}

void ModelMesh::Triangle(uint32_t a, uint32_t b, uint32_t c) { faces_.push_back({a, b, c, material_}); }

void ModelMesh::Loft(const LoftFrame& frame, const std::vector<LoftRing>& rings, int sides, bool smooth, int bone) {
  if (rings.size() < 2 || sides < 3) throw std::logic_error("a loft needs two rings and three sides");
  const V3 axis = Normalized(frame.axis);
  const V3 up = Normalized(frame.up);
  // Width is square to both other directions, but up is only normalised, not made square to the
  // axis: an up that leans along the axis tilts the rings.
  const V3 width = Normalized(Cross(up, axis));
  std::vector<std::vector<V3>> points(rings.size(), std::vector<V3>(size_t(sides)));
  std::vector<V3> centres;
  std::vector<float> along;
  // Rings start at the bottom right so four sides make a box.
  for (size_t r = 0; r < rings.size(); ++r) {
    for (int i = 0; i < sides; ++i) {
      const float a = -kPi / 2 + kPi / sides + 2 * kPi * float(i) / float(sides);
      float across, upward;
      RingPoint(rings[r], a, &across, &upward);
      points[r][size_t(i)] = frame.origin + axis * rings[r].at + width * across + up * upward;
    }
    centres.push_back(frame.origin + axis * rings[r].at + width * rings[r].across + up * rings[r].up);
    // Position along the loft as 0 to 1 for the texture; rings that all lie at one place get 0.
    const float span = rings.back().at - rings.front().at;
    along.push_back(span != 0 ? (rings[r].at - rings.front().at) / span : 0.0f);
  }
  Sweep(points, centres, along, axis, smooth, bone);
}

void ModelMesh::Sweep(const std::vector<std::vector<V3>>& points, const std::vector<V3>& centres,
                      const std::vector<float>& along, V3 axis, bool smooth, int bone) {
  const size_t rings = points.size();
  const int sides = int(points[0].size());
  // Winding: outward faces are clockwise seen from outside, as Direct3D's
  // default culling keeps them.
  if (smooth) {
    std::vector<std::vector<V3>> normals(rings, std::vector<V3>(size_t(sides)));
    for (size_t r = 0; r < rings; ++r)
      for (int i = 0; i < sides; ++i) {
        const V3 next = points[r][size_t((i + 1) % sides)], prev = points[r][size_t((i + sides - 1) % sides)];
        // The end rings have a neighbour on one side only, so there the slope is taken from the
        // ring itself to that neighbour.
        const V3 ahead = points[std::min(r + 1, rings - 1)][size_t(i)];
        const V3 behind = points[r > 0 ? r - 1 : 0][size_t(i)];
        V3 n = Cross(next - prev, ahead - behind);
        if (Dot(n, n) < 1e-12f) {  // a ring shrunk to a point: its outward direction
          n = points[r][size_t(i)] - centres[r];
          // At an apex every point equals the centre, so the normal follows the axis: backward on
          // the first ring, forward on a later one.
          if (Dot(n, n) < 1e-12f) n = axis * (r == 0 ? -1.0f : 1.0f);
        }
        normals[r][size_t(i)] = n;
      }
    // One column more than there are sides: the last repeats the point and normal of column 0 but
    // has its own texture coordinate, so shading runs on across the join.
    std::vector<std::vector<uint32_t>> index(rings, std::vector<uint32_t>(size_t(sides) + 1));
    for (size_t r = 0; r < rings; ++r)
      for (int i = 0; i <= sides; ++i)
        index[r][size_t(i)] =
            Vertex(points[r][size_t(i % sides)], normals[r][size_t(i % sides)], along[r], float(i) / float(sides), bone);
    for (size_t r = 0; r + 1 < rings; ++r)
      for (int i = 0; i < sides; ++i) {
        const uint32_t a = index[r][size_t(i)], b = index[r][size_t(i) + 1], c = index[r + 1][size_t(i) + 1],
                       d = index[r + 1][size_t(i)];
        Triangle(a, b, c);
        Triangle(a, c, d);
      }
  } else {
    for (size_t r = 0; r + 1 < rings; ++r)
      for (int i = 0; i < sides; ++i) {
        const V3 p0 = points[r][size_t(i)], p1 = points[r][size_t((i + 1) % sides)],
                 p2 = points[r + 1][size_t((i + 1) % sides)], p3 = points[r + 1][size_t(i)];
        V3 n = Cross(p1 - p0, p3 - p0);
        // When the near ring is a point, p0 equals p1 and the first product vanishes; the corner
        // at p1 still spans the remaining triangle.
        if (Dot(n, n) < 1e-12f) n = Cross(p2 - p1, p3 - p1);
        const float v0 = float(i) / float(sides), v1 = float(i + 1) / float(sides);
        // Each facet gets four vertices of its own, because a shared vertex could hold only one
        // normal.
        const uint32_t a = Vertex(p0, n, along[r], v0, bone), b = Vertex(p1, n, along[r], v1, bone),
                       c = Vertex(p2, n, along[r + 1], v1, bone), d = Vertex(p3, n, along[r + 1], v0, bone);
        Triangle(a, b, c);
        Triangle(a, c, d);
      }
  }
  // End caps as fans, faceted.
  for (int end = 0; end < 2; ++end) {
    const size_t r = end == 0 ? 0 : rings - 1;
    const V3 centre = centres[r];
    // An end whose points all sit on the centre is already closed by the sides and needs no cap.
    bool degenerate = true;
    for (const V3& p : points[r])
      if (Dot(p - centre, p - centre) > 1e-10f) degenerate = false;
    if (degenerate) continue;
    const V3 n = axis * (end == 0 ? -1.0f : 1.0f);
    // Cap vertices are separate from the side vertices at the same points, which keeps the edge
    // between them hard.
    const uint32_t c = Vertex(centre, n, 0.5f, 0.5f, bone);
    std::vector<uint32_t> rim;
    for (int i = 0; i < sides; ++i) {
      const float a = 2 * kPi * float(i) / float(sides);
      rim.push_back(Vertex(points[r][size_t(i)], n, 0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a), bone));
    }
    for (int i = 0; i < sides; ++i) {
      const uint32_t a = rim[size_t(i)], b = rim[size_t((i + 1) % sides)];
      // The two ends face opposite ways, so the fan order is reversed for the first one to keep
      // both facing out.
      if (end == 0)
        Triangle(c, b, a);
      else
        Triangle(c, a, b);
    }
  }
}

// Two four-sided rings, the lower at centre.y - half.y. The roundness of 0.02 pushes the corners
// out to about 0.993 of the half-size, where an ellipse would reach only 0.707.
void ModelMesh::Box(V3 centre, V3 half, int bone, float taperX, float taperZ) {
  LoftFrame f;
  f.origin = centre - V3{0, half.y, 0};
  f.axis = {0, 1, 0};
  f.up = {0, 0, 1};
  // Along +y; the ring's "up" is +z, so its width runs along y × z = x.
  Loft(f, {{0, half.x, half.x, half.z, 0, 0, 0.02f}, {2 * half.y, half.x * taperX, half.x * taperX, half.z * taperZ, 0, 0, 0.02f}},
       4, false, bone);
}

void ModelMesh::Cylinder(V3 a, V3 b, float radius, int sides, int bone) {
  LoftFrame f;
  f.origin = a;
  f.axis = b - a;
  // The helper direction must not be nearly parallel to the axis, or the cross products below
  // shrink to nothing; within about 26 degrees of vertical, x replaces y.
  V3 any = std::fabs(Normalized(f.axis).y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
  // The double product leaves the part of the helper that is square to the axis.
  f.up = Normalized(Cross(Cross(f.axis, any), f.axis));
  const float len = std::sqrt(Dot(b - a, b - a));
  Loft(f, {{0, radius, radius, radius, 0, 0, 1}, {len, radius, radius, radius, 0, 0, 1}}, sides, true, bone);
}

void ModelMesh::Blade(V3 rootLeading, V3 tipLeading, float rootChord, float tipChord, float thickness, V3 chordAxis,
                      V3 normalAxis, int bone) {
  // Rings of a thin lens: the chord runs back from the leading edge along
  // chordAxis, the thickness along normalAxis; the tip ring stays parallel
  // to the root ring, so sweep shows as it should.
  const V3 chord = Normalized(chordAxis);
  const V3 normal = Normalized(normalAxis);
  const V3 span = tipLeading - rootLeading;
  // The tip thins with its chord, but not below 0.4 of the root: chords 2 and 1 halve the
  // thickness, chords 2 and 0.2 give 0.4 rather than 0.1. The floor on rootChord prevents a
  // division by zero.
  const float tipThickness = thickness * std::max(0.4f, tipChord / std::max(rootChord, 1e-3f));
  constexpr int kSides = 6;
  std::vector<std::vector<V3>> points(2, std::vector<V3>(kSides));
  const V3 leading[2] = {rootLeading, tipLeading};
  const float chords[2] = {rootChord, tipChord}, thick[2] = {thickness, tipThickness};
  std::vector<V3> centres;
  // Ring order must turn from chord toward normal as seen along the span
  // for the winding to face out.
  const bool flip = Dot(Cross(normal, chord), span) < 0;
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < kSides; ++i) {
      const float a = 2 * kPi * float(i) / kSides;
      // Negating the sine reverses the ring, so two wings with opposite spans can share the same
      // chordAxis and normalAxis.
      const float c = std::cos(a), s = std::sin(a) * (flip ? -1.0f : 1.0f);
      // Blunt front, sharp trailing edge.
      const float x = (1 - c) / 2;
      const float t = s * (c > 0 ? 0.5f + 0.5f * (1 - c) : 1.0f);
      points[size_t(r)][size_t(i)] = leading[r] + chord * (x * chords[r]) + normal * (t * thick[r] / 2);
    }
    centres.push_back(leading[r] + chord * (chords[r] / 2));
  }
  Sweep(points, centres, {0.0f, 1.0f}, Normalized(span), true, bone);
}
