#pragma once
// What a virtualised list's layout group asks of its data source: how many entries there are, how
// large an entry is, and to show or release the item of an index. The group never makes items;
// it only places the rectangles the source hands back. UIWrapDataContentHandler is the empty
// source that answers while no source is bound, so every operation sees Length 0.

#include <vector>

namespace vg::engine {
class RectTransform;
}

namespace vg::ui {

class IUIWrapDataContent {
 public:
  virtual ~IUIWrapDataContent() = default;

  virtual int Length() const = 0;
  virtual bool HasItemInPool() const = 0;
  // The rectangle of the item shown for `index`, or null when no item can be had. A shown item
  // is handed back untouched unless `force` asks for its data to be set again.
  virtual engine::RectTransform* Show(int index, bool force) = 0;
  // Hides the item of `index` into the pool; nothing for an index without item.
  virtual void Release(int index) = 0;
  // The fixed size of an item on `axis` (0 x, 1 y), the same for every index.
  virtual float GetSize(int index, int axis) = 0;
  virtual void GetSizes(int index, int axis, float& min, float& preferred, float& flexible) = 0;
  virtual bool ContainsItem(int index) const = 0;
  // Fills `list` with the shown indexes (emptied first, unsorted).
  virtual void GetVisibleIndexes(std::vector<int>& list) const = 0;
  // Around every window pass of the group.
  virtual void BeforeUpdateItems() = 0;
  virtual void AfterUpdateItems() = 0;
  // While set, Show places items without handing them their data.
  virtual bool SuppressRefresh() const = 0;
  virtual void SetSuppressRefresh(bool value) = 0;
};

class UIWrapDataContentHandler final : public IUIWrapDataContent {
 public:
  int Length() const override { return 0; }
  bool HasItemInPool() const override { return false; }
  engine::RectTransform* Show(int, bool) override { return nullptr; }
  void Release(int) override {}
  float GetSize(int, int) override { return 0.0f; }
  void GetSizes(int, int, float& min, float& preferred, float& flexible) override {
    min = preferred = flexible = 0.0f;
  }
  bool ContainsItem(int) const override { return false; }
  void GetVisibleIndexes(std::vector<int>& list) const override { list.clear(); }
  void BeforeUpdateItems() override {}
  void AfterUpdateItems() override {}
  bool SuppressRefresh() const override { return m_SuppressRefresh; }
  void SetSuppressRefresh(bool value) override { m_SuppressRefresh = value; }

 private:
  bool m_SuppressRefresh = false;
};

}  // namespace vg::ui
