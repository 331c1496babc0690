/*
 * Builds, multiplies, inverts and prints 4x4 matrices. Inverse and the matrix product widen their
 * input into row-major double arrays, loop over indices, and narrow the result to float once at
 * the end. The builders write the float fields directly, and LookAt goes through TRS.
 */
#include "engine/math/Matrix4x4.h"

#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace vg::engine {
namespace {

// Row-major scratch copy, so the general algorithms can loop over indices.
using Elements = std::array<std::array<double, 4>, 4>;

Elements ToElements(const Matrix4x4& m) {
  return {{{m.m00, m.m01, m.m02, m.m03},
           {m.m10, m.m11, m.m12, m.m13},
           {m.m20, m.m21, m.m22, m.m23},
           {m.m30, m.m31, m.m32, m.m33}}};
}

// The matrix constructor takes columns, so each brace group walks down one column of e.
Matrix4x4 FromElements(const Elements& e) {
  const auto f = [&e](int row, int column) { return static_cast<float>(e[row][column]); };
  return {{f(0, 0), f(1, 0), f(2, 0), f(3, 0)},
          {f(0, 1), f(1, 1), f(2, 1), f(3, 1)},
          {f(0, 2), f(1, 2), f(2, 2), f(3, 2)},
          {f(0, 3), f(1, 3), f(2, 3), f(3, 3)}};
}

}  // namespace

std::string Matrix4x4::ToString() const {
  return fmt::format(
      "{:.2f}\t{:.2f}\t{:.2f}\t{:.2f}\n{:.2f}\t{:.2f}\t{:.2f}\t{:.2f}\n"
      "{:.2f}\t{:.2f}\t{:.2f}\t{:.2f}\n{:.2f}\t{:.2f}\t{:.2f}\t{:.2f}\n",
      m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}

// Needs a point whose resulting w is not 0, since all three components are divided by it.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 result = *this * Vector4(p, 1.0f);
  const float inverseW = 1.0f / result.w;
  return {result.x * inverseW, result.y * inverseW, result.z * inverseW};
}

// Expects a unit rotation; nothing here normalises it. A 90 degree turn about up has y = w =
// 0.7071, so column 0 becomes (0, 0, -scale.x) and column 2 becomes (scale.z, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, const Quaternion& rotation, Vector3 scale) {
  const Quaternion q = rotation;
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Columns are the rotated axes, each stretched by its scale.
  return {{(1.0f - 2.0f * (yy + zz)) * scale.x, 2.0f * (xy + wz) * scale.x,
           2.0f * (xz - wy) * scale.x, 0.0f},
          {2.0f * (xy - wz) * scale.y, (1.0f - 2.0f * (xx + zz)) * scale.y,
           2.0f * (yz + wx) * scale.y, 0.0f},
          {2.0f * (xz + wy) * scale.z, 2.0f * (yz - wx) * scale.z,
           (1.0f - 2.0f * (xx + yy)) * scale.z, 0.0f},
          {position.x, position.y, position.z, 1.0f}};
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& matrix) {
  // Gauss-Jordan with partial pivoting, in double for headroom.
  Elements a = ToElements(matrix);
  // Starts as the identity and receives every row operation that a does, so it holds the inverse
  // once a has been reduced to the identity.
  Elements inverse{};
  for (int i = 0; i < 4; ++i) inverse[i][i] = 1.0;
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    }
    const double pivotValue = a[pivot][column];
    // The largest candidate being 0 means that no remaining row can supply a pivot. The test is
    // exact, so a nearly singular matrix is still inverted.
    if (pivotValue == 0.0 || !std::isfinite(pivotValue)) return zero;
    std::swap(a[pivot], a[column]);
    std::swap(inverse[pivot], inverse[column]);
    for (int k = 0; k < 4; ++k) {
      // Divides by the saved copy because the step k == column overwrites the pivot element itself
      // with 1.
      a[column][k] /= pivotValue;
      inverse[column][k] /= pivotValue;
    }
    // Clears the column above the diagonal as well as below it, so no back-substitution is needed.
    for (int row = 0; row < 4; ++row) {
      if (row == column) continue;
      const double factor = a[row][column];
      for (int k = 0; k < 4; ++k) {
        a[row][k] -= factor * a[column][k];
        inverse[row][k] -= factor * inverse[column][k];
      }
    }
  }
  return FromElements(inverse);
}

// m32 makes w equal to -z, which gives the perspective divide. With zNear 1 and zFar 3, m22 is -2
// and m23 is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
  const float cotangent = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float depth = zNear - zFar;
  Matrix4x4 m;
  m.m00 = cotangent / aspect;
  m.m11 = cotangent;
  m.m22 = (zFar + zNear) / depth;
  m.m23 = 2.0f * zFar * zNear / depth;
  m.m32 = -1.0f;
  return m;
}

// Each axis is scaled and shifted onto [-1, 1], and w stays 1. With left 0 and right 10, m00 is
// 0.2 and m03 is -1, so x = 10 maps to 1. Opposite bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 m;
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  const Elements a = ToElements(lhs);
  const Elements b = ToElements(rhs);
  Elements product{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0.0;
      // The product of two floats is exact in double, so only the additions and the final
      // narrowing round.
      for (int k = 0; k < 4; ++k) sum += a[row][k] * b[k][column];
      product[row][column] = sum;
    }
  }
  return FromElements(product);
}

}  // namespace vg::engine
