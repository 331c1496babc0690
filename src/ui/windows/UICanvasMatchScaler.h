#pragma once
// Lowers the rendering resolution to the canvas scaler's design resolution on weak devices: at
// performance level Unknown or Low the screen resolution is set, at the end of the frame, to the
// reference size stretched to the screen's aspect; when the level rises to Mid or High the
// native size first seen is restored. Nothing happens while the screen has no size.

#include "engine/routine/Routine.h"
#include "engine/ui/UIBehaviour.h"
#include "device/performance/PerformanceSuggestion.h"

namespace vg::engine {
class CanvasScaler;
}

namespace vg::ui {

class UICanvasMatchScaler final : public engine::UIBehaviour {
 public:
  using PerformanceLevel = device::PerformanceSuggestion::PerformanceLevel;

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

  int originalScreenWidth() const { return m_OriginalScreenWidth; }
  int originalScreenHeight() const { return m_OriginalScreenHeight; }

 private:
  void Match();
  void OnPerformanceLevelChanged(PerformanceLevel level);
  engine::Routine SetResolutionAtEndOfFrame(int width, int height);
  engine::CanvasScaler* canvasScaler();

  engine::Ref<engine::CanvasScaler> m_CanvasScaler;
  int m_OriginalScreenWidth = 0;
  int m_OriginalScreenHeight = 0;
  bool m_HasCachedOriginalResolution = false;
};

}  // namespace vg::ui
