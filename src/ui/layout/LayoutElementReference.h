#pragma once
// A layout element whose sizes are borrowed from another rectangle: it reports the target's min
// and preferred sizes (from all the target's layout elements) enlarged by its own padding, and
// the target's flexible sizes, so a parent layout can size one element after another one
// elsewhere in the hierarchy. A hidden LayoutElementListener on the target's node reports each
// size change of the target back, which marks this element for relayout.

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

class LayoutElementListener;

class LayoutElementReference final : public engine::UIBehaviour, public engine::ILayoutElement {
 public:
  engine::RectTransform* target() const { return m_Target.Get(); }
  // A different target moves the listener to it.
  void SetTarget(engine::RectTransform* target);
  const engine::RectOffset& padding() const { return m_Padding; }
  void SetPadding(const engine::RectOffset& padding);
  LayoutElementListener* listener() const;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override;
  float preferredWidth() const override;
  float flexibleWidth() const override;
  float minHeight() const override;
  float preferredHeight() const override;
  float flexibleHeight() const override;
  int layoutPriority() const override { return 0; }

  // Marks the own rectangle for relayout while active.
  void SetDirty();

  void OnEnable() override;
  void OnDisable() override;

  engine::Ref<engine::RectTransform> m_Target;
  engine::RectOffset m_Padding;

 private:
  void GenerateListener();
  void DestroyListener();

  engine::Ref<LayoutElementListener> m_Listener;
};

// Put on a reference's target (hidden, never saved): tells the reference about every size
// change of the target and about being enabled or disabled.
class LayoutElementListener final : public engine::UIBehaviour {
 public:
  LayoutElementReference* reference() const { return m_LayoutElementReference.Get(); }
  void SetReference(LayoutElementReference* reference) { m_LayoutElementReference = reference; }

  void OnEnable() override { Notify(); }
  void OnDisable() override { Notify(); }
  void OnRectTransformDimensionsChange() override { Notify(); }

  engine::Ref<LayoutElementReference> m_LayoutElementReference;

 private:
  void Notify();
};

}  // namespace vg::ui
