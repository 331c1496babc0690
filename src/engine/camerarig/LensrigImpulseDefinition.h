#pragma once
// What a camera-shake impulse is: a fixed shake signal along the impulse's velocity, scaled by
// amplitude and frequency gains, shaped in time by an attack, sustain and decay envelope, and
// felt at full strength within an impact radius of where it happened, fading to nothing over the
// dissipation distance beyond it. The channel is a bit mask: a listener hears the impulses whose
// channel shares a bit with its mask.

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct LensrigImpulseEnvelope {
  float m_AttackTime = 0.0f;   // rise from 0 to full
  float m_SustainTime = 0.2f;  // at full
  float m_DecayTime = 0.7f;    // fall back to 0
  bool m_HoldForever = false;  // stays at full after the attack until the impulses are cleared

  // Seconds until the envelope is 0 for good; infinite when held.
  double Duration() const;
  // 0..1 at `time` seconds after the start (0 before the start and after the duration).
  float ValueAt(double time) const;
};

struct LensrigImpulseDefinition {
  int m_ImpulseChannel = 1;
  float m_AmplitudeGain = 1.0f;
  float m_FrequencyGain = 1.0f;
  LensrigImpulseEnvelope m_TimeEnvelope;
  float m_ImpactRadius = 100.0f;
  float m_DissipationDistance = 1000.0f;

  // Negative or non-finite gains, times and distances to 0, with a warning; true when all was well.
  bool Validate();

  // The shake `time` seconds after an impulse with `velocity` started, where the listener feels
  // it at full strength: a displacement along the velocity (its length is the amplitude) and a
  // roll about the listener's forward axis.
  void SignalAt(double time, Vector3 velocity, Vector3& position, float& rollDegrees) const;
  // 0..1: how much of the impulse reaches a listener `distance` away from it.
  float DistanceFactor(float distance) const;
};

// Objects with any of the fields above by name; absent fields keep their defaults.
void from_json(const nlohmann::json& data, LensrigImpulseEnvelope& envelope);
void from_json(const nlohmann::json& data, LensrigImpulseDefinition& definition);

}  // namespace vg::engine
