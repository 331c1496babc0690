#pragma once
// A follower that travels along a path: while enabled it advances m_Position by m_Speed times the
// frame time in the frame phase m_UpdateMethod names, and puts its node at the path's position
// and orientation there. Positions and speed are in m_PositionUnits (distance by default, so the
// speed is world units per second); a looped path wraps, an open one holds at its end.
//
// A cart without a path logs once and stays where it is until it is given one.

#include "engine/camerarig/LensrigPathBase.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class LensrigDollyCart final : public Behaviour {
 public:
  enum class UpdateMethod { Update, FixedUpdate, LateUpdate };

  Ref<LensrigPathBase> m_Path;
  UpdateMethod m_UpdateMethod = UpdateMethod::Update;
  LensrigPathBase::PositionUnits m_PositionUnits = LensrigPathBase::PositionUnits::Distance;
  float m_Speed = 0.0f;
  float m_Position = 0.0f;

  // Sets m_Position (standardized on the path) and places the node there.
  void SetCartPosition(float position);

  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Advance(UpdateMethod phase);

  bool m_ToldNoPath = false;
};

}  // namespace vg::engine
