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

// Same rotation, within tolerance degrees (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 0.01f) {
  const float cosine = std::fmin(1.0f, std::fabs(Quaternion::Dot(actual, expected)));
  const float degrees = std::acos(cosine) * 2.0f * Mathf::Rad2Deg;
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
