/*
 * Checks Matrix4x4 from its storage order up to the projections built on it. Points are sent
 * through a matrix by MultiplyPoint, which divides by w, by MultiplyPoint3x4, which does not, or
 * by MultiplyVector, which ignores translation, and are compared with positions worked out by
 * hand. Near from MathTestHelpers.h supplies the tolerance, while ExactlyEquals is kept for
 * results that must match bit for bit.
 */
#include <gtest/gtest.h>

#include "MathTestHelpers.h"
#include "engine/math/Matrix4x4.h"

namespace vg::engine {
namespace {

using testing::Near;

TEST(Matrix4x4Test, StorageIsColumnMajorWithRowColumnNames) {
  // The constructor takes four columns, so 1 to 4 fill column 0. All sixteen numbers differ, so a
  // swapped row and column shows at once.
  const Matrix4x4 m({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
  EXPECT_EQ(m.m10, 2.0f);   // row 1 of column 0
  EXPECT_EQ(m.m01, 5.0f);   // row 0 of column 1
  EXPECT_EQ(m.m23, 15.0f);  // translation column
  const Matrix4x4 t = m.transpose();
  EXPECT_EQ(t.m01, 2.0f);
  EXPECT_EQ(t.m32, 15.0f);
  EXPECT_TRUE(t.transpose().ExactlyEquals(m));
  EXPECT_TRUE(Matrix4x4().ExactlyEquals(Matrix4x4::zero));
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
  // Forward (0, 0, 1) is scaled to (0, 0, 2), turned a quarter about Y to (2, 0, 0), then moved by
  // (1, 2, 3) to (3, 2, 3). Any other order ends elsewhere.
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward), Vector3(3, 2, 3)));
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::forward), Vector3(3, 2, 3)));
  // A direction is rotated and scaled but not moved.
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), Vector3(2, 0, 0)));
  EXPECT_EQ(m.m03, 1.0f);
  EXPECT_EQ(m.m13, 2.0f);
  EXPECT_EQ(m.m23, 3.0f);
}

TEST(Matrix4x4Test, InverseUndoesTrs) {
  struct Case { Vector3 position; Vector3 euler; Vector3 scale; };
  // The mirrored case has a negative determinant, and the last one mixes scales a million times
  // apart while its determinant stays about 1, so the inverse may not depend on sign or on entries
  // of similar size.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
      {{-5, 0.5f, 100}, {-80, 170, 45}, {2, 0.5f, 3}},
      {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}},  // mirrored
      {{7, -7, 7}, {90, 0, 0}, {0.001f, 1000, 1}},
  };
  const Vector3 point(0.3f, -4, 2.5f);
  for (const Case& c : cases) {
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    const Matrix4x4 inverse = Matrix4x4::Inverse(m);
    const Matrix4x4 product = inverse * m;
    for (int column = 0; column < 4; ++column) {
      // The comparisons turn into 0 or 1, so this is a unit vector along one axis. Multiplying by
      // it picks out one column of the product, which must be that column of the identity.
      const Vector4 basis(column == 0, column == 1, column == 2, column == 3);
      EXPECT_LT(Vector4::Distance(product * basis, basis), 1e-4f) << product.ToString();
    }
    // Rounding errors grow with translations up to 100 and scales up to 1000, hence 1e-3 in place
    // of the default 1e-4.
    EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(point)), point, 1e-3f))
        << c.position.ToString() << c.euler.ToString() << c.scale.ToString();
    EXPECT_TRUE(m.inverse().ExactlyEquals(inverse));
  }
}

TEST(Matrix4x4Test, InverseOfASingularMatrixIsZero) {
  // A Y scale of 0 flattens every point onto a plane, so the determinant is 0 and the lost height
  // cannot be recovered. The result is the zero matrix, not infinities or NaN.
  const Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity, {1, 0, 1});
  EXPECT_TRUE(Matrix4x4::Inverse(flat).ExactlyEquals(Matrix4x4::zero));
  EXPECT_TRUE(Matrix4x4::Inverse(Matrix4x4::zero).ExactlyEquals(Matrix4x4::zero));
}

TEST(Matrix4x4Test, ProductAppliesTheRightHandSideFirst) {
  const Matrix4x4 move = Matrix4x4::TRS({10, 0, 0}, Quaternion::identity, Vector3::one);
  const Matrix4x4 turn = Matrix4x4::TRS(Vector3::zero, Quaternion::Euler(0, 90, 0), Vector3::one);
  // Turn, then move: forward becomes right, then shifts by 10.
  EXPECT_TRUE(Near((move * turn).MultiplyPoint3x4(Vector3::forward), Vector3(11, 0, 0)));
  // Here the move comes first: (0, 0, 1) becomes (10, 0, 1), and the quarter turn sends X to -Z
  // and Z to X, giving (1, 0, -10).
  EXPECT_TRUE(Near((turn * move).MultiplyPoint3x4(Vector3::forward), Vector3(1, 0, -10)));
  const Vector4 homogeneous = move * Vector4(1, 2, 3, 1);
  EXPECT_TRUE(homogeneous == Vector4(11, 2, 3, 1));
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumOntoClipSpace) {
  // The 90 degrees are vertical, so at distance 1 the view reaches 1 up and, with aspect 2, 2
  // sideways. Both grow with distance: at 10 the corner is (20, 10).
  const Matrix4x4 projection = Matrix4x4::Perspective(90, 2, 1, 100);
  // The camera looks down -Z; near maps to depth -1, far to +1.
  EXPECT_TRUE(Near(projection.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
  EXPECT_TRUE(Near(projection.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-3f));
  EXPECT_TRUE(Near(projection.MultiplyPoint({2, 1, -1}), {1, 1, -1}));
  // Depth is not linear in distance, so the expected z is taken from a point on the axis at the
  // same distance; only x and y are really tested.
  EXPECT_TRUE(Near(projection.MultiplyPoint({-20, -10, -10}), {-1, -1, projection.MultiplyPoint({0, 0, -10}).z}));
  // 3x4 skips the divide by w, which is what makes a projection a projection.
  EXPECT_FALSE(Near(projection.MultiplyPoint3x4({2, 1, -10}), projection.MultiplyPoint({2, 1, -10})));
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoClipSpace) {
  // Near and far are distances in front of the camera, so they lie at z = -0.1 and z = -10. Depth
  // is linear here: the middle, -5.05, maps to 0.
  const Matrix4x4 projection = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
  EXPECT_TRUE(Near(projection.MultiplyPoint({-2, -1, -0.1f}), {-1, -1, -1}));
  EXPECT_TRUE(Near(projection.MultiplyPoint({2, 1, -10}), {1, 1, 1}));
  EXPECT_TRUE(Near(projection.MultiplyPoint({0, 0, -5.05f}), {0, 0, 0}));
}

TEST(Matrix4x4Test, LookAtPlacesForwardOnTheTarget) {
  const Vector3 from(1, 2, 3);
  const Vector3 to(4, 6, 3);
  // The result places an object in the world and is not a view matrix: its origin goes to from.
  // The target is (3, 4, 0) away, a length of 5, so five units forward reach it.
  const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::zero), from));
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward * 5), to));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::right), Vector3::back));
}

TEST(Matrix4x4Test, ToStringPrintsRows) {
  EXPECT_EQ(Matrix4x4::identity.ToString(),
            "1.00\t0.00\t0.00\t0.00\n0.00\t1.00\t0.00\t0.00\n"
            "0.00\t0.00\t1.00\t0.00\n0.00\t0.00\t0.00\t1.00\n");
}

}  // namespace
}  // namespace vg::engine
