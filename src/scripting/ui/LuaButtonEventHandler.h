#pragma once
// Forwards a button's clicks to a LuaEvent while enabled, at most one per m_Click_Gap
// milliseconds. The gap is measured on the monotonic clock, so setting the wall clock back
// cannot block clicks. Only forwarded clicks move the gap; enabling or disabling clears it.
// OnClick() raised directly (the back-key handler does) bypasses the gap.

#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "scripting/events/LuaEvent.h"

namespace vg::scripting {

class LuaButtonEventHandler final : public engine::Behaviour {
 public:
  using ClickEvent = LuaEvent<>;

  const std::shared_ptr<ClickEvent>& OnClick() const { return m_OnClick; }
  void SetOnClick(std::shared_ptr<ClickEvent> event) { m_OnClick = std::move(event); }
  engine::Button* Button();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float m_Click_Gap = 150;

 private:
  void OnButtonClick();

  std::shared_ptr<ClickEvent> m_OnClick = std::make_shared<ClickEvent>();
  engine::Ref<engine::Button> m_Button;
  // Monotonic milliseconds of the last forwarded click; meaningful while m_HasForwarded.
  double m_preClickTime = 0;
  bool m_HasForwarded = false;
};

}  // namespace vg::scripting
