/*
 * Passes list events on to script callbacks: new data through SetData, visibility through Show and
 * Hide, which run the base behaviour before they notify.
 */
#include "ui/lists/LuaTableWrapItemV2.h"

#include "engine/log/Guarded.h"
#include "ui/lists/SharedCallback.h"

namespace vg::ui {

void LuaTableWrapItemV2::AddOnItemUpdateListener(UpdateCallback callback) { m_OnItemUpdate = SharedCallback(std::move(callback)); }

void LuaTableWrapItemV2::AddOnActiveChgListener(ActiveCallback callback) { m_OnActiveChg = SharedCallback(std::move(callback)); }

void LuaTableWrapItemV2::SetData(const core::ScriptValue& data, int index) {
  // The index is stored only after the callback returns; if it throws, index() still gives the
  // previous entry.
  if (const std::shared_ptr<const UpdateCallback> callback = m_OnItemUpdate) (*callback)(data, index + 1);
  m_Index = index;
}

void LuaTableWrapItemV2::NotifyActive(bool visible) {
  const std::shared_ptr<const ActiveCallback> callback = m_OnActiveChg;
  if (callback) engine::GuardedCall(this, [&] { (*callback)(visible); });
}

void LuaTableWrapItemV2::Show() {
  UIWrapItem::Show();
  NotifyActive(true);
}

void LuaTableWrapItemV2::Hide() {
  UIWrapItem::Hide();
  NotifyActive(false);
}

}  // namespace vg::ui
