// D3DX math pinned by tables: the values were computed independently in
// double precision from the definitions, so a change of convention (order,
// handedness, the shorter arc, Squad's control points) fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "d3dx8.h"

namespace {

using Q = D3DXQUATERNION;

void ExpectNear(const Q& actual, const Q& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

void ExpectNear(const D3DXMATRIX& actual, const std::vector<float>& expected, float tolerance) {
  ASSERT_EQ(expected.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i / 4][i % 4], expected[size_t(i)], tolerance) << "element " << i;
}

Q Axis(float x, float y, float z, float angle) {
  Q q;
  const D3DXVECTOR3 axis(x, y, z);
  D3DXQuaternionRotationAxis(&q, &axis, angle);
  return q;
}

struct YprRow {
  float yaw, pitch, roll;
  std::vector<float> matrix;
};

TEST(D3DXMath, YawPitchRollRollsThenPitchesThenYaws) {
  const std::vector<YprRow> rows = {
      // The model window's start view: a quarter turn short of a full turn.
      {4.712389f, 0, 0, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
      {1.0f, 0.5f, -0.3f,
       {0.3969510f, -0.2593434f, -0.8804379f, 0, 0.5450747f, 0.8383866f, -0.0012064f, 0, 0.7384603f, -0.4794255f,
        0.4741599f, 0, 0, 0, 0, 1}},
      {3.1415927f, 1.5707964f, 0.6f,
       {-0.8253356f, 0, -0.5646424f, 0, 0.5646424f, 0, -0.8253356f, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
  };
  for (const YprRow& row : rows) {
    SCOPED_TRACE(row.yaw);
    D3DXMATRIX m;
    ASSERT_EQ(D3DXMatrixRotationYawPitchRoll(&m, row.yaw, row.pitch, row.roll), &m);
    ExpectNear(m, row.matrix, 2e-6f);
    // The quaternion form turns the same way.
    Q q;
    D3DXQuaternionRotationYawPitchRoll(&q, row.yaw, row.pitch, row.roll);
    D3DXMATRIX fromQ;
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    ExpectNear(fromQ, row.matrix, 2e-6f);
    // And back: the matrix gives the same rotation (q or -q).
    Q back;
    D3DXQuaternionRotationMatrix(&back, &m);
    if (D3DXQuaternionDot(&back, &q) < 0) back = -back;
    ExpectNear(back, q, 2e-6f);
  }
}

TEST(D3DXMath, ViewAndProjectionMatricesAreLeftHanded) {
  // The renderer's projection for a model of radius 2 in a 360 x 150 view.
  D3DXMATRIX p;
  D3DXMatrixPerspectiveFovLH(&p, D3DX_PI / 4, 360.0f / 150.0f, 2.0f / 64, 2.0f * 200);
  ExpectNear(p, {1.0059223f, 0, 0, 0, 0, 2.4142136f, 0, 0, 0, 0, 1.0000781f, 1, 0, 0, -0.0312524f, 0}, 2e-6f);
  // Points on the near and far planes land on depth 0 and 1.
  const D3DXVECTOR3 nearPoint(0, 0, 2.0f / 64), farPoint(0, 0, 400);
  D3DXVECTOR3 out;
  EXPECT_NEAR(D3DXVec3TransformCoord(&out, &nearPoint, &p)->z, 0.0f, 1e-6f);
  EXPECT_NEAR(D3DXVec3TransformCoord(&out, &farPoint, &p)->z, 1.0f, 1e-6f);

  // A camera at (0, 0, -5) looking at the origin sees the origin 5 ahead, +x
  // to the right and +y up.
  D3DXMATRIX view;
  const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  ExpectNear(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}, 1e-6f);
  const D3DXVECTOR3 side(3, 2, 1);
  D3DXVec3TransformCoord(&out, &side, &view);
  EXPECT_EQ(out, D3DXVECTOR3(3, 2, 6));
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  D3DXVec3TransformCoord(&out, &side, &view);
  EXPECT_EQ(out, D3DXVECTOR3(-3, 2, -6));
}

TEST(D3DXMath, MatricesComposeInvertAndTransformRows) {
  D3DXMATRIX s, r, t, m;
  D3DXMatrixScaling(&s, 2, 3, 4);
  D3DXMatrixRotationZ(&r, D3DX_PI / 2);
  D3DXMatrixTranslation(&t, 10, 20, 30);
  m = s * r * t;  // scale, then turn, then move
  const D3DXVECTOR3 v(1, 1, 1);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  EXPECT_NEAR(out.x, 10 - 3, 1e-5f);
  EXPECT_NEAR(out.y, 20 + 2, 1e-5f);
  EXPECT_NEAR(out.z, 30 + 4, 1e-5f);
  D3DXVec3TransformNormal(&out, &v, &m);
  EXPECT_NEAR(out.x, -3, 1e-5f);
  EXPECT_NEAR(out.z, 4, 1e-5f);

  D3DXMATRIX inverse, product;
  float det = 0;
  ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &m), &inverse);
  EXPECT_NEAR(det, 24.0f, 1e-4f);
  EXPECT_NEAR(D3DXMatrixDeterminant(&m), 24.0f, 1e-4f);
  D3DXMatrixMultiply(&product, &m, &inverse);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  ExpectNear(product, std::vector<float>(&identity._11, &identity._11 + 16), 1e-5f);

  D3DXMATRIX flat;
  D3DXMatrixScaling(&flat, 1, 0, 1);
  D3DXMATRIX untouched = identity;
  EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &flat), nullptr);
  EXPECT_EQ(untouched, identity);
  EXPECT_EQ(det, 0.0f);

  D3DXMATRIX tt;
  D3DXMatrixTranspose(&tt, &t);
  EXPECT_EQ(tt._14, 10.0f);
  EXPECT_EQ(tt._41, 0.0f);
  D3DXVECTOR3 zero(0, 0, 0);
  EXPECT_EQ(*D3DXVec3Normalize(&out, &zero), zero);
}

