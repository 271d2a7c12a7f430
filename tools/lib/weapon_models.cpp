// Builds the weapon book's models family by family. Every part is placed
// from the recipe's measurements, so two weapons of one family differ in
// size and silhouette; the moving parts get bones of their own.
#include "tools/lib/weapon_models.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "tools/lib/picture_canvas.h"
#include "tools/lib/source_csv.h"
#include "tools/lib/x_model_writer.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Recipe angles such as sweep, cant, raise and traverse are written in degrees and multiplied by
// this as they are read. Swing amplitudes, rudder and aileron movement and the towed gun's
// elevation are given in this code directly in radians, so they must not be scaled again.
constexpr float kDeg = kPi / 180;

// Atlas cells of every model's texture.
enum Cell {
  // The value of a cell is also its place in the texture: DrawTexture puts cell n in column n %
  // kAtlasCells and row n / kAtlasCells, and the builders hand the same value to Paint. Reordering
  // the names moves the drawing and the use together, but a new cell needs a cellFill of its own
  // and a free place in the grid.
  kMain = 0, kUnder, kMetal, kTyre, kDeck, kWindow, kRed, kWhite,
  kCloth, kSkin, kHelmet, kBlack, kHull, kDish, kWarning, kCanvas,
};

// Couples the mesh being filled with the recipe that measures it, and is passed to one family's
// builder for one model. It holds references, so mesh and recipe must outlive it. Paint is a
// setting that stays in force for the shapes that follow, which is why the helpers that paint
// (Wheel, Rotor) leave their own colour behind and callers paint again afterwards. Shapes are
// given in model coordinates, while AddBone takes an offset from the parent bone.
struct Builder {
  ModelMesh& m;
  const ModelRecipe& r;
  // A key that the recipe gives wins even when its value is 0, so hspan=0 or canopy=0 can take
  // away a part that the default would draw.
  float V(const char* key, float otherwise) const { return r.Get(key, otherwise); }

  // A body along z: rings of (z, half-width, half-height, centre height).
  void Body(int bone, std::initializer_list<std::array<float, 4>> rings, float round, int sides = 14,
            float bottomScale = 1, float x = 0) {
    std::vector<LoftRing> list;
    // Each four-number ring becomes a full loft ring: the half-width is used twice, the second
    // time multiplied by bottomScale to narrow or widen the underside, and the one roundness
    // serves the whole body. With a half-width of 2 and a bottomScale of 0.5 the second width is
    // 1.
    for (const auto& q : rings) list.push_back({q[0], q[1], q[1] * bottomScale, q[2], 0, q[3], round});
    LoftFrame f;
    // The offset x shifts the whole body sideways through the frame, so one list of rings can
    // serve a left and a right pod.
    f.origin = {x, 0, 0};
    m.Loft(f, list, sides, round > 0.5f, bone);
  }
  // A wheel: a short faceted cylinder across x whose caps show the hub.
  void Wheel(V3 centre, float radius, float width, int bone) {
    m.Paint(kTyre);
    // The cylinder is centred on the wheel, reaching half the width to either side, so a bone
    // placed at the same centre turns it about its own axle.
    m.Cylinder(centre - V3{width / 2, 0, 0}, centre + V3{width / 2, 0, 0}, radius, 12, bone);
  }
  // A pair of wheels of their own bones on an axle at (z, height).
  void Axle(float z, float y, float track, float radius, float width, int parent, const std::string& name) {
    for (int side = -1; side <= 1; side += 2) {
      // The centre is known in model coordinates, but a bone is placed relative to its parent,
      // hence the subtraction. With a track of 2.4 and a parent at the origin the two bones lie at
      // x = -1.2 and x = 1.2, and the names end in L and R.
      const int b = m.AddBone(name + (side < 0 ? "L" : "R"), parent, V3{side * track / 2, y, z} - m.BoneOrigin(parent));
      Wheel(V3{side * track / 2, y, z}, radius, width, b);
      // The braces fill the fields of BoneMotion by position: kind, bone, axis, turns. Changing
      // the order of those fields would break this line and Spin, whereas Swing sets its fields by
      // name.
      m.motions.push_back({BoneMotion::kSpin, b, {1, 0, 0}, 0.6f});
    }
  }
  // Queues a to-and-fro turn of the bone about the axis. The phase is a share of the cycle: the
  // squad's legs use 0 and 0.5 to move against each other. Giving parts different periods or
  // phases keeps them from moving in lockstep.
  void Swing(int bone, V3 axis, float amplitude, float period, float phase = 0) {
    BoneMotion s;
    s.kind = BoneMotion::kSwing;
    s.bone = bone;
    s.axis = axis;
    s.amplitude = amplitude;
    s.period = period;
    s.phase = phase;
    m.motions.push_back(s);
  }
  void Spin(int bone, V3 axis, float turns) { m.motions.push_back({BoneMotion::kSpin, bone, axis, turns}); }
  // A rotor or propeller of n blades about `axis` at the bone's origin.
  void Rotor(int bone, V3 axis, float radius, int blades, float chord, V3 start) {
    // The blade directions are made by turning `start` about the unit axis with cosine and sine.
    // That formula holds only for a start at right angles to the axis, so callers must pass such a
    // pair, for instance axis z with start y.
    const V3 a = Normalized(axis);
    const V3 c = m.BoneOrigin(bone);
    V3 s = Normalized(start);
    m.Paint(kMetal);
    // The hub's radius of 0.9 chord is larger than the 0.5 chord at which the blades begin, so the
    // blade roots stay hidden inside it and no gap shows while turning.
    m.Cylinder(c - a * (chord * 0.6f), c + a * (chord * 0.6f), chord * 0.9f, 8, bone);
    m.Paint(kBlack);
    for (int i = 0; i < blades; ++i) {
      // Blades are spread evenly over the full circle: four blades stand at 0, 90, 180 and 270
      // degrees from the start direction. A count of zero leaves just the hub, since the loop body
      // with its division is not entered.
      const float t = 2 * kPi * float(i) / float(blades);
      const V3 d = s * std::cos(t) + Cross(a, s) * std::sin(t);
      const V3 chordDir = Normalized(Cross(a, d)) * -1.0f;
      // Blade takes the points of the leading edge and lets the chord run from there along
      // chordDir. Stepping back half a chord at the root, and 0.4 chord at the tip where the blade
      // is 0.8 chord wide, centres the blade on its radial line.
      m.Blade(c + d * (chord * 0.5f) - chordDir * (chord / 2), c + d * radius - chordDir * (chord * 0.4f), chord,
              chord * 0.8f, chord * 0.18f, chordDir, a, bone);
    }
  }
};

// ---- Aircraft ---------------------------------------------------------------

