#pragma once
// Sets the scale factor of the root canvas on its node, once a frame (Update):
//   ConstantPixelSize     the scale factor given
//   ScaleWithScreenSize   against a reference resolution: matching width or height (a blend of
//                         the two in log space), or expanding or shrinking to fit
//   ConstantPhysicalSize  the screen's dots per inch over the default dpi (96; the fallback
//                         dpi when the screen reports none)

#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class CanvasScaler final : public UIBehaviour {
 public:
  enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
  float referencePixelsPerUnit = 100.0f;
  float fallbackScreenDPI = 96.0f;
  float defaultSpriteDPI = 96.0f;

  // The scale factor for a screen of this size in the current mode.
  float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
  // Applies it to the canvas now.
  void Handle();

  void OnEnable() override { Handle(); }
  void Update() override { Handle(); }
  void OnDisable() override;

 protected:
  bool ReceivesFrameCalls() const override { return true; }
};

}  // namespace vg::engine
