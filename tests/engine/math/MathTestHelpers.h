#pragma once
// Tolerance checks for the maths tests, printing values the way the engine prints them.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

namespace vg::engine::testing {

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "actual " << actual.ToString() << " (" << actual.x << ", " << actual.y << ", "
         << actual.z << "), expected " << expected.ToString();
}

// Same rotation, within tolerance degrees (q and -q are the same rotation). Measured from the
// chord between the unit quaternions, in double: acos of a float dot is too coarse near 1.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 0.01f) {
  const Quaternion a = actual.normalized();
  const Quaternion e = expected.normalized();
  const double sign = Quaternion::Dot(a, e) < 0.0f ? -1.0 : 1.0;
  const double dx = a.x - sign * e.x, dy = a.y - sign * e.y, dz = a.z - sign * e.z,
               dw = a.w - sign * e.w;
  const double chord = std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
  const double degrees = 4.0 * std::asin(std::fmin(1.0, chord / 2.0)) * 180.0 / 3.14159265358979;
  if (degrees <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "actual " << actual.ToString() << ", expected "
                                       << expected.ToString() << ", " << degrees << " deg apart";
}

// Angles equal modulo 360.
inline ::testing::AssertionResult SameAngles(Vector3 actual, Vector3 expected,
                                             float tolerance = 1e-3f) {
  if (std::fabs(Mathf::DeltaAngle(actual.x, expected.x)) <= tolerance &&
      std::fabs(Mathf::DeltaAngle(actual.y, expected.y)) <= tolerance &&
      std::fabs(Mathf::DeltaAngle(actual.z, expected.z)) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "actual (" << actual.x << ", " << actual.y << ", "
                                       << actual.z << "), expected " << expected.ToString();
}

}  // namespace vg::engine::testing