void BuildJet(Builder& b) {
  // Fuselage, wings and tail all follow from length L, radius R and span. The nose points along
  // +z, the left side is -x, and the body bone sits at the origin, so the bone offsets of the
  // moving parts equal their model coordinates. Parts that depend on the wing, such as ailerons
  // and engines, take their places from leadingAt and chordAt, so a change of sweep or chord
  // carries them along.
  ModelMesh& m = b.m;
  const float L = b.V("len", 16), R = b.V("rad", 0.8f), span = b.V("span", 10);
  const float chord = b.V("chord", 4), tip = b.V("tip", 1.2f), sweep = b.V("sweep", 35) * kDeg;
  const float wz = b.V("wingz", 0.05f) * L, wy = b.V("wingy", 0) * R, dihedral = b.V("dihedral", 0) * kDeg;
  const float wide = b.V("wide", 1), tall = b.V("tall", 1);
  const int body = m.AddBone("Body", -1, {});
  m.Paint(kMain);
  b.Body(body,
         {{-L / 2, 0.5f * R * wide, 0.5f * R * tall, 0},
          {-0.38f * L, 0.85f * R * wide, 0.85f * R * tall, 0},
          {-0.1f * L, R * wide, R * tall, 0},
          {0.18f * L, R * wide, R * tall, 0},
          {0.32f * L, 0.8f * R * std::max(1.0f, wide * 0.8f), 0.85f * R * tall, -0.05f * R},
          {0.43f * L, 0.45f * R, 0.5f * R, -0.1f * R},
          {0.5f * L, 0.04f * R, 0.04f * R, -0.15f * R}},
         1, 12);
  // Nozzles.
  m.Paint(kMetal);
  const int nozzles = int(b.V("nozzles", 1));
  for (int i = 0; i < nozzles; ++i) {
    // A single nozzle lies on the centre line. Otherwise the first goes left and the rest go
    // right, so two is the largest count with places of its own. With R = 0.8 and wide = 1 a pair
    // stands at x = -0.36 and 0.36, and each is 0.8 times the size of a single one.
    const float x = nozzles == 1 ? 0 : (i == 0 ? -0.45f : 0.45f) * R * wide;
    m.Cylinder({x, 0, -L / 2 - 0.35f * R}, {x, 0, -L / 2 + 0.1f * R}, 0.42f * R * (nozzles == 1 ? 1 : 0.8f), 10, body);
  }
  // Cockpit.
  if (b.V("canopy", 1) > 0) {
    m.Paint(kWindow, 1);
    // The canopy reaches from 0.6 of its length behind the cockpit point to 0.45 ahead of it. For
    // L = 16 the defaults give cz = 4.8 and cl = 2.24, so the glass spans z from 3.46 to 5.81,
    // behind the nose at z = 8.
    const float cz = b.V("cockpit", 0.3f) * L, cl = b.V("canopylen", 0.14f) * L;
    LoftFrame f;
    f.origin = {0, 0.72f * R * tall, 0};
    m.Loft(f,
           {{cz - cl * 0.6f, 0.05f * R, 0.05f * R, 0.05f * R, 0, 0, 1},
            {cz - cl * 0.3f, 0.42f * R, 0.42f * R, 0.34f * R, 0, 0.08f * R, 1},
            {cz + cl * 0.15f, 0.4f * R, 0.4f * R, 0.32f * R, 0, 0.05f * R, 1},
            {cz + cl * 0.45f, 0.05f * R, 0.05f * R, 0.05f * R, 0, -0.1f * R, 1}},
           10, true, body);
  } else {
    // Windscreen panes of a big aircraft.
    m.Paint(kWindow, 1);
    m.Box({0, 0.45f * R * tall, 0.41f * L}, {0.45f * R, 0.16f * R, 0.05f * L}, body, 0.8f, 0.6f);
  }
  // Intakes beside the fuselage.
  if (b.V("intakes", 0) > 0) {
    // An intake's centre is put 0.2 R outside the widest part of the fuselage. Its half-width of
    // 0.3 R or more therefore reaches into the body, and no slit opens between the two.
    m.Paint(kUnder);
    for (int s = -1; s <= 1; s += 2)
      b.Body(body, {{-0.25f * L, 0.3f * R, 0.45f * R, -0.2f * R}, {0.16f * L, 0.36f * R, 0.5f * R, -0.2f * R}}, 0.3f,
             6, 1, s * (R * wide + 0.2f * R));
  }
  // Wings with ailerons near the tips.
  const float semispan = span / 2;
  // Sweep and dihedral are counted from s = R, the side of a fuselage of width 1, where the edge
  // is exactly at (wy, wz). With the defaults, R = 0.8 and wz = 0.8, the tip at s = 5 lies at z =
  // 0.8 - 0.70 * 4.2 = -2.14. The result is for the right wing; callers multiply x by the side for
  // the left one.
  auto leadingAt = [&](float s) {  // leading edge at distance s from the centre line
    return V3{s, wy + std::tan(dihedral) * (s - R), wz - std::tan(sweep) * (s - R)};
  };
  // Straight-line taper from `chord` at s = R to `tip` at the semispan, which means half the span
  // must differ from R or the division has no finite result. With chord 4, tip 1.2, R 0.8 and a
  // semispan of 5, the chord at s = 2.75 is 2.7.
  auto chordAt = [&](float s) { return chord + (tip - chord) * (s - R) / (semispan - R); };
  for (int side = -1; side <= 1; side += 2) {
    m.Paint(kMain);
    // The root begins at 0.7 R, inside the fuselage, so the wing meets the rounded body without a
    // gap. Mirroring is done after leadingAt, since a negative distance would turn the sweep and
    // dihedral the wrong way.
    V3 root = leadingAt(R * 0.7f), end = leadingAt(semispan);
    root.x *= side;
    end.x *= side;
    m.Blade(root, end, chordAt(R * 0.7f), tip, chord * 0.1f, {0, 0, -1}, {0, 1, 0}, body);
    V3 a0 = leadingAt(semispan * 0.55f), a1 = leadingAt(semispan * 0.95f);
    // Moves the points from the leading edge back past the trailing edge of the wing at the same
    // distance, plus 0.02 so that the two surfaces don't touch. The aileron then covers 55 to 95
    // percent of the semispan.
    a0.z -= chordAt(semispan * 0.55f) + 0.02f;
    a1.z -= chordAt(semispan * 0.95f) + 0.02f;
    a0.x *= side;
    a1.x *= side;
    // The bone must lie on the hinge line itself, or the aileron would swing in an arc away from
    // the wing. Any point on that line will do; the middle is taken.
    const V3 hinge = (a0 + a1) * 0.5f;
    const int aileron = m.AddBone(side < 0 ? "AileronL" : "AileronR", body, hinge);
    m.Paint(kUnder);
    m.Blade(a0, a1, chordAt(semispan * 0.55f) * 0.22f, chordAt(semispan * 0.95f) * 0.22f, chord * 0.04f, {0, 0, -1},
            {0, 1, 0}, aileron);
    // On the left wing a1 - a0 runs towards -x. Multiplying by the side turns it round, so the
    // hinge axes of both wings point towards +x and still follow the sweep and dihedral.
    b.Swing(aileron, Normalized(a1 - a0) * float(side), 0.35f, 2.4f);
  }
  // Tailplanes, moving whole.
  const float hs = b.V("hspan", span * 0.38f), hc = b.V("hchord", chord * 0.45f);
  // A recipe drops the tailplanes with hspan=0. Left out, hspan and hchord are taken from the
  // wing: a span of 10 and a chord of 4 give a tail 3.8 across with a root chord of 1.8.
  if (hs > 0) {
    const float tz = -0.36f * L;
    for (int side = -1; side <= 1; side += 2) {
      // The pivot sits 0.3 of the chord behind the root's leading edge, so the front of the
      // surface dips when its rear rises. The blade below starts at the same x as the bone.
      const int stab = m.AddBone(side < 0 ? "TailplaneL" : "TailplaneR", body, {side * R * 0.6f, 0, tz - hc * 0.3f});
      m.Paint(kMain);
      m.Blade({side * R * 0.6f, 0, tz}, {side * hs / 2, 0, tz - std::tan(sweep) * (hs / 2 - R)}, hc, hc * 0.4f,
              hc * 0.08f, {0, 0, -1}, {0, 1, 0}, stab);
      b.Swing(stab, {1, 0, 0}, 0.2f, 2.4f, 0.25f);
    }
  }
  // Fins, each with a rudder behind it.
  const int fins = int(b.V("fins", 1));
  const float fh = b.V("finh", span * 0.22f), fc = b.V("finc", chord * 0.6f), cant = b.V("cant", 0) * kDeg;
  for (int i = 0; i < fins; ++i) {
    // One fin stands upright on the centre line. Two stand at 0.55 R to either side and lean
    // outwards by the cant, because x and the lean carry the same sign.
    const float x = fins == 1 ? 0 : (i == 0 ? -1 : 1) * R * 0.55f * wide;
    const float lean = fins == 1 ? 0 : (i == 0 ? -1 : 1) * cant;
    const V3 up{std::sin(lean), std::cos(lean), 0};
    const V3 root{x, R * 0.7f * tall, -0.2f * L - 0.3f * fc};
    const V3 top = root + up * fh + V3{0, 0, -std::tan(sweep) * fh};
    m.Paint(kMain);
    m.Blade(root, top, fc, fc * 0.45f, fc * 0.09f, {0, 0, -1}, {up.y, -up.x, 0}, body);
    // The rudder's two hinge points lie 10 and 85 percent up the fin, 0.02 behind its trailing
    // edge. The fin tapers to 0.45 of its root chord, so at height h the chord is fc * (1 - 0.55
    // h): that gives the 0.055 here and the 0.47 below. If the tip chord of the fin changes, both
    // numbers have to follow.
    const V3 r0 = root + up * (fh * 0.1f) + V3{0, 0, -std::tan(sweep) * fh * 0.1f - fc * (1 - 0.055f) - 0.02f};
    const V3 r1 = root + up * (fh * 0.85f) + V3{0, 0, -std::tan(sweep) * fh * 0.85f - fc * (1 - 0.47f) - 0.02f};
    const int rudder = m.AddBone(fins == 1 ? "Rudder" : (i == 0 ? "RudderL" : "RudderR"), body, (r0 + r1) * 0.5f);
    m.Paint(kUnder);
    m.Blade(r0, r1, fc * 0.22f, fc * 0.14f, fc * 0.04f, {0, 0, -1}, {up.y, -up.x, 0}, rudder);
    b.Swing(rudder, Normalized(r1 - r0), 0.3f, 3.2f, 0.1f);
  }
  // Canards.
  if (b.V("canard", 0) > 0) {
    // The value of canard is switch and size at once: anything above 0 draws the pair, with the
    // tips at x = -cs and x = cs. It is thus a half-span, unlike hspan, which is measured from tip
    // to tip.
    const float cs = b.V("canard", 0);
    for (int side = -1; side <= 1; side += 2) {
      const int canard = m.AddBone(side < 0 ? "CanardL" : "CanardR", body, {side * R * 0.8f, 0.2f * R, 0.26f * L});
      m.Paint(kMain);
      m.Blade({side * R * 0.8f, 0.2f * R, 0.28f * L}, {side * cs, 0.25f * R, 0.28f * L - cs * 0.6f}, chord * 0.3f,
              chord * 0.12f, chord * 0.03f, {0, 0, -1}, {0, 1, 0}, canard);
      b.Swing(canard, {1, 0, 0}, 0.25f, 2.4f, 0.6f);
    }
  }
  // Engines under the wings: jet pods, or nacelles with propellers.
  const int engines = int(b.V("engines", 0));
  const bool props = b.V("props", 0) > 0;
  const float er = b.V("enginer", R * 0.45f);
  for (int i = 0; i < engines; ++i) {
    // Engines alternate left and right, and i / 2 counts the pairs outwards from the body. Up to
    // two engines sit at 0.35 of the semispan; with four, the pairs sit at 0.3 and 0.58, which are
    // the only pair positions defined. For a semispan of 5 that is 1.5 and 2.9.
    const int side = i % 2 == 0 ? -1 : 1;
    const int pair = i / 2;
    const float s = semispan * (engines <= 2 ? 0.35f : (pair == 0 ? 0.3f : 0.58f));
    V3 lead = leadingAt(s);
    lead.x *= side;
    const float cz = lead.z - chordAt(s) * 0.35f;
    // Propeller nacelles lie at the height of the wing's leading edge, while jet pods hang 1.3
    // engine radii lower so that they show beneath the wing.
    const float ey = lead.y - (props ? 0 : er * 1.3f);
    m.Paint(kUnder);
    b.Body(body, {{cz - er * 3.2f, er * 0.6f, er * 0.6f, ey}, {cz - er * 1.5f, er, er, ey}, {cz + er * 2.6f, er, er, ey},
                  {cz + er * 3.0f, er * 0.9f, er * 0.9f, ey}},
           1, 10, 1, lead.x);
    if (props) {
      // The propeller stands at 3.3 er, just ahead of the nacelle's front ring at 3.0 er. The
      // number in its name comes from the engine index, so the names stay distinct. The sign of
      // the spin below follows the side, which makes left and right turn in opposite senses.
      const int prop = m.AddBone("Propeller" + std::to_string(i + 1), body, {lead.x, ey, cz + er * 3.3f});
      b.Rotor(prop, {0, 0, 1}, b.V("propr", er * 3.2f), int(b.V("blades", 4)), er * 0.35f, {0, 1, 0});
      b.Spin(prop, {0, 0, 1}, side * 2.5f);
    } else {
      m.Paint(kMetal);
      m.Cylinder({lead.x, ey, cz - er * 3.4f}, {lead.x, ey, cz - er * 3.0f}, er * 0.5f, 8, body);
    }
  }
  // A radar dome on struts, turning.
  if (b.V("dome", 0) > 0) {
    // The value of dome is the radius of the dome as well as its switch, so the fallback of 4 is
    // not reached inside this branch.
    const float dr = b.V("dome", 4);
    m.Paint(kMetal);
    m.Box({0, R * 1.4f, -0.12f * L}, {0.1f * R, 0.5f * R, 0.4f * R}, body);
    const int dome = m.AddBone("Radome", body, {0, R * 2.0f, -0.12f * L});
    m.Paint(kDish);
    LoftFrame f;
    // With the axis pointing up, the first number of a ring is a height above this origin. The
    // dome thus reaches from 1.75 R to 2.45 R, and the strut below it, which ends at 1.9 R, runs a
    // little way into it.
    f.origin = {0, R * 1.75f, -0.12f * L};
    f.axis = {0, 1, 0};
    f.up = {0, 0, 1};
    m.Loft(f, {{0, dr * 0.9f, dr * 0.9f, dr * 0.9f, 0, 0, 1}, {0.25f * R, dr, dr, dr, 0, 0, 1},
               {0.45f * R, dr, dr, dr, 0, 0, 1}, {0.7f * R, dr * 0.9f, dr * 0.9f, dr * 0.9f, 0, 0, 1}},
           16, true, dome);
    m.Paint(kBlack);
    // A round dome of one colour would look the same at any angle. The dark bar, set off centre on
    // the same bone, is what makes the turning visible.
    m.Box({0, R * 2.0f, -0.12f * L + dr * 0.5f}, {dr * 0.6f, 0.13f * R, dr * 0.08f}, dome);
    b.Spin(dome, {0, 1, 0}, 0.25f);
  }
  // A refuelling boom under the tail.
  if (b.V("boom", 0) > 0) {
    m.Paint(kMetal);
    m.Cylinder({0, -0.5f * R, -0.42f * L}, {0, -2.2f * R, -0.42f * L - 5.5f * R}, 0.12f * R, 6, body);
  }
  // Pods and tanks under the fuselage.
  if (b.V("pods", 0) > 0) {
    m.Paint(kWhite);
    for (int side = -1; side <= 1; side += 2)
      b.Body(body, {{-0.05f * L, 0.05f * R, 0.05f * R, -1.1f * R}, {0.0f, 0.28f * R, 0.28f * R, -1.1f * R},
                    {0.12f * L, 0.28f * R, 0.28f * R, -1.1f * R}, {0.16f * L, 0.04f * R, 0.04f * R, -1.1f * R}},
             1, 8, 1, side * semispan * 0.45f);
  }
}

void BuildHelicopter(Builder& b) {
  ModelMesh& m = b.m;
  // Here boom is the length of the tail boom, added behind the fuselage end at -L / 2; in the jet
  // family the same key merely switches on a refuelling boom. Keys have no meaning across
  // families, so each builder must be read for its own.
  const float L = b.V("len", 12), R = b.V("rad", 1.1f), boom = b.V("boom", 6), rr = b.V("rotor", 6.5f);
  const float wide = b.V("wide", 1), tall = b.V("tall", 1);
  const int blades = int(b.V("blades", 4));
  // Tandem stands for two main rotors and takes away the tail boom, fin and tail rotor. The
  // two-seat cockpit has a separate key, `stepped`.
  const bool tandem = b.V("tandem", 0) > 0;
  const int body = m.AddBone("Body", -1, {});
  m.Paint(kMain);
  b.Body(body,
         {{-L / 2, 0.45f * R * wide, 0.45f * R * tall, 0.35f * R},
          {-0.3f * L, 0.9f * R * wide, 0.9f * R * tall, 0.1f * R},
          {0.05f * L, R * wide, R * tall, 0},
          {0.3f * L, 0.9f * R * wide, 0.85f * R * tall, -0.05f * R},
          {0.45f * L, 0.55f * R * wide, 0.55f * R * tall, -0.15f * R},
          {0.5f * L, 0.1f * R, 0.1f * R, -0.25f * R}},
         1, 14);
  // Cockpit glazing.
  m.Paint(kWindow, 1);
  LoftFrame f;
  f.origin = {0, 0.1f * R * tall, 0};
  const bool stepped = b.V("stepped", 0) > 0;
  if (stepped) {  // tandem seats under two bubbles
    for (int seat = 0; seat < 2; ++seat) {
      // The second seat lies 0.16 L behind the first and 0.15 R * tall higher. For L = 12 the
      // bubbles are centred near z = 3.84 and z = 1.92, and their ends overlap.
      const float z = (0.32f - 0.16f * seat) * L, h = (0.55f + 0.15f * seat) * R * tall;
      m.Loft(f, {{z - 0.1f * L, 0.05f * R, 0.05f * R, 0.05f * R, 0, h, 1},
                 {z - 0.05f * L, 0.45f * R * wide, 0.45f * R * wide, 0.35f * R, 0, h + 0.1f * R, 1},
                 {z + 0.05f * L, 0.42f * R * wide, 0.42f * R * wide, 0.3f * R, 0, h, 1},
                 {z + 0.09f * L, 0.05f * R, 0.05f * R, 0.05f * R, 0, h - 0.2f * R, 1}},
             10, true, body);
    }
  } else {
    m.Loft(f, {{0.22f * L, 0.8f * R * wide, 0.8f * R * wide, 0.45f * R * tall, 0, 0.2f * R, 1},
               {0.34f * L, 0.88f * R * wide, 0.88f * R * wide, 0.5f * R * tall, 0, 0.05f * R, 1},
               {0.45f * L, 0.5f * R * wide, 0.5f * R * wide, 0.3f * R * tall, 0, -0.15f * R, 1}},
           12, true, body);
  }
  // Side windows of a cabin.
  if (b.V("cabin", 0) > 0) {
    m.Paint(kWindow, 1);
    for (int s = -1; s <= 1; s += 2)
      m.Box({s * R * wide * 0.97f, 0.15f * R, -0.05f * L}, {0.05f * R, 0.28f * R, 0.14f * L}, body);
  }
  // Tail boom with its fin.
  m.Paint(kMain);
  if (!tandem) {
    b.Body(body, {{-L / 2 - boom, 0.14f * R, 0.18f * R, 0.5f * R}, {-0.35f * L, 0.32f * R, 0.35f * R, 0.35f * R}}, 1,
           10);
    m.Blade({0, 0.5f * R, -L / 2 - boom + 0.7f * R}, {0, 1.9f * R, -L / 2 - boom - 0.3f * R}, 1.4f * R, 0.7f * R,
            0.12f * R, {0, 0, -1}, {1, 0, 0}, body);
    m.Blade({0.1f * R, 0.45f * R, -L / 2 - boom + 1.5f * R}, {1.1f * R, 0.5f * R, -L / 2 - boom + 1.2f * R}, 0.7f * R,
            0.5f * R, 0.06f * R, {0, 0, -1}, {0, 1, 0}, body);
    m.Blade({-0.1f * R, 0.45f * R, -L / 2 - boom + 1.5f * R}, {-1.1f * R, 0.5f * R, -L / 2 - boom + 1.2f * R},
            0.7f * R, 0.5f * R, 0.06f * R, {0, 0, -1}, {0, 1, 0}, body);
    const float tr = b.V("tailrotor", 1.3f);
    // The bone is off to one side at 0.32 R, clear of the fin on the centre line, and the axis is
    // x, so the blades turn in a plane beside the fin.
    const int tail = m.AddBone("TailRotor", body, {0.32f * R, 1.3f * R, -L / 2 - boom});
    b.Rotor(tail, {1, 0, 0}, tr, int(b.V("tailblades", 4)), 0.09f * tr * 2, {0, 1, 0});
    b.Spin(tail, {1, 0, 0}, 3);
  }
  // Main rotor(s) on masts.
  const int rotors = tandem ? 2 : 1;
  for (int i = 0; i < rotors; ++i) {
    const float z = tandem ? (i == 0 ? 0.42f * L : -0.5f * L) : 0.02f * L;
    // The rear rotor of a tandem stands 0.95 R higher than the front one, because their discs
    // overlap. With L = 12 and rotor radius 6.5 the masts are 11.04 apart while the two radii add
    // up to 13. The rear pylon drawn below carries that higher mast.
    const float top = R * tall + (tandem && i == 1 ? 1.4f * R : 0.45f * R);
    m.Paint(kMain);
    if (tandem && i == 1)
      b.Body(body, {{z - 1.2f * R, 0.4f * R, 0.6f * R, R * tall + 0.5f * R}, {z + 1.5f * R, 0.45f * R, 0.3f * R,
                    R * tall + 0.2f * R}}, 0.4f, 8);
    m.Paint(kMetal);
    m.Cylinder({0, R * tall * 0.8f, z}, {0, top, z}, 0.15f * R, 8, body);
    const int rotor = m.AddBone(tandem ? (i == 0 ? "RotorFront" : "RotorRear") : "Rotor", body, {0, top, z});
    // The start direction has a little z in it, so the blades don't line up exactly with the body
    // when the model is at rest. It stays at right angles to the y axis, as Rotor needs.
    b.Rotor(rotor, {0, 1, 0}, rr, blades, 0.085f * rr, {1, 0, 0.3f});
    // The second rotor runs the other way round at the same rate, so a tandem's rotors
    // counter-rotate.
    b.Spin(rotor, {0, 1, 0}, (i == 0 ? 1.2f : -1.2f));
  }
  // Short side wings that carry the launchers.
  if (b.V("stubs", 0) > 0) {
    for (int s = -1; s <= 1; s += 2) {
      m.Paint(kMain);
      m.Blade({s * R * wide * 0.8f, -0.1f * R, 0.05f * L}, {s * (R * wide + 1.6f * R), -0.2f * R, 0.03f * L}, 0.9f * R,
              0.7f * R, 0.12f * R, {0, 0, -1}, {0, 1, 0}, body);
      m.Paint(kUnder);
      b.Body(body, {{-0.12f * L, 0.22f * R, 0.22f * R, -0.5f * R}, {0.08f * L, 0.25f * R, 0.25f * R, -0.5f * R}}, 0.3f,
             8, 1, s * (R * wide + 1.2f * R));
    }
  }
  // Skids or wheels.
  m.Paint(kMetal);
  if (b.V("skids", 0) > 0) {
    for (int s = -1; s <= 1; s += 2) {
      // Skids lie at -1.35 R and the struts below join them to the belly at -0.8 R, a height
      // inside the fuselage. The wheels of the other branch hang from the body bone and have no
      // motion of their own.
      m.Cylinder({s * R * 0.9f, -1.35f * R, -0.3f * L}, {s * R * 0.9f, -1.35f * R, 0.3f * L}, 0.07f * R, 6, body);
      m.Cylinder({s * R * 0.6f, -0.8f * R, 0.15f * L}, {s * R * 0.9f, -1.35f * R, 0.15f * L}, 0.06f * R, 6, body);
      m.Cylinder({s * R * 0.6f, -0.8f * R, -0.15f * L}, {s * R * 0.9f, -1.35f * R, -0.15f * L}, 0.06f * R, 6, body);
    }
  } else {
    for (int s = -1; s <= 1; s += 2) b.Wheel({s * R * 0.8f, -1.15f * R, 0.12f * L}, 0.3f * R, 0.2f * R, body);
    b.Wheel({0, -1.05f * R, -0.42f * L}, 0.22f * R, 0.15f * R, body);
  }
}

