#pragma once
// A component that starts camera-shake impulses (for hits, blasts, taps on the scenery): each
// Generate call adds one impulse of m_ImpulseDefinition to the runtime's impulse manager, at the
// node's position unless given one, with m_DefaultVelocity unless given one.

#include "engine/camerarig/LensrigImpulseDefinition.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class LensrigImpulseSource final : public Behaviour {
 public:
  LensrigImpulseDefinition m_ImpulseDefinition;
  Vector3 m_DefaultVelocity{0.0f, -1.0f, 0.0f};

  void GenerateImpulse();
  void GenerateImpulse(Vector3 velocity);
  void GenerateImpulseAt(Vector3 position, Vector3 velocity);

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::engine
