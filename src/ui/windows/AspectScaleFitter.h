#pragma once
// Scales a background uniformly so that its design size covers the screen: on each screen ratio
// r, with a = design width / height, the scale is r / a when the screen is wider than the
// design and a / r otherwise, never below 1. Subscribed to ScreenAdapter while enabled.

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace vg::ui {

class AspectScaleFitter final : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // The uniform cover scale of a design size on a screen of `ratio`.
  static float CoverScale(engine::Vector2 designSize, float ratio);

  engine::Vector2 m_BgSize{750.0f, 1334.0f};

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void OnScreenChanged(float ratio);
};

}  // namespace vg::ui
