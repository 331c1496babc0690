/*
 * Turns elapsed time into an eased weight and mixes the outgoing and incoming camera states by it.
 * The owner adds time with Advance and then reads State, which fetches both cameras' current
 * states first.
 */
#include "engine/camerarig/LensrigBlend.h"

#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/math/Mathf.h"

namespace vg::engine {

float LensrigBlendDefinition::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  const float u = 1.0f - t;
  // At t = 0.25, EaseInOut gives 0.0625 * 2.5 = 0.156, while EaseOut gives 1 - 0.5625 = 0.4375.
  switch (m_Style) {
    case Style::Cut: return 1.0f;
    case Style::EaseInOut: return t * t * (3.0f - 2.0f * t);
    case Style::EaseIn: return t * t;
    case Style::EaseOut: return 1.0f - u * u;
    case Style::HardIn: return t * t * t;
    case Style::HardOut: return 1.0f - u * u * u;
    case Style::Linear: return t;
    // An empty curve falls back to linear, and the clamp keeps an overshooting curve within the
    // two states.
    case Style::Custom: return m_CustomCurve.length() == 0 ? t : Mathf::Clamp01(m_CustomCurve.Evaluate(t));
  }
  return t;
}

LensrigBlend::LensrigBlend(LensrigVirtualCameraBase* from, const CameraState& fromState,
                           LensrigVirtualCameraBase* to, const LensrigBlendDefinition& definition)
    : m_CamA(from), m_StateA(fromState), m_CamB(to), m_Definition(definition),
      m_Duration(definition.BlendTime()) {
  if (to != nullptr) m_StateB = to->State();
}

float LensrigBlend::BlendWeight() const {
  // Avoids a division by zero; a blend without duration shows the incoming side in full.
  if (m_Duration <= 0.0f) return 1.0f;
  return m_Definition.Evaluate(m_TimeInBlend / m_Duration);
}

LensrigVirtualCameraBase* LensrigBlend::CamA() const { return m_CamA.Get(); }
LensrigVirtualCameraBase* LensrigBlend::CamB() const { return m_CamB.Get(); }

void LensrigBlend::Advance(float deltaTime) {
  if (deltaTime > 0.0f) m_TimeInBlend += deltaTime;
}

CameraState LensrigBlend::State() {
  // Each living camera overwrites its stored state, so a camera that goes away leaves its last one
  // for the rest of the blend.
  if (LensrigVirtualCameraBase* a = m_CamA.Get()) m_StateA = a->State();
  if (LensrigVirtualCameraBase* b = m_CamB.Get()) m_StateB = b->State();
  return CameraState::Lerp(m_StateA, m_StateB, BlendWeight());
}

}  // namespace vg::engine
