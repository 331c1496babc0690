#pragma once
// Sizes its own node to the node's min or preferred layout size, per axis, keeping the anchors.
// Open to subclassing: OnAxisFitted runs after each axis's layout step (horizontal, then
// vertical), whether or not that axis is constrained, so a subclass can adjust the result.

#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return m_HorizontalFit; }
  FitMode verticalFit() const { return m_VerticalFit; }
  void SetHorizontalFit(FitMode mode);
  void SetVerticalFit(FitMode mode);

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void OnEnable() override { SetDirty(); }
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 protected:
  // After the axis (0 horizontal, 1 vertical) has been fitted.
  virtual void OnAxisFitted(int axis) { (void)axis; }
  void SetDirty();

 private:
  friend void RegisterUiTypes();
  void Fit(int axis);

  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;
  DrivenRectTransformTracker m_Tracker;
};

}  // namespace vg::engine
