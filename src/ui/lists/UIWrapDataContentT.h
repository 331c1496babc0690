#pragma once
// The data source over an array of entries of type TData, shown by items of type TItem (a
// UIWrapItemT<TData>). New items are copies of the template, which itself never shows. A shown
// item is listed under its index; a released one is hidden by its canvas group, stays active
// under the content and waits on a stack, the last released reused first. Items are destroyed
// only by ClearAll, which also runs when the source goes. Once warm, showing and releasing
// allocate nothing.
//
// Entry sizes, in this order: the template's enabled layout elements (the same answer for every
// entry; looked up once per layout pass), the template copy filled with the entry when
// autoSize is set, else GetWrapSizes (the template item's own answers).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/pool/ListPool.h"
#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/lists/UIWrapDataContent.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::ui {

template <class TData, class TItem>
class UIWrapDataContentT : public UIWrapDataContent {
  static_assert(std::is_base_of_v<UIWrapItemT<TData>, TItem>);

 public:
  // The template when it is a TItem, else null. Setting another one marks the layout dirty.
  TItem* uiWrapItem() const { return dynamic_cast<TItem*>(templateItem()); }
  void SetUiWrapItem(TItem* item) {
    if (templateItem() == item) return;
    SetTemplateItem(item);
    DestroyItemMode();  // it copied the previous template
    MarkSizesStale();
    SetDirty();
  }
  bool autoSize() const { return m_AutoSize; }
  void SetAutoSize(bool value) {
    if (m_AutoSize == value) return;
    m_AutoSize = value;
    SetDirty();
  }
  // The entries, or null for none. Setting always stores them and marks the layout dirty.
  const std::vector<TData>* data() const { return m_Data ? &*m_Data : nullptr; }
  void SetData(std::optional<std::vector<TData>> data) {
    RetireData();
    m_Data = std::move(data);
    MarkSizesStale();
    SetDirty();
  }
  int Length() const override { return m_Data ? static_cast<int>(m_Data->size()) : 0; }

  // The hidden copy of the template, made on the first read (never saved, kept active and
  // hidden by its canvas group so that it can be measured). Null without a TItem template.
  TItem* uiWrapItemMode() {
    if (m_UIWrapItemMode == nullptr && uiWrapItem() != nullptr) {
      if (auto* copy = dynamic_cast<TItem*>(CopyTemplate())) {
        copy->node()->SetHideFlags(engine::HideFlags::DontSave);
        copy->Hide();
        m_UIWrapItemMode = engine::Ref<TItem>(copy);
      }
    }
    return m_UIWrapItemMode.Get();
  }

  bool HasItemInPool() const override {
    for (const engine::Ref<TItem>& item : m_InvisibleItems) {
      if (item != nullptr) return true;
    }
    return false;
  }

  engine::RectTransform* Show(int index, bool force) override {
    if (index < 0 || index >= Length()) return nullptr;
    TItem* item = FindShown(index);
    if (item != nullptr) {
      if (!force) return item->rectTransform();
    } else {
      item = TakeItem();
      if (item == nullptr) return nullptr;
      if (TItem* shown = FindShown(index)) {
        // A callback of the new item's creation showed the index already: keep that one.
        m_InvisibleItems.push_back(engine::Ref<TItem>(item));
        item->Hide();
        item = shown;
      } else {
        item->Show();
        Enter(index, item);
      }
    }
    if (!SuppressRefresh()) {
      try {
        const EntriesInUse inUse(*this);
        item->SetData((*m_Data)[static_cast<std::size_t>(index)], index);
      } catch (...) {
        engine::Debug::LogCurrentException(this);
      }
    }
    return item->rectTransform();
  }

  void Release(int index) override {
    const std::size_t slot = SlotOf(index);
    if (slot == kNone) return;
    TItem* item = m_VisibleItems[slot].second.Get();
    RemoveSlot(slot);
    if (item == nullptr) return;  // destroyed from outside: nothing to pool
    item->Hide();
    m_InvisibleItems.push_back(engine::Ref<TItem>(item));
  }

