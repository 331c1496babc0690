#pragma once
// The data-source component of a virtualised list, beside its layout group on the scroll view's
// content. The group never makes items: it asks the source how many entries there are, how large
// one is, and to show or release the item of an index. New items are copies of a template item
// (UIWrapItem) made under the source's node; UIWrapDataContentT (UIWrapDataContentT.h) keeps the
// data, the shown items and the pool.

#include <functional>

#include "engine/base/Delegate.h"
#include "engine/object/Object.h"
#include "engine/ui/UIBehaviour.h"
#include "ui/lists/IUIWrapDataContent.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::ui {

class UIWrapLayoutGroup;

class UIWrapDataContent : public engine::UIBehaviour, public IUIWrapDataContent {
 public:
  bool SuppressRefresh() const override { return m_SuppressRefresh; }
  void SetSuppressRefresh(bool value) override { m_SuppressRefresh = value; }

  // A new item: a copy of the template under this node (keeping its local placement), active,
  // announced through onItemGenerated. Null without a template.
  virtual UIWrapItem* GenerateItem();

  void BeforeUpdateItems() override {}
  void AfterUpdateItems() override {}
  float GetSize(int, int) override { return 0.0f; }
  void GetSizes(int, int, float& min, float& preferred, float& flexible) override {
    min = preferred = flexible = 0.0f;
  }
  // The sizes of entries 0 to count - 1 on `axis`: min, preferred and flexible of each in turn in
  // `out` (3 * count floats), the answers GetSizes gives one entry at a time. The layout pass asks
  // once per axis, so a source can settle what it needs for the pass once.
  virtual void GetSizesOfRange(int axis, int count, float* out);
  // The rectangle of the item shown for `index`, or null.
  virtual engine::RectTransform* GetItemRectTransform(int index) = 0;

  // The layout group of the same node (looked up on first use), or null.
  UIWrapLayoutGroup* uiWrapLayoutGroup() const;
  // Raised for every item GenerateItem makes.
  engine::Event<UIWrapItem*>& onItemGenerated() { return m_OnItemGenerated; }
  // Marks the layout group's layout dirty, when there is one.
  void SetDirty();
  // Forwards to the layout group's animated removal.
  virtual void AnimateRemoveItem(float addDuration, int index, std::function<void()> callback);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  UIWrapDataContent() = default;
  // The template copied for new items, or null.
  UIWrapItem* templateItem() const { return m_UIWrapItem.Get(); }
  void SetTemplateItem(UIWrapItem* item) { m_UIWrapItem = engine::Ref<UIWrapItem>(item); }
  // A copy of the template under this node, keeping its local placement; null without one.
  UIWrapItem* CopyTemplate();

 private:
  friend void RegisterListDataTypes();

  engine::Ref<UIWrapItem> m_UIWrapItem;
  engine::Event<UIWrapItem*> m_OnItemGenerated;
  mutable engine::Ref<UIWrapLayoutGroup> m_UIWrapLayoutGroup;
  bool m_SuppressRefresh = false;
};

}  // namespace vg::ui
