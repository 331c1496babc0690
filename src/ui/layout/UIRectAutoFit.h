#pragma once
// Grows the side margins of chosen child rectangles as the canvas gets wider than a base
// resolution: a centred target gets narrower, a stretched one gets larger insets. Runs when
// enabled, on its first frame and whenever its own rectangle changes size.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class CanvasScaler;
}

namespace vg::ui::KR::UI {

class UIRectAutoFit final : public engine::UIBehaviour {
 public:
  enum class FitType : int { Wide = 0 };
  enum class BoundIncreaseType : int {
    StaticScaleForUIRoot = 0,
    StaticPixelIncreaseOfParent = 1,
    ScalePixelIncreaseForUIRoot = 2,
  };
  enum class ExtensionMode : int { None = 0, Middle = 1, Horizontal = 10 };

  struct UpdateRectElement {
    engine::Ref<engine::RectTransform> targetRect;
    ExtensionMode extensionMode = ExtensionMode::None;
    float minBound = 23.0f;
    float maxBound = 80.0f;
    // The mode in use, resolved once.
    ExtensionMode m_extensionMode = ExtensionMode::None;
  };

  // The nearest canvas scaler above (looked up when first needed).
  engine::CanvasScaler* CanvasScaler();

  // Adapts the targets now (the callbacks call it).
  void Refresh();

  void OnEnable() override { Refresh(); }
  void Start() override { Refresh(); }
  void OnRectTransformDimensionsChange() override { Refresh(); }

  engine::Vector2 m_BaseReslotion{750.0f, 1668.0f};
  FitType fitType = FitType::Wide;
  BoundIncreaseType boundIncrease = BoundIncreaseType::ScalePixelIncreaseForUIRoot;
  float m_WidthRatio = 0.027f;
  float minBoundResolutionWidth = 750.0f;
  float maxBoundResolutionWidth = 1000.0f;
  std::vector<UpdateRectElement> updateRectList;
  float m_Precision = 0.0001f;

 protected:
  bool ReceivesFrameCalls() const override { return true; }

 private:
  ExtensionMode Recognise(const engine::RectTransform& target) const;
  // Clamps to [min, max]; min above max throws InvalidArgumentFailure.
  static float Clamp(float value, float min, float max);

  engine::Ref<engine::CanvasScaler> m_canvasScaler;
  engine::Ref<engine::RectTransform> parentRect;
};

}  // namespace vg::ui::KR::UI
