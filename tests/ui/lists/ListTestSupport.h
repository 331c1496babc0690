#pragma once
// The list tests' fixture: a small data source that makes items as child nodes of the content,
// pools them on a stack and counts the data refreshes of every index, and a scroll setup (a
// 300 x 500 viewport with a content pinned to its top edge); RowSource is the generic source over
// int entries 100, 101, ... with items 100 high that remember their entries.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/LayoutTestSupport.h"
#include "engine/object/TypeRegistry.h"
#include "ui/lists/UIWrapDataContentT.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::test {

class TestDataContent final : public ui::UIWrapDataContent {
 public:
  // What the source does, in order: "show 5" (an item taken for an index), "release 5".
  std::vector<std::string> calls;
  // Data refreshes per index.
  std::map<int, int> refreshes;
  // The preferred size of an index on an axis (general mode); 0 when unset.
  std::function<float(int index, int axis)> preferredSize;
  // The fixed size of every item (GetSize).
  engine::Vector2 fixedSize{100, 100};
  int created = 0;

  void SetLength(int length) {
    m_Length = length;
    SetDirty();
  }

  int Length() const override { return m_Length; }
  bool HasItemInPool() const override { return !m_Pool.empty(); }
  engine::RectTransform* Show(int index, bool force) override {
    auto it = m_Shown.find(index);
    engine::Scenode* item = it != m_Shown.end() ? it->second.Get() : nullptr;
    if (item != nullptr && !force) return item->GetComponent<engine::RectTransform>();
    if (item == nullptr) {
      item = TakeItem();
      m_Shown[index] = engine::Ref<engine::Scenode>(item);
      calls.push_back("show " + std::to_string(index));
    }
    if (!SuppressRefresh()) {
      ++refreshes[index];
      m_DataOf[item] = index;
    }
    return item->GetComponent<engine::RectTransform>();
  }
  void Release(int index) override {
    auto it = m_Shown.find(index);
    if (it == m_Shown.end()) return;
    if (engine::Scenode* item = it->second.Get()) m_Pool.push_back(engine::Ref<engine::Scenode>(item));
    m_Shown.erase(it);
    calls.push_back("release " + std::to_string(index));
  }
  float GetSize(int, int axis) override { return axis == 0 ? fixedSize.x : fixedSize.y; }
  void GetSizes(int index, int axis, float& min, float& preferred, float& flexible) override {
    min = flexible = 0;
    preferred = preferredSize && index < m_Length ? preferredSize(index, axis) : 0;
  }
  bool ContainsItem(int index) const override {
    auto it = m_Shown.find(index);
    return it != m_Shown.end() && it->second.Get() != nullptr;
  }
  void GetVisibleIndexes(std::vector<int>& list) const override {
    list.clear();
    for (const auto& [index, item] : m_Shown) list.push_back(index);
  }
  // As the generic source: the entries beyond a shortened data go first.
  void BeforeUpdateItems() override {
    std::vector<int> beyond;
    for (const auto& [index, item] : m_Shown) {
      if (index >= m_Length) beyond.push_back(index);
    }
    for (int index : beyond) Release(index);
  }
  engine::RectTransform* GetItemRectTransform(int index) override {
    auto it = m_Shown.find(index);
    engine::Scenode* item = it != m_Shown.end() ? it->second.Get() : nullptr;
    return item ? item->GetComponent<engine::RectTransform>() : nullptr;
  }

  // The shown indexes, ascending.
  std::vector<int> Shown() const {
    std::vector<int> list;
    GetVisibleIndexes(list);
    return list;
  }
  engine::Scenode* ItemOf(int index) const {
    auto it = m_Shown.find(index);
    return it != m_Shown.end() ? it->second.Get() : nullptr;
  }
  // The index whose data the item shows.
  int DataOf(const engine::Scenode* item) const {
    auto it = m_DataOf.find(item);
    return it != m_DataOf.end() ? it->second : -1;
  }
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

 private:
  engine::Scenode* TakeItem() {
    while (!m_Pool.empty()) {
      engine::Scenode* pooled = m_Pool.back().Get();
      m_Pool.pop_back();
      if (pooled != nullptr) return pooled;
    }
    ++created;
    engine::Ref<engine::Scenode> item = engine::Scenode::Create("Item" + std::to_string(created), node());
    item->AddComponent<engine::RectTransform>()->SetSizeDelta(fixedSize);
    return item.Get();
  }

  int m_Length = 0;
  std::map<int, engine::Ref<engine::Scenode>> m_Shown;
  std::vector<engine::Ref<engine::Scenode>> m_Pool;
  std::map<const engine::Scenode*, int> m_DataOf;
};

// An entry 100 high; the item remembers the entries it was handed.
class RowItem final : public ui::UIWrapItemT<int> {
 public:
  void SetData(const int& data, int) override { entries.push_back(data); }
  float GetPreferredHeight(const int&) override { return 100.0f; }
  std::vector<int> entries;
};

class RowSource final : public ui::UIWrapDataContentT<int, RowItem> {};

inline void RegisterRowTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<RowItem, ui::UIWrapItem>("ListTestRowItem");
  types.Register<RowSource, ui::UIWrapDataContent>("ListTestRowSource");
}

// Entries 100, 101, ... without the entries listed in `removed`.
inline std::vector<int> RowEntries(int count, int removed = -1) {
  std::vector<int> entries;
  for (int i = 0; i < count; ++i) {
    if (i != removed) entries.push_back(100 + i);
  }
  return entries;
}

class ListTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    canvas = MakeCanvas("Canvas");
    viewport = MakeRect(canvas->node(), "Viewport", {0, 0}, {300, 500});
  }

  // A content of `height` pinned to the viewport's top edge and stretched across it, with the
  // group G and the test source on it.
  template <class G>
  G* MakeList(int length, float height, const std::function<void(G&)>& setUp = {}) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Content", viewport->node());
    content = node->AddComponent<engine::RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, height});
    content->SetAnchoredPosition({0, 0});
    G* group = node->AddComponent<G>();
    if (setUp) setUp(*group);
    source = node->AddComponent<TestDataContent>();
    source->SetLength(length);
    return group;
  }

  // Scrolls the content so that the view starts `x` right of and `y` below its top-left corner.
  void ScrollTo(float x, float y) { content->SetAnchoredPosition({-x, y}); }

  engine::Canvas* canvas = nullptr;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  TestDataContent* source = nullptr;
};

}  // namespace vg::test
