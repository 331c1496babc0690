/*
 * Computes how an impulse feels at a given time and distance. The envelope gives the strength over
 * time, which scales two fixed oscillations: one moves the listener along the velocity, the other
 * rolls it. The distance factor is separate, so that a caller can leave it out. The formulas
 * expect settings that Validate has cleaned, as the JSON readers copy values without checking
 * them.
 */
#include "engine/camerarig/LensrigImpulseDefinition.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"
#include "engine/math/Mathf.h"

namespace vg::engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Roll in degrees per unit of impulse amplitude.
constexpr float kRollDegreesPerUnit = 1.0f;

// The fixed shake: two incommensurate tones, at full deflection at the start (an impact), and a
// quarter-turned pair for the roll.
double ShakeAt(double time) { return 0.6 * std::cos(kTwoPi * 5.0 * time) + 0.4 * std::cos(kTwoPi * 11.3 * time); }
// Sines start at 0, so the roll builds up from nothing while the displacement starts at its peak.
double RollShakeAt(double time) {
  return 0.5 * std::sin(kTwoPi * 4.1 * time) + 0.5 * std::sin(kTwoPi * 9.7 * time);
}

// Returns true when the value had to be changed; NaN and infinity also become 0.
bool FixNonNegative(float& value) {
  if (std::isfinite(value) && value >= 0.0f) return false;
  value = 0.0f;
  return true;
}

template <class V>
void ReadIf(const nlohmann::json& data, const char* name, V& out) {
  // A missing name leaves the output alone, but a value of the wrong type makes the JSON library
  // throw.
  if (auto it = data.find(name); it != data.end()) it->get_to(out);
}

}  // namespace

double LensrigImpulseEnvelope::Duration() const {
  if (m_HoldForever) return std::numeric_limits<double>::infinity();
  return static_cast<double>(m_AttackTime) + m_SustainTime + m_DecayTime;
}

float LensrigImpulseEnvelope::ValueAt(double time) const {
  // Written as a negated comparison so that NaN also gives 0.
  if (!(time >= 0.0)) return 0.0f;
  // An attack time of 0 never gets into this branch, so there is no division by zero.
  if (time < m_AttackTime) return Mathf::SmoothStep(0.0f, 1.0f, static_cast<float>(time / m_AttackTime));
  if (m_HoldForever) return 1.0f;
  time -= m_AttackTime;
  if (time <= m_SustainTime) return 1.0f;
  time -= m_SustainTime;
  // This also catches a decay time of 0 before the division below. With the default envelope, 0.55
  // s is 0.35 s into the 0.7 s decay, so the value is 0.5.
  if (time >= m_DecayTime) return 0.0f;
  return 1.0f - Mathf::SmoothStep(0.0f, 1.0f, static_cast<float>(time / m_DecayTime));
}

bool LensrigImpulseDefinition::Validate() {
  bool fixed = FixNonNegative(m_AmplitudeGain);
  // The |= evaluates its right side every time, so every field is corrected even after an earlier
  // one was bad.
  fixed |= FixNonNegative(m_FrequencyGain);
  fixed |= FixNonNegative(m_TimeEnvelope.m_AttackTime);
  fixed |= FixNonNegative(m_TimeEnvelope.m_SustainTime);
  fixed |= FixNonNegative(m_TimeEnvelope.m_DecayTime);
  fixed |= FixNonNegative(m_ImpactRadius);
  fixed |= FixNonNegative(m_DissipationDistance);
  if (fixed) Debug::LogWarning("[LensrigImpulse] invalid impulse settings were corrected");
  return !fixed;
}

void LensrigImpulseDefinition::SignalAt(double time, Vector3 velocity, Vector3& position,
                                        float& rollDegrees) const {
  const float strength = m_TimeEnvelope.ValueAt(time) * m_AmplitudeGain;
  // The frequency gain speeds up the oscillation only; the envelope keeps running in real seconds.
  // At a gain of 0 the displacement doesn't oscillate and the roll stays 0.
  const double shakeTime = time * m_FrequencyGain;
  position = velocity * (strength * static_cast<float>(ShakeAt(shakeTime)));
  rollDegrees = velocity.magnitude() * strength * kRollDegreesPerUnit * static_cast<float>(RollShakeAt(shakeTime));
}

float LensrigImpulseDefinition::DistanceFactor(float distance) const {
  if (distance <= m_ImpactRadius) return 1.0f;
  const float beyond = distance - m_ImpactRadius;
  // Covers a dissipation distance of 0 too, which would otherwise divide by zero. With the
  // defaults, a listener 600 away is 500 beyond the radius, half the fade, and gets 0.5.
  if (beyond >= m_DissipationDistance) return 0.0f;
  return 1.0f - Mathf::SmoothStep(0.0f, 1.0f, beyond / m_DissipationDistance);
}

void from_json(const nlohmann::json& data, LensrigImpulseEnvelope& envelope) {
  ReadIf(data, "m_AttackTime", envelope.m_AttackTime);
  ReadIf(data, "m_SustainTime", envelope.m_SustainTime);
  ReadIf(data, "m_DecayTime", envelope.m_DecayTime);
  ReadIf(data, "m_HoldForever", envelope.m_HoldForever);
}

void from_json(const nlohmann::json& data, LensrigImpulseDefinition& definition) {
  ReadIf(data, "m_ImpulseChannel", definition.m_ImpulseChannel);
  ReadIf(data, "m_AmplitudeGain", definition.m_AmplitudeGain);
  ReadIf(data, "m_FrequencyGain", definition.m_FrequencyGain);
  // Reads into the existing envelope, so a partial object changes just the fields it names.
  ReadIf(data, "m_TimeEnvelope", definition.m_TimeEnvelope);
  ReadIf(data, "m_ImpactRadius", definition.m_ImpactRadius);
  ReadIf(data, "m_DissipationDistance", definition.m_DissipationDistance);
}

}  // namespace vg::engine