// ---- Ground vehicles ---------------------------------------------------------

// Hull of a tracked vehicle with its tracks and rolling road wheels; returns
// the hull's bone. The hull's deck lies at height H.
int TrackedHull(Builder& b, float L, float W, float H) {
  // Widths are shared out from W: a track takes 0.2 W on either side and the hull fills the space
  // between. For W = 3.6 and H = 1.6 the tracks are 0.72 wide, the hull is 2.16 wide, and it
  // reaches from 0.4 above the ground up to 1.6. The hull bone is at the origin, so callers can
  // use model coordinates as offsets from it.
  ModelMesh& m = b.m;
  const int body = m.AddBone("Hull", -1, {});
  const float tw = W * 0.2f, clearance = H * 0.25f;
  m.Paint(kMain);
  LoftFrame f;
  // The front plate slopes over the last part of the length: the upper edge starts to fall at L /
  // 2 - slope and the final ring is a low nose. A default glacis on a length of 7.5 slopes over
  // 1.5.
  const float slope = b.r.Get("glacis", 0.2f) * L;
  m.Loft(f, {{-L / 2, W / 2 - tw, W / 2 - tw, (H - clearance) / 2, 0, (H + clearance) / 2, 0.15f},
             {L / 2 - slope, W / 2 - tw, W / 2 - tw, (H - clearance) / 2, 0, (H + clearance) / 2, 0.15f},
             {L / 2, W / 2 - tw, W / 2 - tw, (H - clearance) * 0.15f, 0, clearance + (H - clearance) * 0.3f, 0.15f}},
         4, false, body);
  // Track guards over the tracks.
  m.Box({0, H * 0.93f, 0}, {W / 2, H * 0.05f, L * 0.5f}, body);
  const int wheels = int(b.r.Get("wheels", 6));
  // The wheel radius is held down by the height and by the room per wheel, so that neighbours
  // don't run into each other. With L = 7.5, H = 1.6 and six wheels the limits are 0.544 and 0.5;
  // the wheels become 1.0 across and stand 1.2 apart.
  const float wr = std::min(H * 0.34f, L * 0.8f / float(wheels) / 2);
  for (int side = -1; side <= 1; side += 2) {
    const float x = side * (W / 2 - tw / 2);
    m.Paint(kBlack);
    LoftFrame t;
    t.origin = {x, 0, 0};
    t.axis = {0, 0, 1};
    m.Loft(t, {{-L * 0.52f, tw / 2, tw / 2, H * 0.3f, 0, H * 0.45f, 0.5f},
               {-L * 0.45f, tw / 2, tw / 2, H * 0.43f, 0, H * 0.45f, 0.5f},
               {L * 0.42f, tw / 2, tw / 2, H * 0.43f, 0, H * 0.45f, 0.5f},
               {L * 0.52f, tw / 2, tw / 2, H * 0.28f, 0, H * 0.55f, 0.5f}},
           8, false, body);
    for (int i = 0; i < wheels; ++i) {
      // Wheels are numbered from the rear, spread from -0.4 L to 0.4 L. The max keeps a single
      // wheel from dividing by zero and leaves it at the rear end.
      const float z = -L * 0.4f + L * 0.8f * float(i) / float(std::max(1, wheels - 1));
      const std::string name = std::string("Wheel") + (side < 0 ? "L" : "R") + std::to_string(i + 1);
      // The wheels are shifted outwards so that their faces stand 0.03 tw beyond the black track
      // block. Without that shift the block would hide them and their turning.
      const V3 at{x + side * tw * 0.28f, wr + H * 0.04f, z};
      const int w = m.AddBone(name, body, at);
      b.Wheel(at, wr, tw * 0.5f, w);
      b.Spin(w, {1, 0, 0}, 0.7f);
    }
  }
  return body;
}

// A gun barrel along +z from the bone's origin, with a muzzle brake.
void Barrel(Builder& b, int bone, V3 from, float length, float radius) {
  b.m.Paint(kMetal);
  // `from` is in model coordinates, and callers put the gun's bone at the matching spot so the
  // barrel pivots at its breech. A length of 5.5 gives a thick sleeve over the first 1.375 and a
  // muzzle brake from 5.115 to 5.61, slightly past the barrel's end.
  b.m.Cylinder(from, from + V3{0, 0, length}, radius, 8, bone);
  b.m.Cylinder(from + V3{0, 0, length * 0.93f}, from + V3{0, 0, length * 1.02f}, radius * 1.6f, 8, bone);
  b.m.Cylinder(from, from + V3{0, 0, length * 0.25f}, radius * 1.7f, 8, bone);
}

// A box of launch tubes facing +z, its mouths dark.
void LaunchBox(Builder& b, int bone, V3 centre, V3 half, int columns, int rows) {
  b.m.Paint(kCanvas);
  b.m.Box(centre, half, bone);
  b.m.Paint(kBlack);
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      // Mouths sit in the middle of equal cells. A box with a half-width of 0.2 around x = 0 and
      // two columns has them at -0.1 and 0.1.
      const float x = centre.x - half.x + half.x * 2 * (float(c) + 0.5f) / float(columns);
      const float y = centre.y - half.y + half.y * 2 * (float(r) + 0.5f) / float(rows);
      // The radius is 0.7 of the smaller half-cell, so the mouths neither touch each other nor
      // cross the edge of the box, whatever its proportions.
      const float rad = std::min(half.x / float(columns), half.y / float(rows)) * 0.7f;
      // The discs start 0.02 inside the front face and end 0.03 in front of it. Flush with the
      // face, they would share its plane and flicker.
      b.m.Cylinder({x, y, centre.z + half.z - 0.02f}, {x, y, centre.z + half.z + 0.03f}, rad, 8, bone);
    }
}

// A radar on a mast, turning about y.
int Radar(Builder& b, int parent, V3 at, float size, const std::string& name, float turns = 0.3f) {
  ModelMesh& m = b.m;
  // `at` is a point in model coordinates and is turned into an offset from the parent here, so a
  // radar can be put on a turret as easily as on a hull. The shapes below go on using `at` itself.
  const int radar = m.AddBone(name, parent, at - m.BoneOrigin(parent));
  m.Paint(kMetal);
  m.Cylinder(at - V3{0, size * 0.2f, 0}, at + V3{0, size * 0.3f, 0}, size * 0.08f, 6, radar);
  m.Paint(kDish);
  m.Box(at + V3{0, size * 0.45f, 0}, {size, size * 0.28f, size * 0.06f}, radar, 0.85f, 1);
  m.Paint(kBlack);
  // The dark panel lies on the front of the dish alone, which lets the viewer tell front from back
  // as it turns. A negative `turns` reverses the direction, as the ship's second radar does.
  m.Box(at + V3{0, size * 0.45f, size * 0.07f}, {size * 0.9f, size * 0.2f, size * 0.02f}, radar);
  b.Spin(radar, {0, 1, 0}, turns);
  return radar;
}