TEST(D3DXMath, QuaternionsFollowTheMatrixConventions) {
  const Q a = Axis(0, 1, 0, 0.7f), b = Axis(1, 2, 3, -1.1f);
  // q1 then q2, as the matrices multiply.
  Q ab;
  D3DXQuaternionMultiply(&ab, &a, &b);
  D3DXMATRIX ma, mb, mab;
  D3DXMatrixRotationQuaternion(&ma, &a);
  D3DXMatrixRotationQuaternion(&mb, &b);
  D3DXMatrixRotationQuaternion(&mab, &ab);
  const D3DXMATRIX product = ma * mb;
  ExpectNear(mab, std::vector<float>(&product._11, &product._11 + 16), 2e-6f);
  EXPECT_EQ(ab, a * b);
  // Axis rotations agree with the matrix builders.
  struct AxisRow {
    float x, y, z;
    D3DXMATRIX* (*make)(D3DXMATRIX*, FLOAT);
  };
  for (const AxisRow& row : {AxisRow{1, 0, 0, D3DXMatrixRotationX}, AxisRow{0, 1, 0, D3DXMatrixRotationY},
                             AxisRow{0, 0, 1, D3DXMatrixRotationZ}}) {
    D3DXMATRIX direct, viaQ, viaAxis;
    row.make(&direct, 0.9f);
    const Q q = Axis(row.x, row.y, row.z, 0.9f);
    D3DXMatrixRotationQuaternion(&viaQ, &q);
    const D3DXVECTOR3 axis(row.x, row.y, row.z);
    D3DXMatrixRotationAxis(&viaAxis, &axis, 0.9f);
    ExpectNear(viaQ, std::vector<float>(&direct._11, &direct._11 + 16), 1e-6f);
    ExpectNear(viaAxis, std::vector<float>(&direct._11, &direct._11 + 16), 1e-6f);
  }
  Q inverse, none;
  D3DXQuaternionInverse(&inverse, &b);
  D3DXQuaternionMultiply(&none, &b, &inverse);
  ExpectNear(none, Q(0, 0, 0, 1), 1e-6f);
  const Q zero(0, 0, 0, 0);
  EXPECT_EQ(D3DXQuaternionInverse(&inverse, &zero), nullptr);
}

