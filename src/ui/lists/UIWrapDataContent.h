#pragma once
// The data-source component of a virtualised list, beside its layout group on the scroll view's
// content. (Declaration in progress: the abstract component the layout group binds.)

#include <functional>

#include "engine/ui/UIBehaviour.h"
#include "ui/lists/IUIWrapDataContent.h"

namespace vg::ui {

class UIWrapItem;
class UIWrapLayoutGroup;

class UIWrapDataContent : public engine::UIBehaviour, public IUIWrapDataContent {
 public:
  bool SuppressRefresh() const override { return m_SuppressRefresh; }
  void SetSuppressRefresh(bool value) override { m_SuppressRefresh = value; }

  void BeforeUpdateItems() override {}
  void AfterUpdateItems() override {}
  float GetSize(int, int) override { return 0.0f; }
  void GetSizes(int, int, float& min, float& preferred, float& flexible) override {
    min = preferred = flexible = 0.0f;
  }
  // The rectangle of the item shown for `index`, or null.
  virtual engine::RectTransform* GetItemRectTransform(int index) = 0;

  // The layout group of the same node (looked up on first use), or null.
  UIWrapLayoutGroup* uiWrapLayoutGroup() const;
  // Marks the layout group's layout dirty, when there is one.
  void SetDirty();
  // Forwards to the layout group's animated removal.
  virtual void AnimateRemoveItem(float addDuration, int index, std::function<void()> callback);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  UIWrapDataContent() = default;

 private:
  bool m_SuppressRefresh = false;
};

}  // namespace vg::ui