  bool ContainsItem(int index) const override { return FindShown(index) != nullptr; }

  void GetVisibleIndexes(std::vector<int>& list) const override {
    list.clear();
    for (const auto& [index, item] : m_VisibleItems) {
      if (item != nullptr) list.push_back(index);
    }
  }

  // Releases the items of entries that no longer exist (the data became shorter).
  void BeforeUpdateItems() override {
    const int length = Length();
    auto gone = core::ListPool<int>::GetScoped();
    for (const auto& entry : m_VisibleItems) {
      if (entry.first >= length) gone->push_back(entry.first);
    }
    for (int index : *gone) Release(index);
  }

  float GetSize(int, int axis) override {
    UIWrapItem* item = templateItem();
    engine::RectTransform* rect = item != nullptr ? item->rectTransform() : nullptr;
    if (rect == nullptr) return 0.0f;
    return axis == 0 ? rect->sizeDelta().x : rect->sizeDelta().y;
  }

  void GetSizes(int index, int axis, float& min, float& preferred, float& flexible) override {
    axis = axis == 0 ? 0 : 1;
    TItem* item = PassTemplate();
    if (item != nullptr) {
      const FixedSizes& fixed = TemplateFixedSizes(*item, m_TemplatePass);  // the pass just read
      if (fixed.present) {
        min = fixed.min[axis];
        preferred = fixed.preferred[axis];
        flexible = fixed.flexible[axis];
        return;
      }
      if (m_AutoSize && index >= 0 && index < Length() && Measure(index, axis, min, preferred, flexible)) return;
    }
    GetWrapSizes(index, axis, min, preferred, flexible);
  }

  // The pass is settled once (the template cast, its layout elements); then every entry takes the
  // path GetSizes would take for it.
  void GetSizesOfRange(int axis, int count, float* out) override {
    axis = axis == 0 ? 0 : 1;
    TItem* item = PassTemplate();
    if (item != nullptr) {
      const FixedSizes& fixed = TemplateFixedSizes(*item, m_TemplatePass);
      if (fixed.present) {
        for (int i = 0; i < count; ++i, out += 3) {
          out[0] = fixed.min[axis];
          out[1] = fixed.preferred[axis];
          out[2] = fixed.flexible[axis];
        }
        return;
      }
      if (m_AutoSize) {
        for (int i = 0; i < count; ++i, out += 3) GetSizes(i, axis, out[0], out[1], out[2]);
        return;
      }
    }
    // The template's memory is held for the range, so each entry asks only its destroyed flag
    // (a size answer may destroy it) instead of resolving the reference again.
    const std::shared_ptr<const engine::Object> pinned = m_PassTemplate.Pin();
    struct RangeScope {
      UIWrapDataContentT& self;
      RangeScope(UIWrapDataContentT& s, TItem* item) : self(s) {
        self.m_InSizeRange = true;
        self.m_RangeTemplate = item;
      }
      ~RangeScope() {
        self.m_InSizeRange = false;
        self.m_RangeTemplate = nullptr;
      }
    } scope(*this, pinned != nullptr ? item : nullptr);
    const EntriesInUse inUse(*this);
    GetWrapSizesOfRange(axis, count, out);
  }

  // Destroys the hidden template copy and every item, and drops the data. The layout is not
  // marked dirty.
  void ClearAll() {
    DestroyItemMode();
    for (const engine::Ref<TItem>& item : m_InvisibleItems) {
      if (TItem* alive = item.Get()) engine::Object::Destroy(alive->node());
    }
    m_InvisibleItems.clear();
    for (const auto& entry : m_VisibleItems) {
      if (TItem* alive = entry.second.Get()) engine::Object::Destroy(alive->node());
    }
    m_VisibleItems.clear();
    RetireData();
    m_Data.reset();
    MarkSizesStale();
  }

  engine::RectTransform* GetItemRectTransform(int index) override {
    TItem* item = FindShown(index);
    return item != nullptr ? item->rectTransform() : nullptr;
  }

