#pragma once
// An item of a list whose entries are Lua tables. The scripts set two callbacks: the update
// callback receives the entry and its index counted from 1, the visibility callback true or
// false as the item shows or hides. A failing update callback fails SetData (its source logs
// it); a failing visibility callback is logged and the item stays as it is.

#include <functional>
#include <memory>

#include "core/messaging/ScriptValue.h"
#include "ui/lists/LuaWrapItemV2.h"

namespace vg::ui {

class LuaTableWrapItemV2 final : public LuaWrapItemV2<core::ScriptValue> {
 public:
  using UpdateCallback = std::function<void(const core::ScriptValue& entry, int index)>;
  using ActiveCallback = std::function<void(bool visible)>;

  // Each replaces its callback; an empty one clears it.
  void AddOnItemUpdateListener(UpdateCallback callback);
  void AddOnActiveChgListener(ActiveCallback callback);

  // Calls the update callback with the entry and index + 1, then keeps the index.
  void SetData(const core::ScriptValue& data, int index) override;
  void Show() override;
  void Hide() override;

  // The data index of the entry last set (-1 before any).
  int index() const { return m_Index; }

 private:
  void NotifyActive(bool visible);

  int m_Index = -1;
  // Shared, so that a call keeps its callback alive (a callback may replace itself) without a copy.
  std::shared_ptr<const UpdateCallback> m_OnItemUpdate;
  std::shared_ptr<const ActiveCallback> m_OnActiveChg;
};

}  // namespace vg::ui