void BuildTracked(Builder& b) {
  ModelMesh& m = b.m;
  const float L = b.V("len", 7.5f), W = b.V("wid", 3.6f), H = b.V("hgt", 1.6f);
  const int hull = TrackedHull(b, L, W, H);
  // The number picks the superstructure. 0 is handled first and returns without a turret bone; the
  // switch then covers 1 to 5, and its default takes 6 together with any other number.
  const int kind = int(b.V("turret", 1));  // 0 none, 1 tank, 2 cannon, 3 artillery, 4 anti-air, 5 missiles, 6 rockets
  const float tz = b.V("turretz", 0.05f) * L, ts = b.V("turretsize", 1);
  // This is the top of the track guards, which are centred at 0.93 H and 0.05 H thick to either
  // side. It lies just below the hull's own top at H, so whatever stands on it sinks in slightly
  // and leaves no gap.
  const float deck = H * 0.98f;
  if (kind == 0) {
    m.Paint(kMain);
    m.Box({0, deck + H * 0.25f, -0.1f * L}, {W * 0.33f, H * 0.25f, L * 0.32f}, hull, 0.9f, 0.95f);
    m.Paint(kMetal);
    m.Cylinder({0.2f * W, deck + H * 0.5f, 0.1f * L}, {0.2f * W, deck + H * 0.72f, 0.1f * L}, 0.3f, 8, hull);
    const int mg = m.AddBone("Cupola", hull, {0.2f * W, deck + H * 0.72f, 0.1f * L});
    m.Cylinder({0.2f * W, deck + H * 0.72f, 0.1f * L}, {0.2f * W, deck + H * 0.78f, 0.1f * L + 1.1f}, 0.05f, 6, mg);
    b.Swing(mg, {0, 1, 0}, 0.6f, 5);
    return;
  }
  const int turret = m.AddBone("Turret", hull, {0, deck, tz});
  b.Swing(turret, {0, 1, 0}, b.V("traverse", 50) * kDeg, 7);
  m.Paint(kMain);
  // These are the turret's half-width, half-length and height, all scaled by turretsize. In
  // TrackedHull the name tw stands for the track width instead. For a default hull they come to
  // 1.30, 2.03 and 0.67.
  const float tw = W * 0.36f * ts, tl = L * 0.27f * ts, th = H * 0.42f * ts;
  const float gunLength = b.V("gun", 5.5f), gunRadius = b.V("bore", 0.09f);
  // The gun's pivot lies at 0.8 of the turret's half-length, inside the front ring at 0.85, so the
  // breech stays covered while the gun moves up and down.
  const V3 mantlet{0, deck + th * 0.55f, tz + tl * 0.8f};
  switch (kind) {
    case 1:
    case 2: {
      LoftFrame f;
      f.origin = {0, deck, tz};
      m.Loft(f, {{-tl * 1.1f, tw * 0.8f, tw * 0.85f, th / 2, 0, th / 2, 0.15f},
                 {tl * 0.4f, tw, tw, th / 2, 0, th / 2, 0.15f},
                 {tl * 0.85f, tw * 0.45f, tw * 0.75f, th * 0.38f, 0, th * 0.42f, 0.15f}},
             6, false, turret);
      m.Paint(kMetal);
      m.Cylinder({tw * 0.45f, deck + th, tz - tl * 0.3f}, {tw * 0.45f, deck + th * 1.3f, tz - tl * 0.3f}, 0.3f * ts,
                 8, turret);
      // The gun is a child of the turret, so it follows the traverse and adds its own elevation.
      // Its offset has to be taken from the turret's origin, which isn't the model's origin.
      const int gun = m.AddBone("Gun", turret, mantlet - m.BoneOrigin(turret));
      Barrel(b, gun, mantlet, gunLength, gunRadius);
      b.Swing(gun, {1, 0, 0}, 0.1f, 3.5f);
      // A cannon vehicle gets the missile box in any case, a tank just when its recipe sets atgm.
      // The box hangs on the turret bone, so it traverses but does not elevate with the gun.
      if (kind == 2 || b.V("atgm", 0) > 0) LaunchBox(b, turret, {tw * 1.05f, deck + th * 0.8f, tz}, {0.2f, 0.2f, 0.7f}, 2, 1);
      break;
    }
    case 3: {  // a big artillery house at the rear
      m.Box({0, deck + th * 0.75f, tz}, {tw * 1.1f, th * 0.75f, tl * 1.25f}, turret, 0.95f, 0.9f);
      const V3 at{0, deck + th * 0.9f, tz + tl * 1.2f};
      const int gun = m.AddBone("Gun", turret, at - m.BoneOrigin(turret));
      Barrel(b, gun, at, gunLength, gunRadius);
      b.Swing(gun, {1, 0, 0}, 0.18f, 5);
      break;
    }
    case 4: {  // twin cannons beside a turret with a search radar on its back
      m.Box({0, deck + th * 0.6f, tz}, {tw * 0.8f, th * 0.6f, tl}, turret, 0.85f, 0.9f);
      const V3 at{0, deck + th * 0.7f, tz + tl * 0.6f};
      const int gun = m.AddBone("Gun", turret, at - m.BoneOrigin(turret));
      // Both barrels share one bone and so elevate together. They are set at 0.95 tw, outside the
      // turret box, whose half-width is 0.8 tw.
      for (int s = -1; s <= 1; s += 2) Barrel(b, gun, at + V3{s * tw * 0.95f, 0, 0}, gunLength, gunRadius);
      b.Swing(gun, {1, 0, 0}, 0.35f, 4);
      Radar(b, turret, {0, deck + th * 1.4f, tz - tl * 0.7f}, tw * 0.7f, "Radar", 0.5f);
      break;
    }
    case 5: {  // missile boxes either side of a radar
      m.Box({0, deck + th * 0.45f, tz}, {tw * 0.7f, th * 0.45f, tl * 0.8f}, turret, 0.9f, 0.9f);
      const V3 at{0, deck + th * 0.8f, tz};
      // The launcher bone lies on the centre line between the boxes. Since they turn about x, both
      // can hang from it and tilt alike in spite of their sideways offset.
      const int launcher = m.AddBone("Launcher", turret, at - m.BoneOrigin(turret));
      for (int s = -1; s <= 1; s += 2)
        LaunchBox(b, launcher, at + V3{s * tw * 1.05f, 0, 0}, {tw * 0.28f, th * 0.4f, tl * 1.0f}, 1, 2);
      b.Swing(launcher, {1, 0, 0}, 0.25f, 5);
      Radar(b, turret, {0, deck + th * 1.1f, tz - tl * 0.3f}, tw * 0.6f, "Radar", 0.4f);
      break;
    }
    default: {  // a box of rockets on a turntable, raised
      m.Box({0, deck + th * 0.25f, tz}, {tw * 0.6f, th * 0.25f, tl * 0.6f}, turret);
      const V3 at{0, deck + th * 0.5f, tz - tl * 0.4f};
      const int launcher = m.AddBone("Launcher", turret, at - m.BoneOrigin(turret));
      m.Paint(kMetal);
      m.Box(at + V3{0, 0, tl * 0.2f}, {tw * 0.3f, th * 0.2f, tl * 0.5f}, launcher);
      // The rocket box belongs to the launcher bone, whose pivot is behind the turret's middle.
      // The box reaches forward from there and rises at the front when the launcher tilts.
      LaunchBox(b, launcher, at + V3{0, th * 0.7f, tl * 1.2f}, {W * 0.42f, th * 0.55f, tl * 1.6f}, 6, 2);
      b.Swing(launcher, {1, 0, 0}, 0.25f, 6);
      break;
    }
  }
}

void BuildWheeled(Builder& b) {
  ModelMesh& m = b.m;
  const float L = b.V("len", 9), W = b.V("wid", 2.5f), H = b.V("hgt", 1.2f);
  const int axles = int(b.V("axles", 3));
  const float wr = b.V("wheel", 0.55f);
  // Cargo decides the whole body, not just the load: 6 and 7 replace cab and bed altogether, and
  // the rest share a cab. In the inner switch 1, 2, 4 and 8 have cases of their own, while 3, 5
  // and any unlisted number get the erector.
  const int cargo = int(b.V("cargo", 1));  // 1 covered, 2 tank, 3 launcher, 4 radar, 5 missile, 6 armoured, 7 car, 8 shelter
  const float raised = b.V("raise", 0) * kDeg;
  const int body = m.AddBone("Chassis", -1, {});
  // The frame rides just above the centres of the wheels, and nearly every height below is counted
  // from it. Larger wheels therefore lift the complete vehicle.
  const float frameY = wr + 0.1f;
  m.Paint(kMetal);
  m.Box({0, frameY, -0.02f * L}, {W * 0.32f, 0.15f, L * 0.47f}, body);
  const float cabL = b.V("cab", 0.22f) * L;
  if (cargo == 6) {  // an armoured hull over the wheels
    m.Paint(kMain);
    LoftFrame f;
    m.Loft(f, {{-L / 2, W / 2, W / 2, H * 0.5f, 0, frameY + H * 0.45f, 0.15f},
               {L * 0.3f, W / 2, W / 2, H * 0.5f, 0, frameY + H * 0.45f, 0.15f},
               {L / 2, W * 0.42f, W * 0.46f, H * 0.28f, 0, frameY + H * 0.25f, 0.15f}},
           6, false, body);
    m.Paint(kWindow, 1);
    m.Box({0, frameY + H * 0.8f, L * 0.33f}, {W * 0.3f, 0.08f, 0.2f}, body);
    if (b.V("turret", 0) > 0) {
      const int turret = m.AddBone("Turret", body, {0, frameY + H * 0.95f, 0});
      m.Paint(kMain);
      m.Box({0, frameY + H * 1.15f, 0}, {W * 0.28f, H * 0.2f, L * 0.12f}, turret, 0.8f, 0.85f);
      const V3 at{0, frameY + H * 1.2f, L * 0.1f};
      const int gun = m.AddBone("Gun", turret, at - m.BoneOrigin(turret));
      Barrel(b, gun, at, b.V("gun", 2.2f), 0.05f);
      b.Swing(turret, {0, 1, 0}, 0.8f, 6);
      b.Swing(gun, {1, 0, 0}, 0.12f, 3);
    }
  } else if (cargo == 7) {  // a civilian car
    m.Paint(kMain);
    LoftFrame f;
    m.Loft(f, {{-L / 2, W / 2, W / 2, H * 0.25f, 0, frameY + H * 0.2f, 0.3f},
               {L / 2, W / 2, W / 2, H * 0.22f, 0, frameY + H * 0.15f, 0.3f}},
           8, false, body);
    m.Paint(kWindow, 1);
    m.Loft(f, {{-L * 0.32f, W * 0.42f, W * 0.46f, H * 0.25f, 0, frameY + H * 0.7f, 0.2f},
               {L * 0.05f, W * 0.42f, W * 0.46f, H * 0.27f, 0, frameY + H * 0.72f, 0.2f},
               {L * 0.2f, W * 0.3f, W * 0.46f, H * 0.15f, 0, frameY + H * 0.6f, 0.2f}},
           6, false, body);
    m.Paint(kMain);
    m.Box({0, frameY + H * 1.0f, -L * 0.12f}, {W * 0.43f, 0.05f, L * 0.18f}, body);
  } else {
    // The cab at the front.
    m.Paint(kMain);
    const float cz = L / 2 - cabL / 2;
    m.Box({0, frameY + H * 0.55f, cz}, {W / 2, H * 0.55f, cabL / 2}, body, 0.95f, 0.85f);
    m.Paint(kWindow, 1);
    m.Box({0, frameY + H * 0.8f, cz + cabL * 0.38f}, {W * 0.42f, H * 0.2f, cabL * 0.08f}, body);
    // The bed takes what the cab leaves, less a gap of 0.3. With L = 9 and a cab of 1.98 it is
    // 6.72 long, centred at z = -1.14, and ends at 2.22 where the cab begins at 2.52. A bz with
    // half of bedL to either side marks the bed's ends throughout the switch.
    const float bedL = L - cabL - 0.3f, bz = -L / 2 + bedL / 2;
    m.Paint(kMain);
    m.Box({0, frameY + 0.25f, bz}, {W / 2, 0.1f, bedL / 2}, body);
    switch (cargo) {
      case 1:
        m.Paint(kCanvas);
        b.Body(body, {{bz - bedL / 2, W / 2, H * 0.6f, frameY + 0.35f + H * 0.5f},
                      {bz + bedL / 2, W / 2, H * 0.6f, frameY + 0.35f + H * 0.5f}},
               0.35f, 10);
        break;
      case 2:
        m.Paint(kUnder);
        b.Body(body, {{bz - bedL / 2, W * 0.42f, W * 0.42f, frameY + 0.35f + W * 0.42f},
                      {bz + bedL * 0.45f, W * 0.45f, W * 0.45f, frameY + 0.35f + W * 0.42f},
                      {bz + bedL / 2, W * 0.3f, W * 0.3f, frameY + 0.35f + W * 0.42f}},
               1, 14);
        break;
      case 8: {  // a shelter with antennas
        m.Paint(kCanvas);
        m.Box({0, frameY + 0.35f + H * 0.6f, bz}, {W / 2, H * 0.6f, bedL / 2}, body);
        m.Paint(kMetal);
        // The two whip antennas are 7 and 4 units high whatever the vehicle's size, and they stand
        // on the shelter's roof at 1.2 H above its floor.
        m.Cylinder({W * 0.3f, frameY + 0.35f + H * 1.2f, bz - bedL * 0.3f},
                   {W * 0.3f, frameY + 0.35f + H * 1.2f + 7, bz - bedL * 0.3f}, 0.05f, 6, body);
        m.Cylinder({-W * 0.3f, frameY + 0.35f + H * 1.2f, bz + bedL * 0.2f},
                   {-W * 0.3f, frameY + 0.35f + H * 1.2f + 4, bz + bedL * 0.2f}, 0.04f, 6, body);
        const int dish = Radar(b, body, {0, frameY + 0.35f + H * 1.25f, bz + bedL * 0.3f}, W * 0.25f, "Antenna", 0.2f);
        (void)dish;
        break;
      }
      case 4: {  // a radar array, folded flat or raised
        m.Paint(kCanvas);
        m.Box({0, frameY + 0.35f + H * 0.35f, bz + bedL * 0.2f}, {W / 2, H * 0.35f, bedL * 0.3f}, body);
        const float size = b.V("array", 2.0f);
        // When raised, the array's bone moves up by 0.9 of its size and the mast below fills
        // exactly that distance. An array of size 2 is thus lifted by 1.8. When folded, the bone
        // stays at the height of the cabin roof.
        const V3 at{0, frameY + 0.35f + H * 0.7f + (raised > 0 ? size * 0.9f : 0), bz - bedL * 0.25f};
        const int radar = m.AddBone("Radar", body, at);
        m.Paint(kDish);
        if (raised > 0) {
          m.Paint(kMetal);
          // The mast hangs on the chassis while the panel hangs on the radar bone, so the panel
          // turns on a mast that stands still. A folded array gets no motion.
          m.Cylinder(at - V3{0, size * 0.9f, 0}, at, 0.15f, 8, body);
          m.Paint(kDish);
          m.Box(at + V3{0, size * 0.55f, 0}, {size, size * 0.55f, 0.12f}, radar, 0.9f, 1);
          m.Paint(kBlack);
          m.Box(at + V3{0, size * 0.55f, 0.13f}, {size * 0.9f, size * 0.47f, 0.02f}, radar);
          b.Spin(radar, {0, 1, 0}, 0.2f);
        } else {
          m.Box(at + V3{0, 0.1f, 0}, {W * 0.45f, 0.1f, size * 0.55f}, radar);
        }
        break;
      }
      default: {  // 3 launcher tubes, 5 one big missile: on an erector that may be raised
        const bool missile = cargo == 5;
        const int tubes = int(b.V("tubes", missile ? 1 : 4));
        const float tubeLen = b.V("tubelen", bedL * 0.95f), tubeR = b.V("tuber", missile ? 0.55f : 0.3f);
        // The erector turns about the rear end of the bed, 0.2 in from the edge. Beam, tubes and
        // missile are all measured from this point, so a change of angle swings them together.
        const V3 pivot{0, frameY + 0.45f, bz - bedL / 2 + 0.2f};
        const int erector = m.AddBone("Erector", body, pivot);
        // `dir` runs along the tubes and `normal` stands at right angles to it. At raise = 0 they
        // are +z and +y, so the load lies flat and points to the cab; at 90 degrees they are +y
        // and -z, so it stands upright behind the vehicle.
        const V3 dir{0, std::sin(raised), std::cos(raised)};
        const V3 normal{0, std::cos(raised), -std::sin(raised)};  // up from the erector's bed
        // The erector's beam, and the ram that lifts it.
        m.Paint(kMetal);
        m.Box(pivot + dir * (tubeLen * 0.45f) + normal * 0.08f, {W * 0.3f, 0.08f, 0.08f}, erector);
        m.Cylinder(pivot + normal * 0.05f, pivot + dir * (tubeLen * 0.9f) + normal * 0.05f, 0.1f, 6, erector);
        if (raised > 0)
          m.Cylinder({0, frameY + 0.3f, pivot.z + tubeLen * 0.55f}, pivot + dir * (tubeLen * 0.4f), 0.12f, 6, body);
        for (int i = 0; i < tubes; ++i) {
          // Tubes are laid in pairs, left then right, and i / 2 counts the layers along the
          // normal. With a radius of 0.3 the four default tubes lie at x = -0.33 and 0.33 in
          // layers 0 and 0.63, which leaves small gaps between tubes 0.6 across. A single tube is
          // centred.
          const float x = tubes == 1 ? 0 : (float(i % 2) - 0.5f) * 2.2f * tubeR;
          const float y = tubes > 2 ? float(i / 2) * 2.1f * tubeR : 0;
          const V3 from = pivot + V3{x, 0, 0} + normal * (tubeR + 0.15f + y);
          if (missile) {
            m.Paint(kWhite);
            LoftFrame f;
            f.origin = from;
            f.axis = dir;
            // The cross product with x gives a direction at right angles to the missile's axis at
            // any angle of the erector, as a frame needs. A fixed up vector would fall in line
            // with the axis at some angle.
            f.up = Cross(dir, V3{1, 0, 0}) * -1.0f;
            m.Loft(f, {{0, tubeR, tubeR, tubeR, 0, 0, 1}, {tubeLen * 0.8f, tubeR, tubeR, tubeR, 0, 0, 1},
                       {tubeLen * 0.95f, tubeR * 0.5f, tubeR * 0.5f, tubeR * 0.5f, 0, 0, 1},
                       {tubeLen, tubeR * 0.05f, tubeR * 0.05f, tubeR * 0.05f, 0, 0, 1}},
                   12, true, erector);
          } else {
            m.Paint(kCanvas);
            m.Cylinder(from, from + dir * tubeLen, tubeR, 10, erector);
          }
        }
        if (raised > 0) {  // jacks down when the launcher stands
          m.Paint(kMetal);
          for (int s = -1; s <= 1; s += 2)
            for (int e = -1; e <= 1; e += 2)
              m.Cylinder({s * W * 0.55f, frameY, e * L * 0.38f}, {s * W * 0.62f, 0.02f, e * L * 0.38f}, 0.1f, 6, body);
          b.Swing(erector, {1, 0, 0}, 0.05f, 5);
        }
        break;
      }
    }
  }
  // Wheels on their axles.
  for (int i = 0; i < axles; ++i) {
    const float z = axles == 1 ? 0
                               : (cargo == 7 ? L * 0.32f - L * 0.64f * float(i) / float(axles - 1)
                                             : L * 0.34f - L * 0.72f * float(i) / float(axles - 1));
    // On trucks the first axle is moved beneath the middle of the cab, wherever the cab's length
    // puts it; the armoured hull and the car keep the even spacing. With three axles, L = 9 and
    // the default cab, the axles lie at 3.51, -0.18 and -3.42.
    const float zf = (cargo == 6 || cargo == 7) ? z : (i == 0 ? L / 2 - cabL * 0.5f : z);
    b.Axle(zf, wr, W * 0.95f, wr, wr * 0.6f, body, "Wheel" + std::to_string(i + 1));
  }
}

