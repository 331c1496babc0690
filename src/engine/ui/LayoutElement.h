/*
 * Holds hand-set sizes, a priority and an ignore flag, which the layout passes read through the
 * ILayoutElement and ILayoutIgnorer getters. Every setter marks the layout for rebuild only when
 * its value changes, while enabling, disabling and reparenting mark it each time.
 */
#pragma once
// Layout sizes set by hand on a node, overriding (by priority) what its other components
// report; -1 leaves a size to the others. `ignoreLayout` takes the node out of its parent
// group's layout.

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  // Nothing to compute on either axis: the getters return the stored fields.
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return m_MinWidth; }
  float preferredWidth() const override { return m_PreferredWidth; }
  float flexibleWidth() const override { return m_FlexibleWidth; }
  float minHeight() const override { return m_MinHeight; }
  float preferredHeight() const override { return m_PreferredHeight; }
  float flexibleHeight() const override { return m_FlexibleHeight; }
  int layoutPriority() const override { return m_LayoutPriority; }
  bool ignoreLayout() const override { return m_IgnoreLayout; }

  void SetMinWidth(float v) { Set(m_MinWidth, v); }
  void SetPreferredWidth(float v) { Set(m_PreferredWidth, v); }
  void SetFlexibleWidth(float v) { Set(m_FlexibleWidth, v); }
  void SetMinHeight(float v) { Set(m_MinHeight, v); }
  void SetPreferredHeight(float v) { Set(m_PreferredHeight, v); }
  void SetFlexibleHeight(float v) { Set(m_FlexibleHeight, v); }
  void SetLayoutPriority(int v);
  void SetIgnoreLayout(bool v);

  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void OnTransformParentChanged() override { SetDirty(); }

 private:
  friend void RegisterUiTypes();
  void Set(float& field, float value);
  void SetDirty();

  bool m_IgnoreLayout = false;
  // Any negative value is skipped when sizes are resolved, but 0 counts as a real size and can
  // override another component.
  float m_MinWidth = -1, m_MinHeight = -1;
  float m_PreferredWidth = -1, m_PreferredHeight = -1;
  float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
  // Beats the 0 that layout groups report, even with a smaller size: a min width of 50 here wins
  // over a group's 80.
  int m_LayoutPriority = 1;
};

}  // namespace vg::engine
