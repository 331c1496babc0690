#pragma once
// A 4x4 float matrix, stored column by column; mRC is row R, column C. Matrices multiply column
// vectors: (A * B) * v == A * (B * v), so in TRS the scale applies first, then the rotation, then
// the translation. A default-constructed matrix is all zeros, as in the engine; start from
// identity instead.
//
// Perspective and Ortho build the engine's clip convention: the camera looks down -Z in eye space
// and depth maps to [-1, 1] (near to far). The world-to-camera matrix carries the Z flip from
// the left-handed world.

#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace vg::engine {

struct Matrix4x4 {
  float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
  float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
  float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
      : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
        m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
        m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
        m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

  static const Matrix4x4 identity, zero;

  constexpr Matrix4x4 transpose() const {
    return {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23},
            {m30, m31, m32, m33}};
  }
  // Same as Inverse(*this).
  Matrix4x4 inverse() const { return Inverse(*this); }
  // Full projective transform, divided by the resulting w.
  Vector3 MultiplyPoint(Vector3 point) const;
  // Affine transform: the bottom row is taken as (0, 0, 0, 1). Cheaper; for TRS matrices.
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
  }
  // Directions: the translation does not apply.
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
  }
  constexpr bool ExactlyEquals(const Matrix4x4& o) const {
    return m00 == o.m00 && m10 == o.m10 && m20 == o.m20 && m30 == o.m30 && m01 == o.m01 &&
           m11 == o.m11 && m21 == o.m21 && m31 == o.m31 && m02 == o.m02 && m12 == o.m12 &&
           m22 == o.m22 && m32 == o.m32 && m03 == o.m03 && m13 == o.m13 && m23 == o.m23 &&
           m33 == o.m33;
  }
  // Four lines, one per row, values separated by tabs.
  std::string ToString() const;

  static Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
  // The zero matrix when m is singular.
  static Matrix4x4 Inverse(const Matrix4x4& m);
  // fieldOfView: vertical, in degrees.
  static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                         float zFar);
  // Object-to-world matrix of something at from whose forward (+Z) points at to.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
};

inline constexpr Matrix4x4 Matrix4x4::identity{
    {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);

constexpr Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
          m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
          m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Approximate, column by column, with Vector4's ==.
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  return Vector4(a.m00, a.m10, a.m20, a.m30) == Vector4(b.m00, b.m10, b.m20, b.m30) &&
         Vector4(a.m01, a.m11, a.m21, a.m31) == Vector4(b.m01, b.m11, b.m21, b.m31) &&
         Vector4(a.m02, a.m12, a.m22, a.m32) == Vector4(b.m02, b.m12, b.m22, b.m32) &&
         Vector4(a.m03, a.m13, a.m23, a.m33) == Vector4(b.m03, b.m13, b.m23, b.m33);
}

}  // namespace vg::engine
