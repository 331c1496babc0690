#pragma once
// Keeps a rectangle inside the device's safe area, shrunk by a padding in canvas units. In
// portrait only the top inset counts (a home indicator at the bottom is ignored); upside down
// both vertical insets; in landscape only the left and right ones. The anchors are set in the
// vertical layout step, and at once when the screen turns.

#include "engine/app/Screen.h"
#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class Canvas;
}

namespace vg::ui {

class SafeLayout final : public engine::UIBehaviour, public engine::ILayoutSelfController {
 public:
  const engine::RectOffset& Padding() const { return m_Padding; }
  // Marks the layout for rebuilding.
  void SetPadding(const engine::RectOffset& padding);

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override;

  engine::RectOffset m_Padding;

 protected:
  bool ReceivesFrameCalls() const override { return true; }

 private:
  void Apply();
  void SetDirty();

  engine::Ref<engine::Canvas> m_Canvas;
  engine::ScreenOrientation lastOrientation = engine::ScreenOrientation::Unknown;
  engine::DrivenRectTransformTracker m_Tracker;
};

}  // namespace vg::ui