void BuildTowedGun(Builder& b) {
  ModelMesh& m = b.m;
  const float gun = b.V("gun", 5), bore = b.V("bore", 0.08f);
  // `deployed` switches between two states of one gun: on the move, with trails closed and wheels
  // rolling, or in firing position, with trails spread, wheels raised and the gun moving. The
  // tests on it further down belong together and should be changed together.
  const bool deployed = b.V("deployed", 0) > 0, twin = b.V("twin", 0) > 0;
  const int body = m.AddBone("Carriage", -1, {});
  const float wr = b.V("wheel", 0.5f);
  m.Paint(kMain);
  m.Box({0, wr + 0.1f, 0}, {0.5f, 0.2f, 0.6f}, body);
  m.Box({0, wr + 0.55f, 0.35f}, {0.65f, 0.4f, 0.05f}, body, 1, 1);  // shield
  // Trails: closed behind the axle, or spread with spades.
  const float trail = b.V("trail", 3.5f);
  for (int s = -1; s <= 1; s += 2) {
    const float spread = deployed ? 0.45f : 0.05f;
    // The trail's end is found from its length and the spread angle in radians. For a trail of
    // 3.5, a spread of 0.45 puts it at x = 1.82 and z = -3.35, and a spread of 0.05 at x = 0.47
    // and z = -3.70.
    const V3 a{s * 0.3f, wr, -0.2f}, e{s * (0.3f + trail * std::sin(spread)), 0.1f, -0.2f - trail * std::cos(spread)};
    m.Paint(kMain);
    m.Cylinder(a, e, 0.1f, 6, body);
    m.Paint(kMetal);
    m.Box(e + V3{0, 0.05f, 0}, {0.2f, 0.15f, 0.05f}, body);
  }
  const V3 cradle{0, wr + 0.55f, 0.1f};
  const int mount = m.AddBone("Mount", body, cradle);
  // An empty offset puts the gun's bone at the same point as the mount. The mount takes the
  // traverse about y and the gun the elevation about x, so the two turns stay separate.
  const int barrel = m.AddBone("Gun", mount, {});
  const float elevation = deployed ? (twin ? 0.7f : 0.35f) : (twin ? 0.1f : 0.02f);
  m.Paint(kMetal);
  for (int i = 0; i < (twin ? 2 : 1); ++i) {
    const float x = twin ? (i == 0 ? -0.3f : 0.3f) : 0;
    const V3 from = cradle + V3{x, 0, -0.5f};
    // The elevation is built into the barrel's shape; the swing further down merely moves it about
    // that rest position. The barrel starts 0.5 behind the cradle, so its breech shows on the near
    // side of the shield.
    const V3 dir{0, std::sin(elevation), std::cos(elevation)};
    m.Cylinder(from, from + dir * gun, bore, 8, barrel);
    m.Cylinder(from, from + dir * (gun * 0.3f), bore * 1.8f, 8, barrel);
  }
  if (twin) {
    m.Paint(kMain);
    m.Box(cradle + V3{0, 0.1f, 0}, {0.25f, 0.3f, 0.5f}, mount);
  }
  if (deployed) {
    b.Swing(mount, {0, 1, 0}, twin ? 0.8f : 0.2f, 6);
    b.Swing(barrel, {1, 0, 0}, 0.1f, 3);
  }
  for (int s = -1; s <= 1; s += 2) {
    // In firing position the wheels are lifted by 0.25 off the ground, and the platform drawn at
    // the end carries the carriage instead.
    const int w = m.AddBone(s < 0 ? "WheelL" : "WheelR", body, {s * 0.85f, deployed ? wr + 0.25f : wr, 0});
    b.Wheel(m.BoneOrigin(w), wr, 0.3f, w);
    if (!deployed) b.Spin(w, {1, 0, 0}, 0.5f);
  }
  if (deployed) {  // a firing platform under the carriage
    m.Paint(kMetal);
    m.Cylinder({0, 0.02f, 0}, {0, wr + 0.05f, 0}, 0.35f, 8, body);
  }
}

// ---- People ---------------------------------------------------------------

void BuildSquad(Builder& b) {
  // Each man has five bones: hips, two legs and two arms, all below one root. Five men need 26
  // bones, and a sixth would bring 31, above the limit of 28 that BuildWeaponModel enforces. The
  // table of places has five entries as well.
  ModelMesh& m = b.m;
  const int count = int(b.V("men", 3));
  const int kit = int(b.V("kit", 1));  // 1 rifles, 2 parachutes, 3 mountain packs, 4 special, 5 civilians, 6 engineers
  const int root = m.AddBone("Squad", -1, {});
  static const float kPlaces[5][2] = {{0, 0}, {-1.2f, -1.3f}, {1.2f, -1.1f}, {-0.2f, -2.5f}, {0.9f, 1.2f}};
  for (int i = 0; i < count; ++i) {
    // Spreads the heights without random numbers. For i = 0 to 4 the term (i * 7) % 5 - 2 gives
    // -2, 0, 2, -1 and 1, so the men are 1.67, 1.75, 1.83, 1.71 and 1.79 tall. Torso and head have
    // fixed sizes measured from the hips, so the difference shows in the legs.
    const float height = 1.75f + 0.04f * float((i * 7) % 5 - 2);
    const float x = kPlaces[i % 5][0], z = kPlaces[i % 5][1];
    const float hipY = height * 0.53f;
    const std::string n = std::to_string(i + 1);
    const int hip = m.AddBone("Hips" + n, root, {x, hipY, z});
    const float phase = 0.27f * float(i);
    BoneMotion bob;
    bob.kind = BoneMotion::kSwing;
    bob.bone = hip;
    bob.axis = {0, 1, 0};
    bob.amplitude = 0.06f;
    bob.period = 1.1f;
    bob.phase = phase;
    // The up-and-down movement is a field that Swing doesn't set, so this motion is filled in by
    // hand. Its period matches that of the limbs, and the phase grows with i to keep the men out
    // of step.
    bob.bob = 0.05f;
    m.motions.push_back(bob);
    const bool civil = kit == 5;
    // Clothing: the civilians each wear their own colour.
    const int cloth = civil ? (i % 2 == 0 ? kCanvas : kUnder) : kCloth;
    m.Paint(cloth);
    // Torso and pelvis.
    b.Body(hip, {{-0.12f, 0.17f, 0.05f, hipY + 0.05f}, {-0.14f, 0.19f, 0.13f, hipY + 0.05f}}, 0.3f, 8, 1, x);
    LoftFrame t;
    t.origin = {x, hipY, z};
    t.axis = {0, 1, 0};
    // In this frame the first number of a ring is the height above the hips. The torso, head,
    // helmet and hair are lofted in it, which is why their rings run on from 0.02 up to 0.86.
    t.up = {0, 0, 1};
    m.Loft(t, {{0.02f, 0.17f, 0.17f, 0.11f, 0, 0, 0.5f}, {0.3f, 0.2f, 0.2f, 0.12f, 0, 0, 0.5f},
               {0.5f, 0.23f, 0.23f, 0.12f, 0, 0, 0.5f}, {0.56f, 0.12f, 0.12f, 0.09f, 0, 0, 0.5f}},
           7, true, hip);
    // Head and headgear.
    m.Paint(kSkin);
    m.Loft(t, {{0.58f, 0.04f, 0.04f, 0.04f, 0, 0, 1}, {0.62f, 0.09f, 0.09f, 0.1f, 0, 0.01f, 1},
               {0.72f, 0.1f, 0.1f, 0.11f, 0, 0.01f, 1}, {0.8f, 0.07f, 0.07f, 0.08f, 0, 0, 1},
               {0.83f, 0.01f, 0.01f, 0.01f, 0, 0, 1}},
           8, true, hip);
    if (!civil) {
      m.Paint(kit == 4 ? kBlack : kHelmet);
      m.Loft(t, {{0.7f, 0.14f, 0.14f, 0.15f, 0, 0, 1}, {0.76f, 0.13f, 0.13f, 0.14f, 0, 0, 1},
                 {0.83f, 0.09f, 0.09f, 0.1f, 0, 0, 1}, {0.86f, 0.01f, 0.01f, 0.01f, 0, 0, 1}},
             8, true, hip);
    } else if (i % 2 == 1) {
      m.Paint(kBlack);  // hair
      m.Loft(t, {{0.73f, 0.11f, 0.11f, 0.12f, 0, -0.01f, 1}, {0.8f, 0.08f, 0.08f, 0.09f, 0, -0.01f, 1},
                 {0.84f, 0.01f, 0.01f, 0.01f, 0, 0, 1}},
             8, true, hip);
    }
    // Packs.
    if (kit != 5) {
      m.Paint(kit == 2 ? kCanvas : kHelmet);
      const float pack = kit == 3 ? 0.24f : (kit == 2 ? 0.2f : 0.13f);
      // The centre is set back by half the pack's depth, so its front face stays at 0.12 behind
      // the spine, the depth of the torso, however thick the pack is.
      m.Box({x, hipY + 0.34f + (kit == 3 ? 0.08f : 0), z - 0.12f - pack / 2}, {0.17f, kit == 3 ? 0.28f : 0.18f, pack / 2},
            hip);
      if (kit == 2) {  // the reserve parachute on the chest
        m.Paint(kCanvas);
        m.Box({x, hipY + 0.22f, z + 0.17f}, {0.15f, 0.09f, 0.06f}, hip);
      }
      if (kit == 3) {
        m.Paint(kCanvas);
        m.Cylinder({x - 0.2f, hipY + 0.68f, z - 0.2f}, {x + 0.2f, hipY + 0.68f, z - 0.2f}, 0.08f, 8, hip);
      }
    }
    // Legs from the hips, arms from the shoulders; they swing opposite.
    for (int s = -1; s <= 1; s += 2) {
      const std::string side = s < 0 ? "L" : "R";
      const int leg = m.AddBone("Leg" + side + n, hip, {s * 0.1f, 0, 0});
      const V3 top{x + s * 0.1f, hipY, z};
      m.Paint(cloth);
      LoftFrame f;
      f.origin = top;
      // The leg's axis points down, so the ring numbers are distances below the hip. They scale
      // with hipY, and so a taller man gets longer legs.
      f.axis = {0, -1, 0};
      f.up = {0, 0, 1};
      m.Loft(f, {{0, 0.085f, 0.085f, 0.09f, 0, 0, 0.6f}, {hipY * 0.5f, 0.065f, 0.065f, 0.07f, 0, 0, 0.6f},
                 {hipY * 0.88f, 0.055f, 0.055f, 0.06f, 0, -0.01f, 0.6f}},
             7, true, leg);
      m.Paint(kBlack);
      // The boot's centre is 0.05 above the ground with a half-height of 0.05, which puts the sole
      // at y = 0 for any height of man.
      m.Box(top + V3{0, -hipY + 0.05f, 0.04f}, {0.06f, 0.05f, 0.13f}, leg);
      // The left leg and right arm share one phase, and the right leg and left arm are half a
      // cycle later. The arm's swing below has its offsets the other way round for that reason.
      b.Swing(leg, {1, 0, 0}, 0.45f, 1.1f, phase + (s < 0 ? 0 : 0.5f));
      const V3 shoulder{x + s * 0.26f, hipY + 0.5f, z};
      const int arm = m.AddBone("Arm" + side + n, hip, shoulder - V3{x, hipY, z});
      m.Paint(cloth);
      LoftFrame a;
      a.origin = shoulder;
      a.axis = {0, -1, 0.05f};
      a.up = {0, 0, 1};
      m.Loft(a, {{0, 0.06f, 0.06f, 0.065f, 0, 0, 0.6f}, {0.52f, 0.045f, 0.045f, 0.05f, 0, 0, 0.6f}}, 7, true, arm);
      m.Paint(kSkin);
      m.Box(shoulder + V3{0, -0.58f, 0.03f}, {0.04f, 0.05f, 0.04f}, arm);
      const bool carries = !civil && s > 0;
      if (carries) {
        m.Paint(kBlack);
        if (kit == 6) {  // a shovel
          m.Cylinder(shoulder + V3{0, -0.58f, -0.5f}, shoulder + V3{0, -0.58f, 0.6f}, 0.02f, 6, arm);
          m.Paint(kMetal);
          m.Box(shoulder + V3{0, -0.58f, 0.7f}, {0.1f, 0.02f, 0.13f}, arm);
        } else {
          m.Box(shoulder + V3{0.04f, -0.55f, 0.15f}, {0.025f, 0.05f, kit == 4 ? 0.32f : 0.45f}, arm);
        }
      }
      b.Swing(arm, {1, 0, 0}, 0.35f, 1.1f, phase + (s < 0 ? 0.5f : 0));
    }
  }
  if (kit == 6) {  // a box of charges beside them
    m.Paint(kCanvas);
    m.Box({0.3f, 0.2f, 1.6f}, {0.45f, 0.2f, 0.3f}, root);
  }
}

