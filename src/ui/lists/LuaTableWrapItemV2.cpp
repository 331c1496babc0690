#include "ui/lists/LuaTableWrapItemV2.h"

#include "engine/log/Guarded.h"

namespace vg::ui {

namespace {

template <class F>
std::shared_ptr<const F> Shared(F callback) {
  return callback ? std::make_shared<const F>(std::move(callback)) : nullptr;
}

}  // namespace

void LuaTableWrapItemV2::AddOnItemUpdateListener(UpdateCallback callback) { m_OnItemUpdate = Shared(std::move(callback)); }

void LuaTableWrapItemV2::AddOnActiveChgListener(ActiveCallback callback) { m_OnActiveChg = Shared(std::move(callback)); }

void LuaTableWrapItemV2::SetData(const core::ScriptValue& data, int index) {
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