  // The item shown for `index`, or null.
  virtual TItem* GetItemByIndex(int index) { return FindShown(index); }

  // The template item's own answers for the entry; 0 without a TItem template or outside the
  // data. A type answering otherwise also overrides GetWrapSizesOfRange, which a layout pass asks.
  virtual void GetWrapSizes(int index, int axis, float& min, float& preferred, float& flexible) {
    TemplateWrapSizes(index, axis, min, preferred, flexible);
  }

  // A template on a node of a loaded scene never shows itself.
  void Awake() override {
    UIWrapItem* item = templateItem();
    if (item != nullptr && item->node() != nullptr && item->node()->scene().isLoaded()) item->node()->SetActive(false);
  }

  // Hands every shown item its entry (a hook for item types that animate their content).
  void Update() override {
    if (!m_Data) return;
    for (std::size_t i = 0; i < m_VisibleItems.size(); ++i) {
      const int index = m_VisibleItems[i].first;
      TItem* item = m_VisibleItems[i].second.Get();
      if (item == nullptr || index >= Length()) continue;
      const EntriesInUse inUse(*this);
      engine::GuardedCall(this, [&] { item->OnUpdate((*m_Data)[static_cast<std::size_t>(index)]); });
    }
  }

  void OnDestroy() override { ClearAll(); }

 protected:
  bool ReceivesFrameCalls() const override { return true; }

  // GetWrapSizes for entries [0, count) of the range a layout pass asks, three floats each. The
  // default answers from the template item without a virtual call per entry, reading per entry
  // only whether the template died or the data or the template changed (an answer may do either);
  // from such an entry on, each takes the whole path of GetWrapSizes.
  virtual void GetWrapSizesOfRange(int axis, int count, float* out) {
    int i = 0;
    TItem* item = m_InSizeRange ? m_RangeTemplate : nullptr;
    if (item != nullptr && !m_SizesStale && m_Data) {
      const std::uint64_t version = m_SizesVersion;
      const TData* entries = m_Data->data();
      const int length = static_cast<int>(m_Data->size());
      for (; i < count; ++i, out += 3) {
        if (m_SizesVersion != version || item->IsDestroyedOnMainThread()) break;
        if (i >= length) {
          out[0] = out[1] = out[2] = 0.0f;
        } else if (axis == 0) {
          out[0] = item->GetMinWidth(entries[i]);
          out[1] = item->GetPreferredWidth(entries[i]);
          out[2] = item->GetFlexibleWidth(entries[i]);
        } else {
          out[0] = item->GetMinHeight(entries[i]);
          out[1] = item->GetPreferredHeight(entries[i]);
          out[2] = item->GetFlexibleHeight(entries[i]);
        }
      }
    }
    for (; i < count; ++i, out += 3) TemplateWrapSizes(i, axis, out[0], out[1], out[2]);
  }

  void TemplateWrapSizes(int index, int axis, float& min, float& preferred, float& flexible) {
    const EntriesInUse inUse(*this);
    // Inside GetSizesOfRange the pass is settled unless the data or the template changed meanwhile.
    TItem* item = nullptr;
    if (m_InSizeRange && !m_SizesStale) {
      if (m_RangeTemplate != nullptr && !m_RangeTemplate->IsDestroyedOnMainThread()) item = m_RangeTemplate;
    } else {
      item = PassTemplate();
    }
    if (item != nullptr && index >= 0 && m_Data && index < static_cast<int>(m_Data->size())) {
      // Asked of TItem itself, so a final item type answers without virtual calls.
      const TData& entry = (*m_Data)[static_cast<std::size_t>(index)];
      if (axis == 0) {
        min = item->GetMinWidth(entry);
        preferred = item->GetPreferredWidth(entry);
        flexible = item->GetFlexibleWidth(entry);
      } else {
        min = item->GetMinHeight(entry);
        preferred = item->GetPreferredHeight(entry);
        flexible = item->GetFlexibleHeight(entry);
      }
      return;
    }
    min = preferred = flexible = 0.0f;
  }

