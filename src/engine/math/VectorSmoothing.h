#pragma once
// Length clamping and critically damped smoothing written once for every float vector type
// (anything with sqrMagnitude(), a static Dot and the arithmetic operators). The vector types'
// own ClampMagnitude and SmoothDamp forward here.

#include <cmath>

namespace vg::engine::detail {

template <class V>
V ClampMagnitudeOf(V vector, float maxLength) {
  const float squared = vector.sqrMagnitude();
  if (squared <= maxLength * maxLength) return vector;
  return vector / std::sqrt(squared) * maxLength;
}

template <class V>
V SmoothDampOf(V current, V target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float step = omega * deltaTime;
  const float decay = 1.0f / (1.0f + step + 0.48f * step * step + 0.235f * step * step * step);

  const V originalTarget = target;
  const V change = ClampMagnitudeOf(current - target, maxSpeed * smoothTime);
  target = current - change;

  const V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  V output = target + (change + temp) * decay;

  // Passed the real target: stop on it.
  if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

}  // namespace vg::engine::detail