// ---- Missiles -----------------------------------------------------------------

void BuildWarhead(Builder& b) {
  ModelMesh& m = b.m;
  const float L = b.V("len", 3), R = b.V("rad", 0.45f);
  const int body = m.AddBone("Body", -1, {});
  // The cruise shape is drawn completely in this branch and returns; what follows the branch is
  // the re-entry vehicle, which uses the same length and radius.
  if (b.V("cruise", 0) > 0) {
    m.Paint(kMain);
    b.Body(body, {{-L / 2, 0.7f * R, 0.7f * R, 0}, {-0.4f * L, R, R, 0}, {0.38f * L, R, R, 0}, {0.47f * L, 0.6f * R, 0.6f * R, 0},
                  {0.5f * L, 0.05f * R, 0.05f * R, 0}},
           1, 12);
    m.Paint(kUnder);
    b.Body(body, {{-0.2f * L, 0.3f * R, 0.4f * R, -R}, {0.0f, 0.5f * R, 0.5f * R, -R * 0.8f}}, 0.5f, 8);
    m.Paint(kMain);
    for (int s = -1; s <= 1; s += 2)
      m.Blade({s * R * 0.5f, 0.3f * R, 0.05f * L}, {s * L * 0.22f, 0.3f * R, -0.02f * L}, 0.12f * L, 0.07f * L,
              0.02f * L, {0, 0, -1}, {0, 1, 0}, body);
    for (int i = 0; i < 4; ++i) {
      // The four fins start at 45 degrees and so form an X. `out` is the fin's direction away from
      // the body and also its hinge axis, and the cross product with z gives the direction of its
      // thickness.
      const float a = kPi / 4 + kPi / 2 * float(i);
      const V3 out{std::cos(a), std::sin(a), 0};
      const int fin = m.AddBone("Fin" + std::to_string(i + 1), body, out * (R * 0.9f) + V3{0, 0, -0.43f * L});
      m.Blade(out * (R * 0.8f) + V3{0, 0, -0.4f * L}, out * (R * 2.6f) + V3{0, 0, -0.45f * L}, 0.09f * L, 0.05f * L,
              0.012f * L, {0, 0, -1}, Cross(out, {0, 0, 1}), fin);
      b.Swing(fin, out, 0.25f, 2, 0.25f * float(i));
    }
    m.Paint(kMetal);
    m.Cylinder({0, 0, -L / 2 - 0.05f}, {0, 0, -L / 2 + 0.05f}, 0.55f * R, 10, body);
    return;
  }
  // A re-entry vehicle, turning about its long axis as it falls.
  const int rv = m.AddBone("Vehicle", body, {});
  m.Paint(kMain);
  b.Body(rv, {{-L / 2, R * 0.85f, R * 0.85f, 0}, {-L * 0.45f, R, R, 0}, {L * 0.35f, R * 0.22f, R * 0.22f, 0},
              {L * 0.5f, R * 0.05f, R * 0.05f, 0}},
         1, 16);
  m.Paint(kBlack);
  m.Cylinder({0, 0, -L / 2 - 0.08f}, {0, 0, -L / 2}, R * 0.8f, 16, rv);
  m.Paint(kWarning);
  for (int i = 0; i < 4; ++i) {
    const float a = kPi / 2 * float(i);
    const V3 out{std::cos(a), std::sin(a), 0};
    m.Blade(out * (R * 0.9f) + V3{0, 0, -L * 0.3f}, out * (R * 1.15f) + V3{0, 0, -L * 0.36f}, 0.18f * L, 0.14f * L,
            0.02f * L, {0, 0, -1}, Cross(out, {0, 0, 1}), rv);
  }
  b.Spin(rv, {0, 0, 1}, 0.4f);
}

// ---- Ships ----------------------------------------------------------------------

void BuildShip(Builder& b) {
  ModelMesh& m = b.m;
  const float L = b.V("len", 140), B = b.V("beam", 15), F = b.V("free", 7), D = b.V("draft", 5);
  const int style = int(b.V("style", 1));  // 1 warship, 2 carrier, 3 amphibious deck, 4 cargo, 5 tanker, 6 patrol boat, 7 landing ship
  const int hull = m.AddBone("Hull", -1, {});
  // The hull above and below the waterline, pointed at the bow.
  const float bow = b.V("bow", 0.18f);
  // Makes the five rings from stern to bow for one layer of the hull between two heights, with
  // bottomWidth narrowing the lower edge. It is called once for the part above the water and once
  // for the part below, so both share one outline. For L = 140 and bow = 0.18 the sides stay
  // parallel up to z = 29.7 and close to a point at 70.
  auto hullRings = [&](float top, float bottom, float bottomWidth) {
    std::vector<LoftRing> r;
    const float mid = (top + bottom) / 2, half = (top - bottom) / 2;
    r.push_back({-L / 2, B * 0.4f, B * 0.35f * bottomWidth, half, 0, mid, 0.3f});
    r.push_back({-L * 0.35f, B / 2, B / 2 * bottomWidth, half, 0, mid, 0.3f});
    r.push_back({L * (0.5f - bow * 1.6f), B / 2, B / 2 * bottomWidth, half, 0, mid, 0.3f});
    r.push_back({L * (0.5f - bow * 0.6f), B * 0.3f, B * 0.18f * bottomWidth, half, 0, mid + (top > 0 ? F * 0.1f : 0), 0.3f});
    r.push_back({L / 2, B * 0.04f, B * 0.02f, half * (top > 0 ? 1.1f : 0.4f), 0, mid + (top > 0 ? F * 0.2f : half * 0.6f), 0.3f});
    return r;
  };
  LoftFrame f;
  m.Paint(kMain);
  m.Loft(f, hullRings(F, 0, 0.95f), 8, false, hull);
  m.Paint(kRed);
  // The lower part reaches up to 0.01, slightly above the waterline where the upper part begins,
  // so no seam opens between them.
  m.Loft(f, hullRings(0.01f, -D, 0.45f), 8, false, hull);
  if (style == 2 || style == 3) {
    // A flight deck overhanging the hull, with its island to starboard.
    m.Paint(kDeck);
    const float dw = b.V("deckw", B * 1.35f) / 2;
    m.Box({dw * 0.12f, F + 0.6f, -0.02f * L}, {dw, 0.6f, L * 0.49f}, hull, 1, 1);
    m.Paint(kMain);
    // The island's box is centred ih above the deck with ih as its half-height, so islandh is half
    // the tower's height: 9 gives a tower 18 high. The bridge on top spans 2.0 to 2.4 times ih,
    // and the mast starts where it ends.
    const float ix = dw * 0.8f, iz = b.V("island", 0.05f) * L, ih = b.V("islandh", 9);
    m.Box({ix, F + 1.2f + ih, iz}, {B * 0.13f, ih, L * 0.06f}, hull, 0.85f, 0.75f);
    m.Box({ix, F + 1.2f + ih * 2.2f, iz + L * 0.01f}, {B * 0.1f, ih * 0.2f, L * 0.035f}, hull, 0.9f, 0.9f);
    m.Paint(kWindow, 1);
    m.Box({ix, F + 1.2f + ih * 2.2f, iz + L * 0.045f}, {B * 0.095f, ih * 0.08f, 0.3f}, hull);
    m.Paint(kMetal);
    m.Cylinder({ix, F + 1.2f + ih * 2.4f, iz}, {ix, F + 1.2f + ih * 3.2f, iz}, 0.5f, 6, hull);
    Radar(b, hull, {ix, F + 1.2f + ih * 3.2f, iz}, B * 0.14f, "Radar", 0.2f);
    // Aircraft or helicopters parked on deck.
    const int parked = int(b.V("parked", 4));
    m.Paint(kUnder);
    for (int i = 0; i < parked; ++i) {
      const float z = -L * 0.4f + L * 0.12f * float(i), x = -dw * 0.45f;
      m.Blade({x, F + 1.3f, z + 8}, {x - 6, F + 1.3f, z}, 6, 1.5f, 0.4f, {0, 0, -1}, {0, 1, 0}, hull);
      m.Blade({x, F + 1.3f, z + 8}, {x + 6, F + 1.3f, z}, 6, 1.5f, 0.4f, {0, 0, -1}, {0, 1, 0}, hull);
      m.Cylinder({x, F + 1.6f, z - 2}, {x, F + 1.6f, z + 10}, 0.8f, 6, hull);
    }
    if (style == 2) {  // the angled landing strip's markings
      m.Paint(kWhite);
      m.Box({-dw * 0.2f, F + 1.21f, -0.1f * L}, {0.3f, 0.02f, L * 0.35f}, hull);
    }
    // Flight-deck ships are finished here. Keys for the bridge, mast, funnels, turrets, missile
    // cells and cargo are not read for styles 2 and 3.
    return;
  }
  // Superstructure blocks: bridge forward of the middle, the rest aft.
  const float sz = b.V("bridge", 0.12f) * L, sl = b.V("bridgelen", 0.12f) * L, sh = b.V("bridgeh", F * 0.9f);
  m.Paint(kMain);
  m.Box({0, F + sh / 2, sz}, {B * 0.38f, sh / 2, sl / 2}, hull, 0.9f, 0.85f);
  m.Box({0, F + sh + sh * 0.3f, sz + sl * 0.1f}, {B * 0.3f, sh * 0.3f, sl * 0.3f}, hull, 0.85f, 0.8f);
  m.Paint(kWindow, 1);
  m.Box({0, F + sh * 1.42f, sz + sl * 0.37f}, {B * 0.24f, sh * 0.08f, 0.3f}, hull);
  m.Paint(kMain);
  for (int s = -1; s <= 1; s += 2)  // bridge wings
    m.Box({s * B * 0.36f, F + sh * 1.3f, sz + sl * 0.3f}, {B * 0.08f, sh * 0.05f, sl * 0.06f}, hull);
  // `aft` is a place as a share of L, and 0 means that there is no aft block, so a block can't be
  // asked for exactly amidships. radar2 follows the same rule.
  const float aft = b.V("aft", 0), aftLen = b.V("aftlen", 0.15f) * L;
  if (aft != 0) {
    m.Paint(kMain);
    m.Box({0, F + sh * 0.4f, aft * L}, {B * 0.34f, sh * 0.4f, aftLen / 2}, hull, 0.9f, 0.9f);
  }
  // Mast with the turning radar.
  const float mastH = b.V("mast", sh * 2.0f);
  // A tapering tower mast standing on the bridge.
  m.Paint(kMain);
  m.Box({0, F + sh * 1.5f + mastH * 0.3f, sz - sl * 0.15f}, {B * 0.1f, mastH * 0.3f, B * 0.1f}, hull, 0.4f, 0.4f);
  m.Paint(kMetal);
  m.Cylinder({0, F + sh * 1.5f, sz - sl * 0.15f}, {0, F + sh * 1.5f + mastH, sz - sl * 0.15f}, B * 0.02f, 6, hull);
  m.Cylinder({-B * 0.15f, F + sh * 1.5f + mastH * 0.6f, sz - sl * 0.15f},
             {B * 0.15f, F + sh * 1.5f + mastH * 0.6f, sz - sl * 0.15f}, B * 0.015f, 6, hull);
  Radar(b, hull, {0, F + sh * 1.5f + mastH, sz - sl * 0.15f}, B * 0.14f, "Radar", 0.3f);
  if (b.V("radar2", 0) != 0) Radar(b, hull, {0, F + sh * 0.8f + 2, b.V("radar2", 0) * L}, B * 0.1f, "Radar2", -0.4f);
  // Phased-array faces on the bridge.
  if (b.V("arrays", 0) > 0) {
    m.Paint(kHull);
    for (int s = -1; s <= 1; s += 2)
      m.Box({s * B * 0.3f, F + sh * 1.1f, sz + sl * 0.15f}, {0.2f, sh * 0.28f, sl * 0.2f}, hull);
  }
  // Funnels.
  const int funnels = int(b.V("funnels", 1));
  for (int i = 0; i < funnels; ++i) {
    // Further funnels are set 0.1 L behind one another, starting from behind the bridge, so their
    // places move with the bridge.
    const float z = sz - sl * 0.8f - float(i) * L * 0.1f;
    m.Paint(kMain);
    b.Body(hull, {{z - L * 0.03f, B * 0.12f, F * 0.8f, F + sh * 0.8f}, {z + L * 0.03f, B * 0.1f, F * 0.8f, F + sh * 0.8f}},
           0.5f, 8);
    m.Paint(kBlack);
    m.Box({0, F + sh * 0.8f + F * 0.8f, z}, {B * 0.1f, 0.1f, L * 0.027f}, hull);
  }
  // Gun turrets: positions along the hull (+ forward, - aft), facing out.
  const float ts = b.V("turretsize", B * 0.22f);
  const int barrels = int(b.V("barrels", 1));
  const float gun = b.V("gun", ts * 2.2f);
  int turretNo = 0;
  for (const char* key : {"t1", "t2", "t3", "t4"}) {
    // Positions are shares of L between -0.5 and 0.5, and 99 stands for a key that isn't given.
    // Because 0 is a real place amidships, absence can't be shown by 0 here. The missile cells and
    // box launchers use the same rule.
    const float at = b.V(key, 99);
    if (at > 1) continue;
    // Counts the turrets present, not the keys: with t1 and t3 given, the bones are Turret1 and
    // Turret2. Superfire raises the second one counted, so that it can fire over the first.
    ++turretNo;
    const float z = at * L;
    const bool aftFacing = at < 0;
    const float raise = (turretNo == 2 && b.V("superfire", 0) > 0) ? ts * 0.8f : 0;
    const V3 base{0, F + raise, z};
    const int turret = m.AddBone("Turret" + std::to_string(turretNo), hull, base);
    m.Paint(kMain);
    m.Box(base + V3{0, ts * 0.35f, 0}, {ts * 0.8f, ts * 0.35f, ts}, turret, 0.8f, 0.75f);
    const float dir = aftFacing ? -1.0f : 1.0f;
    for (int k = 0; k < barrels; ++k) {
      // Barrels are spaced half a turret size apart about the middle: two lie at -0.25 ts and 0.25
      // ts, three at -0.5 ts, 0 and 0.5 ts.
      const float x = barrels == 1 ? 0 : (float(k) - float(barrels - 1) / 2) * ts * 0.5f;
      m.Paint(kMetal);
      m.Cylinder(base + V3{x, ts * 0.4f, dir * ts * 0.6f}, base + V3{x, ts * 0.45f + gun * 0.04f, dir * (ts * 0.6f + gun)},
                 ts * 0.07f, 6, turret);
    }
    // Period and phase depend on the turret's number, so the turrets of a ship drift apart instead
    // of turning as one.
    b.Swing(turret, {0, 1, 0}, 0.5f, 8 + float(turretNo), 0.15f * float(turretNo));
    if (raise > 0) {
      m.Paint(kMain);
      m.Cylinder({0, F, z}, {0, F + raise, z}, ts * 0.7f, 10, hull);
    }
  }
  // Missile cells and box launchers.
  for (const char* key : {"vls1", "vls2"}) {
    const float at = b.V(key, 99);
    if (at > 1) continue;
    m.Paint(kBlack);
    m.Box({0, F + 0.15f, at * L}, {B * 0.28f, 0.15f, L * 0.04f}, hull);
    m.Paint(kMetal);
    for (int i = 0; i < 4; ++i) m.Box({0, F + 0.32f, at * L - L * 0.03f + L * 0.02f * float(i)}, {B * 0.26f, 0.03f, 0.1f}, hull);
  }
  const float boxes = b.V("boxes", 99);
  if (boxes <= 1) {
    const int launcher = m.AddBone("Launchers", hull, {0, F, boxes * L});
    for (int s = -1; s <= 1; s += 2) {
      m.Paint(kCanvas);
      // LaunchBox puts the mouths on the +z side, so both boxes face the bow at rest. They share
      // one bone on the centre line and swing together about it.
      LaunchBox(b, launcher, {s * B * 0.2f, F + B * 0.1f, boxes * L}, {B * 0.12f, B * 0.08f, L * 0.07f}, 2, 1);
    }
    b.Swing(launcher, {0, 1, 0}, 0.3f, 6);
  }
  // A helicopter deck at the stern.
  if (b.V("helideck", 0) > 0) {
    m.Paint(kDeck);
    m.Box({0, F + 0.1f, -L * 0.4f}, {B * 0.45f, 0.1f, L * 0.09f}, hull);
    m.Paint(kMain);
    m.Box({0, F + sh * 0.35f, -L * 0.27f}, {B * 0.36f, sh * 0.35f, L * 0.05f}, hull, 0.95f, 0.9f);
  }
  // Cargo: cranes and containers, or a tanker's pipe deck.
  if (style == 4 || style == 7) {
    const int holds = int(b.V("holds", 3));
    for (int i = 0; i < holds; ++i) {
      // Holds are laid from 0.32 L towards the stern in steps of 0.16 L, each with its own crane.
      // The colours repeat after four holds.
      const float z = L * 0.32f - float(i) * L * 0.16f;
      static const int kColours[] = {kRed, kCanvas, kUnder, kWarning};
      m.Paint(kColours[i % 4]);
      m.Box({0, F + 1.5f, z}, {B * 0.38f, 1.5f, L * 0.06f}, hull);
      m.Paint(kMetal);
      m.Cylinder({B * 0.42f, F, z + L * 0.075f}, {B * 0.42f, F + 12, z + L * 0.075f}, 0.35f, 6, hull);
      m.Cylinder({B * 0.42f, F + 12, z + L * 0.075f}, {0, F + 9, z + L * 0.02f}, 0.25f, 6, hull);
    }
  }
  if (style == 5) {
    m.Paint(kMetal);
    m.Box({0, F + 0.6f, L * 0.05f}, {B * 0.08f, 0.6f, L * 0.35f}, hull);
    for (int i = 0; i < 3; ++i) {
      const float z = L * 0.3f - float(i) * L * 0.17f;
      m.Cylinder({-B * 0.3f, F, z}, {-B * 0.3f, F + 11, z}, 0.4f, 6, hull);
      m.Cylinder({B * 0.3f, F, z}, {B * 0.3f, F + 11, z}, 0.4f, 6, hull);
      m.Cylinder({-B * 0.3f, F + 10, z}, {B * 0.3f, F + 10, z}, 0.3f, 6, hull);
    }
  }
  if (style == 7) {  // a bow ramp
    m.Paint(kMetal);
    m.Box({0, F * 0.6f, L * 0.47f}, {B * 0.2f, F * 0.5f, 0.3f}, hull);
  }
}

