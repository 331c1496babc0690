#pragma once
// Blends between live virtual cameras: the definition (a curve style and a duration) and the
// running blend the brain keeps from an outgoing camera (or a frozen state) to the incoming one.
//
// Curves of the styles, t the normalised time: Linear t; EaseInOut 3t² − 2t³; EaseIn t²;
// EaseOut 1 − (1 − t)²; HardIn t³; HardOut 1 − (1 − t)³; Custom the definition's curve over
// 0..1 (clamped to 0..1). Cut, or a time of 0, switches at once.

#include "engine/camerarig/CameraState.h"
#include "engine/math/AnimationCurve.h"
#include "engine/object/Object.h"

namespace vg::engine {

class LensrigVirtualCameraBase;

struct LensrigBlendDefinition {
  enum class Style { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

  Style m_Style = Style::EaseInOut;
  float m_Time = 2.0f;  // seconds
  AnimationCurve m_CustomCurve;

  LensrigBlendDefinition() = default;
  LensrigBlendDefinition(Style style, float time) : m_Style(style), m_Time(time) {}

  // The duration; 0 for a cut.
  float BlendTime() const { return m_Style == Style::Cut ? 0.0f : (m_Time > 0.0f ? m_Time : 0.0f); }
  // The eased weight of the incoming camera at normalised time t (0..1).
  float Evaluate(float t) const;
};

// One running blend. The outgoing side is a camera while it is still alive (its state is read
// each frame), and the state it had when it went otherwise; a blend that starts while another
// runs starts from that blend's current state, frozen.
class LensrigBlend {
 public:
  LensrigBlend() = default;
  LensrigBlend(LensrigVirtualCameraBase* from, const CameraState& fromState,
               LensrigVirtualCameraBase* to, const LensrigBlendDefinition& definition);

  bool IsValid() const { return m_Duration > 0.0f; }
  bool IsComplete() const { return m_TimeInBlend >= m_Duration; }
  float TimeInBlend() const { return m_TimeInBlend; }
  float Duration() const { return m_Duration; }
  // The incoming camera's weight now.
  float BlendWeight() const;
  LensrigVirtualCameraBase* CamA() const;  // null when the outgoing side is a frozen state
  LensrigVirtualCameraBase* CamB() const;

  void Advance(float deltaTime);
  // The blended state; refreshes the frozen outgoing state from a live outgoing camera.
  CameraState State();

 private:
  Ref<LensrigVirtualCameraBase> m_CamA;
  CameraState m_StateA;
  Ref<LensrigVirtualCameraBase> m_CamB;
  CameraState m_StateB;
  LensrigBlendDefinition m_Definition;
  float m_Duration = 0.0f;
  float m_TimeInBlend = 0.0f;
};

}  // namespace vg::engine
