#pragma once
// Forwards a window's visibility changes to a LuaEvent<bool> while enabled.

#include <memory>

#include "engine/scene/Behaviour.h"
#include "scripting/events/LuaEvent.h"
#include "ui/windows/UIView.h"

namespace vg::scripting {

class LuaVisibleChangedEventHandler final : public engine::Behaviour {
 public:
  using VisibleEvent = LuaEvent<bool>;

  const std::shared_ptr<VisibleEvent>& VisibleChanged() const { return m_VisibleChanged; }
  void SetVisibleChanged(std::shared_ptr<VisibleEvent> event) { m_VisibleChanged = std::move(event); }
  // The window on this node, looked up again when missing or destroyed.
  ui::UIView* View();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnVisibleChanged(bool visible);

  std::shared_ptr<VisibleEvent> m_VisibleChanged = std::make_shared<VisibleEvent>();
  engine::Ref<ui::UIView> m_View;
};

}  // namespace vg::scripting