void BuildHovercraft(Builder& b) {
  ModelMesh& m = b.m;
  // Only length and beam come from the recipe; heights, ducts and propellers have fixed sizes. A
  // craft much smaller than the defaults would keep propellers of the same size.
  const float L = b.V("len", 27), B = b.V("beam", 14);
  const int body = m.AddBone("Craft", -1, {});
  m.Paint(kBlack);
  b.Body(body, {{-L / 2, B * 0.46f, 0.9f, 0.9f}, {-L * 0.4f, B / 2, 1.0f, 1.0f}, {L * 0.35f, B / 2, 1.0f, 1.0f},
                {L / 2, B * 0.4f, 0.9f, 0.9f}},
         0.5f, 10);
  m.Paint(kMain);
  m.Box({0, 2.2f, 0}, {B * 0.46f, 0.3f, L * 0.47f}, body);
  m.Paint(kDeck);
  m.Box({0, 2.55f, 0.05f * L}, {B * 0.22f, 0.05f, L * 0.38f}, body);
  m.Paint(kMain);
  for (int s = -1; s <= 1; s += 2) {
    m.Box({s * B * 0.36f, 4.0f, 0.05f * L}, {B * 0.1f, 1.5f, L * 0.3f}, body, 0.9f, 1);
    m.Paint(kWindow, 1);
    m.Box({s * B * 0.36f, 5.2f, 0.36f * L}, {B * 0.09f, 0.4f, 0.2f}, body);
    m.Paint(kMain);
    // A ducted propeller at each rear corner.
    const V3 centre{s * B * 0.28f, 6.0f, -0.38f * L};
    LoftFrame ring;
    ring.origin = centre - V3{0, 0, 0.8f};
    ring.axis = {0, 0, 1};
    // The duct: an open ring made of an outer and an inner wall.
    for (float r : {2.5f, 2.3f})
      m.Loft(ring, {{0, r, r, r, 0, 0, 1}, {1.6f, r, r, r, 0, 0, 1}}, 16, true, body);
    m.Paint(kMetal);
    m.Box(centre - V3{0, 2.6f, 0}, {0.15f, 1.0f, 0.4f}, body);
    const int prop = m.AddBone(s < 0 ? "PropellerL" : "PropellerR", body, centre);
    b.Rotor(prop, {0, 0, 1}, 2.1f, 4, 0.45f, {0, 1, 0});
    b.Spin(prop, {0, 0, 1}, s * 2.0f);
    const int rudder = m.AddBone(s < 0 ? "RudderL" : "RudderR", body, centre + V3{0, 0, -1.3f});
    m.Paint(kMain);
    m.Blade(centre + V3{0, -2.2f, -1.3f}, centre + V3{0, 2.2f, -1.3f}, 1.0f, 1.0f, 0.12f, {0, 0, -1}, {1, 0, 0}, rudder);
    b.Swing(rudder, {0, 1, 0}, 0.35f, 4);
  }
}

void BuildSubmarine(Builder& b) {
  ModelMesh& m = b.m;
  const float L = b.V("len", 100), R = b.V("rad", 5);
  const int hull = m.AddBone("Hull", -1, {});
  m.Paint(kMain);
  b.Body(hull, {{-L / 2, 0.05f * R, 0.05f * R, 0}, {-0.4f * L, 0.45f * R, 0.45f * R, 0}, {-0.25f * L, 0.92f * R, 0.92f * R, 0},
                {0.3f * L, R, R, 0}, {0.44f * L, 0.8f * R, 0.8f * R, 0}, {0.5f * L, 0.1f * R, 0.1f * R, -0.05f * R}},
         1, 14);
  // The sail, with its planes.
  const float sz = b.V("sail", 0.22f) * L, sh = b.V("sailh", 1.3f * R), sl = b.V("saillen", 0.12f) * L;
  b.Body(hull, {{sz - sl / 2, 0.1f * R, sh / 2, R * 0.8f + sh / 2}, {sz - sl * 0.3f, 0.35f * R, sh / 2, R * 0.8f + sh / 2},
                {sz + sl * 0.3f, 0.35f * R, sh / 2, R * 0.8f + sh / 2}, {sz + sl / 2, 0.12f * R, sh / 2 * 0.9f, R * 0.8f + sh * 0.45f}},
         0.4f, 10);
  for (int s = -1; s <= 1; s += 2)
    m.Blade({s * 0.3f * R, R * 0.8f + sh * 0.65f, sz + sl * 0.2f}, {s * 1.5f * R, R * 0.8f + sh * 0.65f, sz + sl * 0.05f},
            sl * 0.3f, sl * 0.2f, 0.06f * R, {0, 0, -1}, {0, 1, 0}, hull);
  // Masts on the sail.
  m.Paint(kMetal);
  m.Cylinder({0, R * 0.8f + sh, sz + sl * 0.1f}, {0, R * 0.8f + sh * 1.5f, sz + sl * 0.1f}, 0.06f * R, 6, hull);
  // A missile deck behind the sail.
  if (b.V("hump", 0) > 0) {
    m.Paint(kMain);
    // The deck follows the sail: its rings are placed from sz and sl, as are the two rows of eight
    // hatches. With the defaults for L = 100 the hatches run from z = -12 to 12.5.
    b.Body(hull, {{sz - sl / 2 - 0.3f * L, 0.5f * R, 0.3f * R, R * 0.85f}, {sz - sl * 0.4f, 0.55f * R, 0.35f * R, R * 0.9f},
                  {sz - sl * 0.1f, 0.3f * R, 0.2f * R, R * 0.9f}},
           0.3f, 8);
    m.Paint(kBlack);
    for (int i = 0; i < 8; ++i)
      for (int s = -1; s <= 1; s += 2)
        m.Cylinder({s * 0.22f * R, R * 1.15f, sz - sl / 2 - 0.28f * L + 0.035f * L * float(i)},
                   {s * 0.22f * R, R * 1.2f, sz - sl / 2 - 0.28f * L + 0.035f * L * float(i)}, 0.15f * R, 8, hull);
  }
  // Stern planes and rudders in a cross, moving.
  m.Paint(kMain);
  const float tz = -0.42f * L;
  for (int i = 0; i < 4; ++i) {
    const float a = kPi / 2 * float(i);
    const V3 out{std::cos(a), std::sin(a), 0};
    const float reach = R * 0.45f + b.V("planes", 1.1f * R);
    const int plane = m.AddBone("Plane" + std::to_string(i + 1), hull, out * (0.4f * R) + V3{0, 0, tz - 0.02f * L});
    m.Blade(out * (0.3f * R) + V3{0, 0, tz + 0.02f * L}, out * reach + V3{0, 0, tz - 0.02f * L}, 0.07f * L, 0.04f * L,
            0.06f * R, {0, 0, -1}, Cross(out, {0, 0, 1}), plane);
    // Planes 1 and 3 lie left and right and 2 and 4 stand up and down. Planes of one pair get the
    // same phase, and the upright pair is 0.3 of a cycle later.
    b.Swing(plane, out, 0.25f, 5, i % 2 == 0 ? 0 : 0.3f);
  }
  // The propeller.
  const int prop = m.AddBone("Propeller", hull, {0, 0, -L / 2 + 0.01f * L});
  b.Rotor(prop, {0, 0, 1}, 0.7f * R, int(b.V("blades", 7)), 0.12f * R, {0, 1, 0});
  b.Spin(prop, {0, 0, 1}, 1.2f);
}

