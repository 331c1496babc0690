#pragma once
// Limits a rectangle to a maximum width, stretched over its parent and centred: as wide as the
// parent up to m_MaxWidth (0 or less: no limit). Applied in the vertical layout step.

#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

class ClampMaxWidthLayout final : public engine::UIBehaviour, public engine::ILayoutSelfController {
 public:
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override;

  float m_MaxWidth = 1200.0f;

 private:
  void Apply();
  void SetDirty();

  engine::DrivenRectTransformTracker m_Tracker;
};

}  // namespace vg::ui