TEST(D3DXMath, LnAndExpAreInverses) {
  Q out;
  ExpectNear(*D3DXQuaternionLn(&out, &static_cast<const Q&>(Axis(1, 2, 2, 1.5f))), Q(0.25f, 0.5f, 0.5f, 0), 1e-6f);
  const Q pure(0.3f, -0.2f, 0.5f, 7.0f);  // w is ignored
  ExpectNear(*D3DXQuaternionExp(&out, &pure), Q(0.2813578f, -0.1875718f, 0.4689296f, 0.8159410f), 1e-6f);
  const Q identity(0, 0, 0, 1);
  ExpectNear(*D3DXQuaternionLn(&out, &identity), Q(0, 0, 0, 0), 0);
  const Q none(0, 0, 0, 0);
  ExpectNear(*D3DXQuaternionExp(&out, &none), identity, 0);
  const Q q = Axis(-1, 0.5f, 2, 2.2f);
  Q ln, back;
  D3DXQuaternionLn(&ln, &q);
  D3DXQuaternionExp(&back, &ln);
  ExpectNear(back, q, 1e-6f);
}

struct SlerpRow {
  Q from, to;
  float t;
  Q expected;
};

TEST(D3DXMath, SlerpTakesTheShorterArcForAnyParameter) {
  const Q a = Axis(0, 1, 0, 0.4f), b = Axis(1, 0, 0, 1.0f);
  const std::vector<SlerpRow> rows = {
      {a, b, 0.0f, {0, 0.1986693f, 0, 0.9800666f}},
      {a, b, 0.25f, {0.1254038f, 0.1521971f, 0, 0.9803621f}},
      {a, b, 1.0f, {0.4794255f, 0, 0, 0.8775826f}},
      // Outside 0-1 it goes on along the same great circle.
      {a, b, -1.0f, {-0.4794255f, 0.3417467f, 0, 0.8083071f}},
      {a, b, 2.5f, {0.9145172f, -0.2801860f, 0, 0.2918118f}},
      // The far-side copy of a rotation is taken on the near side.
      {a, -Axis(0, 1, 0, 1.4f), 0.5f, {0, 0.4349655f, 0, 0.9004471f}},
      // Nearly equal: straight-line interpolation, also outside 0-1.
      {a, Axis(0, 1, 0, 0.41f), 3.0f, {0, 0.2133628f, 0, 0.9770498f}},
  };
  for (const SlerpRow& row : rows) {
    SCOPED_TRACE(row.t);
    Q out;
    ASSERT_EQ(D3DXQuaternionSlerp(&out, &row.from, &row.to, row.t), &out);
    ExpectNear(out, row.expected, 2e-6f);
  }
}

// The model's rotation keys: SquadSetup over the key before, the two keys
// around the time and the key after, and Squad at ten times the fraction.
TEST(D3DXMath, SquadPinnedFarOutsideZeroToOne) {
  const Q k0 = Axis(0, 1, 0, 0.0f), k1 = Axis(0, 1, 0, 0.6f), k2 = Axis(1, 1, 0, 1.2f), k3 = -Axis(0, 0, 1, 1.9f);
  Q a, b, c;
  D3DXQuaternionSquadSetup(&a, &b, &c, &k0, &k1, &k2, &k3);
  ExpectNear(a, Q(-0.1028400f, 0.3313859f, 0, 0.9378738f), 2e-6f);
  ExpectNear(b, Q(0.5282759f, 0.4532978f, -0.2438410f, 0.6752683f), 2e-6f);
  ExpectNear(c, Q(0.3992625f, 0.3992625f, 0, 0.8253356f), 2e-6f);

  struct Row {
    float fraction;
    Q expected;
    float tolerance;
  };
  const std::vector<Row> rows = {
      {0.0f, {0, 0.2955202f, 0, 0.9553365f}, 2e-6f},
      {0.05f, {0.2172756f, 0.3900570f, -0.0657586f, 0.8923691f}, 2e-6f},
      {0.25f, {0.9217427f, 0.3451522f, -0.1556595f, 0.0838485f}, 2e-5f},
      {0.5f, {-0.2784456f, 0.2241400f, -0.1326991f, 0.9244567f}, 5e-5f},
      {0.75f, {0.0695258f, -0.2879673f, -0.0577074f, -0.9533682f}, 1e-4f},
      {1.0f, {-0.7653724f, -0.2726966f, -0.5744273f, -0.0993725f}, 1e-4f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fraction);
    Q out;
    ASSERT_EQ(D3DXQuaternionSquad(&out, &k1, &a, &b, &c, 10.0f * row.fraction), &out);
    ExpectNear(out, row.expected, row.tolerance);
  }
  // Within 0-1 it starts at k1 and ends at (the near copy of) k2.
  Q out;
  D3DXQuaternionSquad(&out, &k1, &a, &b, &c, 1.0f);
  ExpectNear(out, c, 2e-6f);
}

}  // namespace