// ---- Textures -------------------------------------------------------------------

struct Scheme {
  const char* name;
  Rgb main, under, accent;
  bool camouflage;
};

const Scheme kSchemes[] = {
    {"grey", MakeRgb(150, 158, 168), MakeRgb(196, 200, 206), MakeRgb(120, 128, 140), false},
    {"lowvis", MakeRgb(118, 124, 134), MakeRgb(160, 166, 174), MakeRgb(98, 104, 114), false},
    {"dark", MakeRgb(58, 60, 68), MakeRgb(78, 80, 88), MakeRgb(44, 46, 52), false},
    {"navy", MakeRgb(124, 132, 140), MakeRgb(150, 156, 162), MakeRgb(100, 108, 116), false},
    {"green", MakeRgb(92, 104, 60), MakeRgb(120, 126, 84), MakeRgb(60, 66, 40), true},
    {"desert", MakeRgb(176, 150, 104), MakeRgb(196, 176, 132), MakeRgb(132, 108, 72), true},
    {"olive", MakeRgb(84, 92, 58), MakeRgb(110, 116, 80), MakeRgb(56, 60, 38), false},
    {"sea", MakeRgb(70, 84, 94), MakeRgb(96, 110, 120), MakeRgb(50, 60, 68), true},
    {"black", MakeRgb(36, 38, 42), MakeRgb(50, 52, 58), MakeRgb(26, 28, 30), false},
    {"white", MakeRgb(222, 222, 216), MakeRgb(236, 236, 232), MakeRgb(180, 60, 50), false},
    {"civil", MakeRgb(170, 40, 36), MakeRgb(60, 90, 150), MakeRgb(210, 200, 170), false},
    {"people", MakeRgb(96, 110, 70), MakeRgb(150, 130, 96), MakeRgb(70, 80, 50), false},
    {"smock", MakeRgb(128, 112, 74), MakeRgb(150, 92, 70), MakeRgb(80, 72, 50), false},
    {"snow", MakeRgb(214, 218, 222), MakeRgb(186, 192, 198), MakeRgb(140, 146, 150), false},
};

// Compares names exactly, including case. The error carries the recipe's place in the table, so an
// unknown paint can be traced to its row.
const Scheme& FindScheme(const ModelRecipe& r) {
  for (const Scheme& s : kSchemes)
    if (r.paint == s.name) return s;
  throw DataSourceError(r.where + ": unknown paint " + r.paint);
}

void DrawTexture(const ModelRecipe& r, const std::string& path) {
  const Scheme& s = FindScheme(r);
  constexpr int kSize = 128, kCell = kSize / kAtlasCells;
  PictureCanvas c(kSize, kSize, 0);
  // The seed depends on the model number alone, so two models with the same paint still differ in
  // grain and blotches. All cells draw from this one sequence in turn, so adding or moving a
  // cellFill changes the noise of the cells after it.
  PictureNoise noise(uint32_t(r.number) * 7919u + 17u);
  // Runs a function over one cell and passes it coordinates counted from that cell's own corner,
  // so the drawing code doesn't need to know where in the texture it lands.
  auto cellFill = [&](int cell, std::function<Rgb(int, int)> pixel) {
    const int x0 = (cell % kAtlasCells) * kCell, y0 = (cell / kAtlasCells) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) c.Set(x0 + x, y0 + y, pixel(x, y));
  };
  // Varies the brightness about the base: with an amount of 0.08, a noise value of 0.5 leaves the
  // colour as it is and a value of 1 multiplies it by 1.04.
  auto grain = [&](Rgb base, double amount) { return Shade(base, 1 + amount * (noise.Unit() - 0.5)); };
  // Camouflage blotches from a few random discs.
  std::vector<std::array<int, 3>> blots;
  for (int i = 0; i < 9; ++i) blots.push_back({noise.Below(kCell), noise.Below(kCell), 4 + noise.Below(6)});
  cellFill(kMain, [&](int x, int y) {
    Rgb base = s.main;
    if (s.camouflage) {
      for (size_t i = 0; i < blots.size(); ++i) {
        const int dx = x - blots[i][0], dy = y - blots[i][1];
        // Doubling dy squared makes the blotches flatter than they are wide: one of radius 8
        // reaches 8 pixels sideways but about 5.7 up and down. Where blotches overlap the last in
        // the list wins, since the loop doesn't stop at a hit.
        if (dx * dx + dy * dy * 2 < blots[i][2] * blots[i][2]) base = i % 2 ? s.accent : s.under;
      }
    } else if (x % 11 == 0 || y % 13 == 0) {
      base = Shade(base, 0.86);  // panel lines
    }
    return grain(base, 0.08);
  });
  cellFill(kUnder, [&](int, int) { return grain(s.under, 0.06); });
  cellFill(kMetal, [&](int, int y) { return grain(Shade(MakeRgb(70, 72, 76), 0.9 + 0.2 * (y % 4 == 0)), 0.1); });
  cellFill(kTyre, [&](int x, int y) {
    // A wheel seen face on: tyre, rim, spokes and hub, so turning shows.
    const double dx = x - kCell / 2 + 0.5, dy = y - kCell / 2 + 0.5, d = std::sqrt(dx * dx + dy * dy) / (kCell / 2);
    const double a = std::atan2(dy, dx);
    if (d > 0.72) return grain(MakeRgb(34, 34, 36), 0.2);
    if (d < 0.2) return MakeRgb(40, 40, 40);
    // The sine of 2.5 times the angle passes zero every 72 degrees, which gives five spokes. Tyre
    // and hub are tested first, so spokes appear only in the rim between them.
    if (std::fabs(std::sin(a * 2.5)) < 0.35) return Shade(s.accent, 0.8);
    return Shade(s.main, 0.95);
  });
  cellFill(kDeck, [&](int x, int y) {
    // The deck cell has two uses: dark grey for ships and a sandy tone for other families. The
    // centre line is dashed, with five pixels drawn and three left out.
    Rgb base = r.family == "ship" ? MakeRgb(78, 80, 84) : MakeRgb(110, 100, 80);
    if (x == kCell / 2 && y % 8 < 5) base = MakeRgb(230, 230, 220);
    return grain(base, 0.1);
  });
  cellFill(kWindow, [&](int, int y) { return Mix(MakeRgb(40, 70, 110), MakeRgb(140, 180, 210), y / double(kCell)); });
  cellFill(kRed, [&](int, int) { return grain(MakeRgb(150, 44, 38), 0.08); });
  cellFill(kWhite, [&](int, int) { return grain(MakeRgb(232, 232, 228), 0.04); });
  cellFill(kCloth, [&](int x, int y) {
    const Rgb base = ((x / 5 + y / 7) % 3 == 0) ? s.accent : ((x / 3 + y / 5) % 4 == 0 ? s.under : s.main);
    return grain(base, 0.1);
  });
  cellFill(kSkin, [&](int, int) { return grain(MakeRgb(214, 172, 136), 0.05); });
  cellFill(kHelmet, [&](int, int) { return grain(Shade(s.main, 0.85), 0.08); });
  cellFill(kBlack, [&](int, int) { return grain(MakeRgb(34, 34, 38), 0.1); });
  cellFill(kHull, [&](int x, int y) { return grain((x + y) % 6 == 0 ? MakeRgb(70, 76, 86) : MakeRgb(96, 104, 114), 0.05); });
  cellFill(kDish, [&](int, int) { return grain(MakeRgb(200, 204, 206), 0.05); });
  cellFill(kWarning, [&](int x, int y) { return ((x + y) / 4) % 2 ? MakeRgb(220, 180, 40) : MakeRgb(40, 40, 40); });
  cellFill(kCanvas, [&](int, int y) { return grain(Shade(Mix(s.under, MakeRgb(150, 136, 100), 0.5), 1.0 - 0.1 * (y % 6 == 0)), 0.1); });
  c.SaveIndexedBmp(path);
}

}  // namespace

// Returns the fallback for a key that the recipe doesn't have. Keys are not checked against a
// list, so a misspelt one has no effect other than leaving the default in force.
float ModelRecipe::Get(const std::string& key, float otherwise) const {
  const auto it = values.find(key);
  return it == values.end() ? otherwise : it->second;
}

// Reads the table into recipes and relies on Fail not to return: the lines after a check use the
// fields that it has just tested. A parts column may be empty, which gives a model made of
// defaults alone.
std::vector<ModelRecipe> ReadModelRecipes(const std::string& dataFolder) {
  const SourceTable table = ReadSourceCsv(dataFolder + "/models.csv");
  std::vector<ModelRecipe> recipes;
  std::set<int> seen;
  for (const SourceRow& row : table.rows) {
    if (row.fields.size() != 4) table.Fail(row, "expected 4 columns: number, family, paint, parts");
    ModelRecipe r;
    r.where = table.Where(row);
    char* end = nullptr;
    r.number = int(std::strtol(row.fields[0].c_str(), &end, 10));
    // strtol stops at the first character that it can't use, so *end is non-zero for "12a". An
    // empty field has to be tested separately, since it leaves end at the terminator. The upper
    // limit keeps the number within the three digits of the file names.
    if (row.fields[0].empty() || *end || r.number < 0 || r.number > 999) table.Fail(row, "bad model number");
    if (!seen.insert(r.number).second) table.Fail(row, "model number given twice");
    r.family = row.fields[1];
    r.paint = row.fields[2];
    std::istringstream parts(row.fields[3]);
    std::string item;
    while (parts >> item) {
      // The text is split at the first equals sign, so "a=b=1" fails as a number with the value
      // "b=1", and "=5" fails for want of a key.
      const size_t eq = item.find('=');
      if (eq == std::string::npos || eq == 0) table.Fail(row, "not key=value: " + item);
      const std::string value = item.substr(eq + 1);
      const float v = std::strtof(value.c_str(), &end);
      // Besides text that isn't a number this turns away "nan", "inf" and values too large for a
      // float, which strtof returns as infinity. They would otherwise spread through the model's
      // coordinates.
      if (value.empty() || *end || !std::isfinite(v)) table.Fail(row, "not a number: " + item);
      // A key given twice in one row keeps its last value.
      r.values[item.substr(0, eq)] = v;
    }
    recipes.push_back(r);
  }
  return recipes;
}

ModelMesh BuildWeaponModel(const ModelRecipe& recipe) {
  // Links the family column to the builders. A new family needs an entry here as well as its
  // function, and the names must match exactly.
  static const std::map<std::string, void (*)(Builder&)> kFamilies = {
      {"jet", BuildJet},         {"helicopter", BuildHelicopter}, {"tracked", BuildTracked},
      {"wheeled", BuildWheeled}, {"towed", BuildTowedGun},        {"squad", BuildSquad},
      {"warhead", BuildWarhead}, {"ship", BuildShip},             {"hovercraft", BuildHovercraft},
      {"submarine", BuildSubmarine},
  };
  const auto family = kFamilies.find(recipe.family);
  if (family == kFamilies.end()) throw DataSourceError(recipe.where + ": unknown family " + recipe.family);
  ModelMesh mesh;
  Builder b{mesh, recipe};
  family->second(b);
  // The count is known only after building, because wheels, men, engines and turrets each add
  // bones according to the recipe. A tracked vehicle with six wheels a side has 13 bones before
  // its turret, a squad 1 plus 5 for each man.
  if (mesh.Bones().size() > 28) throw DataSourceError(recipe.where + ": more than 28 bones");
  return mesh;
}

// The closing slash belongs to the result, since callers append file names to it directly.
std::string ModelFolder(const std::string& programFolder) { return programFolder + "/qpxfile/"; }

// Checks that the book's rows all have a recipe before it creates the folder or writes a file, so
// an incomplete models.csv leaves the output untouched. Recipes that the book doesn't mention are
// written all the same.
void GenerateWeaponModels(const std::string& dataFolder, const std::string& programFolder) {
  const std::vector<ModelRecipe> recipes = ReadModelRecipes(dataFolder);
  std::set<int> have;
  for (const ModelRecipe& r : recipes) have.insert(r.number);
  const SourceTable book = ReadSourceCsv(dataFolder + "/weaponbook.csv");
  for (const SourceRow& row : book.rows) {
    // An empty or non-numeric first field is read as 0, so such a row passes only if there is a
    // recipe numbered 0.
    const int number = std::atoi(row.fields.empty() ? "" : row.fields[0].c_str());
    if (!have.count(number)) book.Fail(row, "no model recipe in models.csv for model " + std::to_string(number));
  }
  const std::string folder = ModelFolder(programFolder);
  std::filesystem::create_directories(folder);
  for (const ModelRecipe& r : recipes) {
    char name[16];
    // Three digits with leading zeros: model 7 becomes 007.x and 007.bmp. The same string goes
    // into the model's name and its texture reference, which is how the two files find each other.
    std::snprintf(name, sizeof name, "%03d", r.number);
    const ModelMesh mesh = BuildWeaponModel(r);
    XModelLook look;
    look.name = std::string("Model") + name;
    look.textureFile = std::string(name) + ".bmp";
    const std::string text = WriteXModel(mesh, look);
    std::ofstream out(folder + name + ".x", std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // One test after the write covers both a file that couldn't be opened and a write that failed,
    // since a failed stream stays failed. The exception ends the run, and models finished before
    // it remain on disk.
    if (!out) throw std::runtime_error("cannot write " + folder + name + ".x");
    DrawTexture(r, folder + look.textureFile);
  }
}