  // While entries are lent out by reference (to size answers and items), an array that is
  // replaced or cleared meanwhile stays alive until the last such call returns.
  struct EntriesInUse {
    UIWrapDataContentT& self;
    explicit EntriesInUse(UIWrapDataContentT& s) : self(s) { ++self.m_EntriesInUse; }
    ~EntriesInUse() {
      if (--self.m_EntriesInUse == 0) self.m_RetiredData.clear();
    }
    EntriesInUse(const EntriesInUse&) = delete;
    EntriesInUse& operator=(const EntriesInUse&) = delete;
  };
  void RetireData() {
    if (m_EntriesInUse > 0 && m_Data) m_RetiredData.push_back(std::move(*m_Data));
  }

  void MarkSizesStale() {
    m_SizesStale = true;
    ++m_SizesVersion;
  }

  // A number that changes once per layout pass: at every new frame, and after a change of the
  // data or the template within a frame.
  std::uint64_t SizePass() {
    const std::int64_t frame = engine::Time::frameCount();
    if (frame != m_SizePassFrame || m_SizesStale) {
      m_SizePassFrame = frame;
      m_SizesStale = false;
      ++m_SizePass;
    }
    return m_SizePass;
  }

 private:
  friend void RegisterListDataTypes();
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct FixedSizes {
    bool present = false;
    float min[2] = {0, 0};
    float preferred[2] = {0, 0};
    float flexible[2] = {0, 0};
  };

  std::size_t SlotOf(int index) const {
    for (std::size_t i = 0; i < m_VisibleItems.size(); ++i) {
      if (m_VisibleItems[i].first == index) return i;
    }
    return kNone;
  }
  TItem* FindShown(int index) const {
    const std::size_t slot = SlotOf(index);
    return slot == kNone ? nullptr : m_VisibleItems[slot].second.Get();
  }
  void RemoveSlot(std::size_t slot) {
    if (slot + 1 != m_VisibleItems.size()) m_VisibleItems[slot] = std::move(m_VisibleItems.back());
    m_VisibleItems.pop_back();
  }
  // Replaces an entry whose item was destroyed.
  void Enter(int index, TItem* item) {
    const std::size_t slot = SlotOf(index);
    if (slot != kNone) m_VisibleItems[slot].second = engine::Ref<TItem>(item);
    else m_VisibleItems.emplace_back(index, engine::Ref<TItem>(item));
  }
  void DestroyItemMode() {
    if (TItem* mode = m_UIWrapItemMode.Get()) engine::Object::Destroy(mode->node());
    m_UIWrapItemMode.Reset();
  }
  // The pool's top (skipping items destroyed from outside), else a new item.
  TItem* TakeItem() {
    while (!m_InvisibleItems.empty()) {
      TItem* item = m_InvisibleItems.back().Get();
      m_InvisibleItems.pop_back();
      if (item != nullptr) return item;
    }
    UIWrapItem* made = GenerateItem();
    if (made == nullptr) return nullptr;
    // Room in the pool for every item there is, so that releasing them all at once (a jump of
    // the view) allocates nothing.
    const std::size_t items = m_VisibleItems.size() + 1;
    if (m_InvisibleItems.capacity() < items) m_InvisibleItems.reserve(std::max(items, 2 * m_InvisibleItems.capacity()));
    auto* item = dynamic_cast<TItem*>(made);
    if (item == nullptr) {
      engine::Debug::LogError("UIWrapDataContent: the template's item is not of the list's item type; no item shown", this);
      engine::Object::Destroy(made->node());
    }
    return item;
  }

  // The template as a TItem, cast once per pass (the layout pass asks for every entry).
  TItem* PassTemplate() {
    const std::uint64_t pass = SizePass();
    if (pass != m_TemplatePass) {
      m_TemplatePass = pass;
      m_PassTemplate = engine::Ref<TItem>(uiWrapItem());
    }
    return m_PassTemplate.Get();
  }

