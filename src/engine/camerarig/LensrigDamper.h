#pragma once
// The one damping step of the rig: an exponential approach whose damping time is the time it
// takes to cover 95 % of a distance that stands still. The step depends only on the elapsed
// time, so many short frames end where a few long ones do (30 or 60 frames a second give the
// same pose). A negative delta time is the reset convention: no damping, the whole distance.
//
//   position += LensrigDamper::Damp(target - position, 0.5f, deltaTime);  // 95 % in 0.5 s

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct LensrigDamper {
  // The fraction of the distance still left once the damping time has passed.
  static constexpr float kResidual = 0.05f;

  // The part of `initial` to cover in `deltaTime`. A damping time of 0 (or a negative delta
  // time) covers it all; a delta time of 0 covers nothing.
  static float Damp(float initial, float dampTime, float deltaTime);
  // Per axis, each with its own damping time.
  static Vector3 Damp(Vector3 initial, Vector3 dampTime, float deltaTime);
  static Vector3 Damp(Vector3 initial, float dampTime, float deltaTime) {
    return Damp(initial, Vector3(dampTime, dampTime, dampTime), deltaTime);
  }
};

// A point that follows a moving goal through the damper, per axis of a frame (the bodies'
// camera position): the first step, a negative delta time, a forced position and a warp of the
// goal are not smoothed.
class LensrigDampedPoint {
 public:
  // Moves towards `goal`, damped per axis of `frame` by `dampTime`; returns where it is now.
  Vector3 Step(Vector3 goal, const Quaternion& frame, Vector3 dampTime, float deltaTime);
  void Force(Vector3 position) {
    m_Position = position;
    m_Valid = true;
  }
  void Warp(Vector3 delta) { m_Position = m_Position + delta; }
  Vector3 Position() const { return m_Position; }

 private:
  Vector3 m_Position;
  bool m_Valid = false;
};

}  // namespace vg::engine