  // The template's enabled layout elements (the highest priority wins, each value at least 0;
  // among equal priorities the largest of each kind), read once per pass.
  const FixedSizes& TemplateFixedSizes(TItem& item) { return TemplateFixedSizes(item, SizePass()); }
  const FixedSizes& TemplateFixedSizes(TItem& item, std::uint64_t pass) {
    if (pass == m_FixedSizesPass) return m_FixedSizes;
    m_FixedSizesPass = pass;
    m_FixedSizes = FixedSizes{};
    engine::Scenode* node = item.node();
    if (node == nullptr) return m_FixedSizes;
    int priority = 0;
    for (engine::Component* component : node->components()) {
      auto* element = dynamic_cast<engine::LayoutElement*>(component);
      if (element == nullptr || !element->enabled() || element->IsDestroyed()) continue;
      const float values[6] = {element->minWidth(),  element->minHeight(),      element->preferredWidth(),
                               element->preferredHeight(), element->flexibleWidth(), element->flexibleHeight()};
      const int p = element->layoutPriority();
      const bool first = !m_FixedSizes.present || p > priority;
      float* slots[6] = {&m_FixedSizes.min[0],       &m_FixedSizes.min[1],      &m_FixedSizes.preferred[0],
                         &m_FixedSizes.preferred[1], &m_FixedSizes.flexible[0], &m_FixedSizes.flexible[1]};
      if (!first && p < priority) continue;
      for (int k = 0; k < 6; ++k) {
        const float v = std::max(values[k], 0.0f);
        *slots[k] = first ? v : std::max(*slots[k], v);
      }
      m_FixedSizes.present = true;
      priority = p;
    }
    return m_FixedSizes;
  }

  // Fills the hidden template copy with the entry and lays it out alone.
  bool Measure(int index, int axis, float& min, float& preferred, float& flexible) {
    TItem* mode = uiWrapItemMode();
    engine::RectTransform* rect = mode != nullptr ? mode->rectTransform() : nullptr;
    if (rect == nullptr) return false;
    try {
      const EntriesInUse inUse(*this);
      mode->SetData((*m_Data)[static_cast<std::size_t>(index)], index);
    } catch (...) {
      engine::Debug::LogCurrentException(this);
    }
    for (const engine::LayoutRole& role : rect->layoutRoles()) {
      if (role.element == nullptr || !role.TakesPart()) continue;
      role.element->CalculateLayoutInputHorizontal();
      if (role.group && role.controller != nullptr) role.controller->SetLayoutHorizontal();
      role.element->CalculateLayoutInputVertical();
      if (role.group && role.controller != nullptr) role.controller->SetLayoutVertical();
    }
    min = engine::LayoutUtility::GetMinSize(rect, axis);
    preferred = engine::LayoutUtility::GetPreferredSize(rect, axis);
    flexible = engine::LayoutUtility::GetFlexibleSize(rect, axis);
    return true;
  }

  bool m_AutoSize = false;
  std::optional<std::vector<TData>> m_Data;
  engine::Ref<TItem> m_UIWrapItemMode;
  std::vector<std::pair<int, engine::Ref<TItem>>> m_VisibleItems;
  std::vector<engine::Ref<TItem>> m_InvisibleItems;

  FixedSizes m_FixedSizes;
  std::uint64_t m_FixedSizesPass = 0;
  engine::Ref<TItem> m_PassTemplate;
  std::uint64_t m_TemplatePass = 0;
  std::uint64_t m_SizePass = 0;
  std::int64_t m_SizePassFrame = -1;
  bool m_SizesStale = true;
  // Counts the changes of the data and the template (never reset, unlike m_SizesStale).
  std::uint64_t m_SizesVersion = 0;
  int m_EntriesInUse = 0;
  std::vector<std::vector<TData>> m_RetiredData;
  bool m_InSizeRange = false;
  // The pass template while a range is asked (its memory pinned by GetSizesOfRange).
  TItem* m_RangeTemplate = nullptr;
};

}  // namespace vg::ui
